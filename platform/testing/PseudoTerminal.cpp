/*
 * Opens both sides of a pseudo-terminal; the pair counts as open only when each step of the setup
 * worked, and the master can go before the object does.
 */
#include "platform/testing/PseudoTerminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace kavo::test {

CPseudoTerminal::CPseudoTerminal()
{
    m_master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    const char* slave = m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0 ? ptsname(m_master) : nullptr;
    if (slave) {
        m_slave = slave;
        m_slaveHold = open(slave, O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    // A failed step leaves the held slave at -1; closing the master then makes IsOpen false.
    if (m_slaveHold < 0)
        CloseMaster();
}

CPseudoTerminal::~CPseudoTerminal()
{
    CloseMaster();
    if (m_slaveHold >= 0)
        close(m_slaveHold);
}

bool CPseudoTerminal::Send(const std::vector<unsigned char>& bytes)
{
    return IsOpen() && write(m_master, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
}

void CPseudoTerminal::CloseMaster()
{
    if (m_master >= 0)
        close(m_master);
    m_master = -1;
}

} // namespace kavo::test
