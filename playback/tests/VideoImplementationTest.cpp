#include "playback/VideoImplementation.h"
#include "playback/VideoImplementationRules.h"
#include "platform/win/Monitor.h"

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

using namespace kavo::test;

namespace {

// The container over an empty platform, its rights given by the test.
class ContainerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_context = CTestContextBuilder().Build();
        ASSERT_TRUE(m_container.Create(CVideoImplementation::IDD, nullptr));
    }
    void TearDown() override
    {
        m_container.DestroyWindow();
        m_context.reset();
    }

    // Rights bytes 6..9: playback, download, local recordings, alarm search.
    void Allow(bool playback, bool download, bool local, bool alarm)
    {
        m_rights[6] = playback;
        m_rights[7] = download;
        m_rights[8] = local;
        m_rights[9] = alarm;
    }
    void Open()
    {
        m_container.ShowDefaultPage(false, m_rights);
        m_container.ShowWindow(SW_SHOW);
    }

    CTestContext m_context;
    CVideoImplementation m_container;
    BYTE m_rights[28] = {};
};

TEST_F(ContainerTest, OnlyLocalRecordingsShowsThatPageFirstAndDisablesTheOtherTabs)
{
    Allow(false, false, true, false);
    Open();
    EXPECT_EQ(m_container.m_nPage, videoimp::PAGE_LOCAL);
    EXPECT_TRUE(m_container.m_LocalFileDlg.IsWindowVisible());
    EXPECT_FALSE(m_container.m_PlaybackDlg.IsWindowVisible());
    EXPECT_FALSE(IsEnabled(m_container.m_Tabs[0].GetSafeHwnd()));
    EXPECT_TRUE(IsEnabled(m_container.m_Tabs[2].GetSafeHwnd()));
    EXPECT_FALSE(IsEnabled(m_container.m_Tabs[3].GetSafeHwnd()));
}

TEST_F(ContainerTest, HiddenKeepsItsPageUntilTheRightsNoLongerAllowIt)
{
    Allow(true, true, true, true);
    Open();
    EXPECT_EQ(m_container.m_nPage, videoimp::PAGE_PLAYBACK);
    Click(m_container.m_Tabs[2].GetSafeHwnd());
    EXPECT_EQ(m_container.m_nPage, videoimp::PAGE_LOCAL);
    Click(m_container.m_HideButton.GetSafeHwnd());
    EXPECT_FALSE(m_container.IsWindowVisible());
    EXPECT_EQ(m_container.m_nHiddenByButton, 1);
    Open();
    EXPECT_EQ(m_container.m_nPage, videoimp::PAGE_LOCAL);

    Click(m_container.m_HideButton.GetSafeHwnd());
    Allow(false, true, false, false);
    Open();
    EXPECT_EQ(m_container.m_nPage, videoimp::PAGE_DOWNLOAD);
}

TEST_F(ContainerTest, CloseResetsThePlaybackPageAndTheNextOpenStartsOver)
{
    Allow(true, true, true, true);
    Open();
    EXPECT_EQ(m_container.m_PlaybackDlg.m_nPrepared, 1);
    Click(m_container.m_Tabs[1].GetSafeHwnd());
    Click(m_container.m_CloseButton.GetSafeHwnd());
    EXPECT_FALSE(m_container.IsWindowVisible());
    EXPECT_EQ(m_container.m_PlaybackDlg.m_nPrepared, 0);
    EXPECT_EQ(m_container.m_nHiddenByButton, 0);
    Open();
    EXPECT_EQ(m_container.m_nPage, videoimp::PAGE_PLAYBACK);
    EXPECT_EQ(m_container.m_PlaybackDlg.m_nPrepared, 1);
}

TEST_F(ContainerTest, FullScreenCoversTheMonitorAndLeavingRestoresTheRectangle)
{
    Allow(true, true, true, true);
    Open();
    m_container.SetWindowPos(nullptr, 40, 30, 1024, 768, SWP_NOZORDER);
    CRect before;
    m_container.GetWindowRect(&before);
    m_container.ToggleFullScreen();
    EXPECT_EQ(m_container.m_bFullScreen, 1);
    EXPECT_EQ(m_container.m_PlaybackDlg.m_nFullScreen, 1);
    EXPECT_FALSE(m_container.m_Tabs[0].IsWindowVisible());
    CRect full;
    m_container.GetWindowRect(&full);
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetMonitorInfo(MonitorFromPoint(before.CenterPoint(), MONITOR_DEFAULTTOPRIMARY), &info));
    EXPECT_EQ(full, CRect(info.rcMonitor));
    m_container.ToggleFullScreen();
    CRect after;
    m_container.GetWindowRect(&after);
    EXPECT_EQ(after, before);
    EXPECT_TRUE(m_container.m_Tabs[0].IsWindowVisible());
    EXPECT_EQ(m_container.m_PlaybackDlg.m_nFullScreen, 0);
}

} // namespace
