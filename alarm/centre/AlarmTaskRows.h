#pragma once

// The alarm centre's task and plan lists without their window: the row text,
// whether a running plan holds a task, the tasks the grid shows in its task
// and plan views, the arm commands of a task switch and the click debounce.

#include "core/events/AlarmTaskRecords.h"
#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <utility>
#include <vector>

// "%d %s" with the id plus 1 and the name.
CString TaskRowText(int id, const wchar_t* name);

// True when the task is on and some running plan has an entry for it whose
// daily window (start time of day plus one second, up to the end time of
// day, on now's date) contains now.
bool IsTaskHeldByPlan(const tagAlarmTask& task, const AlarmPlanMap& plans, int64_t now);

// The tasks the grid shows: in the task view (2) every task that is on; in
// the plan view (3) the tasks listed by running plans (each once); in any
// other view none.
AlarmTaskMap GridTasksOf(int gridView, const AlarmTaskMap& tasks, const AlarmPlanMap& plans);

// Engine command 4 arguments (task id, on) when the operator switches a task
// from wasChecked; sets the task's used flag in tasks. A disarm of that task
// (when it was on) comes first, then an arm of every task still on.
std::vector<std::pair<int, int>> TaskSwitchCommands(AlarmTaskMap& tasks, int taskId, bool wasChecked);

// Accepts a click at least 100 ms after the last accepted one and keeps its tick.
bool AcceptListClick(int& lastTick, DWORD now);

// The lowest task id 0..255 no task uses; -1 when all are taken or any task
// has an id above 255.
int FindFreeTaskId(const AlarmTaskMap& tasks);

// prefix followed by id + 1, raised until no task has that name.
CString NextTaskName(const AlarmTaskMap& tasks, int id, const CString& prefix);
