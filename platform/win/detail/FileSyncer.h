#pragma once

#include <filesystem>
#include <functional>

namespace kavo::win::detail {

// Flushes to the disk, on a thread of its own, files the interface thread
// wrote: a flush can take tens of milliseconds, and the interface does not
// wait for it. The file is already in place when it is handed over (the
// reader finds it at once); what waits is only its way to the disk, which the
// program's end waits for. False when the syncer no longer takes work (the
// program is ending): the caller flushes itself.
bool SyncLater(int fd, const std::filesystem::path& file);

// The disk's flush (fsync), replaceable by tests: 0 or an errno value.
int Flush(int fd);
void SetFlush(std::function<int(int fd)> flush);

} // namespace kavo::win::detail
