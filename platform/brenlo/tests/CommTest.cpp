#include "platform/brenlo/Comm.h"
#include "platform/testing/ForeignLock.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/PseudoTerminal.h"
#include "platform/testing/Pump.h"

#include <gtest/gtest.h>

#include <QThread>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

constexpr int kPort = 7;

// The port under test is the slave side of a pseudo-terminal mapped to COM7;
// the test writes to the master side.
class CommTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_terminal.IsOpen());
        CComm::MapPort(kPort, m_terminal.Slave());
        m_comm = CComm::getComObject(kPort);
    }

    void TearDown() override
    {
        CComm::removeComObject(kPort);
        CComm::MapPort(kPort, nullptr);
    }

    void Send(const std::vector<BYTE>& bytes) { ASSERT_TRUE(m_terminal.Send(bytes)); }

    // Reads in pieces of at most `piece` bytes until `total` bytes came or a
    // generous bound passes; the bytes cross a thread, so they arrive later.
    std::vector<BYTE> Collect(std::size_t total, DWORD piece)
    {
        std::vector<BYTE> got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kavo::test::kHangGuardMs);
        while (got.size() < total && std::chrono::steady_clock::now() < deadline)
        {
            BYTE buffer[64];
            DWORD count = piece;
            EXPECT_TRUE(m_comm->ReadComm(buffer, &count));
            EXPECT_LE(count, piece);
            got.insert(got.end(), buffer, buffer + count);
            if (!count)
                QThread::msleep(1);
        }
        return got;
    }

    kavo::test::CPseudoTerminal m_terminal;
    CComm* m_comm = nullptr;
};

TEST_F(CommTest, ReadsWhatArrivesInOrderAndNeverBlocks)
{
    EXPECT_EQ(CComm::getComObject(kPort), m_comm) << "one object per port";
    BYTE buffer[8];
    DWORD count = sizeof(buffer);
    EXPECT_FALSE(m_comm->ReadComm(buffer, &count)) << "not open yet";

    ASSERT_TRUE(m_comm->OpenComm());
    ASSERT_TRUE(m_comm->SetComm(9600, 0, 8, 0));
    EXPECT_TRUE(m_comm->isOpen());
    count = sizeof(buffer);
    EXPECT_TRUE(m_comm->ReadComm(buffer, &count));
    EXPECT_EQ(count, 0u) << "nothing waiting";

    const std::vector<BYTE> frame = {0x00, 0xA8, 0x01, 0x02, 0x02, 0xAA, 0xBB, 0xCC};
    Send(frame);
    EXPECT_EQ(Collect(frame.size(), 3), frame) << "read three bytes at a time";

    m_comm->CloseComm();
    EXPECT_FALSE(m_comm->isOpen());
    EXPECT_FALSE(m_comm->ReadComm(buffer, &count));
    ASSERT_TRUE(m_comm->OpenComm()) << "a closed port opens again";
    Send({0x11, 0x22});
    EXPECT_EQ(Collect(2, 8), (std::vector<BYTE>{0x11, 0x22}));
}

