/*
 * Checks which page the playback container shows after clicks, closing, hiding and reopening, and
 * where its child windows stand. Commands go in as window messages, Run lets the answers and
 * window events settle, and the visible pages are then read as a string of five digits. Most page
 * tests close or hide the container and reopen it with a chosen set of rights. The layout tests
 * compare client rectangles in normal and full-screen mode, and one plain test checks the rule for
 * the restored rectangle without any window.
 */
#include "platform/win/Monitor.h"
#include "playback/tests/ProbePlaybackFixture.h"

// The playback container: its tabs and buttons, the first page by the
// user's rights, hiding against closing, full-screen mode and its layout.

using namespace probepb;

namespace {

class ProbePlaybackContainer : public ProbePlaybackFixture
{
protected:
    // The pages in the order playback, download, local, slice, alarm search.
    std::vector<bool> Shown()
    {
        return {IsVisible(Dlg().GetSafeHwnd()), IsVisible(m_container.m_DownloadDlg.GetSafeHwnd()),
                IsVisible(m_container.m_LocalFileDlg.GetSafeHwnd()), IsVisible(m_container.m_SliceDlg.GetSafeHwnd()),
                AlarmSearchShown()};
    }

    // The alarm search page belongs to the alarm folder and is not made in
    // this executable; the container's own page choice stands for it then.
    bool AlarmSearchShown()
    {
        if (m_container.m_pSearchAlarmDlg)
            return IsVisible(m_container.m_pSearchAlarmDlg->GetSafeHwnd());
        return m_container.m_nPage == videoimp::PAGE_ALARM_SEARCH;
    }

    // Turns the flags into text so that a failed comparison shows the whole page state at once:
    // 01000 means that only the download page is visible.
    static std::string Pages(const std::vector<bool>& shown)
    {
        std::string s;
        for (bool b : shown)
            s += b ? '1' : '0';
        return s;
    }

    void Close()
    {
        Command(m_container, CVideoImplementation::IDC_CLOSE);
        Run();
    }

