/*
 * Works out, from the task and plan maps alone, which tasks the lists show, which commands a
 * switch produces and which sources count as armed. Nothing is sent from here: the two command
 * builders change the used flag in the caller's map first and then return the commands in the
 * order they are to run. The other functions leave the maps untouched.
 */
#include "alarm/centre/AlarmTaskRows.h"

#include "platform/win/CodePage.h"
#include "platform/win/Time.h"

#include <cstring>

namespace {

constexpr DWORD kClickInterval = 100;

// The time on now's date at the time of day of another time.
int64_t OnDateOf(int64_t now, int64_t timeOfDay)
{
    // The date comes from now and the clock from the entry, so the date stored in an entry does
    // not matter. Start 08:00:00 and end 18:00:00 hold a task from 08:00:01 to 17:59:59.
    const CTime day(now);
    const CTime clock(timeOfDay);
    return CTime(day.GetYear(), day.GetMonth(), day.GetDay(), clock.GetHour(), clock.GetMinute(),
                 clock.GetSecond())
        .GetTime();
}

}  // namespace

CString TaskRowText(int id, const wchar_t* name)
{
    CString text;
    text.Format(L"%d %s", id + 1, name);
    return text;
}

bool IsTaskHeldByPlan(const tagAlarmTask& task, const AlarmPlanMap& plans, int64_t now)
{
    if (task.used != 1)
        return false;
    for (const auto& [planId, plan] : plans) {
        if (plan.used != 1)
            continue;
        for (const tagAlarmTask& entry : plan.entries)
            if (entry.id == task.id && now >= OnDateOf(now, entry.start) + 1 && now < OnDateOf(now, entry.end))
                return true;
    }
    return false;
}

AlarmTaskMap GridTasksOf(int gridView, const AlarmTaskMap& tasks, const AlarmPlanMap& plans)
{
    AlarmTaskMap shown;
    if (gridView == 2) {
        for (const auto& [id, task] : tasks)
            if (task.used == 1)
                shown.emplace(id, task);
    } else if (gridView == 3) {
        for (const auto& [planId, plan] : plans) {
            if (plan.used != 1)
                continue;
            // An entry whose task no longer exists is skipped, and emplace ignores a task already
            // listed by an earlier plan. The task's own used flag is not tested in this view.
            for (const tagAlarmTask& entry : plan.entries)
                if (auto found = tasks.find(entry.id); found != tasks.end())
                    shown.emplace(entry.id, found->second);
        }
    }
    return shown;
}

std::vector<std::pair<int, int>> TaskSwitchCommands(AlarmTaskMap& tasks, int taskId, bool wasChecked)
{
    std::vector<std::pair<int, int>> commands;
    auto found = tasks.find(taskId);
    if (found == tasks.end())
        return commands;
    // Set before the loop, which reads the flag. With tasks 1 and 3 on, switching 1 off gives
    // (1,0), (3,1); switching 2 on gives (1,1), (2,1), (3,1).
    found->second.used = wasChecked ? 0 : 1;
    if (wasChecked)
        commands.emplace_back(taskId, 0);
    for (const auto& [id, task] : tasks)
        if (task.used == 1)
            commands.emplace_back(id, 1);
    return commands;
}

std::vector<std::array<int, 3>> TaskRowArmCommands(AlarmTaskMap& tasks, int taskId, int value)
{
    constexpr int kCmdSwitchTask = 4;
    constexpr int kCmdRestartTask = 8;
    std::vector<std::array<int, 3>> commands;
    auto found = tasks.find(taskId);
    if (found == tasks.end())
        return commands;
    // Switching off leaves the show flag as it was. An unknown id has already returned, with no
    // command and no change.
    found->second.used = value;
    if (value == 0)
        commands.push_back({kCmdSwitchTask, taskId, 0});
    else
        found->second.show = 1;
    for (const auto& [id, task] : tasks)
        if (task.used == 1)
            commands.push_back({kCmdRestartTask, id, task.show});
    return commands;
}

bool AcceptListClick(int& lastTick, DWORD now)
{
    // A zero tick means no click yet. The unsigned difference stays right when the tick counter
    // wraps, and a refused click does not move the tick: after 1000, 1060 is refused but 1100
    // accepted.
    if (lastTick != 0 && now - static_cast<DWORD>(lastTick) < kClickInterval)
        return false;
    lastTick = static_cast<int>(now);
    return true;
}

int FindFreeTaskId(const AlarmTaskMap& tasks)
{
    constexpr int kTaskIds = 256;
    bool used[kTaskIds] = {};
    for (const auto& [id, task] : tasks) {
        // Tested before indexing, which keeps the write inside the array; negative ids are passed
        // over.
        if (id >= kTaskIds)
            return -1;
        if (id >= 0)
            used[id] = true;
    }
    for (int id = 0; id < kTaskIds; ++id)
        if (!used[id])
            return id;
    return -1;
}

CString NextTaskName(const AlarmTaskMap& tasks, int id, const CString& prefix)
{
    // Ends because the tasks are finite. For id 2 with Task3 and Task4 taken the result is Task5,
    // so the number need not match the id.
    for (int n = id + 1;; ++n) {
        CString name;
        name.Format(L"%s%d", static_cast<LPCTSTR>(prefix), n);
        bool taken = false;
        for (const auto& [taskId, task] : tasks)
            taken = taken || name == CString(task.name);
        if (!taken)
            return name;
    }
}

CString MakeSourceKey(const char* deviceId, int channel, int type)
{
    CString key(static_cast<LPCWSTR>(CA2W(deviceId, CP_ACP)));
    key.AppendFormat(L"|%d|%d", channel, type);
    return key;
}

ArmedSourceKeys ArmedKeysOf(const AlarmTaskMap& tasks)
{
    constexpr int kHostType = 5;
    ArmedSourceKeys keys;
    for (const auto& [id, task] : tasks) {
        if (task.show != 1)
            continue;
        // Goes by the show flag, not the used flag. Sources shared by several tasks fall on one
        // key, and a host "h1" becomes "h1|-2|5".
        for (const tagAlarmParam& source : task.channels)
            keys[MakeSourceKey(source.devid, source.devtype == kHostType ? -2 : source.chlindex, source.devtype)] = 1;
    }
    return keys;
}

bool TasksHaveSource(const AlarmTaskMap& tasks, const char* deviceId, int channel, int type)
{
    for (const auto& [id, task] : tasks)
        for (const tagAlarmParam& source : task.channels) {
            if (std::strcmp(source.devid, deviceId) != 0)
                continue;
            // The whole-device test comes first, so channel -1 looks for types 3 and 4 whatever
            // type is passed. For type 5 the channel is ignored, in line with the fixed -2 in
            // ArmedKeysOf.
            if (channel == -1 ? source.devtype == 3 || source.devtype == 4
                : type == 5   ? source.devtype == 5
                              : source.chlindex == channel && source.devtype == type)
                return true;
        }
    return false;
}
