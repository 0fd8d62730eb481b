#include "liveview/VideoDlg.h"

#include "platform/dorvan/DorvanTest.h"
#include "platform/win/Monitor.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

namespace {

class VideoDlgTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_context = CTestContextBuilder().Build();
        ASSERT_TRUE(m_dlg.Create(CVideoDlg::IDD, nullptr));
    }

    void TearDown() override
    {
        m_dlg.DestroyWindow();
        m_context.reset();
    }

    CTestContext m_context;
    CVideoDlg m_dlg;
};

TEST_F(VideoDlgTest, RemembersItsChannelAndClosesItsStreamOnce)
{
    std::string device;
    int channel = -1;
    int stream = -1;
    EXPECT_FALSE(m_dlg.GetChannel(&device, &channel, &stream));
    EXPECT_NE(m_dlg.GetVideoWndHandle(), 0u);
    m_dlg.SetChannel(3, 0, "D1");
    ASSERT_TRUE(m_dlg.GetChannel(&device, &channel, &stream));
    EXPECT_EQ(device, "D1");
    EXPECT_EQ(channel, 3);
    m_dlg.CloseVideo();
    m_dlg.CloseVideo();
    const std::vector<tagLogicMsg> posted = DorvanPostedRequests(m_context->m_dorvan);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].code, DORVAN_CLOSE_VIDEO);
    EXPECT_EQ(posted[0].GetDeviceId(), "D1");
    EXPECT_EQ(posted[0].GetInt(12), 3);
    EXPECT_EQ(static_cast<uint32_t>(posted[0].GetInt(8)), m_dlg.GetVideoWndHandle());
    EXPECT_FALSE(m_dlg.GetChannel(&device, &channel, &stream));
}

TEST_F(VideoDlgTest, PlacingKeepsTheWindowOnItsMonitor)
{
    int x = -5000;
    int y = -5000;
    m_dlg.PlaceWindow(&x, &y);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint(CPoint(0, 0), MONITOR_DEFAULTTONEAREST), &info));
    EXPECT_EQ(x, info.rcWork.left);
    EXPECT_EQ(y, info.rcWork.top);
}

} // namespace
