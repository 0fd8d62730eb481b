// Probes of the skinned combo box: the face picture of each state, the
// selected text over it, the drop-down width and the numbered insertion.

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Dc.h"
#include "platform/win/SysMetrics.h"
#include "toolkit/SkinCbx.h"
#include "toolkit/tests/SkinTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <vector>

using namespace skintest;
namespace kt = kavo::test;

namespace {

// Puts a live combo on a host window and gives it one plain colour per state, so a single pixel
// read from a grab tells which picture was painted. The tests send mouse messages or enable and
// disable the window, then compare the combo's state number with that pixel. The text probes draw
// in strong red, which none of the face colours resembles, and look for red pixels. The remaining
// probes read back the dropped width, the font handle and the order of the items.
constexpr COLORREF kNormal = RGB(10, 0, 0);
constexpr COLORREF kPressed = RGB(0, 20, 0);
constexpr COLORREF kHover = RGB(0, 0, 30);
constexpr COLORREF kDisabled = RGB(40, 40, 0);

// The limits leave room for smoothed glyph edges yet reject the four faces, whose red is at most
// 40. An edge pixel half way between red 255 and kNormal has red 132 and does not count.
bool Reddish(COLORREF c)
{
    return GetRValue(c) > 150 && GetGValue(c) < 100 && GetBValue(c) < 100;
}

class ProbeSkinCombo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // For a drop-down combo Windows takes the height given here to include the dropped list,
        // so the closed control is much lower than 200. That is why the client size is measured
        // below and the pictures are made from it.
        m_combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS,
                       CRect(10, 10, 160, 210), &m_host, 400);
        ASSERT_TRUE(m_combo.GetSafeHwnd());
        CRect client;
        m_combo.GetClientRect(&client);
        m_size = client.Size();
        // The probes read pixels such as (2, 2) and (cx - 2, cy - 2) and a right margin of 14,
        // which need a client at least this big.
        ASSERT_GT(m_size.cx, 20);
        ASSERT_GT(m_size.cy, 4);
    }
    void TearDown() override
    {
        // gtest runs TearDown even when an assertion in SetUp failed, so the window may not exist
        // here.
        if (m_combo.GetSafeHwnd())
            m_combo.ShowDropDown(FALSE);
    }
    // With hover false the hover slot gets a null handle. On a fresh combo that state then has no
    // picture at all.
    void Skin(bool hover = true)
    {
        const HBITMAP n = MakeSolid(m_size.cx, m_size.cy, kNormal);
        const HBITMAP p = MakeSolid(m_size.cx, m_size.cy, kPressed);
        const HBITMAP h = MakeSolid(m_size.cx, m_size.cy, kHover);
        const HBITMAP d = MakeSolid(m_size.cx, m_size.cy, kDisabled);
        m_combo.SetBitmaps(n, p, hover ? h : HBITMAP(), d);
        // The handles are gone before anything is painted, so the faces read later must come from
        // what the combo itself holds.
        for (HBITMAP b : {n, p, h, d})
            ::DeleteObject(b);
    }
    // Invalidates first, so that a colour, picture or state changed just before is due for
    // painting when the grab is taken.
    kt::CGrabbedImage Look()
    {
        m_combo.Invalidate();
        return kt::Grab(m_combo);
    }
    // Pixel (2, 2) lies left of the text, which starts at x = 5 or later, so it shows the face
    // even when an item is selected.
    COLORREF Face() { return Look().Pixel(2, 2); }
    int RedCount()
    {
        const kt::CGrabbedImage image = Look();
        return static_cast<int>(std::count_if(image.pixels.begin(), image.pixels.end(), Reddish));
    }
    std::vector<CString> Items() const
    {
        std::vector<CString> items;
        for (int i = 0; i < m_combo.GetCount(); ++i)
        {
            CString text;
            m_combo.GetLBText(i, text);
            items.push_back(text);
        }
        return items;
    }

    // Declared before the combo, so it is destroyed after it and the child never outlives its
    // parent window.
    CHostWnd m_host{400, 300};
    CSkinCbx m_combo;
    CSize m_size;
};

