#include "alarm/centre/AlarmKeeping.h"

#include <algorithm>

std::string CAlarmKeeping::SourceKey(const char* deviceId, int channel, int alarmType, int sourceClass)
{
    std::string key(deviceId ? deviceId : "");
    key += '\n';
    key += std::to_string(channel);
    key += '\n';
    key += std::to_string(alarmType);
    key += '\n';
    key += std::to_string(sourceClass);
    return key;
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
        if (active)
            victim = alarms.begin();
        dropped.push_back({victim->first, victim->second.alarmType, active && victim->second.confirmed == 0});
        alarms.erase(victim);
    }
    return dropped;
}

void CAlarmKeeping::Clear()
{
    m_ended.clear();
    m_open.clear();
    m_openCount = 0;
}

void CAlarmKeeping::Prune(const std::map<int, tagAlarmInfo>& alarms)
{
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
