#pragma once

// CTaskDlg: the task editor, owned by the bottom bar. It creates, modifies
// and deletes the monitoring tasks of the login's plan scheme, each saved at
// once. The runner writes the names of what it runs into the editor and
// reads the task open for change and the delete-in-progress flag. Closing
// only hides it.
//
// TaskDlg.cpp: life cycle, message map, view reset, tree, tabs and the
// working-copy transfers. TaskDlgCommands.cpp: New, Mod, Del, Save, Cancel,
// Exit. TaskDlgRows.cpp: the channel rows.

#include "organisation/tree/MyTreeCtrl.h"
#include "platform/win/ComboBox.h"
#include "platform/win/CString.h"
#include "platform/win/Dialog.h"
#include "platform/win/Edit.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/Menu.h"
#include "platform/win/TabCtrl.h"
#include "schemes/MissingChannels.h"
#include "schemes/TaskChannelEntry.h"
#include "toolkit/ListCtrlComboBox.h"
#include "toolkit/ListCtrlEdit.h"
#include "toolkit/ListCtrlEditPos.h"

#include <map>
#include <set>
#include <vector>

class CMonitorScheme;
class CSchemeTask;

class CTaskDlg : public CDialog
{
    DECLARE_DYNAMIC(CTaskDlg)

public:
    enum { IDD = 140 };
    // The editor's size when it is opened over the main window.
    static constexpr int kWidth = 701;
    static constexpr int kHeight = 454;

    CTaskDlg();
    ~CTaskDlg() override;

    // Shows the first task read-only and selects the tree's root; called
    // each time the bar shows the editor.
    void ResetView();

    CTabCtrl m_tabWindows;
    CMyTreeCtrl m_treeDevices;
    CComboBox m_cbWindowCount;
    CComboBox m_cbTaskName;
    std::vector<tagTaskChannelEntry> m_entries;
    CListCtrlEditPos m_editPreset;
    CListCtrlComboBox m_cbStream;
    CListCtrlEdit m_editDwell;
    int m_nAddCount = 0;
    // 0 viewing, 1 creating, 2 modifying.
    int m_nEditMode = 0;
    // The task the runner runs by itself (empty while a plan runs it).
    CString m_strRunningTask;
    // The task open for change: the runner does not start it.
    CString m_strEditingTask;
    // The plan the runner runs.
    CString m_strRunningPlan;
    int m_bEditing = 0;
    // Set for the whole Del command, its question included.
    int m_bDeleting = 0;
    CListCtrl m_listChannels;
    std::map<int, int> m_mapIndexToTaskId;
    CString m_strOriginalName;
    CMenu m_menuDwell;
    CString m_strPickedDwell;
    // The tasks (by id) whose channels missing from the organisation the
    // operator was told of in this opening.
    std::set<int> m_toldMissing;

    // The working copy: a task read in (returning its channels the
    // organisation does not hold), one window shown in the list or stored
    // back from it, the tabs of a window count, the names list.
    std::vector<tagMissingChannel> LoadTaskEntries(CSchemeTask& task);
    void ShowWindowEntries(int window);
    void StoreWindowEntries(int window);
    void BuildWindowTabs(const CString& countText);
    void FillTaskNames();

    // The commands.
    void OnNewTask();
    void OnModifyTask();
    void OnDeleteTask();
    void OnSaveTask();
    void OnCancelEdit();
    void OnExit();
    void OnAddChannels();
    void OnRemoveChannels();
    void OnMoveUp();
    void OnMoveDown();
    void OnApplyDwellToWindow();
    void OnApplyDwellToAllWindows();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}

    LRESULT OnRefreshTree(WPARAM wParam, LPARAM lParam);
    void OnClose();
    void OnDestroy();
    void OnTaskSelChange();
    void OnWindowCountChange();
    void OnTaskNameDropDown();
    void OnWindowTabChanging(NMHDR* pNMHDR, LRESULT* pResult);
    void OnWindowTabChange(NMHDR* pNMHDR, LRESULT* pResult);
    void OnTreeDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    void OnTreeGetInfoTip(NMHDR* pNMHDR, LRESULT* pResult);
    void OnListDblClk(NMHDR* pNMHDR, LRESULT* pResult);
    void OnListClick(NMHDR* pNMHDR, LRESULT* pResult);
    void OnListRClick(NMHDR* pNMHDR, LRESULT* pResult);

    DECLARE_MESSAGE_MAP()

private:
    CMonitorScheme* Scheme() const;
    tagTaskRowTexts RowTexts() const;
    // The window the selected tab stands for (1-based).
    int CurrentWindow() const;
    std::vector<tagTaskRow> ReadRows() const;
    void WriteRows(const std::vector<tagTaskRow>& rows);
    void AppendRow(const tagTaskRow& row, bool select);
    void SelectRows(bool selected);
    void ScrollListToEnd();
    // The count combo offers the task counts, and a stored count outside
    // them as its own last item so that a save keeps it.
    void FillWindowCounts(int storedCount);
    void ShowWindowCount(int count);
    int ChosenWindowCount() const;
    CString ChosenWindowCountText() const;
    void EnterViewState();
    void EnterEditState(const CString& name);
    void ShowNoTask();
    void ShowTask(CSchemeTask& task);
    // The shown task's channels that the organisation does not hold, by
    // window: told once for each task in an opening.
    void TellMissingChannels(const CSchemeTask& task, const std::vector<tagMissingChannel>& missing);
    // The Save steps of the current mode; false when a rule refused the
    // name or no task was made or found (the editor stays in edit state).
    bool SaveEdits();
    bool SaveNewTask(const CString& name);
    bool SaveModifiedTask(const CString& name);
    int CountTreeChannels(HTREEITEM item);
    void AddTreeItems(HTREEITEM item);
    bool TreeItemRow(HTREEITEM item, tagTaskRow& row);
    void Warn(LPCTSTR text);
    bool Ask(LPCTSTR text);
};
