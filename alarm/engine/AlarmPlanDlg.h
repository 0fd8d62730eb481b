#pragma once

// CAlarmPlanDlg: the alarm plan editor, owned by the bottom bar and opened
// over the alarm centre. Like the task editor it edits its own copies of the
// engine's tasks and plans and hands the whole plan copy back on every save;
// the steps both editors take alike are CAlarmRecordEditor's.
//   AlarmPlanDlg.cpp       showing, rows, times, close
//   AlarmPlanDlgEdit.cpp   entries, the plan name rule

#include "alarm/engine/AlarmEditorControls.h"
#include "alarm/engine/AlarmRecordEditor.h"
#include "alarm/engine/AlarmRecords.h"
#include "alarm/engine/KeepAboveWhileUnsaved.h"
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
                      public IAlarmEditorFollow, public IAlarmRecordHost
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
    void SelectPlan(int id, bool force) { m_editor.Select(id, force); }
    // A row of the alarm centre's list: shown unless it is the current one.
    void FollowCentreRow(int id) override { SelectPlan(id, false); }

    void OnNew() { m_editor.New(); }
    void OnModify() { m_editor.Modify(); }
    void OnDelete() { m_editor.Delete(); }
    void OnAddTask();
    void OnRemoveEntries();
    void OnSave() { m_editor.Save(); }
    void OnCancelEdit() { m_editor.Cancel(); }
    void CloseEditor();
    // 1 when the shown times went into the current plan, else 0.
    int StoreEntryTimes();

    // For the tests.
    const AlarmPlanMap& Plans() const { return m_editor.Records(); }
    AlarmTaskMap& Tasks() { return m_mapTask; }
    int CurrentPlanId() const { return m_editor.CurrentId(); }
    int GetEditMode() const { return m_editor.EditMode(); }
    CListCtrl& Entries() { return m_list; }
    CListBox& TaskList() { return m_listTasks; }
    CEdit& NameEdit() { return m_editName; }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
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
    // The rows and the name rule of the shared editing steps.
    void ClearRows() override { m_list.DeleteAllItems(); }
    void ShowRows(int id) override { ShowPlanEntries(id); }
    bool AcceptName(const std::wstring& name) override;
    void AddEntryRow(const tagAlarmTask& entry, int row);
    tagAlarmPlan* CurrentPlan() { return m_editor.Current(); }

    CComboBox m_combo;
    CEdit m_editName;
    CListBox m_listTasks;
    CListCtrl m_list;
    CPlanTimeEdit m_editStart;
    CPlanTimeEdit m_editEnd;
    CAlarmEditorControls m_controls;
    CAlarmRecordEditor<tagAlarmPlan> m_editor;
    CKeepAboveWhileUnsaved m_keepAbove{*this, [this] { return m_editor.KeepsUnsavedCopy(); }};
    // The tasks offered for the plans' entries.
    AlarmTaskMap m_mapTask;
};
