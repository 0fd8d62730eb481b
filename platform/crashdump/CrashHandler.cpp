#include "platform/crashdump/CrashHandler.h"

#include "platform/crashdump/CrashNotice.h"
#include "platform/crashdump/SignalSafeWriter.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGSYS};
constexpr int kMaxFrames = 64;
constexpr long kThreadAnswerMs = 500;

char g_dumpPath[4096];
// The notice and the temporary file it is written to before it takes its name.
char g_noticePath[4096];
char g_noticeTemp[4096];
std::atomic<bool> g_crashing{false};

// The request to one other thread to write its own backtrace: the crashing
// thread sets the thread id, the asked thread claims it by negating it, and
// sets g_threadDone when its frames are written. A request that timed out is
// withdrawn by setting 0, so a late answer writes nothing.
std::atomic<int> g_request{0};
std::atomic<bool> g_threadDone{false};
int g_dumpFd = -1;
int g_threadSignal = 0;

alignas(16) char g_altStack[64 * 1024];

int CurrentThreadId()
{
    return static_cast<int>(syscall(SYS_gettid));
}

const char* SignalName(int sig)
{
    switch (sig)
    {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGFPE: return "SIGFPE";
    case SIGILL: return "SIGILL";
    case SIGABRT: return "SIGABRT";
    case SIGSYS: return "SIGSYS";
    default: return "signal";
    }
}

void WriteBacktrace(CSignalSafeWriter& out)
{
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    out.Flush();
    backtrace_symbols_fd(frames, count, out.Fd());
}

void OnThreadDumpRequest(int)
{
    const int self = CurrentThreadId();
    int expected = self;
    if (!g_request.compare_exchange_strong(expected, -self))
        return;
    CSignalSafeWriter out(g_dumpFd);
    WriteBacktrace(out);
    g_threadDone.store(true);
}

long NowMs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

void SleepMs(long ms)
{
    timespec pause{0, ms * 1000000};
    nanosleep(&pause, nullptr);
}

void WriteThreadName(CSignalSafeWriter& out, int tid)
{
    char path[64];
    CSignalSafeWriter name(path, sizeof(path));
    name.Text("/proc/self/task/").Number(tid).Text("/comm");
    name.Terminate();
    out.CopyFile(path);
}

