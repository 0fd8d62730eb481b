// Message maps: handlers found from the most derived class down, commands and
// notifications routed and reflected as the framework does.

#include "platform/win/MessageQueue.h"
#include "platform/win/Wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Small window classes record which message-map handlers ran, and the tests send them messages and
// compare the records. The fixture creates a top-level window with one child control, so a
// command, notification or owner-draw message sent to the parent can be answered by either of
// them. Handlers leave their traces in a string log, counters or distinct return values, which
// show who answered. The log already holds the creation entry when a test body starts, so expected
// logs and sizes include it.
constexpr UINT WM_PING = WM_USER + 303;
constexpr UINT kClick = static_cast<UINT>(-2); // NM_CLICK
// The number is assigned at run time, so unlike the two above it cannot be a compile-time
// constant.
const UINT g_registered = RegisterWindowMessageW(L"WMU_RESIZESUPPORT");

class CBaseWnd : public CWnd
{
public:
    // Base and derived handlers append to this one list, so a single comparison checks both who
    // ran and in what order.
    std::vector<std::string> log;

protected:
    DECLARE_MESSAGE_MAP()
    int OnCreate(LPCREATESTRUCT cs)
    {
        log.push_back("base create");
        // The base result is passed on because -1 from a create handler makes window creation
        // fail.
        return CWnd::OnCreate(cs);
    }
    LRESULT OnPing(WPARAM w, LPARAM l)
    {
        log.push_back("base ping");
        return static_cast<LRESULT>(w + static_cast<WPARAM>(l));
    }
    void OnCommandOne() { log.push_back("base command 100"); }
};

BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
    ON_WM_CREATE()
    ON_MESSAGE(WM_PING, &CBaseWnd::OnPing)
    ON_COMMAND(100, &CBaseWnd::OnCommandOne)
END_MESSAGE_MAP()

// Overrides one handler and adds a range, a notification and a registered message.
class CDerivedWnd : public CBaseWnd
{
protected:
    DECLARE_MESSAGE_MAP()
    void OnCommandOne() { log.push_back("derived command 100"); }
    void OnRange(UINT id) { log.push_back("range " + std::to_string(id)); }
    // The 7 stored here becomes the result of the parent's WM_NOTIFY; the reflecting control
    // stores 5, so the sender can tell who answered last.
    void OnChildClicked(NMHDR* hdr, LRESULT* result)
    {
        log.push_back("notify from " + std::to_string(hdr->idFrom));
        *result = 7;
    }
    LRESULT OnResize(WPARAM, LPARAM)
    {
        log.push_back("registered");
        return 1;
    }
    void OnEditChange() { log.push_back("edit change"); }
};

// OnCommandOne is not virtual: the entry for 100 here wins because this map is searched before the
// base map. WM_CREATE and WM_PING have no entry here and fall through to CBaseWnd.
BEGIN_MESSAGE_MAP(CDerivedWnd, CBaseWnd)
    ON_COMMAND(100, &CDerivedWnd::OnCommandOne)
    ON_COMMAND_RANGE(200, 209, &CDerivedWnd::OnRange)
    ON_NOTIFY(kClick, 300, &CDerivedWnd::OnChildClicked)
    ON_REGISTERED_MESSAGE(g_registered, &CDerivedWnd::OnResize)
    ON_EN_CHANGE(301, &CDerivedWnd::OnEditChange)
END_MESSAGE_MAP()

// A control that handles its own notifications (reflection).
class CSelfNotifying : public CWnd
{
public:
    int clicks = 0;
    int changes = 0;
    bool passOn = false;

protected:
    DECLARE_MESSAGE_MAP()
    BOOL OnReflectedClick(NMHDR*, LRESULT* result)
    {
        ++clicks;
        *result = 5;
        // TRUE ends the routing with the 5 above as the result. FALSE lets the parent's handler
        // run as well, and its 7 replaces the 5.
        return passOn ? FALSE : TRUE;
    }
    void OnReflectedChange() { ++changes; }
};

BEGIN_MESSAGE_MAP(CSelfNotifying, CWnd)
    ON_NOTIFY_REFLECT_EX(kClick, &CSelfNotifying::OnReflectedClick)
    ON_CONTROL_REFLECT(EN_CHANGE, &CSelfNotifying::OnReflectedChange)
END_MESSAGE_MAP()

// An owner-drawn control of its own that paints and measures its items itself.
class COwnerDrawn : public CWnd
{
public:
    // -1 means nothing drawn yet, as the test draws item 4.
    int drawnItem = -1;
    UINT measuredHeight = 0;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) { drawnItem = static_cast<int>(lpDrawItemStruct->itemID); }
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
    {
        // The height goes back through the sender's own structure, where the test reads 23 after
        // SendMessage returns.
        lpMeasureItemStruct->itemHeight = 23;
        measuredHeight = lpMeasureItemStruct->itemHeight;
    }

protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(COwnerDrawn, CWnd)
    ON_WM_DRAWITEM_REFLECT()
    ON_WM_MEASUREITEM_REFLECT()
END_MESSAGE_MAP()

// An empty map compiles without warnings and passes everything to its base.
class CEmptyMap : public CBaseWnd
{
protected:
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CEmptyMap, CBaseWnd)
END_MESSAGE_MAP()

class MessageMapTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(wnd.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
        // The parent must exist before the child is created in it. Id 300 matches the ON_NOTIFY
        // entry in CDerivedWnd, so a click the child passes on finds a handler there.
        ASSERT_TRUE(child.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &wnd, 300));
    }

    // Members are destroyed in reverse order, so the child object goes before its parent; keep
    // this order.
    CDerivedWnd wnd;
    CSelfNotifying child;
};

