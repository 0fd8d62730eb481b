// The main frame's corner at creation, its size limits per placement and the
// placement its exit remembers.

#include "shell/FramePlacement.h"
#include "shell/KavoVideoMonitorApp.h"
#include "shell/MainFrm.h"
#include "shell/tests/TempFolder.h"

#include "core/events/RoutingMessages.h"
#include "platform/win/Monitor.h"
#include "platform/win/Profile.h"
#include "platform/win/SysMetrics.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

// The frame's corner: the configured monitor first, then the saved rectangle
// whose centre lies on a monitor, else the primary work area.
TEST(FramePlacement, EachInputChoosesItsCorner)
{
    const std::vector<RECT> two = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
    const RECT work = {0, 0, 1920, 1040};
    const RECT savedOnFirst = {100, 50, 1124, 818};
    struct tagCase
    {
        const char* name;
        std::vector<RECT> monitors;
        int managePage;
        RECT saved;
        POINT expected;
    };
    const std::vector<tagCase> cases = {
        {"second monitor over the saved rectangle", two, 2, savedOnFirst, {2048, 128}},
        {"first monitor", two, 1, savedOnFirst, {448, 156}},
        {"monitor 3 of 2 falls to the saved rectangle", two, 3, savedOnFirst, {100, 50}},
        {"none configured: saved rectangle", two, 0, savedOnFirst, {100, 50}},
        {"saved on the second monitor", two, 0, {2000, 100, 3024, 868}, {2000, 100}},
        {"saved centre on no monitor", two, 0, {-1500, 100, -476, 868}, {448, 136}},
        {"empty saved rectangle", two, 0, {0, 0, 0, 0}, {448, 136}},
        {"saved rectangle of width 0 is not empty", two, 0, {100, 50, 100, 818}, {100, 50}},
        {"smaller monitor gives a negative corner", {{0, 0, 800, 600}}, 1, savedOnFirst, {-112, -84}},
        {"odd difference divides toward zero", {{0, 0, 1023, 767}}, 1, savedOnFirst, {0, 0}},
    };
    for (const tagCase& c : cases) {
        const POINT p = ChooseMainFramePosition(c.monitors, c.managePage, c.saved, work);
        EXPECT_EQ(std::make_pair(p.x, p.y), std::make_pair(c.expected.x, c.expected.y)) << c.name;
    }
}

// The frame opens at the corner of the rectangle saved at the last exit when
// that rectangle has a length on either side and its centre lies on a
// monitor; a rectangle with neither centres the frame in the work area.
TEST(MainFrame, OpensAtTheSavedCornerWhenEitherSideOfTheRectangleHasALength)
{
    const HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfoW(primary, &info));
    const LONG left = info.rcMonitor.left + 10;
    const LONG top = info.rcMonitor.top + 5;
    const POINT centred = CentreFrameIn(info.rcWork);
    const auto monitorsBefore = theApp.m_Monitors;
    const int managePageBefore = theApp.m_nManagePage;
    const RECT savedBefore = theApp.m_rcMainWnd;
    theApp.m_Monitors = {{0, primary}};
    theApp.m_nManagePage = 0;
    struct tagCase
    {
        const char* name;
        RECT saved;
        POINT expected;
    };
    const tagCase cases[] = {
        {"both sides", {left, top, left + 200, top + 300}, {left, top}},
        {"width 0", {left, top, left, top + 300}, {left, top}},
        {"height 0", {left, top, left + 200, top}, {left, top}},
        {"neither side", {left, top, left, top}, centred},
    };
    for (const tagCase& c : cases) {
        theApp.m_rcMainWnd = c.saved;
        auto* frame = new CMainFrame;
        ASSERT_TRUE(frame->Create(nullptr, L"frame", WS_POPUP | WS_VISIBLE)) << c.name;
        CRect placed;
        frame->GetWindowRect(&placed);
        EXPECT_EQ(placed, CRect(c.expected.x, c.expected.y, c.expected.x + 1024, c.expected.y + 768)) << c.name;
        frame->DestroyWindow();
    }
    theApp.m_Monitors = monitorsBefore;
    theApp.m_nManagePage = managePageBefore;
    theApp.m_rcMainWnd = savedBefore;
}

