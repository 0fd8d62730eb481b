/*
 * Checks starting programs, querying the module path and environment, and writing debug lines.
 * ShellExecute is tried with a recording responder, with no responder, and with the real
 * presenter, which starts a shell script that leaves a file as proof. The hook is shared by the
 * whole process, so each test that installs something there takes it out again. The debug line
 * test runs in child processes, since being traced cannot be undone for the test process itself.
 */
#include "platform/testing/Pump.h"
#include "platform/win/MessageBox.h"
#include "platform/win/Process.h"
#include "platform/win/UiHook.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

TEST(Process, ShellExecuteGoesThroughTheHook)
{
    kavo::CRecordingResponder responder;
    {
        // The inner block ends the responder's scope before the last call of the test, which needs
        // the hook empty.
        kavo::CScopedUiResponder scope(responder);
        const HINSTANCE rc = ShellExecute(HWND(), L"open", L"log/error.txt", nullptr, L"/opt/kavo", 1);
        // ShellExecute reports success by a value above 32; the empty file name below fails and
        // leaves no request behind, hence the single record.
        EXPECT_GT(rc.Value(), 32u);
        EXPECT_LE(ShellExecute(HWND(), L"open", L"", nullptr, nullptr, 1).Value(), 32u);
    }
    ASSERT_EQ(1u, responder.ShellRequests().size());
    EXPECT_STREQ(L"log/error.txt", responder.ShellRequests()[0].file.GetString());
    EXPECT_STREQ(L"/opt/kavo", responder.ShellRequests()[0].directory.GetString());
    // Without a responder nothing is started and failure is reported.
    EXPECT_LE(ShellExecute(HWND(), L"open", L"https://example.org", nullptr, nullptr, 1).Value(), 32u);
}

TEST(Process, ModuleFileNameAndEnvironment)
{
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileName(HMODULE(), path, MAX_PATH);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(L'/', path[0]);
    wchar_t small[4];
    // A buffer that is too small returns its full size, 4, and holds three characters and the
    // terminator.
    EXPECT_EQ(4u, GetModuleFileName(HMODULE(), small, 4));
    EXPECT_EQ(L'\0', small[3]);

    ASSERT_TRUE(SetEnvironmentVariable(L"KAVO_W1_TEST", L"value"));
    wchar_t buffer[16];
    EXPECT_EQ(5u, GetEnvironmentVariable(L"KAVO_W1_TEST", buffer, 16));
    EXPECT_STREQ(L"value", buffer);
    // When the value fits, the result is its length, 5; when it does not, it is the size needed
    // with the terminator, 6.
    EXPECT_EQ(6u, GetEnvironmentVariable(L"KAVO_W1_TEST", buffer, 3));
    ASSERT_TRUE(SetEnvironmentVariable(L"KAVO_W1_TEST", nullptr));
    EXPECT_EQ(0u, GetEnvironmentVariable(L"KAVO_W1_TEST", buffer, 16));
    EXPECT_NE(0u, GetCurrentProcessId());
}

TEST(Process, ThePresenterStartsAProgramInItsFolder)
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("kavo_shell_start_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path program = folder / "program.sh";
    // The script writes to a relative path, so the marker appears in the folder only if the
    // program was started there. The temporary stream closes at the end of the statement, before
    // the script is run.
    std::ofstream(program) << "#!/bin/sh\necho \"$1\" > started.txt\n";
    std::filesystem::permissions(program, std::filesystem::perms::owner_all);

    kavo::win::InstallUiPresenter();
    const CString file(program.string().c_str());
    const CString directory(folder.string().c_str());
    const HINSTANCE rc = ShellExecute(HWND(), L"open", file, L"again", directory, 1);
    kavo::CUiHook::Install(nullptr);
    EXPECT_GT(rc.Value(), 32u);

    const std::filesystem::path marker = folder / "started.txt";
    std::string text;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kavo::test::kHangGuardMs);
    // The program runs on its own after ShellExecute returns. The shell creates the marker before
    // echo fills it, so the loop waits for text and not just for the file.
    while (text.empty() && std::chrono::steady_clock::now() < limit) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(marker);
        std::getline(in, text);
    }
    EXPECT_EQ(text, "again");
    std::filesystem::remove_all(folder);
}

namespace {

// Whether this system lets a process be traced by its parent, as gdb traces
// the program it starts.
bool MayBeTraced()
{
    // The attempt is made in a forked child, so the test process does not become traced.
    const pid_t child = ::fork();
    if (child == 0)
        _exit(::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) == 0 ? 0 : 1);
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

// A debug line is for a debugger, as on Windows: the process traced (as gdb
// traces the program it starts) shows it on standard error, the same process
// untraced shows nothing there.
TEST(Process, ADebugLineReachesStandardErrorOnlyUnderADebugger)
{
    if (!MayBeTraced())
        GTEST_SKIP() << "no process may be traced here";
    // This style runs the test binary anew for each death test instead of continuing in a plain
    // fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr const char* kLine = "m_MapDownload found and erase it";
    const auto trace = [kLine](bool traced) {
        // Code 2 keeps a failed trace request apart from the expected 0.
        if (traced && ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            _exit(2);
        OutputDebugStringA(kLine);
        _exit(0);
    };
    EXPECT_EXIT(trace(true), ::testing::ExitedWithCode(0), ::testing::HasSubstr(kLine));
    EXPECT_EXIT(trace(false), ::testing::ExitedWithCode(0), ::testing::Not(::testing::HasSubstr(kLine)));
}
