/*
 * Takes a record search from the selected tree node to the filled list. StartRecordQuery chooses a
 * pane, sends the request and sets m_nQueryIdle to 0; OnRecordQueryResult then receives the
 * records in batches and adds each to that channel's pane. An answer without records closes the
 * search, as does an error, and sets m_nQueryIdle back to 1. Until then IdleCommandPane turns play
 * commands away. A search for a given time ends by posting kMsgPlayAtTime, which hands over to
 * playback.
 */
#include "playback/PlaybackDlg.h"

#include "core/base/SharedUtils.h"
#include "core/context/CommonData.h"
#include "core/language/ErrorMessages.h"
#include "core/language/InitLanguage.h"
#include "core/language/ResultNotice.h"
#include "core/roles/RoutedWindows.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/OrgNode.h"
#include "playback/PlaybackNotices.h"
#include "playback/RecordSearch.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// Client message codes of the record search.
constexpr int kMsgSelectChannel = 6;
constexpr int kMsgNoPlayback = 8;
// Shown when ChooseQueryPane finds no pane, which can happen both when a search starts and when
// its answer arrives.
constexpr int kMsgWindowUsed = 11;
constexpr int kMsgQueryFinished = 26;

// Result notice statuses: a client message number, or the event itself.
constexpr int kNoticeClientCode = 0;

constexpr int kFirstDate = 1;
constexpr int kSecondDate = 2;
// Must equal the number of texts that FillRecordList puts together for a row.
constexpr int kRecordListColumns = 6;
constexpr const char* kIpcDeviceType = "IPC";

// The device id and channel a tree node stands for; false when the node is
// neither a channel of a device nor an "IPC" device (its video is channel 0).
bool QueryTarget(IFLXmlNode* node, IFLXmlNode* parent, const char** deviceId, int* channel)
{
    if (node->GetNodeType() == FL_NODE_CHANNEL) {
        auto* c = dynamic_cast<IFLChannel*>(node);
        // The device id lives in the device node, so a channel counts only when its parent is a
        // device.
        auto* device = parent && parent->GetNodeType() == FL_NODE_DEVICE ? dynamic_cast<IFLDevice*>(parent)
                                                                        : nullptr;
        if (!c || !device)
            return false;
        *deviceId = device->deviceId;
        *channel = c->channelNumber;
        // The id is not copied but points into the device node, so the caller must use it while
        // that node exists.
        return true;
    }
    if (node->GetNodeType() == FL_NODE_DEVICE) {
        auto* device = dynamic_cast<IFLDevice*>(node);
        if (!device || std::strcmp(device->deviceType, kIpcDeviceType) != 0)
            return false;
        *deviceId = device->deviceId;
        *channel = 0;
        return true;
    }
    return false;
}

} // namespace

// For messages raised by the client itself: nStatus marks nValue as a message number. Errors
// reported by the service go through ShowPlaybackEventFailure instead.
void CPlaybackDlg::ReportClientCode(int code)
{
    tagResultNotice notice{};
    notice.nRequester = tagResultNotice::PLAYBACK;
    notice.nStatus = kNoticeClientCode;
    notice.nValue = code;
    ShowOperationResult(notice);
}

// Gives the current pane for a command, or -1. A running search is reported to the operator here,
// so callers just return; having no valid current pane is silent.
int CPlaybackDlg::IdleCommandPane()
{
    if (!m_nQueryIdle) {
        ReportClientCode(MSG_QUERY_RUNNING);
        return -1;
    }
    return m_nCurPane >= 0 && m_nCurPane < kPaneCount ? m_nCurPane : -1;
}

