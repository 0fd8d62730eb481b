// Blind probes of the main frame's placement rules and the view's wheel:
// the configured monitor wins over the saved rectangle, a rectangle on a
// removed monitor falls back to the primary work area, and the wheel's
// direction and whole steps.

#include "shell/FramePlacement.h"
#include "shell/KavoVideoMonitorApp.h"
#include "shell/MainFrm.h"

#include "core/context/CommonData.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/win/MessageQueue.h"
#include "testsupport/TestContext.h"
#include "testsupport/TestFolder.h"
#include "core/events/RoutingMessages.h"
#include "platform/testing/FakeSecretStore.h"
#include "platform/testing/Pump.h"
#include "platform/win/Dialog.h"
#include "platform/win/Profile.h"
#include "platform/win/SecretStore.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// Monitor numbers count from 1. Number 2 spans x from 1920 to 3200, so the 1024 by 768 frame is
// centred at 1920 + 128 = 2048 and 128; the saved corner 10, 20 must not show through.
TEST(ProbeFramePlacement, TheConfiguredMonitorWinsOverTheSavedRectangle)
{
    const std::vector<RECT> monitors = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
    const RECT saved{10, 20, 1034, 788};
    const RECT work{0, 0, 1920, 1040};
    const POINT second = ChooseMainFramePosition(monitors, 2, saved, work);
    EXPECT_EQ(second.x, 1920 + (1280 - 1024) / 2);
    EXPECT_EQ(second.y, 0 + (1024 - 768) / 2);
    const POINT first = ChooseMainFramePosition(monitors, 1, saved, work);
    EXPECT_EQ(first.x, (1920 - 1024) / 2);
    EXPECT_EQ(first.y, (1080 - 768) / 2);
}

TEST(ProbeFramePlacement, ASmallerMonitorGivesANegativeOffset)
{
    const std::vector<RECT> monitors = {{0, 0, 800, 600}};
    // The work area is 30 shorter than the monitor and would give a y of -99, so -84 shows that a
    // configured monitor is centred on its full rectangle. The negative corner is kept, not raised
    // to 0.
    const POINT at = ChooseMainFramePosition(monitors, 1, RECT{}, RECT{0, 0, 800, 570});
    EXPECT_EQ(at.x, (800 - 1024) / 2);
    EXPECT_EQ(at.y, (600 - 768) / 2);
    EXPECT_EQ(at.x, -112);
    EXPECT_EQ(at.y, -84);
}

TEST(ProbeFramePlacement, TheSavedRectangleIsUsedWhenItsCentreLiesOnAMonitor)
{
    const std::vector<RECT> monitors = {{0, 0, 1920, 1080}};
    // Monitor 0 stands for none configured. The saved centre is 522, 404, on the one monitor, so
    // the saved corner is returned unchanged.
    const POINT at = ChooseMainFramePosition(monitors, 0, RECT{10, 20, 1034, 788}, RECT{0, 0, 1920, 1040});
    EXPECT_EQ(at.x, 10);
    EXPECT_EQ(at.y, 20);
}

TEST(ProbeFramePlacement, ARectangleOnARemovedMonitorOrNoSettingCentresInTheWorkArea)
{
    const std::vector<RECT> monitors = {{0, 0, 1920, 1080}};
    const RECT work{0, 0, 1920, 1040};
    const POINT expected{(1920 - 1024) / 2, (1040 - 768) / 2};

    // The centre is -988, 484, left of the only monitor. Centring uses the work area here, so y is
    // 136, where the full monitor would give 156.
    const POINT removed = ChooseMainFramePosition(monitors, 0, RECT{-1500, 100, -476, 868}, work);
    EXPECT_EQ(removed.x, expected.x);
    EXPECT_EQ(removed.y, expected.y);

    // The centre of an all-zero rectangle, 0, 0, does lie on the monitor, so such a rectangle has
    // to count as no saved placement whatever its centre says.
    const POINT empty = ChooseMainFramePosition(monitors, 0, RECT{}, work);
    EXPECT_EQ(empty.x, expected.x);
    EXPECT_EQ(empty.y, expected.y);

    // A monitor number beyond the enumerated monitors.
    const POINT beyond = ChooseMainFramePosition(monitors, 3, RECT{}, work);
    EXPECT_EQ(beyond.x, expected.x);
    EXPECT_EQ(beyond.y, expected.y);
}

TEST(ProbeViewWheel, DirectionAndWholeSteps)
{
    // A step is 120. The count drops the sign and the remainder, so 60 and -119 give no step but
    // still a direction; 1 is for positive deltas and 2 for the others, 0 among them.
    const struct
    {
        int delta;
        int direction;
        int steps;
    } cases[] = {{-240, 2, 2}, {60, 1, 0}, {120, 1, 1}, {0, 2, 0}, {-119, 2, 0}, {360, 1, 3}};
    for (const auto& c : cases) {
        const tagWheelTurn turn = WheelTurn(c.delta);
        EXPECT_EQ(turn.direction, c.direction) << "delta " << c.delta;
        EXPECT_EQ(turn.steps, c.steps) << "delta " << c.delta;
    }
}

