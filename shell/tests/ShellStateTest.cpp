/*
 * Checks where the main frame is placed on the monitors and how the CPU load is worked out from
 * two samples. The placement tests are arithmetic on given rectangles and open no window. The
 * meter reads its times through a function pointer, so small functions that copy a global stand in
 * for the system, and a test sets that global before each sample. One test asks the real system
 * instead.
 */
#include "shell/CpuMeter.h"
#include "shell/FramePlacement.h"

#include <gtest/gtest.h>

namespace {

tagCpuTimes g_times;

bool FakeTimes(tagCpuTimes& times)
{
    times = g_times;
    return true;
}

const RECT kPrimary{0, 0, 1920, 1080};
const RECT kSecond{1920, 0, 3200, 1024};
const RECT kWork{0, 0, 1920, 1040};

} // namespace

TEST(FramePlacement, ConfiguredMonitorWinsOverTheSavedRectangle)
{
    // Monitor numbers count from 1, so 2 is kSecond, 1280 by 1024. The 1024 by 768 frame is
    // centred in it: x = 1920 + 128 = 2048, y = 128.
    const POINT at = ChooseMainFramePosition({kPrimary, kSecond}, 2, RECT{10, 20, 1034, 788}, kWork);
    EXPECT_EQ(at.x, 1920 + (1280 - 1024) / 2);
    EXPECT_EQ(at.y, (1024 - 768) / 2);
}

TEST(FramePlacement, SavedRectangleOnAMonitorIsKept)
{
    // Monitor 0 means none is configured, so the saved rectangle decides.
    const POINT at = ChooseMainFramePosition({kPrimary, kSecond}, 0, RECT{10, 20, 1034, 788}, kWork);
    EXPECT_EQ(at.x, 10);
    EXPECT_EQ(at.y, 20);
}

TEST(FramePlacement, FallsBackToThePrimaryWorkArea)
{
    const std::vector<RECT> monitors{kPrimary};
    const POINT centred{(1920 - 1024) / 2, (1040 - 768) / 2};
    // Monitor 3 does not exist here, and the saved rectangle is either wholly left of the primary
    // monitor (its right edge is -476) or empty. Both end centred in the work area, at 448, 136.
    for (const RECT& saved : {RECT{-1500, 100, -476, 868}, RECT{0, 0, 0, 0}}) {
        const POINT at = ChooseMainFramePosition(monitors, 3, saved, kWork);
        EXPECT_EQ(at.x, centred.x);
        EXPECT_EQ(at.y, centred.y);
    }
}

TEST(FramePlacement, SmallerAreaGivesANegativeOffset)
{
    const POINT at = CentreFrameIn(RECT{0, 0, 800, 600});
    EXPECT_EQ(at.x, -112);
    EXPECT_EQ(at.y, -84);
    // Unlike the frame's offset, the panel's x stops at 0 on a screen 800 wide; y is (1080 - 768)
    // / 2 = 156.
    const POINT panel = PanelOriginOnScreen(800, 1080);
    EXPECT_EQ(panel.x, 0);
    EXPECT_EQ(panel.y, 156);
}

TEST(CpuMeter, NeedsTheQueryAndTwoSamples)
{
    CCpuMeter meter;
    EXPECT_EQ(meter.SampleCpuUsage(), -1);
    meter.m_pfnQuerySystemInformation = &FakeTimes;
    g_times = {100, 1000};
    EXPECT_EQ(meter.SampleCpuUsage(), 0);
    EXPECT_EQ(meter.m_nCpuUsage, 0) << "the first sample only remembers";
    // Idle grew by 75 while the total grew by 100, so the load is 25.
    g_times = {175, 1100};
    EXPECT_EQ(meter.SampleCpuUsage(), 0);
    EXPECT_EQ(meter.m_nCpuUsage, 25);
}

TEST(CpuMeter, HistoryKeepsTheLast23)
{
    CCpuMeter meter;
    for (int i = 0; i < 30; ++i) {
        meter.m_nCpuUsage = i;
        meter.PushCpuUsage();
    }
    ASSERT_EQ(meter.m_CpuHistory.size(), 23u);
    // Of the values 0 to 29 the oldest seven are dropped, which leaves 7 at the front.
    EXPECT_EQ(meter.m_CpuHistory.front(), 7);
    EXPECT_EQ(meter.m_CpuHistory.back(), 29);
}

TEST(CpuMeter, ReadsTheSystemTimes)
{
    tagCpuTimes times{};
    ASSERT_TRUE(QuerySystemCpuTimes(times));
    EXPECT_GT(times.total, 0u);
    EXPECT_LE(times.idle, times.total);
}

namespace {
tagCpuTimes g_sampledTimes{};
bool g_queryAnswers = true;
bool SampledTimes(tagCpuTimes& times)
{
    times = g_sampledTimes;
    return g_queryAnswers;
}
} // namespace

// The load is rounded (+0.5), a failed query is -1 and keeps the last load,
// no time passed gives an idle share of 0.
TEST(CpuMeter, LoadRoundingFailedQueryAndNoElapsedTime)
{
    struct tagCase
    {
        const char* name;
        tagCpuTimes second;
        bool answer;
        int result;
        int load;
    };
    const std::vector<tagCase> cases = {
        {"idle 1 of 8 gives 88", {1001, 10008}, true, 0, 88},
        {"idle 1 of 3 gives 67", {1001, 10003}, true, 0, 67},
        {"all idle gives 0", {1100, 10100}, true, 0, 0},
        {"failed query", {1001, 10008}, false, -1, 42},
        {"no time passed", {1000, 10000}, true, 0, 100},
    };
    for (const tagCase& c : cases) {
        CCpuMeter meter;
        meter.m_pfnQuerySystemInformation = &SampledTimes;
        // The globals outlive a case, so the answer is switched on again for the first sample; the
        // failed query before the last case left it off.
        g_queryAnswers = true;
        g_sampledTimes = {1000, 10000};
        ASSERT_EQ(meter.SampleCpuUsage(), 0);
        // A marker no successful case expects: it shows whether the second sample replaced the
        // load or, after a failed query, left it alone.
        meter.m_nCpuUsage = 42;
        g_sampledTimes = c.second;
        g_queryAnswers = c.answer;
        EXPECT_EQ(meter.SampleCpuUsage(), c.result) << c.name;
        EXPECT_EQ(meter.m_nCpuUsage, c.load) << c.name;
    }
}
