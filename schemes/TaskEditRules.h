#pragma once

// The task editor's decisions that need no window: the name rules, the name
// proposed for a new task, the guard against changing what the runner runs,
// the window counts offered, and the operation-log request of a change.

#include "platform/win/CString.h"

#include <vector>

class CMonitorScheme;

// A task name as typed, leading spaces removed (trailing spaces stay).
CString TrimTaskName(const CString& typed);

// The refusal of a trimmed name, or null when it is accepted: a double quote,
// empty, 64 ANSI bytes or more, or (when checkExists) another task's name.
LPCTSTR CheckTaskName(const CString& name, const CMonitorScheme& scheme, bool checkExists);

// prefix followed by the first number from 1 that names no task.
CString SuggestTaskName(CMonitorScheme& scheme, const CString& prefix);

// No new task once the scheme holds this many (or more, read from a file).
bool TaskLimitReached(const CMonitorScheme& scheme);

// The refusal of Mod or Del for the named task while the runner runs it
// ("The Task can't config!") or a plan that names it ("The Task can't config
// 1!"); null when it may change.
LPCTSTR RunningTaskRefusal(CMonitorScheme& scheme, const CString& name, const CString& runningTask,
                           const CString& runningPlan);

// The window counts a task may be given: the layouts the runner can lay out.
const std::vector<int>& TaskWindowCounts();
// A stored task above the 100 windows a task holds (written by hand) holds
// no windows; the editor shows it but does not change it.
bool IsTaskWindowCountEditable(int count);

// Every item of every plan that names the task is removed.
void RemoveTaskFromPlans(CMonitorScheme& scheme, int taskId);
