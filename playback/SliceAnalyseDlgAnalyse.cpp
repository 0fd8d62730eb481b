/*
 * Asks the device service for one channel's recordings of a day, cuts the stretch around a chosen
 * time into slices and has them prepared in turn, each in its own slice window. Opening the page
 * sends the query, and its answers fill m_Records until an empty or failed one ends the wait.
 * Starting the analysis plans and cuts the slices and posts the first prepare request; each step
 * result then stops that stream and posts the next. m_nPreparing is the slice in work and
 * m_nAnalysing tells whether a run is on. The run shares the state and current entry in m_Records
 * with the play window, so a playback is stopped before a run starts.
 */
#include "playback/SliceAnalyseDlg.h"

#include "core/base/SharedUtils.h"
#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "core/language/ErrorMessages.h"
#include "core/language/ResultNotice.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WinCrt.h"
#include "playback/PlaybackDlg.h"
#include "playback/RecordSearch.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The record query of the page and the analysis: slices planned, cut onto
// the recordings and prepared one after another by the device service.

namespace {

// Client message codes of the page's texts.
constexpr int kMsgNoPlayback = 8;
constexpr int kMsgNoRecordAtTime = 9;
constexpr int kMsgPlayWindowError = 12;
constexpr int kMsgNotFound = 22;
constexpr int kMsgQueryRunning = 25;
constexpr int kMsgQueryFinished = 26;
constexpr int kMsgTooManySlices = 28;
constexpr int kMsgIntervalTooLong = 29;
constexpr int kMsgAnalysed = 30;
constexpr int kMsgAnalyseFailed = 31;

constexpr int kNoticeClientCode = 0;
constexpr int kNoticeEvent = 3;

} // namespace

// Page texts and device failures go through the same ShowOperationResult; status 0 marks a client
// code carried in nValue, status 3 an event.
void CSliceAnalyseDlg::ReportClientCode(int code)
{
    tagResultNotice notice{};
    notice.nRequester = tagResultNotice::SLICE_ANALYSIS;
    notice.nStatus = kNoticeClientCode;
    notice.nValue = code;
    ShowOperationResult(notice);
}

// The notice holds the address of the event, not a copy, so the event must outlive the
// ShowOperationResult call.
void CSliceAnalyseDlg::ReportEventFailure(const tagLogicMsg& event)
{
    tagResultNotice notice{};
    notice.nRequester = tagResultNotice::SLICE_ANALYSIS;
    notice.nStatus = kNoticeEvent;
    notice.pEvent = &event;
    ShowOperationResult(notice);
}

// Without a context or a device service the request is dropped and the caller gets no sign of it.
void CSliceAnalyseDlg::PostRecord(const tagLogicMsg& request)
{
    CCommonData* context = CCommonData::PeekInstance();
    if (context && context->m_dorvan)
        context->m_dorvan->PostRequest(&request);
}

// Opening, restarting and closing pass a null window when the slices as a whole are given up; a
// stopped step passes its own slice window.
void CSliceAnalyseDlg::PostRelease(HWND window)
{
    tagLogicMsg request = MakeLogicMsg(DORVAN_SLICE_RELEASE);
    request.SetInt(SliceField::kWindow, static_cast<int32_t>(window.Value()));
    PostRecord(request);
}

void CSliceAnalyseDlg::PostPair(int code, int slice, int window)
{
    // Selections may lie past the last slice, so such indices end here instead of at the callers:
    // with 5 slices, -1 and 5 send nothing.
    if (slice < 0 || slice >= m_nSliceCount || window < 0 || window >= 3)
        return;
    tagLogicMsg request = MakeLogicMsg(code);
    request.SetInt(SliceField::kSlice, static_cast<int32_t>(SliceWindow(slice).Value()));
    request.SetInt(SliceField::kWindow, static_cast<int32_t>(m_Skin.m_previews[window].GetSafeHwnd().Value()));
    PostRecord(request);
}

