// A child created without WS_VISIBLE stays hidden when its parent is shown.

#include "platform/win/Wnd.h"
#include "platform/win/WinUser.h"

#include <gtest/gtest.h>

namespace {

TEST(ChildVisibility, FollowsWsVisibleWhenTheParentIsShownLater)
{
    CWnd parent;
    // The parent starts without WS_VISIBLE, so both children are created under a hidden window and
    // their own style bit alone must decide what appears later.
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"Parent", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
    CWnd hidden;
    CWnd shown;
    ASSERT_TRUE(hidden.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 50, 20), &parent, 1));
    ASSERT_TRUE(shown.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 30, 50, 20), &parent, 2));

    parent.ShowWindow(SW_SHOW);

    EXPECT_FALSE(hidden.IsWindowVisible());
    EXPECT_TRUE(shown.IsWindowVisible());
    // An explicit ShowWindow still reveals the child, so it was hidden and not lost.
    hidden.ShowWindow(SW_SHOW);
    EXPECT_TRUE(hidden.IsWindowVisible());
    parent.DestroyWindow();
}

} // namespace
