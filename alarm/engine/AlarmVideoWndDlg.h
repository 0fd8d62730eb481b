#pragma once

// CAlarmVideoWndDlg: the alarm video pop-up (template 116). Lists queued
// alarms and shows, for the alarm picked, the video of its linked channels
// in four panes, with talk, send to the live view, stepping through the
// alarms and confirmation. The live-view panel creates it hidden; nothing in
// the system shows it or queues alarms for it, so its operations work on
// whatever the queue holds (empty as the system stands).

#include "core/roles/AlarmVideoItem.h"
#include "platform/win/Dialog.h"
#include "platform/win/Edit.h"
#include "platform/win/GdiObject.h"
#include "toolkit/LoadBmp.h"
#include "toolkit/ProcessListCtrl.h"
#include "toolkit/Videowindowctrl1.h"
#include "toolkit/xSkinButton.h"

#include <cstdint>
#include <deque>
#include <vector>

// One linked channel being shown in a pane.
struct tagAlarmVideoPane
{
    char deviceId[32] = {};
    int channel = 0;
    int kind = 0;
    char linkedDeviceId[32] = {};
    int linkedChannel = 0;
    int paneHandle = 0;
    int deviceClass = 0;
};

// The pop-up's skin loader: six buttons of section "MainButtons".
class CAlarmVideo : public CLoadBmp
{
public:
    enum : UINT
    {
        IDC_AVW_TALK = 145,
        IDC_AVW_CONFIRM = 147,
        IDC_AVW_DOWN = 167,
        IDC_AVW_UP = 1105,
        IDC_AVW_SEND = 1228,
        IDC_AVW_VMS = 1229,
    };
    void LoadControls() override;

    CxSkinButton m_btnTalk;
    CxSkinButton m_btnSend;
    CxSkinButton m_btnVms;
    CxSkinButton m_btnUp;
    CxSkinButton m_btnDown;
    CxSkinButton m_btnConfirm;
};

class CAlarmVideoWndDlg : public CDialog
{
public:
    enum
    {
        IDD = 116,
        IDC_AVW_VIDEO = 1071,
        IDC_AVW_QUEUE = 1104,
        IDC_AVW_DETAIL = 1118,
        kConfirmMenuCommand = 10014,
    };
    static constexpr int kPaneCount = 4;
    static constexpr UINT_PTR kSendTimer = 1;
    static constexpr UINT kSendPeriod = 100;

    CAlarmVideoWndDlg();
    ~CAlarmVideoWndDlg() override;

    // The queue of alarms and its list rows, one row per alarm.
    void SetAlarms(const std::vector<tagAlarmVideoItem>& alarms);
    // Shows the alarm of row r: its linked channels open in the panes, the
    // detail text unless withoutDetail.
    void ShowAlarm(int row, bool withoutDetail);
    void ShowPrevious();
    void ShowNext();
    void OnConfirm();
    void OnTalk();
    void OnSendToLive();

    int CurrentRow() const { return m_nCurRow; }
    const std::vector<tagAlarmVideoPane>& ShownPanes() const { return m_panes; }
    int TalkActive() const { return m_nTalkActive; }
    CProcessListCtrl& Queue() { return m_list; }
    CVideowindowctrl1& Video() { return m_video; }
    CString DetailText() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override {}
    void OnCancel() override {}
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSize(UINT nType, int cx, int cy);
    void OnClose();
    void OnPaint();
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnTimer(UINT_PTR nIDEvent);
    void OnVms() {}
    void OnListDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    void OnListRClick(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnListClick(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void SetupPanes(int count);
    void OnVideoEvent(int eventId);
    void OnPaneSelected();
    void OnPaneDblClick();
    void CloseShownLinks();
    void RestoreTalkWindow();
    void SelectRow(int row);
    void ConfirmSelected();
    // Sends the next pane of the send queue to a free live window; the
    // queue ends when none is free.
    void SendNextToLive();

    CVideowindowctrl1 m_video;
    std::vector<tagAlarmVideoPane> m_panes;
    int m_nPaneCount = 0;
    int32_t m_talkFlags[kPaneCount] = {};
    int m_nTalkActive = 0;
    CAlarmVideo m_skin;
    std::vector<tagAlarmVideoItem> m_alarms;
    CProcessListCtrl m_list;
    int m_nCurRow = -1;
    CBrush m_brush;
    CEdit m_detail;
    BOOL m_bFullView = FALSE;
    std::deque<tagAlarmVideoPane> m_sendQueue;
};
