#pragma once

// Writes a caller answers for. The files the interface thread writes while
// it runs the message loop reach the disk after the write returned
// (AtomicFile.h), and a refusal found then is told by the notice of
// DamagedFile.h. A caller that can still answer for them, a dialog's OK,
// makes its writes while one of these lives and then waits for them: Wait
// delivers messages, timers and paints meanwhile, but no input (the OK is
// not clicked again), and returns, within its bound, the files the disk
// refused, which are then the caller's to tell: each stays as it was, as
// after any write that failed, and is not written again. Only the caller's
// own writes count: another writer's write of the same file, refused or
// not, is told and written again as any write is. A write still on its way
// when the bound passed, or when the object goes unwaited, is told by the
// notice should it fail. When the program is asked to end meanwhile (WM_QUIT)
// the writes still on their way are returned too, as not saved yet: they
// stay owed, and the program's end lands them or names them. Any other write
// is on the disk when it returns, and Wait has nothing to wait for.

#include "platform/win/DamagedFile.h"

#include <memory>
#include <string>
#include <vector>

namespace kavo {
namespace win::detail {
struct tagAwaitList;
}

class CAwaitedWrites
{
public:
    // The longest Wait, in milliseconds.
    static constexpr int kBoundMs = 5000;

    CAwaitedWrites();
    ~CAwaitedWrites();
    CAwaitedWrites(const CAwaitedWrites&) = delete;
    CAwaitedWrites& operator=(const CAwaitedWrites&) = delete;

    // The files whose writes made so far under this object failed, once
    // every one of them has landed or failed or the bound has passed.
    std::vector<tagUnsavedFile> Wait();
    // The same for one who answers yes or no: false when a write failed,
    // error (when given) then saying why and the thread's last error set
    // (ERROR_DISK_FULL for a full disk, ERROR_WRITE_FAULT when the disk
    // could not store the bytes).
    bool Succeeded(std::string* error = nullptr);

private:
    std::unique_ptr<win::detail::tagAwaitList> m_list;
};

} // namespace kavo
