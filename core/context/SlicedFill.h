#pragma once

#include <functional>
#include <vector>

class CSliceBudget;

// The fill of a view from the organisation's nodes a slice at a time on the
// context's slice queue (the device trees, the device state list, the alarm
// centre's device grid after a reload). While it runs the view holds only a
// part of the organisation: a road that reads the view whole (walks, counts,
// finds, selects, scrolls to, drags from, exports or saves from it) asks
// Finish first, or hands what it does to WhenFilled. A reload of the
// directory frees the nodes a fill walks: its next slice drops the fill
// instead, with what waits for it (the reload's own refill follows).
// Interface thread only.
class CSlicedFill
{
public:
    // One slice of the fill within the budget; true once the view is filled.
    using Slice = std::function<bool(CSliceBudget&)>;

    CSlicedFill() = default;
    ~CSlicedFill();
    CSlicedFill(const CSlicedFill&) = delete;
    CSlicedFill& operator=(const CSlicedFill&) = delete;

    // Drops the fill under way and queues this one. Its first slice runs now
    // when no other job waits; without the queue's window the whole fill does.
    void Begin(Slice slice);
    // Drops the fill under way with what waits for it.
    void End();
    bool IsFilling() const;
    // The view whole now: what is left of the fill runs at once.
    void Finish();
    // Runs the action now, or once the fill under way is done.
    void WhenFilled(std::function<void()> action);

private:
    unsigned m_ticket = 0;
    std::vector<std::function<void()>> m_whenFilled;
};
