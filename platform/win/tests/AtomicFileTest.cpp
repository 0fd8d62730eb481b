/*
 * Checks on a real file system how whole-file writes treat leftovers, permissions and links. Each
 * test works in its own folder, which the fixture makes beforehand and removes afterwards. The
 * tests plant files by hand, call CAtomicFile, then read names, modes and contents back from disk.
 * Two of them change the process-wide umask and put it back once the write is done.
 */
#include "platform/win/AtomicFile.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

class AtomicFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and the test name keep parallel runs apart; clearing the folder first
        // covers a leftover from an earlier process with the same id.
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
    // Near misses of the pattern: no suffix after .tmp, a suffix of three characters instead of
    // six, six characters with a dash among them, and the finished file itself.
    const fs::path kept[] = {m_dir / "notes.tmp", m_dir / "a.ini.tmpABC", m_dir / "a.ini.tmp-12345",
                             m_dir / "KSoft_Config.ini"};
    for (const fs::path& path : kept)
        Touch(path);
    // A write still running holds its lock.
    const fs::path live = m_dir / "user" / "plan.xml.tmpQwErTy";
    Touch(live);
    const int fd = ::open(live.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    // flock belongs to the open file description, so the lock also stops another open of the same
    // file within this process. It lasts until fd is closed, hence the close only after
    // RemoveStale.
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    // Two files go: Ab12Cd at the top and ZZ9x0q two folders down, which shows that the search
    // descends. The locked file is not counted.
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
    // A mask of 027 turns the usual 0666 into 0640.
    const mode_t previous = ::umask(027);
    const fs::path fresh = m_dir / "fresh.ini";
    ASSERT_TRUE(kavo::CAtomicFile::Write(fresh, "x"));
    EXPECT_EQ(fs::status(fresh).permissions(), fs::perms(0640));
    // umask can only be read by setting it, so setting the same value again returns the current
    // one and shows that Write left it at 027.
    EXPECT_EQ(::umask(027), 027u);
    ::umask(previous);

    const fs::path own = m_dir / "own.ini";
    Touch(own);
    // 0600 is narrower than the mode a new file gets under a common mask such as 022 (0644), so a
    // lost mode would show.
    fs::permissions(own, fs::perms(0600));
    ASSERT_TRUE(kavo::CAtomicFile::Write(own, "y"));
    EXPECT_EQ(fs::status(own).permissions(), fs::perms(0600));
}

// A link planted at the name lends the new file nothing: not the rights of
// what it points at (a world-readable file would expose a secret written
// here), and that file is left as it was.
TEST_F(AtomicFileTest, ALinkInPlaceOfTheFileIsReplacedAndLendsItNoRights)
{
    // Under 077 a new file gets 0600, which cannot be confused with the target's 0644.
    const mode_t previous = ::umask(077);
    const fs::path target = m_dir / "elsewhere.ini";
    Touch(target);
    fs::permissions(target, fs::perms(0644));
    const fs::path link = m_dir / "KSoft_Config.ini";
    fs::create_symlink(target, link);
    ASSERT_TRUE(kavo::CAtomicFile::Write(link, "[Login_Info]\r\nPassword=41\r\n"));
    ::umask(previous);
    // is_symlink looks at the name itself, while status follows links. Only after this check is
    // the mode read below known to be that of the new file.
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(fs::status(link).permissions(), fs::perms(0600)) << "the usual mode, not the target's";
    std::ifstream kept(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "partial");
    EXPECT_EQ(fs::status(target).permissions(), fs::perms(0644));
}

} // namespace