TEST_F(ProbeSkinCombo, FaceFollowsTheState)
{
    Skin();
    EXPECT_EQ(m_combo.m_drawState, 0);
    EXPECT_EQ(Face(), kNormal);
    // The states are numbered 0 normal, 1 pressed, 2 hovered and 3 disabled, as the checks in this
    // test show.
    kt::MouseMove(m_combo, POINT{10, 5});
    EXPECT_EQ(m_combo.m_drawState, 2);
    EXPECT_EQ(Face(), kHover);
    kt::Leave(m_combo);
    // Lets queued messages run before the state is read, as leaving may not be complete when the
    // call above returns.
    kt::PumpEvents();
    EXPECT_EQ(m_combo.m_drawState, 0);
    EXPECT_EQ(Face(), kNormal);

    m_combo.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
    EXPECT_EQ(m_combo.m_drawState, 1);
    EXPECT_EQ(Face(), kPressed);
    m_combo.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 5));
    EXPECT_EQ(m_combo.m_drawState, 0);
    // Closes the list that the click can have opened, so it does not stay over the steps that
    // follow.
    m_combo.ShowDropDown(FALSE);

    m_combo.EnableWindow(FALSE);
    EXPECT_EQ(m_combo.m_drawState, 3);
    EXPECT_EQ(Face(), kDisabled);
    m_combo.EnableWindow(TRUE);
    EXPECT_EQ(m_combo.m_drawState, 0);
    EXPECT_EQ(Face(), kNormal);
}

TEST_F(ProbeSkinCombo, PictureOfTheClientSizeIsCopiedAndAnyOtherIsStretched)
{
    // Each pixel carries its own coordinates, so a shift or scaling by even one pixel changes the
    // colours at the corners.
    const HBITMAP exact =
        MakePicture(m_size.cx, m_size.cy, [](int x, int y) { return RGB(x & 0xFF, y & 0xFF, 99); });
    m_combo.SetBitmaps(exact, nullptr, nullptr, nullptr);
    ::DeleteObject(exact);
    kt::CGrabbedImage image = Look();
    ASSERT_EQ(image.width, m_size.cx);
    EXPECT_EQ(image.Pixel(0, 0), RGB(0, 0, 99));
    EXPECT_EQ(image.Pixel(m_size.cx - 1, m_size.cy - 1), RGB((m_size.cx - 1) & 0xFF, (m_size.cy - 1) & 0xFF, 99));

    const COLORREF quad[2][2] = {{RGB(1, 0, 0), RGB(2, 0, 0)}, {RGB(3, 0, 0), RGB(4, 0, 0)}};
    // The table is indexed row first, so quad[1][0] is the lower left pixel. Stretched, each
    // source pixel fills a quarter of the client, and the reads one pixel in from the corners land
    // well inside the quarters.
    const HBITMAP small = MakePicture(2, 2, [&](int x, int y) { return quad[y][x]; });
    m_combo.SetBitmaps(small, nullptr, nullptr, nullptr);
    ::DeleteObject(small);
    image = Look();
    EXPECT_EQ(image.Pixel(1, 1), quad[0][0]);
    EXPECT_EQ(image.Pixel(m_size.cx - 2, 1), quad[0][1]);
    EXPECT_EQ(image.Pixel(1, m_size.cy - 2), quad[1][0]);
    EXPECT_EQ(image.Pixel(m_size.cx - 2, m_size.cy - 2), quad[1][1]);
}

TEST_F(ProbeSkinCombo, NullPictureKeepsThatStatesPicture)
{
    Skin();
    const HBITMAP other = MakeSolid(m_size.cx, m_size.cy, RGB(77, 0, 77));
    // Replaces only the pressed picture. The normal and disabled faces must still be those that
    // Skin set.
    m_combo.SetBitmaps(nullptr, other, nullptr, nullptr);
    ::DeleteObject(other);
    EXPECT_EQ(Face(), kNormal);
    m_combo.EnableWindow(FALSE);
    EXPECT_EQ(Face(), kDisabled);
}

