#pragma once

// The engine's linkage rules with the places of each source's rules: an
// alarm finds the rules of its own source by a lookup, not by a walk over
// every rule, so a burst of alarms costs each alarm the same whatever the
// number of rules. The list is changed only through Change, after which the
// lookup is made again at its next use. Guarded by the engine's data lock,
// held over a change and over every use of RulesOf's answer.

#include "alarm/engine/AlarmRecords.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CRelationTable
{
public:
    const AlarmRelateList& List() const { return m_list; }
    template <class Changer>
    void Change(Changer changer)
    {
        changer(m_list);
        m_indexed = false;
    }
    // The places in List of the rules whose id starts with the same 31
    // characters as deviceId, in the list's order: every rule whose id
    // equals it among them (callers compare the whole id as before).
    const std::vector<size_t>& RulesOf(const char* deviceId) const;

private:
    static std::string_view Key(const char* text, size_t bytes);

    AlarmRelateList m_list;
    mutable std::unordered_map<std::string, std::vector<size_t>> m_bySource;
    mutable bool m_indexed = false;
};
