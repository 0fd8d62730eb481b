#pragma once

#include "core/base/SimpleLock.h"

// Reference-counted base of every organisation node. The count starts at 0;
// Release deletes the object when the count falls to 0 or below.
class AX_IAddRefAble
{
public:
    AX_IAddRefAble() = default;
    // A copy starts with its own count of 0 and its own lock.
    AX_IAddRefAble(const AX_IAddRefAble&) {}
    AX_IAddRefAble& operator=(const AX_IAddRefAble&) = delete;
    virtual ~AX_IAddRefAble();

    virtual int AddRef();
    virtual int Release();

    int GetRefCount();

protected:
    // Decrements the count under the lock and answers the new count.
    int DropRef();

    int refCount = 0;
    CSimpleLock lock;
};
