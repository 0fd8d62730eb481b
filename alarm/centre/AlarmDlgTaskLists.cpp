/*
 * Refreshes the dialog's copies of the engine's tasks and plans and shows them as rows with check
 * boxes. A refresh runs in a fixed order: the maps are refilled first, then the armed keys, the
 * rows and the grid's task set are derived from them. A toggled box travels the other way: the
 * message gives the row, the row's item data gives the id, and a command goes to the engine. Both
 * directions share m_tasks and m_plans, and a click on an id missing from them has no effect.
 */
#include "alarm/centre/AlarmDlg.h"

#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "alarm/centre/AlarmLayout.h"
#include "core/roles/DeviceTreeTargets.h"
#include "platform/win/Dc.h"
#include "platform/win/HeaderCtrl.h"
#include "platform/win/Clock.h"
#include "platform/win/Time.h"
#include "platform/win/WinApp.h"

#include <algorithm>
#include <iterator>


// The task and plan lists: filled from the engine's copies, their check
// boxes switch tasks and plans through the engine's commands.

namespace {

// Column 0 holds the row text in both lists, so index 1 is the show box of a task but the running
// box of a plan.
constexpr int kShowColumn = 1;
constexpr int kArmColumn = 2;
constexpr int kRunningColumn = 1;
constexpr int kTaskListKind = 6;
constexpr int kPlanListKind = 7;
// Indexes into m_lastClickTick: the lists keep separate ticks, so a click in one does not hold up
// a click in the other.
constexpr int kTaskClick = 0;
constexpr int kPlanClick = 1;
constexpr int kCmdShowTask = 6;
constexpr int kCmdSwitchPlan = 32;
constexpr int kTaskView = 2;
constexpr int kPlanView = 3;

bool HasTaskRight()
{
    auto* app = dynamic_cast<IDeviceTreeApp*>(AfxGetApp());
    return app && app->HasUserRight(CAlarmDlg::kRightTaskAlarmOnOff);
}

}  // namespace

// Null without a context, or when the engine does not offer the task interface; callers test the
// result before use.
IAlarmTaskSource* CAlarmDlg::TaskSource() const
{
    CCommonData* context = CCommonData::PeekInstance();
    return context ? dynamic_cast<IAlarmTaskSource*>(context->GetAlarmEngine()) : nullptr;
}

bool CAlarmDlg::IsTaskActive(int taskId) const
{
    auto found = m_tasks.find(taskId);
    return found != m_tasks.end() && (found->second.used || found->second.show);
}

bool CAlarmDlg::IsPlanRunning(int planId) const
{
    auto found = m_plans.find(planId);
    return found != m_plans.end() && found->second.used;
}

void CAlarmDlg::FitPlanColumns()
{
    CHeaderCtrl* header = m_planList.GetSafeHwnd() ? m_planList.GetHeaderCtrl() : nullptr;
    if (!header || header->GetItemCount() <= kRunningColumn)
        return;
    wchar_t title[64] = {};
    HDITEM item{};
    item.mask = HDI_TEXT;
    item.pszText = title;
    // One less than the buffer, so the zeroed last character still ends the title.
    item.cchTextMax = static_cast<int>(std::size(title)) - 1;
    header->GetItem(kRunningColumn, &item);
    CClientDC dc(header);
    CFont* font = header->GetFont();
    CFont* previous = font ? dc.SelectObject(font) : nullptr;
    const int titleWidth = dc.GetTextExtent(CString(title)).cx;
    if (previous)
        dc.SelectObject(previous);
    CRect client;
    m_planList.GetClientRect(&client);
    const tagPlanListColumns columns = PlanListColumns(client.Width(), titleWidth);
    m_planList.SetColumnWidth(0, columns.name);
    m_planList.SetColumnWidth(kRunningColumn, columns.running);
}

void CAlarmDlg::RebuildArmedKeys()
{
    m_armedKeys = ArmedKeysOf(m_tasks);
}

void CAlarmDlg::FillTaskAndPlanLists()
{
    FillTaskAndPlanListsChanged();
}

