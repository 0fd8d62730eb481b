/*
 * Checks what is decided for a window message while the screen is locked: let it pass, swallow it,
 * or swallow it and ask for the unlock dialog. The fixture builds two top-level windows with a
 * child each, and the tests pass hand-made MSG records straight to FilterWhileLocked, so no
 * message loop takes part. The result depends on the message number, on whether the target belongs
 * to the unlock window, and on a third argument that is non-zero once that dialog is coming. The
 * last test uses one window of its own and walks the edges of the input ranges.
 */
#include "shell/ScreenLockFilter.h"

#include "platform/win/Wnd.h"

#include <gtest/gtest.h>

namespace {

// An unlock dialog with an edit child, and the main window with a child.
class ScreenLockFilterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each parent is created before its child, which needs the parent's window. A failed
        // ASSERT here keeps the test body from running on half a set of windows.
        ASSERT_TRUE(m_unlock.CreateEx(0, AfxRegisterWndClass(0), L"unlock", WS_POPUP, CRect(0, 0, 200, 100), nullptr, 0));
        ASSERT_TRUE(m_unlockEdit.Create(AfxRegisterWndClass(0), L"", WS_CHILD, CRect(0, 0, 50, 20), &m_unlock, 1));
        ASSERT_TRUE(m_main.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200),
                                    nullptr, 0));
        ASSERT_TRUE(m_mainChild.Create(AfxRegisterWndClass(0), L"", WS_CHILD, CRect(0, 0, 50, 20), &m_main, 2));
    }
    void TearDown() override
    {
        // Destroying a parent window destroys its children too, so the two child windows are not
        // named here.
        m_unlock.DestroyWindow();
        m_main.DestroyWindow();
    }
    static MSG Message(const CWnd& wnd, UINT message) { return MSG{wnd.GetSafeHwnd(), message, 0, 0, 0, {0, 0}}; }

    CWnd m_unlock;
    CWnd m_unlockEdit;
    CWnd m_main;
    CWnd m_mainChild;
};

} // namespace

TEST_F(ScreenLockFilterTest, InputOutsideTheUnlockDialogIsSwallowed)
{
    const HWND unlock = m_unlock.GetSafeHwnd();
    EXPECT_EQ(FilterWhileLocked(Message(m_mainChild, WM_KEYDOWN), unlock, 0), LOCK_SWALLOW);
    EXPECT_EQ(FilterWhileLocked(Message(m_mainChild, WM_CHAR), unlock, 0), LOCK_SWALLOW);
    EXPECT_EQ(FilterWhileLocked(Message(m_main, WM_MOUSEWHEEL), unlock, 0), LOCK_SWALLOW);
    EXPECT_EQ(FilterWhileLocked(Message(m_main, WM_RBUTTONDOWN), unlock, 0), LOCK_SWALLOW);
    EXPECT_EQ(FilterWhileLocked(Message(m_mainChild, WM_LBUTTONDOWN), unlock, 0), LOCK_SWALLOW_OPEN_UNLOCK);
    // Same click as the line above, but with the dialog already coming: it is still swallowed and
    // no second dialog is asked for.
    EXPECT_EQ(FilterWhileLocked(Message(m_mainChild, WM_LBUTTONDOWN), unlock, 1), LOCK_SWALLOW)
        << "the unlock dialog is already on its way";
    // With no unlock window at all, a click still asks for one.
    EXPECT_EQ(FilterWhileLocked(Message(m_mainChild, WM_LBUTTONDOWN), HWND(), 0), LOCK_SWALLOW_OPEN_UNLOCK);
}

TEST_F(ScreenLockFilterTest, UnlockDialogAndOtherMessagesPass)
{
    const HWND unlock = m_unlock.GetSafeHwnd();
    EXPECT_EQ(FilterWhileLocked(Message(m_unlockEdit, WM_CHAR), unlock, 0), LOCK_PASS);
    EXPECT_EQ(FilterWhileLocked(Message(m_unlockEdit, WM_LBUTTONDOWN), unlock, 0), LOCK_PASS);
    EXPECT_EQ(FilterWhileLocked(Message(m_unlock, WM_KEYDOWN), unlock, 0), LOCK_PASS);
    // Painting and timers are not input, so the locked main window goes on drawing and timing.
    EXPECT_EQ(FilterWhileLocked(Message(m_mainChild, WM_PAINT), unlock, 0), LOCK_PASS);
    EXPECT_EQ(FilterWhileLocked(Message(m_mainChild, WM_TIMER), unlock, 0), LOCK_PASS);
}

TEST_F(ScreenLockFilterTest, TopWindowIsTheFirstPopupOrTheLastAncestor)
{
    // The unlock window has WS_POPUP, so the walk up from the edit stops there; the main window
    // has not, and is found as the end of the parent chain.
    EXPECT_EQ(FindPopupTop(m_unlockEdit.GetSafeHwnd()), m_unlock.GetSafeHwnd());
    EXPECT_EQ(FindPopupTop(m_mainChild.GetSafeHwnd()), m_main.GetSafeHwnd());
}

// While locked, only keyboard (0x0100 to 0x0109) and mouse (0x0200 to
// 0x020D) messages are input: the bounds swallowed, their neighbours passed.
TEST(ScreenLockInput, KeyboardAndMouseRangeBounds)
{
    CWnd main;
    ASSERT_TRUE(main.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr,
                              0));
    const std::vector<std::pair<UINT, LockFilterResult>> cases = {
        {0x00FF, LOCK_PASS},    {0x0100, LOCK_SWALLOW}, {0x0109, LOCK_SWALLOW}, {0x010A, LOCK_PASS},
        {0x01FF, LOCK_PASS},    {0x0200, LOCK_SWALLOW}, {0x0204, LOCK_SWALLOW}, {0x020D, LOCK_SWALLOW},
        {0x020E, LOCK_PASS},    {0x0201, LOCK_SWALLOW_OPEN_UNLOCK}};
    for (const auto& [message, expected] : cases) {
        const MSG msg{main.GetSafeHwnd(), message, 0, 0, 0, {0, 0}};
        EXPECT_EQ(FilterWhileLocked(msg, HWND(), 0), expected) << std::hex << message;
        // Ties the two functions together: a message is swallowed here exactly when it counts as
        // user input.
        EXPECT_EQ(IsUserInputMessage(message), expected != LOCK_PASS) << std::hex << message;
    }
    main.DestroyWindow();
}
