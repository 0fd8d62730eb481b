#include "shell/BoardControl.h"
#include "shell/KavoVideoMonitorApp.h"

#include "platform/brenlo/Comm.h"
#include "platform/testing/ForeignLock.h"
#include "platform/testing/ChildProcess.h"
#include "platform/testing/PseudoTerminal.h"
#include "platform/testing/Pump.h"
#include "platform/win/Clock.h"

#include <gtest/gtest.h>


#include <chrono>
#include <thread>
#include <vector>

namespace {

constexpr int kPort = 9;
constexpr int kOtherPort = 10;

std::vector<std::vector<BYTE>> g_frames;

void RecordFrame(const BYTE* frame, int length)
{
    g_frames.emplace_back(frame, frame + length);
}

// The application's own callback, with each frame it is handed counted.
int g_handedToApp = 0;
void HandToApp(const BYTE* frame, int length)
{
    ++g_handedToApp;
    CKavoVideoMonitorApp::OnBoardFrame(frame, length);
}

// The reader on the slave side of a pseudo-terminal mapped to COM9 (a second
// one for COM10), stepped by the test; the test writes the keyboard's bytes to
// the master side.
class BoardControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_frames.clear();
        ASSERT_TRUE(m_terminal.IsOpen());
        ASSERT_TRUE(m_other.IsOpen());
        CComm::MapPort(kPort, m_terminal.Slave());
        m_board.SetFrameCallback(&RecordFrame);
        ASSERT_EQ(m_board.Open(kPort, 9600, 0, 8, 0), 0);
    }
    void TearDown() override
    {
        CComm::MapPort(kPort, nullptr);
        CComm::MapPort(kOtherPort, nullptr);
    }

    void Send(const std::vector<BYTE>& bytes) { ASSERT_TRUE(m_terminal.Send(bytes)); }
    // Steps the reader until the frames came; the bytes cross the port's own
    // thread, so the bound is generous and only a broken reader reaches it.
    void StepUntilFrames(std::size_t count)
    {
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kavo::test::kHangGuardMs);
        while (g_frames.size() < count && std::chrono::steady_clock::now() < limit) {
            ASSERT_GE(m_board.ReadStep(), 0);
            std::this_thread::yield();
        }
    }

    // Made before the board, so gone after it: the board lets go of a slave
    // side before its master side closes.
    kavo::test::CPseudoTerminal m_terminal;
    kavo::test::CPseudoTerminal m_other;
    CBoardControl m_board{true};
};

} // namespace

