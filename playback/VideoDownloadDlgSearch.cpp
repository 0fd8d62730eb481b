/*
 * Searches recordings for the tree's selected channel and the month grid's day, lists what was
 * found and keeps list, time bar and pickers in step. SearchRecords sends a numbered request;
 * OnRecordQueryResult merges the answers bearing that number into the queue's entries and fills
 * the list when an answer without records closes the search. Until then m_nIdle is 0 and clicks on
 * the bar are refused. The selected rows set m_tBegin and m_tEnd, which the pickers show and a
 * download is narrowed to. OpenPage and QueryClose set and clear m_nOpened, without which answers
 * are ignored.
 */
#include "playback/VideoDownloadDlg.h"

#include "core/base/SharedUtils.h"
#include "core/context/CommonData.h"
#include "core/language/ErrorMessages.h"
#include "core/language/InitLanguage.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/TreeNodes.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/OrgNode.h"
#include "playback/PlaybackDlg.h"
#include "playback/PlaybackTree.h"
#include "playback/RecordSearch.h"
#include "playback/VideoDownloadRules.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr int kMsgSelectChannel = 20;
constexpr int kMsgNoPlayback = 22;
constexpr int kMsgQueryRunning = 25;
constexpr int kMsgQueryFinished = 26;
constexpr const char* kIpcDeviceType = "IPC";

// Gives a clock time on the local calendar day that holds the date.
__time64_t AtClock(__time64_t date, int hour, int minute, int second)
{
    std::tm d = LocalTimeOf(date);
    d.tm_hour = hour;
    d.tm_min = minute;
    d.tm_sec = second;
    // Daylight saving is worked out anew for the new time. On the day the clocks go forward, an
    // afternoon date carries the summer flag, and midnight computed with that flag would be an
    // hour off.
    d.tm_isdst = -1;
    return _mktime64(&d);
}

} // namespace

// For notices the page raises itself: status 0 and a code. A failed query goes out with status 3
// and the answer itself instead.
void CVideoDownloadDlg::ReportClientCode(int code)
{
    tagResultNotice notice{};
    notice.nRequester = tagResultNotice::DOWNLOAD;
    notice.nStatus = 0;
    notice.nValue = code;
    ShowOperationResult(notice);
}

// Joins the month grid's day with a time from the bar: its current time, or with anchor its anchor
// time, which SearchRecords takes as the other end of a range.
__time64_t CVideoDownloadDlg::GetPickedTime(bool anchor)
{
    int year = 0, month = 0, day = 0;
    m_MonthGrid.GetDate(&year, &month, &day);
    const hmtime::CHMTimeSectionModel& bar = m_TimeBar.m_Model;
    std::tm t{};
    // A tm counts years from 1900 and months from 0: March 2024 becomes 124 and 2.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = anchor ? bar.m_nAnchorHour : bar.m_nHour;
    t.tm_min = anchor ? bar.m_nAnchorMinute : bar.m_nMinute;
    t.tm_sec = anchor ? bar.m_nAnchorSecond : bar.m_nSecond;
    t.tm_isdst = -1;
    return _mktime64(&t);
}

