#include "alarm/engine/AlarmTaskEditRules.h"

#include "platform/win/CodePage.h"

#include <cwchar>
#include <limits>

int GetFreeTaskId(const AlarmTaskMap& tasks)
{
    for (const auto& [id, task] : tasks)
        if (id < 0 || id > kLastEditorTaskId)
            return -1;
    for (int id = 0; id <= kLastEditorTaskId; ++id)
        if (tasks.find(id) == tasks.end())
            return id;
    return -1;
}

static bool NameInUse(const AlarmTaskMap& tasks, const std::wstring& name, int exceptId)
{
    for (const auto& [id, task] : tasks)
        if (id != exceptId && TaskName(task) == name)
            return true;
    return false;
}

std::wstring MakeDefaultTaskName(const AlarmTaskMap& tasks, int id, const std::wstring& prefix)
{
    for (int number = id + 1;; ++number) {
        std::wstring name = prefix + std::to_wstring(number);
        if (!NameInUse(tasks, name, std::numeric_limits<int>::min()))
            return name;
    }
}

TaskNameCheck CheckTaskName(const AlarmTaskMap& tasks, int id, const std::wstring& name)
{
    if (kavo::ToNarrow(name).size() > kMaxTaskNameBytes)
        return TaskNameCheck::kTooLong;
    if (NameInUse(tasks, name, id))
        return TaskNameCheck::kExists;
    return TaskNameCheck::kAccepted;
}

void ApplyTaskSave(AlarmTaskMap& tasks, int currentId, std::wstring& name)
{
    for (auto it = tasks.begin(); it != tasks.end();) {
        if (it->second.change == kChangeEditing)
            it->second.change = kChangeStored;
        if (it->second.change == kChangeDeleted) {
            name = TaskName(it->second);
            it = tasks.erase(it);
            continue;
        }
        ++it;
    }
    if (auto current = tasks.find(currentId); current != tasks.end())
        SetTaskName(current->second, name);
}

int FirstEditedTask(const AlarmTaskMap& tasks)
{
    for (const auto& [id, task] : tasks)
        if (task.change == kChangeEditing)
            return id;
    return -1;
}

void SetTaskName(tagAlarmTask& task, const std::wstring& name)
{
    std::wmemset(task.name, 0, std::size(task.name));
    name.copy(task.name, std::size(task.name) - 1);
}

std::wstring TaskName(const tagAlarmTask& task)
{
    return std::wstring(task.name, wcsnlen(task.name, std::size(task.name)));
}