void CSliceAnalyseDlg::OpenForChannel(const char* deviceId, int channel, __time64_t time)
{
    PostRelease(HWND());
    PlaceSliceWindows();
    ClearStripLabels(0);
    // Clearing all 33 bytes and copying at most 32 keeps the id zero-terminated; a null id leaves
    // it empty.
    std::memset(m_szDeviceId, 0, sizeof(m_szDeviceId));
    if (deviceId)
        std::strncpy(m_szDeviceId, deviceId, sizeof(m_szDeviceId) - 1);
    m_nChannel = channel;
    m_tOpened = time;
    std::fill(std::begin(m_Slices), std::end(m_Slices), tagSliceSpan{});
    m_Records.Clear();
    m_nPageOpen = 1;
    m_nQueryDone = 0;
    m_nPreparing = -1;
    m_nSliceCount = 0;
    m_nSelected = -1;
    m_nPlaying = -1;
    m_nAnalysing = 0;
    m_nQuerySeq = 0;
    m_nFirstVisible = 0;
    if (m_TimePicker.GetSafeHwnd()) {
        const CTime opened(time);
        m_TimePicker.SetTime(&opened);
    }
    m_nSavedSpeed = slice::kNormalSpeed;
    if (m_Skin.m_slider.GetSafeHwnd())
        m_Skin.m_slider.SetPos(0);
    m_nMuted = 0;
    m_Skin.m_btnMute.m_bChecked = FALSE;
    m_Messages.Reset();
    // Rows as this page uses them: 0 with nothing to play or during a run, 1 when stopped with
    // slices ready, 2 when playing, 4 when paused.
    EnableButtons(0);
    SendRecordQuery();
    if (GetSafeHwnd())
        ShowWindow(SW_SHOW);
}

void CSliceAnalyseDlg::SendRecordQuery()
{
    m_nQueryDone = 1;
    // The record source and type are the playback window's choices.
    int source = 0xFFFF;
    int type = 1;
    if (CCommonData* context = CCommonData::PeekInstance()) {
        if (auto* playback = dynamic_cast<CPlaybackDlg*>(context->GetWindow(SLOT_PLAYBACK))) {
            const int chosenSource = playback->GetRecordSourceChoice();
            // A choice of -1 is sent as 0xFFFF, the same value that goes out when there is no
            // playback window to ask.
            source = chosenSource == -1 ? 0xFFFF : chosenSource;
            type = std::max(1, playback->GetRecordTypeChoice());
        }
    }
    // The query covers the whole local day of m_tOpened, from 00:00:00 to 23:59:59.
    std::tm day{};
    __time64_t opened = m_tOpened;
    _localtime64_s(&day, &opened);
    day.tm_hour = 0;
    day.tm_min = 0;
    day.tm_sec = 0;
    day.tm_isdst = -1;
    const __time64_t midnight = _mktime64(&day);
    day.tm_hour = 23;
    day.tm_min = 59;
    day.tm_sec = 59;
    // _mktime64 has written its own answer into tm_isdst, so it is set to -1 again; on a day when
    // the clocks change, midnight and evening differ in it.
    day.tm_isdst = -1;
    const __time64_t lastSecond = _mktime64(&day);

    const int sequence = NextSequenceId();
    // Kept so that the answers can be matched to the newest query.
    m_nQuerySeq = sequence;
    tagRecordQuery query;
    query.sequence = sequence;
    query.routing = MakeRoutingWord(DaysSince2000(m_tOpened), RECORD_REQUESTER_SLICE);
    query.source = source;
    query.type = type;
    query.channel = m_nChannel;
    // Half an hour is added on both sides so that a stretch crossing midnight finds its files: a
    // centre of 00:10 with 30 minutes before begins at 23:40, inside the margin that starts at
    // 23:30.
    query.begin = static_cast<uint32_t>(midnight - 1800);
    query.end = static_cast<uint32_t>(lastSecond + 1800);
    query.deviceId = m_szDeviceId;
    PostRecord(BuildRecordQueryRequest(query));
    // From here OnStartAnalyse and OnPlay refuse to work until an answer sets the flag again.
    m_nQueryDone = 0;
}

