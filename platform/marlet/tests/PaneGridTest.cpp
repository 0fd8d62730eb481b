/*
 * Exercises the pane grid by itself: which panes a page shows, where each one lies and which pane
 * is current. Count, selection, maximum and full-pane mode all influence the page, so most tests
 * apply them in a set order and then check the page start. Handles are preset to 1000 plus the
 * index, which lets a test follow a pane when it is moved or removed.
 */
#include <gtest/gtest.h>

#include "platform/marlet/PaneGrid.h"

namespace {

class PaneGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < kMarletMaxPanes; ++i)
            grid.Pane(i).handle = 1000u + static_cast<uint32_t>(i);
    }

    CPaneGrid grid;
};

TEST_F(PaneGridTest, NewCountKeepsThePageWhileTheCurrentPaneStaysOnIt)
{
    ASSERT_TRUE(grid.SetCount(4));
    ASSERT_TRUE(grid.Select(2));
    ASSERT_TRUE(grid.SetCount(9));
    // Pane 2 is on the page before and after growing from 4 to 9, so the page still starts at 0
    // and covers panes 0 to 8.
    EXPECT_EQ(grid.PageStart(), 0);
    EXPECT_TRUE(grid.IsShown(8));
    EXPECT_FALSE(grid.IsShown(9));
}

// The live view's W layouts and keyboard paging rely on this sequence: 100 panes,
// select the start, then the new count begins its page at the start.
TEST_F(PaneGridTest, PageBeginsAtTheCurrentPaneWhenItLeavesThePage)
{
    grid.SetCount(100);
    grid.Select(7);
    grid.SetCount(4);
    // Pane 7 lies beyond a first page of four, so the page starts there and covers panes 7 to 10.
    EXPECT_EQ(grid.PageStart(), 7);
    EXPECT_TRUE(grid.IsShown(10));
    EXPECT_FALSE(grid.IsShown(6));
    grid.SetCount(100);
    // With all 100 panes on one page, 0 is the only start that fits.
    EXPECT_EQ(grid.PageStart(), 0);
    grid.Select(2);
    grid.SetCount(13);
    EXPECT_EQ(grid.PageStart(), 2) << "a start inside the new count's first page still begins the page";
    grid.SetCount(100);
    grid.Select(98);
    grid.SetCount(9);
    // Starting at 98 would need panes up to 106, so the start is pulled back to 100 - 9 = 91.
    EXPECT_EQ(grid.PageStart(), 91) << "a page never runs past the last pane";
}

TEST_F(PaneGridTest, SelectingOutsideThePageMovesIt)
{
    grid.SetCount(9);
    ASSERT_TRUE(grid.Select(20));
    EXPECT_EQ(grid.PageStart(), 20);
    EXPECT_EQ(grid.Current(), 20);
    // Near the end the page stops at the last pane.
    ASSERT_TRUE(grid.Select(97));
    EXPECT_EQ(grid.PageStart(), 91);
    EXPECT_TRUE(grid.IsShown(99));
    EXPECT_FALSE(grid.Select(100));
    EXPECT_FALSE(grid.Select(-1));
    // The refused selections of 100 and -1 leave the current pane as it was.
    EXPECT_EQ(grid.Current(), 97);
}

TEST_F(PaneGridTest, CountOutsideTheRangeIsRefused)
{
    grid.SetCount(16);
    EXPECT_FALSE(grid.SetCount(0));
    EXPECT_FALSE(grid.SetCount(101));
    EXPECT_EQ(grid.Count(), 16);
}

TEST_F(PaneGridTest, MaxCountRemovesLaterPanesAndLimitsTheCount)
{
    grid.SetCount(100);
    grid.Select(40);
    grid.Pane(30).title = L"gone";
    ASSERT_TRUE(grid.SetMaxCount(16));
    EXPECT_EQ(grid.Count(), 16);
    // Pane 40 no longer exists, so the selection falls back to the last pane left.
    EXPECT_EQ(grid.Current(), 15);
    EXPECT_EQ(grid.Pane(30).handle, 0u);
    EXPECT_TRUE(grid.Pane(30).title.empty());
    EXPECT_EQ(grid.IndexOf(1030), -1);
    EXPECT_EQ(grid.IndexOf(1015), 15);
    // A count above the maximum but within the overall range is accepted and cut to 16, whereas
    // 101 is refused outright.
    ASSERT_TRUE(grid.SetCount(25));
    EXPECT_EQ(grid.Count(), 16);
    EXPECT_FALSE(grid.Select(16));
}

TEST_F(PaneGridTest, ExchangeMovesHandlesAndStateButKeepsTheCurrentPosition)
{
    grid.SetCount(4);
    grid.Select(1);
    grid.Pane(1).taskIndex = 1;
    grid.Pane(1).title = L"Gate";
    ASSERT_TRUE(grid.Exchange(1, 3));
    EXPECT_EQ(grid.IndexOf(1001), 3);
    EXPECT_EQ(grid.IndexOf(1003), 1);
    EXPECT_EQ(grid.Pane(3).taskIndex, 1);
    EXPECT_EQ(grid.Pane(3).title, L"Gate");
    // Selection belongs to the position, not the pane: position 1 stays current although another
    // pane now stands there.
    EXPECT_EQ(grid.Current(), 1);
    EXPECT_FALSE(grid.Exchange(1, 1));
    EXPECT_FALSE(grid.Exchange(1, 4)) << "pane 4 is not shown";
}

TEST_F(PaneGridTest, FullPaneShowsOnlyTheCurrentPaneOverTheWholeArea)
{
    grid.SetCount(16);
    grid.Select(5);
    grid.SetFullPane(true);
    EXPECT_EQ(grid.PaneRect(5, 800, 600), (tagPaneRect{0, 0, 800, 600}));
    // Panes hidden behind the full pane get an empty rectangle, and hit testing finds pane 5 even
    // over the corner where pane 0 used to be.
    EXPECT_EQ(grid.PaneRect(0, 800, 600), (tagPaneRect{}));
    EXPECT_EQ(grid.PaneAt(10, 10, 800, 600), 5);
    grid.SetFullPane(false);
    EXPECT_EQ(grid.PaneAt(10, 10, 800, 600), 0);
    // Sixteen panes make cells of 200 x 150, and (799, 599) is the last pixel of pane 15. The
    // right edge is exclusive, so x = 800 hits nothing.
    EXPECT_EQ(grid.PaneAt(799, 599, 800, 600), 15);
    EXPECT_EQ(grid.PaneAt(800, 10, 800, 600), -1);
}

// A new count shows that many panes: a layout chosen while one pane was shown
// alone showed that pane alone still.
TEST_F(PaneGridTest, NewCountPutsAPaneShownAloneBackIntoTheGrid)
{
    grid.SetCount(4);
    grid.Select(2);
    grid.SetFullPane(true);
    ASSERT_TRUE(grid.SetCount(9));
    EXPECT_FALSE(grid.IsFullPane());
    EXPECT_TRUE(grid.IsShown(0));
    EXPECT_TRUE(grid.IsShown(8));
    // Three columns and three rows over 900 x 600 give cells of 300 x 200.
    EXPECT_EQ(grid.PaneRect(0, 900, 600), (tagPaneRect{0, 0, 300, 200}));
}

}  // namespace