    // Opens the container again with new rights: the tabs are enabled first, then the page is
    // chosen, and the window is shown last. Both calls must get the same rights, or the tabs and
    // the page would disagree.
    void Reopen(bool allRights, const BYTE* rights)
    {
        m_container.EnablePageButtons(allRights, rights);
        m_container.ShowDefaultPage(allRights, rights);
        m_container.ShowWindow(SW_SHOW);
        Run();
    }
};

TEST_F(ProbePlaybackContainer, TabsAndButtonsStandAtTheirRowsWithTheirTexts)
{
    struct Row
    {
        int id;
        RECT rect;
        const char* caption;
    };
    // Rectangles are left, top, right, bottom in client coordinates. The four tabs touch each
    // other, each starting at the right edge of the one before: 128, 238, 349.
    const Row rows[] = {
        {1119, {15, 2, 128, 32}, "PlaybackType"}, {1120, {128, 2, 238, 32}, "Download"},
        {1121, {238, 2, 349, 32}, "LocalFile Search"}, {1122, {349, 2, 461, 32}, "SearchAlarm"},
        {1019, {957, 2, 1014, 23}, ""},           {1051, {900, 2, 957, 23}, ""},
    };
    for (const Row& row : rows) {
        const HWND button = Item(m_container, row.id);
        // Stops at a missing button, since the checks below need a real window.
        ASSERT_TRUE(button) << row.id;
        EXPECT_EQ(ChildRect(m_container, button), Rect(CRect(row.rect))) << row.id;
        EXPECT_EQ(CaptionOf(button), row.caption) << row.id;
    }
}

TEST_F(ProbePlaybackContainer, OnlyTheLocalRightOpensTheLocalPageAndGreysTheOtherTabs)
{
    Close();
    BYTE rights[28] = {};
    // Byte 8 stands for the local page. The first argument of Reopen is false, so the bytes alone
    // decide.
    rights[8] = 1;
    Reopen(false, rights);
    EXPECT_EQ(Pages(Shown()), "00100");
    EXPECT_FALSE(IsEnabled(Item(m_container, 1119)));
    EXPECT_FALSE(IsEnabled(Item(m_container, 1120)));
    EXPECT_TRUE(IsEnabled(Item(m_container, 1121)));
    EXPECT_FALSE(IsEnabled(Item(m_container, 1122)));
}

TEST_F(ProbePlaybackContainer, FirstAllowedPageFollowsTheRightsOrderAndNoRightShowsNoPage)
{
    struct Case
    {
        int byte;
        const char* pages;
    };
    // Byte 6 leads to playback, 7 to download and 9 to alarm search; -1 sets no byte at all. In
    // that last case the container itself still appears, only without a page.
    for (const Case& c : {Case{6, "10000"}, Case{7, "01000"}, Case{9, "00001"}, Case{-1, "00000"}}) {
        // Closing makes the choice of page start afresh. After hiding, the old page would come
        // back for as long as its right lasts.
        Close();
        BYTE rights[28] = {};
        if (c.byte >= 0)
            rights[c.byte] = 1;
        rights[9] = c.byte == 9 ? 1 : 0;
        Reopen(false, rights);
        EXPECT_EQ(Pages(Shown()), c.pages) << "rights byte " << c.byte;
        EXPECT_TRUE(m_container.IsWindowVisible());
    }
    // Download and alarm search allowed: download comes first.
    Close();
    BYTE both[28] = {};
    both[7] = both[9] = 1;
    Reopen(false, both);
    EXPECT_EQ(Pages(Shown()), "01000");
}

TEST_F(ProbePlaybackContainer, HideKeepsThePageAndThePlayUnlessTheRightIsGone)
{
    // A running play is needed to show that hiding leaves it alone.
    PlayFirstRow(0);
    Command(m_container, CVideoImplementation::IDC_TAB_DOWNLOAD);
    Run();
    ASSERT_EQ(Pages(Shown()), "01000");
    Command(m_container, CVideoImplementation::IDC_HIDE);
    Run();
    EXPECT_FALSE(m_container.IsWindowVisible());
    EXPECT_EQ(m_container.m_nHiddenByButton, 1);
    EXPECT_EQ(Dlg().m_panes[0].state, PANE_PLAYING) << "hiding stops nothing";
    BYTE rights[28] = {};
    // The bytes are all zero, but the first argument is true and overrides them, so the download
    // page is still allowed and is kept.
    Reopen(true, rights);
    EXPECT_EQ(Pages(Shown()), "01000");
    EXPECT_EQ(Dlg().m_panes[0].state, PANE_PLAYING);

    Command(m_container, CVideoImplementation::IDC_HIDE);
    Run();
    BYTE playbackOnly[28] = {};
    playbackOnly[6] = 1;
    // Now only playback is allowed. The kept download page fails the check and the first allowed
    // page takes its place.
    Reopen(false, playbackOnly);
    EXPECT_EQ(Pages(Shown()), "10000") << "download no longer allowed: the first allowed page";
}

TEST_F(ProbePlaybackContainer, CloseWhileTheSlicePageIsShownReturnsToThePlaybackPage)
{
    PlayFirstRow(0);
    Command(Dlg(), CPlaybackDlg::IDC_PB_SLICE);
    Run();
    ASSERT_EQ(Pages(Shown()), "00010");
    kavo::CRecordingResponder responder;
    // The scope is declared after the responder, so it is destroyed first and never outlives the
    // object it refers to.
    kavo::CScopedUiResponder scope(responder);
    // With the slice page open, the close button goes back one step: the container stays visible
    // and only the page changes.
    Close();
    EXPECT_TRUE(m_container.IsWindowVisible());
    EXPECT_EQ(Pages(Shown()), "10000");
    EXPECT_EQ(Dlg().m_nPrepared, 1) << "the playback page is not reset";
}

TEST_F(ProbePlaybackContainer, TheDownloadTabSearchesTheChannelAndDayOfTheCurrentPane)
{
    SearchChannel(0);
    // Forgets the search that SearchChannel made, so the single search counted below is the one
    // from the tab.
    DorvanClearPostedRequests(m_context->m_dorvan);
    Command(m_container, CVideoImplementation::IDC_TAB_DOWNLOAD);
    Run();
    EXPECT_EQ(Pages(Shown()), "01000");
    EXPECT_EQ(Requests(DORVAN_RECORD_SEARCH).size(), 1u);
}

TEST_F(ProbePlaybackContainer, PagesFillTheClientBelowTheTabsAndTheFreeClientDragsTheWindow)
{
    CRect client;
    m_container.GetClientRect(&client);
    // The pages begin at 34, just under the tabs that end at 32, and take the rest of the client
    // area. The size is read from the window and not written as fixed numbers.
    const std::string below = Rect(CRect(0, 34, client.Width(), client.Height()));
    EXPECT_EQ(ChildRect(m_container, Dlg().GetSafeHwnd()), below);
    EXPECT_EQ(ChildRect(m_container, m_container.m_DownloadDlg.GetSafeHwnd()), below);
    EXPECT_EQ(ChildRect(m_container, m_container.m_LocalFileDlg.GetSafeHwnd()), below);

    // This point is right of the last tab, which ends at 461, left of the buttons, which begin at
    // 900, and above the pages. The hit test takes screen coordinates, hence the conversion; the
    // answer HTCAPTION makes Windows drag the window from there.
    CPoint free(600, 10);
    m_container.ClientToScreen(&free);
    EXPECT_EQ(m_container.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(free.x, free.y)), LRESULT(HTCAPTION));
}

