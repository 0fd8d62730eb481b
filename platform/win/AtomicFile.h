#pragma once

// Every file the client writes goes to a temporary file beside it that is
// then renamed over it, so a crash or a full disk never leaves half a file:
// the reader finds either the old file or the new one, never a mix. The
// bytes reach the disk before the rename and the folder after it, so the
// name holds a whole file, old or new, when the power goes.
//
// A worker thread's write is on the disk when it returns. The interface
// thread, while it runs the message loop, never waits for the disk: it fills
// the temporary file and hands the flush and the rename to a thread of the
// layer (before the loop and after it, its writes are made as a worker's
// are, since no message can wait then). Until they are done the layer's
// reads of the file (RegularFile.h, Profile.h, FileApi.h) find what was
// written, and a later write of the file replaces the one still waiting.
// A refusal found after the call returned is told to whoever awaits the
// write (AwaitedWrites.h), who then answers for it as for any failed write;
// else it is told by the notice of DamagedFile.h and the bytes are written
// again until they land; the program's end (Finish) tries once more and
// returns what still could not be saved. Reads, writes and size queries of
// the interface thread never wait for the disk, not even for a rename of
// the same file that the disk stalls.

#include "platform/win/DamagedFile.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kavo {

class CAtomicFile
{
public:
    // Writes bytes to path. On failure the file on disk is left as it was,
    // no temporary file remains, error (when given) says what failed and the
    // thread's last error why (GetLastError: ERROR_DISK_FULL for a full disk,
    // ERROR_WRITE_FAULT when the disk could not store the bytes).
    static bool Write(const std::filesystem::path& path, std::string_view bytes, std::string* error = nullptr);
    // The same for a writer that may give the write up while it waits for
    // the disk (whoever asked for it has ended): wanted is asked once the
    // bytes are written, just before the file is put in place; false leaves
    // the file as it was and no temporary file, and the write fails.
    static bool WriteWhileWanted(const std::filesystem::path& path, std::string_view bytes,
                                 const std::function<bool()>& wanted, std::string* error = nullptr);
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
    // A copy the disk refused after the call returned is told, not made
    // again: its source is still there.
    static bool CopyWithMode(const std::filesystem::path& path, int from, unsigned mode,
                             std::string* error = nullptr);

    // Removes, in folder and its subfolders down to depth levels, the
    // temporary files of writes that never finished (the process was killed
    // mid-write); a write still running, or on its way to the disk, is left
    // alone. Returns how many were removed.
    static int RemoveStale(const std::filesystem::path& folder, int depth = 4);

    // The program's end, once its message loop is over: waits, within a
    // bound, for the files still on their way to the disk, a refused one
    // tried once more, and returns those that could not be saved.
    static std::vector<tagUnsavedFile> Finish();
};

} // namespace kavo
