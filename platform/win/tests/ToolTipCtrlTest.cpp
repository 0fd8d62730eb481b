/*
 * Tests when a tool tip appears, what it says and when it goes. Mouse messages are built by hand
 * and relayed to the control, manual timers step its delays, and the Qt widget behind it tells
 * whether a tip is up and with which text. The real cursor is a separate input: the tip can notice
 * without a relayed message that the mouse has gone, so tests that depend on this place the cursor
 * as well as relaying moves. A last, plain test checks the rule for placing a tip on a screen.
 */
#include "platform/win/ToolTipCtrl.h"

#include "platform/win/Menu.h"

#include "platform/win/detail/ToolTipWidget.h"
#include "platform/win/tests/ControlParent.h"
#include "platform/testing/WinTest.h"

#include <gtest/gtest.h>

#include <QCursor>

#include <functional>

namespace {

// Provides a parent, a child window that serves as the tool, and a tip control owned by the
// parent. SetUp builds them in that order, as each needs the parent's window.
class ToolTipCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.Make());
        ASSERT_TRUE(m_child.CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 60),
                                     &m_parent, 71));
        ASSERT_TRUE(m_tip.Create(&m_parent));
    }

    // Relays a mouse move in client coordinates without moving the real cursor; PointAt does the
    // other half.
    void Move(CWnd& over, int x, int y)
    {
        MSG msg{over.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y), 0, POINT{x, y}};
        m_tip.RelayEvent(&msg);
    }
    // Puts the mouse at a point of a window's client area.
    static void PointAt(CWnd& window, int x, int y)
    {
        CPoint screen(x, y);
        window.ClientToScreen(&screen);
        QCursor::setPos(screen.x, screen.y);
    }
    // The widget gives a number below 0 while no tip is up.
    bool Showing() const { return static_cast<kavo::win::ToolTipWidget*>(kavo::win::WidgetOf(&m_tip))->Shown() >= 0; }
    // Reads the text from the widget and not from the control, so it shows what is on display and
    // not merely what was stored.
    CString Shown() const { return CString(kavo::win::WidgetOf(&m_tip)->property("text").toString().toStdWString().c_str()); }

    // Declared first, so the stepped timers are in force before the windows are built and remain
    // until they are gone.
    kavo::test::CManualTimers m_timers;
    CControlParent m_parent;
    CWnd m_child;
    CToolTipCtrl m_tip;
};

} // namespace

TEST_F(ToolTipCtrlTest, RelayedMovesShowTheTipAfterTheDelays)
{
    ASSERT_TRUE(m_tip.AddTool(&m_child, L"Position 27"));
    EXPECT_EQ(m_tip.GetToolCount(), 1);
    m_tip.SetDelayTime(TTDT_INITIAL, 300);
    Move(m_child, 5, 5);
    // The two steps of 299 and 1 pin the delay to exactly 300 ms.
    m_timers.Advance(299);
    EXPECT_FALSE(Showing());
    m_timers.Advance(1);
    ASSERT_TRUE(Showing());
    EXPECT_EQ(Shown(), L"Position 27");
    EXPECT_EQ(m_parent.notifications, (std::vector<UINT>{TTN_SHOW})) << "the tool's parent hears it";

    m_tip.UpdateTipText(L"Position 28", &m_child);
    EXPECT_EQ(Shown(), L"Position 28") << "a shown tip follows its new text";
    CString text;
    m_tip.GetText(text, &m_child);
    EXPECT_EQ(text, L"Position 28");

    // No auto-pop time is set in this test, so the tip has to go within 5000 ms on the control's
    // default.
    m_timers.Advance(5000);
    EXPECT_FALSE(Showing()) << "auto-pop";

    Move(m_child, 6, 5);
    // The press arrives before any time has passed since the move, so it has to cancel a tip that
    // is still pending. The 1000 ms that follow are well beyond the delay of 300.
    MSG press{m_child.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(6, 5), 0, POINT{6, 5}};
    m_tip.RelayEvent(&press);
    m_timers.Advance(1000);
    EXPECT_FALSE(Showing()) << "a press cancels the tip";

    m_tip.Activate(FALSE);
    // The same move and wait would bring up a tip if the control were active.
    Move(m_child, 7, 5);
    m_timers.Advance(1000);
    EXPECT_FALSE(Showing()) << "an inactive tool tip shows nothing";
}

