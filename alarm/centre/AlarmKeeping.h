#pragma once

// Which alarms the alarm centre lets go once it holds more than its bound:
// alarms that ended or were confirmed go before those still active, the
// oldest first; an active unconfirmed alarm goes only when nothing else is
// left, and is reported so the operator can be told. Every step costs a
// lookup, not a walk over the alarms kept, so a burst at the bound stays as
// cheap per alarm as one below it.

#include "alarm/centre/AlarmRows.h"

#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

// Event 801 state of an alarm that has ended.
inline constexpr int kAlarmStateEnded = 2;

// An alarm let go by the bound.
struct tagDroppedAlarm
{
    int key = 0;
    int alarmType = 0;
    // Still active and unconfirmed when it had to go.
    bool unconfirmed = false;
};

class CAlarmKeeping
{
public:
    explicit CAlarmKeeping(size_t bound = kMaxAlarmsKept) : m_bound(bound) {}

    // The alarm was stored under its key (one confirmed or ended already
    // goes first).
    void Added(const std::map<int, tagAlarmInfo>& alarms, const tagAlarmInfo& alarm);
    // The source's alarm ended: the newest alarm of it kept and not yet
    // ended is marked ended.
    void Ended(const std::map<int, tagAlarmInfo>& alarms, const char* deviceId, int channel, int alarmType,
               int sourceClass);
    // Takes alarms beyond the bound out of alarms; answers them in the order
    // they went.
    std::vector<tagDroppedAlarm> Trim(std::map<int, tagAlarmInfo>& alarms);
    // The alarms were all let go.
    void Clear();

private:
    struct tagSourceKey
    {
        std::string deviceId;
        int channel = 0;
        int alarmType = 0;
        int sourceClass = 0;
        bool operator==(const tagSourceKey&) const = default;
    };
    struct SourceKeyHash
    {
        size_t operator()(const tagSourceKey& key) const noexcept;
    };
    static tagSourceKey SourceKey(const char* deviceId, int channel, int alarmType, int sourceClass);
    // The active alarm went: its source forgets it and every older key.
    void ForgetOldest(const tagAlarmInfo& alarm);
    // Forgets keys no longer kept once they outnumber the alarms kept.
    void Prune(const std::map<int, tagAlarmInfo>& alarms);

    size_t m_bound;
    // Keys of ended alarms, oldest first.
    std::set<int> m_ended;
    // Keys of the alarms of each source not yet ended, oldest first.
    std::unordered_map<tagSourceKey, std::vector<int>, SourceKeyHash> m_open;
    size_t m_openCount = 0;
};