// Returns the pane the records will go to, or -1 if no search was started.
int CPlaybackDlg::StartRecordQuery(int secondDate, BOOL located, __time64_t time)
{
    // Every early return below leaves the window idle, so play commands are not blocked by a
    // search that never went out. The flag drops to 0 only after the request has been passed on.
    m_nQueryIdle = 1;
    IFLXmlNode* node = nullptr;
    IFLXmlNode* parent = nullptr;
    if (!m_view->GetSelectedNodes(&node, &parent)) {
        ReportClientCode(kMsgSelectChannel);
        return -1;
    }
    if (!node)
        return -1;
    const char* deviceId = nullptr;
    int channel = 0;
    if (!QueryTarget(node, parent, &deviceId, &channel)) {
        ReportClientCode(kMsgSelectChannel);
        return -1;
    }
    const int pane = ChooseQueryPane(deviceId, channel);
    if (pane < 0) {
        ReportClientCode(kMsgWindowUsed);
        return -1;
    }
    const int source = m_view->GetRecordSourceChoice();
    const int type = m_view->GetRecordTypeChoice();
    // A missing choice of source or type ends the attempt without a message.
    if (source == -1 || type == -1)
        return -1;
    // Answers are merged batch by batch into the pane's entries, so results of an earlier search
    // have to go first or the two would mix.
    if (!IsPanePlaying(m_panes[pane]))
        ClearPaneRecords(pane);

    const __time64_t d1 = m_view->GetSelectedTime(kFirstDate);
    const __time64_t d2 = secondDate ? m_view->GetSelectedTime(kSecondDate) : 0;
    const tagQueryStretch stretch = ComputeQueryStretch(secondDate, located != FALSE, time, d1, d2,
                                                        _time64(nullptr), m_view->GetGoToPlaybackBefore());
    // Kept for OnPlayAtTime, which reads it when the finished search posts kMsgPlayAtTime.
    if (stretch.located)
        m_tLocatedBegin = stretch.begin;

    const int sequence = NextSequenceId();
    // From now on batches of an earlier search no longer match and are dropped in
    // OnRecordQueryResult.
    m_nQuerySeq = sequence;
    tagRecordQuery query;
    query.sequence = sequence;
    // The answer brings this word back: its requester part shows that the search belongs to this
    // window, and its day part is stored with the pane.
    query.routing = MakeRoutingWord(DaysSince2000(d1), RECORD_REQUESTER_PLAYBACK);
    query.source = source;
    query.type = type;
    query.channel = channel;
    query.begin = static_cast<uint32_t>(stretch.begin);
    query.end = static_cast<uint32_t>(stretch.end);
    query.deviceId = deviceId;
    const tagLogicMsg request = BuildRecordQueryRequest(query);
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SendLogicCommand(&request);

    m_view->DeleteAllRecordRows();
    m_nQueryIdle = 0;
    // Marks this search as one that should start playing when it ends; a plain range search leaves
    // the mark alone.
    if (located)
        m_nLocatedSeq = sequence;
    m_view->UpdateStatusText(true);
    SetQueryCursor(FALSE);
    return pane;
}

LRESULT CPlaybackDlg::OnQueryRange(WPARAM, LPARAM)
{
    StartRecordQuery(1, FALSE, 0);
    return 0;
}

// Prefers the pane that already holds this channel, stopping it if it plays. Otherwise it takes
// the first pane not playing, starting from the current one, and returns -1 when all are playing
// or there is no current pane.
int CPlaybackDlg::ChooseQueryPane(const char* deviceId, int channel)
{
    if (deviceId && *deviceId && channel != -1) {
        for (int i = 0; i < kPaneCount; ++i) {
            CPlayRecordList& pane = m_panes[i];
            if (std::strncmp(pane.deviceId, deviceId, sizeof(pane.deviceId)) != 0 || pane.channel != channel)
                continue;
            if (IsPanePlaying(pane))
                m_view->StopPanePlayback(i);
            return i;
        }
    }
    if (m_nCurPane < 0 || m_nCurPane >= kPaneCount)
        return -1;
    int i = m_nCurPane;
    do {
        if (!IsPanePlaying(m_panes[i]))
            return i;
        // The search wraps round: with four panes and pane 2 current, the order is 2, 3, 0, 1.
        i = (i + 1) % kPaneCount;
    } while (i != m_nCurPane);
    return -1;
}

