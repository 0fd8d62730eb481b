/*
 * Carries out the editor's commands on plans. New and Mod only switch the controls and set the
 * mode; the rows then change in the list alone until Save checks them, puts them into the scheme,
 * writes the file, reports the change and refreshes the menus. Del works on the scheme at once,
 * without an edit mode. The mode chooses the save path, and a modified plan is found through the
 * combo's selection, which has to survive the edit. Leaving the editor may run the same save
 * first, and a refused save keeps the window open.
 */
#include "schemes/PlanDlg.h"

#include "core/events/TaskPlanRequests.h"
#include "core/language/InitLanguage.h"
#include "core/roles/SchemeEditorTargets.h"
#include "platform/win/CodePage.h"
#include "platform/win/Time.h"
#include "platform/win/WinApp.h"
#include "res/resource.h"
#include "schemes/MonitorScheme.h"
#include "schemes/SchemeEditorSteps.h"

namespace {

// A plan holds at most this many rows.
constexpr int kMaxPlanRows = 100;

} // namespace

void CPlanDlg::OnNewPlan()
{
    CMonitorScheme* scheme = Scheme();
    if (!scheme)
        return;
    // Tested before the editor opens, so the user does not fill in a plan that cannot be added.
    if (PlanLimitReached(*scheme)) {
        Warn(L"Project number can't more than 100!");
        return;
    }
    m_listItems.DeleteAllItems();
    EnterEditControls(SuggestPlanName(*scheme, LangText(L"NewPlan")));
    m_nEditMode = 1;
    m_bEditing = 1;
}

void CPlanDlg::OnModifyPlan()
{
    CString name;
    m_cbPlanName.GetWindowText(name);
    if (name == m_strRunningPlan) {
        Warn(L"The Plan can't config!");
        return;
    }
    CString chosen;
    if (m_cbPlanName.GetCurSel() >= 0)
        m_cbPlanName.GetLBText(m_cbPlanName.GetCurSel(), chosen);
    EnterEditControls(chosen);
    m_nEditMode = 2;
    m_strEditingPlan = name;
    m_bEditing = 1;
    // Kept so that a save can tell a rename from an unchanged name.
    m_strOriginalName = chosen;
}

void CPlanDlg::OnDeletePlan()
{
    // Comes first so that every return below is covered. The message boxes dispatch messages while
    // open, so other handlers can run and see the flag.
    CFlagHold deleting(m_bDeleting);
    CMonitorScheme* scheme = Scheme();
    if (!scheme)
        return;
    CString name;
    m_cbPlanName.GetWindowText(name);
    if (name == m_strRunningPlan) {
        Warn(L"The Plan can't config!");
        return;
    }
    const int index = m_cbPlanName.GetCurSel();
    CString chosen;
    if (index >= 0)
        m_cbPlanName.GetLBText(index, chosen);
    const std::string narrow = kavo::ToNarrow(chosen.GetString());
    if (scheme->PlanExists(narrow.c_str()) && Ask(L"Are you sure to delete this project?")) {
        // On failure the combo and the rows are left alone, as the plan is still shown there.
        if (scheme->DeletePlan(narrow.c_str()) < 0) {
            Warn(L"Failed to delete project!");
            return;
        }
        // The request goes out only when the file was written. The menus are refreshed either way,
        // since the plan has already left the scheme in memory.
        if (SaveSchemeFile())
            SendSchemeRequest(DORVAN_DELETE_PLAN, chosen);
        RefreshBarTaskPlanMenus();
    }

    FillPlanNames();
    const int count = m_cbPlanName.GetCount();
    if (count <= 0) {
        m_listItems.DeleteAllItems();
        ShowNoPlan();
        return;
    }
    // Keeps the position, or takes the last plan if the position is gone. Of three plans, deleting
    // index 2 leaves a count of 2 and selects 1; deleting index 0 selects the plan that moved up
    // to 0. No selection (-1) becomes 0.
    m_cbPlanName.SetCurSel(index >= count ? count - 1 : std::max(index, 0));
    OnPlanSelChange();
}

