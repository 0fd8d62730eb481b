#pragma once

// A pseudo-terminal pair for the tests of serial ports: the test writes to the
// master side, the port under test opens the slave side.

#include <string>
#include <vector>

namespace kavo::test {

class CPseudoTerminal
{
public:
    CPseudoTerminal();
    // Closes the master side. A port on the slave side must be closed first:
    // the terminal's number is free again once both sides are closed, while
    // the serial layer still holds its lock for a moment after the close.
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
    std::string m_slave;
};

} // namespace kavo::test