// Returns 1 when a search is under way and -1 when nothing was asked for. Range 1 searches between
// the bar's two times, any other value the whole picked day.
int CVideoDownloadDlg::SearchRecords(int range)
{
    // Idle until the request is out, so that the early returns below do not leave the page
    // refusing clicks on the bar.
    m_nIdle = 1;
    // The selection is read from a tree whose filling is finished.
    m_Tree.FinishFilling();
    const HTREEITEM item = m_Tree.GetSafeHwnd() ? m_Tree.GetSelectedItem() : HTREEITEM();
    if (!item) {
        ReportClientCode(kMsgSelectChannel);
        return -1;
    }
    IFLXmlNode* node = NodeOfData(m_Tree.GetItemData(item));
    if (!node)
        return -1;
    const int source = download_rules::SourceCodeOfChoice(m_SourceCombo.GetCurSel());
    const int type = download_rules::TypeCodeOfChoice(m_TypeCombo.GetCurSel());
    if (source == -1 || type == -1)
        return -1;
    // Source and type are checked before this point, so a choice without a code leaves the old
    // list standing.
    m_RecordList.DeleteAllRows();
    m_Queue.Slot().RemoveIdleEntries();

    const __time64_t t1 = GetPickedTime(false);
    __time64_t begin = AtClock(t1, 0, 0, 0);
    __time64_t end = AtClock(t1, 23, 59, 59);
    if (range == 1) {
        const __time64_t t2 = GetPickedTime(true);
        // The anchor may lie on either side of the current time: 14:00 with an anchor at 09:30
        // searches from 09:30 to 14:00.
        begin = std::min(t1, t2);
        end = std::max(t1, t2);
    }
    const char* deviceId = nullptr;
    int channel = 0;
    if (node->GetNodeType() == FL_NODE_CHANNEL) {
        // A channel node knows only its number; the device comes from the node above it in the
        // tree.
        const HTREEITEM up = m_Tree.GetParentItem(item);
        auto* device = up ? dynamic_cast<IFLDevice*>(NodeOfData(m_Tree.GetItemData(up))) : nullptr;
        auto* c = dynamic_cast<IFLChannel*>(node);
        if (device && c) {
            deviceId = device->deviceId;
            channel = c->channelNumber;
        }
    } else if (node->GetNodeType() == FL_NODE_DEVICE) {
        auto* device = dynamic_cast<IFLDevice*>(node);
        // An IPC is searched from its device node, with channel 0. Any other device leaves
        // deviceId null, and the operator is asked to select a channel.
        if (device && std::strcmp(device->deviceType, kIpcDeviceType) == 0)
            deviceId = device->deviceId;
    }
    if (!deviceId) {
        ReportClientCode(kMsgSelectChannel);
        return -1;
    }
    // The new number makes answers to an earlier search stale; OnRecordQueryResult drops them by
    // it.
    m_nSearchSeq = NextSequenceId();
    tagRecordQuery query;
    query.sequence = m_nSearchSeq;
    // The day and the requester travel in the routing word and come back with the answer, which is
    // recognised and dated by them.
    query.routing = MakeRoutingWord(DaysSince2000(t1), RECORD_REQUESTER_DOWNLOAD);
    query.source = source;
    query.type = type;
    query.channel = channel;
    query.begin = static_cast<uint32_t>(begin);
    query.end = static_cast<uint32_t>(end);
    query.deviceId = deviceId;
    const tagLogicMsg request = BuildRecordQueryRequest(query);
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SendLogicCommand(&request);
    m_nIdle = 0;
    return 1;
}

