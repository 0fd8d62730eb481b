/*
 * Checks that the readers take a regular file, directly or through a link, and refuse folders,
 * pipes and dangling links, and that the no-follow open for writing refuses a pipe. Each file test
 * gets its own temporary folder holding one 4-byte file. A table of planters puts one kind of
 * object at a path and tells whether it should be readable, and a single loop takes each through
 * all the ways in. The last test needs no folder: it compares VisibleText with a table of expected
 * strings.
 */
#include "platform/win/MappedFile.h"
#include "platform/win/NoFollowFile.h"
#include "platform/win/RegularFile.h"
#include "platform/win/VisibleText.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace fs = std::filesystem;

namespace {

class RegularFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id and test name keep test runs going on side by side out of each other's
        // folders. Clearing first matters when a run ended before TearDown: a leftover name would
        // make the planting fail.
        m_dir = fs::temp_directory_path() / ("kavo_regular_" + std::to_string(getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        m_file = m_dir / "file.xml";
        // The unnamed stream closes at the end of this statement, so the four bytes are written
        // out before a test reads them.
        std::ofstream(m_file, std::ios::binary) << "<a/>";
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir;
    fs::path m_file;
};

struct tagPlanted
{
    const char* name;
    // Puts something at the path; true when a regular file's bytes are to be read there.
    std::function<bool(const fs::path& at, const fs::path& file)> plant;
};

// The system calls' results are turned into "is regular": create_directory gives true on success
// and mkfifo gives 0, so both planters return false when they work. If planting fails without
// throwing, they return true and the reads that follow fail the test.
const tagPlanted kPlanted[] = {
    {"regular file", [](const fs::path& at, const fs::path& file) { return fs::copy_file(file, at); }},
    {"link to a regular file", [](const fs::path& at, const fs::path& file) {
         fs::create_symlink(file, at);
         return true;
     }},
    {"folder", [](const fs::path& at, const fs::path&) { return !fs::create_directory(at); }},
    {"pipe", [](const fs::path& at, const fs::path&) { return ::mkfifo(at.c_str(), 0600) != 0; }},
    {"dangling link", [](const fs::path& at, const fs::path& file) {
         // Creating a link does not need its target, and nothing creates the ".gone" name.
         fs::create_symlink(file.string() + ".gone", at);
         return false;
     }},
};

// Each way in reads a regular file (through a link too) and refuses anything
// else at once: a pipe nobody writes into is never waited on.
TEST_F(RegularFileTest, OnlyARegularFileIsOpenedAndAPipeIsNeverWaitedOn)
{
    for (const tagPlanted& planted : kPlanted) {
        SCOPED_TRACE(planted.name);
        const fs::path at = m_dir / (std::string(planted.name) + ".xml");
        const bool regular = planted.plant(at, m_file);
        std::string bytes;
        std::string problem;
        EXPECT_EQ(kavo::ReadRegularFile(at, bytes, 1024, &problem), regular) << problem;
        EXPECT_EQ(bytes, regular ? "<a/>" : "");
        EXPECT_EQ(kavo::IsOtherThanRegularFile(at), !regular);
        kavo::CRegularFileStream stream(at);
        EXPECT_EQ(static_cast<bool>(stream), regular);
        kavo::CMappedFile mapped;
        EXPECT_EQ(mapped.Open(at), regular);
        // Of the refused kinds only the pipe gets here: exists() follows links and is false for
        // the dangling one, and the folder is excluded, so its wording is left open.
        if (!regular && fs::exists(at) && !fs::is_directory(at)) {
            EXPECT_NE(problem.find("not a regular file"), std::string::npos) << problem;
        }
    }
}

TEST_F(RegularFileTest, AFileLargerThanItsLimitIsRefusedUnread)
{
    std::string bytes = "kept";
    std::string problem;
    // The limit is inclusive: "<a/>" has 4 bytes, so 3 refuses it and 4 reads it. The buffer
    // starts as "kept" to show that a refusal empties it.
    EXPECT_FALSE(kavo::ReadRegularFile(m_file, bytes, 3, &problem));
    EXPECT_TRUE(bytes.empty());
    EXPECT_EQ(problem, "the file has 4 bytes, more than the 3 allowed");
    EXPECT_TRUE(kavo::ReadRegularFile(m_file, bytes, 4));
    EXPECT_FALSE(kavo::ReadRegularFile(m_dir / "missing.xml", bytes, 4));
    EXPECT_EQ(errno, ENOENT);
}

// A pipe someone reads from would take what is written: the writers refuse it.
TEST_F(RegularFileTest, AWriterNeverWritesIntoAPipe)
{
    const fs::path pipe = m_dir / "log.txt";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // O_NONBLOCK lets this open return with no writer present. With a reader there, a plain open
    // for writing would succeed, so a refusal below must come from the check of the file's kind.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    for (const char* mode : {"ab", "wb", "r+b"}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(kavo::OpenNoFollow(pipe, mode), nullptr);
        EXPECT_EQ(errno, EINVAL);
    }
    char byte = 0;
    // With no writer left, read gives 0; a result of 1 would mean a byte got into the pipe.
    EXPECT_LE(::read(reader, &byte, 1), 0);
    ::close(reader);
}

TEST(VisibleText, ControlCharactersAndDirectionMarksBecomeAVisibleStandIn)
{
    const std::string standIn = "\xEF\xBF\xBD";
    const struct
    {
        const char* name;
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain", "Gate 3", "Gate 3"},
        {"Chinese", "\xE5\xA4\xA7\xE9\x97\xA8", "\xE5\xA4\xA7\xE9\x97\xA8"},
        {"escape", "Gate\x1B[2J", "Gate" + standIn + "[2J"},
        {"line end", "a\r\nb", "a" + standIn + standIn + "b"},
        {"delete and C1", "a\x7F\xC2\x9B", "a" + standIn + standIn},
        {"right-to-left mark", "cam\xE2\x80\x8F" "1", "cam" + standIn + "1"},
        {"override and isolate", "\xE2\x80\xAEgpj.exe\xE2\x81\xA9", standIn + "gpj.exe" + standIn},
        {"no UTF-8", "\xB4\xF3\xC3\xC5", "\xB4\xF3\xC3\xC5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kavo::VisibleText(c.text), c.shown) << c.name;
}

} // namespace
