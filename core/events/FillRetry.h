#pragma once

#include "platform/win/WinTypes.h"

// When an organisation that could not be filled is asked for again: the
// first time a second after the failure, then each wait twice the last, up
// to a minute, until a fill succeeds. Interface thread only.
class CFillRetry
{
public:
    static constexpr ULONGLONG kFirstWaitMs = 1000;
    static constexpr ULONGLONG kLongestWaitMs = 60000;

    // A fill failed at `now`: the next try is due after the next wait.
    void Failed(ULONGLONG now);
    // A fill succeeded: nothing is due any more.
    void Succeeded();
    // Whether fills are failing (the grants may be out of date).
    bool Failing() const { return m_failures > 0; }
    bool IsDue(ULONGLONG now) const { return m_due && now >= m_dueAt; }
    // Whether the next try is due; taking it makes it no longer due.
    bool TakeDue(ULONGLONG now);
    // The wait before the next try.
    ULONGLONG Wait() const { return m_wait; }

private:
    unsigned m_failures = 0;
    ULONGLONG m_wait = 0;
    ULONGLONG m_dueAt = 0;
    bool m_due = false;
};
