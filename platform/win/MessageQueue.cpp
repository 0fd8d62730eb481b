#include "platform/win/MessageQueue.h"

#include "platform/win/Clock.h"
#include "platform/win/Wnd.h"
#include "platform/win/detail/Dispatch.h"
#include "platform/win/detail/ModalLoop.h"
#include "platform/win/detail/WndRecord.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThread>

#include <cwctype>
#include <deque>
#include <map>
#include <mutex>
#include <string>

using namespace kavo::win::detail;

namespace {

const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kResumeEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kTurnEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// A turn of the event loop delivers messages for this long at most; the rest
// wait for the next turn, so input, paints and timers come between long
// handlers (a login's reloads) instead of after all of them.
constexpr qint64 kTurnBudgetMs = 15;

// Delivers queued messages on the interface thread: one wake event per posted
// message, so a modal loop started by a handler goes on delivering the rest.
// A turn that runs out of budget takes back the wakes still waiting and
// leaves every waiting message to one resume event: with thousands waiting,
// cutting a turn costs no more than with one.
class Pump : public QObject
{
public:
    bool event(QEvent* e) override;

private:
    // Whether this turn's deliveries have used up its budget. The first
    // delivery of a turn posts a marker, which Qt hands out only at the next
    // turn: its arrival ends the turn.
    bool TurnSpent();
    // Ends this turn's deliveries: what waits is owed to the one resume.
    void CutTurn();
    // Delivers owed messages until they are done or the turn is spent.
    void Resume();
    void PostResume();

    QElapsedTimer m_turn;
    bool m_turnMarked = false;
    bool m_resumePosted = false;
};

struct Queue
{
    std::mutex lock;
    std::deque<MSG> messages;
    Pump* pump = nullptr;
    std::size_t unwoken = 0; // posted before the pump existed
    std::size_t owed = 0; // waiting messages whose wakes a cut turn took back
};

Queue& TheQueue()
{
    static Queue queue;
    return queue;
}

// The pump, made on first use once the application object exists. Called with the lock held.
Pump* PumpLocked(Queue& q)
{
    if (q.pump)
        return q.pump;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return nullptr;
    q.pump = new Pump;
    if (q.pump->thread() != app->thread())
        q.pump->moveToThread(app->thread());
    for (; q.unwoken > 0; --q.unwoken)
        QCoreApplication::postEvent(q.pump, new QEvent(kWakeEvent));
    return q.pump;
}

bool TakeFront(MSG& out)
{
    Queue& q = TheQueue();
    std::lock_guard guard(q.lock);
    if (q.messages.empty())
        return false;
    out = q.messages.front();
    q.messages.pop_front();
    return true;
}

void Deliver(MSG& msg)
{
    if (msg.message == WM_QUIT) {
        QuitLoops(static_cast<int>(msg.wParam));
        return;
    }
    if (msg.hwnd && !IsLive(msg.hwnd))
        return;
    DeliverMessage(&msg);
}

bool Pump::TurnSpent()
{
    if (!m_turnMarked) {
        m_turnMarked = true;
        m_turn.start();
        QCoreApplication::postEvent(this, new QEvent(kTurnEvent));
        return false;
    }
    return m_turn.elapsed() >= kTurnBudgetMs;
}

void Pump::CutTurn()
{
    Queue& q = TheQueue();
    {
        // Under the queue's lock no post slips between the wakes taken back
        // and the count of what waits.
        std::lock_guard guard(q.lock);
        QCoreApplication::removePostedEvents(this, kWakeEvent);
        q.owed = q.messages.size();
        if (q.owed == 0)
            return;
    }
    PostResume();
}

void Pump::PostResume()
{
    if (m_resumePosted)
        return;
    m_resumePosted = true;
    QCoreApplication::postEvent(this, new QEvent(kResumeEvent));
}

void Pump::Resume()
{
    m_resumePosted = false;
    Queue& q = TheQueue();
    for (;;) {
        if (TurnSpent()) {
            CutTurn();
            return;
        }
        MSG msg{};
        bool more = false;
        {
            std::lock_guard guard(q.lock);
            if (q.owed == 0 || q.messages.empty()) {
                q.owed = 0;
                return;
            }
            --q.owed;
            msg = q.messages.front();
            q.messages.pop_front();
            more = q.owed > 0;
        }
        // Posted before the handler runs: a modal loop it opens delivers the rest.
        if (more)
            PostResume();
        Deliver(msg);
    }
}

bool Pump::event(QEvent* e)
{
    if (e->type() == kTurnEvent) {
        m_turnMarked = false;
        return true;
    }
    if (e->type() == kResumeEvent) {
        Resume();
        return true;
    }
    if (e->type() != kWakeEvent)
        return QObject::event(e);
    if (TurnSpent()) {
        CutTurn();
        return true;
    }
    MSG msg{};
    if (TakeFront(msg))
        Deliver(msg);
    return true;
}

// Windows keeps at most this many posted messages waiting; a post beyond fails.
constexpr std::size_t kQueueLimit = 10000;

bool Post(const MSG& msg)
{
    Queue& q = TheQueue();
    std::lock_guard guard(q.lock);
    if (q.messages.size() >= kQueueLimit && msg.message != WM_QUIT)
        return false;
    q.messages.push_back(msg);
    if (Pump* pump = PumpLocked(q))
        QCoreApplication::postEvent(pump, new QEvent(kWakeEvent));
    else
        ++q.unwoken;
    return true;
}

bool InRange(UINT message, UINT low, UINT high)
{
    return (low == 0 && high == 0) || (message >= low && message <= high);
}

} // namespace

