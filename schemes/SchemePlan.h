#pragma once

#include "schemes/SchemeList.h"

// One item of a plan: a task of the same document and its start (and end)
// time in seconds.
struct CSchemePlanItem
{
    int taskId = 0;
    int beginTime = 0;
    int endTime = 0;
};

// A plan: a named list of items that switch tasks by the time of day.
class CSchemePlan
{
public:
    CSchemePlan(const char* name, int id);

    CSchemePlanItem* AddItem(int taskId, int beginTime, int endTime);
    // Deletes the first item naming the task: 0; -1 when there is none.
    int RemoveTaskItem(int taskId);
    void ClearItems() { m_Items.Clear(); }
    CSchemePlanItem* GetFirstItem() { return m_Items.GetFirst(); }
    CSchemePlanItem* GetNextItem() { return m_Items.GetNext(); }
    long GetItemCount() const { return m_Items.Count(); }

    char name[64] = {};
    int id;

private:
    CSchemeList<CSchemePlanItem> m_Items;
};
