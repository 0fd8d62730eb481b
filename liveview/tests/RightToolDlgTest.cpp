// The right tool strip: its keypad corner, the device state list it owns,
// its buttons by the full-screen flag; and the panel's maximised mode from a
// double click at its top edge and its return to a small display.

#include "liveview/tests/LiveTestWorld.h"

#include "liveview/PTZControlDlg.h"
#include "liveview/RemoteDlg.h"
#include "liveview/RightToolDlg.h"
#include "liveview/ScreenDlg.h"
#include "organisation/state/DeviceState.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "platform/testing/Pump.h"

namespace livetest {
namespace {

TEST(RightToolStrip, KeypadAreaIsTheTopLeftSquare)
{
    struct Case { POINT at; bool inside; };
    const Case cases[] = {
        {{5, 2}, true}, {{28, 25}, true}, {{29, 10}, false}, {{10, 26}, false}, {{4, 10}, false}, {{10, 1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsInKeypadArea(c.at), c.inside) << c.at.x << "," << c.at.y;
}

class RightToolDlgTest : public LiveViewFixture
{
protected:
    void SetUp() override
    {
        LiveViewFixture::SetUp();
        CreatePanel();
        strip = panel.GetRightToolDlg();
        ASSERT_NE(strip, nullptr);
    }
    CRightToolDlg* strip = nullptr;
};

// A click opens the keypad only inside the strip's top-left corner, through
// the strip's own mouse message, and not when "Remote" is off.
TEST_F(RightToolDlgTest, CornerClickOpensTheKeypadWithinTheCornerUnlessRemoteIsOff)
{
    struct Case { const wchar_t* remote; int x, y; bool opens; };
    const Case cases[] = {
        {L"1", 5, 2, true},   {L"", 5, 2, true},      {L"0", 5, 2, false},    {L"1", 28, 25, true},
        {L"1", 29, 10, false}, {L"1", 10, 26, false}, {L"1", 4, 10, false},   {L"1", 10, 1, false},
    };
    for (const Case& c : cases) {
        app.remote = c.remote;
        panel.GetRemoteDlg()->ShowWindow(SW_HIDE);
        strip->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
        EXPECT_EQ(panel.GetRemoteDlg()->IsWindowVisible() != FALSE, c.opens)
            << Text(c.remote) << " " << c.x << "," << c.y;
    }
}

TEST_F(RightToolDlgTest, DeviceStateListIsCentredOverTheStripsOwner)
{
    CDeviceState* list = strip->GetDeviceState();
    ASSERT_NE(list, nullptr);
    panel.SendMessage(WM_COMMAND, IDC_MANAGE_DEV_STATE);
    EXPECT_TRUE(list->IsWindowVisible());
    // Measured again once shown with its frame.
    panel.SendMessage(WM_COMMAND, IDC_MANAGE_DEV_STATE);
    // A pop-up's parent, as the system reports it, is its top-level owner.
    ASSERT_EQ(strip->GetParent(), &host);
    CRect owner;
    host.GetWindowRect(&owner);
    CRect list_;
    list->GetWindowRect(&list_);
    // The layer places a framed window by its client origin and reports it
    // with its frame, so the centres agree within the frame's width.
    EXPECT_LE(std::abs(list_.CenterPoint().x - owner.CenterPoint().x), 4);
    EXPECT_LE(std::abs(list_.CenterPoint().y - owner.CenterPoint().y), 4);
}

TEST_F(RightToolDlgTest, ButtonsShowOnlyInFullScreen)
{
    strip->ShowWindow(SW_SHOW);
    strip->m_bFullScreen = 0;
    strip->SendMessage(WM_PAINT);
    for (CxSkinButton& button : strip->m_Skin.m_Buttons)
        EXPECT_FALSE(button.IsWindowVisible());
    strip->m_bFullScreen = 1;
    strip->SendMessage(WM_PAINT);
    for (CxSkinButton& button : strip->m_Skin.m_Buttons)
        EXPECT_TRUE(button.IsWindowVisible());
}

// The strip's tree and PTZ buttons (shown in full screen) pop their panels up at its
// left as pop-ups; a panel already shown stays where it is.
TEST_F(RightToolDlgTest, TreeAndPtzButtonsPopTheirPanelsUpLeftOfTheStrip)
{
    panel.SendMessage(WM_COMMAND, IDC_SIDE_DEV_RUNNING);
    CRect stripRect;
    strip->GetWindowRect(&stripRect);
    struct Case { UINT button; CWnd* window; };
    for (const Case& c : {Case{IDC_RIGHT_TREE, panel.GetDeviceTree()}, Case{IDC_RIGHT_PTZ, panel.GetPtzControl()}}) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(c.window && c.window->GetSafeHwnd());
        ASSERT_FALSE(c.window->IsWindowVisible());
        strip->SendMessage(WM_COMMAND, c.button);
        EXPECT_TRUE(c.window->IsWindowVisible());
        CRect rect;
        c.window->GetWindowRect(&rect);
        EXPECT_EQ(rect, CRect(stripRect.left - 187, stripRect.top, stripRect.left - 5, stripRect.top + 509));

        c.window->MoveWindow(20, 30, 180, 370);
        CRect moved;
        c.window->GetWindowRect(&moved);
        strip->SendMessage(WM_COMMAND, c.button);
        c.window->GetWindowRect(&rect);
        EXPECT_EQ(rect, moved) << "already shown: left where it is";

        m_context->HideAllPopups();
        EXPECT_FALSE(c.window->IsWindowVisible()) << "a pop-up";
    }
}

TEST_F(RightToolDlgTest, TopEdgeDoubleClickMaximisesAndLowerDoesNot)
{
    panel.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(400, 200));
    EXPECT_FALSE(panel.IsMaximised());
    panel.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(400, 10));
    EXPECT_TRUE(panel.IsMaximised());
    panel.SendMessage(WM_COMMAND, IDC_MANAGE_MAXIMIZE);
    EXPECT_FALSE(panel.IsMaximised());
}

TEST_F(RightToolDlgTest, NeverMaximisedPanelReturnsMeetingTheEdgesOfASmallDisplay)
{
    app.screen = RECT{0, 0, 800, 600};
    panel.RestorePlacement();
    CRect place;
    panel.GetWindowRect(&place);
    host.ScreenToClient(&place);
    EXPECT_EQ(place, CRect(-224, -168, 800, 600));
}

// Stands for the main frame's full-screen placement.
class CFullScreenFrame : public CWnd, public IMainFrameScreenTarget
{
public:
    bool IsFullScreen() const override { return full; }
    void EnterFullScreen(int left, int top, int right, int bottom) override
    {
        full = true;
        entered = RECT{left, top, right, bottom};
    }
    void LeaveFullScreen() override
    {
        full = false;
        ++left;
    }
    bool full = false;
    RECT entered{};
    int left = 0;
};

TEST_F(RightToolDlgTest, FullScreenPutsTheStripAtTheRightEdgeAndTheKeypadByTheMonitor)
{
    CFullScreenFrame frame;
    CWnd bar;
    ASSERT_TRUE(bar.CreateEx(0, nullptr, L"bar", WS_POPUP, 0, 0, 600, 50, HWND(), HMENU()));
    m_context->SetWindow(SLOT_MAIN_FRAME, &frame);
    CWnd* const realBar = panel.m_pBottomToolDlg;
    panel.m_pBottomToolDlg = &bar;
    CScreenDlg* picker = panel.GetScreenDlg();

    picker->OnFullScreen();
    ASSERT_TRUE(panel.IsFullScreen());
    EXPECT_TRUE(frame.full);
    EXPECT_EQ(strip->m_bFullScreen, 1);
    const CRect monitor(panel.m_rcMonitor);
    EXPECT_EQ(CRect(frame.entered), monitor);
    EXPECT_EQ(CRect(app.screen), monitor) << "the shared monitor rectangle follows the switch";
    CRect place;
    strip->GetWindowRect(&place);
    EXPECT_EQ(place.right, monitor.right);
    EXPECT_EQ(place.top, monitor.top + (monitor.Height() - place.Height()) / 2);

    strip->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(6, 3));
    CRemoteDlg* keypad = panel.GetRemoteDlg();
    ASSERT_TRUE(keypad->IsWindowVisible());
    CRect keys;
    keypad->GetWindowRect(&keys);
    EXPECT_EQ(keys.left, monitor.right - 345);
    EXPECT_EQ(keys.top, monitor.Height() - 300);

    picker->OnFullScreen();
    EXPECT_EQ(frame.left, 1) << "the second switch leaves the frame's full screen";
    panel.m_pBottomToolDlg = realBar;
    m_context->SetWindow(SLOT_MAIN_FRAME, nullptr);
    bar.DestroyWindow();
}

TEST_F(RightToolDlgTest, WithoutTheBottomBarFullScreenLeavesPanelAndFrameAlone)
{
    CFullScreenFrame frame;
    m_context->SetWindow(SLOT_MAIN_FRAME, &frame);
    CWnd* const realBar = panel.m_pBottomToolDlg;
    panel.m_pBottomToolDlg = nullptr;
    panel.GetScreenDlg()->OnFullScreen();
    EXPECT_FALSE(panel.IsFullScreen());
    EXPECT_FALSE(frame.full);
    EXPECT_EQ(panel.GetScreenDlg()->m_bFullScreen, 0);
    panel.m_pBottomToolDlg = realBar;
    m_context->SetWindow(SLOT_MAIN_FRAME, nullptr);
}

} // namespace
} // namespace livetest