// Takes the answer to a query, which may come in several parts. A part with a positive count is
// merged and the wait goes on; a count of zero ends it. The block that comes with this page's
// answer is deleted here once its files are copied out.
void CSliceAnalyseDlg::OnRecordQueryResult(tagLogicMsg& record)
{
    const uint16_t routing = static_cast<uint16_t>(record.GetInt16(RecordSearchField::kRouting));
    if (!m_nPageOpen || RoutingRequester(routing) != RECORD_REQUESTER_SLICE) {
        // Another window's answer is freed by that window; this page's wait ends.
        m_nQueryDone = 1;
        return;
    }
    const uint32_t handle = static_cast<uint32_t>(record.GetInt(RecordSearchField::kBlock));
    void* block = DorvanBlockFromHandle(handle);
    // A failure ends the wait, but files merged from earlier parts stay in the list.
    if (record.GetInt(RecordSearchField::kResult) != 0) {
        m_nQueryDone = 1;
        ReportEventFailure(record);
        DeleteMemory(block);
        return;
    }
    // The sequence travels as 16 bits, so both sides are cut to that width: query 70000 is
    // compared as 4464.
    if (static_cast<uint16_t>(record.GetInt16(RecordSearchField::kSequence)) != static_cast<uint16_t>(m_nQuerySeq))
        return;
    const int count = record.GetInt(RecordSearchField::kCount);
    if (count > 0) {
        // Never read past the block, whatever the count says.
        const size_t fits = DorvanBlockSize(handle) / sizeof(RecordFileInfo);
        // A count of 100 with a block that holds 40 files takes 40.
        const size_t taken = std::min(static_cast<size_t>(count), fits);
        std::vector<RecordFileInfo> infos(taken);
        if (taken > 0)
            std::memcpy(infos.data(), block, taken * sizeof(RecordFileInfo));
        const std::string deviceId = record.GetDeviceId();
        if (taken > 0) {
            m_Records.MergeRecords(infos.data(), static_cast<int>(taken), record.GetInt(RecordSearchField::kChannel),
                                   deviceId.c_str(), static_cast<uint32_t>(record.GetInt(RecordSearchField::kBegin)));
            m_Records.state = PANE_LOADED;
        }
        m_Records.day = RoutingDay(routing);
        DeleteMemory(block);
        return;
    }
    // The closing text depends on whether the earlier parts brought any file.
    m_nQueryDone = 1;
    ReportClientCode(m_Records.entries.empty() ? kMsgNoPlayback : kMsgQueryFinished);
    DeleteMemory(block);
}

// Reads the minutes from the chosen text; _wtoi stops at the first character that is not a digit,
// so "10 min" gives 10 and a text without a number gives 0. A missing window or selection counts
// as 1 minute.
int CSliceAnalyseDlg::ChoiceMinutes(const CSkinCbx& combo) const
{
    if (!combo.GetSafeHwnd() || combo.GetCurSel() < 0)
        return 1;
    CString text;
    combo.GetLBText(combo.GetCurSel(), text);
    return _wtoi(text.GetString());
}

// Takes the date from m_tOpened and the clock time from the picker. Selecting a slice moves the
// picker to its start, so the next analysis centres there unless the operator changes it.
__time64_t CSliceAnalyseDlg::CentreTime() const
{
    std::tm date{};
    __time64_t opened = m_tOpened;
    _localtime64_s(&date, &opened);
    if (m_TimePicker.GetSafeHwnd()) {
        SYSTEMTIME picked{};
        m_TimePicker.GetTime(&picked);
        date.tm_hour = picked.wHour;
        date.tm_min = picked.wMinute;
        date.tm_sec = picked.wSecond;
    }
    // The picked hour may lie on the other side of a clock change than the opening time, so the
    // library decides on summer time anew.
    date.tm_isdst = -1;
    return _mktime64(&date);
}

