/*
 * Applies the general record-editing helpers to alarm tasks, adding the limits of this editor: ids
 * up to 255 and names up to 31 narrow bytes.
 */
#include "alarm/engine/AlarmTaskEditRules.h"

#include "platform/win/CodePage.h"

int GetFreeTaskId(const AlarmTaskMap& tasks)
{
    return FreeRecordId(tasks, kLastEditorTaskId);
}

std::wstring MakeDefaultTaskName(const AlarmTaskMap& tasks, int id, const std::wstring& prefix)
{
    return MakeDefaultRecordName(tasks, id, prefix);
}

TaskNameCheck CheckTaskName(const AlarmTaskMap& tasks, int id, const std::wstring& name)
{
    // Bytes count, not characters: sixteen two-byte characters make 32 and are too long. Length
    // goes first, so a name both too long and taken reports kTooLong.
    if (kavo::ToNarrow(name).size() > kMaxTaskNameBytes)
        return TaskNameCheck::kTooLong;
    if (RecordNameInUse(tasks, name, id))
        return TaskNameCheck::kExists;
    return TaskNameCheck::kAccepted;
}

void ApplyTaskSave(AlarmTaskMap& tasks, int currentId, std::wstring& name)
{
    ApplyRecordSave(tasks, currentId, name);
}

int FirstEditedTask(const AlarmTaskMap& tasks)
{
    return FirstEditedRecord(tasks);
}

void SetTaskName(tagAlarmTask& task, const std::wstring& name)
{
    SetRecordName(task, name);
}

std::wstring TaskName(const tagAlarmTask& task)
{
    return RecordName(task);
}
