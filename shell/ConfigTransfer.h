#pragma once

#include <filesystem>
#include <string>

// Export and import of the workstation's configuration: "KSoft_Config.ini",
// the two database files and the files directly in the configuration
// module's "admin/xml" and "admin/Pic" folders, to and from a folder marked
// by the file "KavoSoft.ini".
//
// Every copy is checked. An import first copies every file under a temporary
// name beside its target and replaces the program's files only after all
// copies succeeded, so a failure leaves the current files as they were.
// Databases travel as consistent copies made by SQLite (rows still in the
// write-ahead log included), an imported storage database must be intact and
// the storage module's, and the log of the database it replaces goes with it.

enum class ConfigTransferResult
{
    Done,
    // Export: the marker cannot be created; import: no writable marker.
    NoMarker,
    // A copy or folder creation failed; failedItem names it.
    CopyFailed
};

struct tagConfigTransferReport
{
    ConfigTransferResult result = ConfigTransferResult::Done;
    std::filesystem::path failedItem;
    // Why, when known (a database refused, say).
    std::string error;
};

tagConfigTransferReport ExportConfig(const std::filesystem::path& programFolder, const std::filesystem::path& target);
tagConfigTransferReport ImportConfig(const std::filesystem::path& programFolder, const std::filesystem::path& source);

inline constexpr const char* kConfigMarkerName = "KavoSoft.ini";
