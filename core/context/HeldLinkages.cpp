/*
 * Keeps refused wall linkages in a queue, each method under the one lock, so a linkage is either
 * still held or in one caller's hands.
 */
#include "core/context/HeldLinkages.h"

#include <utility>

std::optional<CHeldLinkages::tagHeld> CHeldLinkages::Hold(tagHeld held)
{
    std::lock_guard hold(m_lock);
    m_held.push_back(std::move(held));
    if (m_held.size() <= kBound)
        return std::nullopt;
    // The 33rd entry pushes the first out, so one call lets go of at most one.
    tagHeld oldest = std::move(m_held.front());
    m_held.pop_front();
    return oldest;
}

void CHeldLinkages::Released(int server, const std::string& alarmId)
{
    std::lock_guard hold(m_lock);
    std::erase_if(m_held, [&](const tagHeld& held) { return held.server == server && held.alarmId == alarmId; });
}

std::vector<CHeldLinkages::tagHeld> CHeldLinkages::TakeAll()
{
    std::lock_guard hold(m_lock);
    std::vector<tagHeld> held(std::make_move_iterator(m_held.begin()), std::make_move_iterator(m_held.end()));
    m_held.clear();
    return held;
}

void CHeldLinkages::Clear()
{
    std::lock_guard hold(m_lock);
    m_held.clear();
}
