// Probes of the skinned push button: which picture each state shows, the
// stretching, the clicks it reports and its setters.

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Cursor.h"
#include "platform/win/SysMetrics.h"
#include "toolkit/BitmapCut.h"
#include "toolkit/tests/ProbeKit.h"
#include "toolkit/tests/SkinTestKit.h"
#include "toolkit/xSkinButton.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

using namespace skintest;
namespace kt = kavo::test;

namespace {

// Four distinct picture colours, so a single pixel tells which picture the button has drawn.
constexpr COLORREF kNormal = RGB(10, 0, 0);
constexpr COLORREF kPressed = RGB(0, 20, 0);
constexpr COLORREF kHover = RGB(0, 0, 30);
constexpr COLORREF kDisabled = RGB(40, 40, 0);

// Each test gets a fresh 50 x 30 button with id 1001 in a host that records clicks. Skin hands
// over the pictures, the test changes a state, and Shown reads back one pixel of the result.
class ProbeSkinButton : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_button.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 60, 40), &m_host, 1001);
        ASSERT_TRUE(m_button.GetSafeHwnd());
    }
    // A false argument passes a null handle, which means no picture for that state. All four
    // bitmaps are created either way, so the loop can delete them all.
    void Skin(bool normal, bool pressed, bool hover, bool disabled)
    {
        const HBITMAP n = MakeSolid(5, 5, kNormal);
        const HBITMAP p = MakeSolid(5, 5, kPressed);
        const HBITMAP h = MakeSolid(5, 5, kHover);
        const HBITMAP d = MakeSolid(5, 5, kDisabled);
        m_button.SetSkin(normal ? n : HBITMAP(), pressed ? p : HBITMAP(), hover ? h : HBITMAP(),
                         disabled ? d : HBITMAP());
        // The button keeps its own copies.
        for (HBITMAP b : {n, p, h, d})
            ::DeleteObject(b);
    }
    COLORREF Shown(POINT at = POINT{25, 15})
    {
        // Tests set fields such as m_bHighlight directly, so a repaint has to be asked for before
        // grabbing.
        m_button.Invalidate();
        const kt::CGrabbedImage image = kt::Grab(m_button);
        // A grab of the wrong size returns a colour that no test expects, so the comparison fails
        // instead of reading a wrong pixel.
        if (image.width != 50 || image.height != 30)
            return RGB(1, 2, 3);
        return image.Pixel(at.x, at.y);
    }

    // Declared before the button, so the host exists first and is destroyed last.
    probe::CRecordingHost m_host{200, 100};
    CxSkinButton m_button;
};

// Hover, highlight and disabled each fall back to the normal picture when their own is missing.
// The disabled corner is read too, to show that the picture reaches the edge.
TEST_F(ProbeSkinButton, OnlyANormalPictureShowsInEveryState)
{
    Skin(true, false, false, false);
    EXPECT_EQ(Shown(), kNormal);
    m_button.m_bHighlight = TRUE;
    EXPECT_EQ(Shown(), kNormal) << "highlighted";
    m_button.m_bHighlight = FALSE;
    kt::MouseMove(m_button, POINT{25, 15});
    EXPECT_EQ(Shown(), kNormal) << "hovered";
    m_button.EnableWindow(FALSE);
    EXPECT_EQ(Shown(), kNormal) << "disabled";
    EXPECT_EQ(Shown(POINT{0, 0}), kNormal) << "disabled corner";
}

// Each pixel of the 2 x 2 picture covers 25 x 15 pixels of the button. Point (45, 5) falls in the
// right column and upper row, so it shows quad[0][1]; the array is indexed by row first.
TEST_F(ProbeSkinButton, PicturesAreStretchedOverTheWholeButton)
{
    const COLORREF quad[2][2] = {{RGB(1, 0, 0), RGB(2, 0, 0)}, {RGB(3, 0, 0), RGB(4, 0, 0)}};
    const HBITMAP picture = MakePicture(2, 2, [&](int x, int y) { return quad[y][x]; });
    m_button.SetSkin(picture, picture, picture, picture);
    ::DeleteObject(picture);
    EXPECT_EQ(Shown(POINT{5, 5}), quad[0][0]);
    EXPECT_EQ(Shown(POINT{45, 5}), quad[0][1]);
    EXPECT_EQ(Shown(POINT{5, 25}), quad[1][0]);
    EXPECT_EQ(Shown(POINT{45, 25}), quad[1][1]);
}

