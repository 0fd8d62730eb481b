/*
 * Drives a pane's playback through two routes: a recording whose source is kCentreSource runs
 * directly on the player module, and the rest go as requests to the device service. A command
 * changes the pane's CPlayRecordList at once and does not wait; the service's answer arrives later
 * in one of the result handlers, which confirm the change, log it or take it back. Play requests
 * carry a sequence number kept in playRequestId, so that a late answer to a replaced request can
 * be told apart. A start position waits in playPosition until the stream has started, and only
 * then becomes a seek.
 */
#include "playback/PlaybackDlg.h"

#include "core/base/SharedUtils.h"
#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "core/roles/SoundOwner.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/win/Clock.h"
#include "platform/win/CodePage.h"
#include "platform/kavomplayer/KavoMPlayer.h"
#include "playback/PlaybackFollowRules.h"
#include "playback/PlaybackNotices.h"
#include "playback/PlaybackRules.h"

#include <cstring>

// Pane playback: play, switch, pause, stop, seek and normal speed of a pane,
// the device service's answers, and the control bar of the current pane.

namespace {

// The value of a recording's source that selects the player route; the play methods compare
// against it before they build a service request.
constexpr uint8_t kCentreSource = 3;

// The control-bar buttons in the order of the enabling table's columns.
constexpr int kControlButtons[playback_rules::CB_COUNT - 1] = {
    CPlaybackDlg::IDC_PB_PLAY, CPlaybackDlg::IDC_PB_STOP,       CPlaybackDlg::IDC_PB_PAUSE,
    CPlaybackDlg::IDC_PB_QUICK, CPlaybackDlg::IDC_PB_SLOW,      CPlaybackDlg::IDC_PB_NEXT_FRAME,
    CPlaybackDlg::IDC_PB_RECORD,
};

// The result can be null, so test it before use, as the callers here do.
CCommonData* Context()
{
    return CCommonData::PeekInstance();
}

} // namespace

// Returns 1 once the pane is marked as playing, which does not yet mean that the service agreed;
// OnStartPlaybackResult learns that. A refused call returns -1, and a centre file returns whatever
// OpenCentreFile gives.
int CPlaybackDlg::PlayRecord(int pane, int key, __time64_t time)
{
    if (pane < 0 || pane >= kPaneCount || !m_panes[pane].enabled)
        return -1;
    CPlayRecordList& p = m_panes[pane];
    const PaneHandle window = GetPaneWindow(pane);
    // The window handle is what names the pane in the request, and FindPaneByWindow uses it to
    // find the pane again when the answer comes, so nothing can be played without one.
    if (window == PaneHandle{}) {
        ReportClientCode(MSG_SELECT_WINDOW);
        return -1;
    }
    PlayRecordEntry entry;
    // A positive code is a message number to show, a negative one fails silently, and 0 means that
    // entry has been filled.
    if (const int code = p.TakeEntryToPlay(key, &entry); code != 0) {
        if (code > 0)
            ReportClientCode(code);
        return -1;
    }
    // A centre file plays on the player module in the pane itself.
    if (entry.info.source == kCentreSource)
        return OpenCentreFile(pane, entry, window, time, true);
    // The message field has 16 bits, so playRequestId below is cut in the same way to stay
    // comparable: 70000 becomes 4464 in both places.
    const int sequence = NextSequenceId();
    tagLogicMsg request = MakeLogicMsg(DORVAN_START_PLAYBACK);
    request.SetInt16(PlayRequestField::kSequence, static_cast<int16_t>(sequence));
    request.SetInt16(PlayRequestField::kKey, static_cast<int16_t>(entry.key));
    request.SetInt(PlayRequestField::kPane, static_cast<int32_t>(window));
    request.SetInt(PlayRequestField::kChannel, p.channel);
    request.SetInt64(PlayRequestField::kStartTime, time);
    request.SetDeviceId(p.deviceId);
    request.SetBytes(PlayRequestField::kInfo, &entry.info, sizeof(entry.info));
    if (CCommonData* context = Context())
        context->SendLogicCommand(&request);

    // Set before the service has answered, so that following commands already see a playing pane;
    // a failed answer puts it back to PANE_LOADED.
    p.state = PANE_PLAYING;
    p.currentKey = entry.key;
    p.playRequestId = static_cast<int16_t>(sequence);
    // Only a time inside the recording is kept for the later seek. For a recording from 1000 to
    // 1600, a time of 1300 is stored, while 900 or 0 leaves playPosition as it was.
    if (time > 0 && time >= entry.info.beginTime && time <= entry.info.endTime)
        p.playPosition = time;
    return 1;
}