// Handles one answer of a search, which may bring its records in several. Those with records are
// merged and leave m_nIdle at 0; the one with a count below 1 ends the search and fills the list.
// A failure ends it with a notice and no refill.
void CVideoDownloadDlg::OnRecordQueryResult(const tagLogicMsg* result)
{
    if (!result || !m_nOpened ||
        RoutingRequester(static_cast<uint16_t>(result->GetInt16(RecordSearchField::kRouting))) !=
            RECORD_REQUESTER_DOWNLOAD) {
        m_nIdle = 1;
        return;
    }
    const uint32_t handle = static_cast<uint32_t>(result->GetInt(RecordSearchField::kBlock));
    void* block = DorvanBlockFromHandle(handle);
    // Read as unsigned 16 bits, so a number such as 40000 does not come back as -25536 and miss
    // its search.
    const int sequence = static_cast<uint16_t>(result->GetInt16(RecordSearchField::kSequence));
    if (result->GetInt(RecordSearchField::kResult) != 0) {
        m_nIdle = 1;
        tagResultNotice notice{};
        notice.nRequester = tagResultNotice::DOWNLOAD;
        notice.nStatus = 3;
        notice.pEvent = result;
        ShowOperationResult(notice);
    } else if (sequence != m_nSearchSeq) {
        // This early return passes by the common DeleteMemory below, so the stale block is freed
        // here.
        DeleteMemory(block);
        return;
    } else if (const int count = result->GetInt(RecordSearchField::kCount); count >= 1) {
        // Never read past the block, whatever the count says; the block is
        // read in place (it is freed below, after the merge has copied it).
        const size_t taken = std::min(static_cast<size_t>(count), DorvanBlockSize(handle) / sizeof(RecordFileInfo));
        m_Queue.Slot().MergeSearchResults(static_cast<const RecordFileInfo*>(block), static_cast<int>(taken),
                                          result->GetInt(RecordSearchField::kChannel),
                                          result->GetDeviceId().c_str(),
                                          static_cast<uint32_t>(result->GetInt(RecordSearchField::kBegin)));
        // Taken from the answer rather than the month grid, where another day may have been picked
        // since the request.
        m_Queue.Slot().day = RoutingDay(static_cast<uint16_t>(result->GetInt16(RecordSearchField::kRouting)));
    } else {
        m_nIdle = 1;
        // Entries already in the queue count as well, so "no playback" is reported only when there
        // is nothing at all to list.
        if (!m_Queue.Slot().entries.empty()) {
            ReportClientCode(kMsgQueryFinished);
            RefillList();
        } else {
            ReportClientCode(kMsgNoPlayback);
        }
    }
    __time64_t first = 0;
    // The bar moves to the first recording, or to midnight of the picked day when there is none.
    if (m_Queue.Slot().GetFirstRecordTime(&first) == 1)
        SetBarTime(first);
    else
        SetBarTime(AtClock(GetPickedTime(false), 0, 0, 0));
    RebuildDayMap();
    DeleteMemory(block);
    // The one row the page acts on, shown at the top: this selection and
    // scrolling are the list's whole state, so the entry at the end picker
    // and the pickers' range are not selected and scrolled to first (on a
    // long list that was tens of thousands of rows selected, then cleared).
    SelectRow();
}

// The bar takes its time in two overlapping calls, hour with minute and minute with second; both
// get the same minute so that they agree.
void CVideoDownloadDlg::SetBarTime(__time64_t time)
{
    const std::tm t = LocalTimeOf(time);
    m_TimeBar.SetHour(t.tm_hour, t.tm_min);
    m_TimeBar.SetMinute(t.tm_min, t.tm_sec);
}

// Built afresh from the queue's entries, so it has to be called after entries are merged or
// removed for the bar to show it.
void CVideoDownloadDlg::RebuildDayMap()
{
    DayRecordMap map;
    m_Queue.Slot().BuildDayRecordMap(&map);
    m_TimeBar.SetRecordMap(DayRecordMap::kMinutes, reinterpret_cast<const BYTE*>(map.minute));
}

// Leaves one row selected and in view, and sets the pickers by it.
void CVideoDownloadDlg::SelectRow()
{
    const int count = m_RecordList.GetSafeHwnd() ? m_RecordList.GetItemCount() : 0;
    if (count == 0)
        return;
    // The row of the playback window's first selected record, else the first.
    int chosen = 0;
    CCommonData* context = CCommonData::PeekInstance();
    if (auto* playback = context ? dynamic_cast<CPlaybackDlg*>(context->GetWindow(SLOT_PLAYBACK)) : nullptr;
        playback && playback->m_RecordList.GetSafeHwnd()) {
        const int first = playback->m_RecordList.GetNextItem(-1, LVNI_SELECTED);
        // Only the row number is carried over from the playback window. Row 12 selected there
        // means nothing to a list of ten rows here, and the first row is taken.
        if (first >= 0 && first < count)
            chosen = first;
    }
    DeselectRowsBut(chosen);
    m_RecordList.SetItemState(chosen, LVIS_SELECTED, LVIS_SELECTED);
    // Scrolling to the last row first makes the next call scroll upwards, which brings the chosen
    // row to the top of the view instead of its bottom edge. A row on the last page stays where it
    // is.
    m_RecordList.EnsureVisible(count - 1, FALSE);
    m_RecordList.EnsureVisible(chosen, FALSE);
    // The row drawn selected is the row the page acts on: the pickers show
    // its span, as a click on it shows it.
    ApplySelectionSpan();
}

