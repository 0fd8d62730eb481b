#include "platform/testing/CaseName.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/marlet/SplitLayout.h"

namespace {

struct tagLayoutCase
{
    int count;
    int cols;
    int rows;
};

// Names the case in test names and failure messages.
void PrintTo(const tagLayoutCase& c, std::ostream* os)
{
    *os << c.count << " windows " << c.cols << "x" << c.rows;
}

class SplitLayoutShapes : public ::testing::TestWithParam<tagLayoutCase>
{
};

// Every layout covers each cell of its grid exactly once, with as many panes as asked.
TEST_P(SplitLayoutShapes, CoversEveryCellOnce)
{
    const tagLayoutCase c = GetParam();
    const CSplitLayout layout(c.count);
    EXPECT_EQ(layout.PaneCount(), c.count);
    EXPECT_EQ(layout.Cols(), c.cols);
    EXPECT_EQ(layout.Rows(), c.rows);
    std::set<std::pair<int, int>> cells;
    for (const tagSplitCell& cell : layout.Cells())
        for (int r = cell.row; r < cell.row + cell.rowSpan; ++r)
            for (int k = cell.col; k < cell.col + cell.colSpan; ++k)
            {
                EXPECT_TRUE(k < c.cols && r < c.rows) << "pane outside the grid";
                EXPECT_TRUE(cells.insert({k, r}).second) << "cell " << k << "," << r << " used twice";
            }
    // Only a plain grid may leave cells empty, and only in its last row.
    EXPECT_GT(static_cast<int>(cells.size()), (c.rows - 1) * c.cols);
}

INSTANTIATE_TEST_SUITE_P(LiveViewCounts, SplitLayoutShapes,
                         ::testing::Values(tagLayoutCase{1, 1, 1}, tagLayoutCase{4, 2, 2}, tagLayoutCase{6, 3, 3},
                                           tagLayoutCase{8, 4, 4}, tagLayoutCase{9, 3, 3}, tagLayoutCase{10, 4, 4},
                                           tagLayoutCase{13, 4, 4}, tagLayoutCase{16, 4, 4}, tagLayoutCase{20, 5, 4},
                                           tagLayoutCase{25, 5, 5}, tagLayoutCase{36, 6, 6}, tagLayoutCase{64, 8, 8},
                                           tagLayoutCase{100, 10, 10}, tagLayoutCase{2, 2, 1},
                                           tagLayoutCase{3, 2, 2}, tagLayoutCase{7, 3, 3}, tagLayoutCase{50, 8, 7}),
                         kavo::test::PrintedName());

TEST(SplitLayout, LargePanesComeFirstInReadingOrder)
{
    const CSplitLayout six(6);
    EXPECT_EQ(six.PaneRect(0, 300, 300), (tagPaneRect{0, 0, 200, 200}));
    EXPECT_EQ(six.PaneRect(1, 300, 300), (tagPaneRect{200, 0, 100, 100}));
    EXPECT_EQ(six.PaneRect(5, 300, 300), (tagPaneRect{200, 200, 100, 100}));

    const CSplitLayout thirteen(13);
    // The middle pane is the sixth in reading order: after the top row and the left pane of row 1.
    EXPECT_EQ(thirteen.PaneRect(5, 400, 400), (tagPaneRect{100, 100, 200, 200}));
    EXPECT_EQ(thirteen.PaneRect(6, 400, 400), (tagPaneRect{300, 100, 100, 100}));

    const CSplitLayout ten(10);
    EXPECT_EQ(ten.PaneRect(1, 400, 400), (tagPaneRect{200, 0, 200, 200}));
    EXPECT_EQ(ten.PaneRect(2, 400, 400), (tagPaneRect{0, 200, 100, 100}));
}

TEST(SplitLayout, WantedSizeDividesIntoEqualCells)
{
    const CSplitLayout nine(9);
    EXPECT_EQ(nine.WantedWidth(812), 810);
    EXPECT_EQ(nine.WantedHeight(649), 648);
    EXPECT_EQ(nine.PaneRect(8, 812, 649), (tagPaneRect{540, 432, 270, 216}));
    // A control too small for its cells gets empty panes, never negative ones.
    EXPECT_EQ(CSplitLayout(100).PaneRect(99, 5, -3), (tagPaneRect{0, 0, 0, 0}));
    EXPECT_EQ(CSplitLayout(4).PaneRect(4, 100, 100), (tagPaneRect{}));
}

}  // namespace
