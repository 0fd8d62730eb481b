#pragma once

class CSimpleLock;

// Scoped holder of a CSimpleLock; may be unlocked early and locked again
// within its scope. It never enters the lock twice through the same holder.
class CAutoLock
{
public:
    explicit CAutoLock(CSimpleLock* lock);
    explicit CAutoLock(CSimpleLock& lock) : CAutoLock(&lock) {}
    ~CAutoLock();
    CAutoLock(const CAutoLock&) = delete;
    CAutoLock& operator=(const CAutoLock&) = delete;

    void Lock();
    int Unlock();
    bool IsHeld() const { return m_held; }

private:
    CSimpleLock* m_lock;
    bool m_held = false;
};
