/*
 * Keeps the time bar, slider and record list in step with a running playback and goes on to the
 * next recording when one ends. Recordings on a device report through OnPlayProgress. Centre files
 * are opened on the player module by OpenCentreFile; its callbacks just post the port number, by
 * which the window's handlers find the pane, and a timer reads their position. Both kinds move on
 * to another recording through PlayRecordFrom. playerPort ties a pane to its player channel, and
 * CloseCentreFile releases that channel and sets the field to -1.
 */
#include "playback/PlaybackDlg.h"

#include "platform/kavomplayer/KavoMPlayer.h"
#include "platform/win/Clock.h"
#include "platform/win/MessageQueue.h"
#include "playback/PlaybackFollowRules.h"

#include <algorithm>
#include <cstring>
#include <string>

// Following a running playback: the device service's progress reports, the
// next recording after one ends, the position slider, and the centre files
// that the player module plays into a pane with their position on a timer.

namespace {

using follow_rules::IsCentreVendor;

// Can be null, so each caller checks the result before using it.
CKavoMPlayer* Player()
{
    return CKavoMPlayer::Instance(false);
}

// The player's callbacks run on its thread: they reach the window only
// through a posted message, user being the window's handle.
void PostToWindow(void* user, UINT message, DWORD port)
{
    ::PostMessage(HWND::FromValue(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(user))), message, 0,
                  static_cast<LPARAM>(port));
}

void OnPlayerIndex(DWORD port, void* user)
{
    PostToWindow(user, CPlaybackDlg::kMsgPlayerIndexReady, port);
}

// The next recording is started on the interface thread.
void OnPlayerEnd(DWORD port, void* user)
{
    PostToWindow(user, CPlaybackDlg::kMsgPlayerFileEnd, port);
}

// A path that fills its array has no terminating zero; strnlen stops the copy at the array's end.
std::string CentreFilePath(const PlayRecordEntry& entry)
{
    return std::string(entry.info.filePath, strnlen(entry.info.filePath, sizeof(entry.info.filePath)));
}

} // namespace

// Either sign is enough: OpenCentreFile sets vendor before it can fail, but fileOpen only once the
// file has been opened. StopCentreFile resets both.
bool CPlaybackDlg::IsCentrePane(const CPlayRecordList& pane)
{
    return IsCentreVendor(pane.vendor) || pane.fileOpen != 0;
}

// Gives back in reverse what OpenCentreFile took: playing, file, channel. With the port at -1, a
// message still queued for the old port no longer matches this pane. state and fileOpen are left
// to the caller.
void CPlaybackDlg::CloseCentreFile(CPlayRecordList& pane)
{
    CKavoMPlayer* player = Player();
    if (pane.playerPort >= 0 && player) {
        player->StopPlay(pane.playerPort);
        player->CloseFile(pane.playerPort);
        player->DelKavoDChannel(pane.playerPort);
    }
    pane.playerPort = -1;
}

// Returns 1 when the pane plays and -1 without a player or a free channel. A time of 0 means the
// start of the file, or, for a paused pane with resumePaused set, the place where it was paused.
int CPlaybackDlg::OpenCentreFile(int pane, const PlayRecordEntry& entry, PaneHandle window, __time64_t time,
                                 bool resumePaused)
{
    CPlayRecordList& p = m_panes[pane];
    const follow_rules::tagCentreMaker maker = follow_rules::CentreMakerOf(entry.info.fileName, p.vendor);
    p.vendor = maker.vendor;
    // The window took its use of the module when it was built.
    CKavoMPlayer* player = Player();
    if (!player)
        return -1;
    // Just lifts the pause, keeping port and position. Asking for a definite time, or having no
    // port left, leads to opening the file anew below.
    if (resumePaused && p.state == PANE_PAUSED && time == 0 && p.playerPort >= 0) {
        player->Pause(p.playerPort, 0);
        p.state = PANE_PLAYING;
        return 1;
    }
    // The old channel must go before playerPort is overwritten, or nothing could release it
    // afterwards.
    CloseCentreFile(p);
    p.playerPort = player->CreateKavoDChannel(static_cast<KavoPlay_Dev_Type>(maker.family), nullptr, nullptr, 0);
    if (p.playerPort < 0)
        return -1;
    const std::string path = CentreFilePath(entry);
    void* const self = reinterpret_cast<void*>(static_cast<uintptr_t>(GetSafeHwnd().Value()));
    // Belongs to the file opened next; OnPlayerIndexReady sets it again once the posted message is
    // handled.
    p.indexReady = 0;
    player->OpenFile(p.playerPort, path.c_str(), &OnPlayerIndex, self, &OnPlayerEnd, self);
    player->StartPlay(p.playerPort, HWND::FromValue(window));
    p.window = static_cast<int>(window);
    p.fileOpen = 1;
    m_nLocalStepping = 0;
    // The player takes a fraction, so 25 percent becomes 0.25. As the percent is whole, a start
    // within a one-hour recording is placed in steps of 36 seconds.
    const int percent = time == 0 ? 0
                                  : follow_rules::EntryPercent(time, entry.info.beginTime, entry.info.endTime);
    player->SetPlayPos(p.playerPort, static_cast<float>(percent) / 100.0f);
    if (resumePaused) {
        if (p.volumeLevel > 0) {
            player->PlaySoundShare(p.playerPort);
            p.soundOn = 1;
        } else {
            player->StopSoundShare(p.playerPort);
            p.soundOn = 0;
        }
    }
    p.state = PANE_PLAYING;
    p.currentKey = entry.key;
    p.SetEntryPlayState(entry.key, ENTRY_PLAYING);
    // The list shows the current pane's records, so a start in another pane must not move its
    // selection.
    if (pane == m_nCurPane)
        SelectListRowsByKey(entry.key);
    UpdateStatusText(pane, false);
    return 1;
}

