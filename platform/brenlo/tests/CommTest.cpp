#include "platform/brenlo/Comm.h"
#include "platform/testing/Pump.h"

#include <gtest/gtest.h>

#include <QThread>

#include <chrono>
#include <fcntl.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int kPort = 7;

// A pseudo-terminal pair: the test writes to the master side, the port under
// test is the slave side mapped to COM7.
class CommTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(m_master, 0);
        ASSERT_EQ(grantpt(m_master), 0);
        ASSERT_EQ(unlockpt(m_master), 0);
        m_slave = ptsname(m_master);
        CComm::MapPort(kPort, m_slave.c_str());
        m_comm = CComm::getComObject(kPort);
    }

    void TearDown() override
    {
        CComm::removeComObject(kPort);
        CComm::MapPort(kPort, nullptr);
        if (m_master >= 0)
            close(m_master);
    }

    void Send(const std::vector<BYTE>& bytes) { ASSERT_EQ(write(m_master, bytes.data(), bytes.size()), ssize_t(bytes.size())); }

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

    int m_master = -1;
    std::string m_slave;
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

TEST_F(CommTest, AVanishedTerminalClosesThePort)
{
    ASSERT_TRUE(m_comm->OpenComm());
    close(m_master);
    m_master = -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kavo::test::kHangGuardMs);
    while (m_comm->isOpen() && std::chrono::steady_clock::now() < deadline)
        QThread::msleep(1);
    EXPECT_FALSE(m_comm->isOpen());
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
