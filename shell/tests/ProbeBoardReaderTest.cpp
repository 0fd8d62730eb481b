// Blind probes of the control-keyboard reader over a pseudo-terminal: frames
// assembled from the start byte, the header, the signed length and the body,
// wrong start bytes skipped, the hour of silence reported only after a first
// frame, and a second open of the same port keeping its port object.

#include "shell/BoardControl.h"

#include "platform/brenlo/Comm.h"
#include "platform/win/Clock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <mutex>
#include <vector>

namespace {

constexpr int kPort = 7;

// Guards the frames and the tick below. They are global because the callback is a plain function
// pointer and cannot carry the fixture.
std::mutex g_lock;
std::vector<std::vector<BYTE>> g_frames;
DWORD g_lastFrameTick = 0;

// A report of silence is kept as an empty frame. The tick is taken for frames with bytes alone, so
// the silence test can measure from the last real one.
void OnFrame(const BYTE* frame, int length)
{
    std::lock_guard<std::mutex> hold(g_lock);
    g_frames.emplace_back(frame, frame + (length > 0 ? length : 0));
    if (length > 0)
        g_lastFrameTick = GetTickCount();
}

std::size_t FrameCount()
{
    std::lock_guard<std::mutex> hold(g_lock);
    return g_frames.size();
}

class ProbeBoardReader : public ::testing::Test
{
protected:
    void SetUp() override
    {
        {
            std::lock_guard<std::mutex> hold(g_lock);
            g_frames.clear();
        }
        // The test keeps the master side and plays the keyboard; the slave side, named by ptsname,
        // is what the reader opens as port 7. It must be granted and unlocked before that.
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(m_master, 0);
        ASSERT_EQ(grantpt(m_master), 0);
        ASSERT_EQ(unlockpt(m_master), 0);
        CComm::MapPort(kPort, ptsname(m_master));
        m_reader.SetFrameCallback(&OnFrame);
        ASSERT_EQ(m_reader.Open(kPort, 9600, 0, 8, 0), 0);
    }
    void TearDown() override
    {
        // A failed ASSERT can leave the clock frozen, which would carry over into later tests.
        kavo::CClock::Unfreeze();
        if (m_master >= 0)
            close(m_master);
    }

    void Send(std::initializer_list<BYTE> bytes)
    {
        const std::vector<BYTE> data(bytes);
        ASSERT_EQ(write(m_master, data.data(), data.size()), static_cast<ssize_t>(data.size()));
    }
    // Steps the reader until count frames arrived: the port's bytes come
    // in on its own thread, so the wait is bounded in real time.
    void StepUntil(std::size_t count)
    {
        // 3000 passes with 1 ms of sleep bound the wait at about 3 s. Running out is not reported
        // here, so the tests check the frame count themselves.
        for (int i = 0; i < 3000 && FrameCount() < count; ++i) {
            ASSERT_GE(m_reader.ReadStep(), 0);
            usleep(1000);
        }
    }
    void StepIdle(int passes)
    {
        for (int i = 0; i < passes; ++i)
            ASSERT_GE(m_reader.ReadStep(), 0);
    }
    std::vector<std::vector<BYTE>> Frames()
    {
        std::lock_guard<std::mutex> hold(g_lock);
        return g_frames;
    }

    int m_master = -1;
    CBoardControl m_reader{true};
};

} // namespace

// The length byte is one less than the body size: 2 stands for AA BB CC, so the frame has 4 + 3 =
// 7 bytes. The idle steps would bring out a surplus frame.
TEST_F(ProbeBoardReader, AWrongStartByteIsSkippedAndTheFrameHandedOnWhole)
{
    Send({0x00, 0xA8, 0x01, 0x02, 0x02, 0xAA, 0xBB, 0xCC});
    StepUntil(1);
    StepIdle(5);
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0], (std::vector<BYTE>{0xA8, 0x01, 0x02, 0x02, 0xAA, 0xBB, 0xCC}));
}

// The 11 bytes hold two frames back to back, 4 + 1 = 5 and 4 + 2 = 6 bytes, so misjudging the
// first body would also spoil the second frame.
TEST_F(ProbeBoardReader, ALengthOfZeroCarriesOneBodyByte)
{
    Send({0xA8, 0x10, 0x20, 0x00, 0xDD, 0xA8, 0x11, 0x21, 0x01, 0x01, 0x02});
    StepUntil(2);
    const auto frames = Frames();
    ASSERT_EQ(frames.size(), 2u);
    EXPECT_EQ(frames[0], (std::vector<BYTE>{0xA8, 0x10, 0x20, 0x00, 0xDD}));
    EXPECT_EQ(frames[1], (std::vector<BYTE>{0xA8, 0x11, 0x21, 0x01, 0x01, 0x02}));
}

TEST_F(ProbeBoardReader, SilenceIsReportedOnlyAfterAFrameAndOnlyPastAnHour)
{
    kavo::CClock::Freeze();
    kavo::CClock::Advance(2 * 3600000);
    StepIdle(3);
    EXPECT_EQ(FrameCount(), 0u) << "no report before the first frame";
    kavo::CClock::Unfreeze();

    Send({0xA8, 0x01, 0x02, 0x00, 0x05});
    StepUntil(1);
    ASSERT_EQ(FrameCount(), 1u);

    kavo::CClock::Freeze();
    const DWORD since = GetTickCount() - g_lastFrameTick;
    ASSERT_LT(since, 3600000u);
    // Taking off the time already passed lands on exactly 3600000 ms: with 3 ms gone, 3599997 are
    // added. The check above keeps the unsigned subtraction from wrapping.
    kavo::CClock::Advance(3600000 - since);
    StepIdle(2);
    EXPECT_EQ(FrameCount(), 1u) << "exactly an hour is not more than an hour";

    kavo::CClock::Advance(1);
    StepIdle(2);
    const auto frames = Frames();
    ASSERT_GE(frames.size(), 3u) << "a report on every idle pass";
    EXPECT_TRUE(frames[1].empty());
    EXPECT_TRUE(frames[2].empty());
}

TEST_F(ProbeBoardReader, OpeningTheSamePortAgainKeepsItsObjectAndOnlyAppliesTheSettings)
{
    CComm* before = CComm::getComObject(kPort);
    EXPECT_TRUE(m_reader.HasPort());
    // SetUp has already opened this port at 9600, so this is the second open, with a new speed.
    EXPECT_EQ(m_reader.Open(kPort, 19200, 0, 8, 0), 0);
    EXPECT_EQ(CComm::getComObject(kPort), before);
    EXPECT_TRUE(before->isOpen());

    // The port still reads frames after the new settings.
    Send({0xA8, 0x01, 0x02, 0x00, 0x07});
    StepUntil(1);
    EXPECT_EQ(FrameCount(), 1u);
}

TEST(ProbeBoardReaderOpen, APortThatCannotBeOpenedAnswersMinusOne)
{
    // A path that does not exist makes the open fail without depending on the ports of the
    // machine.
    CComm::MapPort(8, "/nonexistent/tty-probe");
    CBoardControl reader(true);
    EXPECT_EQ(reader.Open(8, 9600, 0, 8, 0), -1);
    CComm::MapPort(8, "");
}

