#include "shell/ConfigTransfer.h"

#include "platform/sqlite/DatabaseFile.h"
#include "platform/win/AwaitedWrites.h"
#include "platform/win/DamagedFile.h"
#include "platform/win/FileApi.h"
#include "platform/win/NoFollowFile.h"
#include "platform/win/RegularFile.h"
#include "platform/win/WinError.h"

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The storage module's database: an import must bring one it can open.
constexpr const char* kStorageDatabase = "KSoft_Sqlite.db";
const char* const kSingleFiles[] = {"KSoft_Config.ini", "VLX480.db", kStorageDatabase};

// Suffixes of a copy staged beside its target.
constexpr const char* kStagedSuffix = ".import";
constexpr const char* kExportSuffix = ".export";

struct tagTransferItem
{
    fs::path from;
    fs::path to;
    // Copied through SQLite, with what still sits in its write-ahead log.
    bool database = false;
    // May hold a saved password: the copy is readable by its owner only.
    bool secret = false;
};
using TransferList = std::vector<tagTransferItem>;

// Every plain file directly in a folder (none when it is not a folder), as
// the layer finds it: a file still on its way to the disk included.
void AddFolderFiles(TransferList& list, const fs::path& from, const fs::path& to)
{
    WIN32_FIND_DATAW found{};
    const HANDLE find = FindFirstFileW(kavo::WidePath(from / "*"), &found);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            continue;
        const fs::path name = kavo::NativePath(found.cFileName);
        list.push_back({from / name, to / name});
    } while (FindNextFileW(find, &found));
    FindClose(find);
}

TransferList ItemsBetween(const fs::path& configFrom, const fs::path& xmlFrom, const fs::path& picFrom,
                          const fs::path& configTo, const fs::path& xmlTo, const fs::path& picTo)
{
    TransferList list;
    for (const char* name : kSingleFiles) {
        // A file the source does not have is left out; the other side keeps its own.
        const fs::path from = configFrom / name;
        struct stat st{};
        if (kavo::StatForReading(from, st) != 0)
            continue;
        // The configuration module's database is ours to copy whole only when it is one.
        const bool database = fs::path(name) == kStorageDatabase || kavo::IsDatabaseFile(from);
        list.push_back({from, configTo / name, database, true});
    }
    AddFolderFiles(list, xmlFrom, xmlTo);
    AddFolderFiles(list, picFrom, picTo);
    return list;
}

bool EnsureFolder(const fs::path& folder)
{
    std::error_code error;
    fs::create_directories(folder, error);
    return fs::is_directory(folder, error);
}

// Copied a piece at a time through the atomic writer: only a regular file is
// read, without waiting on a pipe, and a link at the target is replaced, not
// written through. The copy has the rights of its source, or the owner's
// alone when it may hold a saved password.
bool CopyOne(const tagTransferItem& item, const fs::path& to)
{
    if (!EnsureFolder(to.parent_path()))
        return false;
    return kavo::CopyRegularFile(item.from, to, item.secret ? 0600 : -1);
}

// Opens the marker as the operation needs it (created for an export, read
// and written for an import), never through a link nor waiting on a pipe.
bool TouchMarker(const fs::path& marker, const char* mode)
{
    std::FILE* file = kavo::OpenNoFollow(marker, mode);
    return file && std::fclose(file) == 0;
}

// A database copied to staged (a fresh file) and checked there.
bool StageDatabase(const tagTransferItem& item, const fs::path& staged, std::string& error)
{
    std::error_code ignored;
    fs::remove(staged, ignored);
    return EnsureFolder(staged.parent_path()) && kavo::CopyDatabaseFile(item.from, staged, &error) &&
           kavo::CheckDatabaseFile(staged, item.to.filename() == kStorageDatabase, &error, item.from);
}

fs::path WithSuffix(fs::path path, const char* suffix)
{
    path += suffix;
    return path;
}

