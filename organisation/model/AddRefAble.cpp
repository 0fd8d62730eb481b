/*
 * Counts references under a lock and deletes the object when the last one is released.
 */
#include "organisation/model/AddRefAble.h"

#include "core/base/AutoLock.h"

AX_IAddRefAble::~AX_IAddRefAble()
{
    lock.Destroy();
}

int AX_IAddRefAble::AddRef()
{
    CAutoLock hold(lock);
    return ++refCount;
}

int AX_IAddRefAble::DropRef()
{
    CAutoLock hold(lock);
    return --refCount;
}

int AX_IAddRefAble::Release()
{
    // DropRef lets go of the lock before the delete destroys it.
    const int count = DropRef();
    if (count <= 0) {
        delete this;
        return 0;
    }
    return count;
}

int AX_IAddRefAble::GetRefCount()
{
    CAutoLock hold(lock);
    return refCount;
}
