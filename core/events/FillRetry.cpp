/*
 * Plans the next try after a failure; each Failed call arms one try, which TakeDue hands out once.
 */
#include "core/events/FillRetry.h"

#include <algorithm>

void CFillRetry::Failed(ULONGLONG now)
{
    // Successive failures wait 1000, 2000 and so on to 32000, then 60000, because 64000 is over
    // the cap.
    m_wait = m_failures == 0 ? kFirstWaitMs : std::min(m_wait * 2, kLongestWaitMs);
    ++m_failures;
    m_dueAt = now + m_wait;
    m_due = true;
}

void CFillRetry::Succeeded()
{
    m_failures = 0;
    m_wait = 0;
    m_due = false;
}

bool CFillRetry::TakeDue(ULONGLONG now)
{
    if (!IsDue(now))
        return false;
    m_due = false;
    return true;
}