// Called once for each batch. A count of 1 or more means that the search goes on, a count below 1
// closes it, and a nonzero result code ends it with an error.
void CPlaybackDlg::OnRecordQueryResult(const tagLogicMsg* result)
{
    // Another requester's answer also ends this window's wait.
    if (!result || !m_view->IsPrepared() ||
        RoutingRequester(static_cast<uint16_t>(result->GetInt16(RecordSearchField::kRouting))) !=
            RECORD_REQUESTER_PLAYBACK) {
        m_nQueryIdle = 1;
        return;
    }
    const int sequence = static_cast<uint16_t>(result->GetInt16(RecordSearchField::kSequence));
    const int day = RoutingDay(static_cast<uint16_t>(result->GetInt16(RecordSearchField::kRouting)));
    const int32_t code = result->GetInt(RecordSearchField::kResult);
    const int channel = result->GetInt(RecordSearchField::kChannel);
    const std::string deviceId = result->GetDeviceId();
    const uint32_t handle = static_cast<uint32_t>(result->GetInt(RecordSearchField::kBlock));
    const int count = result->GetInt(RecordSearchField::kCount);
    // The block has to be released by this method, so each return from here on must free it first.
    void* block = DorvanBlockFromHandle(handle);

    const int pane = ChooseQueryPane(deviceId.c_str(), channel);
    if (pane < 0) {
        m_nQueryIdle = 1;
        ReportClientCode(kMsgWindowUsed);
        DeleteMemory(block);
        return;
    }
    bool finished = false;
    bool withRecords = false;
    if (code != 0) {
        m_nQueryIdle = 1;
        finished = true;
        ShowPlaybackEventFailure(result);
    } else {
        // A batch of a replaced search is dropped without touching m_nQueryIdle, because the newer
        // search is still running.
        if (sequence != m_nQuerySeq) {
            DeleteMemory(block);
            return;
        }
        if (count >= 1) {
            // Never read past the block, whatever the count says; the block is
            // read in place (it is freed below, after the merge has copied it).
            const size_t fits = DorvanBlockSize(handle) / sizeof(RecordFileInfo);
            // The smaller number wins: a count of 100 with a block that holds 40 records takes 40.
            // The count is at least 1 here, so the conversion to size_t cannot turn a negative
            // number into a huge one.
            const size_t taken = std::min(static_cast<size_t>(count), fits);
            FillPaneRecords(pane, static_cast<const RecordFileInfo*>(block), static_cast<int>(taken), channel,
                            deviceId.c_str(), static_cast<uint32_t>(result->GetInt(RecordSearchField::kBegin)));
            m_panes[pane].day = day;
        } else {
            m_nQueryIdle = 1;
            finished = true;
            // The closing answer has no records of its own, so what the earlier batches left in
            // the pane decides between the two messages.
            withRecords = !m_panes[pane].entries.empty();
            ReportClientCode(withRecords ? kMsgQueryFinished : kMsgNoPlayback);
        }
    }

    SelectPane(pane);
    m_view->ShowPaneRecords(pane);
    if (withRecords)
        FillRecordList(pane);
    m_view->UpdateStatusText(!finished);
    SetQueryCursor(finished ? TRUE : FALSE);

    // The message is posted, not handled at once, so this method finishes first. Its value 1 makes
    // OnPlayAtTime use m_tLocatedBegin, and resetting the mark keeps the same search from starting
    // playback twice.
    if (m_nQueryIdle == 1 && sequence == m_nLocatedSeq) {
        m_view->PostToSelf(kMsgPlayAtTime, 1, 0);
        m_nLocatedSeq = -1;
    }
    DeleteMemory(block);
    // Batches in the middle of a search are not logged, only its end or failure. The log reads the
    // message and the pane, not the block that was just freed.
    if (count != 0 && code == 0)
        return;
    WriteQueryLog(*result, pane);
}

