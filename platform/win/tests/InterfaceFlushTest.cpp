// Files the interface thread writes while it runs its message loop: no
// message waits for the disk, the name changes only once the new bytes are
// on it, reads find what was written meanwhile, and a refusal of the disk is
// told, never taken for a save. The disk is the real one; its flush and the
// rename that publishes a file are watched (and, to make a fault, replaced)
// through the writer's seams.

#include "platform/win/AtomicFile.h"
#include "platform/win/DamagedFile.h"
#include "platform/win/FileApi.h"
#include "platform/win/Profile.h"
#include "platform/win/RegularFile.h"
#include "platform/win/WinError.h"

#include "platform/testing/Pump.h"
#include "platform/testing/TestDisk.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

int RealFlush(int fd)
{
    return ::fsync(fd) == 0 ? 0 : errno;
}

bool IsRegular(int fd)
{
    struct stat st{};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

class InterfaceFlushTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path() / ("kavo_flush_" + std::to_string(getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override
    {
        kavo::test::SetFlush(nullptr);
        kavo::test::SetRename(nullptr);
        fs::remove_all(m_dir);
    }

    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Written before the test: on the disk, by a worker.
    static void Stored(const fs::path& path, const std::string& bytes)
    {
        std::thread([&] { ASSERT_TRUE(kavo::CAtomicFile::Write(path, bytes)); }).join();
    }
    // Waits for the name to hold bytes: the flush and rename of another thread.
    static bool Lands(const fs::path& path, const std::string& bytes)
    {
        return kavo::test::PumpUntil([&] { return Read(path) == bytes; });
    }

    fs::path m_dir;
};

// The first flush, held until the test lets it go; the others pass.
class CHeldFlush
{
public:
    CHeldFlush()
    {
        kavo::test::SetFlush([state = m_state](int fd) {
            std::unique_lock hold(state->lock);
            if (++state->started == 1) {
                state->changed.notify_all();
                state->changed.wait(hold, [&] { return state->released; });
            }
            return RealFlush(fd);
        });
    }
    ~CHeldFlush()
    {
        Release();
        kavo::test::SetFlush(nullptr);
    }
    CHeldFlush(const CHeldFlush&) = delete;
    CHeldFlush& operator=(const CHeldFlush&) = delete;

    void Release()
    {
        std::lock_guard hold(m_state->lock);
        m_state->released = true;
        m_state->changed.notify_all();
    }
    bool Started() const
    {
        std::lock_guard hold(m_state->lock);
        return m_state->started > 0;
    }

private:
    // Shared with the seam, which the holding thread leaves after this goes.
    struct tagState
    {
        std::mutex lock;
        std::condition_variable changed;
        int started = 0;
        bool released = false;
    };
    std::shared_ptr<tagState> m_state = std::make_shared<tagState>();
};

// In its message loop the interface thread hands the flushes on; a worker,
// and the interface thread before or after its loop (no message can wait
// then), writes a file that is on the disk when the write returns.
TEST_F(InterfaceFlushTest, OnlyTheInterfaceThreadInItsLoopHandsTheFlushOn)
{
    struct tagFlushes
    {
        std::mutex lock;
        std::vector<std::thread::id> threads;
    };
    const auto flushes = std::make_shared<tagFlushes>();
    kavo::test::SetFlush([flushes](int fd) {
        {
            std::lock_guard hold(flushes->lock);
            flushes->threads.push_back(std::this_thread::get_id());
        }
        return RealFlush(fd);
    });
    const auto taken = [&] {
        std::lock_guard hold(flushes->lock);
        std::vector<std::thread::id> threads;
        threads.swap(flushes->threads);
        return threads;
    };
    const fs::path file = m_dir / "KSoft_Config.ini";
    kavo::test::InTheLoop([&] { ASSERT_TRUE(kavo::CAtomicFile::Write(file, "[Login_Info]\r\nUserName=admin\r\n")); });
    ASSERT_TRUE(Lands(file, "[Login_Info]\r\nUserName=admin\r\n"));
    std::vector<std::thread::id> threads;
    ASSERT_TRUE(kavo::test::PumpUntil([&] {
        for (const std::thread::id& thread : taken())
            threads.push_back(thread);
        return threads.size() >= 2;
    })) << "the file and its folder reach the disk";
    for (const std::thread::id& thread : threads)
        EXPECT_NE(thread, std::this_thread::get_id()) << "a flush ran on the interface thread";

    const auto flushedBy = [&](std::thread::id writer) {
        std::size_t count = 0;
        for (const std::thread::id& thread : taken())
            count += thread == writer ? 1 : 0;
        return count;
    };
    ASSERT_TRUE(kavo::CAtomicFile::Write(m_dir / "Start.ini", "[S]\r\n"));
    EXPECT_EQ(flushedBy(std::this_thread::get_id()), 2u) << "outside its loop: the file, then its folder";
    EXPECT_EQ(Read(m_dir / "Start.ini"), "[S]\r\n");
    std::size_t byWorker = 0;
    std::thread([&] {
        ASSERT_TRUE(kavo::CAtomicFile::Write(m_dir / "RecordPlan.xml", "<RecordPlan/>"));
        byWorker = flushedBy(std::this_thread::get_id());
    }).join();
    EXPECT_EQ(byWorker, 2u) << "a worker: the file before its rename, then its folder";
    EXPECT_EQ(Read(m_dir / "RecordPlan.xml"), "<RecordPlan/>");
}

// The power goes at the worst moment: right after the rename. The disk then
// holds, under the name, the renamed file as it was at its last flush (on a
// file system that commits the rename before the data, an empty file when
// it was never flushed). Before the rename the name holds the old file.
TEST_F(InterfaceFlushTest, APowerCutLeavesAWholeOldOrNewFileWhateverThreadWrote)
{
    const fs::path file = m_dir / "r.ini";
    const std::string old = "[S]\r\nk=old\r\n";
    const struct
    {
        const char* name;
        std::function<void()> write;
        std::string written;
    } cases[] = {
        {"interface thread, a file",
         [&] { kavo::test::InTheLoop([&] { ASSERT_TRUE(kavo::CAtomicFile::Write(file, "[S]\r\nk=new\r\n")); }); },
         "[S]\r\nk=new\r\n"},
        {"interface thread, a setting",
         [&] { kavo::test::InTheLoop([&] { ASSERT_TRUE(WritePrivateProfileStringW(L"S", L"k", L"set", kavo::WidePath(file))); }); },
         "[S]\r\nk=set\r\n"},
        {"worker", [&] { std::thread([&] { ASSERT_TRUE(kavo::CAtomicFile::Write(file, "[S]\r\nk=w\r\n")); }).join(); },
         "[S]\r\nk=w\r\n"},
    };
    // Shared with the seams, which the writer may still call as the test ends.
    struct tagDisk
    {
        std::mutex lock;
        std::map<ino_t, std::string> flushed;
        std::vector<std::string> afterCut;
        int folderFlushes = 0;
    };
    const auto disk = std::make_shared<tagDisk>();
    kavo::test::SetFlush([disk](int fd) {
        struct stat st{};
        if (::fstat(fd, &st) == 0) {
            std::lock_guard hold(disk->lock);
            if (S_ISREG(st.st_mode))
                disk->flushed[st.st_ino] = kavo::test::BytesOf(fd);
            else
                ++disk->folderFlushes;
        }
        return RealFlush(fd);
    });
    kavo::test::SetRename([disk](const fs::path& from, const fs::path& to) {
        struct stat st{};
        if (::stat(from.c_str(), &st) == 0) {
            std::lock_guard hold(disk->lock);
            disk->afterCut.push_back(disk->flushed.count(st.st_ino) ? disk->flushed[st.st_ino] : std::string());
        }
        return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    });
    for (const auto& c : cases) {
        Stored(file, old);
        {
            std::lock_guard hold(disk->lock);
            disk->afterCut.clear();
            disk->folderFlushes = 0;
        }
        c.write();
        // Renamed, and its folder flushed after.
        EXPECT_TRUE(kavo::test::PumpUntil([&] {
            std::lock_guard hold(disk->lock);
            return !disk->afterCut.empty() && disk->folderFlushes > 0 && Read(file) == c.written;
        })) << c.name;
        std::lock_guard hold(disk->lock);
        for (const std::string& onDisk : disk->afterCut)
            EXPECT_TRUE(onDisk == old || onDisk == c.written) << c.name << ": the name would hold \"" << onDisk << "\"";
    }
}

// The process is killed while the file is on its way (in its flush, at its
// rename, in its folder's flush): the name holds the old file or the new one,
// whole, and the temporary file left goes at the next start.
TEST_F(InterfaceFlushTest, AKillLeavesAWholeOldOrNewFile)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const fs::path file = m_dir / "r.ini";
    const std::string old = "[S]\r\nk=old\r\n";
    const std::string written = "[S]\r\nk=new\r\n";
    enum Moment { kFileFlush, kRename, kFolderFlush };
    for (const Moment moment : {kFileFlush, kRename, kFolderFlush}) {
        Stored(file, old);
        const auto killedWriting = [&] {
            kavo::test::SetFlush([moment](int fd) {
                if (IsRegular(fd) == (moment == kFileFlush) && moment != kRename)
                    std::raise(SIGKILL);
                return RealFlush(fd);
            });
            kavo::test::SetRename([moment](const fs::path& from, const fs::path& to) {
                if (moment == kRename)
                    std::raise(SIGKILL);
                return std::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
            });
            kavo::test::InTheLoop([&] { WritePrivateProfileStringW(L"S", L"k", L"new", kavo::WidePath(file)); });
            kavo::test::PumpUntil([] { return false; });
        };
        EXPECT_EXIT(killedWriting(), ::testing::KilledBySignal(SIGKILL), "") << moment;
        const std::string onDisk = Read(file);
        EXPECT_TRUE(onDisk == old || onDisk == written) << moment << ": \"" << onDisk << "\"";
        kavo::CAtomicFile::RemoveStale(m_dir);
        EXPECT_EQ(std::distance(fs::directory_iterator(m_dir), fs::directory_iterator()), 1) << moment;
    }
}

// Settings written one after another onto a disk that takes 20 ms a flush:
// every write succeeds, none waits for the disk, the process holds no
// descriptor per write, and the last one lands.
TEST_F(InterfaceFlushTest, ThreeHundredSettingsWritesToASlowDiskAllSucceed)
{
    const auto onInterface = std::make_shared<std::atomic<int>>(0);
    const std::thread::id interface = std::this_thread::get_id();
    kavo::test::SetFlush([onInterface, interface](int fd) {
        if (std::this_thread::get_id() == interface)
            ++*onInterface;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        return RealFlush(fd);
    });
    int open = 0;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        (void)entry;
        ++open;
    }
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    rlimit tight = before;
    tight.rlim_cur = static_cast<rlim_t>(open + 32);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);

    const CString ini = kavo::WidePath(m_dir / "KSoft_Config.ini");
    int refused = 0;
    wchar_t last[16] = {};
    kavo::test::InTheLoop([&] {
        for (int i = 0; i < 300; ++i) {
            CString key, value;
            key.Format(L"k%d", i);
            value.Format(L"v%d", i);
            refused += WritePrivateProfileStringW(L"Slow", key, value, ini) ? 0 : 1;
        }
        GetPrivateProfileStringW(L"Slow", L"k299", L"", last, 16, ini);
    });
    const bool landed = kavo::test::PumpUntil([&] { return Read(m_dir / "KSoft_Config.ini").find("k299=v299") != std::string::npos; });
    ::setrlimit(RLIMIT_NOFILE, &before);

    EXPECT_EQ(refused, 0);
    EXPECT_STREQ(last, L"v299") << "read as written while on its way";
    EXPECT_TRUE(landed);
    EXPECT_EQ(onInterface->load(), 0);
}

