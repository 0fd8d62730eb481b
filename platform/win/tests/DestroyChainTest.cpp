// Destroying a window whose WM_DESTROY handler destroys another window of the
// same tree (a tool tip owned by the top level, a sibling panel).

#include "platform/win/MessageMap.h"
#include "platform/win/Wnd.h"
#include "platform/win/WinUser.h"

#include <gtest/gtest.h>

namespace {

class CCountingWnd : public CWnd
{
public:
    int m_destroyed = 0;
    CWnd* m_alsoDestroy = nullptr;

protected:
    void OnDestroy()
    {
        ++m_destroyed;
        if (m_alsoDestroy)
            m_alsoDestroy->DestroyWindow();
        CWnd::OnDestroy();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCountingWnd, CWnd)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

TEST(DestroyChain, HandlerDestroyingASiblingLeavesEachWindowDestroyedOnce)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, L"Parent", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
    CCountingWnd first;
    CCountingWnd second;
    ASSERT_TRUE(first.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 50, 20), &parent, 1));
    ASSERT_TRUE(second.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 30, 50, 20), &parent, 2));
    first.m_alsoDestroy = &second;

    EXPECT_TRUE(parent.DestroyWindow());

    EXPECT_EQ(first.m_destroyed, 1);
    EXPECT_EQ(second.m_destroyed, 1);
    EXPECT_FALSE(::IsWindow(second.GetSafeHwnd()));
}

} // namespace
