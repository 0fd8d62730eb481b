#pragma once

// Private: the kernel objects behind event and thread handles. All of them
// share one lock and one condition, so a wait on several objects needs no
// more than one wake-up source.

#include "platform/win/HandleTable.h"
#include "platform/win/WinTypes.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace kavo::detail {

class CWaitable
{
public:
    virtual ~CWaitable() = default;
    // Called with WaitLock() held.
    virtual bool IsSignaled() const = 0;
    // The wait satisfied by this object takes it (automatic-reset events).
    virtual void Acquire() {}
};

std::mutex& WaitLock();
// Wakes every waiter; call after changing a state under WaitLock().
void NotifyWaiters();

// The waitable object behind an event or thread handle, or null.
std::shared_ptr<CWaitable> FindWaitable(HANDLE handle);

} // namespace kavo::detail