// Starts a run, or stops the one that is on. A new run first drops the old slices and selection,
// then checks the choices, cuts the slices and posts the prepare request for slice 0;
// OnAnalyseStepResult carries it on from there.
void CSliceAnalyseDlg::OnStartAnalyse()
{
    if (!m_nQueryDone) {
        ReportClientCode(kMsgQueryRunning);
        return;
    }
    if (m_nAnalysing) {
        // The slices prepared so far stay; the one being prepared is stopped.
        StopPlay(SliceWindow(m_nPreparing), m_Records.currentKey);
        // Slice index less m_nFirstVisible is the strip position. If slice 4 is in work and the
        // strip starts at 0, positions from 4 on are cleared and slices 0 to 3 remain.
        ClearStripLabels(m_nPreparing - m_nFirstVisible);
        m_nSliceCount = std::max(0, m_nPreparing);
        m_nAnalysing = 0;
        EnableButtons(0);
        return;
    }
    if (m_Records.state == PANE_PLAYING || m_Records.state == PANE_PAUSED) {
        if (::MessageBoxW(GetSafeHwnd(), LangText(L"Do you want to stop this playback?"), LangText(L"System Prompt"),
                          MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        // StopPlay leaves the speed step alone, so without this the next playback would begin with
        // the old one.
        ResetSpeed();
        StopPlay(PlayWindow(), m_Records.currentKey);
        m_nPlaying = -1;
    }
    if (m_nSliceCount > 0)
        PostRelease(HWND());
    std::fill(std::begin(m_Slices), std::end(m_Slices), tagSliceSpan{});
    m_nSliceCount = 0;
    m_nFirstVisible = 0;
    if (GetSafeHwnd()) {
        Invalidate(FALSE);
        for (CStatic& preview : m_Skin.m_previews)
            if (preview.GetSafeHwnd())
                preview.Invalidate(TRUE);
    }
    m_nSelected = -1;
    RefreshStrip();

    const int before = ChoiceMinutes(m_Skin.m_before);
    const int after = ChoiceMinutes(m_Skin.m_after);
    const int interval = ChoiceMinutes(m_Skin.m_interval);
    int planned = 0;
    // The plan serves to refuse unsuitable choices; the number of slices used later is the one
    // CutSlices finds on the recordings.
    switch (slice::PlanSliceCount(before, after, interval, &planned)) {
    case slice::PLAN_INTERVAL_TOO_LONG:
        ReportClientCode(kMsgIntervalTooLong);
        EnableButtons(0);
        return;
    case slice::PLAN_TOO_MANY:
        ReportClientCode(kMsgTooManySlices);
        EnableButtons(0);
        return;
    default:
        break;
    }
    const __time64_t centre = CentreTime();
    // With a centre of 12:00, 10 minutes before and 5 after, the stretch runs from 11:50 to 12:05.
    // Two choices of 0 make it empty and are refused below.
    const __time64_t spanBegin = centre - 60 * static_cast<__time64_t>(before);
    const __time64_t spanEnd = centre + 60 * static_cast<__time64_t>(after);
    if (spanBegin >= spanEnd) {
        ReportClientCode(kMsgNotFound);
        return;
    }
    const int found = slice::CutSlices(m_Records, spanBegin, spanEnd, interval, m_Slices);
    if (found == 0) {
        ReportClientCode(kMsgNotFound);
        m_nSliceCount = 0;
        EnableButtons(0);
        return;
    }
    m_nSliceCount = found;
    for (int p = 0; p < std::min(found, slice::kStripSize); ++p)
        SetStripLabels(p, p);
    m_nPreparing = 0;
    PlayRecordEntry entry;
    if (!slice::EntryAtOrAfter(m_Records, m_Slices[0].start, &entry)) {
        ReportClientCode(kMsgNoRecordAtTime);
        return;
    }
    // The run counts as started once the request has been posted; a refused entry leaves
    // m_nAnalysing at 0.
    if (PrepareSlice(0, entry.key, m_Slices[0].start) == 1) {
        m_nAnalysing = 1;
        EnableButtons(0);
    }
}

// Plays the slice's start into its slice window and returns 1 when the request went out, -1
// otherwise. It marks the shared state as playing, which is what lets StopPlay end this stream
// later.
int CSliceAnalyseDlg::PrepareSlice(int index, int key, __time64_t start)
{
    if (index < 0 || index >= m_nSliceCount)
        return -1;
    PlayRecordEntry entry;
    if (!TakeEntryToPlay(key, &entry))
        return -1;
    m_Records.state = PANE_PLAYING;
    const int sequence = NextSequenceId();
    tagLogicMsg request = MakeLogicMsg(DORVAN_SLICE_PREPARE);
    request.SetInt16(PlayRequestField::kSequence, static_cast<int16_t>(sequence));
    request.SetInt16(SliceField::kKey, static_cast<int16_t>(entry.key));
    request.SetInt(PlayRequestField::kPane, static_cast<int32_t>(SliceWindow(index).Value()));
    request.SetInt(PlayRequestField::kChannel, m_nChannel);
    request.SetInt(32, 1);
    request.SetInt64(PlayRequestField::kStartTime, start);
    return PostEntryRequest(request, entry, sequence, start);
}

// Moves the run on by one slice. The stream of the finished step is stopped first, which also
// brings the shared state back to PANE_LOADED before the next prepare.
void CSliceAnalyseDlg::OnAnalyseStepResult(tagLogicMsg& record)
{
    if (!m_nPageOpen)
        return;
    const HWND window = HWND::FromValue(static_cast<uint32_t>(record.GetInt(SliceField::kWindow)));
    const int key = static_cast<uint16_t>(record.GetInt16(SliceField::kKey));
    // The slice window keeps the picture the stream showed.
    StopPlay(window, key);
    if (record.GetInt(SliceField::kResult) != 0) {
        m_nAnalysing = 0;
        EnableButtons(0);
        ReportClientCode(kMsgAnalyseFailed);
        return;
    }
    if (window != SliceWindow(m_nPreparing))
        return;
    // The operator stopped the run while this slice was in work: m_nSliceCount was cut down to
    // m_nPreparing, so the late picture is released and no further step follows.
    if (!m_nAnalysing && m_nPreparing >= m_nSliceCount) {
        PostRelease(window);
        return;
    }
    // With 3 slices, the results for 0 and 1 start slices 1 and 2, and the result for 2 brings the
    // index to 3 and ends the run.
    ++m_nPreparing;
    if (m_nPreparing >= m_nSliceCount) {
        m_nAnalysing = 0;
        EnableButtons(1);
        ReportClientCode(kMsgAnalysed);
        return;
    }
    PlayRecordEntry entry;
    if (slice::EntryAtOrAfter(m_Records, m_Slices[m_nPreparing].start, &entry)) {
        PrepareSlice(m_nPreparing, entry.key, m_Slices[m_nPreparing].start);
        return;
    }
    m_nAnalysing = 0;
    EnableButtons(0);
    ReportClientCode(kMsgPlayWindowError);
}

void CSliceAnalyseDlg::OnPlayControlResult(tagLogicMsg& record)
{
    if (!m_nPageOpen || record.GetInt(SliceField::kResult) < 0)
        return;
    const HWND window = HWND::FromValue(static_cast<uint32_t>(record.GetInt(SliceField::kWindow)));
    if (!window)
        return;
    // FromHandle may return a temporary object, so the pointer is used at once and not kept.
    if (CWnd* target = CWnd::FromHandle(window))
        target->Invalidate(TRUE);
}

// Sends one request for each preview window. On a change of selection the callers send it for the
// old slice first and then, with the other code, for the new one.
void CSliceAnalyseDlg::ShowPreviews(int code, int selected, bool edge)
{
    int triple[3];
    slice::PreviewTriple(selected, edge, triple);
    for (int w = 0; w < 3; ++w)
        PostPair(code, triple[w], w);
}

void CSliceAnalyseDlg::SelectFromStrip(int position)
{
    // With the strip starting at slice 8, position 3 is slice 11. A place past the last slice can
    // be selected too; it gives button row 0 and OnPlay then does nothing.
    const int index = m_nFirstVisible + position;
    if (index >= slice::kMaxSlices || m_nAnalysing || index == m_nSelected)
        return;
    const int old = m_nSelected;
    InvalidateStripFrame(old);
    if (old >= 0 && old < m_nSliceCount)
        ShowPreviews(DORVAN_SLICE_PLAY_CONTROL, old, false);
    m_nSelected = index;
    InvalidateStripFrame(index);
    ShowPreviews(DORVAN_SLICE_PREVIEW, index, false);
    // While something plays or is paused, the buttons belong to that playback and not to the
    // selection.
    if (m_Records.state == PANE_LOADED)
        EnableButtons(index < m_nSliceCount ? 1 : 0);
    // A start of 0 marks a slot without a slice; the picker then keeps its time.
    if (m_Slices[index].start != 0 && m_TimePicker.GetSafeHwnd()) {
        const CTime start(m_Slices[index].start);
        m_TimePicker.SetTime(&start);
    }
}

// Selects the slice that playback has moved on to. Unlike a click in the strip it scrolls the
// strip when needed and leaves the buttons to the caller.
void CSliceAnalyseDlg::SelectSlice(int index)
{
    if (index < 0 || index >= slice::kMaxSlices)
        return;
    const int old = m_nSelected;
    InvalidateStripFrame(old);
    if (old >= 0 && old < m_nSliceCount)
        ShowPreviews(DORVAN_SLICE_PLAY_CONTROL, old, true);
    m_nSelected = index;
    if (index < m_nFirstVisible) {
        m_nFirstVisible = index;
        RefreshStrip();
    } else if (index >= m_nFirstVisible + slice::kStripSize) {
        // Scrolls just far enough to put the slice in the last place: with 8 places, slice 12
        // makes the strip start at 5 and show 5 to 12.
        m_nFirstVisible = index - (slice::kStripSize - 1);
        RefreshStrip();
    }
    InvalidateStripFrame(index);
    ShowPreviews(DORVAN_SLICE_PREVIEW, index, true);
    if (m_Slices[index].start != 0 && m_TimePicker.GetSafeHwnd()) {
        const CTime start(m_Slices[index].start);
        m_TimePicker.SetTime(&start);
    }
}

// Which window holds the running stream depends on the analysis flag. The stop must come before
// m_Records.Clear, because StopPlay looks up the entry and sends the current key.
int CSliceAnalyseDlg::ClosePage()
{
    if (m_nAnalysing) {
        if (::MessageBoxW(GetSafeHwnd(), LangText(L"Now is analysing slice, do you want to stop it?"),
                          LangText(L"System Prompt"), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return 0;
        StopPlay(SliceWindow(m_nPreparing), m_Records.currentKey);
    } else {
        StopPlay(PlayWindow(), m_Records.currentKey);
    }
    m_nAnalysing = 0;
    // From here on late results find the page closed and are dropped by their handlers.
    m_nPageOpen = 0;
    m_Records.Clear();
    PostRelease(HWND());
    m_Messages.CloseBar();
    if (CCommonData* context = CCommonData::PeekInstance()) {
        if (auto* playback = dynamic_cast<CPlaybackDlg*>(context->GetWindow(SLOT_PLAYBACK)))
            playback->m_nSliceOpen = 0;
    }
    if (GetSafeHwnd())
        ShowWindow(SW_HIDE);
    return 1;
}
