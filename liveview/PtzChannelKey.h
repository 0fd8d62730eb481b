#pragma once

// The key of a PTZ channel: the device id and the channel together. The
// number made by writing the two after each other collides (device "100"
// channel 11 and device "1001" channel 1 both read 10012), so running tours,
// stored cruise configurations and timers are filed under the pair.

#include <compare>
#include <map>
#include <string>

struct tagChannelKey
{
    std::string deviceId;
    int channel = -1; // 0 for the first channel

    bool IsValid() const { return !deviceId.empty() && channel >= 0; }
    auto operator<=>(const tagChannelKey&) const = default;
};

// Hands out one timer id per channel key, from a first id on, and keeps it
// while the table lives, so two channels never share a timer.
class CChannelTimerIds
{
public:
    explicit CChannelTimerIds(unsigned firstId) : m_next(firstId) {}

    unsigned IdOf(const tagChannelKey& key)
    {
        auto [it, added] = m_ids.try_emplace(key, m_next);
        if (added)
            ++m_next;
        return it->second;
    }
    // The key of a timer id; false when the table never gave it out.
    bool KeyOf(unsigned id, tagChannelKey* key) const
    {
        for (const auto& [k, v] : m_ids)
            if (v == id) {
                *key = k;
                return true;
            }
        return false;
    }

private:
    std::map<tagChannelKey, unsigned> m_ids;
    unsigned m_next;
};
