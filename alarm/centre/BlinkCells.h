#pragma once

// The alarm centre's blinking-cell entries, one per alarm raised, in the
// order the alarms came, with a lookup by source: the end of an alarm finds
// its entry without a walk over every entry of a burst.

#include "alarm/centre/AlarmRows.h"

#include <cstddef>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

class CBlinkCells
{
public:
    using List = std::list<tagAlarmBmp>;

    void Add(const tagAlarmBmp& entry);
    // Takes out the newest entry of that source and alarm type whose cell
    // class is the host-zone class exactly when zone is set; false when none.
    bool RemoveNewest(const char* deviceId, int channel, int alarmType, bool zone);

    bool empty() const { return m_entries.empty(); }
    size_t size() const { return m_entries.size(); }
    const tagAlarmBmp& front() const { return m_entries.front(); }
    List::iterator begin() { return m_entries.begin(); }
    List::iterator end() { return m_entries.end(); }
    List::const_iterator begin() const { return m_entries.begin(); }
    List::const_iterator end() const { return m_entries.end(); }

    static constexpr int kHostZoneClass = 5;

private:
    static std::string Key(const char* deviceId, int channel, int alarmType, bool zone);

    List m_entries;
    // The entries of each key, oldest first.
    std::unordered_map<std::string, std::vector<List::iterator>> m_byKey;
};
