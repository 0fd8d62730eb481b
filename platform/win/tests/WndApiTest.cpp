// Window functions beyond creation: deferred moves, parents, centring, focus,
// z order of top-level windows and the monitors.

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Monitor.h"
#include "platform/win/Wnd.h"
#include "platform/win/detail/WndAccess.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace kavo::test;

namespace {

// Checks calls that change where a window stands among others, by rectangle, parent, focus or z
// order, and then the monitor functions and the size limits given to the window manager. The
// fixture makes a visible 400 by 300 top-level window at the screen's origin with two 10 by 10
// children, ids 1 and 2. Tests that move a child read its screen rectangle and map it back into
// the top window's client area before comparing. The monitor and sizing tests do without the
// fixture.
class WndApiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_top.CreateEx(0, AfxRegisterWndClass(0), L"top", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300),
                                   nullptr, 0));
        ASSERT_TRUE(m_a.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &m_top, 1));
        ASSERT_TRUE(m_b.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &m_top, 2));
    }
    CWnd m_top, m_a, m_b;
};

TEST_F(WndApiTest, DeferredMovesApplyTogether)
{
    HDWP defer = BeginDeferWindowPos(2);
    // The Win32 contract lets each call return a different handle, so the result is carried into
    // the next one.
    defer = DeferWindowPos(defer, m_a.m_hWnd, HWND(), 5, 6, 70, 80, SWP_NOZORDER);
    // SWP_NOMOVE makes the 0, 0 meaningless; only the size 30 by 40 counts.
    defer = DeferWindowPos(defer, m_b.m_hWnd, HWND(), 0, 0, 30, 40, SWP_NOZORDER | SWP_NOMOVE);
    CRect r;
    m_a.GetClientRect(&r);
    EXPECT_EQ(r.Width(), 10); // not yet
    EXPECT_TRUE(EndDeferWindowPos(defer));
    m_a.GetWindowRect(&r);
    m_top.ScreenToClient(&r);
    // 5 + 70 = 75 and 6 + 80 = 86.
    EXPECT_EQ(r, CRect(5, 6, 75, 86));
    m_b.GetClientRect(&r);
    EXPECT_EQ(r, CRect(0, 0, 30, 40));
    EXPECT_FALSE(EndDeferWindowPos(defer)); // used up
}

TEST_F(WndApiTest, SetParentMovesAChildUnderAnotherWindow)
{
    // SetParent answers the previous parent.
    EXPECT_EQ(m_b.SetParent(&m_a), &m_top);
    EXPECT_EQ(m_b.GetParent(), &m_a);
    EXPECT_TRUE(m_top.IsChild(&m_b));
    // GetDlgItem looks at direct children only, so id 2 is gone from here although IsChild still
    // finds the window two levels down.
    EXPECT_EQ(m_top.GetDlgItem(2), nullptr);
    EXPECT_EQ(m_a.GetDlgItem(2), &m_b);
}

TEST_F(WndApiTest, CenterWindowCentresOnTheParent)
{
    m_a.MoveWindow(0, 0, 100, 50);
    m_a.CenterWindow();
    CRect r;
    m_a.GetWindowRect(&r);
    m_top.ScreenToClient(&r);
    // (400 - 100) / 2 = 150 and (300 - 50) / 2 = 125.
    EXPECT_EQ(r, CRect(150, 125, 250, 175));
}

TEST_F(WndApiTest, FocusMovesBetweenWindows)
{
    // A child's focus counts once its top-level window is active, and activation may arrive as an
    // event, hence the pump.
    m_top.SetForegroundWindow();
    PumpEvents();
    m_a.SetFocus();
    EXPECT_EQ(CWnd::GetFocus(), &m_a);
    EXPECT_EQ(m_b.SetFocus(), &m_a);
    EXPECT_EQ(CWnd::GetFocus(), &m_b);
}

