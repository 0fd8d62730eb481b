/*
 * Passes SQLite's file calls through to the platform's own file system and lets a switch make
 * writes fail. The first call of the function at the end registers the shim as SQLite's default,
 * and each call sets the switch. From then on, a file opened through the default gets a shim
 * object in front of the real one, and its method table forwards each call to the real file. Only
 * the write method looks at the switch.
 */
#include "platform/sqlite/StorageTest.h"

#include <sqlite3.h>

#include <atomic>
#include <cstring>
#include <mutex>

// A file system shim put in as the default one: it hands every call to the
// real one and answers writes with SQLITE_FULL while the disk is "full".
namespace {

// Atomic because SQLite may be writing on one thread while a test flips the switch on another.
std::atomic<bool> g_full{false};
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_shim;

struct tagShimFile
{
    // Must stay the first member: SQLite knows the object only as a sqlite3_file, and Real() casts
    // that pointer back.
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* file)
{
    return reinterpret_cast<tagShimFile*>(file)->real;
}

int Close(sqlite3_file* f)
{
    return Real(f)->pMethods->xClose(Real(f));
}
int Read(sqlite3_file* f, void* p, int n, sqlite3_int64 at)
{
    return Real(f)->pMethods->xRead(Real(f), p, n, at);
}
int Write(sqlite3_file* f, const void* p, int n, sqlite3_int64 at)
{
    // Only writes are refused. Reads, truncation, syncs and locks still reach the real file while
    // the switch is on.
    return g_full ? SQLITE_FULL : Real(f)->pMethods->xWrite(Real(f), p, n, at);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size)
{
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags)
{
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level)
{
    return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level)
{
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out)
{
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg)
{
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f)
{
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f)
{
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out)
{
    return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f)
{
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int remove)
{
    return Real(f)->pMethods->xShmUnmap(Real(f), remove);
}

// Version 2: no memory-mapped reads, so every page goes through the calls above.
const sqlite3_io_methods kMethods = {2,         Close,       Read,         Write,         Truncate,
                                     Sync,      FileSize,    Lock,         Unlock,        CheckReservedLock,
                                     FileControl, SectorSize, DeviceCharacteristics, ShmMap, ShmLock,
                                     ShmBarrier, ShmUnmap,    nullptr,      nullptr};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* shim = reinterpret_cast<tagShimFile*>(file);
    // SQLite allocates szOsFile bytes as one block, so the real file's object sits right behind
    // the shim. With 8-byte pointers the shim takes 16 bytes and the real object starts at byte
    // 16.
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    shim->base.pMethods = nullptr;
    const int rc = g_real->xOpen(g_real, name, shim->real, flags, outFlags);
    // SQLite calls xClose even after a failed open if pMethods is set. The shim therefore shows
    // methods exactly when the real file has them, so the real one is closed when it needs it.
    if (shim->real->pMethods)
        shim->base.pMethods = &kMethods;
    return rc;
}

} // namespace

void SetStorageDiskFullForTest(bool full)
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        sqlite3_initialize();
        g_real = sqlite3_vfs_find(nullptr);
        // The copy keeps the real system's other functions, such as delete and full path name;
        // just the open is replaced below.
        g_shim = *g_real;
        g_shim.iVersion = g_real->iVersion;
        g_shim.szOsFile = static_cast<int>(sizeof(tagShimFile)) + g_real->szOsFile;
        g_shim.zName = "kavo-full-disk";
        g_shim.pAppData = nullptr;
        g_shim.xOpen = Open;
        sqlite3_vfs_register(&g_shim, 1);
    });
    // Set after the installation, so a call with false also installs the shim.
    g_full = full;
}
