#pragma once

// CAlarmPlanDlg: the alarm plan editor, owned by the bottom bar and opened
// over the alarm centre. Like the task editor it edits its own copies of the
// engine's tasks and plans and hands the whole plan copy back on every save.
//   AlarmPlanDlg.cpp       showing, selecting, rows, times, close
//   AlarmPlanDlgEdit.cpp   New, Modify, Del, Save, Cancel, entries

#include "alarm/engine/AlarmEditorControls.h"
#include "alarm/engine/AlarmRecords.h"
#include "alarm/engine/PlanTimeEdit.h"
#include "core/roles/AlarmEditorFollow.h"
#include "core/roles/BottomToolTargets.h"
#include "core/roles/RoutedWindows.h"
#include "platform/win/ComboBox.h"
#include "platform/win/Dialog.h"
#include "platform/win/Edit.h"
#include "platform/win/ListBox.h"
#include "platform/win/ListCtrl.h"

#include <string>

class CAlarmPlanDlg : public CDialog, public IAlarmEditorRole, public IAlarmSwitchRole, public IAlarmPlanDlgRouting,
                      public IAlarmEditorFollow
{
public:
    enum { IDD = 119 };

    CAlarmPlanDlg();
    ~CAlarmPlanDlg() override;

    // The bar's alarm plan command: both copies from the engine, then
    // `ReloadTasks`.
    void PrepareToShow() override;
    // `SwitchPlan`: the engine is told at once, the copy follows only when
    // it holds the plan.
    void SwitchAlarmItem(int id, bool on) override;
    // Notification 1540 and the bar's command: lists refilled from the copies.
    void ReloadTasks() override;
    // Notification 1541: the engine stored the plans.
    void FillPlanCombo() override;

    void ShowPlanEntries(int id);
    void ShowEditMode() { m_controls.ShowEditMode(); }
    void ShowViewMode() { m_controls.ShowViewMode(); }
    void SelectPlan(int id, bool force);
    // A row of the alarm centre's list: shown unless it is the current one.
    void FollowCentreRow(int id) override { SelectPlan(id, false); }

    void OnNew();
    void OnModify();
    void OnDelete();
    void OnAddTask();
    void OnRemoveEntries();
    void OnSave();
    void OnCancelEdit();
    void CloseEditor();
    // 1 when the shown times went into the current plan, else 0.
    int StoreEntryTimes();

    // For the tests.
    const AlarmPlanMap& Plans() const { return m_mapPlan; }
    AlarmTaskMap& Tasks() { return m_mapTask; }
    int CurrentPlanId() const { return m_nCurrentId; }
    int GetEditMode() const { return m_nEditMode; }
    CListCtrl& Entries() { return m_list; }
    CListBox& TaskList() { return m_listTasks; }
    CEdit& NameEdit() { return m_editName; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnDestroy();
    void OnOK() override {}
    void OnCancel() override { CloseEditor(); }
    void OnClose();
    void OnSelectPlan();
    void OnDropdownPlan();
    void OnEntryDblClk(NMHDR* pNMHDR, LRESULT* pResult);

    DECLARE_MESSAGE_MAP()

private:
    bool IsPlanRunning(int id) const;
    // The warning, and true, while the current plan runs: it is then neither
    // changed nor deleted.
    bool RefusedWhileRunning();
    int SelectedCentrePlan() const;
    void AddPlanToCombo(const tagAlarmPlan& plan);
    void AddEntryRow(const tagAlarmTask& entry, int row);
    tagAlarmPlan* CurrentPlan();

    CComboBox m_combo;
    CEdit m_editName;
    CListBox m_listTasks;
    CListCtrl m_list;
    CPlanTimeEdit m_editStart;
    CPlanTimeEdit m_editEnd;
    CAlarmEditorControls m_controls;
    AlarmTaskMap m_mapTask;
    AlarmPlanMap m_mapPlan;
    tagAlarmPlan m_backup;
    int m_nCurrentId = -1;
    int m_nEditMode = 0;
};
