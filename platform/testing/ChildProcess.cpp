#include "platform/testing/ChildProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kavo::test {

CChildProcess::CChildProcess(bool alive) : m_pid(fork())
{
    if (m_pid == 0) {
        // Only what is safe in the child of a process with threads.
        if (alive)
            pause();
        _exit(0);
    }
    if (m_pid > 0 && !alive) {
        waitpid(m_pid, nullptr, 0);
        m_ended = true;
    }
}

CChildProcess::~CChildProcess()
{
    if (m_pid > 0 && !m_ended) {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
    }
}

} // namespace kavo::test
