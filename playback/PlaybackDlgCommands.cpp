#include "playback/PlaybackDlg.h"

#include "core/context/CommonData.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/kavomplayer/KavoMPlayer.h"
#include "playback/PlaybackFollowRules.h"

// The speed, frame-step, synchronous-play and Record commands of the
// current pane, and the look of the Record button.

namespace {

IDorvan* Dorvan()
{
    CCommonData* context = CCommonData::PeekInstance();
    return context ? context->m_dorvan : nullptr;
}

} // namespace

void CPlaybackDlg::StepSpeed(bool up)
{
    const int pane = m_nCurPane;
    if (pane < 0 || pane >= kPaneCount)
        return;
    CPlayRecordList& p = m_panes[pane];
    const int next = follow_rules::NextSpeedStep(p.speedStep, m_nSavedSpeedStep, up);
    if (next < 0)
        return;
    if (IsCentrePane(p)) {
        if (CKavoMPlayer* player = CKavoMPlayer::Instance(false)) {
            int state = 0;
            if (p.speedStep == follow_rules::kFrameStep) {
                // Out of frame stepping first (playing again is normal
                // speed), back to the speed before it.
                player->StartPlay(p.playerPort, HWND::FromValue(static_cast<uint32_t>(p.window)));
                m_nLocalStepping = 0;
                for (int step = kNormalSpeedStep; step < m_nSavedSpeedStep; ++step)
                    player->Fast(p.playerPort, &state);
                for (int step = kNormalSpeedStep; step > m_nSavedSpeedStep; --step)
                    player->Slow(p.playerPort, &state);
            }
            if (up)
                player->Fast(p.playerPort, &state);
            else
                player->Slow(p.playerPort, &state);
            m_nSavedSpeedStep = kNormalSpeedStep + state;
        }
    } else if (IDorvan* dorvan = Dorvan()) {
        const int window = static_cast<int>(GetPaneWindow(pane));
        if (p.speedStep == follow_rules::kFrameStep) {
            // Out of frame stepping first, back to the speed before it.
            dorvan->PlayNormal(window);
            for (int step = kNormalSpeedStep; step < m_nSavedSpeedStep; ++step)
                dorvan->PlayFast(window);
            for (int step = kNormalSpeedStep; step > m_nSavedSpeedStep; --step)
                dorvan->PlaySlow(window);
        }
        if (up)
            dorvan->PlayFast(window);
        else
            dorvan->PlaySlow(window);
    }
    p.speedStep = next;
    UpdateStatusText(pane, false);
}

void CPlaybackDlg::OnBtnFast()
{
    StepSpeed(true);
}

void CPlaybackDlg::OnBtnSlow()
{
    StepSpeed(false);
}

void CPlaybackDlg::OnBtnNextFrame()
{
    const int pane = m_nCurPane;
    if (pane < 0 || pane >= kPaneCount)
        return;
    CPlayRecordList& p = m_panes[pane];
    if (p.speedStep != follow_rules::kFrameStep)
        m_nSavedSpeedStep = p.speedStep;
    if (IsCentrePane(p)) {
        if (CKavoMPlayer* player = CKavoMPlayer::Instance(false))
            player->PlayOneByOne(p.playerPort);
        m_nLocalStepping = 1;
    } else if (IDorvan* dorvan = Dorvan()) {
        dorvan->PlayStep(static_cast<int>(GetPaneWindow(pane)), 0);
    }
    p.speedStep = follow_rules::kFrameStep;
    UpdateStatusText(pane, false);
}

// Synchronous play: every pane moves to the selected time, one after the
// other; a playing pane other than the current one is stopped and started
// again with a pause of 2 seconds after each, taken on a timer so the
// window stays responsive.
void CPlaybackDlg::OnBtnSynPlay()
{
    m_SynPlay = tagSynPlay{};
    m_SynPlay.time = m_view->GetSelectedTime(1);
    m_SynPlay.current = m_nCurPane;
    m_SynPlay.running = true;
    ContinueSynPlay();
}

void CPlaybackDlg::ContinueSynPlay()
{
    tagSynPlay& s = m_SynPlay;
    while (s.running && s.pane < kPaneCount) {
        const int pane = s.pane;
        CPlayRecordList& p = m_panes[pane];
        PlayRecordEntry entry;
        if (s.phase == 1) {
            // The pane was stopped 2 seconds ago: start it again.
            s.phase = 0;
            ++s.pane;
            if (PlayRecord(pane, s.key, s.time) == 1)
                return WaitSynPlay();
            continue;
        }
        const bool found = p.FindEntryAt(s.time, &entry, FALSE) >= 0;
        if (p.state == PANE_LOADED) {
            if (found && PlayRecord(pane, entry.key, s.time) == 1 && pane == s.current)
                EnableControlBar(2);
        } else if (p.state == PANE_PLAYING && pane != s.current && found) {
            StopRecord(pane, p.currentKey);
            s.key = entry.key;
            s.phase = 1;
            return WaitSynPlay();
        } else if (p.state == PANE_PAUSED && found) {
            StopRecord(pane, p.currentKey);
            PlayRecord(pane, entry.key, s.time);
        }
        ++s.pane;
    }
    s.running = false;
}

void CPlaybackDlg::WaitSynPlay()
{
    if (GetSafeHwnd())
        SetTimer(kTimerSynPlay, kSynPlayWait, nullptr);
}

void CPlaybackDlg::OnSynPlayTimer()
{
    if (GetSafeHwnd())
        KillTimer(kTimerSynPlay);
    ContinueSynPlay();
}

void CPlaybackDlg::ShowRecordPressed(bool pressed)
{
    for (CxSkinButton& button : m_Buttons) {
        if (button.GetSafeHwnd() && button.GetDlgCtrlID() == IDC_PB_RECORD) {
            button.m_bChecked = pressed ? TRUE : FALSE;
            button.Invalidate(FALSE);
        }
    }
}
