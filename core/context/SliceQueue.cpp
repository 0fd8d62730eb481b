#include "core/context/SliceQueue.h"

#include "core/events/RoutingMessages.h"
#include "platform/win/Clock.h"
#include "platform/win/MessageQueue.h"

#include <algorithm>
#include <utility>

namespace {

// Units a slice does before it looks at the clock: a small refill is done in
// one slice however slow the machine.
constexpr int kUnitsBeforeClock = 256;
// The clock is read once every so many units.
constexpr int kUnitsPerClockLook = 64;

} // namespace

CSliceBudget::CSliceBudget(int units, ULONGLONG ms)
    : m_left(units), m_untilClock(kUnitsBeforeClock), m_start(GetTickCount64()), m_ms(ms)
{
}

bool CSliceBudget::Spend(int units)
{
    m_left -= units;
    if (m_left <= 0)
        return false;
    m_untilClock -= units;
    if (m_untilClock > 0)
        return true;
    m_untilClock = kUnitsPerClockLook;
    return GetTickCount64() - m_start < m_ms;
}

BEGIN_MESSAGE_MAP(CSliceQueue, CWnd)
    ON_MESSAGE(WM_KAVO_RUN_SLICE, &CSliceQueue::OnRunSlice)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CSliceQueue::~CSliceQueue()
{
    m_jobs.clear();
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CSliceQueue::CreateHidden(CWnd* parent)
{
    if (GetSafeHwnd())
        return TRUE;
    if (!Create(nullptr, nullptr, WS_OVERLAPPEDWINDOW, CRect(0, 0, 0, 0), parent, 0))
        return FALSE;
    ShowWindow(SW_HIDE);
    return TRUE;
}

unsigned CSliceQueue::Add(Job job, unsigned* ticketOut)
{
    const bool first = m_jobs.empty();
    const unsigned ticket = ++m_lastTicket == 0 ? ++m_lastTicket : m_lastTicket;
    m_jobs.push_back(Entry{ticket, std::move(job)});
    if (ticketOut != nullptr)
        *ticketOut = ticket;
    if (!GetSafeHwnd()) {
        Finish(ticket);
        return ticket;
    }
    if (first)
        RunSlice(ticket);
    PostNext();
    return ticket;
}

void CSliceQueue::Cancel(unsigned ticket)
{
    const auto it = Find(ticket);
    if (it != m_jobs.end())
        m_jobs.erase(it);
}

bool CSliceQueue::Finish(unsigned ticket)
{
    const auto it = Find(ticket);
    if (it != m_jobs.end() && it->running) {
        it->finishWanted = true;
        return false;
    }
    while (IsQueued(ticket) && !RunSlice(ticket)) {
    }
    PostNext();
    return true;
}

bool CSliceQueue::IsQueued(unsigned ticket) const
{
    return ticket != 0 && std::any_of(m_jobs.begin(), m_jobs.end(),
                                      [ticket](const Entry& entry) { return entry.ticket == ticket; });
}

std::deque<CSliceQueue::Entry>::iterator CSliceQueue::Find(unsigned ticket)
{
    return std::find_if(m_jobs.begin(), m_jobs.end(), [ticket](const Entry& entry) { return entry.ticket == ticket; });
}

bool CSliceQueue::RunSlice(unsigned ticket)
{
    auto it = Find(ticket);
    if (it == m_jobs.end())
        return true;
    if (it->running)
        return false;
    // The job leaves its entry while it runs: it may queue or cancel jobs,
    // its own included.
    Job job = std::move(it->job);
    it->running = true;
    ++m_slicesRunning;
    bool done = false;
    bool left = false;
    do {
        CSliceBudget budget(m_unitsPerSlice, kMsPerSlice);
        done = job(budget);
        it = Find(ticket);
        left = it == m_jobs.end();
    } while (!done && !left && it->finishWanted);
    --m_slicesRunning;
    if (left)
        return true;
    if (done) {
        m_jobs.erase(it);
    } else {
        it->job = std::move(job);
        it->running = false;
    }
    return done;
}

void CSliceQueue::RunFirstSlice()
{
    const auto it = std::find_if(m_jobs.begin(), m_jobs.end(), [](const Entry& entry) { return !entry.running; });
    if (it != m_jobs.end())
        RunSlice(it->ticket);
}

void CSliceQueue::PostNext()
{
    if (m_posted || m_jobs.empty() || !GetSafeHwnd())
        return;
    m_posted = PostMessage(WM_KAVO_RUN_SLICE) != FALSE;
    if (!m_posted)
        SetTimer(kRetryTimer, kRetryPeriodMs, nullptr);
}

LRESULT CSliceQueue::OnRunSlice(WPARAM, LPARAM)
{
    m_posted = false;
    // Delivered in a nested loop (a box, a modal dialog) that a slice opened:
    // no slice runs within another, and posting again here would only come
    // back at once, turn after turn. The slice posts the next when it ends.
    if (m_slicesRunning != 0)
        return 0;
    RunFirstSlice();
    PostNext();
    return 0;
}

void CSliceQueue::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kRetryTimer) {
        KillTimer(kRetryTimer);
        PostNext();
    }
    CWnd::OnTimer(nIDEvent);
}