bool CAlarmDlg::FillTaskAndPlanListsChanged()
{
    IAlarmTaskSource* engine = TaskSource();
    // Emptied before the engine is asked: without an engine the lists end up empty instead of
    // showing old rows.
    m_tasks.clear();
    m_plans.clear();
    if (engine) {
        engine->GetTaskList(m_tasks);
        engine->GetPlanList(m_plans);
    }
    RebuildArmedKeys();
    const bool right = HasTaskRight();
    // Taken once, so that one refresh judges its tasks against the same moment.
    const int64_t now = CTime::GetCurrentTime().GetTime();
    if (m_taskList.GetSafeHwnd()) {
        m_taskList.m_nListKind = kTaskListKind;
        m_taskList.DeleteAllRows();
        int row = 0;
        for (const auto& [id, task] : m_tasks) {
            m_taskList.InsertItem(row, TaskRowText(id, task.name));
            // The click handlers get a row number and read the id back from here.
            m_taskList.SetItemData(row, static_cast<DWORD_PTR>(id));
            m_taskList.SetCellCheck(row, kShowColumn, task.show ? TRUE : FALSE);
            m_taskList.SetCellCheck(row, kArmColumn, task.used ? TRUE : FALSE);
            const BOOL enabled = right && !IsTaskHeldByPlan(task, m_plans, now) ? TRUE : FALSE;
            m_taskList.EnableCellCheck(row, kShowColumn, enabled);
            m_taskList.EnableCellCheck(row, kArmColumn, enabled);
            ++row;
        }
    }
    if (m_planList.GetSafeHwnd()) {
        m_planList.m_nListKind = kPlanListKind;
        m_planList.DeleteAllRows();
        int row = 0;
        for (const auto& [id, plan] : m_plans) {
            m_planList.InsertItem(row, TaskRowText(id, plan.name));
            m_planList.SetItemData(row, static_cast<DWORD_PTR>(id));
            m_planList.SetCellCheck(row, kRunningColumn, plan.used ? TRUE : FALSE);
            m_planList.EnableCellCheck(row, kRunningColumn, right ? TRUE : FALSE);
            ++row;
        }
        FitPlanColumns();
    }
    // The task view counts as changed at every refresh (its keys follow the
    // show boxes); the plan view when the set of its tasks changed.
    AlarmTaskMap shown = GridTasksOf(m_gridView, m_tasks, m_plans);
    bool changed = m_gridView == kTaskView;
    // Outside the two views a refill is due while m_gridTasks still holds tasks of the last
    // refresh. In the plan view the sizes are compared first, because std::equal reads as many
    // keys from m_gridTasks as shown has. Going from tasks {3, 5} to {3, 7} is a change; a new
    // name for task 3 is not.
    if (m_gridView != kTaskView && m_gridView != kPlanView)
        changed = !m_gridTasks.empty();
    else if (m_gridView == kPlanView)
        changed = shown.size() != m_gridTasks.size() ||
                  !std::equal(shown.begin(), shown.end(), m_gridTasks.begin(),
                              [](const auto& a, const auto& b) { return a.first == b.first; });
    m_gridTasks = std::move(shown);
    if (changed)
        FillDeviceList();
    return changed;
}

// wParam packs the column above the row: 0x00020003 is row 3, column 2, the arm box. lParam is the
// state the box has just taken, so a refused click writes back its opposite.
LRESULT CAlarmDlg::OnTaskCheckToggled(WPARAM wParam, LPARAM lParam)
{
    const int row = static_cast<int>(LOWORD(wParam));
    const int column = static_cast<int>(HIWORD(wParam));
    if (!AcceptListClick(m_lastClickTick[kTaskClick], GetTickCount())) {
        // Too soon after the last click: the box goes back.
        m_taskList.SetCellCheck(row, column, lParam == 0 ? TRUE : FALSE);
        return 0;
    }
    ApplyTaskRowCheck(row, column, lParam != 0 ? 1 : 0);
    return 0;
}

void CAlarmDlg::ApplyTaskRowCheck(int row, int column, int value)
{
    IAlarmTaskSource* engine = TaskSource();
    if (!engine || row < 0 || row >= m_taskList.GetItemCount())
        return;
    const int taskId = static_cast<int>(m_taskList.GetItemData(row));
    auto task = m_tasks.find(taskId);
    if (task == m_tasks.end())
        return;
    if (column == kShowColumn) {
        // Kept in the copy too, so IsTaskActive answers with the new state before the next
        // refresh.
        task->second.show = value;
        engine->PostCommand(kCmdShowTask, taskId, value);
        return;
    }
    if (column != kArmColumn)
        return;
    // A task switched off forgets its by-passed sources.
    if (value == 0 && engine->ClearBypass(taskId) == 1)
        m_taskList.SetCheckHighlight(row, FALSE);
    // One arm click can stand for several commands, worked out from the task map.
    for (const auto& [type, id, on] : TaskRowArmCommands(m_tasks, taskId, value))
        engine->PostCommand(type, id, on);
    if (value != 0)
        SendTaskStartLog(task->second.name);
}

LRESULT CAlarmDlg::OnPlanCheckToggled(WPARAM wParam, LPARAM lParam)
{
    const int row = static_cast<int>(LOWORD(wParam));
    const int column = static_cast<int>(HIWORD(wParam));
    if (!AcceptListClick(m_lastClickTick[kPlanClick], GetTickCount())) {
        m_planList.SetCellCheck(row, column, lParam == 0 ? TRUE : FALSE);
        return 0;
    }
    ApplyPlanRowCheck(static_cast<int>(m_planList.GetItemData(row)), lParam != 0 ? 1 : 0);
    return 0;
}

void CAlarmDlg::ApplyPlanRowCheck(int planId, int state)
{
    // A plan the copy does not hold is left alone.
    auto plan = m_plans.find(planId);
    if (plan == m_plans.end())
        return;
    // The copy changes even when there is no engine to take the command; IsPlanRunning reads it.
    plan->second.used = state;
    if (IAlarmTaskSource* engine = TaskSource())
        engine->PostCommand(kCmdSwitchPlan, planId, state);
}
