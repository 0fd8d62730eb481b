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
    // Queues a job; its ticket (never 0) names it until it is done.
    unsigned Add(Job job);
    // Drops a job unrun; nothing for a job done or unknown.
    void Cancel(unsigned ticket);
    // Runs what is left of a job at once (not from within the job itself).
    void Finish(unsigned ticket);
    bool IsQueued(unsigned ticket) const;
    bool IsEmpty() const { return m_jobs.empty(); }
    // Drops every job (teardown).
    void DropAll() { m_jobs.clear(); }
    // A smaller share shows a test the work between slices.
    void SetUnitsPerSlice(int units) { m_unitsPerSlice = units; }
    // While held, the turns of the message loop run no slice (a test steps
    // them with RunNextSlice and acts between two); Add and Finish still run
    // theirs. Letting go goes on with the turns.
    void SetHeldForTest(bool held);
    // Runs one slice of the first job queued (not from within a job).
    void RunNextSlice();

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
    };

    std::deque<Entry>::iterator Find(unsigned ticket);
    // Runs one slice of the job; true when it is done (or left the queue meanwhile).
    bool RunSlice(unsigned ticket);
    void PostNext();

    std::deque<Entry> m_jobs;
    unsigned m_lastTicket = 0;
    unsigned m_running = 0;
    bool m_posted = false;
    bool m_held = false;
    int m_unitsPerSlice = kUnitsPerSlice;
};
