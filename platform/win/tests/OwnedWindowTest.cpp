// Owned top-level windows keep the Windows rule: whatever brings their owner
// forward, they stay above it; on the screen they are transient for it. The
// activation goes as on Windows when they are shown and hidden.

#include "platform/testing/Pump.h"
#include "platform/win/Wnd.h"
#include "platform/win/detail/WndAccess.h"

#include <gtest/gtest.h>

#include <QWidget>
#include <QWindow>

#include <functional>
#include <utility>
#include <vector>
#include <ostream>

using namespace kavo::test;

namespace {

struct CForward
{
    const char* name;
    std::function<void(CWnd&)> bring;
};

void PrintTo(const CForward& forward, std::ostream* os)
{
    *os << forward.name;
}

const CForward kForwards[] = {
    {"BringWindowToTop", [](CWnd& w) { w.BringWindowToTop(); }},
    {"SetForegroundWindow", [](CWnd& w) { w.SetForegroundWindow(); }},
    {"SetActiveWindow", [](CWnd& w) { w.SetActiveWindow(); }},
    {"SetWindowPosTop", [](CWnd& w) { w.SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }},
    {"ShowWindow", [](CWnd& w) { w.ShowWindow(SW_SHOW); }},
};

class OwnedWindowTest : public ::testing::TestWithParam<CForward>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_owner.CreateEx(0, AfxRegisterWndClass(0), L"owner", WS_POPUP | WS_VISIBLE,
                                     CRect(0, 0, 200, 100), nullptr, 0));
        ASSERT_TRUE(m_owned.CreateEx(0, AfxRegisterWndClass(0), L"owned", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                                     CRect(20, 20, 80, 60), &m_owner, 0));
        ASSERT_TRUE(m_other.CreateEx(0, AfxRegisterWndClass(0), L"other", WS_POPUP | WS_VISIBLE,
                                     CRect(0, 0, 50, 50), nullptr, 0));
        PumpEvents();
    }
    CWnd m_owner, m_owned, m_other;
};

TEST_P(OwnedWindowTest, OwnedWindowStaysAboveItsOwnerBroughtForward)
{
    m_other.BringWindowToTop();
    GetParam().bring(m_owner);
    EXPECT_EQ(GetTopWindow(HWND()), m_owned.m_hWnd);
    EXPECT_EQ(GetWindow(m_owned.m_hWnd, GW_HWNDNEXT), m_owner.m_hWnd);
    EXPECT_EQ(GetWindow(m_owner.m_hWnd, GW_HWNDNEXT), m_other.m_hWnd);
}

INSTANTIATE_TEST_SUITE_P(Forwards, OwnedWindowTest, ::testing::ValuesIn(kForwards),
                         [](const ::testing::TestParamInfo<CForward>& info) { return std::string(info.param.name); });

TEST_F(OwnedWindowTest, OwnedWindowIsTransientForItsOwner)
{
    QWidget* owned = kavo::win::WidgetOf(&m_owned);
    QWidget* unowned = kavo::win::WidgetOf(&m_other);
    ASSERT_TRUE(owned && owned->windowHandle() && unowned);
    EXPECT_EQ(owned->windowType(), Qt::Dialog);
    EXPECT_EQ(owned->windowHandle()->transientParent(), kavo::win::WidgetOf(&m_owner)->windowHandle());
    EXPECT_EQ(unowned->windowType(), Qt::Window);
}

// As on Windows: a window shown (again) with activation takes it, and an
// active window hidden hands it to its owner, past an owner that never takes
// it (a bar of the main window that owns the dialogs).
TEST(OwnedActivation, ShownWindowTakesTheActivationAndHandsItToItsOwnerWhenHidden)
{
    CWnd main, bar, dialog;
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 200),
                              nullptr, 0));
    ASSERT_TRUE(bar.CreateEx(WS_EX_NOACTIVATE, AfxRegisterWndClass(0), L"bar", WS_POPUP | WS_VISIBLE,
                             CRect(0, 150, 300, 200), &main, 0));
    ASSERT_TRUE(dialog.CreateEx(0, AfxRegisterWndClass(0), L"dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                CRect(50, 50, 250, 150), &bar, 0));
    main.SetActiveWindow();
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == main.m_hWnd; }));
    dialog.ShowWindow(SW_SHOW);
    EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == dialog.m_hWnd; })) << "a shown window takes the keyboard";
    main.SetActiveWindow();
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == main.m_hWnd; }));
    dialog.ShowWindow(SW_SHOW);
    EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == dialog.m_hWnd; })) << "shown again, it takes it again";
    dialog.ShowWindow(SW_HIDE);
    EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == main.m_hWnd; })) << "the owner's owner does not take it";
    // Hidden before the system hands it the activation it asked for: the owner's owner keeps it.
    dialog.ShowWindow(SW_SHOW);
    dialog.ShowWindow(SW_HIDE);
    PumpFor(100);
    EXPECT_EQ(GetActiveWindow(), main.m_hWnd);
    dialog.DestroyWindow();
    bar.DestroyWindow();
    main.DestroyWindow();
    PumpEvents();
}

// A window hears which window took the activation from it, as on Windows: a
// pop-up menu keeps itself open when one of its own cascades takes it.
class CActivationListener : public CWnd
{
public:
    std::vector<std::pair<UINT, HWND>> heard;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_ACTIVATE)
            heard.emplace_back(LOWORD(wParam), HandleFromParam<HWND>(lParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

TEST(OwnedActivation, TheDeactivatedWindowHearsWhichWindowTookIt)
{
    CActivationListener menu;
    CWnd cascade;
    ASSERT_TRUE(menu.CreateEx(0, AfxRegisterWndClass(0), L"menu", WS_POPUP | WS_VISIBLE, CRect(0, 0, 100, 200),
                              nullptr, 0));
    ASSERT_TRUE(cascade.CreateEx(0, AfxRegisterWndClass(0), L"cascade", WS_POPUP | WS_VISIBLE,
                                 CRect(100, 0, 200, 100), &menu, 0));
    menu.SetActiveWindow();
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == menu.m_hWnd; }));
    menu.heard.clear();
    cascade.SetActiveWindow();
    ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == cascade.m_hWnd; }));
    PumpEvents();
    ASSERT_FALSE(menu.heard.empty());
    EXPECT_EQ(menu.heard.back(), std::make_pair(UINT{WA_INACTIVE}, cascade.m_hWnd));
    cascade.DestroyWindow();
    menu.DestroyWindow();
    PumpEvents();
}

} // namespace
