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

class CControlsSkin : public CLoadBmp
{
public:
    void LoadControls() override
    {
        CreateSkinStatic(L"Title", L"StaticText", GetIniPath(), &m_title);
        CreateSkinCombo(L"Speed", L"Combo", GetIniPath(), 1300, 1, &m_combo);
    }
    CStaticEx m_title;
    CSkinCbx m_combo;
};

TEST(SkinControls, LoaderMakesLabelAndComboFromTheIni)
{
    CSkinFolder folder;
    SkinImageCache& cache = SkinImageCache::Instance();
    cache.Store(L"up.bmp", MakeSolid(200, 100, RGB(1, 1, 1)));
    cache.Store(L"over.bmp", MakeSolid(200, 100, RGB(3, 3, 3)));
    folder.Write("Interface/c_config.ini",
                 "[MainSettings]\nBackImage_Up=up.bmp\nBackImage_Over=over.bmp\nMainWindow_Size=200,100\n"
                 "[StaticText]\nTitle_IsVisible=1\nTitle_Position=5,5,105,25\nTitle_BackColor=256,0,0\n"
                 "Title_TextColor=255,255,255\n"
                 "[Combo]\nSpeed_IsVisible=1\nSpeed_Position=10,40,110,60\n");
    CHostWnd host;
    CControlsSkin skin;
    skin.Init(&host, L"Interface/c_config.ini", L"\\Interface", folder.Base(), 0);
    ASSERT_TRUE(skin.m_title.GetSafeHwnd());
    EXPECT_EQ(skin.m_title.GetDlgCtrlID(), 0xFFFF);
    EXPECT_EQ(skin.m_title.m_clrStaticBk, RGB(0, 0, 0));
    EXPECT_EQ(skin.m_title.m_clrStaticText, RGB(255, 255, 255));
    ASSERT_TRUE(skin.m_combo.GetSafeHwnd());
    EXPECT_EQ(skin.m_combo.GetDlgCtrlID(), 1300);
    EXPECT_EQ(skin.m_combo.GetStyle() & 0x3, static_cast<DWORD>(CBS_DROPDOWNLIST));
    int width = 0;
    const auto normal = PixelsOf(skin.m_combo.m_stateBitmaps[0], &width);
    EXPECT_EQ(width, 100);
    EXPECT_EQ(normal[0], RGB(1, 1, 1));
    EXPECT_EQ(PixelsOf(skin.m_combo.m_stateBitmaps[2])[0], RGB(3, 3, 3));
    EXPECT_FALSE(skin.m_combo.m_stateBitmaps[1].GetSafeHandle());
}

TEST(SkinCombo, InsertByNumberKeepsNumericOrder)
{
    EXPECT_EQ(CSkinCbx::NumberedInsertIndex({L"3", L"10", L"20"}, L"12"), 2);
    EXPECT_EQ(CSkinCbx::NumberedInsertIndex({L"7"}, L"7"), 1);
    EXPECT_EQ(CSkinCbx::NumberedInsertIndex({L"abc"}, L"5"), 1);
    EXPECT_EQ(CSkinCbx::NumberedInsertIndex({}, L"5"), 0);
    EXPECT_EQ(CSkinCbx::NumberedInsertIndex({L"8 Gate", L"9"}, L"x"), 0);

    CHostWnd host;
    CSkinCbx combo;
    combo.Create(CBS_DROPDOWNLIST | WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 80), &host, 5);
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
    combo.SetBitmaps(normal, HBITMAP(), hover, disabled);
    for (HBITMAP h : {normal, hover, disabled})
        ::DeleteObject(h);
    combo.Create(CBS_DROPDOWNLIST | WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 80), &host, 5);
    kt::PumpEvents();
    EXPECT_EQ(kt::Grab(combo).Pixel(50, 5), RGB(10, 10, 10));
    kt::MouseMove(combo, POINT{10, 5});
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
    combo.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 5));
    combo.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(1, 5));
    combo.ShowDropDown(FALSE);
    kt::PumpEvents();
    {
        CClientDC dc(&combo);
        if (CFont* pFont = combo.GetFont())
            dc.SelectObject(pFont);
        EXPECT_EQ(combo.GetDroppedWidth(), dc.GetTextExtent(CString(L"0")).cx);
    }
    combo.MoveWindow(0, 0, 20, 80);
    const CString longest(L"A rather long camera name, channel 12");
    combo.AddString(L"short");
    combo.AddString(longest);
    kt::Click(combo, POINT{10, 5});
    combo.ShowDropDown(FALSE);
    kt::PumpEvents();
    CClientDC dc(&combo);
    if (CFont* pFont = combo.GetFont())
        dc.SelectObject(pFont);
    EXPECT_EQ(combo.GetDroppedWidth(), dc.GetTextExtent(longest).cx + ::GetSystemMetrics(SM_CXVSCROLL) +
                                           dc.GetTextExtent(CString(L"0")).cx);
}

TEST(StaticExLabel, PlainModePaintsGreenTextWithoutFill)
{
    CHostWnd host;
    CStaticEx label;
    label.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 30), &host, 0xFFFF);
    label.SetText(L"MMMM");
    const kt::CGrabbedImage image = kt::Grab(label);
    bool green = false;
    for (COLORREF c : image.pixels)
        green = green || (GetGValue(c) > 150 && GetRValue(c) < 80 && GetBValue(c) < 80);
    EXPECT_TRUE(green);

    label.m_bBoxMode = TRUE;
    const kt::CGrabbedImage box = kt::Grab(label);
    EXPECT_EQ(box.Pixel(119, 0), RGB(0, 0, 0));
}

TEST(StaticExLabel, SetTextAndColorPaintsInTheNewColour)
{
    CHostWnd host;
    CStaticEx label;
    label.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 120, 30), &host, 0xFFFF);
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
    EXPECT_FALSE(green);
}

TEST(StaticExLabel, PictureAndTextTakeTurnsInBoxMode)
{
    CSkinFolder folder;
    CHostWnd host;
    CStaticEx label;
    label.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 4, 4), &host, 0xFFFF);
    label.m_bBoxMode = TRUE;
    EXPECT_FALSE(label.LoadBitmapFile(folder.Path("none.bmp")));
    std::ofstream(folder.NarrowPath("junk.bmp")) << "not a picture";
    EXPECT_FALSE(label.LoadBitmapFile(folder.Path("junk.bmp")));
    EXPECT_FALSE(label.m_bHasPicture);
    WriteBmp(folder.NarrowPath("p.bmp"), 4, 4, RGB(0, 0, 200));
    ASSERT_TRUE(label.LoadBitmapFile(folder.Path("p.bmp")));
    EXPECT_EQ(kt::Grab(label).Pixel(0, 0), RGB(0, 0, 200));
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
    WriteBmp(folder.NarrowPath("small.bmp"), 2, 2, RGB(0, 0, 200));
    ASSERT_TRUE(label.LoadBitmapFile(folder.Path("small.bmp")));
    const kt::CGrabbedImage box = kt::Grab(label);
    EXPECT_EQ(box.Pixel(0, 0), RGB(0, 0, 200));
    EXPECT_EQ(box.Pixel(7, 7), RGB(0, 0, 200)) << "stretched over the whole box";

    label.m_bBoxMode = FALSE;
    label.m_bPictureUnderText = TRUE;
    EXPECT_EQ(kt::Grab(label).Pixel(7, 7), RGB(0, 0, 200));
    label.m_bPictureUnderText = FALSE;
    EXPECT_NE(kt::Grab(label).Pixel(7, 7), RGB(0, 0, 200));
}

}  // namespace
