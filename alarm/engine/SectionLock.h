/*
 * Enters the section on construction and leaves it on destruction, exceptions included; the
 * section must outlive the lock.
 */
#pragma once

#include "platform/win/Sync.h"

// Holds a critical section for a scope.
class CSectionLock
{
public:
    explicit CSectionLock(CRITICAL_SECTION& section) : m_section(section) { EnterCriticalSection(&m_section); }
    ~CSectionLock() { LeaveCriticalSection(&m_section); }
    // A copy would leave the section a second time without having entered it.
    CSectionLock(const CSectionLock&) = delete;
    CSectionLock& operator=(const CSectionLock&) = delete;

private:
    CRITICAL_SECTION& m_section;
};
