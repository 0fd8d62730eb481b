#pragma once

#include <optional>
#include <string>
#include <string_view>

// Large memory pages for the program's heap. Where the system hands out large
// pages only to programs that ask for them (transparent huge pages set to
// "madvise", the usual default), the C library's allocator asks only when its
// start-up setting says so. A large organisation fills its trees and lists
// with hundreds of megabytes of small blocks; on 4 KiB pages every page is a
// fault of its own, and at 80,000 channels those faults cost more than the
// filling itself.

// The allocator settings (GLIBC_TUNABLES) to restart with, given the current
// ones (null when unset) and the system's mode as
// /sys/kernel/mm/transparent_hugepage/enabled reads ("always [madvise] never");
// nothing when no restart helps: large pages given anyway or never, or the
// large-page setting already chosen (either way).
std::optional<std::string> LargePageTunables(const char* tunables, std::string_view hugePageMode);

// Called first thing in main(): restarts the program in place (same process,
// same arguments) with the allocator asking for large pages, when that helps.
// Returns only when no restart was needed or it failed; the program then
// runs on as it is. The launcher (scripts/run, through scripts/launch-env.sh)
// sets the allocator's setting before the start, so a program it starts
// loads its libraries once; a program started otherwise (the desktop's
// autostart entry, by hand) restarts here.
void AfxRestartWithLargePages(char** argv);