// Rebuilds the rows from the queue's entries, waiting and running ones first and the rest after
// them, and with them the index RowOfKey uses.
void CVideoDownloadDlg::RefillList()
{
    if (!m_RecordList.GetSafeHwnd())
        return;
    m_RecordList.SetRedraw(FALSE);
    m_RecordList.DeleteAllRows();
    m_rowOfKey.clear();
    m_rowOfKey.reserve(m_Queue.Slot().entries.size());
    // No list has -1 rows, so RowOfKey does not use the index while it is being built.
    m_indexedRows = -1;
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    // The rows of a search share their device and a few source and type codes:
    // those texts are looked up once a fill, not once a row (a fill of 20,000
    // rows held the interface for a third of a second).
    std::map<int, CString> sourceTexts;
    std::map<int, CString> typeTexts;
    std::string namedDevice;
    CString device;
    bool deviceNamed = false;
    int row = 0;
    size_t activeKeys = 0;
    // Two passes over the same entries: the first takes the active ones, the second the others.
    // The size of the index between them marks where the second run begins.
    for (const bool active : {true, false}) {
        if (!active)
            activeKeys = m_rowOfKey.size();
        for (const DownloadQueueEntry& e : m_Queue.Slot().entries) {
            const bool isActive = e.state == DOWNLOAD_WAITING || e.state == DOWNLOAD_RUNNING;
            if (isActive != active)
                continue;
            auto source = sourceTexts.find(e.info.source);
            if (source == sourceTexts.end()) {
                CString code;
                RecordSourceText(e.info.source, code);
                source = sourceTexts.emplace(e.info.source, LangText(code)).first;
            }
            auto type = typeTexts.find(e.info.recordType);
            if (type == typeTexts.end())
                type = typeTexts.emplace(e.info.recordType, LangText(download_rules::TypeText(e.info.recordType))).first;
            // The name is looked up again only when the device changes; deviceNamed makes sure
            // that the first entry is looked up whatever its id.
            if (!deviceNamed || namedDevice != e.deviceId) {
                namedDevice = e.deviceId;
                deviceNamed = true;
                device.Empty();
                if (CFLDevice* d = directory ? directory->FindDevice(e.deviceId) : nullptr)
                    device = CString(kavo::ToWide(d->deviceName).c_str());
            }
            // Each text is written into a buffer here and copied once, into its cell.
            DecimalDigits digits;
            ClockText clock;
            m_RecordList.InsertItem(row, DecimalText(row + 1, digits));
            m_RecordList.SetItemText(row, 1, device);
            // Channels count from 0 in the entry and from 1 on the screen.
            m_RecordList.SetItemText(row, 2, DecimalText(e.channel + 1, digits));
            m_RecordList.SetItemText(row, 3, FormatClockTime(e.info.beginTime, clock));
            m_RecordList.SetItemText(row, 4, FormatClockTime(e.info.endTime, clock));
            m_RecordList.SetItemText(row, 5, source->second);
            m_RecordList.SetItemText(row, 6, type->second);
            m_RecordList.SetItemText(row, 7, DecimalText(e.info.fileLength, digits));
            // The key is the link between row and entry: RowOfKey and SelectedKeys read it from
            // here.
            m_RecordList.SetItemData(row, static_cast<DWORD_PTR>(e.key));
            m_rowOfKey.emplace_back(e.key, row);
            if (isActive)
                m_RecordList.SetItemText(row, 8, LangText(download_rules::StatusText(e.state)));
            // Only a running entry gets its bar back at once; its position follows with the next
            // SetRowProgress.
            if (e.state == DOWNLOAD_RUNNING)
                m_RecordList.AddProgress(row, e.info.fileLength);
            ++row;
        }
    }
    // Each pass meets the keys in the queue's order, ascending as the merge
    // hands them out: two runs to merge, sorted whole only when they are not.
    const auto split = m_rowOfKey.begin() + static_cast<std::ptrdiff_t>(activeKeys);
    // With keys 1 to 5, of which 3 and 4 are active, the passes give (3,0), (4,1) and then (1,2),
    // (2,3), (5,4). Merged they read (1,2), (2,3), (3,0), (4,1), (5,4), in the order the binary
    // search needs.
    if (std::is_sorted(m_rowOfKey.begin(), split) && std::is_sorted(split, m_rowOfKey.end()))
        std::inplace_merge(m_rowOfKey.begin(), split, m_rowOfKey.end());
    else
        std::sort(m_rowOfKey.begin(), m_rowOfKey.end());
    // Set only now that the index is sorted; from here RowOfKey uses it as long as the row count
    // stays the same.
    m_indexedRows = row;
    m_RecordList.SetRedraw(TRUE);
}

