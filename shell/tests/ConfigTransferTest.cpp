#include "shell/ConfigTransfer.h"

#include "shell/tests/TempFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void Write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A program folder with its configuration.
class ConfigTransferTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        program = m_program.Path();
        target = m_target.Path();
        Write(program / "KSoft_Config.ini", "[Interface]\r\nSolution=2\r\n");
        Write(program / "VLX480.db", std::string("db\0\x01\xff", 5));
        Write(program / "KSoft_Sqlite.db", "sqlite");
        Write(program / "admin" / "xml" / "system.xml", "<system/>");
        Write(program / "admin" / "xml" / "deep" / "inner.xml", "<inner/>");
        Write(program / "admin" / "Pic" / "map.jpg", "jpeg");
    }

    CTempFolder m_program;
    CTempFolder m_target;
    fs::path program;
    fs::path target;
};

} // namespace

TEST_F(ConfigTransferTest, ExportThenImportIsByteEqual)
{
    ASSERT_EQ(ExportConfig(program, target).result, ConfigTransferResult::Done);
    EXPECT_TRUE(fs::exists(target / kConfigMarkerName));
    EXPECT_EQ(Read(target / "VLX480.db"), Read(program / "VLX480.db"));
    EXPECT_EQ(Read(target / "xml" / "system.xml"), "<system/>");
    EXPECT_EQ(Read(target / "Pic" / "map.jpg"), "jpeg");
    EXPECT_FALSE(fs::exists(target / "xml" / "deep")) << "sub-folders are not copied";
    ASSERT_EQ(ExportConfig(program, target).result, ConfigTransferResult::Done) << "a second export overwrites";

    const std::string config = Read(program / "KSoft_Config.ini");
    const std::string database = Read(program / "VLX480.db");
    Write(program / "KSoft_Config.ini", "changed");
    Write(program / "VLX480.db", "changed");
    fs::remove(program / "admin" / "xml" / "system.xml");

    ASSERT_EQ(ImportConfig(program, target).result, ConfigTransferResult::Done);
    EXPECT_EQ(Read(program / "KSoft_Config.ini"), config);
    EXPECT_EQ(Read(program / "VLX480.db"), database);
    EXPECT_EQ(Read(program / "admin" / "xml" / "system.xml"), "<system/>");
    for (const auto& entry : fs::recursive_directory_iterator(program))
        EXPECT_NE(entry.path().extension(), ".import") << "a staged copy was left";
}

TEST_F(ConfigTransferTest, FolderWithoutMarkerIsRefusedAndNothingCopied)
{
    Write(target / "KSoft_Config.ini", "foreign");
    EXPECT_EQ(ImportConfig(program, target).result, ConfigTransferResult::NoMarker);
    EXPECT_EQ(Read(program / "KSoft_Config.ini"), "[Interface]\r\nSolution=2\r\n");
}

TEST_F(ConfigTransferTest, ReadOnlyMarkerIsRefused)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "the super-user writes any file";
    Write(target / kConfigMarkerName, "");
    Write(target / "KSoft_Config.ini", "foreign");
    fs::permissions(target / kConfigMarkerName, fs::perms::owner_read);
    EXPECT_EQ(ImportConfig(program, target).result, ConfigTransferResult::NoMarker);
    EXPECT_EQ(Read(program / "KSoft_Config.ini"), "[Interface]\r\nSolution=2\r\n");
}

TEST_F(ConfigTransferTest, FailedCopyInTheMiddleLeavesTheCurrentFiles)
{
    ASSERT_EQ(ExportConfig(program, target).result, ConfigTransferResult::Done);
    Write(target / "KSoft_Config.ini", "new config");
    // A folder where the picture folder should be: its copy cannot be made.
    fs::remove_all(program / "admin" / "Pic");
    Write(program / "admin" / "Pic", "a file, not a folder");

    const tagConfigTransferReport report = ImportConfig(program, target);
    EXPECT_EQ(report.result, ConfigTransferResult::CopyFailed);
    EXPECT_FALSE(report.failedItem.empty());
    EXPECT_EQ(Read(program / "KSoft_Config.ini"), "[Interface]\r\nSolution=2\r\n") << "nothing replaced";
    EXPECT_FALSE(fs::exists(program / "KSoft_Config.ini.import"));
}

TEST_F(ConfigTransferTest, ExportIntoAnUnwritableFolderFailsAtTheMarker)
{
    EXPECT_EQ(ExportConfig(program, target / "missing" / "deeper").result, ConfigTransferResult::NoMarker);
}
