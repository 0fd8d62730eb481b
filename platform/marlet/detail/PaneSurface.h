#pragma once

#include <QImage>

#include <cstdint>
#include <memory>
#include <mutex>

class CFrameSink;

// The picture of one pane. The device service presents frames from its own thread:
// each frame is copied and scaled once to the pane's video size there, so painting
// on the interface thread only draws the ready picture.
class CPaneSurface
{
public:
    CPaneSurface(uint32_t handle, std::shared_ptr<CFrameSink> sink);

    // Interface thread: the size of the pane's video area; an older picture stays until the next frame.
    void SetSize(int width, int height);
    // Any thread. False for an empty or oversized frame or missing pixels.
    bool Present(int width, int height, const uint32_t* pixels);
    void GetSize(int* width, int* height) const;
    // The current picture (shared, not copied); null when none.
    QImage Frame() const;
    void Clear();

    // Largest frame side accepted.
    static constexpr int kMaxSide = 8192;

private:
    const uint32_t m_handle;
    const std::shared_ptr<CFrameSink> m_sink;
    mutable std::mutex m_lock;
    int m_width = 0;
    int m_height = 0;
    QImage m_frame;
};