// Only the rows selected are visited: a list of tens of thousands of rows
// holds few of them.
void CVideoDownloadDlg::DeselectRowsBut(int kept)
{
    // The walk continues from the row just handled, so clearing its selection does not lose the
    // place. A kept value of -1 matches no row and clears them all.
    for (int row = m_RecordList.GetNextItem(-1, LVNI_SELECTED); row >= 0;
         row = m_RecordList.GetNextItem(row, LVNI_SELECTED)) {
        if (row != kept)
            m_RecordList.SetItemState(row, 0, LVIS_SELECTED);
    }
}

// Scrolls to the entry at the time and clears the selection; it selects nothing itself.
void CVideoDownloadDlg::FocusEntryAt(__time64_t time)
{
    // Without rows (a search under way) there is nothing to show.
    if (!m_RecordList.GetSafeHwnd() || m_RecordList.GetItemCount() == 0)
        return;
    DeselectRowsBut(-1);
    DownloadQueueEntry entry;
    if (m_Queue.Slot().FindEntryAt(time, &entry) == 1) {
        const int row = RowOfKey(entry.key);
        if (row >= 0)
            m_RecordList.EnsureVisible(row, FALSE);
    }
}

// Adds to the selection the rows whose recordings touch the range, without clearing what is
// selected already.
void CVideoDownloadDlg::SelectEntriesInRange(__time64_t begin, __time64_t end)
{
    if (end < begin || !m_RecordList.GetSafeHwnd() || m_RecordList.GetItemCount() == 0)
        return;
    for (const DownloadQueueEntry& e : m_Queue.Slot().entries) {
        // The entry's times are moved onto the range's dates, then tested for overlap. For 10:00
        // to 11:00, a recording from 10:45 to 11:30 is taken and one from 11:10 to 11:30 is not;
        // one that starts at exactly 11:00 is.
        if (OnDateOf(end, e.info.endTime) >= begin && OnDateOf(begin, e.info.beginTime) <= end) {
            const int row = RowOfKey(e.key);
            if (row >= 0)
                m_RecordList.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        }
    }
}

// Sets the pickers' times to the span of the selected rows: 08:10 to 08:40 and 09:00 to 09:20 give
// 08:10 to 09:20. A picker set by hand keeps its time, each of the two on its own.
void CVideoDownloadDlg::ApplySelectionSpan()
{
    const __time64_t d = GetPickedTime(false);
    // Both start at the wrong end of the day, so the first entry met replaces them.
    __time64_t earliest = AtClock(d, 23, 59, 59);
    __time64_t latest = AtClock(d, 0, 0, 0);
    bool seen = false;
    for (const int key : SelectedKeys()) {
        DownloadQueueEntry e;
        if (m_Queue.Slot().GetEntryByKey(key, &e) != 1)
            continue;
        seen = true;
        earliest = std::min(earliest, OnDateOf(d, e.info.beginTime));
        latest = std::max(latest, OnDateOf(d, e.info.endTime));
    }
    // Without a selected entry those starting values mean nothing, and the pickers stay as they
    // are.
    if (!seen)
        return;
    if (!m_bBeginTyped)
        m_tBegin = earliest;
    if (!m_bEndTyped)
        m_tEnd = latest;
    ShowPickers();
}

