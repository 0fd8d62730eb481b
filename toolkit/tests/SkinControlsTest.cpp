// Labels and combo boxes of the skinned windows, made by the skin loader.

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Dc.h"
#include "platform/win/SysMetrics.h"
#include "toolkit/LoadBmp.h"
#include "toolkit/SkinCbx.h"
#include "toolkit/StaticEx.h"
#include "toolkit/tests/SkinTestKit.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace skintest;
namespace kt = kavo::test;

namespace {

// The smallest skin with controls: Init reaches LoadControls, which makes one label and one combo
// from the ini entries that start with their names.
class CControlsSkin : public CLoadBmp
{
public:
    void LoadControls() override
    {
        CreateSkinStatic(L"Title", L"StaticText", GetIniPath(), &m_title);
        // 1300 becomes the combo's control id, and the 1 asks for a drop-down list without an edit
        // field.
        CreateSkinCombo(L"Speed", L"Combo", GetIniPath(), 1300, 1, &m_combo);
    }
    CStaticEx m_title;
    CSkinCbx m_combo;
};

// Labels "Bare" and "Half" and a combo "Speed" made with the given list-only flag.
class CNamedControlsSkin : public CLoadBmp
{
public:
    explicit CNamedControlsSkin(int listOnly) : m_listOnly(listOnly) {}
    void LoadControls() override
    {
        CreateSkinStatic(L"Bare", L"StaticText", GetIniPath(), &m_bare);
        CreateSkinStatic(L"Half", L"StaticText", GetIniPath(), &m_half);
        CreateSkinCombo(L"Speed", L"Combo", GetIniPath(), 1300, m_listOnly, &m_combo);
    }
    int m_listOnly;
    CStaticEx m_bare;
    CStaticEx m_half;
    CSkinCbx m_combo;
};

TEST(SkinControls, LoaderMakesLabelAndComboFromTheIni)
{
    CSkinFolder folder;
    SkinImageCache& cache = SkinImageCache::Instance();
    // The pictures are put into the cache under the names the ini uses; no picture files are
    // written to the folder.
    cache.Store(L"up.bmp", MakeSolid(200, 100, RGB(1, 1, 1)));
    cache.Store(L"over.bmp", MakeSolid(200, 100, RGB(3, 3, 3)));
    folder.Write("Interface/c_config.ini",
                 "[MainSettings]\nBackImage_Up=up.bmp\nBackImage_Over=over.bmp\nMainWindow_Size=200,100\n"
                 "[StaticText]\nTitle_IsVisible=1\nTitle_Position=5,5,105,25\nTitle_BackColor=256,0,0\n"
                 "Title_TextColor=255,255,255\n"
                 "[Combo]\nSpeed_IsVisible=1\nSpeed_Position=10,40,110,60\n");
    CHostWnd host;
    // The skin is declared after the host, so it and its controls are destroyed while their parent
    // still exists.
    CControlsSkin skin;
    skin.Init(&host, L"Interface/c_config.ini", L"\\Interface", folder.Base(), 0);
    ASSERT_TRUE(skin.m_title.GetSafeHwnd());
    EXPECT_EQ(skin.m_title.GetDlgCtrlID(), 0xFFFF);
    // The ini gives 256,0,0; one part above 255 turns the whole colour black, it is not clamped to
    // 255.
    EXPECT_EQ(skin.m_title.m_clrStaticBk, RGB(0, 0, 0));
    EXPECT_EQ(skin.m_title.m_clrStaticText, RGB(255, 255, 255));
    ASSERT_TRUE(skin.m_combo.GetSafeHwnd());
    EXPECT_EQ(skin.m_combo.GetDlgCtrlID(), 1300);
    // The two lowest style bits hold the combo type, so the mask leaves out the other styles.
    EXPECT_EQ(skin.m_combo.GetStyle() & 0x3, static_cast<DWORD>(CBS_DROPDOWNLIST));
    int width = 0;
    const auto normal = PixelsOf(skin.m_combo.m_stateBitmaps[0], &width);
    // The combo's face is cut from the main picture: Speed_Position runs from 10 to 110, so 100 of
    // the 200 columns are kept.
    EXPECT_EQ(width, 100);
    EXPECT_EQ(normal[0], RGB(1, 1, 1));
    EXPECT_EQ(PixelsOf(skin.m_combo.m_stateBitmaps[2])[0], RGB(3, 3, 3));
    // The ini names no picture for the pressed state (index 1), so that slot stays empty and does
    // not borrow another state's picture.
    EXPECT_FALSE(skin.m_combo.m_stateBitmaps[1].GetSafeHandle());
}

TEST(SkinCombo, InsertByNumberKeepsNumericOrder)
{
    // 12 belongs after 3 and 10 and before 20, which is index 2. Compared as text, 3 would sort
    // after 12.
    EXPECT_EQ(CSkinCbx::NumberedInsertIndex({L"3", L"10", L"20"}, L"12"), 2);
    // An equal number goes behind the one already there.
    EXPECT_EQ(CSkinCbx::NumberedInsertIndex({L"7"}, L"7"), 1);
    // Text that does not start with a number ranks as 0: 5 goes behind abc, and below x goes in
    // front of 8 Gate, whose leading 8 counts.
    EXPECT_EQ(CSkinCbx::NumberedInsertIndex({L"abc"}, L"5"), 1);
    EXPECT_EQ(CSkinCbx::NumberedInsertIndex({}, L"5"), 0);
    EXPECT_EQ(CSkinCbx::NumberedInsertIndex({L"8 Gate", L"9"}, L"x"), 0);

    CHostWnd host;
    CSkinCbx combo;
    combo.Create(CBS_DROPDOWNLIST | WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 80), &host, 5);
    // Added out of order, the items must end up as 3, 10, 12, 20, which puts 12 at index 2.
    for (LPCTSTR text : {L"20", L"3", L"10", L"12"})
        combo.InsertByNumber(text);
    CString third;
    combo.GetLBText(2, third);
    EXPECT_EQ(third, CString(L"12"));
}

