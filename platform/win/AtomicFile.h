#pragma once

// Every file the client writes goes to a temporary file beside it that is
// then renamed over it, so a crash or a full disk never leaves half a file:
// the reader finds either the old file or the new one, never a mix. The
// file and its folder are synced, so the new name survives a power cut: a
// worker thread syncs before the rename; the interface thread never waits for
// the disk, its files are synced just after the rename by a thread of the
// layer, and the program's end waits until they are.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace kavo {

class CAtomicFile
{
public:
    // Writes bytes to path. On failure the file on disk is left as it was,
    // no temporary file remains, error (when given) says what failed and the
    // thread's last error why (GetLastError: ERROR_DISK_FULL for a full disk).
    static bool Write(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);
    // The same for a file rebuilt from others at every start (an archive of
    // pictures): still never half written, but not synced to the disk, as a
    // power cut costs only its rebuilding.
    static bool WriteRebuilt(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);
    // The same with the given mode rather than the replaced file's: a copy
    // of another file gets no wider rights than that file has.
    static bool WriteWithMode(const std::filesystem::path& path, std::string_view bytes, unsigned mode,
                              std::string* error = nullptr);
    // The same with the bytes of the file open at from, copied a piece at a
    // time (a large file never whole in memory; a sparse one stays sparse).
    static bool CopyWithMode(const std::filesystem::path& path, int from, unsigned mode,
                             std::string* error = nullptr);

    // Removes, in folder and its subfolders down to depth levels, the
    // temporary files of writes that never finished (the process was killed
    // mid-write); a write still running holds a lock on its file and is left
    // alone. Returns how many were removed.
    static int RemoveStale(const std::filesystem::path& folder, int depth = 4);

    // For tests: replace the rename that puts a file in place and the flush
    // (fsync) of a file and of its folder; each returns 0 or an errno value.
    using RenameFunction = std::function<int(const std::filesystem::path& from, const std::filesystem::path& to)>;
    static void SetRenameForTest(RenameFunction rename);
    using SyncFunction = std::function<int(int fd)>;
    static void SetSyncForTest(SyncFunction sync);
};

} // namespace kavo
