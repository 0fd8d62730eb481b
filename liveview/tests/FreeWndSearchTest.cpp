/*
 * Runs FindFreeWnd against an in-memory grid and checks the handle it returns, or -1, and in some
 * tests the calls it made on the way. The fake holds busy and task windows as sets of indexes and
 * really changes its selection and layout, so the search sees the effect of its own steps.
 * Selections, layout steps and applied counts go into one log, which lets a test check their
 * order.
 */
#include "liveview/FreeWndSearch.h"
#include "liveview/SplitLayouts.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// A grid of 100 windows whose handles are 1000 + index, paged so that the
// first visible window is a multiple of the layout count.
class FakeGrid : public IFreeWndGrid
{
public:
    int current = 0;
    int layoutCommand = 4718;
    int layoutCount = 4;
    std::set<int> busy;
    std::set<int> tasks;
    std::vector<std::string> log;

    int GetCurWnd() override { return current; }
    // Integer division rounds down to the page start: with 4 windows shown, current 6 gives 6 / 4
    // * 4 = 4.
    int GetFirstVisibleWnd() override { return current < 0 ? -1 : current / layoutCount * layoutCount; }
    uint32_t GetWndHandle(int index) override { return index >= 0 && index < 100 ? 1000u + index : 0u; }
    bool IsTaskWnd(uint32_t pane) override { return tasks.count(static_cast<int>(pane) - 1000) != 0; }
    bool HasPlayEntries(uint32_t pane) override { return busy.count(static_cast<int>(pane) - 1000) != 0; }
    void MakeCurrent(int index) override
    {
        current = index;
        log.push_back("select " + std::to_string(index));
    }
    int GetLayoutCount() override { return layoutCount; }
    bool StepLayout() override
    {
        // Refuses before anything changes, so a failed step leaves command, count and log as they
        // were.
        if (layoutCommand + 1 > kLastLayoutCommand)
            return false;
        ++layoutCommand;
        // A command for which both lookups give 0 still counts as a step, but keeps the previous
        // window count.
        if (int n = NormalLayoutCount(layoutCommand))
            layoutCount = n;
        else if (int w = WLayoutCount(layoutCommand))
            layoutCount = w;
        log.push_back("layout " + std::to_string(layoutCommand));
        return true;
    }
    void ApplyLayoutCount() override { log.push_back("apply " + std::to_string(layoutCount)); }
};

TEST(FreeWndSearch, FreeWindowInsideTheLayoutIsTakenAsItIs)
{
    FakeGrid grid;
    grid.current = 1;
    grid.busy = {1};
    EXPECT_EQ(FindFreeWnd(grid), 1002);
    EXPECT_TRUE(grid.log.empty());
}

TEST(FreeWndSearch, LayoutGrowsToShowTheFreeWindowFound)
{
    FakeGrid grid;
    grid.current = 2;
    // The page shows windows 0 to 3, so the first free window after 2 is 4, just outside it.
    grid.busy = {2, 3};
    EXPECT_EQ(FindFreeWnd(grid), 1004);
    EXPECT_EQ(grid.layoutCommand, 4719) << "six windows show window 4";
    EXPECT_EQ(grid.log, (std::vector<std::string>{"select 0", "layout 4719", "apply 6"}));
}

TEST(FreeWndSearch, TaskWindowsAreSkippedInBothPasses)
{
    FakeGrid grid;
    grid.current = 2;
    for (int i = 0; i < 100; ++i)
        (i == 1 || i == 5 ? grid.tasks : grid.busy).insert(i);
    EXPECT_EQ(FindFreeWnd(grid), -1);

    grid.busy.erase(0);
    grid.log.clear();
    EXPECT_EQ(FindFreeWnd(grid), 1000) << "the second pass starts again at window 0";
    EXPECT_EQ(grid.log.front(), "select 0");
}

TEST(FreeWndSearch, EveryWindowBusyGivesMinusOne)
{
    FakeGrid grid;
    for (int i = 0; i < 100; ++i)
        grid.busy.insert(i);
    EXPECT_EQ(FindFreeWnd(grid), -1);
    EXPECT_EQ(grid.layoutCommand, 4718) << "the layout stays when nothing is free";
}

TEST(FreeWndSearch, LayoutStepsStopAtTheLastCommand)
{
    FakeGrid grid;
    grid.layoutCommand = 4739;  // W layout of 25 windows
    grid.layoutCount = 25;
    grid.current = 0;
    // Window 90 is free, yet a 25-window layout starting at 0 ends at window 24. The steps are
    // therefore used up and the layout stays at the last one.
    for (int i = 0; i < 90; ++i)
        grid.busy.insert(i);
    EXPECT_EQ(FindFreeWnd(grid), -1) << "4740..4742 show no more windows";
    EXPECT_EQ(grid.layoutCommand, 4742);
}

TEST(FreeWndSearch, NoCurrentWindowSearchesFromTheFirst)
{
    FakeGrid grid;
    grid.current = -1;
    grid.busy = {0};
    EXPECT_EQ(FindFreeWnd(grid), 1001);
}

} // namespace