namespace kavo::win {

bool DeliveriesPutOff()
{
    Queue& q = TheQueue();
    std::lock_guard guard(q.lock);
    return q.owed > 0 && !q.messages.empty();
}

} // namespace kavo::win

LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (IsInterfaceThread()) {
        CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
        return pWnd ? CallWndProc(pWnd, Msg, wParam, lParam) : 0;
    }
    if (!IsLive(hWnd))
        return 0;
    Pump* pump = nullptr;
    {
        Queue& q = TheQueue();
        std::lock_guard guard(q.lock);
        pump = PumpLocked(q);
    }
    if (!pump)
        return 0;
    LRESULT result = 0;
    QMetaObject::invokeMethod(
        pump,
        [&] {
            if (CWnd* pWnd = CWnd::FromHandlePermanent(hWnd))
                result = CallWndProc(pWnd, Msg, wParam, lParam);
        },
        Qt::BlockingQueuedConnection);
    return result;
}

BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    if (hWnd && !IsLive(hWnd))
        return FALSE;
    return Post(MSG{hWnd, Msg, wParam, lParam, GetTickCount(), POINT{0, 0}}) ? TRUE : FALSE;
}

BOOL PostThreadMessageW(DWORD, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    return Post(MSG{HWND(), Msg, wParam, lParam, GetTickCount(), POINT{0, 0}}) ? TRUE : FALSE;
}

void PostQuitMessage(int nExitCode)
{
    Post(MSG{HWND(), WM_QUIT, static_cast<WPARAM>(nExitCode), 0, GetTickCount(), POINT{0, 0}});
}

BOOL PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    Queue& q = TheQueue();
    std::lock_guard guard(q.lock);
    for (auto it = q.messages.begin(); it != q.messages.end(); ++it) {
        if ((hWnd && it->hwnd != hWnd) || !InRange(it->message, wMsgFilterMin, wMsgFilterMax))
            continue;
        if (lpMsg)
            *lpMsg = *it;
        if (wRemoveMsg & PM_REMOVE)
            q.messages.erase(it);
        return TRUE;
    }
    return FALSE;
}

LRESULT DispatchMessageW(const MSG* lpMsg)
{
    if (!lpMsg)
        return 0;
    MSG copy = *lpMsg;
    Deliver(copy);
    return 0;
}

BOOL TranslateMessage(const MSG*)
{
    return FALSE;
}

UINT RegisterWindowMessageW(LPCTSTR lpString)
{
    if (!lpString || !*lpString)
        return 0;
    static std::mutex lock;
    static std::map<std::wstring, UINT> names;
    std::wstring key(lpString);
    for (wchar_t& c : key)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    std::lock_guard guard(lock);
    auto [it, added] = names.emplace(key, static_cast<UINT>(0xC000 + names.size()));
    return added && it->second > 0xFFFF ? 0 : it->second;
}