TEST_F(CommTest, SettingsOutsideTheirRangesAreRefused)
{
    // A pseudo-terminal takes baud rates and stop bits but no parity or
    // character size other than 8 bits, so only those are accepted here.
    ASSERT_TRUE(m_comm->OpenComm());
    struct
    {
        DWORD baud;
        int parity, byteSize, stopBits;
        bool accepted;
    } const cases[] = {
        {9600, 0, 8, 0, true},    {115200, 0, 8, 2, true}, {0, 0, 8, 0, false},
        {9600, 5, 8, 0, false},   {9600, -1, 8, 0, false}, {9600, 0, 9, 0, false}, {9600, 0, 4, 0, false},
        {9600, 0, 8, 3, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_comm->SetComm(c.baud, c.parity, c.byteSize, c.stopBits) != FALSE, c.accepted)
            << c.baud << " " << c.parity << " " << c.byteSize << " " << c.stopBits;
}

// Settings the port refuses are kept nowhere: it stays with those it took
// last, reads on, and opens with them again, whether they were refused while
// it was open or given while it was shut.
TEST_F(CommTest, RefusedSettingsAreNotKeptForTheNextOpen)
{
    ASSERT_TRUE(m_comm->OpenComm());
    ASSERT_TRUE(m_comm->SetComm(19200, 0, 8, 0));
    EXPECT_FALSE(m_comm->SetComm(9600, 2, 8, 0)) << "a terminal takes no parity";
    EXPECT_TRUE(m_comm->isOpen());
    Send({0x01, 0x02});
    EXPECT_EQ(Collect(2, 8), (std::vector<BYTE>{0x01, 0x02}));
    m_comm->CloseComm();
    ASSERT_TRUE(m_comm->OpenComm()) << "opens with the settings it took last";

    m_comm->CloseComm();
    EXPECT_TRUE(m_comm->SetComm(9600, 2, 8, 0)) << "kept for the open";
    EXPECT_FALSE(m_comm->OpenComm()) << "refused at the open";
    EXPECT_FALSE(m_comm->isOpen());
    ASSERT_TRUE(m_comm->OpenComm()) << "the refused settings were dropped";
    Send({0x03});
    EXPECT_EQ(Collect(1, 8), (std::vector<BYTE>{0x03}));
}

TEST_F(CommTest, AVanishedTerminalClosesThePort)
{
    ASSERT_TRUE(m_comm->OpenComm());
    m_terminal.CloseMaster();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kavo::test::kHangGuardMs);
    while (m_comm->isOpen() && std::chrono::steady_clock::now() < deadline)
        QThread::msleep(1);
    EXPECT_FALSE(m_comm->isOpen());
}

// A device that another port holds stays shut to a second port until the
// first closes it.
TEST_F(CommTest, ADeviceAnotherPortHoldsStaysShutUntilItCloses)
{
    constexpr int kFirst = 8;
    CComm::MapPort(kFirst, m_terminal.Slave());
    ASSERT_TRUE(CComm::getComObject(kFirst)->OpenComm());
    EXPECT_FALSE(m_comm->OpenComm());
    EXPECT_EQ(LockOwnerOf(m_terminal.Slave()), getpid()) << "the first port's lock, untouched";
    tagCommLockHolder holder{};
    ASSERT_TRUE(m_comm->GetLockHolder(&holder));
    EXPECT_EQ(holder.pid, getpid());
    CComm::removeComObject(kFirst);
    CComm::MapPort(kFirst, nullptr);
    EXPECT_TRUE(m_comm->OpenComm());
}