// As on Windows: after a click on a tool its tip stays away while the mouse
// stays on that tool, however it moves there (the tip would stand over the
// pop-up the click opened); it comes back once the mouse has left the tool.
TEST_F(ToolTipCtrlTest, AfterAClickTheTipStaysAwayUntilTheMouseLeavesItsTool)
{
    ASSERT_TRUE(m_tip.AddTool(&m_child, L"Channel List"));
    m_tip.SetDelayTime(TTDT_INITIAL, 300);
    PointAt(m_child, 5, 5);
    Move(m_child, 5, 5);
    m_timers.Advance(300);
    ASSERT_TRUE(Showing());
    MSG press{m_child.GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5), 0, POINT{5, 5}};
    m_tip.RelayEvent(&press);
    MSG release{m_child.GetSafeHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(5, 5), 0, POINT{5, 5}};
    m_tip.RelayEvent(&release);
    EXPECT_FALSE(Showing()) << "a click hides the tip";
    // Each step waits 400 ms, longer than the delay of 300, so any one of these moves could bring
    // the tip back if the click were forgotten.
    for (int x = 6; x < 10; ++x) {
        PointAt(m_child, x, 6);
        Move(m_child, x, 6);
        m_timers.Advance(400);
    }
    EXPECT_FALSE(Showing()) << "moving on the clicked tool brings no tip back";

    // This message ends the effect of the click; the moves that follow are the same as at the
    // start.
    MSG leave{m_child.GetSafeHwnd(), WM_MOUSELEAVE, 0, 0, 0, POINT{}};
    m_tip.RelayEvent(&leave);
    PointAt(m_child, 5, 5);
    Move(m_child, 5, 5);
    m_timers.Advance(300);
    EXPECT_TRUE(Showing()) << "back on the tool after leaving it, the tip shows again";
}

TEST_F(ToolTipCtrlTest, RectangleToolsAndTextFromTheOwner)
{
    const CRect left(0, 0, 50, 50);
    int asked = 0;
    // A separate owner and tip are used here, but the fixture's manual timers still drive them.
    CControlParent owner;
    ASSERT_TRUE(owner.Make());
    CToolTipCtrl tip;
    ASSERT_TRUE(tip.Create(&owner));
    // LPSTR_TEXTCALLBACK stores no text: the tip asks its owner with TTN_GETDISPINFO when it needs
    // some. The tool is the left 50 by 50 of the window, under id 5.
    ASSERT_TRUE(tip.AddTool(&owner, LPSTR_TEXTCALLBACK, &left, 5));
    tip.SetDelayTime(0);
    owner.onNotify = [&](NMHDR* hdr) -> LRESULT {
        if (hdr->code == TTN_GETDISPINFO) {
            ++asked;
            EXPECT_EQ(hdr->idFrom, 5u);
            // The text goes into the fixed buffer inside the notification, so it must be short
            // enough to fit there with its terminator.
            wcscpy(reinterpret_cast<NMTTDISPINFO*>(hdr)->szText, L"from the owner");
        }
        return 0;
    };
    // With x at 70 the point is past the right edge at 50, so the owner must not even be asked.
    MSG outside{owner.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(70, 10), 0, POINT{70, 10}};
    tip.RelayEvent(&outside);
    m_timers.Advance(10);
    EXPECT_EQ(asked, 0) << "outside the tool's rectangle";
    MSG inside{owner.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(20, 10), 0, POINT{20, 10}};
    tip.RelayEvent(&inside);
    m_timers.Advance(10);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(CString(kavo::win::WidgetOf(&tip)->property("text").toString().toStdWString().c_str()), L"from the owner");
    // No time is stepped after this move, so the tip must hide while the message is being handled.
    tip.RelayEvent(&outside);
    EXPECT_FALSE(static_cast<kavo::win::ToolTipWidget*>(kavo::win::WidgetOf(&tip))->Shown() >= 0)
        << "leaving the rectangle hides the tip";
}

