#include "platform/win/AwaitedWrites.h"

#include "platform/win/WinError.h"
#include "platform/win/detail/FileSyncer.h"
#include "platform/win/detail/ModalLoop.h"
#include "platform/win/detail/ModalScope.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <mutex>

namespace kavo {
namespace {

// The loops of the waits running, woken when a write ends.
std::mutex g_lock;
std::vector<QEventLoop*> g_loops;

void WakeWaits()
{
    std::lock_guard hold(g_lock);
    for (QEventLoop* loop : g_loops)
        QMetaObject::invokeMethod(loop, [loop] { loop->exit(0); }, Qt::QueuedConnection);
}

class CWaitingLoop
{
public:
    explicit CWaitingLoop(QEventLoop& loop) : m_loop(loop)
    {
        static std::once_flag installed;
        std::call_once(installed, [] { win::detail::SetWriteEnded(WakeWaits); });
        std::lock_guard hold(g_lock);
        g_loops.push_back(&m_loop);
    }
    ~CWaitingLoop()
    {
        std::lock_guard hold(g_lock);
        g_loops.erase(std::remove(g_loops.begin(), g_loops.end(), &m_loop), g_loops.end());
    }
    CWaitingLoop(const CWaitingLoop&) = delete;
    CWaitingLoop& operator=(const CWaitingLoop&) = delete;

private:
    QEventLoop& m_loop;
};

} // namespace

CAwaitedWrites::CAwaitedWrites() : m_list(std::make_unique<win::detail::tagAwaitList>())
{
    win::detail::EnterAwait(*m_list);
}

CAwaitedWrites::~CAwaitedWrites()
{
    win::detail::LeaveAwait(*m_list);
}

std::vector<tagUnsavedFile> CAwaitedWrites::Wait()
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kBoundMs);
    std::vector<tagUnsavedFile> failed;
    while (!win::detail::Settled(*m_list, &failed)) {
        if (win::detail::QuitRequested()) {
            // The program ends before the writes could land: not saved yet,
            // and still owed (the end lands them or names them).
            for (tagUnsavedFile& unsaved : win::detail::StillOnTheirWay(*m_list))
                failed.push_back(std::move(unsaved));
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        QEventLoop loop;
        const CWaitingLoop waking(loop);
        // A write may have ended before the loop could be woken.
        if (win::detail::Settled(*m_list, &failed))
            break;
        QTimer::singleShot(left, &loop, [&loop] { loop.exit(0); });
        // What other handlers write meanwhile is not this caller's to answer for.
        win::detail::tagAwaitList* const own = win::detail::SwapAwait(nullptr);
        const win::detail::CModalScope open;
        win::detail::RunLoopWithoutInput(loop);
        win::detail::SwapAwait(own);
    }
    return failed;
}

bool CAwaitedWrites::Succeeded(std::string* error)
{
    const std::vector<tagUnsavedFile> failed = Wait();
    if (failed.empty())
        return true;
    if (error)
        *error = failed.front().why;
    SetLastError(failed.front().error);
    return false;
}

} // namespace kavo