TEST_F(MessageMapTest, HandlersComeFromMostDerivedClassFirst)
{
    EXPECT_EQ(wnd.log.front(), "base create");
    EXPECT_EQ(wnd.SendMessage(WM_PING, 2, 3), 5);
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(100, 0), 0);
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(205, 0), 0);
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(210, 0), 0); // outside the range: nobody
    EXPECT_EQ(wnd.SendMessage(g_registered, 0, 0), 1);
    // The exact match also proves absences: no "base command 100", and nothing for 210, one past
    // the range's last id, 209.
    const std::vector<std::string> expected{"base create", "base ping", "derived command 100", "range 205",
                                            "registered"};
    EXPECT_EQ(wnd.log, expected);
}

TEST_F(MessageMapTest, RegisteredMessagesAreStableAndCaseInsensitive)
{
    EXPECT_GE(g_registered, 0xC000u);
    EXPECT_EQ(RegisterWindowMessageW(L"wmu_resizesupport"), g_registered);
    EXPECT_NE(RegisterWindowMessageW(L"Another"), g_registered);
    EXPECT_EQ(RegisterWindowMessageW(L""), 0u);
}

TEST_F(MessageMapTest, NotificationsAreReflectedToTheControlFirst)
{
    // The fields are the sending control's handle, its id and the notification code.
    NMHDR hdr{child.m_hWnd, 300, kClick};
    // The control handles it and the parent never sees it.
    EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, 300, reinterpret_cast<LPARAM>(&hdr)), 5);
    EXPECT_EQ(child.clicks, 1);
    EXPECT_TRUE(wnd.log.size() == 1);
    // An _EX handler answering FALSE lets the parent handle it too.
    child.passOn = true;
    EXPECT_EQ(wnd.SendMessage(WM_NOTIFY, 300, reinterpret_cast<LPARAM>(&hdr)), 7);
    EXPECT_EQ(child.clicks, 2);
    EXPECT_EQ(wnd.log.back(), "notify from 300");
}

TEST_F(MessageMapTest, ControlReflectionTakesTheCommandFromTheParent)
{
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(300, EN_CHANGE), HandleToLParam(child.m_hWnd));
    EXPECT_EQ(child.changes, 1);
    EXPECT_EQ(wnd.log.size(), 1u);
    // A disabled control's command is dropped.
    child.EnableWindow(FALSE);
    // The parent has an ON_EN_CHANGE entry for 301, so a log still at one entry shows that
    // OnEditChange did not run.
    CSelfNotifying other;
    ASSERT_TRUE(other.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 5, 5), &wnd, 301));
    other.EnableWindow(FALSE);
    wnd.SendMessage(WM_COMMAND, MAKEWPARAM(301, EN_CHANGE), HandleToLParam(other.m_hWnd));
    EXPECT_EQ(other.changes, 1); // reflection still reaches the control itself
    EXPECT_EQ(wnd.log.size(), 1u);
}

TEST_F(MessageMapTest, OwnerDrawIsReflectedToTheControl)
{
    COwnerDrawn list;
    ASSERT_TRUE(list.Create(nullptr, nullptr, WS_CHILD, CRect(0, 0, 10, 10), &wnd, 302));
    // This structure carries no window handle, only the control id 302, so the control has to be
    // found by id; DRAWITEMSTRUCT below names its window in hwndItem.
    MEASUREITEMSTRUCT mis{ODT_LISTBOX, 302, 0, 0, 0, 0};
    EXPECT_EQ(wnd.SendMessage(WM_MEASUREITEM, 302, reinterpret_cast<LPARAM>(&mis)), TRUE);
    EXPECT_EQ(mis.itemHeight, 23u);
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_LISTBOX;
    dis.CtlID = 302;
    dis.itemID = 4;
    dis.hwndItem = list.m_hWnd;
    EXPECT_EQ(wnd.SendMessage(WM_DRAWITEM, 302, reinterpret_cast<LPARAM>(&dis)), TRUE);
    EXPECT_EQ(list.drawnItem, 4);
    // A control without the entries leaves the item to the parent's default.
    dis.hwndItem = child.m_hWnd;
    // CtlID still holds 302, the list's id, while the handle now names the other control. Had the
    // item gone to the list, drawnItem would be 9 instead of 4.
    dis.itemID = 9;
    wnd.SendMessage(WM_DRAWITEM, 300, reinterpret_cast<LPARAM>(&dis));
    EXPECT_EQ(list.drawnItem, 4);
}

TEST_F(MessageMapTest, AnEmptyMapPassesMessagesToItsBase)
{
    CEmptyMap empty;
    ASSERT_TRUE(empty.CreateEx(0, AfxRegisterWndClass(0), L"empty", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    EXPECT_EQ(empty.SendMessage(WM_PING, 4, 5), 9);
    EXPECT_EQ(empty.log, (std::vector<std::string>{"base create", "base ping"}));
}

TEST_F(MessageMapTest, RuntimeClassesKnowTheirBases)
{
    EXPECT_TRUE(wnd.IsKindOf(RUNTIME_CLASS(CWnd)));
    EXPECT_TRUE(wnd.IsKindOf(RUNTIME_CLASS(CCmdTarget)));
    // The test classes declare no runtime class of their own, so a CDerivedWnd object reports the
    // one inherited from CWnd.
    EXPECT_STREQ(wnd.GetRuntimeClass()->m_lpszClassName, "CWnd");
}

} // namespace
