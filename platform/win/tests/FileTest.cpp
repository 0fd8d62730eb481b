/*
 * Runs the Win32 file calls and the MFC file classes against a real folder under the system's
 * temporary path. The fixture makes that folder afresh for each test and removes it afterwards,
 * and its path helper spells names with backslashes, so the calls are also tested on Windows
 * spelling over a disk that separates with '/'. Where a failure's reason matters, GetLastError is
 * read straight after the failing call, before another call can change it. Within a test the steps
 * build on each other: a folder or file made by one line is what a later line finds, replaces or
 * deletes.
 */
#include "platform/win/File.h"
#include "platform/win/FileApi.h"
#include "platform/win/WinError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class FileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps runs side by side apart, and the test name keeps the tests of one
        // run apart.
        m_dir = fs::temp_directory_path() / ("kavo_file_" + std::to_string(getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }
    // The path as a stored Windows file would give it: backslashes.
    CString Back(const char* relative) const
    {
        // The whole path is turned, not just the relative part: /tmp/d/x becomes \tmp\d\x.
        CString p = kavo::WidePath(m_dir / relative);
        p.Replace(L'/', L'\\');
        return p;
    }
    fs::path m_dir;
};

// A set, because the order of a listing is not fixed. No match gives an empty set.
std::set<std::wstring> FindAll(const CString& pattern)
{
    std::set<std::wstring> names;
    WIN32_FIND_DATA data;
    HANDLE find = FindFirstFile(pattern, &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        names.insert(data.cFileName);
    while (FindNextFile(find, &data));
    // The loop must have ended because the names ran out and not on an error; the code is read
    // before FindClose can change it.
    EXPECT_EQ(ERROR_NO_MORE_FILES, GetLastError());
    EXPECT_TRUE(FindClose(find));
    return names;
}

} // namespace

TEST_F(FileTest, FoldersAcceptEitherSeparator)
{
    // CreateDirectory makes one level only, so without its parent a\b has nowhere to go.
    EXPECT_FALSE(CreateDirectory(Back("a\\b"), nullptr));
    EXPECT_EQ(ERROR_PATH_NOT_FOUND, GetLastError());
    EXPECT_TRUE(CreateDirectory(Back("a"), nullptr));
    EXPECT_FALSE(CreateDirectory(Back("a\\"), nullptr));
    EXPECT_EQ(ERROR_ALREADY_EXISTS, GetLastError());
    // This call makes the missing levels x and x\y too, and returns its error code instead of a
    // BOOL.
    EXPECT_EQ(ERROR_SUCCESS, static_cast<DWORD>(SHCreateDirectoryEx(HWND(), Back("x\\y\\z\\"), nullptr)));
    EXPECT_EQ(ERROR_ALREADY_EXISTS, static_cast<DWORD>(SHCreateDirectoryEx(HWND(), Back("x\\y"), nullptr)));
    EXPECT_TRUE(PathIsDirectory(Back("x\\y\\z")));
    EXPECT_EQ(FILE_ATTRIBUTE_DIRECTORY, GetFileAttributes(Back("x")) & FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributes(Back("nothing")));
    // x still holds y, and a folder must be empty to be removed; z is.
    EXPECT_FALSE(RemoveDirectory(Back("x")));
    EXPECT_TRUE(RemoveDirectory(Back("x\\y\\z")));
}