// Switches a pane from the recording expectedKey to another one. OnPlayAtTime passes the key it
// has just stopped; if the pane has moved on to a different recording in the meantime, the call is
// refused with -1 and no message.
int CPlaybackDlg::PlayRecordFrom(int expectedKey, int pane, int key, __time64_t time)
{
    if (pane < 0 || pane >= kPaneCount || !m_panes[pane].enabled)
        return -1;
    CPlayRecordList& p = m_panes[pane];
    if (p.currentKey != expectedKey || p.entries.empty())
        return -1;
    PlayRecordEntry entry;
    // Unlike PlayRecord, this looks up exactly the given key, so a key that is not in the pane's
    // list ends here with a message.
    if (p.GetEntryByKey(key, &entry) < 0) {
        ReportClientCode(MSG_NO_RECORD);
        return -1;
    }
    if (entry.info.source == kCentreSource)
        return OpenCentreFile(pane, entry, GetPaneWindow(pane), time, false);
    const int sequence = NextSequenceId();
    p.state = PANE_PLAYING;
    tagLogicMsg request = MakeLogicMsg(DORVAN_START_PLAYBACK);
    request.SetInt16(PlayRequestField::kSequence, static_cast<int16_t>(sequence));
    request.SetInt16(PlayRequestField::kKey, static_cast<int16_t>(entry.key));
    request.SetInt(PlayRequestField::kPane, static_cast<int32_t>(GetPaneWindow(pane)));
    request.SetInt(PlayRequestField::kChannel, p.channel);
    request.SetInt64(PlayRequestField::kStartTime, time);
    request.SetDeviceId(p.deviceId);
    request.SetBytes(PlayRequestField::kInfo, &entry.info, sizeof(entry.info));
    if (CCommonData* context = Context())
        context->SendLogicCommand(&request);
    p.currentKey = entry.key;
    // Replacing the number makes an answer to the pane's earlier request stale:
    // OnStartPlaybackResult will no longer apply it to the entry or the pane state.
    p.playRequestId = static_cast<int16_t>(sequence);
    if (time > 0 && time >= entry.info.beginTime && time <= entry.info.endTime)
        p.playPosition = time;
    return 1;
}

// Works only from PANE_PLAYING, so pausing a paused pane returns -1 and sends nothing. Going on
// after a pause is done by OnPlay, which plays the recording again.
int CPlaybackDlg::PauseRecord(int pane)
{
    if (pane < 0 || pane >= kPaneCount || m_panes[pane].state != PANE_PLAYING)
        return -1;
    CPlayRecordList& p = m_panes[pane];
    PlayRecordEntry entry;
    // The entry's contents are not used; the lookup only makes sure that the current key still
    // names a recording in the list.
    if (p.GetEntryByKey(p.currentKey, &entry) < 0) {
        ReportClientCode(MSG_NO_RECORD);
        return -1;
    }
    p.state = PANE_PAUSED;
    // The player is called directly and no answer follows, so the status text is refreshed here.
    // For a service recording OnPauseResult does that.
    if (IsCentrePane(p)) {
        if (CKavoMPlayer* player = CKavoMPlayer::Instance(false))
            player->Pause(p.playerPort, 1);
        UpdateStatusText(pane, false);
        return 1;
    }
    tagLogicMsg request = MakeLogicMsg(DORVAN_PAUSE_PLAYBACK);
    request.SetInt(PaneRequestField::kKey, p.currentKey);
    request.SetInt(PaneRequestField::kPane, static_cast<int32_t>(GetPaneWindow(pane)));
    if (CCommonData* context = Context())
        context->SendLogicCommand(&request);
    return 1;
}

