#include "playback/PlaybackDlg.h"

CPlaybackDlg::CPlaybackDlg(IPlaybackDlgView* view) : m_view(view)
{
    for (CPlayRecordList& pane : m_panes)
        pane.playerPort = -1;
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
    m_view->SelectPane(pane);
}
