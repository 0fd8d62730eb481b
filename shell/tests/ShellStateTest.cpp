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
    const POINT at = ChooseMainFramePosition({kPrimary, kSecond}, 2, RECT{10, 20, 1034, 788}, kWork);
    EXPECT_EQ(at.x, 1920 + (1280 - 1024) / 2);
    EXPECT_EQ(at.y, (1024 - 768) / 2);
}

TEST(FramePlacement, SavedRectangleOnAMonitorIsKept)
{
    const POINT at = ChooseMainFramePosition({kPrimary, kSecond}, 0, RECT{10, 20, 1034, 788}, kWork);
    EXPECT_EQ(at.x, 10);
    EXPECT_EQ(at.y, 20);
}

TEST(FramePlacement, FallsBackToThePrimaryWorkArea)
{
    const std::vector<RECT> monitors{kPrimary};
    const POINT centred{(1920 - 1024) / 2, (1040 - 768) / 2};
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