// Accepts playing panes as judged by IsPanePlaying and returns -1 for others. The key is used to
// check that the recording is listed, while the request names currentKey; the callers here pass
// that same key. saveRequested is left alone, so that a switch of recordings can resume saving.
int CPlaybackDlg::StopRecord(int pane, int key)
{
    if (pane < 0 || pane >= kPaneCount || !IsPanePlaying(m_panes[pane]))
        return -1;
    CPlayRecordList& p = m_panes[pane];
    // Saving the pane's stream ends with its playback, while it still plays;
    // a pane that no longer plays saves nothing, whether the stop was sent or not.
    SaveStreamStop(pane);
    p.saving = 0;
    PlayRecordEntry entry;
    if (p.GetEntryByKey(key, &entry) < 0) {
        ReportClientCode(MSG_NO_RECORD);
        return -1;
    }
    // From here on the pane counts as stopped, whatever the service answers later.
    p.state = PANE_LOADED;
    if (m_nMagnifier)
        CloseMagnifier(pane);
    if (IsCentrePane(p)) {
        StopCentreFile(p);
        if (m_VideoCtrl.GetSafeHwnd())
            m_VideoCtrl.SetWndStateIcon(GetPaneWindow(pane), 1, 0, 0);
        UpdateStatusText(pane, false);
    } else {
        tagLogicMsg request = MakeLogicMsg(DORVAN_STOP_PLAYBACK);
        request.SetInt(PaneRequestField::kKey, p.currentKey);
        request.SetInt(PaneRequestField::kPane, static_cast<int32_t>(GetPaneWindow(pane)));
        if (CCommonData* context = Context())
            context->SendLogicCommand(&request);
    }
    // With the level at 0, the next successful start does not open sound by itself, because
    // OnStartPlaybackResult does so only for a level above 0.
    p.soundOn = 0;
    p.volumeLevel = 0;
    CloseSoundIfOwned(p.deviceId, p.channel);
    if (GetSafeHwnd())
        Invalidate(FALSE);
    return 1;
}

// The two routes use different arguments: the player needs time, begin and end to work out a
// relative position, the service takes key and time. The result is -1 only for a pane out of
// range; 1 is returned even when there is no player or service to ask.
int CPlaybackDlg::SeekRecord(int pane, int key, __time64_t time, int begin, int end)
{
    if (pane < 0 || pane >= kPaneCount)
        return -1;
    if (IsCentrePane(m_panes[pane])) {
        if (CKavoMPlayer* player = CKavoMPlayer::Instance(false)) {
            // The percentage is a whole number and the player takes a fraction, so 50 becomes 0.5
            // and a seek is no finer than a hundredth of the file.
            const int percent = follow_rules::EntryPercent(time, static_cast<uint32_t>(begin), static_cast<uint32_t>(end));
            player->SetPlayPos(m_panes[pane].playerPort, static_cast<float>(percent) / 100.0f);
        }
        return 1;
    }
    CCommonData* context = Context();
    if (!context || !context->m_dorvan)
        return 1;
    tagLogicMsg request = MakeLogicMsg(DORVAN_SEEK_PLAYBACK);
    request.SetInt(PaneRequestField::kKey, key);
    request.SetInt(PaneRequestField::kPane, static_cast<int32_t>(GetPaneWindow(pane)));
    // Going through uint32_t keeps the low 32 bits of the time. Times above 2147483647 therefore
    // appear as negative numbers in this signed field, with their bits unchanged.
    request.SetInt(PaneRequestField::kSeekTime, static_cast<int32_t>(static_cast<uint32_t>(time)));
    context->m_dorvan->PostRequest(&request);
    return 1;
}

