/*
 * Checks that the file helpers do not write through a planted link, that a damaged file's bytes
 * are kept aside, and that a file about to hold a secret is readable by its owner only. The
 * fixture gives each test a folder of its own with a victim file; the tests plant links, folders
 * or pipes at the names the helpers use and then look at both ends. The damaged-file notice and
 * the umask belong to the whole process, so a test that changes them puts them back before it
 * ends.
 */
#include "platform/win/AtomicFile.h"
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

// Reads in binary so that line ends stay as written. A file that cannot be opened gives an empty
// string, the same as an empty file, so a caller that must tell them apart needs a check of its
// own.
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
        // The process id and the test's name keep tests that run side by side out of each other's
        // folder. What an earlier run left under the same name is removed next.
        m_dir = fs::temp_directory_path() / ("kavo_filesafety_" + std::to_string(getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir / "elsewhere");
        // Lies in a folder below m_dir, so links can point out of the folder being written to
        // while TearDown still removes everything. remove_all deletes a link itself and does not
        // go on to its target.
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
    // MakeOwnerOnly changes rights, not bytes, so the victim's text alone would not show that it
    // had followed the link. With this bit set first, losing it would.
    fs::permissions(m_victim, fs::perms::others_read, fs::perm_options::add);
    for (const auto& [name, write] : writers) {
        SCOPED_TRACE(name);
        // A writer may have left the link or put a file in its place; either must go, because
        // create_symlink throws when the name is taken. Removing a name that does not exist is no
        // error.
        fs::remove(planted);
        fs::create_symlink(m_victim, planted);
        // The result is ignored on purpose: refusing the link and replacing it are both good
        // answers, and only the victim's bytes and rights decide.
        write();
        EXPECT_EQ(Read(m_victim), "secret of another file");
        EXPECT_NE(fs::status(m_victim).permissions() & fs::perms::others_read, fs::perms::none);
    }
}

TEST_F(FileSafety, OpenNoFollowWritesAsFopenDoes)
{
    const fs::path file = m_dir / "log.txt";
    // The first append creates the file, "wb" empties it again, and the two last appends add to
    // it: x, x, xx, xxx. Without the truncation there would be four.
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
    // The stream is a temporary, closed at the end of the statement, so the bytes are in the file
    // before the next step reads it.
    std::ofstream(plan, std::ios::binary) << "<MonitorScheme><Task";
    std::vector<fs::path> told;
    // Cleared before the recorder goes in, because told is later compared exactly and a copy still
    // waiting from an earlier test would spoil it.
    kavo::SetDamagedFileNotice(nullptr);
    kavo::SetDamagedFileNotice([&](const fs::path&, const fs::path& copy) { told.push_back(copy); });
    // A link planted at the copy's name is replaced, not written through.
    fs::create_symlink(m_victim, m_dir / "1.2.3.4_admin.kplan.bad");

    const fs::path copy = kavo::KeepDamagedCopy(plan);
    // The ending is added to the full name, not put in place of .kplan.
    EXPECT_EQ(copy, m_dir / "1.2.3.4_admin.kplan.bad");
    EXPECT_EQ(Read(copy), "<MonitorScheme><Task");
    EXPECT_FALSE(fs::is_symlink(copy));
    EXPECT_EQ(Read(m_victim), "secret of another file");

    std::ofstream(plan, std::ios::binary) << "saved over";
    // The second call finds the copy already there: it returns the same path, leaves the old bytes
    // and tells nobody, so told still has one entry below.
    EXPECT_EQ(kavo::KeepDamagedCopy(plan), copy);
    EXPECT_EQ(Read(copy), "<MonitorScheme><Task") << "the first damaged bytes stay";
    EXPECT_EQ(told, std::vector<fs::path>{copy});
    EXPECT_TRUE(kavo::KeepDamagedCopy(m_dir / "missing.kplan").empty());
    // The recorder holds a reference to the local told, so it has to be taken out before the test
    // returns.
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
    // The first notice is handed the waiting copy; installing a second must not hand it over
    // again, so told ends with one entry and not two.
    kavo::SetDamagedFileNotice([&](const fs::path&, const fs::path& kept) { told.push_back(kept); });
    kavo::SetDamagedFileNotice(nullptr);
    EXPECT_EQ(told, std::vector<fs::path>{copy});
}

