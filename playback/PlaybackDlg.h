#pragma once

#include "core/events/RoutingMessages.h"
#include "playback/PlayRecordList.h"
#include "playback/PlaybackDlgView.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/win/Time.h"
#include "platform/win/WinTypes.h"
#include "platform/win/WinUser.h"

// The remote playback window: four panes playing recordings found by the
// record search. Split by concern: PlaybackDlg.cpp (panes),
// PlaybackDlgQuery.cpp (record search).
class CPlaybackDlg
{
public:
    static constexpr int kPaneCount = 4;
    // Posted to itself when a located query has ended: play from its begin.
    static constexpr UINT kMsgPlayAtTime = WM_KAVO_TIMEBAR_PICK;

    explicit CPlaybackDlg(IPlaybackDlgView* view);

    // Record search.
    int StartRecordQuery(int secondDate, BOOL located, __time64_t time);
    LRESULT OnQueryRange(WPARAM wParam, LPARAM lParam);
    void OnRecordQueryResult(const tagLogicMsg* result);
    int ChooseQueryPane(const char* deviceId, int channel);
    void FillRecordList(int pane);

    // Panes.
    int FillPaneRecords(int pane, const RecordFileInfo* infos, int count, int channel,
                        const char* deviceId, uint32_t minEnd);
    void ClearPaneRecords(int pane);
    void ClearAllPaneRecords();
    void SelectPane(int pane);

    CPlayRecordList m_panes[kPaneCount];
    int m_nCurPane = 0;
    int m_nQuerySeq = 0;
    int m_nQueryIdle = 1;
    int m_nLocatedSeq = -1;
    __time64_t m_tLocatedBegin = 0;

private:
    void ReportClientCode(int code);
    void WriteQueryLog(const tagLogicMsg& result, int pane);
    static bool IsPanePlaying(const CPlayRecordList& pane);

    IPlaybackDlgView* m_view;
};