void CPlaybackDlg::WriteQueryLog(const tagLogicMsg& result, int pane)
{
    CCommonData* context = CCommonData::PeekInstance();
    if (!context || !context->m_dorvan)
        return;
    const bool failed = result.GetInt(RecordSearchField::kResult) != 0;
    const int type = result.GetInt16(RecordSearchField::kResultType);
    // Counts the records gathered in the pane over all batches, since the closing answer's own
    // count does not give the total.
    const int count = static_cast<int>(m_panes[pane].entries.size());
    const std::string deviceId = result.GetDeviceId();
    const int channel = result.GetInt(RecordSearchField::kChannel);
    const uint32_t begin = static_cast<uint32_t>(result.GetInt(RecordSearchField::kBegin));
    const uint32_t end = static_cast<uint32_t>(result.GetInt(RecordSearchField::kEnd));

    CString device, name;
    PlaybackDisplayNames(deviceId.c_str(), channel, &device, &name);
    CString number;
    number.Format(L"%d", count);
    const CString text = LangText(L"record query") + LangText(failed ? L"Fail" : L"Success") + L" " +
                         LangText(L"Device") + L":" + device + L" " + LangText(L"Channel") + L":" + name +
                         L" " + LangText(L"RecordType") + L":" + RecordTypeLogText(type) + L" " +
                         LangText(L"StartTime:") + FormatLogTime(begin) + L" " + LangText(L"EndTime:") +
                         FormatLogTime(end) + L" " + LangText(L"RecordNum:") + number;

    tagRecordQueryLog line;
    line.failed = failed;
    line.type = type;
    line.count = count;
    line.channel = channel;
    line.begin = begin;
    line.end = end;
    // Points into the local string above, which must therefore live until BuildRecordQueryLog has
    // run.
    line.deviceId = deviceId.c_str();
    const tagLogicMsg request = BuildRecordQueryLog(line, text);
    context->m_dorvan->PostRequest(&request);
}

// There is one list for all panes, so a pane that is not current is ignored and the rows shown
// stay as they are.
void CPlaybackDlg::FillRecordList(int pane)
{
    if (pane != m_nCurPane || pane < 0 || pane >= kPaneCount)
        return;
    // Redrawing is off while rows are added and comes back on at the end; a return added in
    // between would leave the list frozen.
    m_view->SetRecordListRedraw(false);
    m_view->DeleteAllRecordRows();
    // The rows share a few source and type codes: their texts are looked up
    // once a fill, not once a row.
    std::map<int, CString> sourceTexts;
    std::map<int, CString> typeTexts;
    int row = 0;
    for (const PlayRecordEntry& e : m_panes[pane].entries) {
        auto source = sourceTexts.find(e.info.source);
        if (source == sourceTexts.end()) {
            CString text;
            RecordSourceText(e.info.source, text);
            source = sourceTexts.emplace(e.info.source, text).first;
        }
        auto type = typeTexts.find(e.info.recordType);
        if (type == typeTexts.end()) {
            CString text;
            RecordTypeText(e.info.recordType, text);
            type = typeTexts.emplace(e.info.recordType, text).first;
        }
        // Each text is written into a buffer here and copied once, into its
        // cell: the last answer of a search of 60,000 fills as many rows.
        DecimalDigits number, length;
        ClockText begin, end;
        // These pointers lead into buffers of this pass and into map entries, which std::map does
        // not move when others are added. Numbering starts at 1, as row is raised before use.
        const wchar_t* const columns[kRecordListColumns] = {
            DecimalText(++row, number),          FormatClockTime(e.info.beginTime, begin),
            FormatClockTime(e.info.endTime, end), source->second.GetString(),
            type->second.GetString(),            DecimalText(e.info.fileLength, length)};
        // The key travels with the row, so ShowCurrentRow can match a row's data against the
        // pane's currentKey.
        m_view->AddRecordRow(columns, kRecordListColumns, e.key);
    }
    m_view->SetRecordListRedraw(true);
}
