/*
 * Starts this same test binary again as a child and judges, from the lines it prints and the
 * folder it leaves, where it ran and what was cleaned up. RunProbe sets the child's environment,
 * reads its output through a pipe and reaps it. The probe test does its work inside that child and
 * skips itself when the mode variable is absent. The other tests compare what the child told with
 * the folder they gave it, or check the folders of the current run.
 */
#include "platform/testing/OwnFolder.h"

#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

constexpr char kProbe[] = "KAVO_OWN_FOLDER_PROBE";

fs::path Program()
{
    return fs::read_symlink("/proc/self/exe");
}

// Compares normalised text without asking the file system, so links are not resolved. The
// separator test keeps "/tmp/ab" from counting as inside "/tmp/a"; a folder is not within itself,
// and an empty inner path is within nothing. The folder must come without a trailing slash.
bool IsWithin(const fs::path& inner, const fs::path& folder)
{
    const std::string in = inner.lexically_normal().string();
    const std::string out = folder.lexically_normal().string();
    return in.size() > out.size() && in.compare(0, out.size(), out) == 0 && in[out.size()] == '/';
}

struct tagProbeRun
{
    // Stays -1 when the child could not be started or reaped; on Linux that reads as exit status
    // 255, which matches none of the expected ends.
    int status = -1;
    std::map<std::string, std::string> told;   // name=value lines of its output
};

// This program started as the test runner starts it, with the temporary
// folder given, running only the probe below in the way named.
tagProbeRun RunProbe(const fs::path& temp, const std::string& mode)
{
    std::vector<std::string> env = {std::string(kProbe) + "=" + mode, "TMPDIR=" + temp.string()};
    // The inherited folder settings are left out, so the child sees the TMPDIR given here and none
    // of this run's folders.
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("KAVO_TEST_OWN_FOLDER=", 0) != 0 && entry.rfind("TMPDIR=", 0) != 0 &&
            entry.rfind("XDG_CONFIG_HOME=", 0) != 0)
            env.push_back(entry);
    }
    const std::string program = Program().string();
    std::vector<std::string> args = {program, "--gtest_filter=OwnFolderProbe.*"};
    std::vector<char*> argv, envp;
    // The pointers lead into the strings of args and env, so neither vector may change before the
    // spawn.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    tagProbeRun run;
    int out[2] = {-1, -1};
    // Close-on-exec shuts both pipe ends in the child; the copy that dup2 puts on descriptor 1
    // does not carry the flag and stays open.
    if (::pipe2(out, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    pid_t pid = -1;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string output;
    char buffer[4096];
    // End of file comes once no write end is open, which is why the parent closes its own first.
    // Reading before waitpid also keeps a child with much output from blocking on a full pipe.
    for (ssize_t n; !failed && (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0)
            output.append(buffer, static_cast<std::size_t>(n));
        else if (errno != EINTR)
            break;
    }
    ::close(out[0]);
    if (failed || ::waitpid(pid, &run.status, 0) != pid)
        return run;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find('=');
        // For "probe.temp=/x" the equals sign is at 10, so substr(6, 4) gives "temp"; gtest's own
        // lines lack the prefix and are passed over.
        if (line.rfind("probe.", 0) == 0 && equals != std::string::npos)
            run.told[line.substr(6, equals - 6)] = line.substr(equals + 1);
    }
    return run;
}

// Started only by the test below: tells where it runs, leaves files in its
// folders as a careless test would, and ends as asked.
TEST(OwnFolderProbe, TellsItsFoldersLeavesFilesAndEndsAsAsked)
{
    const char* mode = std::getenv(kProbe);
    if (!mode)
        GTEST_SKIP() << "started by OwnFolder's tests only";
    const fs::path program = Program().parent_path();
    std::ofstream(program / "beside_the_program.txt") << "left";
    std::ofstream("in_the_working_folder.txt") << "left";
    std::ofstream(fs::temp_directory_path() / "in_the_temporary_folder.txt") << "left";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::printf("probe.program=%s\nprobe.working=%s\nprobe.temp=%s\nprobe.config=%s\n", program.c_str(),
                fs::current_path().c_str(), fs::temp_directory_path().c_str(), config ? config : "");
    // Output to a pipe is buffered, and SIGKILL would discard it unflushed.
    std::fflush(stdout);
    if (std::strcmp(mode, "fail") == 0)
        ADD_FAILURE() << "failing as asked";
    // SIGKILL cannot be caught, so no cleanup inside this process runs in this case.
    if (std::strcmp(mode, "killed") == 0)
        ::raise(SIGKILL);
}

struct tagEndCase
{
    const char* mode;
    bool signalled;
    int code;   // exit status, or the signal
};

TEST(OwnFolder, EachRunHasFoldersOfItsOwnThatGoWithItHoweverItEnds)
{
    const tagEndCase cases[] = {{"pass", false, 0}, {"fail", false, 1}, {"killed", true, SIGKILL}};
    for (const tagEndCase& c : cases) {
        SCOPED_TRACE(c.mode);
        const CTestFolder temp("own_folder");
        const tagProbeRun run = RunProbe(temp.Path(), c.mode);
        // Asserted, because the next check picks the macro that decodes the status by this same
        // flag.
        ASSERT_EQ(WIFSIGNALED(run.status), c.signalled) << run.status;
        EXPECT_EQ(c.signalled ? WTERMSIG(run.status) : WEXITSTATUS(run.status), c.code);

        // A missing line becomes an empty path, which the IsWithin check then fails.
        const fs::path program = run.told.count("program") ? run.told.at("program") : "";
        EXPECT_TRUE(IsWithin(program, temp.Path())) << program;
        EXPECT_NE(program, Program().parent_path()) << "not the folder of the run that started it";
        EXPECT_EQ(run.told.count("working") ? fs::path(run.told.at("working")) : fs::path(), program);
        const fs::path probeTemp = run.told.count("temp") ? run.told.at("temp") : "";
        EXPECT_TRUE(IsWithin(probeTemp, temp.Path())) << probeTemp;
        EXPECT_FALSE(IsWithin(probeTemp, program)) << "the program's folder holds only what the program keeps";
        const fs::path config = run.told.count("config") ? run.told.at("config") : "";
        EXPECT_TRUE(IsWithin(config, temp.Path())) << "the toolkit's settings stay with the run: " << config;
        EXPECT_FALSE(IsWithin(config, program)) << config;
        // The child has been reaped by now, so its folders must be gone by the time the started
        // process ends, not some time later.
        EXPECT_TRUE(fs::is_empty(temp.Path())) << "nothing of the run is left";
    }
}

TEST(OwnFolder, TheProgramsFolderIsNotTheOneItWasBuiltInto)
{
    const fs::path program = Program().parent_path();
    const fs::path built = fs::path(std::getenv("KAVO_BIN_DIR")).parent_path() / "tests";
    // Resolves links on both sides, so two spellings of one folder compare equal, and does not
    // require the built path to exist.
    EXPECT_NE(fs::weakly_canonical(program), fs::weakly_canonical(built));
    EXPECT_EQ(fs::current_path(), program) << "files at relative paths land beside the program";
    EXPECT_FALSE(IsWithin(kavo::test::ArtefactsFolder(), program.parent_path()))
        << "pictures of a failed test outlive the run";
}

} // namespace
