#pragma once

#include <deque>
#include <functional>
#include <memory>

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

    CSlicedFill();
    ~CSlicedFill();
    CSlicedFill(const CSlicedFill&) = delete;
    CSlicedFill& operator=(const CSlicedFill&) = delete;

    // Drops the fill under way and queues this one. Its first slice runs now
    // when no other job waits; without the queue's window the whole fill does.
    void Begin(Slice slice);
    // Drops the fill under way with what waits for it.
    void End();
    bool IsFilling() const;
    // The view whole now: what is left of the fill runs at once; true then.
    // Asked from within the fill's own slice (or a loop that slice opened),
    // the fill cannot go on before that slice returns: the rest runs as soon
    // as it does, and Finish says false (the caller hands what it does to
    // WhenFilled instead).
    bool Finish();
    // Runs the action now, or once the fill under way is done. The actions
    // waiting run in the order given, as long as the view is not ended or
    // refilled by one of them.
    void WhenFilled(std::function<void()> action);

private:
    // Shared with the queued job, which may outlive the view (an action that
    // closes the view).
    struct tagState
    {
        unsigned fill = 0; // the number of the latest fill begun or ended
        bool filling = false;
        unsigned ticket = 0;
        std::deque<std::function<void()>> whenFilled;
    };

    static void RunWaiting(const std::shared_ptr<tagState>& state, unsigned fill);

    std::shared_ptr<tagState> m_state;
};
