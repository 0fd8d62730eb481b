/*
 * Checks how a program path is cut into folder, file name and extension, first on fixed paths and
 * then on the path of the running test program. The fixed cases run through one parameterised
 * test, with expected values taken from the table at its end.
 */
#include "core/context/ModulePath.h"

#include "platform/testing/CaseName.h"

#include <gtest/gtest.h>

#include <cwchar>

namespace {

// The folder keeps its last separator and the extension its dot, so folder, fileName and extension
// joined give the path again.
struct PathCase
{
    const wchar_t* path;
    const wchar_t* folder;
    const wchar_t* fileName;
    const wchar_t* extension;
};

// Names the case in test names and failure messages.
void PrintTo(const PathCase& c, std::ostream* os)
{
    *os << (std::wcschr(c.path, L'\\') ? "backslashes " : "") << kavo::test::Utf8(c.path);
}

class ModulePathCases : public ::testing::TestWithParam<PathCase>
{
};

TEST_P(ModulePathCases, SplitsIntoSixParts)
{
    const PathCase& c = GetParam();
    const ModulePathInfo info = SplitModulePath(CString(c.path));
    EXPECT_TRUE(info.fullPath == CString(c.path));
    EXPECT_TRUE(info.folder == CString(c.folder)) << static_cast<const wchar_t*>(info.folder);
    EXPECT_TRUE(info.directory == CString(c.folder));
    EXPECT_TRUE(info.drive.IsEmpty());
    EXPECT_TRUE(info.fileName == CString(c.fileName)) << static_cast<const wchar_t*>(info.fileName);
    EXPECT_TRUE(info.extension == CString(c.extension));
}

// The cut is at the last dot after the last separator: "/a/prog.tar.gz" gives "prog.tar" and
// ".gz", while the dot in "/a.d/prog" belongs to the folder and leaves the extension empty.
INSTANTIATE_TEST_SUITE_P(
    Paths, ModulePathCases,
    ::testing::Values(PathCase{L"/a/b/prog.exe", L"/a/b/", L"prog", L".exe"},
                      PathCase{L"/opt/kavo/bin/KavoVideoMonitor", L"/opt/kavo/bin/", L"KavoVideoMonitor", L""},
                      PathCase{L"/a.d/prog", L"/a.d/", L"prog", L""},
                      PathCase{L"/a/prog.tar.gz", L"/a/", L"prog.tar", L".gz"},
                      PathCase{L"\\a\\b\\prog.exe", L"\\a\\b\\", L"prog", L".exe"}),
                         kavo::test::PrintedName());

TEST(ModulePath, RunningProgramHasFolderWithTrailingSeparator)
{
    const ModulePathInfo& info = GetModulePathInfo(HINSTANCE());
    ASSERT_FALSE(info.fullPath.IsEmpty());
    EXPECT_EQ(info.folder.Right(1), CString(L"/"));
    EXPECT_TRUE(info.folder + info.fileName + info.extension == info.fullPath);
    // Equal addresses show that repeated calls return one shared object.
    EXPECT_EQ(&GetModulePathInfo(HINSTANCE()), &info);
}

} // namespace
