/*
 * Adds tasks to the current plan, removes entries from it and decides whether its name may be
 * saved. Every change is made to the list and to plan->entries alike, so that row and entry
 * positions stay equal.
 */
#include "alarm/engine/AlarmPlanDlg.h"
#include "alarm/engine/AlarmPlanEditRules.h"
#include "core/language/ErrorMessages.h"

void CAlarmPlanDlg::OnAddTask()
{
    tagAlarmPlan* plan = CurrentPlan();
    if (!plan)
        return;
    plan->change = kChangeEditing;
    const int selected = m_listTasks.GetCurSel();
    if (selected < 0) {
        ShowMessageByIndex(24);
        return;
    }
    // Moving on to the next task lets repeated clicks add one task after another; the last one
    // stays selected. `selected` keeps the old index for the lookup below.
    if (selected + 1 < m_listTasks.GetCount())
        m_listTasks.SetCurSel(selected + 1);
    const auto task = m_mapTask.find(static_cast<int>(m_listTasks.GetItemData(selected)));
    if (task == m_mapTask.end())
        return;
    ClearRowSelection(m_list);
    const int row = m_list.GetItemCount();
    AddEntryRow(task->second, row);
    // The plan gets its own copy, so later time edits leave the task in m_mapTask unchanged.
    plan->entries.push_back(task->second);
    m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
    m_list.EnsureVisible(row, FALSE);
}

void CAlarmPlanDlg::OnRemoveEntries()
{
    tagAlarmPlan* plan = CurrentPlan();
    if (!plan)
        return;
    int lastRemoved = -1;
    // Runs from the bottom because a removal shifts only the rows below it: with rows 1 and 3
    // selected, 3 goes first and 1 keeps its place.
    for (int row = m_list.GetItemCount() - 1; row >= 0; --row) {
        if ((m_list.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) == 0)
            continue;
        if (row >= static_cast<int>(plan->entries.size()))
            continue;
        plan->entries.erase(plan->entries.begin() + row);
        plan->change = kChangeEditing;
        m_list.DeleteItem(row);
        lastRemoved = row;
    }
    if (lastRemoved < 0) {
        m_controls.Warn(L"please select one channel to remove!");
        return;
    }
    SelectRowNear(m_list, lastRemoved);
}

bool CAlarmPlanDlg::AcceptName(const std::wstring& name)
{
    const PlanNameCheck check = CheckPlanName(m_editor.Records(), m_editor.CurrentId(), name);
    if (check == PlanNameCheck::kBadLength) {
        m_controls.Warn(L"The alarmplan name is not correct!");
        m_editName.SetFocus();
        return false;
    }
    if (!StoreEntryTimes())
        return false;
    // A taken name is reported only after the times were stored, so they stay in the plan copy
    // even when the name is refused.
    if (check == PlanNameCheck::kExists) {
        m_controls.Warn(L"This alarmplan exists!");
        m_editName.SetFocus();
        return false;
    }
    return true;
}
