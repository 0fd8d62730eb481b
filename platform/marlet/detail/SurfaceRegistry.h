#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

class CPaneSurface;

// Every pane surface of the process by its pane handle: how the device service,
// which knows only handles, reaches a pane from any thread.
class CSurfaceRegistry
{
public:
    static CSurfaceRegistry& Instance();

    void Add(uint32_t handle, std::shared_ptr<CPaneSurface> surface);
    void Remove(uint32_t handle);
    // The surface, kept alive while the caller holds it even when its pane goes away.
    std::shared_ptr<CPaneSurface> Find(uint32_t handle) const;

private:
    mutable std::mutex m_lock;
    std::map<uint32_t, std::shared_ptr<CPaneSurface>> m_surfaces;
};
