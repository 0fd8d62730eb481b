// Windows: life cycle, relations, geometry, enumeration, and input from Qt
// events turned into Windows messages.

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/Monitor.h"
#include "platform/win/WindowsHook.h"
#include "platform/win/Wnd.h"
#include "platform/win/detail/Dispatch.h"
#include "platform/win/detail/WndAccess.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace kavo::test;

namespace {

// Gives each test small CWnd subclasses that record what reaches them, acts on them through the
// window functions or through Qt events, and compares the records. CLoggingWnd keeps two kinds:
// life-cycle lines go to the list behind g_log, which WndTest sets and clears around each test,
// and input goes as MSG copies into the window's own m_input. The drag classes start a caption
// drag by different routes, and their tests look at the rectangle and the mouse capture
// afterwards. The message filter and the keyboard hook are set outside any window, so the tests
// that install them take them out again.
std::vector<std::string>* g_log = nullptr;

class CLoggingWnd : public CWnd
{
public:
    explicit CLoggingWnd(std::string name, bool failCreate = false) : m_name(std::move(name)), m_failCreate(failCreate)
    {
    }
    std::vector<MSG> m_input;
    // No test asks for a size or position of -1, -1, so a message that never came can be told from
    // one that did.
    CSize m_lastSize{-1, -1};
    CPoint m_lastMove{-1, -1};
    // Makes PreTranslateMessage take key-downs on their way to other windows.
    bool m_swallowKeys = false;

    // With a parent it makes a child; without one it makes a popup and ignores the id. Passing 0
    // as style gives a hidden window.
    BOOL Make(CWnd* parent, int id, CRect rect, DWORD style = WS_VISIBLE)
    {
        if (parent)
            return Create(nullptr, nullptr, WS_CHILD | style, rect, parent, static_cast<UINT>(id));
        return CreateEx(0, AfxRegisterWndClass(0), CString(m_name.c_str()), WS_POPUP | style, rect, nullptr, 0);
    }

protected:
    DECLARE_MESSAGE_MAP()

    int OnCreate(LPCREATESTRUCT cs)
    {
        Log("create");
        // -1 from OnCreate makes the creation fail. The log line is written first, so a refused
        // window still logs "create".
        return m_failCreate ? -1 : CWnd::OnCreate(cs);
    }
    void OnDestroy() { Log("destroy"); }
    void OnNcDestroy() { Log("ncdestroy"); }
    void OnSize(UINT, int cx, int cy) { m_lastSize = CSize(cx, cy); }
    void OnMove(int x, int y) { m_lastMove = CPoint(x, y); }
    // None of the input handlers passes its message on to CWnd; taking the record is their whole
    // effect.
    void OnLButtonDown(UINT, CPoint) { Record(); }
    void OnLButtonUp(UINT, CPoint) { Record(); }
    void OnLButtonDblClk(UINT, CPoint) { Record(); }
    void OnRButtonDown(UINT, CPoint) { Record(); }
    void OnMouseMove(UINT, CPoint) { Record(); }
    BOOL OnMouseWheel(UINT, short, CPoint)
    {
        Record();
        return TRUE;
    }
    void OnMouseLeave() { Record(); }
    void OnKeyDown(UINT, UINT, UINT) { Record(); }
    void OnChar(UINT, UINT, UINT) { Record(); }
    void OnContextMenu(CWnd*, CPoint) { Record(); }

    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        // The hwnd test lets the window's own keys through, so only those bound for another window
        // are taken.
        return m_swallowKeys && pMsg->message == WM_KEYDOWN && pMsg->hwnd != m_hWnd;
    }

private:
    void Log(const char* what)
    {
        // Outside a WndTest the pointer is null, and a window then logs nothing.
        if (g_log)
            g_log->push_back(m_name + " " + what);
    }
    void Record()
    {
        // Copies the message being handled because the handler's arguments lack the hwnd, the raw
        // lParam and the screen point. Without a current message nothing is recorded.
        if (const MSG* msg = GetCurrentMessage())
            m_input.push_back(*msg);
    }

    std::string m_name;
    bool m_failCreate;
};

BEGIN_MESSAGE_MAP(CLoggingWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_DESTROY()
    ON_WM_NCDESTROY()
    ON_WM_SIZE()
    ON_WM_MOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_MOUSEMOVE()
    ON_WM_MOUSEWHEEL()
    ON_WM_MOUSELEAVE()
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
    ON_WM_CONTEXTMENU()
END_MESSAGE_MAP()

class WndTest : public ::testing::Test
{
protected:
    void SetUp() override { g_log = &m_log; }
    void TearDown() override
    {
        // Cleared before the pump, so messages delivered late no longer write to the log.
        g_log = nullptr;
        PumpEvents();
    }
    std::vector<std::string> m_log;
};

TEST_F(WndTest, DestroyReachesParentsFirstAndFinishesChildrenFirst)
{
    CLoggingWnd top("top"), child("child"), grandchild("grand");
    ASSERT_TRUE(top.Make(nullptr, 0, CRect(0, 0, 100, 100)));
    ASSERT_TRUE(child.Make(&top, 10, CRect(0, 0, 50, 50)));
    ASSERT_TRUE(grandchild.Make(&child, 20, CRect(0, 0, 10, 10)));
    // Saved now, because m_hWnd is empty once the window is gone.
    const HWND hChild = child.m_hWnd;
    // Drops the three "create" lines.
    m_log.clear();
    top.DestroyWindow();
    // WM_DESTROY runs down the tree and WM_NCDESTROY runs back up, so the second half mirrors the
    // first.
    const std::vector<std::string> expected{"top destroy",     "child destroy",    "grand destroy",
                                            "grand ncdestroy", "child ncdestroy", "top ncdestroy"};
    EXPECT_EQ(m_log, expected);
    // The handle is dead and no longer leads to the object, although the CWnd object itself still
    // exists.
    EXPECT_FALSE(IsWindow(hChild));
    EXPECT_EQ(CWnd::FromHandle(hChild), nullptr);
    EXPECT_EQ(child.m_hWnd, HWND());
}

TEST_F(WndTest, CreateFailsWhenOnCreateRefuses)
{
    CLoggingWnd refusing("no", true);
    EXPECT_FALSE(refusing.Make(nullptr, 0, CRect(0, 0, 10, 10)));
    // A refused creation leaves no handle in the object.
    EXPECT_EQ(refusing.m_hWnd, HWND());
    CWnd orphan;
    EXPECT_FALSE(orphan.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 1, 1), nullptr, 1)); // a child needs a parent
}

