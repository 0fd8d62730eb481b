#include "platform/win/AtomicFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("kavo_atomic_" + std::to_string(getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "user" / "deeper");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    void Touch(const fs::path& path) const { std::ofstream(path) << "partial"; }

    fs::path m_dir;
};

TEST_F(AtomicFileTest, StaleTemporaryFilesAreRemovedAndOthersKept)
{
    Touch(m_dir / "KSoft_Config.ini.tmpAb12Cd");
    Touch(m_dir / "user" / "deeper" / "1.2.3.4_admin.xml.tmpZZ9x0q");
    const fs::path kept[] = {m_dir / "notes.tmp", m_dir / "a.ini.tmpABC", m_dir / "a.ini.tmp-12345",
                             m_dir / "KSoft_Config.ini"};
    for (const fs::path& path : kept)
        Touch(path);
    // A write still running holds its lock.
    const fs::path live = m_dir / "user" / "plan.xml.tmpQwErTy";
    Touch(live);
    const int fd = ::open(live.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    EXPECT_EQ(kavo::CAtomicFile::RemoveStale(m_dir), 2);
    ::close(fd);
    EXPECT_FALSE(fs::exists(m_dir / "KSoft_Config.ini.tmpAb12Cd"));
    EXPECT_FALSE(fs::exists(m_dir / "user" / "deeper" / "1.2.3.4_admin.xml.tmpZZ9x0q"));
    EXPECT_TRUE(fs::exists(live));
    for (const fs::path& path : kept)
        EXPECT_TRUE(fs::exists(path)) << path;
}

TEST_F(AtomicFileTest, NewFileTakesTheProcessMaskAndAReplacedFileKeepsItsMode)
{
    const mode_t previous = ::umask(027);
    const fs::path fresh = m_dir / "fresh.ini";
    ASSERT_TRUE(kavo::CAtomicFile::Write(fresh, "x"));
    EXPECT_EQ(fs::status(fresh).permissions(), fs::perms(0640));
    EXPECT_EQ(::umask(027), 027u);
    ::umask(previous);

    const fs::path own = m_dir / "own.ini";
    Touch(own);
    fs::permissions(own, fs::perms(0600));
    ASSERT_TRUE(kavo::CAtomicFile::Write(own, "y"));
    EXPECT_EQ(fs::status(own).permissions(), fs::perms(0600));
}

} // namespace