// Both placements set: the exit remembers the one from before the maximised
// rectangle, not the full-screen one; the size limits follow the placement.
TEST(MainFrame, ExitPrefersTheRectanglePlacementAndLimitsFollowThePlacement)
{
    CTempFolder folder;
    const CString ini = folder.Folder() + L"KSoft_Config.ini";
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->Create(nullptr, L"frame", WS_POPUP | WS_VISIBLE));
    frame->MoveWindow(100, 50, 1024, 768);
    const auto Limits = [&] {
        MINMAXINFO info{};
        frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        return std::vector<int>{info.ptMaxSize.x, info.ptMaxSize.y, info.ptMaxTrackSize.x, info.ptMaxTrackSize.y};
    };
    EXPECT_EQ(Limits(), (std::vector<int>{1024, 768, 1024, 768})) << "normal";
    // The test screen (800 x 800) is narrower than the frame and taller: the
    // maximised position is the whole width difference and half the height one.
    ASSERT_EQ(std::make_pair(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)), std::make_pair(800, 800));
    MINMAXINFO normal{};
    frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&normal));
    EXPECT_EQ(std::make_pair(int(normal.ptMaxPosition.x), int(normal.ptMaxPosition.y)), std::make_pair(-224, 16));
    frame->MaximizeToRect(0, 0, 1600, 900, 1);
    EXPECT_EQ(Limits(), (std::vector<int>{1600, 900, 1600, 900})) << "maximised to a rectangle";
    frame->EnterFullScreen(0, 0, 1920, 1080);
    EXPECT_EQ(Limits(), (std::vector<int>{1920, 1080, 1920, 1080})) << "full screen";

    const CString iniBefore = theApp.m_strConfigIni;
    theApp.m_strConfigIni = ini;
    frame->SendMessage(WM_KAVO_EXIT_PROGRAM);
    wchar_t rect[64] = {};
    GetPrivateProfileStringW(L"Ex", L"Rect", L"", rect, 63, ini);
    EXPECT_STREQ(rect, L"64&464&32&332") << "the placement saved by the maximised rectangle";
    theApp.m_bExiting = 0;
    theApp.m_strConfigIni = iniBefore;
}

// Asked for 200 x 150 (as a window manager's resize asks), the frame keeps
// the size its placement gives it, so that its caption buttons, side strip
// and bottom bar stay on it: 1024 x 768, or the maximised or full-screen
// rectangle's size.
TEST(MainFrame, KeepsItsPlacementsSizeWhenAskedForLess)
{
    auto* frame = new CMainFrame;
    ASSERT_TRUE(frame->Create(nullptr, L"frame", WS_POPUP | WS_VISIBLE));
    const auto SizeAfterShrinking = [&] {
        CRect before;
        frame->GetWindowRect(&before);
        frame->MoveWindow(before.left, before.top, 200, 150);
        CRect after;
        frame->GetWindowRect(&after);
        return std::make_pair(after.Width(), after.Height());
    };
    EXPECT_EQ(SizeAfterShrinking(), std::make_pair(1024, 768)) << "normal";
    frame->MaximizeToRect(0, 0, 1600, 900, 1);
    EXPECT_EQ(SizeAfterShrinking(), std::make_pair(1600, 900)) << "maximised to a rectangle";
    frame->EnterFullScreen(0, 0, 1920, 1080);
    EXPECT_EQ(SizeAfterShrinking(), std::make_pair(1920, 1080)) << "full screen";
    frame->LeaveFullScreen();
    frame->RestoreRectPlacement();
    EXPECT_EQ(SizeAfterShrinking(), std::make_pair(1024, 768)) << "back to normal";
    frame->DestroyWindow();
}
