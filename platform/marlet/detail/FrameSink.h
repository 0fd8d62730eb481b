#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

// Where the panes of one control report new frames. Any thread reports; the first
// report after a flush asks the control (through the post function, which queues a
// call on the interface thread) to repaint, so a burst of frames costs one wake-up.
// The control detaches it before it goes away; later reports are dropped.
class CFrameSink
{
public:
    explicit CFrameSink(std::function<void()> post);

    void FrameArrived(uint32_t handle);
    // Interface thread: the handles that got frames since the last call.
    std::vector<uint32_t> TakeDirty();
    void Detach();

private:
    std::mutex m_lock;
    std::function<void()> m_post;
    std::vector<uint32_t> m_dirty;
    bool m_flushQueued = false;
    bool m_detached = false;
};
