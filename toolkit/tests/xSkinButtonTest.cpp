#include "toolkit/xSkinButton.h"

#include "platform/testing/Contrast.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Cursor.h"
#include "platform/win/Edit.h"
#include "platform/win/SysMetrics.h"
#include "toolkit/tests/SkinTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

using namespace skintest;
namespace kt = kavo::test;

namespace {

constexpr COLORREF kNormal = RGB(10, 10, 10);
constexpr COLORREF kPressed = RGB(20, 20, 20);
constexpr COLORREF kHover = RGB(30, 30, 30);
constexpr COLORREF kDisabled = RGB(40, 40, 40);

// Counts the click notifications of its children.
class CClickHost : public CHostWnd
{
public:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (HIWORD(wParam) == BN_CLICKED)
            ++m_clicks;
        return CHostWnd::OnCommand(wParam, lParam);
    }
    int m_clicks = 0;
};

// Whether a tool tip shows.
bool TipShown()
{
    for (HWND tip : kt::FindWindowsByClass(L"tooltips_class32"))
        if (kt::IsVisible(tip))
            return true;
    return false;
}

class SkinButton : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_button.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 60, 40), &m_host, 7);
        const HBITMAP normal = MakeSolid(50, 30, kNormal);
        const HBITMAP pressed = MakeSolid(50, 30, kPressed);
        const HBITMAP hover = MakeSolid(50, 30, kHover);
        const HBITMAP disabled = MakeSolid(50, 30, kDisabled);
        m_button.SetSkin(normal, pressed, hover, disabled);
        for (HBITMAP h : {normal, pressed, hover, disabled})
            ::DeleteObject(h);
        kt::PumpEvents();
    }
    COLORREF Shown() { return kt::Grab(m_button).Pixel(25, 15); }

    CClickHost m_host;
    CxSkinButton m_button;
};

TEST_F(SkinButton, PictureFollowsTheState)
{
    EXPECT_EQ(Shown(), kNormal);
    m_button.m_bHighlight = TRUE;
    EXPECT_EQ(Shown(), kHover);
    m_button.m_bHighlight = FALSE;
    m_button.m_bChecked = TRUE;
    EXPECT_EQ(Shown(), kPressed);
    m_button.SetState(TRUE);
    m_button.m_bDownOnPress = 0;
    EXPECT_EQ(Shown(), kPressed);
    m_button.m_bChecked = FALSE;
    EXPECT_EQ(Shown(), kNormal);
    m_button.m_bDownOnPress = 1;
    EXPECT_EQ(Shown(), kPressed);
    m_button.SetState(FALSE);
    m_button.EnableWindow(FALSE);
    EXPECT_EQ(Shown(), kDisabled);
}

// Without a disabled picture of its own (none, or one with the normal
// picture's pixels) a disabled button shows its normal picture greyed: it
// must not pass for a button that can be pressed.
TEST_F(SkinButton, OnlyANormalPictureServesEveryStateGreyedWhenDisabled)
{
    constexpr COLORREF kTinted = RGB(40, 60, 90);
    // Its grey level (weights 77, 150, 29 of 256): a flat picture keeps its
    // brightness and loses its colour.
    constexpr COLORREF kGreyed = RGB(57, 57, 57);
    const HBITMAP normal = MakeSolid(50, 30, kTinted);
    const HBITMAP sameAsNormal = MakeSolid(50, 30, kTinted);
    for (const HBITMAP disabled : {HBITMAP(), sameAsNormal}) {
        m_button.EnableWindow(TRUE);
        m_button.SetSkin(normal, HBITMAP(), HBITMAP(), disabled);
        m_button.m_bHighlight = TRUE;
        EXPECT_EQ(Shown(), kTinted);
        m_button.m_bHighlight = FALSE;
        m_button.EnableWindow(FALSE);
        EXPECT_EQ(Shown(), kGreyed);
    }
    ::DeleteObject(sameAsNormal);
    ::DeleteObject(normal);
}

