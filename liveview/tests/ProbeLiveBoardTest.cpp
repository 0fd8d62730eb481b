// Probes of the control keyboard's commands as the live-view panel carries
// them out: choosing a window by number, and PTZ requests for the selected
// window's live stream.

#include "liveview/PTZControlDlg.h"
#include "liveview/tests/ProbeLiveWorld.h"

using namespace probe;

class ProbeLiveBoard : public ProbeLiveFixture
{
protected:
    // The default settings serve the probes of this class, so the panel is created once here. The
    // base SetUp has to run first, because the panel is built on what the fixture prepares.
    void SetUp() override
    {
        ProbeLiveFixture::SetUp();
        CreatePanel();
    }
};

TEST_F(ProbeLiveBoard, NumberAfterThePageGrowsTheLayoutFromThePageStart)
{
    ASSERT_EQ(panel.m_nWndsInLayout, 4);
    panel.SelectWnd(0);
    // The keyboard counts windows from 1 and the panel from 0, so number 6 means window 5. The
    // page starts at 0 and must hold 6 windows, which the six-window layout just does.
    panel.SelectWndFromBoard(6);
    EXPECT_EQ(panel.m_nWndsInLayout, 6);
    EXPECT_EQ(panel.m_nPrevWndCount, 4);
    EXPECT_EQ(State().grid.Count(), 6);
    EXPECT_EQ(State().grid.PageStart(), 0);
    EXPECT_EQ(panel.GetFirstVisibleWnd(), 0);
    EXPECT_EQ(panel.m_nSelectedWnd, 5);
    EXPECT_EQ(State().grid.Current(), 5);
    EXPECT_EQ(panel.m_bSingleWnd, 0);
}

TEST_F(ProbeLiveBoard, NumberInsideThePageOnlySelects)
{
    panel.SelectWnd(0);
    panel.SelectWndFromBoard(3);
    EXPECT_EQ(panel.m_nSelectedWnd, 2);
    EXPECT_EQ(panel.m_nWndsInLayout, 4);
}

TEST_F(ProbeLiveBoard, SmallestLayoutForTheCountNeverTen)
{
    // The numbers sit just above the size of a smaller layout, so a wrong bound shows up at once.
    // Number 10 has to give 13 windows, although a ten-window layout exists as command 4722.
    struct Case
    {
        int number;
        int windows;
    } cases[] = {{5, 6}, {7, 8}, {9, 9}, {10, 13}, {14, 16}, {17, 20}, {21, 25}, {26, 36}, {37, 64}, {65, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // The needed count is measured from the first visible window, so a page start left over
        // from the previous case would change the expected layout.
        panel.OnSplitLayout(4718);
        panel.SelectWnd(0);
        ASSERT_EQ(panel.GetFirstVisibleWnd(), 0);
        panel.SelectWndFromBoard(c.number);
        EXPECT_EQ(panel.m_nWndsInLayout, c.windows);
        EXPECT_EQ(panel.m_nSelectedWnd, c.number - 1);
    }
}

TEST_F(ProbeLiveBoard, NumberBeforeThePageStartsThePageAtIt)
{
    panel.OnSplitLayout(4718);
    panel.SelectWnd(8);
    ASSERT_EQ(panel.GetFirstVisibleWnd(), 8);  // windows 9..12 shown
    panel.SelectWndFromBoard(3);                 // count 12 - 3 + 1 = 10: thirteen windows
    EXPECT_EQ(panel.m_nWndsInLayout, 13);
    EXPECT_EQ(panel.GetFirstVisibleWnd(), 2);
    EXPECT_EQ(panel.m_nSelectedWnd, 2);
}

TEST_F(ProbeLiveBoard, NumberZeroDoesNothingAndAboveAHundredIsAHundred)
{
    panel.SelectWnd(1);
    panel.SelectWndFromBoard(0);
    EXPECT_EQ(panel.m_nSelectedWnd, 1);
    EXPECT_EQ(panel.m_nWndsInLayout, 4);

    panel.SelectWnd(0);
    // The number is cut to 100, which is window 99. With the page at 0 that takes the full
    // hundred-window layout.
    panel.SelectWndFromBoard(250);
    EXPECT_EQ(panel.m_nSelectedWnd, 99);
    EXPECT_EQ(panel.m_nWndsInLayout, 100);
    EXPECT_EQ(State().grid.Current(), 99);
}

TEST_F(ProbeLiveBoard, NumberOneShowsASingleWindow)
{
    panel.OnSplitLayout(4718);
    panel.SelectWnd(4);
    // Counting from the page end, as for other numbers before the page, would ask for 8 - 1 + 1 =
    // 8 windows. Number 1 is a case of its own and sets the single-window flag.
    panel.SelectWndFromBoard(1);
    EXPECT_EQ(panel.m_nSelectedWnd, 0);
    EXPECT_EQ(panel.m_bSingleWnd, 1);
}

TEST_F(ProbeLiveBoard, PtzRequestCarriesTheLiveStreamAndBothValues)
{
    CPTZControlDlg* ptz = panel.GetPtzControl();
    ASSERT_TRUE(ptz && ptz->GetSafeHwnd());
    // Window 1 gets channel 0 as a stream that is not live, then channel 3 as a live one. The
    // request must name channel 3.
    Play(1, "7701", 0, 0);
    Play(1, "7701", 3, 1);
    panel.SelectWnd(1);
    struct Case
    {
        int first;
        int second;
        int code;
    } cases[] = {{4, 6, 601}, {2, 3, 602}, {1, 128, 603}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        module.ClearRequests();
        panel.PtzFromBoard(c.first, c.second, c.code);
        std::vector<tagLogicMsg> requests = module.OfCode(c.code);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].GetInt(8), c.first);
        EXPECT_EQ(requests[0].GetInt(12), 3);
        EXPECT_EQ(requests[0].GetInt64(32), c.second);
        EXPECT_EQ(requests[0].GetInt64(40), ptz->GetPtzSpeed());
        EXPECT_EQ(requests[0].GetText(48, 32), "7701");
    }
}

TEST_F(ProbeLiveBoard, PtzWhileTheWindowShowsNothingSendsNothing)
{
    Play(2, "7701", 3, 0);
    // Window 1 has no stream and window 2 has one that is not live; neither may lead to a request.
    for (int window : {1, 2}) {
        panel.SelectWnd(window);
        module.ClearRequests();
        panel.PtzFromBoard(1, 5, 601);
        EXPECT_TRUE(module.Requests().empty()) << window;
    }
}
