/*
 * Switches alarm sources and whole tasks on and off and passes the result to the task engine.
 * ToggleHeldSource changes a single source, through the by-pass list of each task in use that
 * holds it, or directly in the tree when no task does. ToggleIdmsArming builds on it for the
 * source in m_menuSource and posts its command only when the change was made. SwitchTaskByNumber
 * works on a task instead, and afterwards sets the check boxes of the task list.
 */
#include "alarm/centre/AlarmDlg.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "core/roles/AlarmCentreApp.h"
#include "core/roles/DeviceTreeTargets.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "platform/win/MessageBox.h"
#include "platform/win/WinApp.h"

#include <cstring>
#include <vector>

// Arming a source that running tasks may hold (through their by-pass
// lists), an iDms channel kind from its tile or menu, and the control
// keyboard's switch of the number-th task of the task list.

namespace {

constexpr int kIdmsClass = 3;
constexpr int kIdmsSourceType = 7;
constexpr int kArmColumn = 2;
constexpr int kShowColumn = 1;
constexpr int kCmdSwitchTask = 4;
constexpr int kCmdTreeTask = 5;
// SwitchTaskByNumber accepts only these two actions; any other value, 1 included, is ignored.
constexpr int kKeyboardOn = 0;
constexpr int kKeyboardOff = 2;

} // namespace

bool CAlarmDlg::ToggleHeldSource(const char* id, int channel, int type, int kind, int on)
{
    CCommonData* context = CCommonData::PeekInstance();
    IAlarmTaskSource* engine = TaskSource();
    COrganizationDirectory* directory = GetOrgDirectory(context);
    if (!context || !engine || !directory || !MayArmSource(*directory, id, channel, type, kind))
        return false;
    std::vector<int> holders;
    for (const auto& [taskId, task] : m_tasks) {
        if (task.used != 1)
            continue;
        for (const tagAlarmParam& entry : task.channels)
            if (std::strcmp(entry.devid, id) == 0 && entry.chlindex == channel && entry.devtype == type) {
                // One match is enough: a task that lists the source twice must still be handled
                // once.
                holders.push_back(taskId);
                break;
            }
    }
    if (holders.empty()) {
        context->SetTreeArm(id, channel, type, kind, on, true);
        return true;
    }
    // For a held source the alarm switch must be on; the case without holders has already returned
    // and does not depend on it.
    auto* app = dynamic_cast<IAlarmCentreApp*>(AfxGetApp());
    if (!app || !app->IsAlarmSwitchOn())
        return false;
    bool changed = false;
    for (int taskId : holders) {
        int row = -1;
        for (int index = 0; index < m_taskList.GetItemCount(); ++index)
            if (static_cast<int>(m_taskList.GetItemData(index)) == taskId)
                row = index;
        if (on) {
            // found tells whether the task had a by-pass to remove. If no holder had one, nothing
            // has changed, so the method returns false and leaves the tree alone.
            int found = 0;
            const int emptied = engine->RemoveBypass(taskId, id, channel, type, kind, &found, true);
            changed = changed || found != 0;
            if (emptied == 1 && row >= 0)
                m_taskList.SetCheckHighlight(row, FALSE);
        } else {
            // Disarming counts as a change whatever AddBypass returns; its result only decides the
            // highlight.
            changed = true;
            if (engine->AddBypass(taskId, id, channel, type, kind) == 1 && row >= 0)
                m_taskList.SetCheckHighlight(row, TRUE);
        }
    }
    if (!changed)
        return false;
    context->SetTreeArm(id, channel, type, kind, on, false);
    return true;
}

bool CAlarmDlg::RefuseWithoutRight(int right)
{
    // True means refused. An application object without this interface is treated like a user
    // without the right.
    auto* app = dynamic_cast<IDeviceTreeApp*>(AfxGetApp());
    if (app && app->HasUserRight(right))
        return false;
    AfxMessageBox(CInitLanguage::GetInstance()->GetText(L"No right"), MB_OK);
    return true;
}

void CAlarmDlg::ToggleIdmsArming()
{
    CCommonData* context = CCommonData::PeekInstance();
    const GridMenuSource& target = m_menuSource;
    // The right is tested last because RefuseWithoutRight shows a message, which must not appear
    // when the target is not an iDms channel at all.
    if (!context || target.sourceType != kIdmsSourceType || target.channel < 0 || RefuseWithoutRight(kRightAlarmOnOff))
        return;
    const int on = IsSourceArmed(kIdmsClass, target.alarmKind, target.channel, target.deviceId) ? 0 : 1;
    if (!ToggleHeldSource(target.deviceId, target.channel, kIdmsSourceType, target.alarmKind, on))
        return;
    if (IAlarmTaskSource* engine = TaskSource())
        engine->PostCommand(kCmdTreeTask, 0, on);
}

void CAlarmDlg::SwitchTaskByNumber(int action, int number)
{
    // Switching a task needs the task switching right, from the keyboard as from the list.
    auto* app = dynamic_cast<IDeviceTreeApp*>(AfxGetApp());
    if (!app || !app->HasUserRight(kRightTaskAlarmOnOff))
        return;
    // number counts from 1 and rows from 0: number 3 needs at least three rows and means row 2.
    if ((action != kKeyboardOn && action != kKeyboardOff) || number < 1 || !m_taskList.GetSafeHwnd() ||
        m_taskList.GetItemCount() < number)
        return;
    const int row = number - 1;
    const int taskId = static_cast<int>(m_taskList.GetItemData(row));
    const tagCheckItem* check = m_taskList.FindCheck(row);
    // The arm column is bit 2 of the mask: a mask of 6 (binary 110) has it set, a mask of 2 does
    // not.
    const bool checked = check && (check->checkedMask & (1u << kArmColumn)) != 0;
    // Nothing to do when the row is already as asked: checked with action 0, or unchecked with
    // action 2.
    if (checked == (action == kKeyboardOn))
        return;
    IAlarmTaskSource* engine = TaskSource();
    if (!engine || m_tasks.find(taskId) == m_tasks.end())
        return;
    if (checked)
        m_taskList.SetCellCheck(row, kArmColumn, FALSE);
    for (const auto& [id, on] : TaskSwitchCommands(m_tasks, taskId, checked))
        engine->PostCommand(kCmdSwitchTask, id, on);
    // Rows whose task is unknown or not in use keep the checks they have; the others get the arm
    // check and the show state held in m_tasks.
    for (int index = 0; index < m_taskList.GetItemCount(); ++index) {
        auto task = m_tasks.find(static_cast<int>(m_taskList.GetItemData(index)));
        if (task == m_tasks.end() || !task->second.used)
            continue;
        m_taskList.SetCellCheck(index, kShowColumn, task->second.show ? TRUE : FALSE);
        m_taskList.SetCellCheck(index, kArmColumn, TRUE);
    }
}
