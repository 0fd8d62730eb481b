/*
 * Maps pane handles to their surfaces under one lock; a found surface is shared, so it outlives
 * its removal while a caller holds it.
 */
#include "platform/marlet/detail/SurfaceRegistry.h"

#include <utility>

#include "platform/marlet/detail/PaneSurface.h"

CSurfaceRegistry& CSurfaceRegistry::Instance()
{
    // Built on first use, which C++ makes thread-safe.
    static CSurfaceRegistry registry;
    return registry;
}

void CSurfaceRegistry::Add(uint32_t handle, std::shared_ptr<CPaneSurface> surface)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_surfaces[handle] = std::move(surface);
}

void CSurfaceRegistry::Remove(uint32_t handle)
{
    // Declared before the guard: if this is the last reference, the surface is destroyed after the
    // lock is released.
    std::shared_ptr<CPaneSurface> last;
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_surfaces.find(handle);
    if (it == m_surfaces.end())
        return;
    last = std::move(it->second);
    m_surfaces.erase(it);
}

std::shared_ptr<CPaneSurface> CSurfaceRegistry::Find(uint32_t handle) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_surfaces.find(handle);
    return it == m_surfaces.end() ? nullptr : it->second;
}