TEST_F(WndTest, MovingAHiddenChildTellsItAtOnce)
{
    CLoggingWnd top("top"), child("child");
    // Both windows are hidden. Qt holds back the resize and move events of a hidden widget until
    // it is shown, so the messages cannot wait for those events.
    ASSERT_TRUE(top.Make(nullptr, 0, CRect(0, 0, 300, 200), 0));
    ASSERT_TRUE(child.Make(&top, 1, CRect(0, 0, 10, 10), 0));
    child.MoveWindow(12, 34, 56, 78);
    EXPECT_EQ(child.m_lastSize, CSize(56, 78));
    EXPECT_EQ(child.m_lastMove, CPoint(12, 34));
    // SWP_NOMOVE: the zeros are no position, and only the size changes.
    child.SetWindowPos(nullptr, 0, 0, 20, 30, SWP_NOMOVE | SWP_NOZORDER);
    EXPECT_EQ(child.m_lastSize, CSize(20, 30));
    CRect client;
    child.GetClientRect(&client);
    EXPECT_EQ(client, CRect(0, 0, 20, 30));
    EXPECT_FALSE(child.IsWindowVisible());
}

TEST_F(WndTest, CoordinatesMapBetweenWindowsAndScreen)
{
    CLoggingWnd top("top"), a("a"), b("b");
    ASSERT_TRUE(top.Make(nullptr, 0, CRect(100, 50, 400, 350)));
    ASSERT_TRUE(a.Make(&top, 1, CRect(10, 20, 110, 120)));
    ASSERT_TRUE(b.Make(&a, 2, CRect(5, 5, 25, 25)));
    CPoint p(1, 2);
    b.ClientToScreen(&p);
    EXPECT_EQ(p, CPoint(100 + 10 + 5 + 1, 50 + 20 + 5 + 2));
    b.ScreenToClient(&p);
    EXPECT_EQ(p, CPoint(1, 2));
    CRect r(0, 0, 4, 4);
    b.MapWindowPoints(&top, &r);
    // b lies at 10 + 5, 20 + 5 inside top, so the rectangle shifts by 15, 25 and keeps its size.
    EXPECT_EQ(r, CRect(15, 25, 19, 29));
    CRect window;
    b.GetWindowRect(&window);
    EXPECT_EQ(window, CRect(115, 75, 135, 95));
    // The point also lies in b, but only direct children are looked at, so the answer is a.
    // WindowFromPoint further down does go all the way to b.
    EXPECT_EQ(top.ChildWindowFromPoint(CPoint(15, 25)), &a);
    // Inside the client area but on no child gives the window itself; outside it gives nullptr.
    EXPECT_EQ(top.ChildWindowFromPoint(CPoint(200, 200)), &top);
    EXPECT_EQ(top.ChildWindowFromPoint(CPoint(-1, 0)), nullptr);
    EXPECT_EQ(CWnd::WindowFromPoint(CPoint(120, 80)), &b);
}

TEST_F(WndTest, ChildrenAndTopLevelWindowsEnumerateInOrder)
{
    CLoggingWnd top("top"), other("other"), a("a"), b("b"), c("c");
    ASSERT_TRUE(top.Make(nullptr, 0, CRect(0, 0, 100, 100)));
    ASSERT_TRUE(other.Make(nullptr, 0, CRect(0, 0, 100, 100)));
    ASSERT_TRUE(a.Make(&top, 1, CRect(0, 0, 10, 10)));
    ASSERT_TRUE(b.Make(&top, 2, CRect(0, 0, 10, 10)));
    ASSERT_TRUE(c.Make(&a, 3, CRect(0, 0, 10, 10)));
    std::vector<HWND> seen;
    EnumChildWindows(
        top.m_hWnd,
        [](HWND h, LPARAM l) {
            reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&seen));
    // Depth first: c follows its parent a and comes before a's sibling b.
    EXPECT_EQ(seen, (std::vector<HWND>{a.m_hWnd, c.m_hWnd, b.m_hWnd}));
    EXPECT_EQ(top.GetWindow(GW_CHILD), &a);
    EXPECT_EQ(a.GetWindow(GW_HWNDNEXT), &b);
    EXPECT_EQ(b.GetWindow(GW_HWNDNEXT), nullptr);
    EXPECT_EQ(top.GetDlgItem(2), &b);
    EXPECT_EQ(top.GetDlgItem(3), nullptr); // only direct children
    EXPECT_TRUE(top.IsChild(&c));
    EXPECT_EQ(c.GetTopLevelParent(), &top);

    // Top-level windows come topmost first.
    top.BringWindowToTop();
    std::vector<HWND> tops;
    EnumWindows(
        [](HWND h, LPARAM l) {
            reinterpret_cast<std::vector<HWND>*>(l)->push_back(h);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&tops));
    // Others may be listed as well, so only the first two places are checked.
    ASSERT_GE(tops.size(), 2u);
    EXPECT_EQ(tops[0], top.m_hWnd);
    EXPECT_EQ(tops[1], other.m_hWnd);
}

