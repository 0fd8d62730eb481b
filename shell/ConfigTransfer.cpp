#include "shell/ConfigTransfer.h"

#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kSingleFiles[] = {"KSoft_Config.ini", "VLX480.db", "KSoft_Sqlite.db"};

// Suffix of an import's staged copy beside its target.
constexpr const char* kStagedSuffix = ".import";

// One file to copy: from, to.
using CopyList = std::vector<std::pair<fs::path, fs::path>>;

// Every plain file directly in a folder (none when it is not a folder).
void AddFolderFiles(CopyList& list, const fs::path& from, const fs::path& to)
{
    std::error_code error;
    if (!fs::is_directory(from, error))
        return;
    for (const fs::directory_entry& entry : fs::directory_iterator(from, error)) {
        if (entry.is_regular_file(error))
            list.emplace_back(entry.path(), to / entry.path().filename());
    }
}

CopyList ItemsBetween(const fs::path& configFrom, const fs::path& xmlFrom, const fs::path& picFrom,
                      const fs::path& configTo, const fs::path& xmlTo, const fs::path& picTo)
{
    CopyList list;
    std::error_code error;
    for (const char* name : kSingleFiles) {
        // A file the source does not have is left out; the other side keeps its own.
        if (fs::exists(configFrom / name, error))
            list.emplace_back(configFrom / name, configTo / name);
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

bool CopyOne(const fs::path& from, const fs::path& to)
{
    std::error_code error;
    return EnsureFolder(to.parent_path()) && fs::copy_file(from, to, fs::copy_options::overwrite_existing, error);
}

tagConfigTransferReport Failed(const fs::path& item)
{
    return tagConfigTransferReport{ConfigTransferResult::CopyFailed, item};
}

} // namespace

tagConfigTransferReport ExportConfig(const fs::path& program, const fs::path& target)
{
    {
        std::ofstream marker(target / kConfigMarkerName, std::ios::app | std::ios::binary);
        if (!marker)
            return tagConfigTransferReport{ConfigTransferResult::NoMarker, target / kConfigMarkerName};
    }
    const fs::path admin = program / "admin";
    const CopyList items =
        ItemsBetween(program, admin / "xml", admin / "Pic", target, target / "xml", target / "Pic");
    for (const auto& [from, to] : items) {
        if (!CopyOne(from, to))
            return Failed(from);
    }
    return {};
}

tagConfigTransferReport ImportConfig(const fs::path& program, const fs::path& source)
{
    {
        std::fstream marker(source / kConfigMarkerName, std::ios::in | std::ios::out | std::ios::binary);
        if (!marker)
            return tagConfigTransferReport{ConfigTransferResult::NoMarker, source / kConfigMarkerName};
    }
    const fs::path admin = program / "admin";
    if (!EnsureFolder(admin / "xml"))
        return Failed(admin / "xml");
    const CopyList items =
        ItemsBetween(source, source / "xml", source / "Pic", program, admin / "xml", admin / "Pic");

    std::vector<fs::path> staged;
    auto dropStaged = [&staged] {
        std::error_code ignored;
        for (const fs::path& path : staged)
            fs::remove(path, ignored);
    };
    for (const auto& [from, to] : items) {
        fs::path temporary = to;
        temporary += kStagedSuffix;
        if (!CopyOne(from, temporary)) {
            dropStaged();
            return Failed(from);
        }
        staged.push_back(std::move(temporary));
    }
    // Renames within one folder: each replaces its file whole.
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::error_code error;
        fs::rename(staged[i], items[i].second, error);
        if (error) {
            staged.erase(staged.begin(), staged.begin() + static_cast<std::ptrdiff_t>(i));
            dropStaged();
            return Failed(items[i].second);
        }
    }
    return {};
}
