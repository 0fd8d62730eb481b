// Window timers. Each timer is a Qt timer of one host object on the interface
// thread, so timers keep firing inside nested (modal) event loops. In manual
// mode (tests) no Qt timer runs; AdvanceTimers steps virtual time instead.

#include "platform/win/MessageQueue.h"

#include "platform/win/Clock.h"
#include "platform/win/Wnd.h"
#include "platform/win/detail/Dispatch.h"
#include "platform/win/detail/WndRecord.h"

#include <QObject>
#include <QTimerEvent>

#include <map>
#include <memory>

using namespace kavo::win::detail;

namespace {

struct Timer
{
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    int qtId = 0;
    ULONGLONG due = 0; // manual mode: virtual time of the next firing
};

void Fire(HWND hWnd, UINT_PTR id);

class TimerHost : public QObject
{
public:
    std::map<std::pair<std::uint32_t, UINT_PTR>, Timer> timers;
    std::map<int, std::pair<std::uint32_t, UINT_PTR>> byQtId;
    bool manual = false;
    ULONGLONG now = 0; // manual mode virtual time

    void Start(Timer& t)
    {
        if (manual) {
            t.due = now + std::max<UINT>(t.elapse, 1);
            t.qtId = 0;
            return;
        }
        t.qtId = startTimer(static_cast<int>(std::max<UINT>(t.elapse, 1)), Qt::PreciseTimer);
        byQtId[t.qtId] = {t.hwnd.Value(), t.id};
    }

    void Stop(Timer& t)
    {
        if (t.qtId) {
            killTimer(t.qtId);
            byQtId.erase(t.qtId);
            t.qtId = 0;
        }
    }

protected:
    void timerEvent(QTimerEvent* e) override
    {
        auto it = byQtId.find(e->timerId());
        if (it == byQtId.end())
            return;
        const auto key = it->second;
        Fire(HWND::FromValue(key.first), key.second);
    }
};

TimerHost& Host()
{
    static TimerHost* host = new TimerHost;
    return *host;
}

void Fire(HWND hWnd, UINT_PTR id)
{
    if (!IsLive(hWnd))
        return;
    MSG msg{hWnd, WM_TIMER, static_cast<WPARAM>(id), 0, GetTickCount(), POINT{0, 0}};
    DeliverMessage(&msg);
}

} // namespace

namespace kavo::win::detail {

void KillWindowTimers(HWND hWnd)
{
    TimerHost& host = Host();
    for (auto it = host.timers.begin(); it != host.timers.end();) {
        if (it->first.first == hWnd.Value()) {
            host.Stop(it->second);
            it = host.timers.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace kavo::win::detail

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, void*)
{
    if (!IsLive(hWnd) || !IsInterfaceThread())
        return 0;
    TimerHost& host = Host();
    const auto key = std::make_pair(hWnd.Value(), nIDEvent);
    auto it = host.timers.find(key);
    if (it != host.timers.end()) {
        host.Stop(it->second);
        host.timers.erase(it);
    }
    Timer& t = host.timers[key];
    t.hwnd = hWnd;
    t.id = nIDEvent;
    t.elapse = uElapse;
    host.Start(t);
    return nIDEvent ? nIDEvent : 1;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent)
{
    TimerHost& host = Host();
    auto it = host.timers.find(std::make_pair(hWnd.Value(), uIDEvent));
    if (it == host.timers.end())
        return FALSE;
    host.Stop(it->second);
    host.timers.erase(it);
    return TRUE;
}

UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, void* lpfnTimer)
{
    return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}

BOOL CWnd::KillTimer(UINT_PTR nIDEvent)
{
    return ::KillTimer(m_hWnd, nIDEvent);
}

namespace kavo::win {

void SetManualTimers(bool manual)
{
    TimerHost& host = Host();
    if (host.manual == manual)
        return;
    host.manual = manual;
    for (auto& [key, t] : host.timers) {
        host.Stop(t);
        host.Start(t);
    }
}

void AdvanceTimers(DWORD ms)
{
    TimerHost& host = Host();
    if (!host.manual)
        return;
    const ULONGLONG end = host.now + ms;
    for (;;) {
        // The earliest due timer within the step; ties go in order of window and id.
        const Timer* next = nullptr;
        for (const auto& [key, t] : host.timers) {
            if (t.due <= end && (!next || t.due < next->due))
                next = &t;
        }
        if (!next)
            break;
        const ULONGLONG due = next->due;
        const HWND hWnd = next->hwnd;
        const UINT_PTR id = next->id;
        if (kavo::CClock::IsFrozen() && due > host.now)
            kavo::CClock::Advance(due - host.now);
        host.now = due;
        auto it = host.timers.find(std::make_pair(hWnd.Value(), id));
        it->second.due = due + std::max<UINT>(it->second.elapse, 1);
        Fire(hWnd, id);
    }
    if (kavo::CClock::IsFrozen() && end > host.now)
        kavo::CClock::Advance(end - host.now);
    host.now = end;
}

} // namespace kavo::win