TEST_F(BoardControlTest, SkipsBadBytesAndHandsOnWholeFrames)
{
    Send({0x00, 0xA8, 0x01, 0x02, 0x02, 0xAA, 0xBB, 0xCC, 0x13, 0xA8, 0x05, 0x06, 0x00, 0x21});
    StepUntilFrames(2);
    ASSERT_EQ(g_frames.size(), 2u);
    EXPECT_EQ(g_frames[0], (std::vector<BYTE>{0xA8, 0x01, 0x02, 0x02, 0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(g_frames[1], (std::vector<BYTE>{0xA8, 0x05, 0x06, 0x00, 0x21})) << "L = 0 carries one body byte";
}

TEST_F(BoardControlTest, LengthWithBitSevenDropsTheFrameAndResyncs)
{
    Send({0xA8, 0x01, 0x02, 0x80, 0xA8, 0x03, 0x04, 0x01, 0x51, 0x52});
    StepUntilFrames(1);
    ASSERT_EQ(g_frames.size(), 1u);
    EXPECT_EQ(g_frames[0], (std::vector<BYTE>{0xA8, 0x03, 0x04, 0x01, 0x51, 0x52}));
}

TEST_F(BoardControlTest, HeaderArrivingInPiecesIsStillAHeader)
{
    Send({0xA8, 0x01});
    for (int i = 0; i < 50; ++i)
        m_board.ReadStep();
    Send({0x02, 0x01, 0x61, 0x62});
    StepUntilFrames(1);
    ASSERT_EQ(g_frames.size(), 1u);
    EXPECT_EQ(g_frames[0], (std::vector<BYTE>{0xA8, 0x01, 0x02, 0x01, 0x61, 0x62}));
}

TEST_F(BoardControlTest, SilenceOfAnHourIsReportedOnlyAfterAFrame)
{
    kavo::CFrozenClock clock;
    kavo::CClock::Advance(CBoardControl::kSilenceMs + 1);
    m_board.ReadStep();
    EXPECT_TRUE(g_frames.empty()) << "no report before the first frame";

    Send({0xA8, 0x00, 0x00, 0x00, 0x7F});
    StepUntilFrames(1);
    ASSERT_EQ(g_frames.size(), 1u);
    kavo::CClock::Advance(CBoardControl::kSilenceMs);
    m_board.ReadStep();
    EXPECT_EQ(g_frames.size(), 1u) << "exactly an hour is not yet silence";
    kavo::CClock::Advance(1);
    m_board.ReadStep();
    m_board.ReadStep();
    ASSERT_EQ(g_frames.size(), 3u) << "repeated on every idle pass";
    EXPECT_TRUE(g_frames[1].empty());
}

TEST_F(BoardControlTest, ReopeningTheSamePortOnlyAppliesSettings)
{
    CComm* before = CComm::getComObject(kPort);
    EXPECT_EQ(m_board.Open(kPort, 19200, 0, 8, 0), 0);
    EXPECT_EQ(CComm::getComObject(kPort), before);
}

// Another port number moves the reader to the new port; a port
// that does not open gives -1, settings the port refuses -2.
TEST_F(BoardControlTest, AnotherPortReplacesTheFirstAndFailuresSaySo)
{
    CComm::MapPort(kOtherPort, m_other.Slave());

    ASSERT_EQ(m_board.Open(kOtherPort, 9600, 0, 8, 0), 0);
    const std::vector<BYTE> frame{0xA8, 0x01, 0x02, 0x00, 0x33};
    ASSERT_TRUE(m_other.Send(frame));
    StepUntilFrames(1);
    ASSERT_EQ(g_frames.size(), 1u);
    EXPECT_EQ(g_frames[0], frame);

    EXPECT_EQ(m_board.Open(kOtherPort, 9600, 0, 4, 0), -2) << "four data bits";
    EXPECT_EQ(m_board.Open(40, 9600, 0, 8, 0), -1) << "no such port";
}

// Settings the port refuses are told as refused (-2) and kept nowhere: the
// operator who picks another port and then this one again with good settings
// gets it open, and the keyboard's frames arrive.
TEST_F(BoardControlTest, ARefusedSettingLeavesThePortToOpenAgainWithGoodOnes)
{
    CComm::MapPort(kOtherPort, m_other.Slave());
    EXPECT_EQ(m_board.Open(kPort, 9600, 2, 8, 0), -2) << "a terminal takes no parity";
    ASSERT_EQ(m_board.Open(kOtherPort, 9600, 0, 8, 0), 0);
    ASSERT_EQ(m_board.Open(kPort, 9600, 0, 8, 0), 0);

    const std::vector<BYTE> frame{0xA8, 0x01, 0x02, 0x00, 0x35};
    Send(frame);
    StepUntilFrames(1);
    ASSERT_EQ(g_frames.size(), 1u);
    EXPECT_EQ(g_frames[0], frame);
}

// The lock of a process that lives (though it has not the device open) keeps
// the other port shut: the open is refused at once, never waited on under the
// reader's lock nor taken over, and the lock stays the owner's. Once the
// owner has let go, the next open succeeds.
TEST_F(BoardControlTest, AnotherPortStaysShutWhileALiveOwnerHoldsItsLockAndOpensOnceItLetsGo)
{
    CComm::MapPort(kOtherPort, m_other.Slave());
    const kavo::test::CChildProcess owner(true);
    ASSERT_GT(owner.Pid(), 0);
    CForeignLock lock(m_other.Slave(), owner.Pid(), ELockForm::SerialLayer);
    ASSERT_TRUE(lock.IsWritten());

    EXPECT_EQ(m_board.Open(kOtherPort, 9600, 0, 8, 0), -1);
    EXPECT_EQ(LockOwnerOf(m_other.Slave()), owner.Pid()) << "the owner's lock, untouched";
    lock.Remove();
    ASSERT_EQ(m_board.Open(kOtherPort, 9600, 0, 8, 0), 0);

    const std::vector<BYTE> frame{0xA8, 0x01, 0x02, 0x00, 0x34};
    ASSERT_TRUE(m_other.Send(frame));
    StepUntilFrames(1);
    ASSERT_EQ(g_frames.size(), 1u);
    EXPECT_EQ(g_frames[0], frame);
}

// The application queues a keyboard frame for the interface thread only once
// the login is ready and while the screen is not locked; otherwise it drops it.
TEST_F(BoardControlTest, ApplicationQueuesFramesOnlyAfterTheLoginIsReadyAndWhileUnlocked)
{
    m_board.SetFrameCallback(&HandToApp);
    const int readyBefore = theApp.m_bLoginReady;
    const int lockedBefore = theApp.m_bScreenLocked;
    const struct
    {
        int loginReady;
        int locked;
        std::size_t queued;
    } cases[] = {{0, 0, 0}, {1, 1, 0}, {1, 0, 1}};
    for (const auto& c : cases) {
        theApp.m_bLoginReady = c.loginReady;
        theApp.m_bScreenLocked = c.locked;
        g_handedToApp = 0;
        Send({0xA8, 0x05, 0x06, 0x00, 0x21});
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kavo::test::kHangGuardMs);
        while (g_handedToApp < 1 && std::chrono::steady_clock::now() < limit) {
            ASSERT_GE(m_board.ReadStep(), 0);
            std::this_thread::yield();
        }
        ASSERT_EQ(g_handedToApp, 1);
        EXPECT_EQ(theApp.m_Queues.TakeBoardFrames().size(), c.queued)
            << "login ready " << c.loginReady << ", locked " << c.locked;
    }
    theApp.m_bLoginReady = readyBefore;
    theApp.m_bScreenLocked = lockedBefore;
}

// A keyboard that sends while nothing takes its frames fills the queue up to
// 1000 frames; later ones are dropped until the queue is taken.
TEST(BoardFrameQueue, HoldsAThousandFramesAndDropsTheNext)
{
    const int readyBefore = theApp.m_bLoginReady;
    const int lockedBefore = theApp.m_bScreenLocked;
    theApp.m_Queues.TakeBoardFrames();
    theApp.m_bLoginReady = 1;
    theApp.m_bScreenLocked = 0;
    const BYTE frame[] = {0xA8, 0x01, 0x15, 0x00, 0x03};
    for (int i = 0; i < 1001; ++i)
        CKavoVideoMonitorApp::OnBoardFrame(frame, static_cast<int>(sizeof frame));
    EXPECT_EQ(theApp.m_Queues.TakeBoardFrames().size(), 1000u);
    CKavoVideoMonitorApp::OnBoardFrame(frame, static_cast<int>(sizeof frame));
    EXPECT_EQ(theApp.m_Queues.TakeBoardFrames().size(), 1u) << "room comes back once the frames are taken";
    theApp.m_bLoginReady = readyBefore;
    theApp.m_bScreenLocked = lockedBefore;
}
