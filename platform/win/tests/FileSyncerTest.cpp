// Writers of one file that meet on its way to the disk: each wait answers
// for its own write, a save reported done lands, a stalled rename holds
// neither the interface thread nor the program's end, a move carries the
// write still on its way, and a quit during a wait does not call a save
// done. The disk is the real one, made slow, refusing or stalling through
// the writer's seams.

#include "platform/win/AtomicFile.h"
#include "platform/win/AwaitedWrites.h"
#include "platform/win/Clock.h"
#include "platform/win/DamagedFile.h"
#include "platform/win/FileApi.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Profile.h"
#include "platform/win/RegularFile.h"
#include "platform/win/WinError.h"
#include "platform/win/detail/FileSyncer.h"

#include "platform/testing/Pump.h"
#include "platform/testing/TestDisk.h"
#include "testsupport/TestFolder.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The files the notice told of.
class CToldFiles
{
public:
    CToldFiles()
    {
        kavo::SetUnsavedFileNotice([this](const kavo::tagUnsavedFile& unsaved) {
            std::lock_guard hold(m_lock);
            m_told.push_back(unsaved);
        });
    }
    ~CToldFiles() { kavo::SetUnsavedFileNotice(nullptr); }
    CToldFiles(const CToldFiles&) = delete;
    CToldFiles& operator=(const CToldFiles&) = delete;

    std::vector<kavo::tagUnsavedFile> Told() const
    {
        std::lock_guard hold(m_lock);
        return m_told;
    }

private:
    mutable std::mutex m_lock;
    std::vector<kavo::tagUnsavedFile> m_told;
};

class FileSyncerTest : public ::testing::Test
{
protected:
    // Written before the test: on the disk, by a worker.
    static void Stored(const fs::path& path, const std::string& bytes)
    {
        std::thread([&] { ASSERT_TRUE(kavo::CAtomicFile::Write(path, bytes)); }).join();
    }
    static bool Lands(const fs::path& path, const std::string& bytes)
    {
        return kavo::test::PumpUntil([&] { return Read(path) == bytes; });
    }
    // Keeps the syncer busy with another file, so that what is written next
    // waits behind it.
    void Busy(kavo::test::CTestDisk& disk)
    {
        disk.HoldFlushOf(m_folder.Path() / "busy.ini");
        kavo::test::InTheLoop([&] { ASSERT_TRUE(kavo::CAtomicFile::Write(m_folder.Path() / "busy.ini", "busy")); });
        ASSERT_TRUE(kavo::test::PumpUntil([&] { return disk.Holding(); }));
    }

    CTestFolder m_folder{"kavo_syncer"};
};

// An OK saves the settings and waits; meanwhile a timer of another window
// writes the same file, and the disk refuses the timer's bytes. The OK's
// save landed: it is told done, and the timer's write is told by the notice
// and written again until it lands.
TEST_F(FileSyncerTest, AnotherWritersRefusalIsNotTheWaitsAndIsWrittenAgain)
{
    const fs::path file = m_folder.Path() / "KSoft_Config.ini";
    const CString ini = kavo::WidePath(file);
    Stored(file, "[S]\r\nk=old\r\n");
    CToldFiles notice;
    kavo::test::CTestDisk disk;
    disk.RefuseBytesWith("t=timer");
    Busy(disk);

    bool saved = false;
    std::string why;
    kavo::test::InTheLoop([&] {
        kavo::CAwaitedWrites awaited;
        ASSERT_TRUE(WritePrivateProfileStringW(L"S", L"k", L"ok", ini));
        QTimer::singleShot(0, [&] {
            EXPECT_TRUE(WritePrivateProfileStringW(L"S", L"t", L"timer", ini));
            disk.LetGo();
        });
        saved = awaited.Succeeded(&why);
    });
    EXPECT_TRUE(saved) << why;
    EXPECT_EQ(Read(file), "[S]\r\nk=ok\r\n") << "what the OK saved is on the disk";

    ASSERT_TRUE(kavo::test::PumpUntil([&] { return !notice.Told().empty(); })) << "the timer's refusal is told";
    EXPECT_EQ(notice.Told()[0].file, file);
    EXPECT_EQ(notice.Told()[0].error, ERROR_WRITE_FAULT);
    disk.RefuseBytesWith("");
    EXPECT_TRUE(Lands(file, "[S]\r\nk=ok\r\nt=timer\r\n")) << "and written again";
    EXPECT_EQ(notice.Told().size(), 1u);
}

