#include "alarm/centre/AlarmDlg.h"

#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "core/roles/DeviceTreeTargets.h"
#include "platform/win/Clock.h"
#include "platform/win/Time.h"
#include "platform/win/WinApp.h"

#include <cstring>

// The task and plan lists: filled from the engine's copies, their check
// boxes switch tasks and plans through the engine's commands.

namespace {

constexpr int kShowColumn = 1;
constexpr int kArmColumn = 2;
constexpr int kRunningColumn = 1;
constexpr int kTaskListKind = 6;
constexpr int kPlanListKind = 7;
constexpr int kTaskClick = 0;
constexpr int kPlanClick = 1;
constexpr int kCmdSwitchTask = 4;
constexpr int kCmdShowTask = 6;
constexpr int kCmdSwitchPlan = 32;
constexpr int kTaskView = 2;
constexpr int kPlanView = 3;
// Source kinds of a task's sources.
constexpr int kSourceDevice = 2;
constexpr int kSourceChannel = 3;
constexpr int kSourceInput = 4;

bool HasTaskRight()
{
    auto* app = dynamic_cast<IDeviceTreeApp*>(AfxGetApp());
    return app && app->HasUserRight(CAlarmDlg::kRightTaskAlarmOnOff);
}

}  // namespace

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

bool CAlarmDlg::IsGridTaskSource(const char* deviceId, int channel, int rowType) const
{
    for (const auto& [id, task] : m_gridTasks)
        for (const tagAlarmParam& source : task.channels) {
            if (std::strcmp(source.devid, deviceId) != 0)
                continue;
            if (rowType != GRID_ROW_CHANNEL && rowType != GRID_ROW_ALARM_INPUT && rowType != GRID_ROW_ZONE)
                return true;
            if (source.devtype == kSourceDevice || source.chlindex == channel)
                return rowType != GRID_ROW_CHANNEL || source.devtype != kSourceInput;
        }
    return false;
}

void CAlarmDlg::FillTaskAndPlanLists()
{
    FillTaskAndPlanListsChanged();
}

bool CAlarmDlg::FillTaskAndPlanListsChanged()
{
    IAlarmTaskSource* engine = TaskSource();
    m_tasks.clear();
    m_plans.clear();
    if (engine) {
        engine->GetTaskList(m_tasks);
        engine->GetPlanList(m_plans);
    }
    const bool right = HasTaskRight();
    const int64_t now = CTime::GetCurrentTime().GetTime();
    if (m_taskList.GetSafeHwnd()) {
        m_taskList.m_nListKind = kTaskListKind;
        m_taskList.DeleteAllRows();
        int row = 0;
        for (const auto& [id, task] : m_tasks) {
            m_taskList.InsertItem(row, TaskRowText(id, task.name));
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
    }
    // The task view counts as changed at every refresh; the others when the
    // set of shown tasks changed.
    AlarmTaskMap shown = GridTasksOf(m_gridView, m_tasks, m_plans);
    bool changed = m_gridView == kTaskView;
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

LRESULT CAlarmDlg::OnTaskCheckToggled(WPARAM wParam, LPARAM lParam)
{
    const int row = static_cast<int>(LOWORD(wParam));
    const int column = static_cast<int>(HIWORD(wParam));
    const bool wasChecked = lParam == 0;
    if (!AcceptListClick(m_lastClickTick[kTaskClick], GetTickCount())) {
        // Too soon after the last click: the box goes back.
        m_taskList.SetCellCheck(row, column, wasChecked ? TRUE : FALSE);
        return 0;
    }
    IAlarmTaskSource* engine = TaskSource();
    const int taskId = static_cast<int>(m_taskList.GetItemData(row));
    auto task = m_tasks.find(taskId);
    if (!engine || task == m_tasks.end())
        return 0;
    if (column == kShowColumn) {
        task->second.show = wasChecked ? 0 : 1;
        engine->PostCommand(kCmdShowTask, taskId, task->second.show);
        return 0;
    }
    // A task switched off forgets its by-passed sources.
    if (wasChecked && engine->ClearBypass(taskId) == 1)
        m_taskList.SetCheckHighlight(row, FALSE);
    for (const auto& [id, on] : TaskSwitchCommands(m_tasks, taskId, wasChecked))
        engine->PostCommand(kCmdSwitchTask, id, on);
    if (!wasChecked) {
        // A task switched on is shown too, and the operation is logged.
        task->second.show = 1;
        SendTaskStartLog(task->second.name);
    }
    return 0;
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
    auto plan = m_plans.find(planId);
    if (plan != m_plans.end())
        plan->second.used = state;
    if (IAlarmTaskSource* engine = TaskSource())
        engine->PostCommand(kCmdSwitchPlan, planId, state);
}