// Expects a valid task index and a list with its selection cleared, so that the new row alone ends
// up selected. Each row starts at 00:00, so two rows left unedited are refused at save for having
// the same time.
void CPlanDlg::AppendTaskRow(int task)
{
    CString name;
    m_lbTasks.GetText(task, name);
    const int row = m_listItems.InsertItem(m_listItems.GetItemCount(), name);
    m_listItems.SetItemText(row, 1, L"00:00");
    m_listItems.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    m_listItems.EnsureVisible(row, FALSE);
}

void CPlanDlg::OnAddTask()
{
    SelectAllRows(false);
    const int task = m_lbTasks.GetCurSel();
    if (task < 0) {
        Warn(L"please select one task to the project!");
        return;
    }
    if (m_listItems.GetItemCount() >= kMaxPlanRows) {
        Warn(L"the project cann't input more than 100 tasks!");
        return;
    }
    // Moves on to the next task so that repeated clicks add the tasks in turn. The row still uses
    // the index read before the move, and the last task stays selected.
    if (task + 1 < m_lbTasks.GetCount())
        m_lbTasks.SetCurSel(task + 1);
    AppendTaskRow(task);
}

void CPlanDlg::OnTaskListDblClk()
{
    // The task list stays enabled while browsing, unlike the add button, so the mode is tested
    // here.
    if (m_nEditMode != 1 && m_nEditMode != 2)
        return;
    SelectAllRows(false);
    const int task = m_lbTasks.GetCurSel();
    if (task < 0) {
        Warn(L"please select one task to the project!");
        return;
    }
    if (m_listItems.GetItemCount() >= kMaxPlanRows) {
        Warn(L"the project cann't input more than 100 tasks!");
        return;
    }
    AppendTaskRow(task);
}

void CPlanDlg::OnRemoveItems()
{
    int lowest = -1;
    // Going from the end keeps the indexes still to be visited valid after a deletion, and leaves
    // the smallest deleted index in lowest. With rows 1 and 3 of five selected, 3 goes first, then
    // 1, and old row 2, now at 1, is selected. With rows 3 and 4 removed, lowest is 3, the count
    // is 3, and row 2 is selected.
    for (int i = m_listItems.GetItemCount() - 1; i >= 0; --i) {
        if (m_listItems.GetItemState(i, LVIS_SELECTED) & LVIS_SELECTED) {
            m_listItems.DeleteItem(i);
            lowest = i;
        }
    }
    if (lowest < 0) {
        Warn(L"please select one channel to remove!");
        return;
    }
    const int count = m_listItems.GetItemCount();
    if (count > 0)
        m_listItems.SetItemState(lowest < count ? lowest : count - 1, LVIS_SELECTED, LVIS_SELECTED);
}

void CPlanDlg::OnSavePlan()
{
    SaveEdits();
}

bool CPlanDlg::SaveEdits()
{
    CMonitorScheme* scheme = Scheme();
    if (!scheme)
        return false;
    SelectAllRows(false);
    // Every row is checked before the plan is added or cleared, so a refused
    // save leaves the scheme as it was.
    std::vector<tagPlanRow> rows = ReadRows();
    const tagPlanRowCheck check = CheckAndOrderPlanRows(rows, *scheme);
    // Shows accepted rows in their sorted order. Refused rows were not moved, so check.row still
    // fits the rebuilt list, which has to exist before the row is selected.
    WriteRows(rows);
    if (check.refusal) {
        m_listItems.SetItemState(check.row, LVIS_SELECTED, LVIS_SELECTED);
        Warn(check.refusal);
        return false;
    }
    CString typed;
    GetDlgItem(IDC_PLAN_NAME_EDIT)->GetWindowText(typed);
    const CString name = TrimPlanName(typed);
    if (m_nEditMode == 1)
        return SaveNewPlan(rows, name);
    if (m_nEditMode == 2)
        return SaveModifiedPlan(rows, name);
    return true;
}

