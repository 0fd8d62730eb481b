#pragma once

#include <mutex>

// A re-entrant lock (a critical section) that is destroyed exactly once,
// whoever asks first: the owner's destructor or this object's own.
class CSimpleLock
{
public:
    CSimpleLock() = default;
    ~CSimpleLock() { Destroy(); }
    CSimpleLock(const CSimpleLock&) = delete;
    CSimpleLock& operator=(const CSimpleLock&) = delete;

    void Lock() { m_cs.lock(); }
    void Unlock() { m_cs.unlock(); }
    void Destroy() { m_destroyed = 1; }
    bool IsDestroyed() const { return m_destroyed != 0; }

private:
    std::recursive_mutex m_cs;
    int m_destroyed = 0;
};
