#include "platform/win/WaitDelivering.h"

#include "platform/win/detail/ModalLoop.h"
#include "platform/win/detail/ModalScope.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <thread>

namespace kavo::win {

bool WaitDelivering(const std::function<void()>& work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() != app->thread()) {
        work();
        return true;
    }
    QEventLoop loop;
    std::thread worker([&] {
        work();
        // Dropped by Qt when the loop has gone (WM_QUIT ended it first).
        QMetaObject::invokeMethod(&loop, [&loop] { loop.exit(0); }, Qt::QueuedConnection);
    });
    // Run even when the work is quick: the loop's end is queued behind what
    // waited before the call, whatever the threads' timing.
    {
        const detail::CModalScope open;
        detail::RunLoop(loop);
    }
    worker.join();
    return !detail::QuitRequested();
}

} // namespace kavo::win