LRESULT CVideoDownloadDlg::OnListSelectionSpan(WPARAM, LPARAM)
{
    ApplySelectionSpan();
    return 0;
}

void CVideoDownloadDlg::OnTreeDblClk(NMHDR*, LRESULT* pResult)
{
    SearchRecords(0);
    *pResult = 0;
}

LRESULT CVideoDownloadDlg::OnDayDoubleClicked(WPARAM, LPARAM)
{
    SearchRecords(0);
    return 0;
}

LRESULT CVideoDownloadDlg::OnBarRangeSearch(WPARAM, LPARAM)
{
    // Searches between the bar's anchor and its current time, where the double clicks on tree and
    // day search the whole day.
    SearchRecords(1);
    return 0;
}

// Gives the clicked time to the begin or the end, whichever radio button is checked, and selects
// the rows the new range touches.
LRESULT CVideoDownloadDlg::OnBarClicked(WPARAM, LPARAM)
{
    // The list is empty until a running search ends, so there would be no rows to act on.
    if (!m_nIdle) {
        ReportClientCode(kMsgQueryRunning);
        return 0;
    }
    const __time64_t t = GetPickedTime(false);
    if (m_BeginRadio.GetSafeHwnd() && m_BeginRadio.GetCheck())
        m_tBegin = t;
    if (m_EndRadio.GetSafeHwnd() && m_EndRadio.GetCheck())
        m_tEnd = t;
    ShowPickers();
    // This call clears the selection and the next one adds to it, so their order cannot be
    // changed.
    FocusEntryAt(t);
    SelectEntriesInRange(m_tBegin, m_tEnd);
    return 0;
}

void CVideoDownloadDlg::OnDateTimeChange(NMHDR*, LRESULT* pResult)
{
    // The pickers show a time of day: a typed one counts on the day the month
    // grid shows, as a clicked row or bar time does.
    const __time64_t day = GetPickedTime(false);
    CTime begin, end;
    if (m_BeginPicker.GetSafeHwnd() && m_BeginPicker.GetTime(begin) == GDT_VALID) {
        const __time64_t typed = OnDateOf(day, begin.GetTime());
        // Compared before m_tBegin is overwritten: a notice that carries the time already held
        // does not count as typed. Either picker's notice reads both, and this keeps the untouched
        // one unmarked while the day is the same. Once set, the mark stays until OpenPage clears
        // it.
        m_bBeginTyped = m_bBeginTyped || typed != m_tBegin;
        m_tBegin = typed;
    }
    if (m_EndPicker.GetSafeHwnd() && m_EndPicker.GetTime(end) == GDT_VALID) {
        const __time64_t typed = OnDateOf(day, end.GetTime());
        m_bEndTyped = m_bEndTyped || typed != m_tEnd;
        m_tEnd = typed;
    }
    *pResult = 0;
}

// Copies m_tBegin and m_tEnd to the pickers, so it follows each change of the two that should be
// seen.
void CVideoDownloadDlg::ShowPickers()
{
    if (!m_BeginPicker.GetSafeHwnd())
        return;
    const CTime begin(m_tBegin), end(m_tEnd);
    m_BeginPicker.SetTime(&begin);
    m_EndPicker.SetTime(&end);
}

// Selects the channel below its device and brings it into view. A device without that channel is
// selected itself; false means that the device was not found in the tree.
bool CVideoDownloadDlg::SelectTreeChannel(const char* deviceId, int channel)
{
    if (!m_Tree.GetSafeHwnd())
        return false;
    MakeTreeNameIndex(m_Tree, m_TreeSearch);
    for (const tagPbSearchItem& record : m_TreeSearch.Index()) {
        auto* device = dynamic_cast<IFLDevice*>(NodeOfData(m_Tree.GetItemData(record.item)));
        if (!device || std::strncmp(device->deviceId, deviceId, sizeof(device->deviceId)) != 0)
            continue;
        HTREEITEM chosen = record.item;
        for (HTREEITEM child = m_Tree.GetChildItem(record.item); child; child = m_Tree.GetNextSiblingItem(child)) {
            auto* c = dynamic_cast<IFLChannel*>(NodeOfData(m_Tree.GetItemData(child)));
            if (c && c->channelNumber == channel)
                chosen = child;
        }
        m_Tree.SelectItem(chosen);
        m_Tree.SelectSetFirstVisible(chosen);
        return true;
    }
    return false;
}

