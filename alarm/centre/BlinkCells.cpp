/*
 * Keeps the list and the lookup in step: adding puts the entry's list iterator at the back of its
 * key's vector, and removal takes that last one out of both. List iterators stay valid while other
 * entries come and go.
 */
#include "alarm/centre/BlinkCells.h"

#include <cstring>

std::string CBlinkCells::Key(const char* deviceId, int channel, int alarmType, bool zone)
{
    std::string key(deviceId, strnlen(deviceId, sizeof(tagAlarmBmp::deviceId)));
    key += '\n';
    key += std::to_string(channel);
    key += '\n';
    key += std::to_string(alarmType);
    key += zone ? "\nz" : "\nc";
    return key;
}

void CBlinkCells::Add(const tagAlarmBmp& entry)
{
    m_entries.push_back(entry);
    m_byKey[Key(entry.deviceId, entry.channel, entry.alarmType, entry.cellClass == kHostZoneClass)].push_back(
        std::prev(m_entries.end()));
}

bool CBlinkCells::RemoveNewest(const char* deviceId, int channel, int alarmType, bool zone)
{
    const auto found = m_byKey.find(Key(deviceId, channel, alarmType, zone));
    if (found == m_byKey.end())
        return false;
    m_entries.erase(found->second.back());
    found->second.pop_back();
    // Empty vectors are dropped, so a key that is found has an entry for back().
    if (found->second.empty())
        m_byKey.erase(found);
    return true;
}
