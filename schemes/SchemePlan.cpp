/*
 * Creates a plan's items and hands them to its list, which owns them until they are unlinked or
 * cleared.
 */
#include "schemes/SchemePlan.h"

#include "platform/win/CodePage.h"

CSchemePlan::CSchemePlan(const char* name, int id) : id(id)
{
    kavo::CopyNarrowToField(this->name, sizeof(this->name), name ? name : "");
}

CSchemePlanItem* CSchemePlan::AddItem(int taskId, int beginTime, int endTime)
{
    auto* item = new CSchemePlanItem{taskId, beginTime, endTime};
    m_Items.Append(item);
    return item;
}

int CSchemePlan::RemoveTaskItem(int taskId)
{
    for (CSchemePlanItem* item : m_Items.Items()) {
        if (item->taskId != taskId)
            continue;
        // Unlink changes the vector being walked, so the loop must return here.
        m_Items.Unlink(item);
        delete item;
        return 0;
    }
    return -1;
}