TEST_F(FileTest, FilesMoveCopyDeleteAndEnumerate)
{
    for (const char* name : {"One.txt", "two.TXT", "three.log", "noext"})
        std::ofstream(m_dir / name) << name;
    fs::create_directories(m_dir / "sub");

    EXPECT_EQ((std::set<std::wstring>{L"One.txt", L"two.TXT"}), FindAll(Back("*.txt")));
    EXPECT_EQ((std::set<std::wstring>{L"three.log"}), FindAll(Back("t?ree.*")));
    // As on Windows, *.* also matches names without a dot, such as noext.
    EXPECT_EQ((std::set<std::wstring>{L".", L"..", L"One.txt", L"two.TXT", L"three.log", L"noext", L"sub"}),
              FindAll(Back("*.*")));
    EXPECT_EQ((std::set<std::wstring>{L"noext"}), FindAll(Back("NOEXT")));
    WIN32_FIND_DATA data;
    EXPECT_EQ(INVALID_HANDLE_VALUE, FindFirstFile(Back("*.none"), &data));
    EXPECT_EQ(INVALID_HANDLE_VALUE, FindFirstFile(Back("missing\\*.*"), &data));

    WIN32_FILE_ATTRIBUTE_DATA info{};
    ASSERT_TRUE(GetFileAttributesEx(Back("One.txt"), GetFileExInfoStandard, &info));
    // Each file holds its own name, so One.txt is 7 bytes long.
    EXPECT_EQ(7u, info.nFileSizeLow);
    EXPECT_NE(0u, info.ftLastWriteTime.dwHighDateTime);

    // TRUE forbids overwriting, so the same call succeeds once and then fails.
    EXPECT_TRUE(CopyFile(Back("One.txt"), Back("copy.txt"), TRUE));
    EXPECT_FALSE(CopyFile(Back("One.txt"), Back("copy.txt"), TRUE));
    EXPECT_FALSE(MoveFileEx(Back("two.TXT"), Back("copy.txt"), 0));
    EXPECT_EQ(ERROR_ALREADY_EXISTS, GetLastError());
    EXPECT_TRUE(MoveFileEx(Back("two.TXT"), Back("copy.txt"), MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(PathFileExists(Back("two.TXT")));
    EXPECT_TRUE(DeleteFile(Back("copy.txt")));
    EXPECT_FALSE(DeleteFile(Back("copy.txt")));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
    EXPECT_FALSE(DeleteFile(Back("sub")));

    ULARGE_INTEGER freeBytes{}, total{};
    ASSERT_TRUE(GetDiskFreeSpaceEx(Back(""), &freeBytes, &total, nullptr));
    EXPECT_GT(total.QuadPart, 0u);
    DWORD perCluster = 0, perSector = 0, freeClusters = 0, clusters = 0;
    ASSERT_TRUE(GetDiskFreeSpace(Back(""), &perCluster, &perSector, &freeClusters, &clusters));
    // The disk is counted in whole clusters, so the product may miss the total by up to one
    // cluster.
    EXPECT_NEAR(static_cast<double>(total.QuadPart), static_cast<double>(clusters) * perCluster * perSector,
                static_cast<double>(perCluster) * perSector);
}

TEST_F(FileTest, CFileReadsWritesAndSeeks)
{
    CFile file;
    EXPECT_FALSE(file.Open(Back("none.bin"), CFile::modeRead));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, GetLastError());
    ASSERT_TRUE(file.Open(Back("data.bin"), CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
    const char bytes[] = {1, 2, 3, 4, 5};
    ASSERT_TRUE(file.Write(bytes, 5));
    EXPECT_EQ(5u, file.GetLength());
    // From offset 1 four of the five bytes remain, so back[3] is the 5 and the next read finds the
    // end.
    EXPECT_EQ(1u, file.Seek(1, CFile::begin));
    char back[4] = {};
    EXPECT_EQ(4u, file.Read(back, 4));
    EXPECT_EQ(5, back[3]);
    EXPECT_EQ(0u, file.Read(back, 4));
    EXPECT_STREQ(L"data.bin", file.GetFileName().GetString());
    file.Close();

    // modeNoTruncate keeps the five bytes that modeCreate alone would drop, so one more makes six.
    ASSERT_TRUE(file.Open(Back("data.bin"), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite));
    file.SeekToEnd();
    file.Write(bytes, 1);
    EXPECT_EQ(6u, file.GetLength());
    file.Close();

    CStdioFile text;
    ASSERT_TRUE(text.Open(Back("t.txt"), CFile::modeCreate | CFile::modeWrite));
    text.WriteString(L"first\r\nsecond\nlast");
    text.Close();
    ASSERT_TRUE(text.Open(Back("t.txt"), CFile::modeRead));
    CString line;
    std::vector<std::wstring> lines;
    while (text.ReadString(line))
        lines.push_back(line.GetString());
    // Both \r\n and \n end a line and neither stays in the text; the last line counts without an
    // ending.
    EXPECT_EQ((std::vector<std::wstring>{L"first", L"second", L"last"}), lines);
}