TEST_F(ToolTipCtrlTest, TipGoesOnceTheMouseHasLeftItsTool)
{
    ASSERT_TRUE(m_tip.AddTool(&m_child, L"Play"));
    m_tip.SetDelayTime(TTDT_INITIAL, 0);
    PointAt(m_child, 5, 5);
    Move(m_child, 5, 5);
    m_timers.Advance(1);
    ASSERT_TRUE(Showing());
    // A long stay shows that the check on the cursor doesn't take the tip away too early.
    m_timers.Advance(1000);
    EXPECT_TRUE(Showing()) << "the mouse is still on the tool";

    // The tool hears nothing once the mouse is elsewhere: no move is relayed.
    PointAt(m_parent, 150, 5);
    // Only the clock moves here, so the tip must look for the cursor itself. The reshow delay is
    // the time it is given to notice.
    m_timers.Advance(m_tip.GetDelayTime(TTDT_RESHOW));
    EXPECT_FALSE(Showing()) << "the tip stayed up after the mouse left its tool";
}

// The tool's window hears no more of the mouse in each case, so nothing is relayed:
// the tip goes on its own, and no pending tip shows.
TEST_F(ToolTipCtrlTest, TipGoesWhenItsToolCanNoLongerTakeTheMouse)
{
    // Each case shows a tip, changes the windows in one way and expects the tip to go, although
    // the cursor has not moved.
    const struct
    {
        const char* what;
        bool blocksInput; // a move relayed anyway shows no tip
        // Receives all three windows and uses those it needs. An ASSERT inside ends only this
        // function, not the test, so the checks after it still run.
        std::function<void(CWnd& child, CWnd& parent, CWnd& other)> act;
    } cases[] = {
        {"the tool's window hidden", true, [](CWnd& child, CWnd&, CWnd&) { child.ShowWindow(SW_HIDE); }},
        {"the tool's window disabled", true, [](CWnd& child, CWnd&, CWnd&) { child.EnableWindow(FALSE); }},
        {"its top-level window disabled", true, [](CWnd&, CWnd& parent, CWnd&) { parent.EnableWindow(FALSE); }},
        {"a window it owns opened over the tool, the owner brought up after", false,
         [](CWnd&, CWnd& parent, CWnd& other) {
             // Passing the parent makes it the owner of this pop-up, which is what sets this case
             // apart from a window of another group.
             ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), L"editor", WS_POPUP | WS_VISIBLE,
                                        CRect(0, 0, 200, 150), &parent, 0));
             // SW_SHOWNA shows the owner without activating it.
             parent.ShowWindow(SW_SHOWNA);
         }},
        {"a dialog opened beside it, the mouse left on the button that opened it", false,
         [](CWnd&, CWnd& parent, CWnd& other) {
             // Placed well away from the tool, so the tip has to go although nothing covers the
             // point under the mouse.
             ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), L"settings", WS_POPUP | WS_VISIBLE,
                                        CRect(600, 400, 800, 550), &parent, 0));
         }},
        {"a modal window opened", true, [](CWnd&, CWnd&, CWnd& other) {
             // Created without WS_VISIBLE, because Qt applies a change of modality only when the
             // window is next shown.
             ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), L"question", WS_POPUP, CRect(500, 400, 600, 450),
                                        nullptr, 0));
             kavo::win::WidgetOf(&other)->setWindowModality(Qt::ApplicationModal);
             other.ShowWindow(SW_SHOW);
         }},
    };
    for (const auto& c : cases) {
        // Every case gets new windows and a new tip, since the last one may have left its parent
        // disabled or its child hidden.
        CControlParent parent;
        ASSERT_TRUE(parent.Make());
        CWnd child;
        ASSERT_TRUE(child.CreateEx(0, AfxRegisterWndClass(0), L"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 60),
                                   &parent, 71));
        CToolTipCtrl tip;
        ASSERT_TRUE(tip.Create(&parent));
        ASSERT_TRUE(tip.AddTool(&child, L"Alarm Task"));
        tip.SetDelayTime(TTDT_INITIAL, 0);
        auto showing = [&tip] { return static_cast<kavo::win::ToolTipWidget*>(kavo::win::WidgetOf(&tip))->Shown() >= 0; };
        auto relay = [&](int x) {
            MSG msg{child.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(x, 5), 0, POINT{x, 5}};
            tip.RelayEvent(&msg);
        };
        // The cursor is put on the tool and left there, so a tip that goes later does so because
        // of the action and not of the mouse.
        PointAt(child, 5, 5);
        relay(5);
        m_timers.Advance(1);
        // Without a tip on display the check after the action would prove nothing, so the test
        // stops here.
        ASSERT_TRUE(showing()) << c.what;

        CWnd other;
        c.act(child, parent, other);
        m_timers.Advance(tip.GetDelayTime(TTDT_RESHOW));
        EXPECT_FALSE(showing()) << "the tip stayed drawn: " << c.what;

        if (c.blocksInput) {
            // The delay was 0 so far; at 300 the relayed move leaves a show pending, and waiting
            // the full delay proves it was dropped.
            tip.SetDelayTime(TTDT_INITIAL, 300);
            relay(6);
            m_timers.Advance(300);
            EXPECT_FALSE(showing()) << "a pending tip showed: " << c.what;
        }
        // Some cases never create this window. Where one exists it must go before the next round,
        // as an open modal window would block the new tool too.
        if (other.GetSafeHwnd())
            other.DestroyWindow();
    }
}