TEST(SkinCombo, FacePictureFollowsHoverAndDisable)
{
    CHostWnd host;
    CSkinCbx combo;
    const HBITMAP normal = MakeSolid(100, 20, RGB(10, 10, 10));
    const HBITMAP hover = MakeSolid(100, 20, RGB(30, 30, 30));
    const HBITMAP disabled = MakeSolid(100, 20, RGB(40, 40, 40));
    // The arguments are the normal, pressed, hover and disabled pictures. The caller's bitmaps are
    // deleted right after, so the combo must not depend on these handles when it paints later.
    combo.SetBitmaps(normal, HBITMAP(), hover, disabled);
    for (HBITMAP h : {normal, hover, disabled})
        ::DeleteObject(h);
    combo.Create(CBS_DROPDOWNLIST | WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 80), &host, 5);
    kt::PumpEvents();
    EXPECT_EQ(kt::Grab(combo).Pixel(50, 5), RGB(10, 10, 10));
    kt::MouseMove(combo, POINT{10, 5});
    // State 2 is hover, the same index as the hover picture in m_stateBitmaps.
    EXPECT_EQ(combo.m_drawState, 2);
    EXPECT_EQ(kt::Grab(combo).Pixel(50, 5), RGB(30, 30, 30));
    kt::Leave(combo);
    EXPECT_EQ(combo.m_drawState, 0);
    combo.EnableWindow(FALSE);
    EXPECT_EQ(kt::Grab(combo).Pixel(50, 5), RGB(40, 40, 40));
}

