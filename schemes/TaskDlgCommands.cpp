/*
 * Moves the editor between viewing, creating and modifying, and carries finished edits into the
 * scheme. Edits stay in the controls and m_entries until a save: StoreWindowEntries takes in the
 * shown list, then SaveEdits picks the save by m_nEditMode, writes the task, saves the scheme file
 * and returns to viewing. A refused name leaves mode and entries as they were, so the operator can
 * correct it. Deleting skips the working copy and changes the scheme directly. A save or delete is
 * logged only when the file was written, but the bar's menus are refreshed either way.
 */
#include "schemes/TaskDlg.h"

#include "core/events/TaskPlanRequests.h"
#include "core/language/InitLanguage.h"
#include "core/roles/SchemeEditorTargets.h"
#include "platform/win/CodePage.h"
#include "platform/win/WinApp.h"
#include "res/resource.h"
#include "schemes/MonitorScheme.h"
#include "schemes/SchemeEditorSteps.h"
#include "schemes/TaskEditRules.h"

// Prepares an empty one-window working copy under a free name. The scheme gains no task until
// SaveNewTask, so cancelling has nothing to undo there.
void CTaskDlg::OnNewTask()
{
    CMonitorScheme* scheme = Scheme();
    if (!scheme)
        return;
    if (TaskLimitReached(*scheme)) {
        Warn(L"Task number can't more than 100!");
        return;
    }
    FillWindowCounts(0);
    m_cbWindowCount.SetCurSel(0);
    BuildWindowTabs(L"1");
    m_listChannels.DeleteAllItems();
    m_entries.clear();
    EnterEditState(SuggestTaskName(*scheme, LangText(L"NewTask")));
    m_nEditMode = 1;
    m_bEditing = 1;
}

void CTaskDlg::OnModifyTask()
{
    CMonitorScheme* scheme = Scheme();
    if (!scheme)
        return;
    CString name;
    m_cbTaskName.GetWindowText(name);
    // The refusal comes before any state changes, so a task the runner is using stays in view
    // mode.
    if (LPCTSTR refusal = RunningTaskRefusal(*scheme, name, m_strRunningTask, m_strRunningPlan)) {
        Warn(refusal);
        return;
    }
    const CSchemeTask* task = scheme->FindTask(kavo::ToNarrow(name.GetString()).c_str());
    if (task && !IsTaskWindowCountEditable(task->windows)) {
        Warn(L"This task has more than 100 windows and can't be modified!");
        return;
    }
    EnterEditState(name);
    m_nEditMode = 2;
    m_bEditing = 1;
    // From here the runner leaves this task alone; each way out of the edit must empty the name
    // again.
    m_strEditingTask = name;
    // Kept so that SaveModifiedTask can tell a rename from an unchanged name.
    m_strOriginalName = name;
}

void CTaskDlg::OnSaveTask()
{
    // SaveEdits writes from m_entries, so the rows of the window on screen must be stored first or
    // their latest changes would be missing from the task.
    StoreWindowEntries(CurrentWindow());
    SaveEdits();
}

bool CTaskDlg::SaveEdits()
{
    CString typed;
    GetDlgItem(IDC_TASK_NAME_EDIT)->GetWindowText(typed);
    const CString name = TrimTaskName(typed);
    if (m_nEditMode == 1)
        return SaveNewTask(name);
    if (m_nEditMode == 2)
        return SaveModifiedTask(name);
    // Nothing is being edited, which counts as success and lets a caller go on.
    return true;
}

bool CTaskDlg::SaveNewTask(const CString& name)
{
    CMonitorScheme* scheme = Scheme();
    if (!scheme)
        return false;
    if (LPCTSTR refusal = CheckTaskName(name, *scheme, true)) {
        Warn(refusal);
        return false;
    }
    m_strEditingTask.Empty();
    const CString countText = ChosenWindowCountText();
    const int count = CellNumber(countText);
    CSchemeTask* task = scheme->AddTask(kavo::ToNarrow(name.GetString()).c_str(), count);
    if (!task)
        return false;
    task->SetWindowCount(count);
    WriteTaskEntries(m_entries, *task, LargestEntryWindow(m_entries));
    const bool saved = SaveSchemeFile();

    EnterViewState();
    FillTaskNames();
    // Relies on FillTaskNames listing the new task last: with 5 names, index 4 is selected.
    m_cbTaskName.SetCurSel(m_cbTaskName.GetCount() - 1);
    ShowWindowEntries(1);
    m_nEditMode = 0;
    m_bEditing = 0;
    BuildWindowTabs(countText);
    // A failed save was shown by the save itself; nothing is logged for it.
    if (saved)
        SendSchemeRequest(DORVAN_NEW_TASK, name);
    RefreshBarTaskPlanMenus();
    return true;
}

