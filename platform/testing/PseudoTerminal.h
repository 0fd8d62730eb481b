#pragma once

// A pseudo-terminal pair for the tests of serial ports: the test writes to the
// master side, the port under test opens the slave side. The terminal keeps a
// slave side of its own open until it goes, so its number is not handed out
// again while a port that had it may still hold its lock: a port removes its
// lock only after it has closed the device, and the number is free once every
// side is closed. Another test given the number in between would find the
// lock of a live owner, which keeps a port shut.

#include <string>
#include <vector>

namespace kavo::test {

class CPseudoTerminal
{
public:
    CPseudoTerminal();
    // Closes both sides. A port on the slave side must be closed first.
    ~CPseudoTerminal();
    CPseudoTerminal(const CPseudoTerminal&) = delete;
    CPseudoTerminal& operator=(const CPseudoTerminal&) = delete;

    bool IsOpen() const { return m_master >= 0; }
    // The slave side's device ("/dev/pts/3").
    const char* Slave() const { return m_slave.c_str(); }
    // Writes all the bytes to the master side; false when it could not.
    bool Send(const std::vector<unsigned char>& bytes);
    // Closes the master side now, as a terminal that goes away.
    void CloseMaster();

private:
    int m_master = -1;
    int m_slaveHold = -1;
    std::string m_slave;
};

} // namespace kavo::test
