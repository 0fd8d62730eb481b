#include "platform/win/WaitDelivering.h"

#include "platform/win/detail/ModalLoop.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <thread>

namespace kavo::win {

void WaitDelivering(const std::function<void()>& work)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    QEventLoop loop;
    std::atomic<bool> done = false;
    std::thread worker([&] {
        work();
        done = true;
        // Dropped by Qt when the loop has gone (WM_QUIT ended it first).
        QMetaObject::invokeMethod(&loop, [&loop] { loop.exit(0); }, Qt::QueuedConnection);
    });
    if (!done)
        detail::RunLoop(loop);
    worker.join();
}

} // namespace kavo::win
