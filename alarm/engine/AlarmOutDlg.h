#pragma once

// CAlarmOutDlg: the alarm outputs list, created hidden by the bottom bar. Add
// fills its list; nothing else acts and nothing stores the rows, and no
// command of the program shows it.

#include "platform/win/Dialog.h"
#include "toolkit/ProcessListCtrl.h"

class CAlarmOutDlg : public CDialog
{
public:
    enum { IDD = 175 };

    CAlarmOutDlg();
    ~CAlarmOutDlg() override;

    void OnAdd();
    void OnQuit();

    CProcessListCtrl& List() { return m_list; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnNothing() {}
    void OnClose() {}
    void OnSize(UINT nType, int cx, int cy);
    LRESULT OnCellButton(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    CProcessListCtrl m_list;
};