TEST(SkinCombo, DropsAsWideAsTheWidestItemPlusAZero)
{
    CHostWnd host;
    CSkinCbx combo;
    combo.Create(CBS_DROPDOWNLIST | WS_CHILD | WS_VISIBLE, CRect(0, 0, 20, 80), &host, 5);
    // An empty list gets the width of "0"; the list is never narrower than
    // the combo (as on Windows), so a combo narrower than "0" shows it.
    combo.MoveWindow(0, 0, 2, 80);
    // The width is worked out when the list opens, so the test opens it with a real button press
    // and release and closes it again before measuring.
    combo.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 5));
    combo.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(1, 5));
    combo.ShowDropDown(FALSE);
    kt::PumpEvents();
    {
        CClientDC dc(&combo);
        // The text has to be measured in the combo's own font, or the expected width would come
        // from the device context's default font.
        if (CFont* pFont = combo.GetFont())
            dc.SelectObject(pFont);
        EXPECT_EQ(combo.GetDroppedWidth(), dc.GetTextExtent(CString(L"0")).cx);
    }
    // Back to 20 pixels, still far narrower than the long item, so the item and not the combo
    // decides the width.
    combo.MoveWindow(0, 0, 20, 80);
    const CString longest(L"A rather long camera name, channel 12");
    combo.AddString(L"short");
    combo.AddString(longest);
    // The list must be opened again, since adding items alone is not what this test relies on to
    // update the width.
    kt::Click(combo, POINT{10, 5});
    combo.ShowDropDown(FALSE);
    kt::PumpEvents();
    CClientDC dc(&combo);
    if (CFont* pFont = combo.GetFont())
        dc.SelectObject(pFont);
    // With items, the width is the widest text plus a vertical scroll bar plus one "0" as a
    // margin. The empty list above had only the "0".
    EXPECT_EQ(combo.GetDroppedWidth(), dc.GetTextExtent(longest).cx + ::GetSystemMetrics(SM_CXVSCROLL) +
                                           dc.GetTextExtent(CString(L"0")).cx);
}

TEST(StaticExLabel, PlainModePaintsGreenTextWithoutFill)
{
    CHostWnd host;
    CStaticEx label;
    label.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 30), &host, 0xFFFF);
    // Wide letters give enough solid pixels to find the text colour despite smoothed edges.
    label.SetText(L"MMMM");
    const kt::CGrabbedImage image = kt::Grab(label);
    bool green = false;
    for (COLORREF c : image.pixels)
        green = green || (GetGValue(c) > 150 && GetRValue(c) < 80 && GetBValue(c) < 80);
    EXPECT_TRUE(green);

    label.m_bBoxMode = TRUE;
    const kt::CGrabbedImage box = kt::Grab(label);
    // The top right corner stands for the box background: black until a back colour is set.
    EXPECT_EQ(box.Pixel(119, 0), RGB(0, 0, 0));
    label.m_clrStaticBk = RGB(0, 0, 200);
    EXPECT_EQ(kt::Grab(label).Pixel(119, 0), RGB(0, 0, 200)) << "the box takes its back colour";
}

TEST(StaticExLabel, SetTextAndColorPaintsInTheNewColour)
{
    CHostWnd host;
    CStaticEx label;
    label.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 30), &host, 0xFFFF);
    // Box mode fills the background, so the pixels counted below come from the label and not from
    // the host behind it.
    label.m_bBoxMode = TRUE;
    label.SetTextAndColor(L"MMMM", RGB(255, 0, 0));
    EXPECT_STREQ(label.GetText().GetString(), L"MMMM");
    bool red = false;
    bool green = false;
    for (COLORREF c : kt::Grab(label).pixels) {
        red = red || (GetRValue(c) > 150 && GetGValue(c) < 80 && GetBValue(c) < 80);
        green = green || (GetGValue(c) > 150 && GetRValue(c) < 80 && GetBValue(c) < 80);
    }
    EXPECT_TRUE(red);
    // The new colour has to replace the label's own green, not be painted together with it.
    EXPECT_FALSE(green);
}