// A folder, a link or a pipe where a damaged file was is no file to keep:
// nothing is read through it, nothing is written, nothing is thrown, and the
// user is told of it (with no copy) all the same.
TEST_F(FileSafety, OnlyARegularFileIsKeptAsideAndItsCopyIsNoWiderThanItself)
{
    // Under this umask a copy made with the usual 0666 would come out as 0644, wider than the 0600
    // original below, so the comparison of rights can really fail.
    const mode_t umaskBefore = ::umask(022);
    fs::permissions(m_victim, fs::perms::owner_read | fs::perms::owner_write);
    std::vector<std::pair<fs::path, fs::path>> told;
    kavo::SetDamagedFileNotice(nullptr);
    kavo::SetDamagedFileNotice([&](const fs::path& file, const fs::path& copy) { told.emplace_back(file, copy); });
    const std::vector<std::pair<const char*, std::function<void(const fs::path&)>>> planted = {
        {"folder", [](const fs::path& at) { fs::create_directory(at); }},
        {"link", [&](const fs::path& at) { fs::create_symlink(m_victim, at); }},
        {"pipe", [](const fs::path& at) { ::mkfifo(at.c_str(), 0600); }},
    };
    for (const auto& [name, plant] : planted) {
        SCOPED_TRACE(name);
        const fs::path at = m_dir / (std::string(name) + ".kalarm");
        plant(at);
        told.clear();
        EXPECT_TRUE(kavo::KeepDamagedCopy(at).empty());
        // symlink_status looks at the name itself, so even a dangling link left there would count
        // as existing.
        EXPECT_FALSE(fs::exists(fs::symlink_status(fs::path(at.string() + ".bad"))));
        EXPECT_EQ(told, (std::vector<std::pair<fs::path, fs::path>>{{at, fs::path()}}));
    }
    kavo::SetDamagedFileNotice(nullptr);
    for (const fs::perms rights : {fs::perms::owner_read | fs::perms::owner_write,
                                   fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read}) {
        // The rights are part of the name, 384 for 0600 and 416 for 0640, so the second round does
        // not meet the copy kept by the first.
        const fs::path plan = m_dir / ("rights" + std::to_string(static_cast<int>(rights)) + ".kplan");
        std::ofstream(plan, std::ios::binary) << "<MonitorScheme><Task";
        // Set after the file is written, since the rights it was created with come from the umask.
        fs::permissions(plan, rights);
        const fs::path copy = kavo::KeepDamagedCopy(plan);
        ASSERT_FALSE(copy.empty());
        EXPECT_EQ(fs::status(copy).permissions(), rights);
    }
    ::umask(umaskBefore);
}

