/*
 * Finds the rules of one alarm source through a map from id to list places, rebuilt at the first
 * lookup after a change.
 */
#include "alarm/engine/RelationTable.h"

#include <cstring>

namespace {

// A rule's id as the alarm centre's copy keeps it: 31 characters at most.
constexpr size_t kKeyBytes = 31;

} // namespace

std::string_view CRelationTable::Key(const char* text, size_t bytes)
{
    // strnlen stops at the bound, so an id of 40 characters is keyed by its first 31; null gives
    // an empty key.
    return text ? std::string_view(text, strnlen(text, bytes)) : std::string_view();
}

const std::vector<size_t>& CRelationTable::RulesOf(const char* deviceId) const
{
    if (!m_indexed) {
        m_bySource.clear();
        for (size_t place = 0; place < m_list.size(); ++place)
            m_bySource[std::string(Key(m_list[place].devid, kKeyBytes))].push_back(place);
        m_indexed = true;
    }
    static const std::vector<size_t> kNone;
    const auto found = m_bySource.find(std::string(Key(deviceId, kKeyBytes)));
    return found == m_bySource.end() ? kNone : found->second;
}