TEST(StaticExLabel, PictureAndTextTakeTurnsInBoxMode)
{
    CSkinFolder folder;
    CHostWnd host;
    CStaticEx label;
    label.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 4, 4), &host, 0xFFFF);
    label.m_bBoxMode = TRUE;
    // A missing file and a file that is no picture both make the load return FALSE, and the label
    // stays without a picture.
    EXPECT_FALSE(label.LoadBitmapFile(folder.Path("none.bmp")));
    std::ofstream(folder.NarrowPath("junk.bmp")) << "not a picture";
    EXPECT_FALSE(label.LoadBitmapFile(folder.Path("junk.bmp")));
    EXPECT_FALSE(label.m_bHasPicture);
    WriteBmp(folder.NarrowPath("p.bmp"), 4, 4, RGB(0, 0, 200));
    ASSERT_TRUE(label.LoadBitmapFile(folder.Path("p.bmp")));
    EXPECT_EQ(kt::Grab(label).Pixel(0, 0), RGB(0, 0, 200));
    // Setting a text ends the picture, even when the text is empty: the same pixel turns from blue
    // to the black box fill.
    label.SetText(L"");
    EXPECT_EQ(kt::Grab(label).Pixel(0, 0), RGB(0, 0, 0));
}

// A picture of another size is scaled over the box; in plain mode it is drawn under the text only when asked.
TEST(StaticExLabel, PictureIsScaledToTheBoxAndDrawnUnderPlainTextOnRequest)
{
    CSkinFolder folder;
    CHostWnd host;
    CStaticEx label;
    label.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 8, 8), &host, 0xFFFF);
    label.m_bBoxMode = TRUE;
    // The picture is 2 x 2 and the box 8 x 8, so pixel (7, 7) can only be blue if the picture was
    // scaled.
    WriteBmp(folder.NarrowPath("small.bmp"), 2, 2, RGB(0, 0, 200));
    ASSERT_TRUE(label.LoadBitmapFile(folder.Path("small.bmp")));
    const kt::CGrabbedImage box = kt::Grab(label);
    EXPECT_EQ(box.Pixel(0, 0), RGB(0, 0, 200));
    EXPECT_EQ(box.Pixel(7, 7), RGB(0, 0, 200)) << "stretched over the whole box";

    // The same loaded picture is used in plain mode; only the flag decides whether it is drawn.
    label.m_bBoxMode = FALSE;
    label.m_bPictureUnderText = TRUE;
    EXPECT_EQ(kt::Grab(label).Pixel(7, 7), RGB(0, 0, 200));
    label.m_bPictureUnderText = FALSE;
    EXPECT_NE(kt::Grab(label).Pixel(7, 7), RGB(0, 0, 200));
}

// A label's colours: a missing value gives black (not the label's own green),
// the colour form keeps its missing-comma rule.
TEST(SkinControls, LabelColoursMissingGiveBlack)
{
    CSkinFolder folder;
    SkinImageCache::Instance().Store(L"up.bmp", MakeSolid(200, 100, RGB(1, 1, 1)));
    // Bare has no colours at all. Half has spaces around its numbers, which must not matter, and a
    // text colour with only one comma.
    folder.Write("Interface/c_config.ini",
                 "[MainSettings]\nBackImage_Up=up.bmp\nMainWindow_Size=200,100\n[StaticText]\n"
                 "Bare_IsVisible=1\nBare_Position=5,5,105,25\n"
                 "Half_IsVisible=1\nHalf_Position=5,30,105,50\nHalf_BackColor= 1 , 2 , 3 \nHalf_TextColor=10,20\n");
    CHostWnd host;
    CNamedControlsSkin skin(0);
    skin.Init(&host, L"Interface/c_config.ini", L"\\Interface", folder.Base(), 0);
    EXPECT_EQ(skin.m_bare.m_clrStaticText, RGB(0, 0, 0));
    EXPECT_EQ(skin.m_bare.m_clrStaticBk, RGB(0, 0, 0));
    EXPECT_EQ(skin.m_half.m_clrStaticBk, RGB(1, 2, 3));
    // With the second comma missing, 10,20 reads as 10,0,10: the first number serves for red and
    // blue, and the 20 is lost.
    EXPECT_EQ(skin.m_half.m_clrStaticText, RGB(10, 0, 10));
    CRect rect;
    // The window rectangle comes in screen coordinates and has to be turned into the host's before
    // it can be compared with the ini's 5,30,105,50.
    skin.m_half.GetWindowRect(&rect);
    host.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(5, 30, 105, 50));
    EXPECT_TRUE(kt::Text(skin.m_half.GetSafeHwnd()).IsEmpty());
}

