// The screen button's looks on an offscreen grab, its clicks as its parent
// sees them, and the six split buttons.

#include "tvwall/ScreenSplitButton.h"
#include "tvwall/VmsChannelButton.h"

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Cursor.h"
#include "platform/win/Dc.h"
#include "platform/win/WinApp.h"
#include "toolkit/BitmapCut.h"
#include "toolkit/SkinImageCache.h"
#include "toolkit/tests/SkinTestKit.h"
#include "toolkit/xSkinButton.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives a real CVmsChannelButton inside a popup parent and checks it from three sides: pixels
// grabbed after a forced repaint, the WM_VMS_SCREEN_* messages the parent records, and the
// button's own state. The fixture makes a fresh parent and button for each test. The split button
// tests need only the parent and its device context, and build CxSkinButton objects from rows of
// ScreenSplitButtonTable. Drawing is judged by exact colour, so the two caption colours here must
// equal the ones the button paints with.
constexpr COLORREF kActiveText = RGB(21, 167, 252);
constexpr COLORREF kCaptionText = RGB(179, 179, 179);

// The message map makes the notifications arrive as they would in a real parent. An ON_MESSAGE
// handler is given only wParam and lParam, so each handler adds its own message id before Record
// stores the entry.
class CButtonParent : public CWnd
{
public:
    // In order of arrival, each entry is the message, then wParam and lParam; a press on the
    // fixture's button gives {WM_VMS_SCREEN_DOWN, {3, 7}}.
    std::vector<std::pair<UINT, std::pair<int, int>>> received;

protected:
    DECLARE_MESSAGE_MAP()
    LRESULT OnDown(WPARAM w, LPARAM l) { return Record(WM_VMS_SCREEN_DOWN, w, l); }
    LRESULT OnRight(WPARAM w, LPARAM l) { return Record(WM_VMS_SCREEN_RIGHT_DOWN, w, l); }
    LRESULT OnUp(WPARAM w, LPARAM l) { return Record(WM_VMS_SCREEN_UP, w, l); }

private:
    LRESULT Record(UINT message, WPARAM w, LPARAM l)
    {
        received.push_back({message, {static_cast<int>(w), static_cast<int>(l)}});
        return 0;
    }
};

BEGIN_MESSAGE_MAP(CButtonParent, CWnd)
    ON_MESSAGE(WM_VMS_SCREEN_DOWN, &CButtonParent::OnDown)
    ON_MESSAGE(WM_VMS_SCREEN_RIGHT_DOWN, &CButtonParent::OnRight)
    ON_MESSAGE(WM_VMS_SCREEN_UP, &CButtonParent::OnUp)
END_MESSAGE_MAP()

class ScreenButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), L"wall", WS_POPUP | WS_VISIBLE, CRect(0, 0, 200, 100),
                                      nullptr, 0));
        ASSERT_TRUE(m_button.Create(L"Screen 1", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 130, 70),
                                    &m_parent, 0));
        // The two keys differ, so a notification that swapped wall and screen would fail the
        // comparison.
        m_button.m_nWallKey = 3;
        m_button.m_nScreenKey = 7;
    }

    // Counts exact matches only. Blended edge pixels of the text are missed, which is why callers
    // compare with zero or with another count and not with a fixed number.
    int PixelsOf(COLORREF colour)
    {
        m_button.Invalidate(TRUE);
        // UpdateWindow paints at once instead of waiting for the message loop, so the grab shows
        // the state the test has just set.
        m_button.UpdateWindow();
        const kavo::test::CGrabbedImage image = kavo::test::Grab(m_button.GetSafeHwnd());
        int count = 0;
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.Pixel(x, y) == colour)
                    ++count;
        return count;
    }
    int ActivePixels() { return PixelsOf(kActiveText); }

    CButtonParent m_parent;
    CVmsChannelButton m_button;
};

TEST_F(ScreenButtonTest, SelectedShowsTheActiveCaptionAndDisabledOnlyTheGreyOne)
{
    EXPECT_EQ(ActivePixels(), 0);
    m_button.SetSelected(true);
    EXPECT_GT(ActivePixels(), 0);
    // The selection is left on, so the zero below proves that the disabled look wins over the
    // selected one.
    m_button.EnableWindow(FALSE);
    EXPECT_EQ(ActivePixels(), 0) << "a disabled button shows neither frame, mark nor active caption";
}