// While a file is on its way, the layer's reads find what was written and
// the name holds the old file; a later write takes the place of one still
// waiting, and neither it nor a removal is overtaken by an older write.
TEST_F(InterfaceFlushTest, WhileOnItsWayReadsFindTheNewBytesAndLaterChangesWin)
{
    const fs::path file = m_dir / "r.ini";
    const CString ini = kavo::WidePath(file);
    Stored(file, "[S]\r\nk=old\r\n");
    {
        CHeldFlush held;
        kavo::test::InTheLoop([&] { ASSERT_TRUE(WritePrivateProfileStringW(L"S", L"k", L"first", ini)); });
        ASSERT_TRUE(kavo::test::PumpUntil([&] { return held.Started(); }));
        kavo::test::InTheLoop([&] {
            ASSERT_TRUE(WritePrivateProfileStringW(L"S", L"k", L"second", ini));
            ASSERT_TRUE(kavo::CAtomicFile::WriteWithMode(m_dir / "new.txt", "made", 0600));
        });
        kavo::FlushProfileCache();
        wchar_t value[16] = {};
        GetPrivateProfileStringW(L"S", L"k", L"", value, 16, ini);
        EXPECT_STREQ(value, L"second");
        std::string bytes;
        EXPECT_TRUE(kavo::ReadRegularFile(m_dir / "new.txt", bytes, 100));
        EXPECT_EQ(bytes, "made");
        EXPECT_TRUE(PathFileExistsW(kavo::WidePath(m_dir / "new.txt")));
        WIN32_FIND_DATAW found{};
        const HANDLE find = FindFirstFileW(kavo::WidePath(m_dir / "*.txt"), &found);
        ASSERT_NE(find, INVALID_HANDLE_VALUE);
        EXPECT_STREQ(found.cFileName, L"new.txt");
        EXPECT_EQ(found.nFileSizeLow, 4u);
        FindClose(find);
        ASSERT_TRUE(CopyFileW(kavo::WidePath(m_dir / "new.txt"), kavo::WidePath(m_dir / "copy.txt"), FALSE));
        EXPECT_EQ(Read(m_dir / "copy.txt"), "made");
        EXPECT_EQ(fs::status(m_dir / "copy.txt").permissions(), fs::perms(0600)) << "no wider than its source";
        EXPECT_EQ(Read(file), "[S]\r\nk=old\r\n") << "the name changes once the bytes are on the disk";
        EXPECT_FALSE(fs::exists(m_dir / "new.txt"));

        EXPECT_TRUE(DeleteFileW(kavo::WidePath(m_dir / "new.txt")));
        std::thread([&] { ASSERT_TRUE(kavo::CAtomicFile::Write(file, "[S]\r\nk=worker\r\n")); }).join();
    }
    // The held write ends with its temporary file gone, never renamed.
    const auto temporaries = [&] {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(m_dir))
            count += entry.path().filename().string().find(".tmp") != std::string::npos ? 1 : 0;
        return count;
    };
    EXPECT_TRUE(kavo::test::PumpUntil([&] { return temporaries() == 0; }));
    EXPECT_EQ(Read(file), "[S]\r\nk=worker\r\n") << "the older writes never land over the worker's";
    EXPECT_FALSE(fs::exists(m_dir / "new.txt")) << "a removed file does not come back";
}

