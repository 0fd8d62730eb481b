#pragma once

#include "platform/win/MessageMap.h"
#include "platform/win/WinTypes.h"
#include "platform/win/Wnd.h"

#include <deque>
#include <functional>

// What one slice of a job may still do: units of work (an item placed, a
// row filled) up to the queue's share, and, once a first part of that share
// is done, as long as the layer's clock has not passed the slice's time.
class CSliceBudget
{
public:
    CSliceBudget(int units, ULONGLONG ms);
    // Counts work done; false once the slice has done its share.
    bool Spend(int units = 1);

private:
    int m_left;
    int m_untilClock;
    ULONGLONG m_start;
    ULONGLONG m_ms;
};

// Long work of the interface thread (the refills of a large organisation
// after a reload) done a slice at a time: one slice per turn of the message
// loop, so the windows answer, and events are routed, between slices. Jobs
// run in the order they were queued. A job queued while no other waits runs
// its first slice at once, so a small organisation is done before the call
// returns. Without its window the queue runs every job through at once.
class CSliceQueue : public CWnd
{
public:
    // Runs one slice of a job within the budget; true when the job is done.
    using Job = std::function<bool(CSliceBudget&)>;
    static constexpr int kUnitsPerSlice = 4096;
    static constexpr ULONGLONG kMsPerSlice = 15;

    ~CSliceQueue() override;

    // The hidden window the next slice is posted to.
    BOOL CreateHidden(CWnd* parent);
    // Queues a job; its ticket (never 0) names it until it is done. The
    // ticket is also written to *ticket, where given, before any slice of
    // the job runs.
    unsigned Add(Job job, unsigned* ticket = nullptr);
    // Drops a job unrun; nothing for a job done or unknown.
    void Cancel(unsigned ticket);
    // Runs what is left of a job at once; true once it is done (or was not
    // queued). A job whose slice is under way (Finish asked from within it,
    // or from a loop it opened) cannot run again before that slice returns:
    // its rest then runs at once when the slice returns, and Finish says
    // false.
    bool Finish(unsigned ticket);
    bool IsQueued(unsigned ticket) const;
    bool IsEmpty() const { return m_jobs.empty(); }
    // Drops every job (teardown).
    void DropAll() { m_jobs.clear(); }
    // A smaller share shows a test the work between slices.
    void SetUnitsPerSlice(int units) { m_unitsPerSlice = units; }

protected:
    DECLARE_MESSAGE_MAP()

    LRESULT OnRunSlice(WPARAM wParam, LPARAM lParam);
    void OnTimer(UINT_PTR nIDEvent);

private:
    // A post refused (the message queue full) is tried again on this timer.
    static constexpr UINT_PTR kRetryTimer = 1;
    static constexpr UINT kRetryPeriodMs = 10;

    struct Entry
    {
        unsigned ticket;
        Job job;
        // A slice of the job is under way (the job is out of its entry).
        bool running = false;
        // Finish was asked while a slice was under way.
        bool finishWanted = false;
    };

    std::deque<Entry>::iterator Find(unsigned ticket);
    // Runs one slice of the job (its rest, when a finish was asked meanwhile);
    // true when it is done (or left the queue meanwhile), false when not, or
    // when a slice of it is under way already.
    bool RunSlice(unsigned ticket);
    // One slice of the first job queued.
    void RunFirstSlice();
    void PostNext();

    std::deque<Entry> m_jobs;
    unsigned m_lastTicket = 0;
    // Slices under way, one within another's nested loop.
    int m_slicesRunning = 0;
    bool m_posted = false;
    int m_unitsPerSlice = kUnitsPerSlice;
};
