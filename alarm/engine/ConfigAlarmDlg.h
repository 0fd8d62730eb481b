#pragma once

// CConfigAlarmDlg: the alarm task editor, owned by the bottom bar and opened
// over the alarm centre. It edits its own copy of the engine's tasks and
// hands the whole copy back on every save; the steps both editors take alike
// are CAlarmRecordEditor's.
//   ConfigAlarmDlg.cpp         showing, rows, close
//   ConfigAlarmDlgEdit.cpp     sources, the task name rule

#include "alarm/engine/AlarmEditorControls.h"
#include "alarm/engine/AlarmRecordEditor.h"
#include "alarm/engine/AlarmRecords.h"
#include "alarm/engine/ConfigiDmsDlg.h"
#include "core/roles/AlarmEditorFollow.h"
#include "core/roles/BottomToolTargets.h"
#include "core/roles/RoutedWindows.h"
#include "organisation/tree/MyTreeCtrl.h"
#include "platform/win/ComboBox.h"
#include "platform/win/Dialog.h"
#include "alarm/engine/KeepAboveWhileUnsaved.h"
#include "platform/win/Edit.h"
#include "toolkit/ProcessListCtrl.h"

#include <string>
#include <vector>

class CFLXmlNode;

class CConfigAlarmDlg : public CDialog,
                        public IAlarmEditorRole,
                        public IAlarmSwitchRole,
                        public IAlarmEditorFollow,
                        public IConfigAlarmDlgRouting,
                        public IIDmsTaskChoiceTarget,
                        public IAlarmRecordHost
{
public:
    enum { IDD = 112 };

    CConfigAlarmDlg();
    ~CConfigAlarmDlg() override;

    void PrepareToShow() override;
    // `SwitchTask`: the bottom bar's task menu. The engine is told at once,
    // the copy follows only when it holds the task.
    void SwitchAlarmItem(int id, bool on) override;

    // Notification 1526: the engine stored the tasks.
    void FillTaskCombo() override;
    // The iDms kind chooser's OK for the source of a row.
    void SetIDmsChoice(const char* kinds, int count, int row) override;
    CConfigiDmsDlg& IDmsChooser() { return m_idmsDlg; }
    void ShowTaskChannels(int id);
    void ShowEditMode() { m_controls.ShowEditMode(); }
    void ShowViewMode() { m_controls.ShowViewMode(); }

    // For the tests and the alarm centre.
    const AlarmTaskMap& Tasks() const { return m_editor.Records(); }
    int CurrentTaskId() const { return m_editor.CurrentId(); }
    int GetEditMode() const { return m_editor.EditMode(); }

    void OnNew() { m_editor.New(); }
    void OnModify() { m_editor.Modify(); }
    void OnDelete() { m_editor.Delete(); }
    void OnAddSources();
    void OnRemoveSources();
    void OnSave() { m_editor.Save(); }
    void OnCancelEdit() { m_editor.Cancel(); }
    void OnExit();
    void CloseEditor();
    void SelectTask(int id, bool force) { m_editor.Select(id, force); }
    // A row of the alarm centre's list: shown unless it is the current one.
    void FollowCentreRow(int id) override { SelectTask(id, false); }
    bool IsKeptAbove() const { return m_keepAbove.IsKeptAbove(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnDestroy();
    void OnOK() override {}
    void OnCancel() override { CloseEditor(); }
    void OnClose();
    void OnSize(UINT nType, int cx, int cy);
    void OnSelectTask();
    void OnTreeDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    void OnTreeGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnRefreshTree(WPARAM wParam, LPARAM lParam);
    LRESULT OnCellCheck(WPARAM wParam, LPARAM lParam);
    LRESULT OnCellButton(WPARAM wParam, LPARAM lParam);

    DECLARE_MESSAGE_MAP()

private:
    // The rows and the name rule of the shared editing steps.
    void ClearRows() override { m_list.DeleteAllRows(); }
    void ShowRows(int id) override { ShowTaskChannels(id); }
    bool AcceptName(const std::wstring& name) override;
    void PostEngine(int command, int param1, int param2) const;
    bool AddSourceRow(tagAlarmParam& source, int row);
    void AddCollected(CFLXmlNode* node, tagAlarmTask& task);
    tagAlarmTask* CurrentTask() { return m_editor.Current(); }
    void SizeList();

    CComboBox m_combo;
    CEdit m_editName;
    CMyTreeCtrl m_tree;
    CProcessListCtrl m_list;
    CConfigiDmsDlg m_idmsDlg;
    CAlarmEditorControls m_controls;
    CAlarmRecordEditor<tagAlarmTask> m_editor;
    CKeepAboveWhileUnsaved m_keepAbove{*this, [this] { return m_editor.KeepsUnsavedCopy(); }};
};