TEST_F(ProbeSkinButton, HoverShowsTheHoveredPictureUntilTheMouseLeaves)
{
    Skin(true, true, true, true);
    EXPECT_EQ(Shown(), kNormal);
    kt::MouseMove(m_button, POINT{25, 15});
    EXPECT_EQ(Shown(), kHover);
    kt::Leave(m_button);
    kt::PumpEvents();
    EXPECT_EQ(Shown(), kNormal);
    // The mouse has left by now, so the hovered picture can only come from the highlight field.
    m_button.m_bHighlight = TRUE;
    EXPECT_EQ(Shown(), kHover) << "highlight without the mouse";
}

// The states pile up on purpose of the check: hover and highlight stay on while push, focus and
// disabling are tried. Checked wins over them all, even over the disabled picture that Skin
// supplied.
TEST_F(ProbeSkinButton, CheckedShowsThePressedPictureInEveryState)
{
    Skin(true, true, true, true);
    m_button.m_bChecked = TRUE;
    EXPECT_EQ(Shown(), kPressed) << "idle";
    kt::MouseMove(m_button, POINT{25, 15});
    EXPECT_EQ(Shown(), kPressed) << "hovered";
    m_button.m_bHighlight = TRUE;
    EXPECT_EQ(Shown(), kPressed) << "highlighted";
    m_button.SendMessage(BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(Shown(), kPressed) << "pushed";
    m_button.SendMessage(BM_SETSTATE, FALSE, 0);
    m_button.SetFocus();
    EXPECT_EQ(Shown(), kPressed) << "focused";
    m_button.EnableWindow(FALSE);
    EXPECT_EQ(Shown(), kPressed) << "disabled";
}

// BM_SETSTATE pushes the button without any mouse input. The button is still pushed at the second
// look, so the change to the normal picture comes from m_bDownOnPress alone.
TEST_F(ProbeSkinButton, PushedStateFollowsDownOnPress)
{
    Skin(true, true, true, true);
    m_button.SendMessage(BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(Shown(), kPressed);
    m_button.m_bDownOnPress = 0;
    EXPECT_EQ(Shown(), kNormal);
}

// A missing pressed picture is not replaced by the normal one, unlike a missing hovered or
// disabled picture; the plain face colour shows instead. Without a normal picture the face also
// wins over an existing hovered picture. Calling Skin again replaces the earlier set, null handles
// included.
TEST_F(ProbeSkinButton, MissingPicturesFallBackToTheButtonFace)
{
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    // Pushed without a pressed picture.
    Skin(true, false, true, true);
    m_button.SendMessage(BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(Shown(), face) << "pushed";
    m_button.SendMessage(BM_SETSTATE, FALSE, 0);
    // Without a normal picture the face is filled, even when hovered.
    Skin(false, true, true, true);
    EXPECT_EQ(Shown(), face) << "no normal";
    m_button.m_bHighlight = TRUE;
    EXPECT_EQ(Shown(), face) << "no normal, highlighted";
    m_button.m_bHighlight = FALSE;
    // Disabled with no picture at all.
    Skin(false, false, false, false);
    m_button.EnableWindow(FALSE);
    EXPECT_EQ(Shown(), face) << "disabled";
}

// Smoothed text has few pixels of the exact colour, so each channel may differ by up to the
// tolerance. With 40, RGB(220, 30, 30) counts as RGB(255, 0, 0). The channel values widen to int
// before subtraction, so negative differences are handled.
int CountNear(const kt::CGrabbedImage& image, COLORREF colour, int tolerance)
{
    int n = 0;
    for (const COLORREF p : image.pixels)
        if (std::abs(GetRValue(p) - GetRValue(colour)) <= tolerance &&
            std::abs(GetGValue(p) - GetGValue(colour)) <= tolerance &&
            std::abs(GetBValue(p) - GetBValue(colour)) <= tolerance)
            ++n;
    return n;
}

// Pure red lies far outside the tolerance of the four picture colours, so a red count stems from
// the caption. The disabled caption must show both system colours and no red at all.
TEST_F(ProbeSkinButton, DisabledCaptionIsEmbossedInHighlightAndGreyText)
{
    Skin(true, true, true, true);
    m_button.SetText(L"WWWW");
    m_button.m_clrCaption = RGB(255, 0, 0);
    m_button.Invalidate();
    kt::CGrabbedImage image = kt::Grab(m_button);
    EXPECT_GT(CountNear(image, RGB(255, 0, 0), 40), 0) << "enabled caption in m_clrCaption";

    m_button.EnableWindow(FALSE);
    m_button.Invalidate();
    image = kt::Grab(m_button);
    EXPECT_GT(CountNear(image, ::GetSysColor(COLOR_BTNHIGHLIGHT), 40), 0);
    EXPECT_GT(CountNear(image, ::GetSysColor(COLOR_GRAYTEXT), 40), 0);
    EXPECT_EQ(CountNear(image, RGB(255, 0, 0), 40), 0) << "not in the caption colour";
}

// Windows sends the second press of a double click as WM_LBUTTONDBLCLK rather than WM_LBUTTONDOWN,
// so the button must treat it as a press to report two clicks.
TEST_F(ProbeSkinButton, DoubleClickGivesTwoClickNotifications)
{
    Skin(true, true, true, true);
    kt::DoubleClick(m_button, POINT{25, 15});
    kt::PumpEvents();
    EXPECT_EQ(m_host.Clicks(1001), 2);
}

// The release point lies outside the 50 x 30 button, so neither the pressed nor the hovered
// picture may remain.
TEST_F(ProbeSkinButton, DraggingOffGivesNoClickAndTheNormalLook)
{
    Skin(true, true, true, true);
    kt::Drag(m_button, POINT{25, 15}, POINT{150, 80});
    kt::PumpEvents();
    EXPECT_EQ(m_host.Clicks(1001), 0);
    EXPECT_EQ(Shown(), kNormal);
}

// A button that, at the first move of a drag, looks at itself, then is moved
// back onto itself and off again, looking each time.
class CDragBackButton : public CxSkinButton
{
public:
    // Acts on the first mouse move only and plays a whole drag inside it. The extra moves go
    // straight to the base class, with MK_LBUTTON saying that the button is still held.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_MOUSEMOVE || m_done)
            return CxSkinButton::WindowProc(message, wParam, lParam);
        // Set before the first look, so that a mouse move arriving during the steps below passes
        // straight through instead of starting them again.
        m_done = true;
        m_looks.push_back(Look());  // pressed on it
        // The look before this call still shows the press; the move itself, off the button, is
        // what changes the picture.
        const LRESULT result = CxSkinButton::WindowProc(message, wParam, lParam);
        m_looks.push_back(Look());  // dragged off
        CxSkinButton::WindowProc(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(25, 15));
        m_looks.push_back(Look());  // dragged back
        CxSkinButton::WindowProc(WM_MOUSEMOVE, MK_LBUTTON, lParam);
        m_looks.push_back(Look());  // off again
        return result;
    }
    COLORREF Look()
    {
        Invalidate();
        const kt::CGrabbedImage image = kt::Grab(*this);
        // The bounds check avoids reading outside a small grab; the substitute colour matches none
        // of the pictures.
        return image.width > 25 && image.height > 15 ? image.Pixel(25, 15) : RGB(1, 2, 3);
    }
    std::vector<COLORREF> m_looks;
    bool m_done = false;
};

TEST(ProbeSkinButtonDrag, DraggingBackShowsThePressedPictureAgain)
{
    probe::CRecordingHost host(200, 100);
    CDragBackButton button;
    button.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 60, 40), &host, 1001);
    const HBITMAP n = MakeSolid(5, 5, kNormal);
    const HBITMAP p = MakeSolid(5, 5, kPressed);
    const HBITMAP h = MakeSolid(5, 5, kHover);
    // The normal picture doubles as the disabled one, so only three bitmaps exist and each is
    // deleted once.
    button.SetSkin(n, p, h, n);
    for (HBITMAP b : {n, p, h})
        ::DeleteObject(b);
    kt::Drag(button, POINT{25, 15}, POINT{150, 80});
    kt::PumpEvents();
    // Stops the test here if the drag brought no mouse move, since the indexing below needs four
    // looks.
    ASSERT_EQ(button.m_looks.size(), 4U);
    EXPECT_EQ(button.m_looks[0], kPressed) << "pressed on it";
    EXPECT_EQ(button.m_looks[1], kNormal) << "dragged off";
    EXPECT_EQ(button.m_looks[2], kPressed) << "dragged back";
    EXPECT_EQ(button.m_looks[3], kNormal) << "off again";
    EXPECT_EQ(host.Clicks(1001), 0) << "released off the button";
}