// currentKey survives the stop, so the recording just played can still be looked up by it.
void CPlaybackDlg::StopCentreFile(CPlayRecordList& pane)
{
    CloseCentreFile(pane);
    pane.SetEntryPlayState(pane.currentKey, ENTRY_PLAYED);
    pane.vendor = -1;
    pane.indexReady = 0;
    pane.fileOpen = 0;
}

// Returns 0 with *percent at 0 when the pane has no player channel, and 1 when the position was
// read.
int CPlaybackDlg::GetPlayerPercent(int pane, int* percent)
{
    *percent = 0;
    CKavoMPlayer* player = Player();
    if (pane < 0 || pane >= kPaneCount || m_panes[pane].playerPort < 0 || !player)
        return 0;
    const int port = m_panes[pane].playerPort;
    *percent = follow_rules::PlayerPercent(player->GetPlayedTime(port), player->GetFileTime(port),
                                           player->GetPlayPos(port));
    return 1;
}

// While the bar is held, updates are dropped and not saved up: with m_uHoldUntil at 5000, the
// first one to move the bar comes after tick 5000.
void CPlaybackDlg::FollowTimeBar(__time64_t time)
{
    if (GetTickCount() > m_TimeBar.m_Model.m_uHoldUntil)
        SetTimeBar(time);
}

// Kind 0 reports the position of a running recording, kind 1 its end; other kinds are ignored.
void CPlaybackDlg::OnPlayProgress(tagLogicMsg& record)
{
    if (!m_view->IsPrepared())
        return;
    const PaneHandle window = static_cast<PaneHandle>(record.GetInt(PlaybackField::kPlayPane));
    const PaneHandle current = GetPaneWindow(m_nCurPane);
    if (current == PaneHandle{} || window == PaneHandle{})
        ResetTimeBar();
    const int key = record.GetInt16(PlayProgressField::kKey);
    const int kind = record.GetInt(PlayProgressField::kKind);
    if (kind == 0) {
        if (window != current)
            return;
        // Going through uint32_t keeps times past January 2038 positive; widened straight from int
        // they would turn negative.
        const __time64_t played = static_cast<uint32_t>(record.GetInt(PlayProgressField::kTime));
        FollowTimeBar(played);
        const int pane = FindPaneByWindow(window);
        if (pane < 0) {
            ReportClientCode(MSG_PLAY_WINDOW);
            return;
        }
        // A report can still concern a recording the pane has left; it must not move the list
        // selection or the slider.
        if (key == m_panes[pane].currentKey) {
            SelectListRowsByKey(key);
            if (m_PosSlider.GetSafeHwnd())
                m_PosSlider.SetPos(m_panes[pane].GetPositionPercent(key, played));
        }
        return;
    }
    if (kind != 1)
        return;
    const int pane = FindPaneByWindow(window);
    if (pane < 0)
        return;
    CPlayRecordList& p = m_panes[pane];
    // Copied out before the stop, since its end time and key are needed afterwards.
    PlayRecordEntry ended;
    if (p.GetEntryByKey(key, &ended) < 0)
        return;
    StopRecord(pane, key);
    // The search starts one second after the end: a recording ending at 12:00:00 looks for one at
    // 12:00:01 and plays it from there. Failing that, the next one found from there on plays from
    // its start, so a gap is skipped. With neither, the pane stays stopped.
    const __time64_t next = static_cast<__time64_t>(ended.info.endTime) + 1;
    PlayRecordEntry entry;
    int result = -1;
    if (p.FindEntryAt(next, &entry, FALSE) >= 0)
        result = PlayRecordFrom(ended.key, pane, entry.key, next);
    else if (p.FindEntryFrom(next, &entry, FALSE) >= 0)
        result = PlayRecordFrom(ended.key, pane, entry.key, 0);
    else
        return;
    if (result == 1)
        EnableControlBar(2);
    ReportClientCode(MSG_PLAY_NEXT);
}

