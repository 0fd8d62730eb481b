#pragma once

// CSelectTaskDlg: the import picker. It owns the scheme read from the chosen
// ".kplan" file, shows one check box per task and per plan (all unchecked),
// and on OK hands the checked ids to the bottom bar's merge. Owned by the
// bar; closing hides it without importing.

#include "schemes/MonitorScheme.h"

#include "platform/win/Button.h"
#include "platform/win/Dialog.h"
#include "platform/win/ToolTipCtrl.h"

#include <map>
#include <memory>
#include <vector>

class CSelectTaskDlg : public CDialog
{
    DECLARE_DYNAMIC(CSelectTaskDlg)

public:
    enum { IDD = 212 };

    CSelectTaskDlg();
    ~CSelectTaskDlg() override;

    // Rebuilds the boxes from the import scheme, sizes the dialog, centres it
    // on the live view and shows it.
    void BuildCheckBoxes();
    // Empties ids, then the checked tasks' (tasks 1) or plans' (tasks 0) ids
    // in ascending order.
    void GetCheckedIds(std::vector<int>& ids, int tasks) const;
    void ClearCheckBoxes();

    CMonitorScheme m_ImportScheme;
    std::map<int, std::unique_ptr<CButton>> m_TaskChecks;
    std::map<int, std::unique_ptr<CButton>> m_PlanChecks;
    // Each box's whole name: a long one is cut at the box's edge.
    CToolTipCtrl m_tips;

protected:
    BOOL OnInitDialog() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnOK() override {}
    void OnCancel() override { ShowWindow(SW_HIDE); }
    void OnOkButton();

    DECLARE_MESSAGE_MAP()

private:
    std::unique_ptr<CButton> MakeBox(const CString& text, UINT id, const CRect& rect);
    CSize ItemSize(int id);

    std::unique_ptr<CWnd> m_limitNote;
};