TEST_F(ProbePlaybackContainer, FullScreenCoversTheScreenHidesTheTabsAndLeavingRestoresTheRectangle)
{
    CRect before;
    m_container.GetWindowRect(&before);
    m_container.ToggleFullScreen();
    Run();
    EXPECT_EQ(m_container.m_bFullScreen, 1);
    EXPECT_EQ(Dlg().m_nFullScreen, 1);
    CRect full;
    m_container.GetWindowRect(&full);
    MONITORINFO monitor{};
    // GetMonitorInfo fails unless the size is filled in first.
    monitor.cbSize = sizeof(monitor);
    ASSERT_TRUE(GetMonitorInfo(MonitorFromWindow(m_container.GetSafeHwnd(), MONITOR_DEFAULTTOPRIMARY), &monitor));
    EXPECT_EQ(Rect(full), Rect(CRect(monitor.rcMonitor)));
    for (int id : {1119, 1120, 1121, 1122, 1019, 1051})
        EXPECT_FALSE(IsVisible(Item(m_container, id))) << id;
    CRect client;
    m_container.GetClientRect(&client);
    // With the tabs hidden, the page starts at 0 and no longer at 34.
    EXPECT_EQ(ChildRect(m_container, Dlg().GetSafeHwnd()), Rect(CRect(0, 0, client.Width(), client.Height())));
    EXPECT_TRUE(IsVisible(Dlg().GetSafeHwnd()));

    m_container.ToggleFullScreen();
    Run();
    EXPECT_EQ(m_container.m_bFullScreen, 0);
    EXPECT_EQ(Dlg().m_nFullScreen, 0);
    CRect after;
    m_container.GetWindowRect(&after);
    EXPECT_EQ(Rect(after), Rect(before));
    for (int id : {1119, 1120, 1121, 1122, 1019, 1051})
        EXPECT_TRUE(IsVisible(Item(m_container, id))) << id;
    // The client area has changed size with the window, so it is read again before the page is
    // compared with it.
    m_container.GetClientRect(&client);
    EXPECT_EQ(ChildRect(m_container, Dlg().GetSafeHwnd()), Rect(CRect(0, 34, client.Width(), client.Height())));
}

TEST_F(ProbePlaybackContainer, ShowDefaultPageClearsFullScreen)
{
    m_container.ToggleFullScreen();
    Run();
    ASSERT_EQ(m_container.m_bFullScreen, 1);
    BYTE rights[28] = {};
    // Choosing the default page leaves full-screen mode by itself, so a reopened container does
    // not come back in it.
    m_container.ShowDefaultPage(true, rights);
    Run();
    EXPECT_EQ(m_container.m_bFullScreen, 0);
}

} // namespace

namespace {

// Writes a rectangle in the same form as the fixture's Rect, which is a protected member and
// cannot be reached from a plain TEST.
std::string RectText(const CRect& r)
{
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

TEST(ProbePlaybackContainerRect, LeavingFullScreenWithNothingSavedCentres1024By768)
{
    // An empty saved rectangle gives a window of 1024 by 768 in the middle of the area: (1600 -
    // 1024) / 2 = 288 and (1000 - 768) / 2 = 116. A saved rectangle that is not empty comes back
    // unchanged, as the second check shows.
    EXPECT_EQ(RectText(videoimp::RestoredRect(CRect(), CRect(0, 0, 1600, 1000))),
              RectText(CRect(288, 116, 288 + 1024, 116 + 768)));
    EXPECT_EQ(RectText(videoimp::RestoredRect(CRect(10, 20, 500, 400), CRect(0, 0, 1600, 1000))),
              RectText(CRect(10, 20, 500, 400)));
}

} // namespace

namespace {

// Adds nothing to the fixture; it only gives the test below a suite name of its own.
class ProbePlaybackContainerTabs : public ProbePlaybackContainer
{
};

TEST_F(ProbePlaybackContainerTabs, ThePlaybackTabShowsTheSlicePageWhileItIsOpenAndEachTabItsPage)
{
    PlayFirstRow(0);
    Command(Dlg(), CPlaybackDlg::IDC_PB_SLICE);
    Run();
    ASSERT_EQ(Pages(Shown()), "00010");
    // Moving to another tab hides the slice page but does not end it, which is why the playback
    // tab below leads back to it.
    Command(m_container, CVideoImplementation::IDC_TAB_LOCAL);
    Run();
    EXPECT_EQ(Pages(Shown()), "00100");
    Command(m_container, CVideoImplementation::IDC_TAB_PLAYBACK);
    Run();
    EXPECT_EQ(Pages(Shown()), "00010") << "the slice page stands in for the playback page";
    Command(m_container, CVideoImplementation::IDC_TAB_ALARM_SEARCH);
    Run();
    EXPECT_EQ(Pages(Shown()), "00001");
}

} // namespace