TEST_F(ToolTipCtrlTest, NoTipShowsOverAnOpenPopupMenu)
{
    ASSERT_TRUE(m_tip.AddTool(&m_child, L"Others"));
    m_tip.SetDelayTime(TTDT_INITIAL, 500);
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    menu.AppendMenu(MF_STRING, 10, L"Global Settings");
    // Written by the menu answer below and read after each TrackPopupMenu call, as the answer runs
    // while that call is in progress.
    bool shownOverMenu = false;
    // While the menu is open: the pending show's delay passes, a move reaches the tool.
    kavo::test::CScopedMenuAnswer answer([&](HMENU) -> UINT {
        // 100 of the 500 ms have passed when the menu first opens, so this step goes far beyond
        // the remaining 400. The second wait does the same for the move.
        m_timers.Advance(1000);
        Move(m_child, 6, 5);
        m_timers.Advance(1000);
        shownOverMenu = Showing();
        // Returning 0 picks no command, and TrackPopupMenu is still expected to report success.
        return 0;
    });

    PointAt(m_child, 5, 5);
    Move(m_child, 5, 5);
    m_timers.Advance(100);
    EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN, 0, 0, &m_parent));
    EXPECT_FALSE(shownOverMenu) << "a pending show is cancelled when the menu opens";
    // The show that was cancelled must not come back by itself after the menu has closed.
    m_timers.Advance(1000);
    EXPECT_FALSE(Showing());

    // A new move is needed to start the delay again.
    Move(m_child, 7, 5);
    m_timers.Advance(500);
    ASSERT_TRUE(Showing()) << "once the menu is closed, tips show again";
    // This time a tip is already up when the menu opens, so the same answer now tests hiding and
    // not cancelling.
    EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN, 0, 0, &m_parent));
    EXPECT_FALSE(shownOverMenu) << "a shown tip goes when the menu opens";
}

namespace {

// A tip stays on its screen: moved left at the right edge, shown above the
// cursor at the bottom edge, and never past the top-left corner.
TEST(ToolTipPlace, KeepsTheTipOnItsScreen)
{
    using kavo::win::ToolTipWidget;
    const QRect screen(0, 0, 1600, 900);
    const QSize tip(120, 18);
    // Below the cursor means 20 down: (100, 100) gives (100, 120). At x 1590 a width of 120 would
    // pass 1600, so the tip ends 4 left of the cursor, 1590 - 124 = 1466, and is centred on it,
    // 100 - 9 = 91. At y 890 there is no room below, so its bottom touches the cursor, 890 - 18 =
    // 872. In the corner, centring gives 890, which is pulled up to 900 - 18 = 882.
    const struct
    {
        QPoint cursor;
        QPoint expected;
    } cases[] = {
        {{100, 100}, {100, 120}},   // room below and right: under the cursor
        {{1590, 100}, {1466, 91}},  // right edge: left of the cursor, beside it, clear of what lies below
        {{100, 890}, {100, 872}},   // bottom edge: above the cursor
        {{1599, 899}, {1475, 882}}, // the corner: left of the cursor, on the screen
        {{-50, 100}, {0, 120}},     // left of the screen: at its left edge
    };
    for (const auto& c : cases)
        EXPECT_EQ(ToolTipWidget::Place(c.cursor, tip, screen), c.expected) << c.cursor.x() << "," << c.cursor.y();
}

} // namespace