// An empty text leaves the caption as it was, while a second tool tip replaces the first. SetSkin
// clears the border and the focus inset, so an inset has to be set after the skin.
TEST_F(ProbeSkinButton, SettersKeepTheirDocumentedEffects)
{
    m_button.SetText(L"Go");
    m_button.SetText(L"");
    EXPECT_STREQ(m_button.m_strCaption.GetString(), L"Go");

    m_button.m_bBorder = TRUE;
    m_button.m_nFocusInset = 3;
    Skin(true, false, false, false);
    EXPECT_EQ(m_button.m_bBorder, FALSE);
    EXPECT_EQ(m_button.m_nFocusInset, 0);

    m_button.SetToolTipText(L"first");
    m_button.SetToolTipText(L"second");
    EXPECT_STREQ(m_button.GetToolTipText().GetString(), L"second");
}

TEST_F(ProbeSkinButton, CursorIsShownOverTheButtonWhenSet)
{
    Skin(true, true, true, true);
    // WM_SETCURSOR carries the hit-test code in the low word and the mouse message in the high
    // word.
    const LPARAM over = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
    const LPARAM wparam = static_cast<LPARAM>(m_button.GetSafeHwnd().Value());
    m_button.m_hCursor = ::LoadCursor(HINSTANCE(), IDC_HAND);
    ::SetCursor(::LoadCursor(HINSTANCE(), IDC_ARROW));
    // The cursor was set to the arrow just before, so finding m_hCursor afterwards proves the
    // change. The non-zero answer tells Windows that the message was handled.
    EXPECT_NE(m_button.SendMessage(WM_SETCURSOR, static_cast<WPARAM>(wparam), over), 0);
    EXPECT_EQ(::GetCursor(), m_button.m_hCursor);
}