// The OK's own write refused while another writer's lands: the wait says
// so, and the other's write is not taken for it.
TEST_F(FileSyncerTest, TheWaitsOwnRefusalIsItsOwn)
{
    const fs::path file = m_folder.Path() / "r.pw";
    Stored(file, "old");
    kavo::test::CTestDisk disk;
    disk.RefuseBytesWith("mine");
    Busy(disk);

    bool saved = true;
    kavo::test::InTheLoop([&] {
        kavo::CAwaitedWrites awaited;
        ASSERT_TRUE(kavo::CAtomicFile::Write(file, "mine"));
        QTimer::singleShot(0, [&] {
            EXPECT_TRUE(kavo::CAtomicFile::Write(file, "theirs"));
            disk.LetGo();
        });
        saved = awaited.Succeeded();
    });
    EXPECT_FALSE(saved);
    EXPECT_EQ(GetLastError(), ERROR_WRITE_FAULT);
    EXPECT_TRUE(Lands(file, "theirs"));
}

// An interface save handed over, then a worker's write of the same file that
// the disk refuses: the save returned success and lands.
TEST_F(FileSyncerTest, ASaveHandedOverLandsWhenALaterWorkersWriteFails)
{
    const fs::path file = m_folder.Path() / "KSoft_Config.ini";
    Stored(file, "old");
    kavo::test::CTestDisk disk;
    disk.RefuseBytesWith("worker");
    Busy(disk);

    kavo::test::InTheLoop([&] { ASSERT_TRUE(kavo::CAtomicFile::Write(file, "interface")); });
    std::thread([&] { EXPECT_FALSE(kavo::CAtomicFile::Write(file, "worker")); }).join();
    disk.LetGo();
    kavo::win::detail::WaitAllLanded();
    EXPECT_EQ(Read(file), "interface");
}