TEST(ProbeViewPanel, ThePanelOriginUsesEachDifferenceOnlyWhenPositive)
{
    // Half of each surplus over 1024 by 768: 896 / 2 = 448 and 312 / 2 = 156. Width and height are
    // judged apart, so 1280 by 720 gives 128 and 0.
    const POINT big = PanelOriginOnScreen(1920, 1080);
    EXPECT_EQ(big.x, 448);
    EXPECT_EQ(big.y, 156);
    const POINT small = PanelOriginOnScreen(800, 600);
    EXPECT_EQ(small.x, 0);
    EXPECT_EQ(small.y, 0);
    const POINT wide = PanelOriginOnScreen(1280, 720);
    EXPECT_EQ(wide.x, 128);
    EXPECT_EQ(wide.y, 0);
}

namespace {

// A main frame of its own over a context on the stepped device service.
class ProbeMainFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Comes before the context is created, so that the context starts on the stepped service.
        UseSteppedDorvan();
        CCommonData::GetInstance();
        m_frame = new CMainFrame();
        ASSERT_TRUE(m_frame->Create(nullptr, L"probe frame"));
        // Kept apart from m_frame, because a test sets that pointer to null when the frame has
        // closed itself.
        m_hFrame = m_frame->GetSafeHwnd();
    }
    void TearDown() override
    {
        // The window goes before the context it runs on. When m_frame no longer leads to a window,
        // the stored handle is tried, so a window that is still there is destroyed either way.
        if (m_frame && ::IsWindow(m_frame->GetSafeHwnd()))
            m_frame->DestroyWindow();
        else if (::IsWindow(m_hFrame))
            CWnd::FromHandle(m_hFrame)->DestroyWindow();
        CCommonData::DeleteInstance();
        DorvanSetSettings(tagDorvanSettings());
    }
    // Calls PreTranslateMessage directly, without a message queue; TRUE means the frame consumed
    // the key.
    BOOL Key(UINT vk)
    {
        MSG msg{};
        msg.hwnd = m_frame->GetSafeHwnd();
        msg.message = WM_KEYDOWN;
        msg.wParam = vk;
        return m_frame->PreTranslateMessage(&msg);
    }
    CRect Rect() const
    {
        CRect rect;
        m_frame->GetWindowRect(&rect);
        return rect;
    }

    CMainFrame* m_frame = nullptr;
    HWND m_hFrame;
};

} // namespace

TEST_F(ProbeMainFrame, ACaptionless1024By768FrameThatIgnoresAPlainClose)
{
    EXPECT_EQ(Rect().Width(), 1024);
    EXPECT_EQ(Rect().Height(), 768);
    CString title;
    m_frame->GetWindowText(title);
    EXPECT_EQ(title, CString(L"VLX480 VideoMonitor"));
    // The mask is WS_CAPTION, and both of its bits have to be clear.
    EXPECT_EQ(m_frame->GetStyle() & 0x00C00000u, 0u);

    m_frame->SendMessage(WM_CLOSE, 0, 0);
    EXPECT_TRUE(::IsWindow(m_frame->GetSafeHwnd()));

    MINMAXINFO info{};
    m_frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMaxSize.x, 1024);
    EXPECT_EQ(info.ptMaxSize.y, 768);
    EXPECT_EQ(info.ptMaxTrackSize.x, 1024);
    EXPECT_EQ(info.ptMaxTrackSize.y, 768);
}

TEST_F(ProbeMainFrame, EscAndEnterAreSwallowedAndEscLeavesFullScreenToTheSavedPlacement)
{
    m_frame->MoveWindow(40, 30, 1024, 768);
    const CRect before = Rect();
    EXPECT_TRUE(Key(VK_ESCAPE));
    EXPECT_TRUE(Key(VK_RETURN));
    EXPECT_EQ(Rect(), before);

    m_frame->EnterFullScreen(0, 0, 1600, 900);
    EXPECT_TRUE(m_frame->IsFullScreen());
    EXPECT_EQ(Rect(), CRect(0, 0, 1600, 900));
    MINMAXINFO info{};
    m_frame->SendMessage(WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMaxSize.x, 1600);
    EXPECT_EQ(info.ptMaxSize.y, 900);

    // The same key now finds the frame in full screen and puts back the rectangle it had before
    // EnterFullScreen.
    EXPECT_TRUE(Key(VK_ESCAPE));
    EXPECT_FALSE(m_frame->IsFullScreen());
    EXPECT_EQ(Rect(), before);
}

TEST_F(ProbeMainFrame, EnterInAFrameMaximisedToARectangleIsSwallowed)
{
    m_frame->MaximizeToRect(0, 0, 1280, 1024, 1);
    EXPECT_TRUE(m_frame->IsMaximizedToRect());
    EXPECT_EQ(Rect(), CRect(0, 0, 1280, 1024));
    EXPECT_TRUE(Key(VK_RETURN));
}

