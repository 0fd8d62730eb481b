// Window timers. Each timer is a Qt timer of one host object on the interface
// thread, so timers keep firing inside nested (modal) event loops. In manual
// mode (tests) no Qt timer runs; AdvanceTimers steps virtual time instead.
// The layer's own timers share the host and its clock, under keys of their own.

#include "platform/win/MessageQueue.h"

#include "platform/win/Clock.h"
#include "platform/win/Wnd.h"
#include "platform/win/detail/Dispatch.h"
#include "platform/win/detail/LayerTimer.h"
#include "platform/win/detail/WndRecord.h"

#include <QObject>
#include <QTimerEvent>

#include <functional>
#include <map>
#include <memory>
#include <tuple>

using namespace kavo::win::detail;

namespace {

// Window, id, and whether the timer is the layer's own.
using TimerKey = std::tuple<std::uint32_t, UINT_PTR, bool>;

struct Timer
{
    HWND hwnd;
    UINT_PTR id;
    UINT elapse;
    int qtId = 0;
    ULONGLONG due = 0; // manual mode: virtual time of the next firing
    std::function<void()> proc; // a layer timer's work
};

void Fire(const TimerKey& key);

class TimerHost : public QObject
{
public:
    std::map<TimerKey, Timer> timers;
    std::map<int, TimerKey> byQtId;
    bool manual = false;
    ULONGLONG now = 0; // manual mode virtual time

    void Start(const TimerKey& key, Timer& t)
    {
        if (manual) {
            t.due = now + std::max<UINT>(t.elapse, 1);
            t.qtId = 0;
            return;
        }
        t.qtId = startTimer(static_cast<int>(std::max<UINT>(t.elapse, 1)), Qt::PreciseTimer);
        byQtId[t.qtId] = key;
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
        const TimerKey key = it->second;
        Fire(key);
    }
};

TimerHost& Host()
{
    static TimerHost* host = new TimerHost;
    return *host;
}

void Fire(const TimerKey& key)
{
    const auto [value, id, layer] = key;
    const HWND hWnd = HWND::FromValue(value);
    if (!IsLive(hWnd))
        return;
    if (layer) {
        auto it = Host().timers.find(key);
        if (it == Host().timers.end())
            return;
        // A copy: the work may restart or kill its own timer.
        const std::function<void()> proc = it->second.proc;
        if (proc)
            proc();
        return;
    }
    MSG msg{hWnd, WM_TIMER, static_cast<WPARAM>(id), 0, GetTickCount(), POINT{0, 0}};
    DeliverMessage(&msg);
}

// Starts, or restarts, the timer under key.
void Set(const TimerKey& key, HWND hWnd, UINT elapse, std::function<void()> proc)
{
    TimerHost& host = Host();
    auto it = host.timers.find(key);
    if (it != host.timers.end()) {
        host.Stop(it->second);
        host.timers.erase(it);
    }
    Timer& t = host.timers[key];
    t.hwnd = hWnd;
    t.id = std::get<1>(key);
    t.elapse = elapse;
    t.proc = std::move(proc);
    host.Start(key, t);
}

BOOL Kill(const TimerKey& key)
{
    TimerHost& host = Host();
    auto it = host.timers.find(key);
    if (it == host.timers.end())
        return FALSE;
    host.Stop(it->second);
    host.timers.erase(it);
    return TRUE;
}

} // namespace

namespace kavo::win::detail {

void KillWindowTimers(HWND hWnd)
{
    TimerHost& host = Host();
    for (auto it = host.timers.begin(); it != host.timers.end();) {
        if (std::get<0>(it->first) == hWnd.Value()) {
            host.Stop(it->second);
            it = host.timers.erase(it);
        } else {
            ++it;
        }
    }
}

void SetLayerTimer(HWND hWnd, UINT_PTR id, UINT elapse, std::function<void()> proc)
{
    if (IsLive(hWnd) && IsInterfaceThread())
        Set(TimerKey{hWnd.Value(), id, true}, hWnd, elapse, std::move(proc));
}

void KillLayerTimer(HWND hWnd, UINT_PTR id)
{
    Kill(TimerKey{hWnd.Value(), id, true});
}

} // namespace kavo::win::detail

UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, void*)
{
    if (!IsLive(hWnd) || !IsInterfaceThread())
        return 0;
    Set(TimerKey{hWnd.Value(), nIDEvent, false}, hWnd, uElapse, nullptr);
    return nIDEvent ? nIDEvent : 1;
}

BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent)
{
    return Kill(TimerKey{hWnd.Value(), uIDEvent, false});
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
        host.Start(key, t);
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
        const TimerKey* next = nullptr;
        ULONGLONG due = 0;
        for (const auto& [key, t] : host.timers) {
            if (t.due <= end && (!next || t.due < due)) {
                next = &key;
                due = t.due;
            }
        }
        if (!next)
            break;
        const TimerKey key = *next;
        if (kavo::CClock::IsFrozen() && due > host.now)
            kavo::CClock::Advance(due - host.now);
        host.now = due;
        Timer& t = host.timers.at(key);
        t.due = due + std::max<UINT>(t.elapse, 1);
        Fire(key);
    }
    if (kavo::CClock::IsFrozen() && end > host.now)
        kavo::CClock::Advance(end - host.now);
    host.now = end;
}

} // namespace kavo::win