// Also marks the pane's speedStep as normal when no player or service could be reached, so the
// status text and later checks in OnPlay go by that step.
int CPlaybackDlg::SetNormalSpeed(int pane)
{
    if (pane < 0 || pane >= kPaneCount)
        return -1;
    const CPlayRecordList& p = m_panes[pane];
    if (IsCentrePane(p)) {
        CKavoMPlayer* player = CKavoMPlayer::Instance(false);
        // A centre file returns to normal speed by being started again on the port it already has;
        // a negative port is passed over.
        if (player && p.playerPort >= 0)
            player->StartPlay(p.playerPort, HWND::FromValue(static_cast<uint32_t>(p.window)));
        m_nLocalStepping = 0;
    } else if (CCommonData* context = Context()) {
        if (context->m_dorvan)
            context->m_dorvan->PlayNormal(static_cast<int>(GetPaneWindow(pane)));
    }
    m_panes[pane].speedStep = kNormalSpeedStep;
    UpdateStatusText(pane, false);
    return 1;
}

// Sound is shared with other owners in the common context. Checking for SOUND_OWNER_PLAYBACK
// leaves sound on when another owner holds it for the same channel.
void CPlaybackDlg::CloseSoundIfOwned(const char* deviceId, int channel)
{
    CCommonData* context = Context();
    if (context && context->IsSoundOn(deviceId, channel, SOUND_OWNER_PLAYBACK))
        context->CloseSoundIf(deviceId, channel, SOUND_OWNER_PLAYBACK);
}

// The pane index is not checked here, so callers must have validated it; both result handlers do
// so through FindPaneByWindow. If the key is no longer in the pane's list, nothing is logged.
void CPlaybackDlg::WritePlayLog(int code, const tagLogicMsg& event, int pane, int key)
{
    CCommonData* context = Context();
    if (!context || !context->m_dorvan)
        return;
    const CPlayRecordList& p = m_panes[pane];
    PlayRecordEntry entry;
    if (p.GetEntryByKey(key, &entry) < 0)
        return;
    const bool failed = event.arg1 != 0;
    CString device, name;
    PlaybackDisplayNames(p.deviceId, p.channel, &device, &name);
    const CString op = LangText(code == DORVAN_LOG_START_PLAYBACK ? L"StartPlayback" : L"StopPlayback");
    // The length is bounded by the array size because a name that fills the whole field need not
    // end with a zero.
    const std::string fileName(entry.info.fileName, strnlen(entry.info.fileName, sizeof(entry.info.fileName)));
    const CString text = op + LangText(failed ? L"Fail" : L"Success") + L" " + LangText(L"Device") + L":" + device +
                         L" " + LangText(L"Channel") + L":" + name + L" " + LangText(L"RecordFileName:") +
                         CString(kavo::ToWide(fileName, CP_UTF8).c_str());

    tagLogicMsg line = MakeLogicMsg(code);
    line.SetInt(PlaybackLogField::kFailed, failed ? 1 : 0);
    line.SetInt(PlaybackLogField::kChannel, p.channel);
    // The device service owns the copy from here on.
    if (void* block = NewMemory(sizeof(RecordFileInfo))) {
        // The service reads the block after this method has returned, so it gets a copy and not
        // the address of the local entry.
        std::memcpy(block, &entry.info, sizeof(RecordFileInfo));
        line.SetInt(PlaybackLogField::kInfoBlock, static_cast<int32_t>(DorvanBlockHandle(block)));
    }
    line.SetDeviceId(p.deviceId);
    line.SetText(PlaybackLogField::kFileName, tagLogicMsg::kTextWidth, fileName);
    // Cut at a character boundary to the 767 bytes and zero of the field.
    line.SetLongText(kavo::ToNarrow(std::wstring_view(text.GetString(), text.GetLength()), CP_UTF8));
    context->m_dorvan->PostRequest(&line);
}