// A damaged file of any size is copied a piece at a time, never whole into
// memory, and a sparse one stays sparse: a gigabyte of holes costs its copy
// no more disk than the original.
TEST_F(FileSafety, ALargeSparseDamagedFileIsCopiedInPiecesAndStaysSparse)
{
    const fs::path plan = m_dir / "10.0.0.1_admin.kplan";
    constexpr off_t kSize = off_t{1} << 30;
    {
        std::ofstream out(plan, std::ios::binary);
        out << "<MonitorScheme><Task";
    }
    // Growing the file this way writes no data, so on a file system with sparse files the added
    // gigabyte is a hole.
    fs::resize_file(plan, kSize);
    {
        // Opened for reading as well as writing, because a stream opened for output alone would
        // empty the file.
        std::fstream out(plan, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(kSize / 2);
        out << "middle";
        // The three letters fill the last three bytes, so the size stays exactly kSize.
        out.seekp(kSize - 3);
        out << "end";
    }
    const fs::path copy = kavo::KeepDamagedCopy(plan);
    ASSERT_FALSE(copy.empty());
    kavo::SetDamagedFileNotice(nullptr);
    EXPECT_EQ(fs::file_size(copy), static_cast<std::uintmax_t>(kSize));
    std::ifstream in(copy, std::ios::binary);
    std::string head(20, '\0');
    in.read(head.data(), 20);
    EXPECT_EQ(head, "<MonitorScheme><Task");
    std::string middle(6, '\0');
    in.seekg(kSize / 2);
    in.read(middle.data(), 6);
    EXPECT_EQ(middle, "middle");
    std::string end(3, '\0');
    in.seekg(kSize - 3);
    in.read(end.data(), 3);
    EXPECT_EQ(end, "end");
    struct stat original{};
    struct stat kept{};
    ASSERT_EQ(::stat(plan.c_str(), &original), 0);
    ASSERT_EQ(::stat(copy.c_str(), &kept), 0);
    // Blocks are counted in units of 512 bytes on Linux, so the slack is 32 KiB, while a copy with
    // its holes filled would take about 2,097,152 blocks.
    EXPECT_LE(kept.st_blocks, original.st_blocks + 64) << "holes stay holes";
}

// A file that is about to hold a secret is owner-only whatever stood at its
// name: a file readable by others, a link to one (replaced by an owner-only
// file with what was read through it; what it pointed at is left alone), a
// link to nothing, a pipe.
TEST_F(FileSafety, ASecretIsWrittenOwnerOnlyWhateverStoodAtItsName)
{
    const mode_t umaskBefore = ::umask(022);
    const fs::path shared = m_dir / "elsewhere" / "shared.ini";
    std::ofstream(shared, std::ios::binary) << "[Login_Info]\r\nUserName=admin\r\n";
    fs::permissions(shared, fs::perms(0644));
    const fs::path ini = m_dir / "KSoft_Config.ini";
    const struct
    {
        const char* name;
        std::function<void()> plant;
        // What must be readable at the name after MakeOwnerOnly: the old text where there was any,
        // also when it was reached through a link, and nothing for the dangling link and the pipe.
        const char* before;
    } cases[] = {
        {"readable file", [&] { fs::copy_file(shared, ini); }, "[Login_Info]\r\nUserName=admin\r\n"},
        {"link to a readable file", [&] { fs::create_symlink(shared, ini); }, "[Login_Info]\r\nUserName=admin\r\n"},
        {"dangling link", [&] { fs::create_symlink(m_dir / "gone.ini", ini); }, ""},
        {"pipe", [&] { ::mkfifo(ini.c_str(), 0644); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Takes away the file of the round before, so that each case can be planted at the same
        // name.
        fs::remove(ini);
        c.plant();
        ASSERT_TRUE(kavo::MakeOwnerOnly(ini));
        // Asks about the name itself without following a link. A link still standing to a regular
        // file would otherwise pass.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(ini)));
        EXPECT_EQ(Read(ini), c.before) << "nothing of the file is lost";
        // The old text is read in full before Write starts, so replacing the file cannot cut it
        // short. The rights are checked only after this write, which also shows that the writer
        // does not widen them.
        ASSERT_TRUE(kavo::CAtomicFile::Write(ini, Read(ini) + "Password=736563726574\r\n"));
        EXPECT_EQ(fs::status(ini).permissions(), fs::perms(0600));
        // The link's target must keep its wide rights and its old text: neither the narrowing nor
        // the added line may reach it.
        EXPECT_EQ(fs::status(shared).permissions(), fs::perms(0644));
        EXPECT_EQ(Read(shared), "[Login_Info]\r\nUserName=admin\r\n");
    }
    ::umask(umaskBefore);
}

} // namespace
