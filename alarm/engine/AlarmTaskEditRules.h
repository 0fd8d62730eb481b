#pragma once

// The alarm task editor's decisions, kept free of windows: which id and
// name a new task gets, whether a typed name may be stored, and what a save
// does to the editor's copy of the tasks.

#include "alarm/engine/AlarmEditRecords.h"
#include "alarm/engine/AlarmRecords.h"

#include <string>

// Task ids handed out by the editor run 0..255.
constexpr int kLastEditorTaskId = 255;
// A task name holds at most 31 bytes in the ANSI code page.
constexpr std::size_t kMaxTaskNameBytes = 31;

// Lowest id 0..255 no task uses; -1 when all are used or any task in the
// map has an id outside 0..255.
int GetFreeTaskId(const AlarmTaskMap& tasks);

// `prefix` (the translated "Subzone") and id+1, the number raised while a
// task already has exactly that name.
std::wstring MakeDefaultTaskName(const AlarmTaskMap& tasks, int id, const std::wstring& prefix);

enum class TaskNameCheck { kAccepted, kTooLong, kExists };

// A typed name for task `id`: too long at 32 ANSI bytes or more; refused
// when another task has exactly this name. Empty names pass.
TaskNameCheck CheckTaskName(const AlarmTaskMap& tasks, int id, const std::wstring& name);

// The save walk: tasks being edited become stored; deleted tasks leave the
// map and their name replaces `name` (so the log names the deleted task);
// then the current task takes `name`.
void ApplyTaskSave(AlarmTaskMap& tasks, int currentId, std::wstring& name);

// The first task in id order being edited, or -1.
int FirstEditedTask(const AlarmTaskMap& tasks);

void SetTaskName(tagAlarmTask& task, const std::wstring& name);
std::wstring TaskName(const tagAlarmTask& task);
