#pragma once

// A process of the test's own, to name as the owner of something another
// program holds: one that lives until the object goes, or one that has ended
// already (and was waited for), whose process id names no process.

#include <sys/types.h>

namespace kavo::test {

class CChildProcess
{
public:
    explicit CChildProcess(bool alive);
    // Ends the living one and waits for it.
    ~CChildProcess();
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    // Its process id; not above 0 when it could not be started.
    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid;
    bool m_ended = false;
};

} // namespace kavo::test
