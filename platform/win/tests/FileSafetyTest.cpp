#include "platform/win/DamagedFile.h"
#include "platform/win/File.h"
#include "platform/win/NoFollowFile.h"
#include "platform/win/OwnerOnlyFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class FileSafety : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("kavo_filesafety_" + std::to_string(getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "elsewhere");
        m_victim = m_dir / "elsewhere" / "victim.txt";
        std::ofstream(m_victim) << "secret of another file";
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir;
    fs::path m_victim;
};

TEST_F(FileSafety, ALinkPlantedWhereTheProgramWritesIsNeverFollowed)
{
    const fs::path planted = m_dir / "planted";
    const std::vector<std::pair<const char*, std::function<bool()>>> writers = {
        {"append", [&] { return kavo::OpenNoFollow(planted, "ab") != nullptr; }},
        {"truncate", [&] { return kavo::OpenNoFollow(planted, "wb") != nullptr; }},
        {"update", [&] { return kavo::OpenNoFollow(planted, "r+b") != nullptr; }},
        {"CFile", [&] {
             CFile file;
             return file.Open(planted.wstring().c_str(), CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite) !=
                    FALSE;
         }},
        {"owner only", [&] { return kavo::MakeOwnerOnly(planted); }},
    };
    fs::permissions(m_victim, fs::perms::others_read, fs::perm_options::add);
    for (const auto& [name, write] : writers) {
        SCOPED_TRACE(name);
        fs::remove(planted);
        fs::create_symlink(m_victim, planted);
        write();
        EXPECT_EQ(Read(m_victim), "secret of another file");
        EXPECT_NE(fs::status(m_victim).permissions() & fs::perms::others_read, fs::perms::none);
    }
}

TEST_F(FileSafety, OpenNoFollowWritesAsFopenDoes)
{
    const fs::path file = m_dir / "log.txt";
    for (const char* mode : {"ab", "wb", "ab", "ab"}) {
        std::FILE* out = kavo::OpenNoFollow(file, mode);
        ASSERT_NE(out, nullptr) << mode;
        std::fputs("x", out);
        std::fclose(out);
    }
    EXPECT_EQ(Read(file), "xxx");
    EXPECT_EQ(kavo::OpenNoFollow(m_dir / "missing", "rb"), nullptr);
}

TEST_F(FileSafety, DamagedFileIsKeptOnceWithItsBytesAndTheUserToldOnce)
{
    const fs::path plan = m_dir / "1.2.3.4_admin.kplan";
    std::ofstream(plan, std::ios::binary) << "<MonitorScheme><Task";
    std::vector<fs::path> told;
    kavo::SetDamagedFileNotice(nullptr);
    kavo::SetDamagedFileNotice([&](const fs::path&, const fs::path& copy) { told.push_back(copy); });
    // A link planted at the copy's name is replaced, not written through.
    fs::create_symlink(m_victim, m_dir / "1.2.3.4_admin.kplan.bad");

    const fs::path copy = kavo::KeepDamagedCopy(plan);
    EXPECT_EQ(copy, m_dir / "1.2.3.4_admin.kplan.bad");
    EXPECT_EQ(Read(copy), "<MonitorScheme><Task");
    EXPECT_FALSE(fs::is_symlink(copy));
    EXPECT_EQ(Read(m_victim), "secret of another file");

    std::ofstream(plan, std::ios::binary) << "saved over";
    EXPECT_EQ(kavo::KeepDamagedCopy(plan), copy);
    EXPECT_EQ(Read(copy), "<MonitorScheme><Task") << "the first damaged bytes stay";
    EXPECT_EQ(told, std::vector<fs::path>{copy});
    EXPECT_TRUE(kavo::KeepDamagedCopy(m_dir / "missing.kplan").empty());
    kavo::SetDamagedFileNotice(nullptr);
}

// The login reads the settings and the language before the main window
// installs its notice: what was kept aside then is told once it does.
TEST_F(FileSafety, ACopyKeptBeforeTheNoticeIsToldWhenItIsInstalled)
{
    const fs::path ini = m_dir / "KSoft_Config.ini";
    std::ofstream(ini, std::ios::binary) << "[S]\x01\x02";
    kavo::SetDamagedFileNotice(nullptr);
    const fs::path copy = kavo::KeepDamagedCopy(ini);
    ASSERT_FALSE(copy.empty());
    std::vector<fs::path> told;
    kavo::SetDamagedFileNotice([&](const fs::path&, const fs::path& kept) { told.push_back(kept); });
    kavo::SetDamagedFileNotice([&](const fs::path&, const fs::path& kept) { told.push_back(kept); });
    kavo::SetDamagedFileNotice(nullptr);
    EXPECT_EQ(told, std::vector<fs::path>{copy});
}

// A folder, a link or a pipe where a damaged file was is no file to keep:
// nothing is read through it, nothing is written, and nothing is thrown.
TEST_F(FileSafety, OnlyARegularFileIsKeptAsideAndItsCopyIsNoWiderThanItself)
{
    const mode_t umaskBefore = ::umask(022);
    fs::permissions(m_victim, fs::perms::owner_read | fs::perms::owner_write);
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> planted = {
        {"folder", [](const fs::path& at) { fs::create_directory(at); }},
        {"link", [&](const fs::path& at) { fs::create_symlink(m_victim, at); }},
        {"pipe", [](const fs::path& at) { ::mkfifo(at.c_str(), 0600); }},
    };
    for (const auto& [name, plant] : planted) {
        SCOPED_TRACE(name);
        const fs::path at = m_dir / (std::string(name) + ".kalarm");
        plant(at);
        EXPECT_TRUE(kavo::KeepDamagedCopy(at).empty());
        EXPECT_FALSE(fs::exists(fs::symlink_status(fs::path(at.string() + ".bad"))));
    }
    for (const fs::perms rights : {fs::perms::owner_read | fs::perms::owner_write,
                                   fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read}) {
        const fs::path plan = m_dir / ("rights" + std::to_string(static_cast<int>(rights)) + ".kplan");
        std::ofstream(plan, std::ios::binary) << "<MonitorScheme><Task";
        fs::permissions(plan, rights);
        const fs::path copy = kavo::KeepDamagedCopy(plan);
        ASSERT_FALSE(copy.empty());
        EXPECT_EQ(fs::status(copy).permissions(), rights);
    }
    ::umask(umaskBefore);
}

} // namespace