// As on Windows, a window stays above its owner in the hit tests however the
// owner comes up (activated by a click, shown without activation).
TEST_F(WndTest, OwnedWindowStaysAboveItsOwnerWhenTheOwnerComesUp)
{
    CWnd owner, owned, ownedByOwned, stranger;
    ASSERT_TRUE(owner.CreateEx(0, AfxRegisterWndClass(0), L"owner", WS_POPUP | WS_VISIBLE, CRect(0, 0, 300, 300),
                               nullptr, 0));
    ASSERT_TRUE(owned.CreateEx(0, AfxRegisterWndClass(0), L"owned", WS_POPUP | WS_VISIBLE, CRect(50, 50, 200, 200),
                               &owner, 0));
    ASSERT_TRUE(ownedByOwned.CreateEx(0, AfxRegisterWndClass(0), L"second", WS_POPUP | WS_VISIBLE,
                                      CRect(100, 100, 150, 150), &owned, 0));
    ASSERT_TRUE(stranger.CreateEx(0, AfxRegisterWndClass(0), L"stranger", WS_POPUP | WS_VISIBLE,
                                  CRect(250, 250, 400, 400), nullptr, 0));
    const std::function<void()> ways[] = {
        [&] { owner.ShowWindow(SW_SHOWNA); },
        [&] {
            // The event is sent directly, so the test does not depend on the platform really
            // activating the window.
            QEvent activate(QEvent::WindowActivate);
            QApplication::sendEvent(kavo::win::WidgetOf(&owner), &activate);
        },
    };
    for (const auto& comeUp : ways) {
        comeUp();
        // 60, 60 lies in owner and owned, 120, 120 in these two and ownedByOwned, and 260, 260 in
        // owner and stranger. Each point thus tests one pair of neighbours in the z order.
        EXPECT_EQ(CWnd::WindowFromPoint(CPoint(60, 60)), &owned);
        EXPECT_EQ(CWnd::WindowFromPoint(CPoint(120, 120)), &ownedByOwned);
        EXPECT_EQ(CWnd::WindowFromPoint(CPoint(260, 260)), &owner) << "the owner itself is above the others";
    }
}

