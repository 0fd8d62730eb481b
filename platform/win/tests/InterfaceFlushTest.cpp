// Flushes to the disk never hold the interface thread: a file it writes is in
// place at once and reaches the disk from another thread; a worker's write is
// on the disk before the call returns. Every flush of this test program is
// noted with its thread by the fsync below, which then does the real one.

#include "platform/win/AtomicFile.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::mutex g_flushLock;
std::vector<std::thread::id> g_flushThreads;

std::vector<std::thread::id> Flushes()
{
    std::lock_guard hold(g_flushLock);
    return g_flushThreads;
}

void ForgetFlushes()
{
    std::lock_guard hold(g_flushLock);
    g_flushThreads.clear();
}

} // namespace

extern "C" int fsync(int fd)
{
    using Fsync = int (*)(int);
    static const auto real = reinterpret_cast<Fsync>(dlsym(RTLD_NEXT, "fsync"));
    {
        std::lock_guard hold(g_flushLock);
        g_flushThreads.push_back(std::this_thread::get_id());
    }
    return real(fd);
}

namespace {

class InterfaceFlushTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QThread::currentThread(), QCoreApplication::instance()->thread()) << "run on the interface thread";
        m_dir = fs::temp_directory_path() / ("kavo_flush_" + std::to_string(getpid()) + "_" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        ForgetFlushes();
    }
    void TearDown() override { fs::remove_all(m_dir); }

    std::string Read(const fs::path& path) const
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path m_dir;
};

TEST_F(InterfaceFlushTest, AFileTheInterfaceWritesIsInPlaceAtOnceAndFlushedByAnotherThread)
{
    const fs::path file = m_dir / "KSoft_Config.ini";
    ASSERT_TRUE(kavo::CAtomicFile::Write(file, "[Login_Info]\r\nUserName=admin\r\n"));
    EXPECT_EQ(Read(file), "[Login_Info]\r\nUserName=admin\r\n") << "the reader finds the new bytes at once";
    // The file and its folder: waited for as an event, bounded only against a hang.
    QElapsedTimer waited;
    waited.start();
    while (Flushes().size() < 2 && waited.elapsed() < 10000)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    const std::vector<std::thread::id> flushes = Flushes();
    ASSERT_GE(flushes.size(), 2u) << "the file and its folder reach the disk";
    for (const std::thread::id& thread : flushes)
        EXPECT_NE(thread, std::this_thread::get_id()) << "a flush ran on the interface thread";
}

TEST_F(InterfaceFlushTest, AWorkersFileIsOnTheDiskWhenItsWriteReturns)
{
    const fs::path file = m_dir / "RecordPlan.xml";
    std::thread::id worker;
    std::size_t flushedByItself = 0;
    std::thread([&] {
        worker = std::this_thread::get_id();
        ASSERT_TRUE(kavo::CAtomicFile::Write(file, "<RecordPlan/>"));
        for (const std::thread::id& thread : Flushes())
            flushedByItself += thread == worker ? 1 : 0;
    }).join();
    EXPECT_EQ(flushedByItself, 2u) << "the file before its rename, then its folder";
    EXPECT_EQ(Read(file), "<RecordPlan/>");
}

} // namespace