bool CPlanDlg::SaveNewPlan(const std::vector<tagPlanRow>& rows, const CString& name)
{
    // SaveEdits has already tested this pointer for null.
    CMonitorScheme* scheme = Scheme();
    if (LPCTSTR refusal = CheckPlanName(name, *scheme, true)) {
        Warn(refusal);
        return false;
    }
    m_strEditingPlan.Empty();
    CSchemePlan* plan = scheme->AddPlan(kavo::ToNarrow(name.GetString()).c_str());
    if (!plan)
        return false;
    WritePlanItems(*plan, rows, *scheme, CTime::GetCurrentTime());
    const bool saved = SaveSchemeFile();

    ShowBrowseControls();
    // The item list already shows the saved rows, so only the combo needs filling.
    FillPlanNames();
    m_cbPlanName.SetCurSel(m_cbPlanName.GetCount() - 1);
    m_nEditMode = 0;
    m_bEditing = 0;
    // A failed save was shown by the save itself; nothing is logged for it.
    if (saved)
        SendSchemeRequest(DORVAN_NEW_PLAN, name);
    RefreshBarTaskPlanMenus();
    return true;
}

bool CPlanDlg::SaveModifiedPlan(const std::vector<tagPlanRow>& rows, const CString& name)
{
    CMonitorScheme* scheme = Scheme();
    // An unchanged name skips the duplicate test, because the plan would find itself. Keeping
    // "Night" passes; renaming it to an existing "Day" is refused.
    if (LPCTSTR refusal = CheckPlanName(name, *scheme, name != m_strOriginalName)) {
        Warn(refusal);
        return false;
    }
    m_strEditingPlan.Empty();
    // Must be read before FillPlanNames, which resets both the selection and the map. The plan is
    // changed in place, so the same index selects it again afterwards.
    const int index = m_cbPlanName.GetCurSel();
    const auto id = m_mapIndexToPlanId.find(index);
    CSchemePlan* plan = id == m_mapIndexToPlanId.end() ? nullptr : scheme->FindPlanById(id->second);
    if (!plan)
        return false;
    kavo::CopyToNarrowField(plan->name, sizeof plan->name, name.GetString());
    WritePlanItems(*plan, rows, *scheme, CTime::GetCurrentTime());
    const bool saved = SaveSchemeFile();

    ShowBrowseControls();
    FillPlanNames();
    m_cbPlanName.SetCurSel(index);
    m_nEditMode = 0;
    m_bEditing = 0;
    m_strOriginalName.Empty();
    if (saved)
        SendSchemeRequest(DORVAN_MODIFY_PLAN, name);
    // Also when the window closes with the save: a renamed plan is started
    // from the menus by its new name.
    RefreshBarTaskPlanMenus();
    return true;
}

// Nothing has to be undone in the scheme, as edits reach it only through a save. The view returns
// to the first plan, not to the one that was open.
void CPlanDlg::OnCancelEdit()
{
    m_strEditingPlan.Empty();
    m_listItems.DeleteAllItems();
    ShowBrowseControls();
    m_cbPlanName.SetCurSel(0);
    CMonitorScheme* scheme = Scheme();
    if (CSchemePlan* first = scheme ? scheme->GetFirstPlan() : nullptr) {
        ShowPlanItems(*first);
        FillPlanNames();
    } else {
        ShowNoPlan();
    }
    m_nEditMode = 0;
    m_bEditing = 0;
}

void CPlanDlg::OnExit()
{
    OnClose();
}

void CPlanDlg::OnClose()
{
    auto* app = dynamic_cast<ISchemeEditorApp*>(AfxGetApp());
    const bool closingAll = app && app->IsClosingAllDialogs();
    // The tests run left to right: no question is asked while browsing or when all dialogs are
    // closing, and the save runs only if the question returned true. Otherwise the edits are
    // dropped.
    if (m_nEditMode != 0 && !closingAll && AskSaveBeforeExit(*this) && !SaveEdits())
        return;
    // RefreshPlans restores the controls at the next opening but leaves the mode alone, so it must
    // be cleared here.
    m_nEditMode = 0;
    m_bEditing = 0;
    m_strEditingPlan.Empty();
    m_strOriginalName.Empty();
    ShowWindow(SW_HIDE);
}