TEST_F(ProbeMainFrame, EscThroughTheKeyboardHookLeavesFullScreenOnlyOnAPressWhileUnlocked)
{
    CWnd* previousMain = theApp.m_pMainWnd;
    const BYTE previousStarted = theApp.m_bStartedFullScreen;
    const int previousLocked = theApp.m_bScreenLocked;
    // The hook is called directly and is given no window, so theApp has to point at this test's
    // frame.
    theApp.m_pMainWnd = m_frame;
    theApp.m_bStartedFullScreen = 1; // Esc works whichever window is active

    m_frame->EnterFullScreen(0, 0, 1600, 900);
    // Bit 31 of lParam marks a release. Each of the first three calls breaks one condition, by the
    // release, the lock or the wrong key; the last one meets them all and is the only one to leave
    // full screen.
    KeyboardHookProc(HC_ACTION, VK_ESCAPE, static_cast<LPARAM>(0x80000000u)); // release
    EXPECT_TRUE(m_frame->IsFullScreen());
    theApp.m_bScreenLocked = 1;
    KeyboardHookProc(HC_ACTION, VK_ESCAPE, 0);
    EXPECT_TRUE(m_frame->IsFullScreen());
    theApp.m_bScreenLocked = 0;
    KeyboardHookProc(HC_ACTION, VK_RETURN, 0);
    EXPECT_TRUE(m_frame->IsFullScreen());
    KeyboardHookProc(HC_ACTION, VK_ESCAPE, 0);
    EXPECT_FALSE(m_frame->IsFullScreen());

    // theApp outlives the test and TearDown destroys the frame, so the main window pointer must
    // not be left on it.
    theApp.m_pMainWnd = previousMain;
    theApp.m_bStartedFullScreen = previousStarted;
    theApp.m_bScreenLocked = previousLocked;
}

namespace {

// Runs fn inside a modal loop of a dialog of its own and returns the loop's result.
INT_PTR InsideAModalLoop(const std::function<void(CDialog&)>& fn)
{
    // The script runs from a timer, which fires only once DoModal is handling messages;
    // OnInitDialog would be too early. The return value 5 shows that the loop ran to its own
    // EndDialog.
    struct CLoopDialog : CDialog
    {
        CLoopDialog() : CDialog(IDD_PASSWORD) {}
        std::function<void(CDialog&)> script;
        BOOL OnInitDialog() override
        {
            CDialog::OnInitDialog();
            SetTimer(77, 1, nullptr);
            return TRUE;
        }
        LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
        {
            if (message == WM_TIMER && wParam == 77) {
                // Stopped first, so a script that handles messages itself is not started a second
                // time.
                KillTimer(77);
                if (script)
                    script(*this);
                // The script may have closed the dialog already.
                if (GetSafeHwnd())
                    EndDialog(5);
                return 0;
            }
            return CDialog::WindowProc(message, wParam, lParam);
        }
    } dialog;
    dialog.script = fn;
    return dialog.DoModal();
}

} // namespace

TEST_F(ProbeMainFrame, LeavingFromFullScreenWritesThePlacementFromBeforeFullScreen)
{
    kavo::test::CFakeSecretStore keyring;
    keyring.available = false;
    kavo::CScopedSecretStore keyringScope(keyring);
    CTestFolder folder("probe_exit");
    const CString ini = folder.Folder() + L"/KSoft_Config.ini";
    const CString previousIni = theApp.m_strConfigIni;
    const CString previousUnlock = theApp.m_strUnlockPassword;
    const int previousExiting = theApp.m_bExiting;
    const RECT previousRect = theApp.m_rcMainWnd;
    theApp.m_strConfigIni = ini;
    theApp.m_strUnlockPassword = L"ab";

    m_frame->MoveWindow(16, 32, 1024, 768);
    m_frame->EnterFullScreen(0, 0, 1600, 900);
    // Copied out because the frame object may be gone once the exit has been handled.
    const HWND frame = m_frame->GetSafeHwnd();
    InsideAModalLoop([&](CDialog&) { ::SendMessage(frame, WM_KAVO_EXIT_PROGRAM, 0, 0); });
    kavo::test::PumpEvents();
    if (!::IsWindow(frame))
        m_frame = nullptr; // the frame closed itself

    wchar_t value[128] = {};
    // The full-screen rectangle would read 0&640&0&384, so the expected text can only come from
    // the placement before it.
    GetPrivateProfileStringW(L"Ex", L"Rect", L"", value, 128, ini);
    // left 16, right 1040, top 32, bottom 800
    EXPECT_EQ(CString(value), CString(L"10&410&20&320"));
    GetPrivateProfileStringW(L"Ex", L"License", L"", value, 128, ini);
    EXPECT_EQ(CString(value), CString(L"6162"));
    EXPECT_EQ(theApp.m_bExiting, 1);

    // The program's later loops are not ended by the exit.
    EXPECT_EQ(InsideAModalLoop([](CDialog&) {}), 5);

    theApp.m_strConfigIni = previousIni;
    theApp.m_strUnlockPassword = previousUnlock;
    theApp.m_bExiting = previousExiting;
    theApp.m_rcMainWnd = previousRect;
}