// A fresh answer, one whose sequence matches the pane's last request, updates the entry, sound,
// saving and control bar. A stale one skips all that and only reaches the speed and linked-play
// steps at the end.
void CPlaybackDlg::OnStartPlaybackResult(const tagLogicMsg* event)
{
    if (!event || !m_view->IsPrepared())
        return;
    const int pane = FindPaneByWindow(static_cast<PaneHandle>(event->GetInt(PlaybackField::kPlayPane)));
    if (pane < 0) {
        ReportClientCode(MSG_PLAY_WINDOW);
        return;
    }
    CPlayRecordList& p = m_panes[pane];
    const int sequence = event->GetInt16(PlayRequestField::kSequence);
    const int key = event->GetInt16(PlayRequestField::kKey);
    // Both sides are signed 16-bit values here, so numbers that wrapped when they were sent still
    // compare equal.
    if (sequence == static_cast<int16_t>(p.playRequestId)) {
        WritePlayLog(DORVAN_LOG_START_PLAYBACK, *event, pane, key);
        if (event->arg1 == 0) {
            p.SetEntryPlayState(key, ENTRY_PLAYING);
            // The seek asked for by PlayRecord is issued now that the stream exists. The position
            // is then cleared, or the next start in this pane would jump to it as well.
            if (p.playPosition) {
                PlayRecordEntry entry;
                p.GetEntryByKey(key, &entry);
                SeekRecord(pane, key, p.playPosition, static_cast<int>(entry.info.beginTime),
                           static_cast<int>(entry.info.endTime));
                p.playPosition = 0;
            }
            if (p.volumeLevel > 0)
                OpenPaneSound(pane, kVolumeMeter.right - kVolumeMeter.left);
            // A stream saved on request goes on into a new file when the pane
            // moves on to the next recording.
            if (p.saveRequested == 1)
                SaveStreamStart(pane);
            // The pane may have been given another recording since, and the list should mark the
            // one it is on now.
            if (key == p.currentKey)
                SelectListRowsByKey(key);
            UpdateStatusText(pane, false);
        } else {
            ShowPlaybackEventFailure(event);
            // Takes back the PANE_PLAYING that was set when the request went out, so that
            // UpdateControlBar below offers the buttons of a loaded pane.
            p.state = PANE_LOADED;
            // Nothing plays, so nothing is saved: a later Record starts afresh.
            p.saving = 0;
            p.currentKey = key;
        }
        UpdateControlBar(pane);
    }
    // Reached by failed and stale answers too. A pane whose speed step was changed in the meantime
    // is left at that speed.
    if (p.speedStep == kNormalSpeedStep)
        SetNormalSpeed(pane);
    // Every play result of the window, fresh or stale, moves linked play on.
    if (m_nLinkedPlay)
        PlayNextLinkedResource();
}

// PauseRecord has already set the pane to PANE_PAUSED, so only the text, the message and the
// control bar follow here.
void CPlaybackDlg::OnPauseResult(const tagLogicMsg* event)
{
    if (!event || !m_view->IsPrepared())
        return;
    const int pane = FindPaneByWindow(static_cast<PaneHandle>(event->GetInt(PlaybackField::kPane)));
    if (pane < 0) {
        ReportClientCode(MSG_PLAY_WINDOW);
        return;
    }
    if (event->arg1 == 0)
        UpdateStatusText(pane, false);
    else
        ReportClientCode(MSG_PAUSE_FAILED);
    if (pane == m_nCurPane)
        UpdateControlBar(pane);
}

// Updates the recording's entry but not the pane's state. StopRecord has set that already, and
// after a switch in OnPlayAtTime the pane may be playing the next recording by the time this
// answer comes.
void CPlaybackDlg::OnStopPlaybackResult(const tagLogicMsg* event)
{
    if (!event || !m_view->IsPrepared())
        return;
    const int pane = FindPaneByWindow(static_cast<PaneHandle>(event->GetInt(PlaybackField::kPane)));
    if (pane < 0) {
        ReportClientCode(MSG_PLAY_WINDOW);
        return;
    }
    // Stop requests carry the key as a full int, whereas start requests use a 16-bit field of
    // another layout, so the two handlers read it differently.
    const int key = event->GetInt(PaneRequestField::kKey);
    WritePlayLog(DORVAN_LOG_STOP_PLAYBACK, *event, pane, key);
    if (event->arg1 == 0)
        m_panes[pane].SetEntryPlayState(key, ENTRY_PLAYED);
    if (pane == m_nCurPane) {
        UpdateStatusText(pane, false);
        UpdateControlBar(pane);
    }
}