// The disk stalls the rename of a settings file: the interface thread goes
// on writing, reading and sizing it and other files without waiting (they
// land once the disk goes on), and the program's end keeps its bound, naming
// the files it could not save.
TEST_F(FileSyncerTest, AStalledRenameHoldsNeitherTheInterfaceNorTheEnd)
{
    const fs::path file = m_folder.Path() / "KSoft_Config.ini";
    const fs::path other = m_folder.Path() / "other.ini";
    kavo::test::CTestDisk disk;
    disk.StallRenameTo(file);
    kavo::test::InTheLoop([&] { ASSERT_TRUE(kavo::CAtomicFile::Write(file, "first")); });
    ASSERT_TRUE(kavo::test::PumpUntil([&] { return disk.Stalled(); }));

    bool stillStalled = false;
    kavo::test::InTheLoop([&] {
        EXPECT_TRUE(kavo::CAtomicFile::Write(file, "second"));
        std::string bytes;
        EXPECT_TRUE(kavo::ReadRegularFile(file, bytes, 100));
        EXPECT_EQ(bytes, "second");
        struct stat st{};
        EXPECT_EQ(kavo::StatForReading(file, st), 0);
        EXPECT_EQ(st.st_size, 6);
        EXPECT_TRUE(kavo::CAtomicFile::Write(other, "other"));
        EXPECT_TRUE(kavo::ReadRegularFile(other, bytes, 100));
        EXPECT_EQ(bytes, "other");
        stillStalled = disk.Stalled();
    });
    EXPECT_TRUE(stillStalled) << "the interface thread waited for the stalled rename";

    // The end's bound passes on the layer's clock.
    kavo::CClock::Freeze();
    std::atomic<bool> ended = false;
    std::thread clock([&] {
        while (!ended) {
            kavo::CClock::Advance(500);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const std::vector<kavo::tagUnsavedFile> unsaved = kavo::CAtomicFile::Finish();
    ended = true;
    clock.join();
    kavo::CClock::Unfreeze();
    EXPECT_TRUE(disk.Stalled()) << "the end waited for the stalled rename";
    std::vector<fs::path> named;
    for (const kavo::tagUnsavedFile& lost : unsaved)
        named.push_back(lost.file);
    std::sort(named.begin(), named.end());
    EXPECT_EQ(named, (std::vector<fs::path>{file, other})) << "what is still on its way is named";

    disk.LetGo();
    EXPECT_TRUE(Lands(file, "second"));
    EXPECT_TRUE(Lands(other, "other"));
}

// The names of the folder's files that match pattern, as the layer lists them.
std::vector<std::string> Listed(const fs::path& folder, const wchar_t* pattern)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found{};
    const HANDLE find = FindFirstFileW(kavo::WidePath(folder / pattern), &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(kavo::NativePath(found.cFileName).string());
    while (FindNextFileW(find, &found));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

// The disk stalls the rename of a settings file, and the interface thread
// removes the file meanwhile: the removal is done as far as the program can
// tell at once (the file reads and lists as gone, the write waiting behind
// the stalled one goes with it) and is made once the rename has landed, so
// the file never comes back; a write after the removal lands after it.
TEST_F(FileSyncerTest, ARemovalDuringAStalledRenameIsMadeOnceTheRenameLands)
{
    for (const bool writtenAfter : {false, true}) {
        SCOPED_TRACE(writtenAfter);
        const fs::path file = m_folder.Path() / "KSoft_Config.ini";
        Stored(file, "old");
        kavo::test::CTestDisk disk;
        disk.StallRenameTo(file);
        bool removed = false;
        bool stillStalled = false;
        kavo::test::InTheLoop([&] {
            ASSERT_TRUE(kavo::CAtomicFile::Write(file, "first"));
            ASSERT_TRUE(kavo::test::PumpUntil([&] { return disk.Stalled(); }));
            ASSERT_TRUE(kavo::CAtomicFile::Write(file, "second"));
            removed = DeleteFileW(kavo::WidePath(file)) != FALSE;
            EXPECT_FALSE(PathFileExistsW(kavo::WidePath(file)));
            std::string bytes;
            EXPECT_FALSE(kavo::ReadRegularFile(file, bytes, 100));
            EXPECT_TRUE(Listed(m_folder.Path(), L"*.ini").empty());
            EXPECT_FALSE(DeleteFileW(kavo::WidePath(file)));
            EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
            if (writtenAfter) {
                ASSERT_TRUE(kavo::CAtomicFile::Write(file, "third"));
                EXPECT_TRUE(kavo::ReadRegularFile(file, bytes, 100));
                EXPECT_EQ(bytes, "third");
            }
            stillStalled = disk.Stalled();
        });
        EXPECT_TRUE(removed);
        EXPECT_TRUE(stillStalled) << "the interface thread waited for the stalled rename";

        disk.LetGo();
        kavo::win::detail::WaitAllLanded();
        if (writtenAfter)
            EXPECT_EQ(Read(file), "third");
        else
            EXPECT_FALSE(fs::exists(file)) << "the file landed after its removal";
        for (const auto& entry : fs::directory_iterator(m_folder.Path()))
            EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
    }
}

// A staged copy whose rename the disk stalls is moved over the file (or to
// a free name, without leave to replace) meanwhile: the move is done as far
// as the program can tell at once, the file reading and listing as the copy
// and the staged name as gone, and it moves what lands once it has landed.
TEST_F(FileSyncerTest, AMoveDuringAStalledRenameMovesWhatLands)
{
    const fs::path staged = m_folder.Path() / "KSoft_Config.ini.import";
    const struct
    {
        const char* target;
        DWORD flags;
    } cases[] = {{"KSoft_Config.ini", MOVEFILE_REPLACE_EXISTING}, {"moved.ini", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const fs::path file = m_folder.Path() / c.target;
        Stored(m_folder.Path() / "KSoft_Config.ini", "current");
        kavo::test::CTestDisk disk;
        disk.StallRenameTo(staged);
        bool moved = false;
        bool stillStalled = false;
        kavo::test::InTheLoop([&] {
            ASSERT_TRUE(kavo::CAtomicFile::Write(staged, "imported"));
            ASSERT_TRUE(kavo::test::PumpUntil([&] { return disk.Stalled(); }));
            moved = MoveFileExW(kavo::WidePath(staged), kavo::WidePath(file), c.flags) != FALSE;
            std::string bytes;
            EXPECT_TRUE(kavo::ReadRegularFile(file, bytes, 100));
            EXPECT_EQ(bytes, "imported");
            EXPECT_FALSE(PathFileExistsW(kavo::WidePath(staged)));
            const std::vector<std::string> listed = Listed(m_folder.Path(), L"*");
            const auto lists = [&](const fs::path& path) {
                return std::find(listed.begin(), listed.end(), path.filename().string()) != listed.end();
            };
            EXPECT_TRUE(lists(file));
            EXPECT_FALSE(lists(staged));
            stillStalled = disk.Stalled();
        });
        EXPECT_TRUE(moved);
        EXPECT_TRUE(stillStalled) << "the interface thread waited for the stalled rename";

        disk.LetGo();
        kavo::win::detail::WaitAllLanded();
        EXPECT_EQ(Read(file), "imported");
        EXPECT_FALSE(fs::exists(staged)) << "the copy landed at the staged name after its move";
        fs::remove(file);
    }
}

// A file moved aside while its write is still being flushed: the move is
// made at once, and the write lands at the new name, never at the old one.
TEST_F(FileSyncerTest, AMoveDuringAFlushCarriesTheWrite)
{
    const fs::path file = m_folder.Path() / "English.ini";
    const fs::path aside = m_folder.Path() / "English.ini.bad";
    Stored(file, "old");
    kavo::test::CTestDisk disk;
    disk.HoldFlushOf(file);
    kavo::test::InTheLoop([&] { ASSERT_TRUE(kavo::CAtomicFile::Write(file, "new")); });
    ASSERT_TRUE(kavo::test::PumpUntil([&] { return disk.Holding(); }));

    bool moved = false;
    bool stillHeld = false;
    kavo::test::InTheLoop([&] {
        moved = MoveFileExW(kavo::WidePath(file), kavo::WidePath(aside), 0) != FALSE;
        stillHeld = disk.Holding();
    });
    EXPECT_TRUE(moved);
    EXPECT_TRUE(stillHeld) << "the move waited for the flush";
    EXPECT_FALSE(PathFileExistsW(kavo::WidePath(file)));
    std::string bytes;
    EXPECT_TRUE(kavo::ReadRegularFile(aside, bytes, 100));
    EXPECT_EQ(bytes, "new");

    disk.LetGo();
    kavo::win::detail::WaitAllLanded();
    EXPECT_EQ(Read(aside), "new");
    EXPECT_FALSE(fs::exists(file)) << "the write landed at the old name";
    for (const auto& entry : fs::directory_iterator(m_folder.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

// The same for a file only on its way (never on the disk yet), moved while
// the syncer is busy with another.
TEST_F(FileSyncerTest, AMoveOfAFileOnlyOnItsWayCarriesIt)
{
    const fs::path staged = m_folder.Path() / "KSoft_Config.ini.import";
    const fs::path file = m_folder.Path() / "KSoft_Config.ini";
    Stored(file, "current");
    kavo::test::CTestDisk disk;
    Busy(disk);
    kavo::test::InTheLoop([&] {
        ASSERT_TRUE(kavo::CAtomicFile::Write(staged, "imported"));
        EXPECT_TRUE(MoveFileExW(kavo::WidePath(staged), kavo::WidePath(file), MOVEFILE_REPLACE_EXISTING));
    });
    disk.LetGo();
    kavo::win::detail::WaitAllLanded();
    EXPECT_EQ(Read(file), "imported");
    EXPECT_FALSE(fs::exists(staged));
}

// WM_QUIT comes while an OK waits for its save: the save is not called done
// before it landed; it stays owed and lands.
TEST_F(FileSyncerTest, AQuitDuringTheWaitDoesNotCallTheSaveDone)
{
    const fs::path file = m_folder.Path() / "KSoft_Config.ini";
    Stored(file, "old");
    kavo::test::CTestDisk disk;
    disk.HoldFlushOf(file);
    bool saved = true;
    bool stillHeld = false;
    kavo::test::InTheLoop([&] {
        kavo::CAwaitedWrites awaited;
        ASSERT_TRUE(kavo::CAtomicFile::Write(file, "ok"));
        ASSERT_TRUE(kavo::test::PumpUntil([&] { return disk.Holding(); }));
        QTimer::singleShot(0, [] { PostQuitMessage(0); });
        saved = awaited.Succeeded();
        stillHeld = disk.Holding();
    });
    EXPECT_TRUE(stillHeld);
    EXPECT_FALSE(saved) << "the save was called done before it landed";
    EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
    disk.LetGo();
    EXPECT_TRUE(Lands(file, "ok")) << "still owed";
}

} // namespace