TEST_F(ScreenButtonTest, AnUnselectedNameIsDrawnInTheSkinsCaptionGreyNotBlack)
{
    EXPECT_GT(PixelsOf(kCaptionText), 0) << "readable on a dark wall picture";
    EXPECT_EQ(PixelsOf(RGB(0, 0, 0)), 0);
    m_button.SetSelected(true);
    EXPECT_EQ(PixelsOf(kCaptionText), 0) << "the selected name is in the active colour";
}

TEST_F(ScreenButtonTest, ClicksToggleAndReportTheKeys)
{
    // SendMessage returns after the button has handled the message, so no pumping is needed. The
    // first click selects and the second unselects, hence IsSelected is false at the end.
    m_button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    m_button.SendMessage(WM_LBUTTONUP, 0, 0);
    m_button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, 0);
    m_button.SendMessage(WM_LBUTTONUP, 0, 0);
    m_button.SendMessage(WM_RBUTTONDOWN, MK_RBUTTON, 0);
    EXPECT_FALSE(m_button.IsSelected());
    // Comparing whole vectors also fixes the order and rules out extra messages: a left click
    // reports press and release, the right button its press alone.
    const std::vector<std::pair<UINT, std::pair<int, int>>> expected = {
        {WM_VMS_SCREEN_DOWN, {3, 7}}, {WM_VMS_SCREEN_UP, {3, 7}},       {WM_VMS_SCREEN_DOWN, {3, 7}},
        {WM_VMS_SCREEN_UP, {3, 7}},   {WM_VMS_SCREEN_RIGHT_DOWN, {3, 7}},
    };
    EXPECT_EQ(m_parent.received, expected);
}

TEST_F(ScreenButtonTest, SplitButtonsComeFromTheirTable)
{
    CClientDC dc(&m_parent);
    CxSkinButton none;
    // Rows run from 0 to 5, so 6 is just past the table; the next call has a valid row but no
    // button. Both must return without creating a window.
    CreateScreenSplitButton(6, &m_parent, &dc, &none, nullptr, RGB(1, 2, 3));
    CreateScreenSplitButton(0, &m_parent, &dc, nullptr, nullptr, RGB(1, 2, 3));
    EXPECT_FALSE(none.GetSafeHwnd());

    CxSkinButton four;
    const COLORREF before = four.m_clrCaption;
    CreateScreenSplitButton(1, &m_parent, &dc, &four, nullptr, RGB(1, 2, 3));
    ASSERT_TRUE(four.GetSafeHwnd());
    // The ids checked in this test fit 4744 plus the row: 4745 for row 1 and 4749 for row 5.
    EXPECT_EQ(four.GetDlgCtrlID(), 4745);
    EXPECT_EQ(four.m_clrCaption, before) << "no caption, no colour";

    CxSkinButton thirtySix;
    const CString caption(L"36");
    CreateScreenSplitButton(5, &m_parent, &dc, &thirtySix, &caption, RGB(1, 2, 3));
    EXPECT_EQ(thirtySix.GetDlgCtrlID(), 4749);
    EXPECT_EQ(thirtySix.m_clrCaption, RGB(1, 2, 3));
    EXPECT_EQ(ScreenSplitButtonTable[5].source.top, 154);
    EXPECT_EQ(ScreenSplitButtonTable[5].split, 36);
}

