/*
 * Keeps two key indexes beside the caller's alarm map to pick which alarm leaves first: a sorted
 * set of finished ones and, per source, an ascending list of open ones. Added fills them, Ended
 * moves one key from a list to the set, and Trim empties the set before it falls back to the
 * lowest key in the map. Both indexes may hold keys the map no longer has; these go when met or
 * when Prune sweeps. An alarm must be in the map before Added runs, since a sweep would otherwise
 * forget it.
 */
#include "alarm/centre/AlarmKeeping.h"

#include <algorithm>

CAlarmKeeping::tagSourceKey CAlarmKeeping::SourceKey(const char* deviceId, int channel, int alarmType,
                                                     int sourceClass)
{
    return {deviceId ? deviceId : "", channel, alarmType, sourceClass};
}

size_t CAlarmKeeping::SourceKeyHash::operator()(const tagSourceKey& key) const noexcept
{
    size_t hash = std::hash<std::string>{}(key.deviceId);
    // The multiplication after each XOR makes the position count, so channel 1 with type 2 and
    // channel 2 with type 1 normally hash apart.
    for (const int field : {key.channel, key.alarmType, key.sourceClass})
        hash = (hash ^ static_cast<size_t>(static_cast<unsigned>(field))) * 0x9e3779b97f4a7c15u;
    return hash;
}

void CAlarmKeeping::Added(const std::map<int, tagAlarmInfo>& alarms, const tagAlarmInfo& alarm)
{
    if (alarm.confirmed != 0 || alarm.state == kAlarmStateEnded) {
        m_ended.insert(alarm.key);
        Prune(alarms);
        return;
    }
    m_open[SourceKey(alarm.deviceId, alarm.channel, alarm.alarmType, alarm.sourceClass)].push_back(alarm.key);
    ++m_openCount;
    Prune(alarms);
}

void CAlarmKeeping::Ended(const std::map<int, tagAlarmInfo>& alarms, const char* deviceId, int channel,
                          int alarmType, int sourceClass)
{
    const auto found = m_open.find(SourceKey(deviceId, channel, alarmType, sourceClass));
    if (found == m_open.end())
        return;
    std::vector<int>& keys = found->second;
    // Stale keys at the back are dropped until one still in the map turns up: with 4, 7, 9 listed
    // and 9 gone from the map, 9 is discarded, 7 becomes ended and 4 stays open.
    while (!keys.empty()) {
        const int key = keys.back();
        keys.pop_back();
        --m_openCount;
        if (alarms.count(key) != 0) {
            m_ended.insert(key);
            break;
        }
    }
    if (keys.empty())
        m_open.erase(found);
    Prune(alarms);
}

std::vector<tagDroppedAlarm> CAlarmKeeping::Trim(std::map<int, tagAlarmInfo>& alarms)
{
    std::vector<tagDroppedAlarm> dropped;
    while (alarms.size() > m_bound) {
        auto victim = alarms.end();
        while (!m_ended.empty() && victim == alarms.end()) {
            victim = alarms.find(*m_ended.begin());
            m_ended.erase(m_ended.begin());
        }
        const bool active = victim == alarms.end();
        if (active) {
            victim = alarms.begin();
            ForgetOldest(victim->second);
        }
        // An alarm confirmed after Added is still in its open list, so confirmed is read again
        // here. The values are copied before the erase invalidates victim.
        dropped.push_back({victim->first, victim->second.alarmType, active && victim->second.confirmed == 0});
        alarms.erase(victim);
    }
    return dropped;
}

// The alarm has the lowest key kept, so the keys at the front of its
// source's list up to its own are gone with it: a burst of active alarms at
// the bound leaves nothing to prune.
void CAlarmKeeping::ForgetOldest(const tagAlarmInfo& alarm)
{
    const auto found = m_open.find(SourceKey(alarm.deviceId, alarm.channel, alarm.alarmType, alarm.sourceClass));
    if (found == m_open.end())
        return;
    std::vector<int>& keys = found->second;
    const auto past = std::find_if(keys.begin(), keys.end(), [&alarm](int key) { return key > alarm.key; });
    m_openCount -= static_cast<size_t>(past - keys.begin());
    keys.erase(keys.begin(), past);
    if (keys.empty())
        m_open.erase(found);
}

void CAlarmKeeping::Clear()
{
    m_ended.clear();
    m_open.clear();
    m_openCount = 0;
}

void CAlarmKeeping::Prune(const std::map<int, tagAlarmInfo>& alarms)
{
    // A sweep walks a whole index, so it waits for twice the larger of map size and bound: 300
    // alarms with a bound of 1000 start it above 2000 keys.
    const size_t limit = 2 * std::max(alarms.size(), m_bound);
    if (m_ended.size() > limit)
        std::erase_if(m_ended, [&alarms](int key) { return alarms.count(key) == 0; });
    if (m_openCount <= limit)
        return;
    m_openCount = 0;
    for (auto it = m_open.begin(); it != m_open.end();) {
        std::erase_if(it->second, [&alarms](int key) { return alarms.count(key) == 0; });
        m_openCount += it->second.size();
        it = it->second.empty() ? m_open.erase(it) : std::next(it);
    }
}
