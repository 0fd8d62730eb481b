#pragma once

// A helper program a test starts as a process of its own, without forking
// the test's threads: its input and output are pipes of the test's, its
// errors go to the test's. Ends, killed when still running, with the object.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

class CChildProgram
{
public:
    explicit CChildProgram(const std::vector<std::string>& args)
    {
        int in[2] = {-1, -1};
        int out[2] = {-1, -1};
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            return;
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        pid_t pid = -1;
        if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
            m_pid = pid;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        m_input = in[1];
        m_output = out[0];
    }
    ~CChildProgram()
    {
        Kill();
        if (m_input >= 0)
            ::close(m_input);
        if (m_output >= 0)
            ::close(m_output);
    }
    CChildProgram(const CChildProgram&) = delete;
    CChildProgram& operator=(const CChildProgram&) = delete;

    // The next line it writes, without its line end; empty when its output
    // ends first. The bound only stops a test whose helper hangs.
    std::string ReadLine(int limitMs = 60000)
    {
        std::string line;
        char c = 0;
        pollfd p{m_output, POLLIN, 0};
        while (::poll(&p, 1, limitMs) > 0 && ::read(m_output, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }

    // Ends its input, so that it ends by itself; its exit status.
    int End()
    {
        ::close(m_input);
        m_input = -1;
        return Wait();
    }

    // Kills it, as a user or the system does; waits until it is gone.
    void Kill()
    {
        if (m_pid > 0)
            ::kill(m_pid, SIGKILL);
        Wait();
    }

    bool Started() const { return m_pid > 0; }

private:
    int Wait()
    {
        int status = -1;
        if (m_pid > 0)
            ::waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    pid_t m_pid = -1;
    int m_input = -1;
    int m_output = -1;
};