TEST_F(WndTest, StylesAndStateFollowTheWidget)
{
    CLoggingWnd top("top");
    ASSERT_TRUE(top.Make(nullptr, 0, CRect(0, 0, 50, 50), 0));
    EXPECT_FALSE(top.GetStyle() & WS_VISIBLE);
    // ShowWindow answers whether the window was visible before, so the first show gives FALSE and
    // the later hide TRUE.
    EXPECT_FALSE(top.ShowWindow(SW_SHOW));
    EXPECT_TRUE(top.GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(top.ShowWindow(SW_HIDE));
    // Answers whether the window was disabled before, hence FALSE now and TRUE when it is enabled
    // again.
    EXPECT_FALSE(top.EnableWindow(FALSE));
    EXPECT_TRUE(top.GetStyle() & WS_DISABLED);
    EXPECT_TRUE(top.EnableWindow(TRUE));
    EXPECT_TRUE(top.ModifyStyleEx(0, WS_EX_TOOLWINDOW));
    // The bit is already set, so nothing changes and the answer is FALSE.
    EXPECT_FALSE(top.ModifyStyleEx(0, WS_EX_TOOLWINDOW));
    EXPECT_TRUE(top.GetExStyle() & WS_EX_TOOLWINDOW);
    top.SetWindowText(L"Title");
    EXPECT_EQ(Text(top.m_hWnd), CString(L"Title"));
    wchar_t shortBuffer[3] = {};
    // The size of 3 includes the closing zero, which leaves room for two characters.
    EXPECT_EQ(top.GetWindowText(shortBuffer, 3), 2);
    EXPECT_EQ(std::wstring(shortBuffer), L"Ti");
}

struct MouseCase
{
    const char* name;
    // Gets the child's handle and plays the input on it; messages is the exact sequence the child
    // must then have recorded.
    std::function<void(HWND)> act;
    std::vector<UINT> messages;
};

// Names the case in test names and failure messages.
void PrintTo(const MouseCase& c, std::ostream* os)
{
    *os << c.name;
}

class WndMouseTest : public WndTest, public ::testing::WithParamInterface<MouseCase>
{
};

TEST_P(WndMouseTest, QtInputArrivesAsWindowsMessages)
{
    CLoggingWnd top("top"), child("child");
    ASSERT_TRUE(top.Make(nullptr, 0, CRect(0, 0, 200, 200)));
    ASSERT_TRUE(child.Make(&top, 1, CRect(20, 30, 120, 130)));
    GetParam().act(child.m_hWnd);
    std::vector<UINT> got;
    for (const MSG& m : child.m_input)
        got.push_back(m.message);
    // Compares the whole list, so a message too many fails just like a missing one.
    EXPECT_EQ(got, GetParam().messages);
    for (const MSG& m : child.m_input)
        EXPECT_EQ(m.hwnd, child.m_hWnd);
}

// The lists hold only messages that CLoggingWnd has handlers for. A key-up or the release of the
// right button is not recorded, and so does not appear here.
INSTANTIATE_TEST_SUITE_P(
    Input, WndMouseTest,
    ::testing::Values(
        MouseCase{"click", [](HWND h) { Click(h, POINT{5, 6}); }, {WM_LBUTTONDOWN, WM_LBUTTONUP}},
        MouseCase{"double", [](HWND h) { DoubleClick(h); },
                  {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}},
        MouseCase{"right", [](HWND h) { RightClick(h); }, {WM_RBUTTONDOWN, WM_CONTEXTMENU}},
        MouseCase{"wheel", [](HWND h) { Wheel(h, -120); }, {WM_MOUSEWHEEL}},
        MouseCase{"move", [](HWND h) { MouseMove(h, POINT{3, 4}); }, {WM_MOUSEMOVE}},
        MouseCase{"keys", [](HWND h) { TypeText(h, L"a"); }, {WM_KEYDOWN, WM_CHAR}},
        MouseCase{"untracked leave", [](HWND h) { Leave(h); }, {}},
        MouseCase{"tracked leave",
                  [](HWND h) {
                      // Leaving is reported on request only; the case before leaves without asking
                      // and expects nothing.
                      TRACKMOUSEEVENT tme{sizeof(TRACKMOUSEEVENT), TME_LEAVE, h, 0};
                      TrackMouseEvent(&tme);
                      Leave(h);
                      Leave(h); // once per tracking
                  },
                  {WM_MOUSELEAVE}}),
    [](const ::testing::TestParamInfo<MouseCase>& info) {
        // Test names may not contain blanks, so "tracked leave" becomes "tracked_leave".
        std::string n = info.param.name;
        for (char& c : n)
            c = (c == ' ') ? '_' : c;
        return n;
    });

TEST_F(WndTest, MouseMessagesCarryWindowsCoordinatesAndFlags)
{
    CLoggingWnd top("top");
    ASSERT_TRUE(top.Make(nullptr, 0, CRect(40, 40, 240, 240)));
    // A negative x checks that the coordinate keeps its sign: read as an unsigned word, -3 would
    // come out as 65533.
    Click(top.m_hWnd, POINT{-3, 17}, MK_CONTROL);
    ASSERT_EQ(top.m_input.size(), 2u);
    const MSG& down = top.m_input[0];
    EXPECT_EQ(GET_X_LPARAM(down.lParam), -3);
    EXPECT_EQ(GET_Y_LPARAM(down.lParam), 17);
    EXPECT_EQ(down.wParam, static_cast<WPARAM>(MK_LBUTTON | MK_CONTROL));
    // pt is in screen coordinates: 40 - 3 = 37.
    EXPECT_EQ(down.pt.x, 37);
    top.m_input.clear();
    // Two notches of 120 in one event arrive as one message with the full delta.
    Wheel(top.m_hWnd, 240, POINT{10, 10});
    ASSERT_EQ(top.m_input.size(), 1u);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(top.m_input[0].wParam), 240);
    EXPECT_EQ(GET_X_LPARAM(top.m_input[0].lParam), 50); // wheel points are on the screen
    top.m_input.clear();
    // F5 produces no character, so the key-down stays alone.
    PressKey(top.m_hWnd, VK_F5);
    ASSERT_EQ(top.m_input.size(), 1u);
    EXPECT_EQ(top.m_input[0].wParam, static_cast<WPARAM>(VK_F5));
}

TEST_F(WndTest, InnerWidgetsOfAControlReportAsTheControl)
{
    CLoggingWnd top("top"), control("control");
    ASSERT_TRUE(top.Make(nullptr, 0, CRect(0, 0, 200, 200)));
    ASSERT_TRUE(control.Make(&top, 1, CRect(10, 10, 110, 110)));
    // A viewport inside the control, as list and tree widgets have.
    auto* viewport = new QWidget(kavo::win::WidgetOf(control.m_hWnd));
    viewport->setGeometry(0, 20, 100, 80);
    viewport->show();
    // Ties the inner widget's events to the control's handle, which is what the message must name.
    kavo::win::RouteInput(viewport, control.m_hWnd);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(viewport->mapToGlobal(QPoint(5, 5))),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
    ASSERT_EQ(control.m_input.size(), 1u);
    EXPECT_EQ(control.m_input[0].message, WM_LBUTTONDOWN);
    EXPECT_EQ(control.m_input[0].hwnd, control.m_hWnd);
    // 5 inside the viewport plus the viewport's top at 20.
    EXPECT_EQ(GET_Y_LPARAM(control.m_input[0].lParam), 25); // in the control's client coordinates
}

// Global, as is the switch below, because the filter is installed as a plain function and has no
// object to keep state in.
std::vector<MSG> g_filtered;
bool g_swallowInput = false;

