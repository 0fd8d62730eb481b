/*
 * Keeps four lists of named, numbered elements and applies the same pattern to each: look up by
 * name, append with a free id, unlink and delete, clear. The document owns what it creates, so a
 * pointer from a lookup or an add is dead once its element is deleted. Adding does not test for a
 * taken name; a caller that wants unique names has to look first. Deleting a task also touches the
 * plans, which refer to tasks by id.
 */
#include "schemes/MonitorScheme.h"

#include "platform/win/CodePage.h"

#include <cstring>

namespace {

// A searched name as the lookups see it: cut to the 63 bytes a name holds.
struct SearchName
{
    explicit SearchName(const char* name) { kavo::CopyNarrowToField(text, sizeof(text), name); }
    char text[64] = {};
};

// Returns the first match in list order, so a later element with the same name is out of reach by
// name. The searched name is cut like a stored one, so an overlong name still finds the element
// made from it.
template <class T>
T* FindByName(const CSchemeList<T>& list, const char* name)
{
    if (!name)
        return nullptr;
    const SearchName searched(name);
    for (T* element : list.Items())
        if (std::strcmp(element->name, searched.text) == 0)
            return element;
    return nullptr;
}

// Deletes the first element named like the given one.
template <class T>
int DeleteByName(CSchemeList<T>& list, const T* given)
{
    if (!given)
        return -1;
    // The match is by name, so with duplicates the deleted element can be an earlier one than the
    // given. If it is the given one, the caller's pointer dangles afterwards.
    if (T* element = FindByName(list, given->name)) {
        list.Unlink(element);
        delete element;
    }
    return 0;
}

} // namespace

CMonitorScheme::CMonitorScheme() = default;

CMonitorScheme::~CMonitorScheme()
{
    ClearPlans();
    ClearTasks();
    ClearSends();
    ClearConfigs();
}

void CMonitorScheme::SetLastError(const char* text)
{
    std::strncpy(m_szLastError, text, sizeof(m_szLastError) - 1);
    // strncpy writes no terminator when the text fills the count, so the last byte is set here.
    m_szLastError[sizeof(m_szLastError) - 1] = 0;
}

CSchemePlan* CMonitorScheme::FindPlan(const char* name) const
{
    return FindByName(m_Plans, name);
}

CSchemePlan* CMonitorScheme::AddPlan(const char* name)
{
    if (!name)
        return nullptr;
    auto* plan = new CSchemePlan(name, NextFreePlanId());
    m_Plans.Append(plan);
    return plan;
}

int CMonitorScheme::DeletePlan(const char* name)
{
    if (!name)
        return -1;
    if (CSchemePlan* plan = FindPlan(name)) {
        m_Plans.Unlink(plan);
        delete plan;
    }
    // Also 0 when no plan had the name, unlike DeleteTask, which returns -1 then.
    return 0;
}

void CMonitorScheme::ClearPlans()
{
    m_Plans.Clear();
    m_nPlanIdCreator = 0;
}

CSchemeTask* CMonitorScheme::FindTask(const char* name) const
{
    return FindByName(m_Tasks, name);
}

CSchemeTask* CMonitorScheme::AddTask(const char* name, int windowCount)
{
    if (!name)
        return nullptr;
    auto* task = new CSchemeTask(name, NextFreeTaskId(), windowCount);
    m_Tasks.Append(task);
    return task;
}

int CMonitorScheme::DeleteTask(const char* name)
{
    if (!name)
        return 0;
    CSchemeTask* task = FindTask(name);
    if (!task)
        return -1;
    m_Tasks.Unlink(task);
    // Runs before the delete because the loop still reads the task's id.
    for (CSchemePlan* plan : m_Plans.Items())
        plan->RemoveTaskItem(task->id);
    delete task;
    return 0;
}

void CMonitorScheme::ClearTasks()
{
    m_Tasks.Clear();
    m_nTaskIdCreator = 0;
}

CSchemeSend* CMonitorScheme::FindSend(const char* name) const
{
    return FindByName(m_Sends, name);
}

CSchemeSend* CMonitorScheme::AddSend(const char* name, int type, int oper, int time, int tvid)
{
    if (!name)
        return nullptr;
    auto* send = new CSchemeSend(name, NextFreeSendId(), type, oper, time, tvid);
    m_Sends.Append(send);
    return send;
}

int CMonitorScheme::DeleteSend(const CSchemeSend* send)
{
    return DeleteByName(m_Sends, send);
}

void CMonitorScheme::ClearSends()
{
    m_Sends.Clear();
    m_nSendIdCreator = 0;
}

bool CMonitorScheme::ConfigExists(const char* name) const
{
    return FindByName(m_Configs, name) != nullptr;
}

CSchemeConfig* CMonitorScheme::AddConfig(const char* name, int windowCount, int id, int type, int wndNO, int num)
{
    if (!name)
        return nullptr;
    // Id 0 asks for a free number, so no configuration gets the id 0 by passing it.
    auto* config = new CSchemeConfig(name, id != 0 ? id : NextFreeConfigId(), windowCount, type, wndNO, num);
    m_Configs.Append(config);
    return config;
}

int CMonitorScheme::DeleteConfig(const CSchemeConfig* config)
{
    return DeleteByName(m_Configs, config);
}

void CMonitorScheme::ClearConfigs()
{
    m_Configs.Clear();
    m_nConfigIdCreator = 0;
}