bool CTaskDlg::SaveModifiedTask(const CString& name)
{
    CMonitorScheme* scheme = Scheme();
    if (!scheme)
        return false;
    // Existence is checked only for a changed name; otherwise the task's own stored name would
    // refuse every save without a rename.
    if (LPCTSTR refusal = CheckTaskName(name, *scheme, name != m_strOriginalName)) {
        Warn(refusal);
        return false;
    }
    m_strEditingTask.Empty();
    const CString countText = ChosenWindowCountText();
    const int count = CellNumber(countText);
    // The task is found by its place in the list and its id, not by name, since the name may be
    // what changed. The index is read before FillTaskNames rebuilds the list and is used again to
    // reselect the task.
    const int index = m_cbTaskName.GetCurSel();
    const auto id = m_mapIndexToTaskId.find(index);
    CSchemeTask* task = id == m_mapIndexToTaskId.end() ? nullptr : scheme->FindTaskById(id->second);
    if (!task)
        return false;
    kavo::CopyToNarrowField(task->name, sizeof task->name, name.GetString());
    task->ResizeWindows(count);
    // Windows kept by the resize still hold their old channels, so they are emptied before the
    // working copy is written. Slots without a window are skipped.
    for (int w = 1; w <= count && w <= kSchemeWindowSlots; ++w)
        if (task->m_Windows[w - 1])
            task->m_Windows[w - 1]->ClearChannels();
    // The cap drops entries beyond a reduced count: with 4 windows chosen and entries up to window
    // 9, the limit passed is 4.
    WriteTaskEntries(m_entries, *task, std::min(count, LargestEntryWindow(m_entries)));
    const bool saved = SaveSchemeFile();

    EnterViewState();
    FillTaskNames();
    m_cbTaskName.SetCurSel(index);
    ShowWindowEntries(1);
    m_strOriginalName.Empty();
    m_nEditMode = 0;
    m_bEditing = 0;
    BuildWindowTabs(countText);
    if (saved)
        SendSchemeRequest(DORVAN_MODIFY_TASK, name);
    // Also when the window closes with the save: a renamed task is started
    // from the menus by its new name.
    RefreshBarTaskPlanMenus();
    return true;
}

// Drops the edit without touching the scheme and shows its first task, which need not be the one
// that was being edited.
void CTaskDlg::OnCancelEdit()
{
    m_strEditingTask.Empty();
    EnterViewState();
    FillTaskNames();
    CMonitorScheme* scheme = Scheme();
    CSchemeTask* first = scheme ? scheme->GetFirstTask() : nullptr;
    if (first)
        ShowTask(*first);
    else
        ShowNoTask();
    m_tabWindows.SetCurSel(0);
    m_nEditMode = 0;
    m_bEditing = 0;
}

void CTaskDlg::OnDeleteTask()
{
    // Held by scope, so every return below ends the hold, and the reselection at the end still
    // runs under it.
    CFlagHold deleting(m_bDeleting);
    CMonitorScheme* scheme = Scheme();
    if (!scheme)
        return;
    CString name;
    m_cbTaskName.GetWindowText(name);
    if (LPCTSTR refusal = RunningTaskRefusal(*scheme, name, m_strRunningTask, m_strRunningPlan)) {
        Warn(refusal);
        return;
    }
    const int selected = m_cbTaskName.GetCurSel();
    CString chosen;
    if (selected >= 0)
        m_cbTaskName.GetLBText(selected, chosen);
    const std::string narrow = kavo::ToNarrow(chosen.GetString());
    if (const CSchemeTask* task = scheme->FindTask(narrow.c_str()); task && Ask(L"Are you sure to delete this task?")) {
        // The id is taken before the deletion because plans refer to tasks by id and are cleaned
        // up only once the task is gone.
        const int taskId = task->id;
        if (scheme->DeleteTask(narrow.c_str()) < 0) {
            Warn(L"Failed to delete task!");
            return;
        }
        RemoveTaskFromPlans(*scheme, taskId);
        if (SaveSchemeFile())
            SendSchemeRequest(DORVAN_DELETE_TASK, chosen);
        RefreshBarTaskPlanMenus();
    }

    // Also reached when the question was declined or no task was found; the list is then simply
    // rebuilt around the same selection.
    FillTaskNames();
    const int count = m_cbTaskName.GetCount();
    if (count <= 0) {
        ShowNoTask();
        return;
    }
    // Keeps the position, clamped to the list: deleting index 2 of 3 leaves 2 names and selects 1,
    // while no selection (-1) becomes 0.
    m_cbTaskName.SetCurSel(selected >= count ? count - 1 : std::max(selected, 0));
    // SetCurSel sends no selection notification, so the handler is called directly to show the
    // task.
    OnTaskSelChange();
}

void CTaskDlg::OnExit()
{
    OnClose();
}

void CTaskDlg::OnClose()
{
    auto* app = dynamic_cast<ISchemeEditorApp*>(AfxGetApp());
    // When the whole application is closing, the question is skipped and unsaved edits are
    // dropped.
    const bool closingAll = app && app->IsClosingAllDialogs();
    if (m_nEditMode != 0 && !closingAll && AskSaveBeforeExit(*this)) {
        StoreWindowEntries(CurrentWindow());
        // A failed save keeps the editor open with the edit intact. Declining the question goes
        // straight to the reset below.
        if (!SaveEdits())
            return;
    }
    m_nEditMode = 0;
    m_bEditing = 0;
    m_strEditingTask.Empty();
    m_strOriginalName.Empty();
    m_entries.clear();
    ShowWindow(SW_HIDE);
}