BOOL RecordingFilter(MSG* msg)
{
    g_filtered.push_back(*msg);
    // TRUE ends the input here; FALSE lets it go on to its target.
    return g_swallowInput;
}

// A list's scroll bar is Qt's own: its wheel turns and presses pass the
// message filter as the control's input, so a filter that swallows the
// control's input (the locked screen) holds the bar still.
TEST_F(WndTest, AScrollBarInsideAControlMovesOnlyWhenTheFilterPassesItsInput)
{
    CLoggingWnd top("top"), control("control");
    ASSERT_TRUE(top.Make(nullptr, 0, CRect(0, 0, 200, 200)));
    ASSERT_TRUE(control.Make(&top, 1, CRect(10, 10, 110, 110)));
    auto* bar = new QScrollBar(Qt::Vertical, kavo::win::WidgetOf(control.m_hWnd));
    bar->setRange(0, 100);
    bar->setGeometry(80, 0, 20, 100);
    bar->show();
    kavo::win::detail::SetMessageFilter(&RecordingFilter);
    auto turn = [bar] {
        // An angle delta of -120 is one notch down, which raises the value of a vertical bar.
        QWheelEvent wheel(QPointF(5, 50), QPointF(bar->mapToGlobal(QPoint(5, 50))), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &wheel);
    };
    // The swallowed turn comes first, while the value is still 0, so any movement would show.
    g_swallowInput = true;
    turn();
    EXPECT_EQ(bar->value(), 0) << "swallowed";
    ASSERT_EQ(g_filtered.size(), 1u);
    EXPECT_EQ(g_filtered[0].message, WM_MOUSEWHEEL);
    EXPECT_EQ(g_filtered[0].hwnd, control.m_hWnd);
    g_swallowInput = false;
    turn();
    EXPECT_GT(bar->value(), 0) << "passed";
    EXPECT_TRUE(control.m_input.empty()) << "the bar's input is the bar's, not the window's";
    // The filter stays installed until it is replaced, so it is taken out before other tests run.
    kavo::win::detail::SetMessageFilter(nullptr);
    g_filtered.clear();
}

TEST_F(WndTest, ParentsPreTranslateKeysOfTheirChildren)
{
    CLoggingWnd top("top"), child("child");
    ASSERT_TRUE(top.Make(nullptr, 0, CRect(0, 0, 100, 100)));
    ASSERT_TRUE(child.Make(&top, 1, CRect(0, 0, 50, 50)));
    top.m_swallowKeys = true;
    PressKey(child.m_hWnd, 'A');
    // With the key-down swallowed, no WM_CHAR follows either.
    EXPECT_TRUE(child.m_input.empty());
    top.m_swallowKeys = false;
    PressKey(child.m_hWnd, 'A');
    ASSERT_EQ(child.m_input.size(), 2u);
    EXPECT_EQ(child.m_input[1].message, WM_CHAR);
    // 'A' is the key's virtual code; without Shift it yields the small letter.
    EXPECT_EQ(child.m_input[1].wParam, static_cast<WPARAM>(L'a'));
}

std::vector<std::pair<WPARAM, LPARAM>> g_hooked;
// Kept where the hook procedure can reach it, which needs it to pass the key on.
HHOOK g_hook;
bool g_discardEscape = false;

LRESULT CALLBACK_Keyboard(int code, WPARAM vk, LPARAM data)
{
    if (code == HC_ACTION)
        g_hooked.emplace_back(vk, data);
    // A nonzero answer discards the key: neither the next hook nor the window sees it. The key is
    // noted before that, so discarded keys still count in g_hooked.
    if (g_discardEscape && vk == VK_ESCAPE)
        return 1;
    return CallNextHookEx(g_hook, code, vk, data);
}

TEST_F(WndTest, KeyboardHookSeesKeysFirstAndMayDiscardThem)
{
    CLoggingWnd top("top");
    ASSERT_TRUE(top.Make(nullptr, 0, CRect(0, 0, 100, 100)));
    g_hooked.clear();
    g_hook = SetWindowsHookEx(WH_KEYBOARD, &CALLBACK_Keyboard, HINSTANCE(), 0);
    ASSERT_TRUE(g_hook);
    g_discardEscape = true;
    PressKey(top.m_hWnd, VK_ESCAPE);
    PressKey(top.m_hWnd, VK_F2);
    // Taken out before F3, which must therefore reach the window without being noted.
    EXPECT_TRUE(UnhookWindowsHookEx(g_hook));
    g_discardEscape = false;
    PressKey(top.m_hWnd, VK_F3);
    // Down and up of Esc and F2; bit 31 marks the release.
    ASSERT_EQ(g_hooked.size(), 4u);
    EXPECT_EQ(g_hooked[0].first, static_cast<WPARAM>(VK_ESCAPE));
    // Narrowed to an unsigned 32-bit value, so that bit 31 is tested the same way whatever the
    // width of LPARAM.
    EXPECT_EQ(static_cast<DWORD>(g_hooked[0].second) & 0x80000000u, 0u);
    EXPECT_NE(static_cast<DWORD>(g_hooked[1].second) & 0x80000000u, 0u);
    ASSERT_EQ(top.m_input.size(), 2u); // F2 and F3 only
    EXPECT_EQ(top.m_input[0].wParam, static_cast<WPARAM>(VK_F2));
    EXPECT_EQ(top.m_input[1].wParam, static_cast<WPARAM>(VK_F3));
}

