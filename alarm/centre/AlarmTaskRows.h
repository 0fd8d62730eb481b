#pragma once

// The alarm centre's task and plan lists without their window: the row text,
// whether a running plan holds a task, the tasks the grid shows in its task
// and plan views, the arm commands of a task switch and the click debounce.

#include "core/events/AlarmTaskRecords.h"
#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

// "%d %s" with the id plus 1 and the name.
CString TaskRowText(int id, const wchar_t* name);

// True when the task is on and some running plan has an entry for it whose
// daily window (start time of day plus one second, up to the end time of
// day, on now's date) contains now.
bool IsTaskHeldByPlan(const tagAlarmTask& task, const AlarmPlanMap& plans, int64_t now);

// The tasks of the grid's task view (2): those that are on; of the plan view
// (3): those listed by running plans (each once); in any other view none. The
// task view admits its sources by the armed-source keys all the same.
AlarmTaskMap GridTasksOf(int gridView, const AlarmTaskMap& tasks, const AlarmPlanMap& plans);

// Engine command 4 arguments (task id, on) when the operator switches a task
// from wasChecked; sets the task's used flag in tasks. A disarm of that task
// (when it was on) comes first, then an arm of every task still on.
std::vector<std::pair<int, int>> TaskSwitchCommands(AlarmTaskMap& tasks, int taskId, bool wasChecked);

// Engine commands (type, task id, value) when the armed box of a task row is
// set to value; sets the task's used flag, and its show flag when on. Off
// disarms the task (command 4) first; then every task that is on, in id
// order (the rows' order), is armed again with its show flag (command 8).
std::vector<std::array<int, 3>> TaskRowArmCommands(AlarmTaskMap& tasks, int taskId, int value);

// Accepts a click at least 100 ms after the last accepted one and keeps its tick.
bool AcceptListClick(int& lastTick, DWORD now);

// The lowest task id 0..255 no task uses; -1 when all are taken or any task
// has an id above 255.
int FindFreeTaskId(const AlarmTaskMap& tasks);

// prefix followed by id + 1, raised until no task has that name.
CString NextTaskName(const AlarmTaskMap& tasks, int id, const CString& prefix);

// Sources of the shown tasks by key, every value 1.
using ArmedSourceKeys = std::map<CString, int>;

// "id|channel|type": the id converted from the ANSI code page, the two
// numbers written in decimal.
CString MakeSourceKey(const char* deviceId, int channel, int type);

// The keys of every channel entry of the tasks whose show flag is 1; an
// alarm host's entry (type 5) with channel -2 whatever its channel.
ArmedSourceKeys ArmedKeysOf(const AlarmTaskMap& tasks);

// Whether any of the tasks has an entry for the source: channel -1 (a whole
// device) an entry of that id of type 3 or 4; type 5 an entry of that id of
// type 5; otherwise an entry of that id, channel and type.
bool TasksHaveSource(const AlarmTaskMap& tasks, const char* deviceId, int channel, int type);
