/*
 * Drives the two about boxes as real windows: one is opened, closed by its button and reopened
 * over an owner window, the other is only created from its template and searched for its OK
 * button.
 */
#include "shell/AboutDlg.h"
#include "shell/KavoAboutDlg.h"

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"

#include <gtest/gtest.h>

using namespace kavo::test;

namespace {

TEST(KavoAboutDlg, OpensFromItsTemplateClosesOnItsButtonAndOpensAgain)
{
    CWnd over;
    ASSERT_TRUE(over.CreateEx(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, CRect(100, 100, 500, 400), nullptr, 0));
    CKavoAboutDlg about;
    about.Open(&over);
    ASSERT_TRUE(about.GetSafeHwnd());
    EXPECT_TRUE(IsVisible(about.GetSafeHwnd()));
    EXPECT_TRUE(FindChildByText(about.GetSafeHwnd(), L"VLX480 VideoMonitor"));
    const HWND ok = FindChildById(about.GetSafeHwnd(), CKavoAboutDlg::kOkId);
    ASSERT_TRUE(ok);
    Click(ok);
    PumpEvents();
    EXPECT_FALSE(IsVisible(about.GetSafeHwnd()));

    // The button only hid the box, so its handle is still valid and the second Open must show that
    // same window again.
    const HWND first = about.GetSafeHwnd();
    about.Open(&over);
    EXPECT_EQ(about.GetSafeHwnd(), first);
    EXPECT_TRUE(IsVisible(about.GetSafeHwnd()));
    // Centred over the window it was opened over, at its own size.
    CRect box;
    about.GetWindowRect(&box);
    // The window beneath spans 100 to 500 across and 100 to 400 down, so its centre is (300, 250);
    // one pixel allows for halving an odd size.
    EXPECT_NEAR(box.CenterPoint().x, 300, 1);
    EXPECT_NEAR(box.CenterPoint().y, 250, 1);
    about.DestroyWindow();
    over.DestroyWindow();
}

TEST(AboutDlg, FrameworkStyleBoxHasItsTemplateAndOk)
{
    CAboutDlg about;
    // Created modeless, so the test goes on without a modal loop waiting for an answer.
    ASSERT_TRUE(about.Create(CAboutDlg::IDD, nullptr));
    EXPECT_TRUE(FindChildById(about.GetSafeHwnd(), IDOK));
    about.DestroyWindow();
}

}  // namespace