TEST_F(ProbeSkinCombo, SelectedTextIsDrawnInsideItsMarginsOnlyWhenThereIsASelection)
{
    Skin();
    m_combo.m_textColor = RGB(255, 0, 0);
    // Long enough to run past the right edge, so that the clipping shows. Adding an item does not
    // select it.
    m_combo.AddString(L"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");
    EXPECT_EQ(RedCount(), 0) << "no selection: the picture only";
    m_combo.SetCurSel(0);
    const kt::CGrabbedImage image = Look();
    // Starts beyond any x, with right below any x, so the first red pixel replaces both and right
    // stays -1 when there is none.
    int left = 1 << 20;
    int right = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (Reddish(image.Pixel(x, y)))
            {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    ASSERT_GE(right, 0) << "the selection is drawn";
    EXPECT_GE(left, 5);
    EXPECT_LT(left, 10);
    // In a client 150 wide the last red column may be at most 135.
    EXPECT_LT(right, m_size.cx - 14) << "clipped 14 px from the right";
    EXPECT_EQ(image.Pixel(2, 2), kNormal);
}

TEST_F(ProbeSkinCombo, EmptyHoverPictureDrawsNoFaceButStillTheText)
{
    Skin(false);
    m_combo.m_textColor = RGB(255, 0, 0);
    m_combo.AddString(L"MMMM");
    m_combo.SetCurSel(0);
    kt::MouseMove(m_combo, POINT{10, 5});
    ASSERT_EQ(m_combo.m_drawState, 2);
    const kt::CGrabbedImage image = Look();
    // The normal picture is set, so this shows that a state without a picture does not borrow the
    // normal face.
    EXPECT_NE(image.Pixel(2, 2), kNormal);
    EXPECT_GT(std::count_if(image.pixels.begin(), image.pixels.end(), Reddish), 0);
}

TEST_F(ProbeSkinCombo, DropDownWidthFitsTheWidestItemAtEveryOpening)
{
    // Measures with the combo's own font, since a new DC starts with the system font. The old font
    // goes back before the DC is released.
    const auto textWidth = [&](const wchar_t* text) {
        CClientDC dc(&m_combo);
        CFont* font = m_combo.GetFont();
        CFont* old = font ? dc.SelectObject(font) : nullptr;
        const int cx = dc.GetTextExtent(CString(text)).cx;
        if (old)
            dc.SelectObject(old);
        return cx;
    };
    // A click is what makes the combo recompute its width. The list is closed again at once, as
    // the width can be read while it is closed.
    const auto open = [&] {
        m_combo.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
        m_combo.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 5));
        m_combo.ShowDropDown(FALSE);
        kt::PumpEvents();
    };
    // The dropped list is never narrower than the combo (as on Windows), so
    // the width set for an empty list shows on a combo narrower than "0".
    m_combo.MoveWindow(10, 10, 2, 200);
    open();
    EXPECT_EQ(m_combo.GetDroppedWidth(), textWidth(L"0")) << "an empty list";
    m_combo.MoveWindow(10, 10, 150, 200);

    m_combo.AddString(L"i");
    // The widest item stands in the middle, so a width taken from the first or the last item would
    // fail.
    m_combo.AddString(L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    m_combo.AddString(L"MM");
    open();
    EXPECT_EQ(m_combo.GetDroppedWidth(), textWidth(L"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW") +
                                             ::GetSystemMetrics(SM_CXVSCROLL) + textWidth(L"0"));
}

TEST(ProbeSkinComboCreate, FontFilledBeforeCreationIsGivenToTheCombo)
{
    CHostWnd host{300, 200};
    CSkinCbx combo;
    EXPECT_EQ(combo.m_textColor, ::GetSysColor(COLOR_WINDOWTEXT));
    // The size is in tenths of a point, so 140 is 14 points.
    combo.m_font.CreatePointFont(140, L"Arial");
    combo.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS, CRect(10, 10, 160, 210),
                 &host, 401);
    ASSERT_TRUE(combo.GetSafeHwnd());
    EXPECT_EQ(combo.m_drawState, 0);
    EXPECT_EQ(combo.m_bMouseInside, FALSE);
    CFont* font = combo.GetFont();
    ASSERT_TRUE(font);
    // Compares handles, not looks: the window uses m_font itself, so m_font must live as long as
    // the combo draws with it.
    EXPECT_EQ(font->GetSafeHandle(), combo.m_font.GetSafeHandle());
}

TEST_F(ProbeSkinCombo, NumberedInsertionKeepsAscendingOrder)
{
    struct Case
    {
        // The strings' backing array lives as long as the cases array because each Case is
        // initialised in place. A Case copied out of it would keep a dangling list.
        std::initializer_list<const wchar_t*> items;
        const wchar_t* text;
        int index;
    };
    // The results fit one rule: insert before the first item whose leading number is greater, else
    // at the end. Text without digits counts as 0, so "0" into {"x", "1"} passes "x" (0 is not
    // greater) and stops before "1", index 1. The list is not sorted first: "5" into {"10", "2"}
    // stops at "10", index 0.
    const Case cases[] = {
        {{L"3", L"10", L"20"}, L"12", 2}, {{L"7"}, L"7", 1},          {{L"abc"}, L"5", 1},
        {{}, L"4", 0},                    {{L"10", L"2"}, L"5", 0},   {{L"5 cams", L"12 cams"}, L"8 cams", 1},
        {{L"x", L"1"}, L"0", 1},
    };
    for (const Case& c : cases)
    {
        m_combo.ResetContent();
        for (const wchar_t* item : c.items)
            m_combo.AddString(item);
        m_combo.InsertByNumber(c.text);
        const std::vector<CString> items = Items();
        // Must be fatal, as the next line indexes the list by the expected position.
        ASSERT_EQ(items.size(), c.items.size() + 1) << CStringA(c.text).GetString();
        EXPECT_STREQ(items[c.index].GetString(), c.text) << CStringA(c.text).GetString();
    }
}

}  // namespace
