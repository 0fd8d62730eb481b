/*
 * Copies chosen tasks and plans from one scheme into another, matching both by name. Tasks go
 * first because the plans' items need the new task ids.
 */
#include "liveview/TaskImport.h"

#include "schemes/MonitorScheme.h"

#include <algorithm>
#include <map>

namespace {

// Each filled slot is cloned, so both schemes own separate windows; the target's old window is
// deleted before its pointer is replaced.
void CopyWindows(CSchemeTask& target, const CSchemeTask& source)
{
    target.SetWindowCount(std::min(source.windows, kSchemeWindowSlots));
    for (int i = 0; i < kSchemeWindowSlots; ++i) {
        if (!source.m_Windows[i])
            continue;
        delete target.m_Windows[i];
        target.m_Windows[i] = source.m_Windows[i]->Clone();
    }
    target.windows = source.windows;
}

} // namespace

void MergeImportedSchemes(CMonitorScheme& target, CMonitorScheme& source, const std::vector<int>& taskIds,
                          const std::vector<int>& planIds)
{
    // Maps source task ids to target ids. If imported task 3 becomes task 7, a plan item for 3 is
    // added as 7, and an item whose task has no entry is dropped.
    std::map<int, int> mappedIds;
    for (int id : taskIds) {
        const CSchemeTask* imported = source.FindTaskById(id);
        if (!imported)
            continue;
        CSchemeTask* task = target.FindTask(imported->name);
        if (!task)
            task = target.AddTask(imported->name, imported->windows);
        if (!task)
            continue;
        CopyWindows(*task, *imported);
        mappedIds[imported->id] = task->id;
    }
    for (int id : planIds) {
        CSchemePlan* imported = source.FindPlanById(id);
        if (!imported)
            continue;
        CSchemePlan* plan = target.FindPlan(imported->name);
        // A plan of the same name is emptied first, so it ends up with imported items only.
        if (plan)
            plan->ClearItems();
        else
            plan = target.AddPlan(imported->name);
        if (!plan)
            continue;
        for (CSchemePlanItem* item = imported->GetFirstItem(); item; item = imported->GetNextItem()) {
            const auto mapped = mappedIds.find(item->taskId);
            if (mapped != mappedIds.end())
                plan->AddItem(mapped->second, item->beginTime, item->endTime);
        }
    }
}
