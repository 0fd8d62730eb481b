/*
 * Keeps the four panes' record lists and the current pane, and maps panes to video windows and
 * back. Pane numbers are checked against kPaneCount before they index m_panes. Once the video
 * control has a window it supplies the handles; until then each pane's stored window number does.
 */
#include "playback/PlaybackDlg.h"

#include "platform/kavomplayer/KavoMPlayer.h"

CPlaybackDlg::CPlaybackDlg(IPlaybackDlgView* view, CWnd* pParent)
    : CDialog(IDD, pParent), m_view(view ? view : this)
{
    for (CPlayRecordList& pane : m_panes)
        pane.playerPort = -1;
    CKavoMPlayer::Instance(true);
}

CPlaybackDlg::~CPlaybackDlg()
{
    // Done here, while the member controls and panes still exist; the base destructor runs after
    // they are gone.
    DestroyWindow();
    for (CPlayRecordList& pane : m_panes)
        CloseCentreFile(pane);
    CKavoMPlayer::unInstance();
}

bool CPlaybackDlg::IsPanePlaying(const CPlayRecordList& pane)
{
    return pane.state == PANE_PLAYING || pane.state == PANE_PAUSED;
}

int CPlaybackDlg::FillPaneRecords(int pane, const RecordFileInfo* infos, int count, int channel,
                                  const char* deviceId, uint32_t minEnd)
{
    if (pane < 0 || pane >= kPaneCount)
        return 1;
    m_panes[pane].MergeRecords(infos, count, channel, deviceId, minEnd);
    // Also 1 for a pane out of range, so the result does not tell whether anything was stored.
    return 1;
}

void CPlaybackDlg::ClearPaneRecords(int pane)
{
    if (pane >= 0 && pane < kPaneCount)
        m_panes[pane].Clear();
}

void CPlaybackDlg::ClearAllPaneRecords()
{
    for (int pane = 0; pane < kPaneCount; ++pane)
        ClearPaneRecords(pane);
}

void CPlaybackDlg::SelectPane(int pane)
{
    if (pane < 0 || pane >= kPaneCount)
        return;
    m_nCurPane = pane;
    // Without this test the window, being its own view, would call itself endlessly.
    if (m_view != this) {
        m_view->SelectPane(pane);
        return;
    }
    if (!m_VideoCtrl.GetSafeHwnd())
        return;
    m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_SELECT, {CMarletArg::I4(pane)});
    // Selects once more if the control still reports no current window.
    if (m_VideoCtrl.GetCurWnd() == -1)
        m_VideoCtrl.InvokeHelper(CVideowindowctrl1::DISPID_SELECT, {CMarletArg::I4(pane)});
}

PaneHandle CPlaybackDlg::GetPaneWindow(int pane)
{
    if (pane < 0 || pane >= kPaneCount)
        return PaneHandle{};
    if (m_VideoCtrl.GetSafeHwnd())
        return m_VideoCtrl.GetWndHandle(pane);
    return static_cast<PaneHandle>(m_panes[pane].window);
}

int CPlaybackDlg::FindPaneByWindow(PaneHandle window)
{
    // Panes whose window is still 0 would otherwise match an empty handle, giving pane 0.
    if (window == PaneHandle{})
        return -1;
    for (int pane = 0; pane < kPaneCount; ++pane) {
        if (GetPaneWindow(pane) == window)
            return pane;
    }
    return -1;
}

IVideoCtrlRouting* CPlaybackDlg::GetVideoCtrl()
{
    return m_VideoCtrl.GetSafeHwnd() ? &m_VideoCtrl : nullptr;
}