// The lock of a process that lives and runs the program the lock names
// keeps the port shut at once, whatever the form of the lock and whoever
// the process runs as, though the process has not the device open, however
// old the lock; so does one whose owner cannot be told of (a process of
// another machine) and an empty one just written. The port names the lock
// that keeps it shut and its owner.
TEST_F(CommTest, ALiveOwnersLockKeepsThePortShutAtOnceAndIsNamed)
{
    const kavo::test::CChildProcess owner(true);
    const kavo::test::CChildProcess gone(false);
    ASSERT_GT(owner.Pid(), 0);
    ASSERT_GT(gone.Pid(), 0);
    const std::string ours = std::filesystem::read_symlink("/proc/self/exe").filename().string();
    const char* device = m_terminal.Slave();
    const struct
    {
        const char* name;
        long long pid;
        ELockForm form;
        const char* host;
        long long ageSeconds;
        std::string program;
    } cases[] = {
        {"the serial layer's lines, hours old", owner.Pid(), ELockForm::SerialLayer, nullptr, 3 * 3600, ours},
        {"ten characters", owner.Pid(), ELockForm::Text, nullptr, 0, ours},
        {"four bytes", owner.Pid(), ELockForm::Binary, nullptr, 0, ours},
        {"the first process, of another user", 1, ELockForm::Text, nullptr, 0, ""},
        {"a process of another machine", gone.Pid(), ELockForm::SerialLayer, "another-machine", 0, ""},
        {"an empty lock just written", 0, ELockForm::Empty, nullptr, 0, ""},
    };
    for (const auto& c : cases)
    {
        CForeignLock lock(device, c.pid, c.form, c.host);
        ASSERT_TRUE(lock.IsWritten()) << c.name;
        if (c.ageSeconds > 0)
            lock.SetAge(c.ageSeconds);
        EXPECT_FALSE(m_comm->OpenComm()) << c.name;
        EXPECT_FALSE(m_comm->isOpen()) << c.name;
        EXPECT_TRUE(HasLock(device)) << c.name << ": the lock stays its owner's";
        if (c.form != ELockForm::Binary) {
            EXPECT_EQ(LockOwnerOf(device), c.pid) << c.name;
        }

        tagCommLockHolder holder{};
        ASSERT_TRUE(m_comm->GetLockHolder(&holder)) << c.name;
        EXPECT_STREQ(holder.lockFile, lock.Path()) << c.name;
        EXPECT_EQ(holder.pid, c.pid) << c.name;
        if (!c.program.empty()) {
            EXPECT_EQ(holder.program, c.program) << c.name;
        }
        EXPECT_STREQ(holder.host, c.host ? c.host : "") << c.name;
    }
    EXPECT_TRUE(m_comm->OpenComm()) << "without the lock the port opens";
    tagCommLockHolder none{};
    EXPECT_FALSE(m_comm->GetLockHolder(&none)) << "no lock kept it shut";
}

// A lock the serial layer calls stale is taken over, in every form: its
// owner no longer exists, its process id now belongs to another program, or
// it names nobody and is hours old. The port opens and the lock is its own
// until it closes.
TEST_F(CommTest, AStaleLockIsTakenOver)
{
    const kavo::test::CChildProcess gone(false);
    const kavo::test::CChildProcess other(true);
    ASSERT_GT(gone.Pid(), 0);
    ASSERT_GT(other.Pid(), 0);
    const char* device = m_terminal.Slave();
    const struct
    {
        const char* name;
        long long pid;
        ELockForm form;
        const char* program;
        long long ageSeconds;
    } cases[] = {
        {"gone, the serial layer's lines", gone.Pid(), ELockForm::SerialLayer, nullptr, 0},
        {"gone, ten characters", gone.Pid(), ELockForm::Text, nullptr, 0},
        {"gone, four bytes", gone.Pid(), ELockForm::Binary, nullptr, 0},
        {"its process now another program", other.Pid(), ELockForm::SerialLayer, "minicom", 0},
        {"empty and hours old", 0, ELockForm::Empty, nullptr, 3 * 3600},
    };
    for (const auto& c : cases)
    {
        CForeignLock lock(device, c.pid, c.form, nullptr, c.program);
        ASSERT_TRUE(lock.IsWritten()) << c.name;
        if (c.ageSeconds > 0)
            lock.SetAge(c.ageSeconds);
        ASSERT_TRUE(m_comm->OpenComm()) << c.name;
        EXPECT_EQ(LockOwnerOf(device), getpid()) << c.name;
        Send({0x5A, 0x5B});
        EXPECT_EQ(Collect(2, 8), (std::vector<BYTE>{0x5A, 0x5B})) << c.name;
        m_comm->CloseComm();
        EXPECT_EQ(LockOwnerOf(device), 0) << "the port's close removed its lock";
    }
}

TEST(Comm, EnumerationListsMappedPortsAndUnknownPortsDoNotOpen)
{
    CComm::MapPort(9, "/dev/null-port-that-does-not-exist");
    UINT ports[10] = {};
    const int found = CComm::WnumerateSerialPorts(ports, 10);
    EXPECT_NE(std::find(ports, ports + found, 9u), ports + found);
    EXPECT_FALSE(CComm::getComObject(9)->OpenComm());
    CComm::removeComObject(9);
    CComm::MapPort(9, nullptr);
    EXPECT_EQ(CComm::WnumerateSerialPorts(ports, 0), 0);
}

} // namespace