LRESULT CPlaybackDlg::OnSliderMoved(WPARAM, LPARAM lParam)
{
    if (!m_nQueryIdle) {
        ReportClientCode(MSG_QUERY_RUNNING);
        return 0;
    }
    if (lParam < 0 || lParam >= 65536)
        return 0;
    // Values from 101 to 65535 get past the check above and count as 100.
    const int position = std::clamp(static_cast<int>(lParam & 0xFFFF), 0, 100);
    const int pane = m_nCurPane;
    if (pane < 0 || pane >= kPaneCount)
        return -1;
    CPlayRecordList& p = m_panes[pane];
    __time64_t t = 0;
    if (p.GetTimeAtPercent(p.currentKey, position, &t) < 0)
        return 1;
    PlayRecordEntry entry;
    // t is passed by address and may come back changed, so the seek or start below must use it as
    // it stands after this call.
    if (p.LocateEntry(&t, &entry, FALSE) < 0) {
        ReportClientCode(MSG_NO_RECORD_AT_TIME);
        return 1;
    }
    if (IsPanePlaying(p)) {
        if (entry.key == p.currentKey) {
            SeekRecord(pane, entry.key, t, static_cast<int>(entry.info.beginTime),
                       static_cast<int>(entry.info.endTime));
        } else {
            // The key is saved because PlayRecordFrom needs the recording that was left, after the
            // stop.
            const int current = p.currentKey;
            StopRecord(pane, current);
            if (PlayRecordFrom(current, pane, entry.key, t) == 1)
                EnableControlBar(2);
        }
    }
    // The state is read afresh here: a pane that is loaded after a failed change above gets a
    // plain start of the same entry.
    if (p.state == PANE_LOADED && PlayRecord(pane, entry.key, t) == 1)
        EnableControlBar(2);
    return 1;
}

// A port that no pane holds any longer is ignored.
LRESULT CPlaybackDlg::OnPlayerFileEnd(WPARAM, LPARAM lParam)
{
    for (int pane = 0; pane < kPaneCount; ++pane) {
        if (m_panes[pane].playerPort == static_cast<int>(lParam)) {
            PlayNextCentreEntry(pane);
            return 0;
        }
    }
    return 0;
}

LRESULT CPlaybackDlg::OnPlayerIndexReady(WPARAM, LPARAM lParam)
{
    for (CPlayRecordList& pane : m_panes)
        if (pane.playerPort == static_cast<int>(lParam))
            pane.indexReady = 1;
    return 0;
}

LRESULT CPlaybackDlg::OnPlayNextMessage(WPARAM, LPARAM lParam)
{
    // The message number is not among the handler's arguments but is needed, along with lParam, to
    // tell the pane.
    const MSG* msg = GetCurrentMessage();
    const int pane = follow_rules::PaneOfNextMessage(msg ? msg->message : 0, lParam, kPaneCount);
    return pane < 0 ? 0 : PlayNextCentreEntry(pane);
}

// pane must be valid, as it is not checked here. Returns 0 when the current key is not in the
// pane's list, otherwise 1, even if there is no next recording.
int CPlaybackDlg::PlayNextCentreEntry(int pane)
{
    CPlayRecordList& p = m_panes[pane];
    PlayRecordEntry played;
    if (p.GetEntryByKey(p.currentKey, &played) < 0)
        return 0;
    PlayRecordEntry next;
    if (follow_rules::NextCentreEntry(p, played, &next) < 0)
        return 1;
    if (PlayRecordFrom(p.currentKey, pane, next.key, 0) == 1)
        EnableControlBar(2);
    return 1;
}

void CPlaybackDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kTimerSynPlay)
        OnSynPlayTimer();
    if (nIDEvent == kTimerCentrePosition) {
        const PaneHandle current = GetPaneWindow(m_nCurPane);
        for (int pane = 0; pane < kPaneCount; ++pane) {
            const CPlayRecordList& p = m_panes[pane];
            if (!IsCentreVendor(p.vendor) || current == PaneHandle{} || static_cast<PaneHandle>(p.window) != current)
                continue;
            int percent = 0;
            GetPlayerPercent(pane, &percent);
            PlayRecordEntry entry;
            if (p.GetEntryByKey(p.currentKey, &entry) < 0)
                continue;
            const int64_t begin = entry.info.beginTime, end = entry.info.endTime;
            // Multiplies before dividing so that whole seconds are not lost: begin 1000, end 1600
            // and 25 percent give 1000 + 600 * 25 / 100 = 1150.
            FollowTimeBar(begin + (end - begin) * percent / 100);
            if (m_PosSlider.GetSafeHwnd())
                m_PosSlider.SetPos(percent);
        }
    }
    CDialog::OnTimer(nIDEvent);
}