TEST_F(ProbeSkinButton, FocusRectangleIsDrawnInsideByTheInset)
{
    Skin(true, true, true, true);
    const auto marked = [&] {
        m_button.Invalidate();
        const kt::CGrabbedImage image = kt::Grab(m_button);
        int n = 0;
        // Counts along column 3, where the left side of a rectangle inset by 3 runs. Rows 4 to 25
        // leave out its top and bottom edges at rows 3 and 26. The focus rectangle is dotted, so
        // the test asks for some marked pixels, not all 22.
        for (int y = 4; y < 26; ++y)
            if (image.Pixel(3, y) != kNormal)
                ++n;
        return n;
    };
    kt::Click(m_button, POINT{25, 15});  // activates the host and focuses the button
    // Without this the hovered picture would stay, and every pixel would differ from kNormal.
    kt::Leave(m_button);
    kt::PumpEvents();
    m_button.SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), &m_button) << "the button has the focus (fixture)";
    EXPECT_EQ(marked(), 0) << "no inset, no focus rectangle";
    m_button.m_nFocusInset = 3;
    EXPECT_GT(marked(), 0) << "focus rectangle three pixels inside";
    // The inset stays at 3, so the rectangle vanishes because of the lost focus alone.
    m_host.SetFocus();
    EXPECT_EQ(marked(), 0) << "without the focus";
}

// Right and bottom are exclusive: from (2, 1) to (5, 4) gives 3 x 3 pixels. The source stores its
// coordinates in red and green, so the first pixel must be (2, 1) and the last (4, 3). A null
// source or destination gives FALSE.
TEST(ProbeCopyBitmapRect, CopiesThePieceOrReportsNothingToCopy)
{
    const HBITMAP source = MakePicture(10, 8, [](int x, int y) { return RGB(x, y, 7); });
    CBitmap dest;
    EXPECT_EQ(CopyBitmapRect(source, &dest, 2, 1, 5, 4), TRUE);
    int width = 0;
    const auto pixels = PixelsOf(dest, &width);
    ASSERT_EQ(width, 3);
    ASSERT_EQ(pixels.size(), 9U);
    EXPECT_EQ(pixels[0], RGB(2, 1, 7));
    EXPECT_EQ(pixels[8], RGB(4, 3, 7));
    EXPECT_EQ(CopyBitmapRect(HBITMAP(), &dest, 0, 0, 2, 2), FALSE);
    EXPECT_EQ(CopyBitmapRect(source, nullptr, 0, 0, 2, 2), FALSE);
    ::DeleteObject(source);
}

}  // namespace
