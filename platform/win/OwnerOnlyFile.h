#pragma once

#include <filesystem>

namespace kavo {

// Readies a file that is about to hold a secret: an existing file loses every
// right of its group and of others. For a file the atomic writer rewrites
// whole (createMissing), a missing one is created empty with mode 0600,
// never through a link, and a link or a pipe standing there is replaced by
// an owner-only file holding what was read through it (nothing for a pipe
// or a dangling link). Done before the secret is written: the atomic writer
// keeps the mode of the file it replaces, so the secret is never readable by
// another user, not even for a moment. False when the file cannot be made so
// (a folder stands there; or, for a file another module writes in place, a
// link or a pipe, which is left as it stands).
bool MakeOwnerOnly(const std::filesystem::path& path, bool createMissing = true);

} // namespace kavo
