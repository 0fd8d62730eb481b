/*
 * Collects the handles that have new pictures, each once, and posts a single flush request for all
 * that arrive before TakeDirty.
 */
#include "platform/marlet/detail/FrameSink.h"

#include <algorithm>
#include <utility>

// The post function runs with the lock held, so it must not call back into the sink.
CFrameSink::CFrameSink(std::function<void()> post) : m_post(std::move(post))
{
}

void CFrameSink::FrameArrived(uint32_t handle)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_detached)
        return;
    if (std::find(m_dirty.begin(), m_dirty.end(), handle) == m_dirty.end())
        m_dirty.push_back(handle);
    if (!m_flushQueued)
    {
        m_flushQueued = true;
        // Posted under the lock so that Detach cannot run between the check and the post.
        m_post();
    }
}

std::vector<uint32_t> CFrameSink::TakeDirty()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // Reset together with the list, so the next arrival posts again.
    m_flushQueued = false;
    return std::exchange(m_dirty, {});
}

void CFrameSink::Detach()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_detached = true;
    m_dirty.clear();
}
