#pragma once

#include <memory>

// Test API of the serial module; for tests only. The lock the serial layer
// keeps on a device while a port has it, taken by this process as another copy
// of the program takes it: from before it opens the device until after it has
// closed it, so for a moment it holds the lock of a device it no longer holds.
class CPortLockHolder
{
public:
    // Takes the lock of the device ("/dev/pts/3"); IsHeld says whether it could.
    explicit CPortLockHolder(const char* device);
    // Removes the lock if still held.
    ~CPortLockHolder();
    CPortLockHolder(const CPortLockHolder&) = delete;
    CPortLockHolder& operator=(const CPortLockHolder&) = delete;

    bool IsHeld() const;
    // Removes the lock, as a port does at the end of its close.
    void Release();

private:
    struct tagState;
    std::unique_ptr<tagState> m_state;
};