// Borderless windows that move when dragged by their body, in the two ways
// windows do it: the press handler starts a caption drag, or the hit test
// calls the body a caption.
class CPressDragWnd : public CWnd
{
protected:
    DECLARE_MESSAGE_MAP()
    void OnLButtonDown(UINT, CPoint point)
    {
        // WM_NCLBUTTONDOWN carries screen coordinates, while the handler gets client ones.
        ClientToScreen(&point);
        // Sent, not posted, so the caption press is handled before the button's handler returns.
        SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
    }
};

BEGIN_MESSAGE_MAP(CPressDragWnd, CWnd)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

// The common form that passes the press's client point: the grab is where
// the mouse is all the same.
class CClientPointDragWnd : public CWnd
{
protected:
    DECLARE_MESSAGE_MAP()
    void OnLButtonDown(UINT, CPoint point) { SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y)); }
};

BEGIN_MESSAGE_MAP(CClientPointDragWnd, CWnd)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

class CHitTestDragWnd : public CWnd
{
public:
    int m_cursorAsks = 0;
    UINT m_lastCursorHit = 0;

protected:
    DECLARE_MESSAGE_MAP()
    LRESULT OnNcHitTest(CPoint point)
    {
        // The base class answers first, and only its HTCLIENT is turned into a caption; other hits
        // pass through unchanged.
        const LRESULT hit = CWnd::OnNcHitTest(point);
        return hit == HTCLIENT ? HTCAPTION : hit;
    }
    BOOL OnSetCursor(CWnd*, UINT nHitTest, UINT)
    {
        ++m_cursorAsks;
        m_lastCursorHit = nHitTest;
        // TRUE says the cursor has been dealt with.
        return TRUE;
    }
};

BEGIN_MESSAGE_MAP(CHitTestDragWnd, CWnd)
    ON_WM_NCHITTEST()
    ON_WM_SETCURSOR()
END_MESSAGE_MAP()

template <class T>
class WndBodyDragTest : public WndTest
{
};
using BodyDragKinds = ::testing::Types<CPressDragWnd, CClientPointDragWnd, CHitTestDragWnd>;
// Runs the same test once per kind of drag, so all three must end with the same result.
TYPED_TEST_SUITE(WndBodyDragTest, BodyDragKinds);

TYPED_TEST(WndBodyDragTest, DraggingTheBodyMovesTheWindow)
{
    TypeParam wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE, CRect(100, 100, 200, 160),
                             nullptr, 0));
    // From 10, 10 to 60, 30 is a shift of 50, 20, which takes the corner from 100, 100 to 150,
    // 120.
    Drag(wnd.m_hWnd, POINT{10, 10}, POINT{60, 30});
    CRect r;
    wnd.GetWindowRect(&r);
    EXPECT_EQ(r.TopLeft(), CPoint(150, 120));
    // A drag that had not ended would still hold the mouse.
    EXPECT_EQ(GetCapture(), HWND());
}

// A child window dragged by its body moves inside its parent, which stays.
TEST_F(WndTest, DraggingAChildsBodyMovesTheChildInsideItsParent)
{
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE, CRect(100, 100, 500, 400),
                                nullptr, 0));
    CPressDragWnd child;
    ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(20, 30, 120, 90), &parent, 5));
    Drag(child.m_hWnd, POINT{10, 10}, POINT{60, 25});
    CRect r;
    parent.GetWindowRect(&r);
    EXPECT_EQ(r.TopLeft(), CPoint(100, 100));
    child.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    // The drag shifts by 50, 15, so 20, 30 inside the parent becomes 70, 45.
    EXPECT_EQ(r.TopLeft(), CPoint(70, 45));
    EXPECT_EQ(GetCapture(), HWND());
}

// A shown window with a title bar is placed by its whole rectangle, frame
// included, as GetWindowRect reports it: placing it on what it reports, a
// placement taken and restored, a centring over itself and a drag by its
// body move it by nothing more than asked; centred over itself while it
// sticks out of the work area it comes back inside.
TEST_F(WndTest, AWindowWithATitleBarIsPlacedByTheRectangleItReports)
{
    CPressDragWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_CAPTION | WS_VISIBLE,
                             CRect(100, 80, 400, 280), nullptr, 0));
    const CRect placed(100, 80, 400, 280);
    // Places the window once more after it is shown, so that the later steps start from a
    // rectangle set by SetWindowPos and not by the creation.
    wnd.SetWindowPos(nullptr, placed.left, placed.top, placed.Width(), placed.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    CRect r;
    wnd.GetWindowRect(&r);
    ASSERT_EQ(r, placed);
    CRect client;
    wnd.GetClientRect(&client);
    // Without a frame, client and window rectangle would be equal, and the steps below would prove
    // nothing about title bars.
    ASSERT_LT(client.Width(), placed.Width()) << "the test's screen frames a window with a title bar";

    // If the frame were added to or left out of the given rectangle, the window would grow or
    // shrink here.
    wnd.MoveWindow(&r);
    wnd.GetWindowRect(&r);
    EXPECT_EQ(r, placed) << "placed on what it reports";
    WINDOWPLACEMENT place{};
    place.length = sizeof(place);
    ASSERT_TRUE(wnd.GetWindowPlacement(&place));
    wnd.SetWindowPlacement(&place);
    wnd.GetWindowRect(&r);
    EXPECT_EQ(r, placed) << "its placement restored";
    // Its own centre is the target, so a rectangle inside the work area has to stay where it is.
    wnd.CenterWindow(&wnd);
    wnd.GetWindowRect(&r);
    EXPECT_EQ(r, placed) << "centred over itself";
    Drag(wnd.m_hWnd, POINT{10, 10}, POINT{60, 30});
    wnd.GetWindowRect(&r);
    // A shift of 50, 20 with the size still 300 by 200.
    EXPECT_EQ(r, CRect(150, 100, 450, 300)) << "dragged by its body";

    MONITORINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetMonitorInfo(MonitorFromWindow(wnd.m_hWnd, MONITOR_DEFAULTTONEAREST), &info));
    const CRect work(info.rcWork);
    // At 300 by 200 the window now sticks out by 200 on the right and by 150 at the bottom.
    wnd.SetWindowPos(nullptr, work.right - 100, work.bottom - 50, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    wnd.CenterWindow(&wnd);
    wnd.GetWindowRect(&r);
    // Its lower right corner ends on that of the work area, with the size unchanged.
    EXPECT_EQ(r, CRect(work.right - 300, work.bottom - 200, work.right, work.bottom)) << "pulled back inside";
}

