/*
 * Hands out ids for alarm sources, linkage rules and linked channels from three tables of used
 * flags. Single ids are not given back: the Rebuild functions collect the ids still present in the
 * data and replace a whole table under its lock.
 */
#include "alarm/engine/AlarmRecords.h"

#include "platform/win/Time.h"

#include <algorithm>
#include <stdexcept>

// `entries` counts the unused entry 0, so a table for ids 1 to 9999 needs 10000.
CIdTable::CIdTable(int entries) : m_flags(static_cast<std::size_t>(entries), 0) {}

int CIdTable::Alloc()
{
    std::lock_guard lock(m_mutex);
    for (std::size_t i = 1; i < m_flags.size(); ++i) {
        if (m_flags[i] == 0) {
            m_flags[i] = 1;
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CIdTable::Clear()
{
    std::lock_guard lock(m_mutex);
    std::fill(m_flags.begin(), m_flags.end(), 0);
}

void CIdTable::Mark(int id)
{
    std::lock_guard lock(m_mutex);
    if (id >= 1 && id < static_cast<int>(m_flags.size()))
        m_flags[static_cast<std::size_t>(id)] = 1;
}

bool CIdTable::IsUsed(int id) const
{
    std::lock_guard lock(m_mutex);
    return id >= 1 && id < static_cast<int>(m_flags.size()) && m_flags[static_cast<std::size_t>(id)] != 0;
}

// Does the work of Clear and Mark itself: std::mutex cannot be locked twice by one thread, and
// releasing it in between would let Alloc take an id that is about to be marked.
void CIdTable::Rebuild(const std::vector<int>& ids)
{
    std::lock_guard lock(m_mutex);
    std::fill(m_flags.begin(), m_flags.end(), 0);
    for (int id : ids)
        if (id >= 1 && id < static_cast<int>(m_flags.size()))
            m_flags[static_cast<std::size_t>(id)] = 1;
}

CIdTable g_alarmSourceIds(kLastAlarmSourceId + 1);
CIdTable g_relationIds(kLastRelationId + 1);
CIdTable g_relateChannelIds(kLastRelateChannelId + 1);

int AllocAlarmSourceId()
{
    return g_alarmSourceIds.Alloc();
}

int AllocRelationId()
{
    return g_relationIds.Alloc();
}

int AllocRelateChannelId()
{
    return g_relateChannelIds.Alloc();
}

void RebuildAlarmSourceIds(const AlarmTaskMap& tasks)
{
    std::vector<int> ids;
    for (const auto& [id, task] : tasks)
        for (const tagAlarmParam& source : task.channels)
            ids.push_back(source.id);
    g_alarmSourceIds.Rebuild(ids);
}

void RebuildRelationIds(const AlarmRelateList& relations)
{
    std::vector<int> relationIds;
    std::vector<int> channelIds;
    for (const tagAlarmRelate& relation : relations) {
        relationIds.push_back(relation.id);
        for (const tagRelateChannel& channel : relation.channels)
            channelIds.push_back(channel.id);
    }
    // Each table is replaced in one step, but the two are locked one after the other, not
    // together.
    g_relationIds.Rebuild(relationIds);
    g_relateChannelIds.Rebuild(channelIds);
}
