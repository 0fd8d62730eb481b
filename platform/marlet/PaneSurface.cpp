/*
 * Holds the latest picture of one pane, scaled to the pane's size when it arrives, so that
 * painting only has to copy it. The lock covers the size and the picture; copying and scaling run
 * outside it, so a reader waits for no more than a swap.
 */
#include "platform/marlet/detail/PaneSurface.h"

#include <algorithm>
#include <utility>

#include "platform/marlet/detail/FrameSink.h"

CPaneSurface::CPaneSurface(uint32_t handle, std::shared_ptr<CFrameSink> sink)
    : m_handle(handle), m_sink(std::move(sink))
{
}

void CPaneSurface::SetSize(int width, int height)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_width = std::max(0, width);
    m_height = std::max(0, height);
}

bool CPaneSurface::Present(int width, int height, const uint32_t* pixels)
{
    if (!pixels || width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide)
        return false;
    int targetWidth = 0;
    int targetHeight = 0;
    // A resize after this point leaves a picture of the old size, which PaintPane then stretches.
    GetSize(&targetWidth, &targetHeight);

    // Copied with the alpha byte forced opaque: RGB32 is the format Qt draws fastest.
    QImage frame(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
    {
        // Source rows follow each other without padding, unlike those of a QImage, hence scanLine
        // for the target.
        const uint32_t* from = pixels + static_cast<size_t>(y) * static_cast<size_t>(width);
        auto* to = reinterpret_cast<uint32_t*>(frame.scanLine(y));
        for (int x = 0; x < width; ++x)
            to[x] = from[x] | 0xFF000000u;
    }
    if (targetWidth > 0 && targetHeight > 0 && (targetWidth != width || targetHeight != height))
        frame = frame.scaled(targetWidth, targetHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_frame.swap(frame);
    }
    // Called after the lock is released, so a sink may call Frame() at once without a deadlock.
    if (m_sink)
        m_sink->FrameArrived(m_handle);
    return true;
}

void CPaneSurface::GetSize(int* width, int* height) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    *width = m_width;
    *height = m_height;
}

QImage CPaneSurface::Frame() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    // QImage shares its pixels, so the copy is cheap, and a later Present swaps in another image
    // without changing this one.
    return m_frame;
}

void CPaneSurface::Clear()
{
    // Declared before the guard, so the old picture is freed after the lock is released.
    QImage old;
    std::lock_guard<std::mutex> guard(m_lock);
    m_frame.swap(old);
}