TEST_F(WndApiTest, TopmostWindowsStayAboveTheOthers)
{
    CWnd other, pinned;
    ASSERT_TRUE(pinned.CreateEx(0, AfxRegisterWndClass(0), L"pinned", WS_POPUP | WS_VISIBLE, CRect(0, 0, 5, 5),
                                nullptr, 0));
    // The four zeros are ignored because of the flags; only the z order changes.
    pinned.SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), L"other", WS_POPUP | WS_VISIBLE, CRect(0, 0, 5, 5),
                               nullptr, 0));
    // Created last and raised explicitly as well, so only the topmost rule can keep it below.
    other.BringWindowToTop();
    EXPECT_TRUE(pinned.GetExStyle() & WS_EX_TOPMOST);
    EXPECT_EQ(GetTopWindow(HWND()), pinned.m_hWnd);
    // The fixture's window is visible too, but it was never raised after this one, so nothing
    // stands between the two.
    EXPECT_EQ(GetWindow(pinned.m_hWnd, GW_HWNDNEXT), other.m_hWnd);
}

TEST(Monitor, MonitorsFollowTheScreens)
{
    std::vector<std::pair<HMONITOR, RECT>> found;
    EnumDisplayMonitors(
        HDC(), nullptr,
        [](HMONITOR h, HDC, LPRECT r, LPARAM l) {
            // The LPARAM carries the vector, since a callback without captures has no other way to
            // reach it. Returning TRUE continues the enumeration.
            reinterpret_cast<std::vector<std::pair<HMONITOR, RECT>>*>(l)->emplace_back(h, *r);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    ASSERT_FALSE(found.empty());
    const HMONITOR first = found[0].first;
    MONITORINFO info{sizeof(MONITORINFO), {}, {}, 0};
    ASSERT_TRUE(GetMonitorInfo(first, &info));
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
    EXPECT_TRUE(EqualRect(&info.rcMonitor, &found[0].second));
    const CRect screen(info.rcMonitor);
    EXPECT_EQ(MonitorFromPoint(screen.CenterPoint(), MONITOR_DEFAULTTONULL), first);
    // Lies beyond the first screen by far more than screens measure, so the three flags give three
    // answers: none, some monitor, and the primary one.
    const POINT far{screen.right + 100000, screen.bottom + 100000};
    EXPECT_EQ(MonitorFromPoint(far, MONITOR_DEFAULTTONULL), HMONITOR());
    EXPECT_TRUE(MonitorFromPoint(far, MONITOR_DEFAULTTONEAREST));
    EXPECT_EQ(MonitorFromPoint(far, MONITOR_DEFAULTTOPRIMARY), first);
    EXPECT_FALSE(GetMonitorInfo(HMONITOR::FromValue(999), &info));
}

} // namespace

namespace {

// What the window manager reads to offer resizing (a handle along the bottom edge, a maximize button): a
// captioned window without a sizing border keeps the size the program gives it, one with a border is free.
TEST(WndSizing, OnlyASizingBorderOrAMaximizeBoxLetsTheUserResize)
{
    struct Case
    {
        DWORD style;
        // True only for a caption with neither sizing border nor maximize box; the bare popup
        // counts as free.
        bool fixed;
    };
    const Case cases[] = {
        {WS_POPUP | WS_CAPTION | WS_SYSMENU, true},
        {WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME, false},
        {WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX, false},
        {WS_POPUP, false},
    };
    for (const Case& c : cases) {
        CWnd top;
        ASSERT_TRUE(top.CreateEx(0, AfxRegisterWndClass(0), L"sized", c.style, CRect(10, 10, 210, 110), nullptr, 0));
        QWidget* w = kavo::win::WidgetOf(&top);
        // Fixed binds the user, not the program: the size must still change, and the limits must
        // move along to 300 by 150.
        top.MoveWindow(20, 20, 300, 150);
        EXPECT_EQ(w->size(), QSize(300, 150)) << std::hex << c.style;
        // Fixed means that minimum and maximum both equal the current size.
        EXPECT_EQ(w->minimumSize() == w->size() && w->maximumSize() == w->size(), c.fixed) << std::hex << c.style;
        // For the fixed case this has to lift the limit on a window that already exists.
        top.ModifyStyle(0, WS_THICKFRAME);
        EXPECT_NE(w->maximumSize(), w->size()) << "a window given a sizing border is free " << std::hex << c.style;
        top.DestroyWindow();
    }
}

} // namespace
