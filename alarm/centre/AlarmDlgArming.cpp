#include "alarm/centre/AlarmDlg.h"

#include "core/context/CommonData.h"
#include "core/roles/DeviceTreeTargets.h"
#include "platform/win/WinApp.h"

// Arming an iDms channel kind from its tile or menu, and the control
// keyboard's switch of the number-th task of the task list.

namespace {

constexpr int kIdmsClass = 3;
constexpr int kIdmsSourceType = 7;
constexpr int kArmColumn = 2;
constexpr int kShowColumn = 1;
constexpr int kCmdSwitchTask = 4;
constexpr int kCmdTreeTask = 5;
constexpr int kKeyboardOn = 0;
constexpr int kKeyboardOff = 2;

} // namespace

void CAlarmDlg::ToggleIdmsArming()
{
    CCommonData* context = CCommonData::PeekInstance();
    auto* app = dynamic_cast<IDeviceTreeApp*>(AfxGetApp());
    const GridMenuSource& target = m_menuSource;
    if (!context || !app || !app->HasUserRight(kRightAlarmOnOff) || target.sourceType != kIdmsSourceType ||
        target.channel < 0)
        return;
    // A source a running task holds is that task's to switch.
    if (IsHeldByActiveTask(m_tasks, target.deviceId, target.channel, kIdmsSourceType))
        return;
    const int on = IsSourceArmed(kIdmsClass, target.alarmKind, target.channel, target.deviceId) ? 0 : 1;
    context->SetTreeArm(target.deviceId, target.channel, kIdmsSourceType, target.alarmKind, on, true);
    if (IAlarmTaskSource* engine = TaskSource())
        engine->PostCommand(kCmdTreeTask, 0, on);
}

void CAlarmDlg::SwitchTaskByNumber(int action, int number)
{
    // Switching a task needs the task switching right, from the keyboard as from the list.
    auto* app = dynamic_cast<IDeviceTreeApp*>(AfxGetApp());
    if (!app || !app->HasUserRight(kRightTaskAlarmOnOff))
        return;
    if ((action != kKeyboardOn && action != kKeyboardOff) || number < 1 || !m_taskList.GetSafeHwnd() ||
        m_taskList.GetItemCount() < number)
        return;
    const int row = number - 1;
    const int taskId = static_cast<int>(m_taskList.GetItemData(row));
    const tagCheckItem* check = m_taskList.FindCheck(row);
    const bool checked = check && (check->checkedMask & (1u << kArmColumn)) != 0;
    if (checked == (action == kKeyboardOn))
        return;
    IAlarmTaskSource* engine = TaskSource();
    if (!engine || m_tasks.find(taskId) == m_tasks.end())
        return;
    if (checked)
        m_taskList.SetCellCheck(row, kArmColumn, FALSE);
    for (const auto& [id, on] : TaskSwitchCommands(m_tasks, taskId, checked))
        engine->PostCommand(kCmdSwitchTask, id, on);
    for (int index = 0; index < m_taskList.GetItemCount(); ++index) {
        auto task = m_tasks.find(static_cast<int>(m_taskList.GetItemData(index)));
        if (task == m_tasks.end() || !task->second.used)
            continue;
        m_taskList.SetCellCheck(index, kShowColumn, task->second.show ? TRUE : FALSE);
        m_taskList.SetCellCheck(index, kArmColumn, TRUE);
    }
}
