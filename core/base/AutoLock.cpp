/*
 * Tracks ownership in one flag, so a repeated Lock or Unlock does nothing and the destructor
 * releases only what is still held; a null lock is never held.
 */
#include "core/base/AutoLock.h"

#include "core/base/SimpleLock.h"

CAutoLock::CAutoLock(CSimpleLock* lock) : m_lock(lock)
{
    Lock();
}

CAutoLock::~CAutoLock()
{
    Unlock();
}

void CAutoLock::Lock()
{
    if (m_held || m_lock == nullptr)
        return;
    m_lock->Lock();
    m_held = true;
}

int CAutoLock::Unlock()
{
    if (m_held) {
        m_lock->Unlock();
        m_held = false;
    }
    return 0;
}
