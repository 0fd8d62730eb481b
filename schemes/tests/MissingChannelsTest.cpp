// The notice of a task's channels that the organisation does not hold: one
// line per window in window order, the ids in rotation order, and a long
// list cut so that the box stays on the screen.

#include "schemes/MissingChannels.h"

#include <gtest/gtest.h>

namespace {

TEST(MissingChannelsNotice, NamesTheIdsWindowByWindowInRotationOrder)
{
    EXPECT_EQ(MissingChannelsNotice(L"Gate Tour", {{3, 1011}, {1, 1009}, {4, 1073}, {1, 1010}}, L"Skipped."),
              CString(L"These channels of the task are not in the organization:\nGate Tour\n"
                      L"Window:1 1009, 1010\nWindow:3 1011\nWindow:4 1073\nSkipped."));
}

TEST(MissingChannelsNotice, ALongListIsCutAfterTwelveIdsAndSixteenWindows)
{
    std::vector<tagMissingChannel> missing;
    for (int id = 1; id <= 14; ++id)
        missing.push_back({1, id});
    for (int window = 2; window <= 20; ++window)
        missing.push_back({window, 100 + window});
    CString expected = L"These channels of the task are not in the organization:\nT\n"
                       L"Window:1 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, ...";
    for (int window = 2; window <= 16; ++window) {
        CString line;
        line.Format(L"\nWindow:%d %d", window, 100 + window);
        expected += line;
    }
    expected += L"\n...\nSkipped.";
    EXPECT_EQ(MissingChannelsNotice(L"T", missing, L"Skipped."), expected);
}

} // namespace
