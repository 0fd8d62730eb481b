// The deletion of a login's four binary alarm configuration files: only
// those four, with the login key made safe as a file name.

#include "alarm/centre/AlarmConfigFiles.h"

#include "platform/win/CodePage.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

// Creates the file, or overwrites it, with one byte. The temporary stream closes at the end of the
// statement, so the file is complete on return; the parent folder must exist, and a failure is not
// reported.
void Touch(const std::filesystem::path& path)
{
    std::ofstream(path) << "x";
}

TEST(AlarmConfigFilesTest, DeletesTheFourFilesOfTheLoginOnly)
{
    CTestFolder folder("alarm_config_files");
    const std::filesystem::path dir = folder.Path();
    // The first four names are the login's binaries. The other three each differ in one respect
    // and must survive: another extension, another user, and a suffix outside the four.
    for (const char* name : {"10.0.0.1-admin.kavoa", "10.0.0.1-admin-plan.kavoa", "10.0.0.1-admin-global.kavoa",
                             "10.0.0.1-admin-Relation.kavoa", "10.0.0.1-admin.kalarm", "10.0.0.1-guest.kavoa",
                             "10.0.0.1-admin-other.kavoa"})
        Touch(dir / name);
    // The folder is handed over with its trailing separator.
    DeleteAlarmConfigFiles(folder.Folder() + L"/", L"10.0.0.1", L"admin");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        left.push_back(entry.path().filename().string());
    // A directory iterator gives its entries in no defined order, so they are sorted before being
    // compared with the sorted list.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"10.0.0.1-admin-other.kavoa", "10.0.0.1-admin.kalarm",
                                              "10.0.0.1-guest.kavoa"}));
}

TEST(AlarmConfigFilesTest, AUserNameCannotLeadOutOfTheAlarmFolder)
{
    CTestFolder folder("alarm_config_files");
    std::filesystem::create_directories(folder.Path() / "Alarm");
    // This file lies beside the Alarm folder, outside the one passed to the deletion.
    Touch(folder.Path() / "x.kavoa");
    const CString alarm = folder.Folder() + L"/Alarm/";
    // Checks the built paths as text first, without touching the disk; the deletion itself follows
    // with the same login.
    for (const std::wstring& path : AlarmConfigFilePaths(alarm, L"..", L"/../x"))
        EXPECT_EQ(path.find(L"/../"), std::wstring::npos) << kavo::ToNarrow(path);
    DeleteAlarmConfigFiles(alarm, L"..", L"/../x");
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / "x.kavoa"));
}

} // namespace
