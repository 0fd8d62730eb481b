#pragma once

// CPlanDlg: the plan editor, owned by the bottom bar. It creates, modifies
// and deletes the plans of the login's plan scheme, each saved at once. The
// runner writes the running plan's name and reads the plan open for change
// and the delete-in-progress flag. Closing only hides it.
//
// PlanDlg.cpp: life cycle, message map, the lists and the view modes.
// PlanDlgCommands.cpp: New, Mod, Del, ">>", "<<", Save, Cancel, Exit.

#include "platform/win/ComboBox.h"
#include "platform/win/CString.h"
#include "platform/win/Dialog.h"
#include "platform/win/ListBox.h"
#include "platform/win/ListCtrl.h"
#include "schemes/PlanEditRules.h"
#include "toolkit/ListCtrlDateEdit.h"

#include <map>
#include <vector>

class CMonitorScheme;
class CSchemePlan;

class CPlanDlg : public CDialog
{
    DECLARE_DYNAMIC(CPlanDlg)

public:
    enum { IDD = 141 };
    // The editor's size when it is opened over the main window.
    static constexpr int kWidth = 515;
    static constexpr int kHeight = 391;

    CPlanDlg();
    ~CPlanDlg() override;

    // Browse mode over the first plan; called each time the bar shows the
    // editor. The mode and the guards are left as they are.
    void RefreshPlans();

    // 0 browsing, 1 creating, 2 modifying.
    int m_nEditMode = 0;
    // The plan the runner runs.
    CString m_strRunningPlan;
    // The plan open for change: the runner does not start it.
    CString m_strEditingPlan;
    CComboBox m_cbPlanName;
    CListBox m_lbTasks;
    CListCtrl m_listItems;
    CListCtrlDateEdit m_editTime;
    int m_bEditing = 0;
    // Set for the whole Del command, its question included.
    int m_bDeleting = 0;
    std::map<int, int> m_mapIndexToPlanId;
    CString m_strOriginalName;

    void FillTaskNames();
    void FillPlanNames();
    void ShowPlanItems(CSchemePlan& plan);

    // The commands.
    void OnNewPlan();
    void OnModifyPlan();
    void OnDeletePlan();
    void OnAddTask();
    void OnRemoveItems();
    void OnSavePlan();
    void OnCancelEdit();
    void OnExit();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

    void OnClose();
    void OnPlanSelChange();
    void OnPlanNameDropDown();
    void OnTaskListDblClk();
    void OnListDblClk(NMHDR* pNMHDR, LRESULT* pResult);

    DECLARE_MESSAGE_MAP()

private:
    CMonitorScheme* Scheme() const;
    void ShowBrowseControls();
    // New and Mod: the edit buttons and the name edit over the combo.
    void EnterEditControls(const CString& name);
    // The combo, Mod and Del when no plan is left to show.
    void ShowNoPlan();
    void AppendTaskRow(int task);
    void SelectAllRows(bool selected);
    std::vector<tagPlanRow> ReadRows() const;
    void WriteRows(const std::vector<tagPlanRow>& rows);
    // The Save steps of the current mode: false when a rule refused the rows
    // or the name (the editor stays in its mode), true otherwise.
    bool SaveEdits();
    bool SaveNewPlan(const std::vector<tagPlanRow>& rows, const CString& name);
    bool SaveModifiedPlan(const std::vector<tagPlanRow>& rows, const CString& name);
    void Warn(LPCTSTR text);
    bool Ask(LPCTSTR text);
};