// A child that leaves the press to the default handling but wants the release.
class CReleaseWnd : public CWnd
{
public:
    int m_releases = 0;

protected:
    DECLARE_MESSAGE_MAP()
    void OnLButtonUp(UINT, CPoint) { ++m_releases; }
};

BEGIN_MESSAGE_MAP(CReleaseWnd, CWnd)
    ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

TEST_F(WndTest, PressLeftToTheDefaultStaysWithTheChildAndItsReleaseArrives)
{
    CPressDragWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE, CRect(100, 100, 300, 200),
                                nullptr, 0));
    CReleaseWnd child;
    ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 110, 60), &parent, 5));
    Click(child.m_hWnd);
    // The texts here name what went wrong if the check fails, not what is expected.
    EXPECT_EQ(child.m_releases, 1) << "the parent heard the child's press and swallowed its release";
    CRect r;
    parent.GetWindowRect(&r);
    EXPECT_EQ(r.TopLeft(), CPoint(100, 100)) << "the child's press started the parent's body drag";
    EXPECT_EQ(GetCapture(), HWND());

    // The parent's own drag still ends over the child: its moves and release are its own.
    Drag(parent.m_hWnd, POINT{150, 80}, POINT{60, 30});
    parent.GetWindowRect(&r);
    // 60 - 150 = -90 and 30 - 80 = -50, so 100, 100 becomes 10, 50. The end point 60, 30 lies on
    // the child, which spans 10 to 110 by 10 to 60.
    EXPECT_EQ(r.TopLeft(), CPoint(10, 50));
    EXPECT_EQ(GetCapture(), HWND());
    // Still one: the release that ended the drag went to the parent, although it happened over the
    // child.
    EXPECT_EQ(child.m_releases, 1);
}

// The alarm centre's form: the press handler posts the caption drag, so a
// quick click's release is handled before the drag is asked for.
class CPostedDragWnd : public CWnd
{
protected:
    DECLARE_MESSAGE_MAP()
    void OnLButtonDown(UINT, CPoint point) { PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y)); }
};

BEGIN_MESSAGE_MAP(CPostedDragWnd, CWnd)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

TEST_F(WndTest, PlainClickNeverLeavesTheWindowFollowingTheMouse)
{
    CPostedDragWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE, CRect(100, 100, 200, 160),
                             nullptr, 0));
    Click(wnd.m_hWnd, POINT{10, 10});
    // The posted caption press may be handled only here, after the release, so no drag may begin
    // from it.
    PumpEvents();
    // A move without a button, which a drag wrongly left running would follow.
    MouseMove(wnd.m_hWnd, POINT{60, 40});
    CRect r;
    wnd.GetWindowRect(&r);
    EXPECT_EQ(r.TopLeft(), CPoint(100, 100));
    EXPECT_EQ(GetCapture(), HWND());
}

TEST_F(WndTest, BodyDragEndsWhenTheButtonIsSeenUpElsewhere)
{
    CPressDragWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE, CRect(100, 100, 200, 160),
                             nullptr, 0));
    // The press starts the drag; the release never reaches the window, and
    // the next move comes without the button.
    MouseMove(wnd.m_hWnd, POINT{10, 10}, MK_LBUTTON);
    // The move before it has told where the mouse is and that the button is down; the lParam of 0
    // gives no useful point.
    SendMessage(wnd.m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, 0);
    MouseMove(wnd.m_hWnd, POINT{30, 20}, MK_LBUTTON);
    CRect dragged;
    // The position reached is read, not calculated, as the test only asks that it no longer
    // changes.
    wnd.GetWindowRect(&dragged);
    // The first move without a button has to end the drag, and the second shows that it stays
    // ended.
    MouseMove(wnd.m_hWnd, POINT{70, 50});
    MouseMove(wnd.m_hWnd, POINT{80, 60});
    CRect r;
    wnd.GetWindowRect(&r);
    EXPECT_EQ(r.TopLeft(), dragged.TopLeft());
    EXPECT_EQ(GetCapture(), HWND());
}