// Each state of a split button is cut from its own picture at the row's
// rectangle; a picture the skin lacks leaves that state without one (the
// checked split shows the pressed state).
TEST_F(ScreenButtonTest, SplitButtonStatesComeFromTheirPicturesAndAMissingOneGivesNone)
{
    SkinImageCache& cache = SkinImageCache::Instance();
    // Every pixel carries its own position, red for x and green for y, so a cut piece tells where
    // it was taken from. Both sizes stay below 256 and fit a colour byte.
    cache.Store(L"TvWall_Wnd_normal.bmp", skintest::MakePicture(40, 190, [](int x, int y) { return RGB(x, y, 0); }));
    CClientDC dc(&m_parent);
    CxSkinButton nine;
    CreateScreenSplitButton(2, &m_parent, &dc, &nine, nullptr, RGB(1, 2, 3));
    const HBITMAP normal = nine.CurrentPicture();
    EXPECT_EQ(SkinBitmapSize(normal).cx, 31);
    EXPECT_EQ(SkinBitmapSize(normal).cy, 27);
    const std::vector<COLORREF> pixels = skintest::PixelsOf(normal);
    ASSERT_FALSE(pixels.empty());
    // Row 2 is cut from x 9, y 64; with its 31 by 27 size it ends at x 40, exactly the picture's
    // width.
    EXPECT_EQ(pixels[0], RGB(9, 64, 0));
    nine.m_bChecked = TRUE;
    EXPECT_EQ(nine.CurrentPicture(), HBITMAP()) << "no pressed picture in the skin";
    // The cache is one shared instance, so the stored picture would otherwise still be there for
    // later tests.
    cache.Clear();
}

// The mouse over a button lights it in the active colour on the next tick of
// its hover timer; leaving it puts the highlight out again. Over a lit button
// the cursor is the hand.
TEST_F(ScreenButtonTest, TheHoverTimerLightsTheButtonUnderTheMouseAndPutsItOut)
{
    CRect rect;
    m_button.GetWindowRect(&rect);
    ::SetCursorPos(rect.CenterPoint().x, rect.CenterPoint().y);
    m_button.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(60, 30));
    // Pumping lets the timer message be delivered. The later checks need a lit button, so a
    // timeout ends the test here.
    ASSERT_TRUE(kavo::test::PumpUntil([] { return CVmsChannelButton::IsHoverHighlightShown(); }));
    EXPECT_GT(ActivePixels(), 0) << "the hovered name in the active colour";
    EXPECT_EQ(m_button.SendMessage(WM_SETCURSOR, WPARAM(m_button.GetSafeHwnd()), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)),
              TRUE);
    ::SetCursorPos(rect.right + 50, rect.bottom + 50);
    // No mouse message is sent this time; the tick itself has to notice that the cursor has gone.
    ASSERT_TRUE(kavo::test::PumpUntil([] { return !CVmsChannelButton::IsHoverHighlightShown(); }));
    EXPECT_EQ(ActivePixels(), 0);
}

// The number of the linked video window shows only on a button that is told
// to show it, and only while a window is linked: 0 is a window, -1 none.
TEST_F(ScreenButtonTest, TheLinkIndexIsDrawnBelowTheNameOnlyWhenShownAndSet)
{
    auto lowerHalfInk = [this] {
        m_button.Invalidate(TRUE);
        m_button.UpdateWindow();
        const kavo::test::CGrabbedImage image = kavo::test::Grab(m_button.GetSafeHwnd());
        int count = 0;
        // Starts 8 pixels below the middle, row 38 of the 60 pixel high button. Parts of the name
        // may still reach in, so the tests compare with a count taken without a number.
        for (int y = image.height / 2 + 8; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                if (image.Pixel(x, y) == kCaptionText)
                    ++count;
        return count;
    };
    const int withoutNumber = lowerHalfInk();
    m_button.SetLinkIndex(0);
    EXPECT_EQ(lowerHalfInk(), withoutNumber) << "the flag is off";
    m_button.m_bShowLink = true;
    EXPECT_GT(lowerHalfInk(), withoutNumber) << "window 0 is drawn as 0";
    // The flag stays on, so the missing index alone must remove the number.
    m_button.SetLinkIndex(-1);
    EXPECT_EQ(lowerHalfInk(), withoutNumber);
}

// The first tip makes the button's tool tip; a later one only changes its text.
TEST_F(ScreenButtonTest, TheToolTipIsMadeOnceAndThenOnlyRetold)
{
    EXPECT_EQ(m_button.GetToolTip(), CString());
    m_button.SetToolTip(L"Screen 1 of Main Wall");
    EXPECT_EQ(m_button.GetToolTip(), CString(L"Screen 1 of Main Wall"));
    m_button.SetToolTip(L"Screen 1");
    EXPECT_EQ(m_button.GetToolTip(), CString(L"Screen 1"));
}

} // namespace