// The list-only flag: 0 makes a drop-down combo, any other value a drop-down
// list; either way the list gets 50 pixels below the control's rectangle.
TEST(SkinControls, ComboListOnlyFlagAndListRoom)
{
    // 7 stands for the values other than 0 and 1, so a check for exactly 1 in the loader would
    // fail here.
    const struct
    {
        int flag;
        DWORD type;
    } cases[] = {{0, CBS_DROPDOWN}, {1, CBS_DROPDOWNLIST}, {7, CBS_DROPDOWNLIST}};
    for (const auto& c : cases)
    {
        // Folder, host and skin are made anew for each flag, so no window or setting carries over
        // to the next case.
        CSkinFolder folder;
        SkinImageCache::Instance().Store(L"up.bmp", MakeSolid(200, 100, RGB(1, 1, 1)));
        folder.Write("Interface/c_config.ini", "[MainSettings]\nBackImage_Up=up.bmp\nMainWindow_Size=200,100\n"
                                               "[Combo]\nSpeed_IsVisible=1\nSpeed_Position=10,40,110,60\n");
        CHostWnd host;
        CNamedControlsSkin skin(c.flag);
        skin.Init(&host, L"Interface/c_config.ini", L"\\Interface", folder.Base(), 0);
        ASSERT_TRUE(skin.m_combo.GetSafeHwnd()) << c.flag;
        EXPECT_EQ(skin.m_combo.GetStyle() & 0x3, c.type) << c.flag;
        EXPECT_EQ(skin.m_combo.GetStyle() & (WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | CBS_AUTOHSCROLL),
                  static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | CBS_AUTOHSCROLL));
        CRect dropped;
        skin.m_combo.GetDroppedControlRect(&dropped);
        // Speed_Position gives a height of 60 - 40 = 20, and the room for the list adds 50, which
        // makes 70 in all.
        EXPECT_EQ(dropped.Height(), 20 + 50) << c.flag;
        // The stored picture is 200 x 100; the face keeps the control's 100 x 20, which is 2000
        // pixels.
        EXPECT_EQ(PixelsOf(skin.m_combo.m_stateBitmaps[0]).size(), 100U * 20U) << "cut at the control's rectangle";
    }
}

// A skinned combo of 100 x 20 with a picture of its own colour per state.
class SkinComboFace : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order is normal, pressed, hover, disabled, matching the draw states 0 to 3.
        const HBITMAP pictures[4] = {MakeSolid(100, 20, RGB(10, 10, 10)), MakeSolid(100, 20, RGB(20, 20, 20)),
                                     MakeSolid(100, 20, RGB(30, 30, 30)), MakeSolid(100, 20, RGB(40, 40, 40))};
        m_combo.SetBitmaps(pictures[0], pictures[1], pictures[2], pictures[3]);
        // The combo has to paint after these handles are gone, so it cannot keep using the
        // caller's bitmaps.
        for (HBITMAP h : pictures)
            ::DeleteObject(h);
        // A failed ASSERT in SetUp also keeps the test body from running, so the tests can rely on
        // the window.
        ASSERT_TRUE(m_combo.Create(CBS_DROPDOWNLIST | WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 80), &m_host, 5));
        kt::PumpEvents();
    }
    // Column 90 lies to the right of the columns where the selection test looks for text, so an
    // item's text does not disturb the sample.
    COLORREF Face() { return kt::Grab(m_combo).Pixel(90, 5); }
    CHostWnd m_host;
    CSkinCbx m_combo;
};