// The mouse of every other window must not go on to a window the operator
// no longer sees: a capture and a body drag end with their window.
TEST_F(WndTest, AHiddenWindowLetsGoOfTheMouse)
{
    CReleaseWnd other;
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE, CRect(300, 100, 400, 160),
                               nullptr, 0));
    CPressDragWnd holder;
    ASSERT_TRUE(holder.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE, CRect(100, 100, 200, 160),
                                nullptr, 0));
    CReleaseWnd child;
    ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(10, 10, 50, 40), &holder, 5));
    // The capture is held once by the window being hidden and once by its child; hiding the top
    // window has to free both.
    for (CWnd* capturing : {static_cast<CWnd*>(&holder), static_cast<CWnd*>(&child)}) {
        // Needed in the second round, because the first one left the window hidden.
        holder.ShowWindow(SW_SHOW);
        capturing->SetCapture();
        ASSERT_EQ(GetCapture(), capturing->m_hWnd);
        holder.ShowWindow(SW_HIDE);
        EXPECT_EQ(GetCapture(), HWND());
    }
    // A body drag whose window goes before the button is released.
    holder.ShowWindow(SW_SHOW);
    // 60, 50 lies outside the child, which ends at 50, 40, so the mouse is on the holder's own
    // body.
    MouseMove(holder.m_hWnd, POINT{60, 50}, MK_LBUTTON);
    SendMessage(holder.m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, 0);
    ASSERT_EQ(GetCapture(), holder.m_hWnd);
    holder.ShowWindow(SW_HIDE);
    EXPECT_EQ(GetCapture(), HWND());
    // With a capture left behind, this release would go to the hidden window.
    Click(other.m_hWnd);
    EXPECT_EQ(other.m_releases, 1) << "the click is the other window's";
}

TEST_F(WndTest, ABodyDragEndsWhenTheButtonIsSeenUpOverAnotherWindow)
{
    CReleaseWnd other;
    ASSERT_TRUE(other.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE, CRect(300, 100, 400, 160),
                               nullptr, 0));
    CPressDragWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE, CRect(100, 100, 200, 160),
                             nullptr, 0));
    // The drag starts; its release goes to something else (a menu, a video pane).
    MouseMove(wnd.m_hWnd, POINT{10, 10}, MK_LBUTTON);
    SendMessage(wnd.m_hWnd, WM_NCLBUTTONDOWN, HTCAPTION, 0);
    ASSERT_EQ(GetCapture(), wnd.m_hWnd);
    // Moves over the other window with no button down, which is the first sign that the release
    // was missed.
    MouseMove(other.m_hWnd, POINT{20, 20});
    EXPECT_EQ(GetCapture(), HWND());
    Click(other.m_hWnd);
    EXPECT_EQ(other.m_releases, 1);
    CRect r;
    wnd.GetWindowRect(&r);
    // The move over the other window must end the drag without carrying the window there.
    EXPECT_EQ(r.TopLeft(), CPoint(100, 100));
}

TEST_F(WndTest, CursorIsAskedForWithTheHitTest)
{
    CHitTestDragWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 50, 50), nullptr, 0));
    MouseMove(wnd.m_hWnd, POINT{5, 5});
    // One mouse move asks for the cursor once.
    EXPECT_EQ(wnd.m_cursorAsks, 1);
    // The value is what OnNcHitTest returned, not HTCLIENT, so the cursor question has to follow
    // the window's own hit test.
    EXPECT_EQ(wnd.m_lastCursorHit, static_cast<UINT>(HTCAPTION));
}

class CBoundedWnd : public CWnd
{
public:
    // Public, so that a test can change the limit while the window exists.
    POINT maxTrack{800, 600};

protected:
    DECLARE_MESSAGE_MAP()
    void OnGetMinMaxInfo(MINMAXINFO* info)
    {
        info->ptMinTrackSize = POINT{300, 200};
        info->ptMaxTrackSize = maxTrack;
    }
};

BEGIN_MESSAGE_MAP(CBoundedWnd, CWnd)
    ON_WM_GETMINMAXINFO()
END_MESSAGE_MAP()

TEST_F(WndTest, MinMaxInfoBoundsTheSize)
{
    CBoundedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    wnd.MoveWindow(0, 0, 100, 100);
    CRect r;
    wnd.GetClientRect(&r);
    // 100 by 100 is raised to the minimum. The popup has no frame, so the client size equals the
    // window size.
    EXPECT_EQ(r.Size(), CSize(300, 200));
    wnd.MoveWindow(0, 0, 2000, 2000);
    wnd.GetClientRect(&r);
    // Both sides are cut to the maximum.
    EXPECT_EQ(r.Size(), CSize(800, 600));
}

TEST_F(WndTest, WidenedBoundIsAskedForBeforeTheNextSizeChange)
{
    CBoundedWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300), nullptr, 0));
    // Nothing tells the window about this change; it shows only when WM_GETMINMAXINFO is asked
    // again.
    wnd.maxTrack = POINT{1600, 1000};
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    placement.showCmd = SW_SHOWNORMAL;
    // Exactly the new limit: with bounds kept from the creation, the result would stay at 800 by
    // 600.
    placement.rcNormalPosition = RECT{0, 0, 1600, 1000};
    wnd.SetWindowPlacement(&placement);
    CRect r;
    wnd.GetClientRect(&r);
    EXPECT_EQ(r.Size(), CSize(1600, 1000));
}

} // namespace
