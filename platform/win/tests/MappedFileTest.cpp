/*
 * Checks that a mapped file exposes exactly the bytes on disk, refuses what cannot be mapped, and
 * keeps its view when the path is replaced.
 */
#include "platform/win/AtomicFile.h"
#include "platform/win/MappedFile.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// Takes the length from Size(), so a zero byte inside the file does not end the string.
std::string Bytes(const kavo::CMappedFile& file)
{
    return std::string(reinterpret_cast<const char*>(file.Data()), file.Size());
}

TEST(MappedFile, MapsTheFilesBytesAndAnEmptyFileToNone)
{
    CTestFolder folder("kavo_mapped");
    // The explicit length 6 keeps the embedded zero and the x after it; the temporary stream
    // closes at the end of the statement, before Open reads the file.
    std::ofstream(folder.Path() / "a.bin", std::ios::binary) << std::string("sd..\0x", 6);
    std::ofstream(folder.Path() / "empty.bin", std::ios::binary);

    kavo::CMappedFile file;
    ASSERT_TRUE(file.Open(folder.Path() / "a.bin"));
    EXPECT_EQ(Bytes(file), std::string("sd..\0x", 6));
    // Opening again on the same object must drop the first mapping; an empty file still counts as
    // opened.
    ASSERT_TRUE(file.Open(folder.Path() / "empty.bin"));
    EXPECT_EQ(file.Size(), 0u);
    EXPECT_EQ(file.Data(), nullptr);
}

TEST(MappedFile, MissingFileOrAFolderIsRefused)
{
    CTestFolder folder("kavo_mapped");
    kavo::CMappedFile file;
    EXPECT_FALSE(file.Open(folder.Path() / "missing.bin"));
    EXPECT_FALSE(file.Open(folder.Path()));
    EXPECT_EQ(file.Size(), 0u);
}

TEST(MappedFile, KeepsTheBytesItOpenedWhenTheFileIsReplaced)
{
    CTestFolder folder("kavo_mapped");
    const auto path = folder.Path() / "Bmp.ini";
    ASSERT_TRUE(kavo::CAtomicFile::WriteRebuilt(path, "first archive"));
    kavo::CMappedFile file;
    ASSERT_TRUE(file.Open(path));
    ASSERT_TRUE(kavo::CAtomicFile::WriteRebuilt(path, "second, longer archive"));
    EXPECT_EQ(Bytes(file), "first archive");
}

} // namespace
