/*
 * Checks the clean-up of partial downloads on real files in a temporary folder, by which paths are
 * gone and which remain afterwards.
 */
#include "playback/DownloadQueueCopy.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

TEST(DownloadCopy, StalePartsOfDownloadsAreRemovedAndOtherFilesKept)
{
    // The process id keeps test programs running at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("kavo_stale_parts_" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "admin" / "20261213");
    // One stale part lies a folder deeper, so the search has to go into subfolders. Among the kept
    // files, two end in .part but lack a recording's extension before it.
    const fs::path stale[] = {folder / "admin" / "a(1)_cam(7)_ch(0)_120000.dad.part",
                              folder / "admin" / "20261213" / "b(1)_cam(7)_ch(1)_120000.hik.part"};
    const fs::path kept[] = {folder / "admin" / "a(1)_cam(7)_ch(0)_120000.dad", folder / "admin" / "browser.zip.part",
                             folder / "admin" / "notes.part"};
    for (const fs::path& path : stale)
        std::ofstream(path) << "partial";
    for (const fs::path& path : kept)
        std::ofstream(path) << "keep";

    EXPECT_EQ(CDownloadCopy::RemoveStaleParts(folder).size(), 2u);
    for (const fs::path& path : stale)
        EXPECT_FALSE(fs::exists(path)) << path;
    for (const fs::path& path : kept)
        EXPECT_TRUE(fs::exists(path)) << path;
    EXPECT_TRUE(CDownloadCopy::RemoveStaleParts(folder / "missing").empty());
    fs::remove_all(folder);
}