// One bar serves all panes, so a call for a pane that is not current is ignored; result handlers
// may call it without checking first.
void CPlaybackDlg::UpdateControlBar(int pane)
{
    if (pane != m_nCurPane || pane < 0 || pane >= kPaneCount)
        return;
    const CPlayRecordList& p = m_panes[pane];
    EnableControlBar(playback_rules::ControlBarRow(p.state, !p.entries.empty()));
}

void CPlaybackDlg::EnableControlBar(int row)
{
    // Kept before the window test, so the row is remembered even while there is no window to show
    // it.
    m_nControlRow = row;
    if (!GetSafeHwnd())
        return;
    // The index i is both the position in kControlButtons and the table column, so the two orders
    // must stay in step. The position slider is no button and is handled further down.
    for (int i = 0; i < playback_rules::CB_COUNT - 1; ++i) {
        if (CWnd* button = GetDlgItem(kControlButtons[i]))
            button->EnableWindow(playback_rules::ControlBarEnables(row, i));
    }
    if (CWnd* slice = GetDlgItem(IDC_PB_SLICE))
        slice->EnableWindow(playback_rules::ControlBarEnables(row, playback_rules::CB_PLAY));
    if (m_PosSlider.GetSafeHwnd())
        m_PosSlider.EnableWindow(playback_rules::ControlBarEnables(row, playback_rules::CB_SLIDER));
    const bool recordOn = playback_rules::ControlBarEnables(row, playback_rules::CB_RECORD);
    // This must come after the loop, which has just enabled the Record button from the table
    // alone; for a centre pane it is switched off again here.
    const bool current = m_nCurPane >= 0 && m_nCurPane < kPaneCount;
    // A centre file on the player is neither saved nor played in step with others.
    if (recordOn && !RecordEnabled(row)) {
        for (int id : {IDC_PB_RECORD, IDC_PB_SYNC_PLAY, IDC_PB_SLICE}) {
            if (CWnd* button = GetDlgItem(id))
                button->EnableWindow(FALSE);
        }
        ShowRecordPressed(false);
    } else {
        ShowRecordPressed(recordOn && current && m_panes[m_nCurPane].saving != 0);
    }
    if (m_PbTool.GetSafeHwnd())
        m_PbTool.EnableButtons(row);
}

// The table decides first, then a current pane with a centre vendor overrules it. Without a valid
// current pane the table's answer stands.
bool CPlaybackDlg::RecordEnabled(int row) const
{
    const bool current = m_nCurPane >= 0 && m_nCurPane < kPaneCount;
    return playback_rules::ControlBarEnables(row, playback_rules::CB_RECORD) &&
           !(current && follow_rules::IsCentreVendor(m_panes[m_nCurPane].vendor));
}

// Scrolls the playing recording into view without selecting it. Each row carries its recording's
// key as item data, which stays right even if row numbers do not follow the keys.
void CPlaybackDlg::ShowCurrentRow(int pane)
{
    if (pane != m_nCurPane || pane < 0 || pane >= kPaneCount || !IsPanePlaying(m_panes[pane]) ||
        !m_RecordList.GetSafeHwnd())
        return;
    for (int row = 0; row < m_RecordList.GetItemCount(); ++row) {
        if (static_cast<int>(m_RecordList.GetItemData(row)) == m_panes[pane].currentKey) {
            m_RecordList.EnsureVisible(row, FALSE);
            return;
        }
    }
}

// Commands.

