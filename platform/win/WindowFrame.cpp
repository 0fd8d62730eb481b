#include "platform/win/WindowFrame.h"

#include "platform/win/detail/WindowFrameStore.h"
#include "platform/win/detail/WndRecord.h"

#include <QCoreApplication>
#include <QThread>

#include <map>
#include <mutex>

namespace kavo::win {

namespace {

constexpr int kMaxSide = 8192;

std::mutex& StoreLock()
{
    static std::mutex lock;
    return lock;
}

std::map<uint32_t, QImage>& Store()
{
    static std::map<uint32_t, QImage> store;
    return store;
}

// The repaint runs on the interface thread, where widgets live.
void QueueRepaint(HWND window)
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return;
    auto repaint = [window] {
        if (detail::WndRecord* record = detail::Record(window); record && record->widget)
            record->widget->update();
    };
    if (QThread::currentThread() == app->thread())
        repaint();
    else
        QMetaObject::invokeMethod(app, repaint, Qt::QueuedConnection);
}

} // namespace

bool PresentWindowFrame(HWND window, int width, int height, const uint32_t* pixels)
{
    if (!pixels || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide || !detail::IsLive(window))
        return false;
    QImage image(reinterpret_cast<const uchar*>(pixels), width, height, width * 4, QImage::Format_RGB32);
    {
        std::lock_guard<std::mutex> hold(StoreLock());
        Store()[window.Value()] = image.copy();
    }
    QueueRepaint(window);
    return true;
}

bool CopyWindowFrame(HWND from, HWND to)
{
    if (!detail::IsLive(to))
        return false;
    {
        std::lock_guard<std::mutex> hold(StoreLock());
        const auto it = Store().find(from.Value());
        if (it == Store().end())
            return false;
        const QImage picture = it->second;
        Store()[to.Value()] = picture;
    }
    QueueRepaint(to);
    return true;
}

void ClearWindowFrame(HWND window)
{
    {
        std::lock_guard<std::mutex> hold(StoreLock());
        if (Store().erase(window.Value()) == 0)
            return;
    }
    QueueRepaint(window);
}

bool HasWindowFrame(HWND window)
{
    std::lock_guard<std::mutex> hold(StoreLock());
    return Store().count(window.Value()) != 0;
}

bool GetWindowFrameSize(HWND window, int* width, int* height)
{
    std::lock_guard<std::mutex> hold(StoreLock());
    const auto it = Store().find(window.Value());
    if (it == Store().end() || !width || !height)
        return false;
    *width = it->second.width();
    *height = it->second.height();
    return true;
}

namespace detail {

QImage WindowFrameImage(HWND window)
{
    std::lock_guard<std::mutex> hold(StoreLock());
    const auto it = Store().find(window.Value());
    return it == Store().end() ? QImage() : it->second;
}

void DropWindowFrame(HWND window)
{
    std::lock_guard<std::mutex> hold(StoreLock());
    Store().erase(window.Value());
}

} // namespace detail

} // namespace kavo::win