// A disabled tab among enabled ones on a dark skin: its greyed picture is
// flattened toward its own mean, never lighter than the enabled tabs beside
// it (halfway to the middle grey it read as the chosen tab).
TEST_F(SkinButton, AGreyedDarkPictureIsNoLighterThanItsEnabledSelf)
{
    // A dark tab face with a lighter rim, as the alarm centre's tabs are drawn.
    const HBITMAP normal =
        MakePicture(50, 30, [](int x, int y) { return x < 2 || y < 2 ? RGB(90, 100, 120) : RGB(40, 45, 55); });
    m_button.SetSkin(normal, HBITMAP(), HBITMAP(), HBITMAP());
    const kt::CGrabbedImage enabled = kt::Grab(m_button);
    m_button.EnableWindow(FALSE);
    const kt::CGrabbedImage disabled = kt::Grab(m_button);
    auto grey = [](COLORREF c) { return (GetBValue(c) * 29 + GetGValue(c) * 150 + GetRValue(c) * 77) / 256; };
    long long enabledSum = 0;
    long long disabledSum = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 50; ++x) {
            enabledSum += grey(enabled.Pixel(x, y));
            disabledSum += grey(disabled.Pixel(x, y));
            const COLORREF c = disabled.Pixel(x, y);
            EXPECT_TRUE(GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c)) << x << "," << y;
        }
    EXPECT_LE(disabledSum, enabledSum + 50 * 30) << "the disabled tab is lighter than its enabled self";
    EXPECT_LT(grey(disabled.Pixel(0, 0)), grey(enabled.Pixel(0, 0))) << "its rim is flattened";
    ::DeleteObject(normal);
}

TEST_F(SkinButton, DraggingOffGivesNoClickAndTheNormalLook)
{
    kt::Drag(m_button, POINT{25, 15}, POINT{200, 200});
    kt::PumpEvents();
    EXPECT_EQ(m_host.m_clicks, 0);
    EXPECT_FALSE(m_button.GetState() & BST_PUSHED);
    EXPECT_EQ(m_button.m_bPressed, 0);

    kt::Click(m_button);
    kt::PumpEvents();
    EXPECT_EQ(m_host.m_clicks, 1);
}

TEST_F(SkinButton, DoubleClickGivesTwoClicks)
{
    kt::DoubleClick(m_button);
    kt::PumpEvents();
    EXPECT_EQ(m_host.m_clicks, 2);
}

TEST_F(SkinButton, TheMouseOverItShowsTheHoveredPictureUntilItLeaves)
{
    kt::MouseMove(m_button, POINT{25, 15});
    kt::PumpEvents();
    EXPECT_EQ(m_button.m_bHover, 1);
    EXPECT_EQ(Shown(), kHover);
    kt::Leave(m_button);
    kt::PumpEvents();
    EXPECT_EQ(m_button.m_bHover, 0);
    EXPECT_EQ(Shown(), kNormal);
}

// A click on the button hides its tip, and the tip stays away while the mouse
// stays on the button (in full screen the strip's "Channel List" tip stood
// over the list its click opened); once the mouse has left, it comes back.
TEST_F(SkinButton, AfterAClickItsTipStaysAwayUntilTheMouseLeaves)
{
    kt::CManualTimers timers;
    m_button.SetToolTipText(L"Channel List");
    kt::MouseMove(m_button, POINT{25, 15});
    timers.Advance(100);
    ASSERT_TRUE(TipShown());
    kt::Click(m_button, POINT{25, 15});
    kt::PumpEvents();
    EXPECT_FALSE(TipShown()) << "the click hides the tip";
    for (int x = 26; x < 30; ++x) {
        kt::MouseMove(m_button, POINT{x, 16});
        timers.Advance(1000);
        EXPECT_FALSE(TipShown()) << "moving on the clicked button, at " << x;
    }
    kt::Leave(m_button);
    kt::PumpEvents();
    kt::MouseMove(m_button, POINT{25, 15});
    timers.Advance(100);
    EXPECT_TRUE(TipShown()) << "back on the button after leaving it";
}

