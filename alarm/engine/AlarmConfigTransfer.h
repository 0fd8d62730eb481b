#pragma once

// Import and export of a user's alarm configuration, free of windows. An
// import file is either a packed file (a 48-byte header beginning "Kavo\0"
// and the four binary alarm files one after another) or an alarm document.
// Nothing of the user's files changes unless the whole import is sound: the
// packed parts' bytes must lie inside the file, a document must parse, every
// target must be replaceable, and every target is written through the atomic
// writer.

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

// The user's files an import writes: task, plan, global settings and
// relation binaries (the packed parts 1 to 4, in that order) and the document.
struct tagAlarmUserFiles
{
    std::array<std::filesystem::path, 4> binaries;
    std::filesystem::path document;
};

enum class AlarmImportKind
{
    kFailed,
    kPacked,
    kDocument,
};

inline constexpr std::size_t kAlarmPackHeaderBytes = 48;

// Whether the bytes begin with the packed file's magic "Kavo\0".
bool IsAlarmPackFile(std::string_view bytes);

// The four parts of a packed file. The first starts after the header and each
// later part where the one before ends; a part whose end lies before its
// start is empty wherever that end lies (inside the header, before the file's
// start), and the next part starts at it. False, with the reason, when a part
// that has bytes runs outside the file.
bool SplitAlarmPack(std::string_view bytes, std::array<std::string_view, 4>& parts, std::string* reason);

// Reads the chosen file and writes the user's files: the four binaries of a
// packed file, or the document (parsed first). kFailed, with the reason, when
// the file cannot be read, is refused, or a target cannot be written; a
// failed import leaves every file as it was before (binaries replaced before
// a later one failed are put back).
AlarmImportKind ImportAlarmConfig(const std::filesystem::path& chosen, const tagAlarmUserFiles& files,
                                  std::string* reason);

// Copies the document file as it is to the chosen file; false when the copy
// cannot be written, or when the document is missing or unreadable, which
// leaves the chosen file empty.
bool CopyAlarmDocument(const std::filesystem::path& document, const std::filesystem::path& chosen,
                       std::string* reason);