// The queue is stopped first, because the day map is drawn from the entries that remain. The row
// index may stay: its count no longer fits the emptied list, so RowOfKey does not rely on it.
void CVideoDownloadDlg::ResetQueueView()
{
    m_Queue.StopAll();
    RebuildDayMap();
    if (m_RecordList.GetSafeHwnd())
        m_RecordList.DeleteAllRows();
}

// Kind 2 opens a closed page on today. Kind 1 takes a page already open to a channel and day and
// searches there, but only while the queue is idle, so downloads under way are not stopped. In any
// other case only the pickers are refreshed.
void CVideoDownloadDlg::OpenPage(const DownloadPageRequest& request)
{
    const __time64_t now = _time64(nullptr);
    if (request.kind == 2 && !m_nOpened) {
        m_nOpened = 1;
        m_bBeginTyped = m_bEndTyped = false;
        const std::tm today = LocalTimeOf(now);
        // SetDate takes day, month and year, the reverse of GetDate's order.
        m_MonthGrid.SetDate(today.tm_mday, today.tm_mon + 1, today.tm_year + 1900);
        // Both times are equal at first, which OnStartDownload refuses, until a selected row, the
        // bar or a picker sets a span.
        m_tBegin = m_tEnd = AtClock(now, 0, 0, 0);
        SetBarTime(m_tBegin);
        m_BeginRadio.SetCheck(1);
        m_EndRadio.SetCheck(0);
    } else if (request.kind == 1 && m_nOpened && m_Queue.Slot().GetStatus() == QUEUE_EMPTY_OR_IDLE) {
        ResetQueueView();
        m_bBeginTyped = m_bEndTyped = false;
        const std::tm day = LocalTimeOf(request.time);
        m_MonthGrid.SetDate(day.tm_mday, day.tm_mon + 1, day.tm_year + 1900);
        m_tBegin = m_tEnd = AtClock(request.time, 0, 0, 0);
        SetBarTime(m_tBegin);
        m_BeginRadio.SetCheck(1);
        m_EndRadio.SetCheck(0);
        // One byte longer than the field and zeroed, so the copy ends in a zero even when the id
        // fills the field.
        char deviceId[sizeof(request.deviceId) + 1] = {};
        std::memcpy(deviceId, request.deviceId, sizeof(request.deviceId));
        // SearchRecords reads the tree's selection and the month grid's day, so both are set
        // before it is called.
        SelectTreeChannel(deviceId, request.channel);
        SearchRecords(0);
    }
    ShowPickers();
}

// Asks the operator only while something is downloading or waiting; any answer but yes leaves the
// page and its queue untouched.
int CVideoDownloadDlg::QueryClose()
{
    const int status = m_Queue.Slot().GetStatus();
    if (status == QUEUE_DOWNLOADING || status == QUEUE_WAITING) {
        const int answer = m_nCloseAnswer ? m_nCloseAnswer
                                          : MessageBox(LangText(L"Are you sure to exit while Recode is downloading?"),
                                                       LangText(L"System Prompt"), MB_YESNO);
        if (answer != IDYES)
            return 1;
    }
    // Cleared before the queue is stopped, so that answers arriving from then on are not taken for
    // those of an open page.
    m_nOpened = 0;
    ResetQueueView();
    // With the list emptied the tree shows no channel either: the page opens
    // again on nothing chosen rather than on a channel whose records are gone.
    if (m_Tree.GetSafeHwnd())
        m_Tree.SelectItem(HTREEITEM());
    m_Messages.CloseBar();
    return 0;
}
