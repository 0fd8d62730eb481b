#include "platform/testing/OwnFolder.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace kavo::test {
namespace {

// Set in the run started from its own folder (and in whatever it starts).
constexpr char kOwnFolder[] = "KAVO_TEST_OWN_FOLDER";
constexpr char kArtefacts[] = "KAVO_TEST_ARTEFACTS";

volatile sig_atomic_t g_run = 0;

// A stop asked of the starting process is the run's to answer; the folder
// is removed once the run has ended.
void PassOn(int signal)
{
    if (g_run > 0)
        ::kill(g_run, signal);
}

bool OnlyLists(char** argv)
{
    for (char** arg = argv + 1; *arg; ++arg) {
        if (std::strncmp(*arg, "--gtest_list_tests", 18) == 0)
            return true;
    }
    return false;
}

// The starter ends here: objects of the program made before main are the
// run's, and their ends are not run twice.
[[noreturn]] void End(int status)
{
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(status);
}

[[noreturn]] void Refused(const std::string& what, const std::error_code& error)
{
    std::fprintf(stderr, "The tests cannot have a folder of their own: %s: %s\n", what.c_str(),
                 error.message().c_str());
    End(EXIT_FAILURE);
}

// The program as it will run: linked into folder (copied where the two lie
// on different file systems), under the name it has.
bool Place(const fs::path& program, const fs::path& copy, std::error_code& error)
{
    fs::create_hard_link(program, copy, error);
    if (!error)
        return true;
    error.clear();
    return fs::copy_file(program, copy, error);
}

// A report asked for at a relative path lands where the runner started the
// program, not in the folder that goes with the run.
void ReportsWhereAsked(char** argv, std::deque<std::string>& kept)
{
    constexpr std::string_view kOutput = "--gtest_output=";
    for (char** arg = argv + 1; *arg; ++arg) {
        const std::string_view text = *arg;
        const std::size_t colon = text.find(':');
        if (text.substr(0, kOutput.size()) != kOutput || colon == std::string_view::npos)
            continue;
        const fs::path path(text.substr(colon + 1));
        if (path.empty() || path.is_absolute())
            continue;
        std::error_code error;
        kept.push_back(std::string(text.substr(0, colon + 1)) + (fs::current_path(error) / path).string());
        *arg = kept.back().data();
    }
}

int Wait(pid_t run)
{
    int status = 0;
    while (::waitpid(run, &status, 0) < 0) {
        if (errno != EINTR)
            return -1;
    }
    return status;
}

} // namespace

void RunInOwnFolder(char** argv)
{
    if (std::getenv(kOwnFolder) || OnlyLists(argv))
        return;
    std::error_code error;
    const fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error)
        Refused("the program's path", error);
    StartInOwnFolder(program, argv);
}

void StartInOwnFolder(const fs::path& program, char** argv)
{
    if (std::getenv(kOwnFolder) || OnlyLists(argv)) {
        ::execv(program.c_str(), argv);
        Refused(program.string(), std::error_code(errno, std::generic_category()));
    }
    std::error_code error;
    const fs::path temp = fs::temp_directory_path(error);
    if (error)
        Refused("the temporary folder", error);
    std::string pattern = (temp / ("kavo-" + program.filename().string() + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        Refused(pattern, std::error_code(errno, std::generic_category()));
    const fs::path root = pattern;
    const fs::path folder = root / "program";
    const fs::path copy = folder / program.filename();
    fs::create_directories(folder, error);
    if (!error)
        fs::create_directories(root / "tmp", error);
    if (!error)
        fs::create_directories(root / "config", error);
    if (error || !Place(program, copy, error)) {
        std::error_code ignored;
        fs::remove_all(root, ignored);
        Refused(copy.string(), error);
    }

    // Pictures of failed tests stay where the runner looks, not in a folder
    // that goes with the run.
    ::setenv(kArtefacts, (fs::current_path(error) / "artefacts").c_str(), 0);
    ::setenv(kOwnFolder, root.c_str(), 1);
    ::setenv("TMPDIR", (root / "tmp").c_str(), 1);
    // What the toolkit keeps of a user's choices (a file dialog's side bar)
    // stays with the run, not in the home folder every run shares.
    ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    // The run sees itself at its new place: a death test starts it again
    // from there.
    argv[0] = const_cast<char*>(copy.c_str());
    std::deque<std::string> reports;
    ReportsWhereAsked(argv, reports);

    const pid_t starter = ::getpid();
    const pid_t run = ::fork();
    if (run == 0) {
        // The run ends with its starter, which alone removes the folder.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != starter || ::chdir(folder.c_str()) != 0)
            ::_exit(EXIT_FAILURE);
        ::execv(copy.c_str(), argv);
        ::_exit(127);
    }
    if (run < 0) {
        const std::error_code forkError(errno, std::generic_category());
        fs::remove_all(root, error);
        Refused("a process for the run", forkError);
    }
    g_run = run;
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        ::signal(signal, PassOn);
    const int status = Wait(run);
    fs::remove_all(root, error);
    if (status < 0)
        End(EXIT_FAILURE);
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        End(128 + signal);
    }
    End(WEXITSTATUS(status));
}

fs::path ArtefactsFolder()
{
    if (const char* folder = std::getenv(kArtefacts))
        return folder;
    std::error_code error;
    return fs::current_path(error) / "artefacts";
}

} // namespace kavo::test