// The disk refuses the flush: the write returned, so the user is told by the
// notice (the file and why), the program reads on what it wrote, and the
// bytes are written again until the disk takes them.
TEST_F(InterfaceFlushTest, AFlushTheDiskRefusedIsToldAndWrittenAgain)
{
    const fs::path file = m_dir / "r.ini";
    const CString ini = kavo::WidePath(file);
    Stored(file, "[S]\r\nk=old\r\n");
    std::mutex lock;
    std::vector<kavo::tagUnsavedFile> told;
    kavo::SetUnsavedFileNotice([&](const kavo::tagUnsavedFile& unsaved) {
        std::lock_guard hold(lock);
        told.push_back(unsaved);
    });
    const auto refusing = std::make_shared<std::atomic<bool>>(true);
    kavo::test::SetFlush([refusing](int fd) { return *refusing && IsRegular(fd) ? EIO : RealFlush(fd); });

    kavo::test::InTheLoop([&] { ASSERT_TRUE(WritePrivateProfileStringW(L"S", L"k", L"new", ini)); });
    ASSERT_TRUE(kavo::test::PumpUntil([&] {
        std::lock_guard hold(lock);
        return !told.empty();
    }));
    {
        std::lock_guard hold(lock);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].file, file);
        EXPECT_EQ(told[0].error, ERROR_WRITE_FAULT);
        EXPECT_FALSE(told[0].diskFull);
    }
    wchar_t value[16] = {};
    GetPrivateProfileStringW(L"S", L"k", L"", value, 16, ini);
    EXPECT_STREQ(value, L"new");
    EXPECT_EQ(Read(file), "[S]\r\nk=old\r\n");

    *refusing = false;
    EXPECT_TRUE(Lands(file, "[S]\r\nk=new\r\n"));
    kavo::SetUnsavedFileNotice(nullptr);
    std::lock_guard hold(lock);
    EXPECT_EQ(told.size(), 1u) << "told once";
}

} // namespace