// A button whose window hides under the still pointer after its click (the
// full-screen strip hides as the pointer leaves the screen's edge, quicker
// than the button hears the pointer go) never hears the pointer leave: when
// its window shows again, resting on the button brings its tip back, at
// every use.
TEST_F(SkinButton, AfterItsWindowHidItsTipShowsAgainAtTheNextHover)
{
    kt::CManualTimers timers;
    m_button.SetToolTipText(L"PTZ Control");
    for (int use = 0; use < 3; ++use) {
        kt::MouseMove(m_button, POINT{25, 15});
        timers.Advance(50);
        EXPECT_TRUE(TipShown()) << "hover " << use;
        kt::Click(m_button, POINT{25, 15});
        kt::PumpEvents();
        EXPECT_FALSE(TipShown()) << "the click hides the tip";
        m_host.ShowWindow(SW_HIDE);
        kt::PumpEvents();
        m_host.ShowWindow(SW_SHOWNOACTIVATE);
        kt::PumpEvents();
    }
}

// A disabled caption reads as disabled on its face: on a light face it is
// embossed as the system's grey buttons are; on a dark one it sinks toward
// the face, with no bright emboss that would pass for an enabled caption.
TEST_F(SkinButton, DisabledCaptionIsDimmedOnItsFace)
{
    const struct
    {
        const char* name;
        COLORREF face;
        COLORREF caption;
    } cases[] = {{"dark face", kNormal, RGB(255, 255, 255)}, {"light face", RGB(212, 208, 200), RGB(0, 0, 0)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const HBITMAP normal = MakeSolid(50, 30, c.face);
        m_button.SetSkin(normal, HBITMAP(), HBITMAP(), HBITMAP());
        ::DeleteObject(normal);
        m_button.SetText(L"WWWW");
        m_button.m_clrCaption = c.caption;
        // The strongest contrast of the caption with the face beside it.
        const auto caption = [this] {
            const kt::CGrabbedImage shot = kt::Grab(m_button);
            const COLORREF face = shot.Pixel(1, shot.height / 2);
            double best = 1.0;
            bool highlight = false;
            for (int y = 0; y < shot.height; ++y)
                for (int x = 0; x < shot.width; ++x) {
                    const COLORREF p = shot.Pixel(x, y);
                    best = std::max(best, kt::ContrastRatio(p, face));
                    highlight = highlight || (GetRValue(p) >= 240 && GetGValue(p) >= 240 && GetBValue(p) >= 240);
                }
            return std::make_pair(best, highlight);
        };
        m_button.EnableWindow(TRUE);
        const double enabled = caption().first;
        m_button.EnableWindow(FALSE);
        const auto [disabled, highlight] = caption();
        EXPECT_LT(disabled, enabled / 2) << "dimmed against its enabled self";
        EXPECT_GT(disabled, 1.5) << "still there to read";
        EXPECT_EQ(highlight, c.face != kNormal) << "an emboss only on the light face";
    }
}

TEST_F(SkinButton, EmptyCaptionKeepsTheOldOne)
{
    m_button.SetText(L"Play");
    m_button.SetText(L"");
    EXPECT_EQ(m_button.m_strCaption, CString(L"Play"));
}

TEST_F(SkinButton, CursorIsShownOverTheButtonWhenSet)
{
    const LPARAM over = MAKELPARAM(HTCLIENT, WM_MOUSEMOVE);
    const WPARAM self = static_cast<WPARAM>(m_button.GetSafeHwnd().Value());
    m_button.m_hCursor = ::LoadCursor(HINSTANCE(), IDC_HAND);
    ::SetCursor(::LoadCursor(HINSTANCE(), IDC_ARROW));
    EXPECT_NE(m_button.SendMessage(WM_SETCURSOR, self, over), 0);
    EXPECT_EQ(::GetCursor(), m_button.m_hCursor);
}

// The focus rectangle lies the inset inside the edge, and only with the focus.
TEST_F(SkinButton, FocusRectangleIsDrawnInsideByTheInset)
{
    const auto marked = [&] {
        m_button.Invalidate();
        const kt::CGrabbedImage image = kt::Grab(m_button);
        int n = 0;
        for (int y = 4; y < 26; ++y)
            if (image.Pixel(3, y) != kNormal)
                ++n;
        return n;
    };
    kt::Click(m_button, POINT{25, 15});
    kt::Leave(m_button);
    kt::PumpEvents();
    m_button.SetFocus();
    ASSERT_EQ(CWnd::GetFocus(), &m_button);
    EXPECT_EQ(marked(), 0) << "no inset, no focus rectangle";
    m_button.m_nFocusInset = 3;
    EXPECT_GT(marked(), 0) << "focus rectangle three pixels inside";
    m_host.SetFocus();
    EXPECT_EQ(marked(), 0) << "without the focus";
}

// Without a normal picture the button is filled with the button face, but a
// press on it still shows its pressed picture.
TEST_F(SkinButton, WithoutANormalPictureThePressedPictureStillShows)
{
    const HBITMAP pressed = MakeSolid(50, 30, kPressed);
    m_button.SetSkin(HBITMAP(), pressed, HBITMAP(), HBITMAP());
    ::DeleteObject(pressed);
    m_button.Invalidate();
    EXPECT_EQ(Shown(), ::GetSysColor(COLOR_BTNFACE));
    kt::Press(m_button, POINT{25, 15});
    ASSERT_TRUE(m_button.GetState() & BST_PUSHED);
    EXPECT_EQ(Shown(), kPressed);
    kt::Release(m_button, POINT{25, 15});
    kt::PumpEvents();
    EXPECT_EQ(Shown(), ::GetSysColor(COLOR_BTNFACE));
}

TEST_F(SkinButton, SetSkinClearsBorderAndFocusInset)
{
    m_button.m_bBorder = TRUE;
    m_button.m_nFocusInset = 3;
    const HBITMAP normal = MakeSolid(50, 30, kNormal);
    m_button.SetSkin(normal, HBITMAP(), HBITMAP(), HBITMAP());
    ::DeleteObject(normal);
    EXPECT_EQ(m_button.m_bBorder, FALSE);
    EXPECT_EQ(m_button.m_nFocusInset, 0);
}

TEST_F(SkinButton, CaptionTakesItsColour)
{
    m_button.SetText(L"WWWW");
    const struct
    {
        COLORREF colour;
        bool red;
    } cases[] = {{RGB(255, 0, 0), true}, {RGB(0, 0, 255), false}};
    for (const auto& c : cases)
    {
        m_button.m_clrCaption = c.colour;
        m_button.Invalidate();
        EXPECT_EQ(CountWhere(kt::Grab(m_button), CRect(0, 0, 50, 30), Reddish) > 0, c.red) << std::hex << c.colour;
    }
}

// m_bBorder draws an edge round the picture; without it the picture reaches the edge.
TEST_F(SkinButton, BorderDrawsAnEdge)
{
    for (const BOOL border : {FALSE, TRUE})
    {
        m_button.m_bBorder = border;
        m_button.Invalidate();
        const kt::CGrabbedImage image = kt::Grab(m_button);
        EXPECT_EQ(image.Pixel(0, 15) != kNormal, border == TRUE) << border;
        EXPECT_EQ(image.Pixel(25, 15), kNormal);
    }
}

TEST_F(SkinButton, SecondTipTextReplacesTheFirst)
{
    m_button.SetToolTipText(L"One");
    m_button.SetToolTipText(L"Two");
    EXPECT_EQ(m_button.GetToolTipText(), CString(L"Two"));
}

// Losing the focus while pressed gives the capture back and clears the press.
TEST_F(SkinButton, KillFocusEndsThePress)
{
    CEdit other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(100, 100, 150, 120), &m_host, 8));
    m_button.SetFocus();
    m_button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(25, 15));
    EXPECT_EQ(m_button.m_bPressed, 1);
    other.SetFocus();
    kt::PumpEvents();
    EXPECT_EQ(m_button.m_bPressed, 0);
    EXPECT_NE(CWnd::GetCapture(), &m_button);
}

}  // namespace