// Asks every other thread of the process for its backtrace, one at a time.
void WriteOtherThreads(CSignalSafeWriter& out, int self)
{
    const int dir = open("/proc/self/task", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return;
    alignas(8) char buffer[4096];
    long read;
    while ((read = syscall(SYS_getdents64, dir, buffer, sizeof(buffer))) > 0)
    {
        for (long pos = 0; pos < read;)
        {
            const auto* entry = reinterpret_cast<const dirent64*>(buffer + pos);
            pos += entry->d_reclen;
            const int tid = ParseDecimal(entry->d_name);
            if (tid <= 0 || tid == self)
                continue;
            out.Text("\nthread ").Number(tid).Text(" ");
            WriteThreadName(out, tid);
            out.Flush();
            g_threadDone.store(false);
            g_request.store(tid);
            if (syscall(SYS_tgkill, getpid(), tid, g_threadSignal) != 0)
            {
                g_request.store(0);
                out.Text("  (cannot be reached)\n");
                continue;
            }
            const long deadline = NowMs() + kThreadAnswerMs;
            while (!g_threadDone.load() && NowMs() < deadline)
                SleepMs(1);
            int pending = tid;
            if (!g_threadDone.load() && g_request.compare_exchange_strong(pending, 0))
            {
                out.Text("  (no answer)\n");
                continue;
            }
            // Claimed: the thread is writing its frames; let it finish.
            while (!g_threadDone.load())
                SleepMs(1);
        }
    }
    close(dir);
}

// The dump file, opened without waiting: a pipe planted at its name would
// hold the crashing program for good. Anything but a regular file there (a
// pipe, a folder, a link) is left alone and the dump goes to standard error.
int OpenDumpFile()
{
    const int fd = open(g_dumpPath, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat info{};
    if (fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        return fd;
    if (fd >= 0)
        close(fd);
    CSignalSafeWriter err(STDERR_FILENO);
    err.Text("crash dump: ").Text(g_dumpPath).Text(" is not a regular file; the dump is written here\n");
    err.Flush();
    return STDERR_FILENO;
}

// The notice for the next start: the signal and, when the dump went to its
// file, the dump's path. Written whole to a temporary file and renamed over
// the notice, so the next start never reads half a notice; as for the dump,
// anything but a regular file at the temporary name is left alone.
void WriteCrashNotice(int sig, bool dumpInFile)
{
    const int fd = open(g_noticeTemp, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    struct stat info{};
    if (fd < 0 || fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        if (fd >= 0)
            close(fd);
        CSignalSafeWriter err(STDERR_FILENO);
        err.Text("crash dump: no notice for the next start could be written at ").Text(g_noticeTemp).Text("\n");
        return;
    }
    {
        CSignalSafeWriter out(fd);
        out.Text(kCrashNoticeHead).Text("\nsignal ").Number(sig).Text("\n");
        if (dumpInFile)
            out.Text("dump ").Text(g_dumpPath).Text("\n");
    }
    fsync(fd);
    close(fd);
    rename(g_noticeTemp, g_noticePath);
}

void OnFatalSignal(int sig, siginfo_t* info, void*)
{
    if (g_crashing.exchange(true))
    {
        // Another thread is already writing the dump and will end the process.
        for (;;)
            pause();
    }
    const int self = CurrentThreadId();
    g_dumpFd = OpenDumpFile();
    const bool dumpInFile = g_dumpFd >= 0 && g_dumpFd != STDERR_FILENO;
    if (g_dumpFd >= 0)
    {
        CSignalSafeWriter out(g_dumpFd);
        out.Text("crash dump\nsignal ").Number(sig).Text(" (").Text(SignalName(sig)).Text(")\ncode ");
        out.Number(info ? info->si_code : 0).Text("\naddress ").Address(info ? info->si_addr : nullptr);
        out.Text("\nprocess ").Number(getpid()).Text("\n\ncrashed thread ").Number(self).Text(" ");
        WriteThreadName(out, self);
        WriteBacktrace(out);
        WriteOtherThreads(out, self);
        out.Text("\nmemory map\n");
        out.CopyFile("/proc/self/maps");
        out.Flush();
        if (dumpInFile)
        {
            fsync(g_dumpFd);
            close(g_dumpFd);
        }
    }
    WriteCrashNotice(sig, dumpInFile);
    struct sigaction fallback{};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(sig, &fallback, nullptr);
    // Blocked while the handler runs: delivered with the default action, which
    // ends the process, as soon as it returns.
    raise(sig);
}

} // namespace

std::string CrashDumpPathFor(const std::string& programPath)
{
    return programPath + ".dmp";
}

std::string CrashNoticePathFor(const std::string& programPath)
{
    return programPath + ".crashed";
}

bool InstallCrashHandler()
{
    char exe[4096];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof(exe) - 1);
    if (n <= 0)
        return false;
    return InstallCrashHandler(std::string(exe, std::size_t(n)));
}

bool InstallCrashHandler(const std::string& programPath)
{
    const std::string dumpPath = CrashDumpPathFor(programPath);
    const std::string noticePath = CrashNoticePathFor(programPath);
    const std::string noticeTemp = noticePath + ".tmp";
    if (programPath.empty() || noticeTemp.size() >= sizeof(g_noticeTemp))
        return false;
    std::memcpy(g_dumpPath, dumpPath.c_str(), dumpPath.size() + 1);
    std::memcpy(g_noticePath, noticePath.c_str(), noticePath.size() + 1);
    std::memcpy(g_noticeTemp, noticeTemp.c_str(), noticeTemp.size() + 1);

    // The first backtrace() loads the unwinder, which allocates: done here so
    // the handler does not.
    void* warmUp[2];
    backtrace(warmUp, 2);

    stack_t altStack{};
    altStack.ss_sp = g_altStack;
    altStack.ss_size = sizeof(g_altStack);
    sigaltstack(&altStack, nullptr);

    g_threadSignal = SIGRTMIN + 3;
    struct sigaction threadAction{};
    threadAction.sa_handler = OnThreadDumpRequest;
    sigemptyset(&threadAction.sa_mask);
    threadAction.sa_flags = SA_RESTART;
    if (sigaction(g_threadSignal, &threadAction, nullptr) != 0)
        return false;

    struct sigaction action{};
    action.sa_sigaction = OnFatalSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (int sig : kFatalSignals)
        if (sigaction(sig, &action, nullptr) != 0)
            return false;
    return true;
}