// A button down shows the pressed picture until the button comes up.
TEST_F(SkinComboFace, PressedWhileTheButtonIsDown)
{
    EXPECT_EQ(Face(), RGB(10, 10, 10));
    // The press and the release are sent separately so that the state between them can be checked.
    m_combo.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 5));
    EXPECT_EQ(m_combo.m_drawState, 1);
    EXPECT_EQ(Face(), RGB(20, 20, 20));
    m_combo.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(50, 5));
    // The press may have opened the list, so it is closed before the face is read again.
    m_combo.ShowDropDown(FALSE);
    kt::PumpEvents();
    EXPECT_EQ(m_combo.m_drawState, 0);
    EXPECT_EQ(Face(), RGB(10, 10, 10));
}

// The selected item's text is drawn in the combo's text colour, 5 pixels in;
// with no selection only the picture shows.
TEST_F(SkinComboFace, SelectionTextInTheTextColour)
{
    m_combo.SetTextColor(RGB(255, 0, 0));
    m_combo.AddString(L"MMMMMM");
    // The item and the red colour are set but nothing is selected, so no red may show yet.
    EXPECT_EQ(CountWhere(kt::Grab(m_combo), CRect(0, 0, 100, 20), Reddish), 0);
    m_combo.SetCurSel(0);
    m_combo.Invalidate();
    const kt::CGrabbedImage image = kt::Grab(m_combo);
    // Text must show from column 5 on, and the check after this one makes sure that nothing spills
    // into the margin of columns 0 to 4.
    EXPECT_GT(CountWhere(image, CRect(5, 0, 86, 20), Reddish), 0);
    EXPECT_EQ(CountWhere(image, CRect(0, 0, 5, 20), Reddish), 0);
}

// A null picture keeps that state's picture; a picture of another size is
// stretched over the face.
TEST_F(SkinComboFace, NullKeepsAndOtherSizesStretch)
{
    const HBITMAP small = MakeSolid(10, 5, RGB(50, 50, 50));
    // Only the normal picture is replaced; the three nulls must leave the other states as SetUp
    // made them.
    m_combo.SetBitmaps(small, HBITMAP(), HBITMAP(), HBITMAP());
    ::DeleteObject(small);
    EXPECT_EQ(PixelsOf(m_combo.m_stateBitmaps[1])[0], RGB(20, 20, 20));
    EXPECT_EQ(PixelsOf(m_combo.m_stateBitmaps[3])[0], RGB(40, 40, 40));
    m_combo.Invalidate();
    // The sample at (90, 5) lies outside a 10 x 5 picture, so the new colour gets there only by
    // stretching.
    EXPECT_EQ(Face(), RGB(50, 50, 50));
}

// A larger picture shrunk into the box: halftone stretching (m_bPlainStretch
// 0) blends neighbouring pixels; plain stretching does not.
TEST(StaticExLabel, PlainStretchFlagChoosesHalftone)
{
    CSkinFolder folder;
    // Even columns are blue and odd ones red. Shrunk from 16 to 4, each target pixel covers two of
    // each, so blending gives about half red and half blue.
    WriteBmpPicture(folder.NarrowPath("stripes.bmp"), 16, 16,
                    [](int x, int) { return x % 2 ? RGB(255, 0, 0) : RGB(0, 0, 255); });
    for (const BOOL plain : {TRUE, FALSE})
    {
        CHostWnd host;
        CStaticEx label;
        label.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 4, 4), &host, 0xFFFF);
        label.m_bBoxMode = TRUE;
        label.m_bPlainStretch = plain;
        ASSERT_TRUE(label.LoadBitmapFile(folder.Path("stripes.bmp")));
        // Counts the pixels with medium red and medium blue; an unblended pixel has 0 or 255 in
        // each and falls outside both limits.
        const int blended = CountWhere(kt::Grab(label), CRect(0, 0, 4, 4), [](COLORREF c) {
            return GetRValue(c) > 60 && GetRValue(c) < 200 && GetBValue(c) > 60 && GetBValue(c) < 200;
        });
        // Halftone has to blend all 16 pixels of the 4 x 4 box. With the plain flag the test only
        // asks that not all of them are blended.
        EXPECT_EQ(blended == 16, plain == FALSE) << plain;
    }
}

}  // namespace