void CPlaybackDlg::OnPlay()
{
    const __time64_t t = GetSelectedTime(1);
    const int pane = IdleCommandPane();
    if (pane < 0)
        return;
    CPlayRecordList& p = m_panes[pane];
    // In a playing pane the Play button only restores normal speed; neither branch below applies
    // to PANE_PLAYING, so no new request is sent.
    if (p.state == PANE_PLAYING && p.speedStep != kNormalSpeedStep)
        SetNormalSpeed(pane);
    PlayRecordEntry entry;
    if (p.state == PANE_LOADED) {
        // If no recording covers the cursor, key 0 is passed and TakeEntryToPlay decides what that
        // means for the pane.
        const int key = p.FindEntryAt(t, &entry, FALSE) >= 0 ? entry.key : 0;
        if (PlayRecord(pane, key, t) == 1)
            EnableControlBar(2);
    } else if (p.state == PANE_PAUSED) {
        // The paused stream goes on where it stood: the time bar followed it
        // up to the pause, so the recording covering the cursor plays from the
        // cursor rather than from its beginning. A centre file resumes on the
        // player (start time 0).
        const bool covered = p.FindEntryAt(t, &entry, FALSE) >= 0;
        const __time64_t from = covered && !IsCentrePane(p) ? t : 0;
        if (PlayRecord(pane, covered ? entry.key : 0, from) == 1)
            EnableControlBar(2);
    }
}

void CPlaybackDlg::OnStop()
{
    const int pane = m_nCurPane;
    if (pane < 0 || pane >= kPaneCount)
        return;
    SetNormalSpeed(pane);
    if (StopRecord(pane, m_panes[pane].currentKey) == 1) {
        EnableControlBar(1);
        // Only an explicit stop drops the wish to save. The switch in OnPlayAtTime stops through
        // StopRecord alone, so saving goes on with the next recording.
        m_panes[pane].saveRequested = 0;
    }
}

void CPlaybackDlg::OnPause()
{
    const int pane = m_nCurPane;
    // The row is set right away for quick feedback; when the answer arrives, UpdateControlBar
    // works it out again from the pane's state.
    if (pane >= 0 && PauseRecord(pane) == 1)
        EnableControlBar(4);
}

void CPlaybackDlg::OnAllStop()
{
    for (int pane = 0; pane < kPaneCount; ++pane) {
        SetNormalSpeed(pane);
        // Panes that are not playing return -1 here and keep their saveRequested.
        if (StopRecord(pane, m_panes[pane].currentKey) == 1) {
            EnableControlBar(1);
            m_panes[pane].saveRequested = 0;
        }
    }
}

LRESULT CPlaybackDlg::OnPlayAtTime(WPARAM wParam, LPARAM)
{
    // A wParam of 1 comes from the end of a located search and uses the time that search found;
    // otherwise the time selected in the window is taken.
    __time64_t t = wParam == 1 ? m_tLocatedBegin : GetSelectedTime(1);
    const int pane = IdleCommandPane();
    if (pane < 0)
        return 0;
    CPlayRecordList& p = m_panes[pane];
    PlayRecordEntry entry;
    // The time is passed by address, so the seek and play calls below use it as LocateEntry leaves
    // it.
    if (p.LocateEntry(&t, &entry, FALSE) < 0) {
        ReportClientCode(MSG_NO_RECORD_AT_TIME);
        return 0;
    }
    if (IsPanePlaying(p)) {
        if (entry.key == p.currentKey) {
            SeekRecord(pane, entry.key, t, static_cast<int>(entry.info.beginTime),
                       static_cast<int>(entry.info.endTime));
        } else {
            // Kept in a local before the stop, because PlayRecordFrom compares it with the pane's
            // key to make sure that nothing else has taken over.
            const int current = p.currentKey;
            StopRecord(pane, current);
            if (PlayRecordFrom(current, pane, entry.key, t) == 1)
                EnableControlBar(2);
        }
    }
    // Tested afresh and not as an else: if the switch above stopped the old recording but could
    // not start the new one, the pane may be loaded now and gets another try.
    if (p.state == PANE_LOADED && PlayRecord(pane, entry.key, t) == 1)
        EnableControlBar(2);
    return 0;
}