tagConfigTransferReport Failed(const fs::path& item, std::string error = {})
{
    return tagConfigTransferReport{ConfigTransferResult::CopyFailed, item, std::move(error)};
}

} // namespace

tagConfigTransferReport ExportConfig(const fs::path& program, const fs::path& target)
{
    if (!TouchMarker(target / kConfigMarkerName, "ab"))
        return tagConfigTransferReport{ConfigTransferResult::NoMarker, target / kConfigMarkerName, {}};
    // The program's files as written last: the copies read a file still on
    // its way to the disk as it was written, without waiting for it.
    const fs::path admin = program / "admin";
    const TransferList items =
        ItemsBetween(program, admin / "xml", admin / "Pic", target, target / "xml", target / "Pic");
    // Exported once every copy is on the disk.
    kavo::CAwaitedWrites awaited;
    for (const tagTransferItem& item : items) {
        if (!item.database) {
            if (!CopyOne(item, item.to))
                return Failed(item.from);
            continue;
        }
        std::string error;
        const fs::path staged = WithSuffix(item.to, kExportSuffix);
        if (!StageDatabase(item, staged, error) || !kavo::ReplaceDatabaseFile(staged, item.to, &error)) {
            std::error_code ignored;
            fs::remove(staged, ignored);
            // The program's own database would not copy: it is kept aside
            // before anything can write over it, as every damaged file is.
            if (!kavo::CheckDatabaseFile(item.from, item.from.filename() == kStorageDatabase, nullptr))
                kavo::KeepDamagedCopy(item.from);
            return Failed(item.from, error);
        }
    }
    std::string error;
    if (!awaited.Succeeded(&error))
        return Failed(target, error);
    return {};
}

tagConfigTransferReport ImportConfig(const fs::path& program, const fs::path& source)
{
    if (!TouchMarker(source / kConfigMarkerName, "r+b"))
        return tagConfigTransferReport{ConfigTransferResult::NoMarker, source / kConfigMarkerName, {}};
    const fs::path admin = program / "admin";
    if (!EnsureFolder(admin / "xml"))
        return Failed(admin / "xml");
    const TransferList items =
        ItemsBetween(source, source / "xml", source / "Pic", program, admin / "xml", admin / "Pic");

    std::vector<fs::path> staged;
    // Through the layer: a staged copy still on its way never lands later.
    // What is left of them is said with the failure.
    auto dropStaged = [&staged] {
        std::string left;
        for (const fs::path& path : staged)
            if (!DeleteFileW(kavo::WidePath(path)) && GetLastError() != ERROR_FILE_NOT_FOUND)
                left += "; the staged copy " + path.string() + " could not be removed (error " +
                        std::to_string(GetLastError()) + ")";
        return left;
    };
    // Each copy is renamed into place once it is on the disk.
    kavo::CAwaitedWrites awaited;
    for (const tagTransferItem& item : items) {
        fs::path temporary = WithSuffix(item.to, kStagedSuffix);
        std::string error;
        if (item.database ? !StageDatabase(item, temporary, error) : !CopyOne(item, temporary)) {
            staged.push_back(std::move(temporary));
            return Failed(item.from, error + dropStaged());
        }
        staged.push_back(std::move(temporary));
    }
    if (std::string error; !awaited.Succeeded(&error))
        return Failed(program, error + dropStaged());
    // Renames within one folder: each replaces its file whole, and a write
    // of it still on its way never lands over it.
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::string error;
        if (items[i].database)
            kavo::ReplaceDatabaseFile(staged[i], items[i].to, &error);
        else if (!MoveFileExW(kavo::WidePath(staged[i]), kavo::WidePath(items[i].to), MOVEFILE_REPLACE_EXISTING))
            error = "cannot replace the file (error " + std::to_string(GetLastError()) + ")";
        if (!error.empty()) {
            staged.erase(staged.begin(), staged.begin() + static_cast<std::ptrdiff_t>(i));
            return Failed(items[i].to, error + dropStaged());
        }
    }
    return {};
}
