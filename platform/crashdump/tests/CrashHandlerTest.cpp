#include "platform/crashdump/CrashHandler.h"
#include "platform/crashdump/CrashNotice.h"
#include "platform/crashdump/SignalSafeWriter.h"
#include "platform/win/SignalStack.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iterator>
#include <pthread.h>
#include <sched.h>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class CrashHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/kavo-crash-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_program = (m_dir / "KavoVideoMonitor").string();
        m_dump = CrashDumpPathFor(m_program);
        m_notice = CrashNoticePathFor(m_program);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    fs::path m_dir;
    std::string m_program;
    std::string m_dump;
    std::string m_notice;
};

// Until the thread's state in /proc is "S": it has entered its wait.
void WaitUntilSleeping(pid_t tid)
{
    const std::string path = "/proc/self/task/" + std::to_string(tid) + "/stat";
    for (;;) {
        std::ifstream stat(path);
        std::string line;
        std::getline(stat, line);
        const auto close = line.rfind(')');
        if (close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S')
            return;
        sched_yield();
    }
}

// Runs in the child: a named worker thread that waits, then a real fault
// (kept from the undefined-behaviour checker, which would stop the child
// before the signal reaches the handler under test).
[[noreturn, gnu::noinline, gnu::no_sanitize("null")]] void CrashWithWorker(const std::string& program)
{
    // The worker is named and waiting in pause() before the crash, so the
    // dump shows it and its waiting frame.
    std::promise<pid_t> named;
    std::future<pid_t> ready = named.get_future();
    std::thread worker([&named] {
        pthread_setname_np(pthread_self(), "kavo-worker");
        named.set_value(gettid());
        for (;;)
            pause();
    });
    worker.detach();
    WaitUntilSleeping(ready.get());
    if (!InstallCrashHandler(program))
        std::_Exit(3);
    volatile int* nowhere = nullptr;
    *nowhere = 1;
    std::_Exit(4);
}

TEST_F(CrashHandlerTest, FaultWritesOneDumpBesideTheProgramAndEndsTheProcess)
{
    EXPECT_EQ(m_dump, (m_dir / "KavoVideoMonitor.dmp").string());
    {
        std::ofstream old(m_dump);
        old << "dump of an earlier crash";
    }
    EXPECT_EXIT(CrashWithWorker(m_program), ::testing::KilledBySignal(SIGSEGV), "");

    const std::string dump = ReadFile(m_dump);
    EXPECT_EQ(dump.find("earlier crash"), std::string::npos) << "the old dump is replaced";
    EXPECT_NE(dump.find("signal 11 (SIGSEGV)"), std::string::npos) << dump;
    EXPECT_NE(dump.find("address 0x0000000000000000"), std::string::npos);
    const auto crashed = dump.find("crashed thread");
    ASSERT_NE(crashed, std::string::npos);
    const auto worker = dump.find("kavo-worker");
    ASSERT_NE(worker, std::string::npos) << "the other thread is listed";
    EXPECT_NE(dump.substr(crashed, worker - crashed).find("[0x"), std::string::npos) << "frames of the crashed thread";
    const auto map = dump.find("memory map\n");
    ASSERT_NE(map, std::string::npos);
    EXPECT_NE(dump.substr(worker, map - worker).find("pause"), std::string::npos) << "frames of the waiting thread";
    EXPECT_NE(dump.find("[stack]", map), std::string::npos);

    // The next start is told of the crash and of its dump.
    EXPECT_EQ(ReadFile(m_notice), "crash notice\nsignal 11\ndump " + m_dump + "\n");
    tagCrashNotice notice;
    ASSERT_EQ(ReadCrashNotice(m_notice, &notice), CrashNoticeState::Found);
    EXPECT_EQ(notice.signal, SIGSEGV);
    EXPECT_EQ(notice.dumpPath, m_dump);
    EXPECT_FALSE(fs::exists(m_notice + ".tmp"));
}

// Endless recursion (the compiler is not told): each frame keeps a page of its own alive.
volatile bool g_recurse = true;

[[gnu::noinline]] int Recurse(int depth)
{
    if (!g_recurse)
        return depth;
    volatile char page[4096];
    page[0] = static_cast<char>(depth);
    return Recurse(depth + 1) + page[0];
}

TEST_F(CrashHandlerTest, StackOverflowOnAWorkerThreadStillWritesTheDump)
{
    EXPECT_EXIT(
        {
            if (!InstallCrashHandler(m_program))
                std::_Exit(3);
            std::thread worker([] {
                kavo::CThreadSignalStack signalStack;
                Recurse(0);
            });
            worker.join();
            std::_Exit(4);
        },
        ::testing::KilledBySignal(SIGSEGV), "");
    EXPECT_NE(ReadFile(m_dump).find("signal 11 (SIGSEGV)"), std::string::npos);
}

// Whatever stands at the dump's name in place of a file, the crashing
// program neither waits on it nor writes through it: the dump goes to
// standard error, saying why, and the process ends with its signal.
TEST_F(CrashHandlerTest, SomethingOtherThanAFileAtTheDumpPathIsLeftAloneAndTheProcessEnds)
{
    const fs::path victim = m_dir / "victim.txt";
    {
        std::ofstream(victim) << "kept";
    }
    struct tagPlanted
    {
        const char* name;
        std::function<void()> plant;
        // A pipe someone reads from opens at once; one nobody reads from would wait.
        bool reader;
    };
    const tagPlanted planted[] = {
        {"link", [&] { fs::create_symlink(victim, m_dump); }, false},
        {"pipe nobody reads", [&] { ASSERT_EQ(::mkfifo(m_dump.c_str(), 0600), 0); }, false},
        {"pipe with a reader", [&] { ASSERT_EQ(::mkfifo(m_dump.c_str(), 0600), 0); }, true},
        {"folder", [&] { fs::create_directory(m_dump); }, false},
    };
    for (const tagPlanted& p : planted) {
        SCOPED_TRACE(p.name);
        fs::remove_all(m_dump);
        p.plant();
        const int reader = p.reader ? ::open(m_dump.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        EXPECT_EXIT(
            {
                InstallCrashHandler(m_program);
                std::abort();
            },
            ::testing::KilledBySignal(SIGABRT), "is not a regular file; the dump is written here(.|\n)*SIGABRT");
        if (reader >= 0) {
            char byte = 0;
            EXPECT_LE(::read(reader, &byte, 1), 0) << "nothing is written into the pipe";
            ::close(reader);
        }
        EXPECT_EQ(ReadFile(victim), "kept");
        // The next start is told of the crash, with no dump file to name.
        tagCrashNotice notice;
        ASSERT_EQ(ReadCrashNotice(m_notice, &notice), CrashNoticeState::Found);
        EXPECT_EQ(notice.signal, SIGABRT);
        EXPECT_EQ(notice.dumpPath, "");
        fs::remove(m_notice);
    }
}

TEST_F(CrashHandlerTest, AbortIsCaughtToo)
{
    EXPECT_EXIT(
        {
            InstallCrashHandler(m_program);
            std::abort();
        },
        ::testing::KilledBySignal(SIGABRT), "");
    EXPECT_NE(ReadFile(m_dump).find("signal 6 (SIGABRT)"), std::string::npos);
}

// What stands at the notice's name and does not read as a notice is damaged,
// whatever it holds; only a regular file is removed, and nothing is followed.
TEST_F(CrashHandlerTest, ANoticeThatDoesNotReadAsOneIsDamagedAndOnlyAFileIsRemoved)
{
    const fs::path elsewhere = m_dir / "elsewhere";
    std::ofstream(elsewhere) << "crash notice\nsignal 11\n";
    struct tagDamage
    {
        const char* name;
        std::function<void()> plant;
        bool removed;
    };
    const auto write = [this](const std::string& text) { return [this, text] { std::ofstream(m_notice) << text; }; };
    const tagDamage damages[] = {
        {"empty", write(""), true},
        {"the head alone", write("crash notice\n"), true},
        {"another head", write("crash notes\nsignal 11\n"), true},
        {"a signal out of range", write("crash notice\nsignal 99\n"), true},
        {"a signal that is no number", write("crash notice\nsignal 1x\n"), true},
        {"no line end", write("crash notice\nsignal 11"), true},
        {"a dump line without a path", write("crash notice\nsignal 11\ndump \n"), true},
        {"a fourth line", write("crash notice\nsignal 11\ndump /x.dmp\nmore\n"), true},
        {"a zero byte", write(std::string("crash notice\nsignal 11\ndump /x") + '\0' + ".dmp\n"), true},
        {"too long", write("crash notice\nsignal 11\ndump /" + std::string(8000, 'x') + "\n"), true},
        {"a folder", [this] { fs::create_directory(m_notice); }, false},
        {"a link to a notice", [&] { fs::create_symlink(elsewhere, m_notice); }, false},
        {"a pipe", [this] { ASSERT_EQ(::mkfifo(m_notice.c_str(), 0600), 0); }, false},
    };
    for (const tagDamage& d : damages) {
        SCOPED_TRACE(d.name);
        d.plant();
        tagCrashNotice notice;
        EXPECT_EQ(ReadCrashNotice(m_notice, &notice), CrashNoticeState::Damaged);
        EXPECT_EQ(RemoveCrashNotice(m_notice), d.removed);
        EXPECT_EQ(fs::exists(fs::symlink_status(m_notice)), !d.removed);
        fs::remove_all(m_notice);
    }
    EXPECT_EQ(ReadFile(elsewhere), "crash notice\nsignal 11\n") << "the link's target is untouched";
    EXPECT_EQ(ReadCrashNotice(m_notice, nullptr), CrashNoticeState::None);
}

TEST(SignalSafeWriter, FormatsIntoAFixedArrayWithoutOverrunning)
{
    char text[16];
    CSignalSafeWriter out(text, sizeof(text));
    out.Number(-42).Text(" ").Address(reinterpret_cast<const void*>(0xAB)).Text("overflow");
    out.Terminate();
    EXPECT_STREQ(text, "-42 0x000000000");

    EXPECT_EQ(ParseDecimal("12345"), 12345);
    EXPECT_EQ(ParseDecimal("."), -1);
    EXPECT_EQ(ParseDecimal("12a"), -1);
    EXPECT_EQ(ParseDecimal(""), -1);
}

} // namespace
