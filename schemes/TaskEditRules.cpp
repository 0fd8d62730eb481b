/*
 * Decides whether a task may be named, created or changed, and keeps plans free of deleted tasks.
 * Refusals are returned as message text for the caller to show, with null meaning accepted. Names
 * are converted to narrow text before they are compared with stored ones. Plan walks keep their
 * position inside the scheme, so one must not be started within another.
 */
#include "schemes/TaskEditRules.h"

#include "platform/win/CodePage.h"
#include "schemes/MonitorScheme.h"

#include <cstring>

namespace {

// Counted in bytes after conversion: 63 is the longest accepted, and a non-ASCII character may use
// more than one.
constexpr int kNameBytes = 64;

} // namespace

CString TrimTaskName(const CString& typed)
{
    CString name = typed;
    name.TrimLeft(L' ');
    return name;
}

LPCTSTR CheckTaskName(const CString& name, const CMonitorScheme& scheme, bool checkExists)
{
    if (name.Find(L'"') >= 0)
        return L"Task name can't use maohao!";
    // Spaces alone count as empty only if the caller trimmed the name first.
    if (name.IsEmpty())
        return L"You must input task name!";
    const std::string narrow = kavo::ToNarrow(name.GetString());
    if (narrow.size() >= kNameBytes)
        return L"The task name is too long!";
    if (checkExists && scheme.TaskExists(narrow.c_str()))
        return L"This task exists!";
    return nullptr;
}

CString SuggestTaskName(CMonitorScheme& scheme, const CString& prefix)
{
    // Gaps are filled: with Task1 and Task3 present, the prefix Task gives Task2.
    for (int n = 1;; ++n) {
        CString name;
        name.Format(L"%s%d", prefix.GetString(), n);
        if (!scheme.FindTask(kavo::ToNarrow(name.GetString()).c_str()))
            return name;
    }
}

bool TaskLimitReached(const CMonitorScheme& scheme)
{
    return scheme.GetTaskCount() >= CMonitorScheme::kMaxElements;
}

LPCTSTR RunningTaskRefusal(CMonitorScheme& scheme, const CString& name, const CString& runningTask,
                           const CString& runningPlan)
{
    if (name == runningTask)
        return L"The Task can't config!";
    // While a plan runs, runningTask is empty, so the plan's own items have to be searched.
    if (runningPlan.IsEmpty())
        return nullptr;
    const std::string planName = kavo::ToNarrow(runningPlan.GetString());
    const std::string taskName = kavo::ToNarrow(name.GetString());
    for (CSchemePlan* plan = scheme.GetFirstPlan(); plan; plan = scheme.GetNextPlan()) {
        if (planName != plan->name)
            continue;
        for (CSchemePlanItem* item = plan->GetFirstItem(); item; item = plan->GetNextItem()) {
            // Plan items hold ids, so each is resolved to a task before names are compared; an id
            // without a task is passed over.
            const CSchemeTask* task = scheme.FindTaskById(item->taskId);
            if (task && taskName == task->name)
                return L"The Task can't config 1!";
        }
    }
    return nullptr;
}

const std::vector<int>& TaskWindowCounts()
{
    static const std::vector<int> counts = {1, 4, 6, 8, 9, 10, 13, 16, 20, 25, 36, 64, 100};
    return counts;
}

bool IsTaskWindowCountEditable(int count)
{
    return count <= kSchemeWindowSlots;
}

void RemoveTaskFromPlans(CMonitorScheme& scheme, int taskId)
{
    for (CSchemePlan* plan = scheme.GetFirstPlan(); plan; plan = scheme.GetNextPlan())
        while (plan->RemoveTaskItem(taskId) == 0)
            continue;
}
