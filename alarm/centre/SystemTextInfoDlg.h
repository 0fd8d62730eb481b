#pragma once

// CSystemTextInfoDlg (template 118, caption "消息"): a hidden window of the
// live view that lists alarm messages by kind under five tabs. A message
// still in alarm offers a menu that hands a synthetic alarm event to the
// alarm engine (confirm it, or carry out its linkage). No part of the client
// adds messages yet, so it shows an empty list.

#include "core/roles/LiveViewTargets.h"
#include "platform/win/Dialog.h"
#include "platform/win/Menu.h"
#include "platform/win/TabCtrl.h"
#include "toolkit/ProcessListCtrl.h"

#include <map>

class COrganizationDirectory;

// One message, kept by its key.
struct tagSystemTextRecord
{
    char deviceId[32] = {};
    int channel = 0;
    int alarmKind = 0;      // 1 video loss, 2 external alarm, 3 motion detection, 4 video cover
    int state = 0;          // 1 in alarm
    int tab = 0;            // 1 to 4
    int seen = 0;
    int key = 0;
    CString timeText;
};

// The texts and colours of one row; false when the record's device (or its
// channel or alarm input) is no longer in the organisation.
struct tagSystemTextRow
{
    CString state;
    CString description;
    COLORREF first = 0;
    COLORREF second = 0;
};
bool BuildSystemTextRow(COrganizationDirectory& directory, const tagSystemTextRecord& record, tagSystemTextRow& row);

class CSystemTextInfoDlg : public CDialog, public ISystemTextInfoTarget
{
public:
    enum { IDD = 118 };
    static constexpr UINT kTabsId = 1073;
    static constexpr UINT kListId = 1074;
    static constexpr UINT kConfirmCommand = 10014;
    static constexpr UINT kLinkageCommand = 10015;

    CSystemTextInfoDlg();
    ~CSystemTextInfoDlg() override;

    void ResetShown() override;
    // Rebuilds the list with the records of the current tab (all for tab 0).
    void ShowTab();
    void AddRow(const tagSystemTextRecord& record);
    // Marks the row's record seen; on a right click the menu of a record in alarm.
    void MarkRowSeen(int row, bool rightClick);
    // The synthetic alarm event of the first selected row; state 3 confirms, 1 links.
    void PushRowAlarm(int state);

    CTabCtrl m_tabs;
    CProcessListCtrl m_list;
    CMenu m_menuBar;
    CMenu m_menu;
    int m_shown = 0;
    int m_visible = 0;
    int m_currentTab = 0;
    std::map<int, tagSystemTextRecord> m_messages;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnSize(UINT nType, int cx, int cy);
    void OnClose();
    void OnTabChange(NMHDR* pNMHDR, LRESULT* pResult);
    void OnRClickList(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnRowSeen(WPARAM wParam, LPARAM lParam);
    void OnConfirmAlarm();
    void OnRunLinkage();
    DECLARE_MESSAGE_MAP()
};
