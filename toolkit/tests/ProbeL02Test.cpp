// Blind probes of the toolkit's inputs: each changes one input of a control,
// the skin loader or a colour loader and checks the effect it should have.

#include "core/context/SkinColors.h"
#include "core/tests/LangTestFolder.h"
#include "platform/marlet/MarletCtrl.h"
#include "platform/marlet/MarletDispatch.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Dc.h"
#include "platform/win/Edit.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/Profile.h"
#include "platform/win/Rgn.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/TreeCtrl.h"
#include "platform/win/UiHook.h"
#include "toolkit/AutoSelectCmb.h"
#include "toolkit/DateEdit.h"
#include "toolkit/ListCombo.h"
#include "toolkit/ListCtrlDateEdit.h"
#include "toolkit/ListCtrlEdit.h"
#include "toolkit/ListCtrlEditPos.h"
#include "toolkit/ListCtrlMap.h"
#include "toolkit/ListEdit.h"
#include "toolkit/LoadBmp.h"
#include "toolkit/ScrollSkin.h"
#include "toolkit/SkinCbx.h"
#include "toolkit/SkinColorLoaders.h"
#include "toolkit/SkinSlider.h"
#include "toolkit/SkinTables.h"
#include "toolkit/StaticEx.h"
#include "toolkit/tests/ProcessListKit.h"
#include "toolkit/tests/SkinTestKit.h"
#include "toolkit/xSkinButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace skintest;
namespace kt = kavo::test;

namespace {

// Drives real controls, the skin loader, the built-in tables and the colour loaders with one
// changed input at a time, then reads the effect back from pixels, styles, texts or recorded
// messages. In the skin loader tests pictures go into the shared SkinImageCache, an ini file names
// them and places the controls, Init builds the windows, and Grab or a memory surface shows what
// is painted. The cache, the language and the colours folder are shared by the process, so a test
// sets what it needs before it builds the control.
constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr COLORREF kGreen = RGB(0, 255, 0);

std::wstring Str(const CString& text)
{
    return text.GetString();
}

// The area is clipped to the image, with right and bottom exclusive. A rectangle wholly outside
// counts 0, the same as no match, so a test that expects 0 also needs a place or a state where the
// count is above 0.
int CountWhere(const kt::CGrabbedImage& image, const CRect& area, const std::function<bool(COLORREF)>& test)
{
    int n = 0;
    for (int y = std::max<LONG>(0, area.top); y < std::min<LONG>(image.height, area.bottom); ++y)
        for (int x = std::max<LONG>(0, area.left); x < std::min<LONG>(image.width, area.right); ++x)
            n += test(image.Pixel(x, y)) ? 1 : 0;
    return n;
}

// The limits are loose because smoothed text blends with what lies under it. RGB(200, 0, 0)
// passes, while white fails by its green and blue and a pale edge such as RGB(255, 128, 128) is
// not counted.
bool Reddish(COLORREF c)
{
    return GetRValue(c) > 180 && GetGValue(c) < 80 && GetBValue(c) < 80;
}

// ---------------------------------------------------------------- language

// The toolkit's own edit and combo classes carry names of their own and are
// translated; only the plain framework edit and combo keep their texts.
TEST(ProbeTranslate, ProbeL02_RealControlsOfTheToolkitAreTranslated)
{
    CLangTestFolder folder;
    folder.WriteLanguage("Chinese", "[String]\nText=Text-T\n");
    folder.Select(1);
    CHostWnd dialog;
    const CRect box(0, 0, 80, 20);
    const CRect dropBox(0, 0, 80, 100);
    CEdit plainEdit;
    CComboBox plainCombo;
    CSkinCbx skinCombo;
    CAutoSelectCmb autoCombo;
    CDateEdit dateEdit;
    CListEdit listEdit;
    CListCombo listCombo;
    CxSkinButton button;
    CStaticEx label;
    ASSERT_TRUE(plainEdit.Create(WS_CHILD | WS_VISIBLE, box, &dialog, 101));
    ASSERT_TRUE(plainCombo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, dropBox, &dialog, 102));
    ASSERT_TRUE(skinCombo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, dropBox, &dialog, 103));
    ASSERT_TRUE(autoCombo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, dropBox, &dialog, 104));
    ASSERT_TRUE(dateEdit.Create(WS_CHILD | WS_VISIBLE, box, &dialog, 105));
    ASSERT_TRUE(listEdit.Create(WS_CHILD | WS_VISIBLE, box, &dialog, 106));
    ASSERT_TRUE(listCombo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN, dropBox, &dialog, 107));
    ASSERT_TRUE(button.Create(L"Text", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, box, &dialog, 108));
    ASSERT_TRUE(label.Create(L"Text", WS_CHILD | WS_VISIBLE, box, &dialog, 109));
    const struct
    {
        const char* name;
        CWnd* wnd;
        std::wstring expected;
    } cases[] = {
        {"CEdit", &plainEdit, L"Text"},          {"CComboBox", &plainCombo, L"Text"},
        {"CSkinCbx", &skinCombo, L"Text-T"},     {"CAutoSelectCmb", &autoCombo, L"Text-T"},
        {"CDateEdit", &dateEdit, L"Text-T"},     {"CListEdit", &listEdit, L"Text-T"},
        {"CListCombo", &listCombo, L"Text-T"},   {"CxSkinButton", &button, L"Text-T"},
        {"CStaticEx", &label, L"Text-T"},
    };
    // Each control gets the same text here, whatever Create gave it, so only the class can make
    // the difference. The combos have to be CBS_DROPDOWN for this: a drop-down list has no edit
    // field to hold a text of its own.
    for (const auto& c : cases)
        c.wnd->SetWindowText(L"Text");
    CInitLanguage::GetInstance()->TranslateWindow(&dialog);
    for (const auto& c : cases)
        EXPECT_EQ(Str(kt::Text(c.wnd->GetSafeHwnd())), c.expected) << c.name;
}

// ---------------------------------------------------------------- skin loader

// A window skin with named buttons in "MainButtons", labels in "StaticText"
// and one combo "Speed" in "Combo".
class CProbeSkin : public CLoadBmp
{
public:
    // A listOnly below 0, the default, makes no combo. The control vectors are sized from the
    // members, not from the parameters, which have been moved from by then; this depends on
    // m_buttonNames and m_labelNames being declared first.
    CProbeSkin(std::vector<const wchar_t*> buttons, std::vector<const wchar_t*> labels, int listOnly = -1)
        : m_buttonNames(std::move(buttons)), m_labelNames(std::move(labels)), m_listOnly(listOnly),
          m_buttons(m_buttonNames.size()), m_labels(m_labelNames.size())
    {
    }
    // The tests call only Init, which reaches this override through the base class. Names serve as
    // key prefixes in their section, button ids count up from 1001, and each window is tied to a
    // vector element whose address must not change, so nothing may resize the vectors after
    // construction.
    void LoadControls() override
    {
        for (std::size_t i = 0; i < m_buttonNames.size(); ++i)
            CreateSkinButton(m_buttonNames[i], L"MainButtons", GetIniPath(), &m_buttons[i],
                             1001 + static_cast<UINT>(i));
        for (std::size_t i = 0; i < m_labelNames.size(); ++i)
            CreateSkinStatic(m_labelNames[i], L"StaticText", GetIniPath(), &m_labels[i]);
        if (m_listOnly >= 0)
            CreateSkinCombo(L"Speed", L"Combo", GetIniPath(), 1300, m_listOnly, &m_combo);
    }
    // Bare pointers: the names have to outlive the skin, as string literals do.
    std::vector<const wchar_t*> m_buttonNames;
    std::vector<const wchar_t*> m_labelNames;
    int m_listOnly;
    std::vector<CxSkinButton> m_buttons;
    std::vector<CStaticEx> m_labels;
    CSkinCbx m_combo;
};

// Positions in the ini files are relative to the parent's client area, while GetWindowRect answers
// in screen coordinates. Converting makes a result such as (10, 20, 30, 40) comparable wherever
// the host stands.
CRect ClientRectIn(CWnd& child, CWnd& parent)
{
    CRect rect;
    child.GetWindowRect(&rect);
    parent.ScreenToClient(&rect);
    return rect;
}

// A memory surface filled with one colour.
class CSurface
{
public:
    // The fill colour marks what nobody painted: the tests pick one that their pictures do not
    // use, so a pixel still holding it was left alone.
    CSurface(int w, int h, COLORREF fill)
    {
        m_dc.CreateCompatibleDC(nullptr);
        m_bitmap.CreateCompatibleBitmap(&m_dc, w, h);
        m_old = m_dc.SelectObject(&m_bitmap);
        m_dc.FillSolidRect(0, 0, w, h, fill);
    }
    // m_bitmap is destroyed before m_dc, and GDI does not delete a bitmap that is still selected
    // into a device context, so the old one has to go back first.
    ~CSurface() { m_dc.SelectObject(m_old); }
    CDC m_dc;
    CBitmap m_bitmap;
    CBitmap* m_old = nullptr;
};

// With the log flag 0 the "BackImage_Log" key is not read and the top band is
// not stretched; with 1 both happen.
TEST(ProbeLoadBmp, ProbeL02_LogFlagDecidesTheLogStrip)
{
    for (const int flag : {0, 1}) {
        CSkinFolder folder;
        SkinImageCache& cache = SkinImageCache::Instance();
        // One red column at x = 398 in the upper 72 rows tells stretching from copying. A plain
        // copy leaves x = 400 dark blue; only a band stretched out of that column turns it red.
        cache.Store(L"up.bmp", MakePicture(1000, 100, [](int x, int y) {
            return x == 398 && y < 72 ? RGB(200, 0, 0) : RGB(0, 0, 50);
        }));
        cache.Store(L"log.bmp", MakeSolid(221, 100, RGB(0, 200, 0)));
        folder.Write("Interface/t_config.ini",
                     "[MainSettings]\nBackImage_Up=up.bmp\nBackImage_Log=log.bmp\nMainWindow_Size=1000,100\n");
        CHostWnd host;
        CProbeSkin skin({}, {});
        skin.Init(&host, L"Interface/t_config.ini", L"\\Interface", folder.Base(), flag);
        EXPECT_EQ(skin.GetLogBitmap() != HBITMAP(), flag == 1) << flag;
        CSurface surface(1000, 100, RGB(9, 9, 9));
        skin.PaintBackground(&surface.m_dc);
        EXPECT_EQ(surface.m_dc.GetPixel(400, 10), flag ? RGB(200, 0, 0) : RGB(0, 0, 50)) << flag;
        EXPECT_EQ(surface.m_dc.GetPixel(700, 10), flag ? RGB(0, 200, 0) : RGB(0, 0, 50)) << flag;
    }
}

// The Up picture is copied unscaled: a smaller one leaves the rest unpainted.
TEST(ProbeLoadBmp, ProbeL02_UpPictureIsCopiedUnscaled)
{
    CSkinFolder folder;
    // The picture is half as wide as the 100 by 60 window and 20 rows shorter. (49, 39) is its
    // last pixel; (75, 10) lies right of it and (10, 50) below it, and stretching would paint
    // both.
    SkinImageCache::Instance().Store(L"up.bmp", MakeSolid(50, 40, RGB(1, 1, 1)));
    folder.Write("Interface/t_config.ini", "[MainSettings]\nBackImage_Up=up.bmp\nMainWindow_Size=100,60\n");
    CHostWnd host;
    CProbeSkin skin({}, {});
    skin.Init(&host, L"Interface/t_config.ini", L"\\Interface", folder.Base(), 0);
    CSurface surface(100, 60, RGB(9, 9, 9));
    skin.PaintBackground(&surface.m_dc);
    EXPECT_EQ(surface.m_dc.GetPixel(49, 39), RGB(1, 1, 1));
    EXPECT_EQ(surface.m_dc.GetPixel(75, 10), RGB(9, 9, 9));
    EXPECT_EQ(surface.m_dc.GetPixel(10, 50), RGB(9, 9, 9));
}

// Over, Down or Disable names that are empty or not in the cache leave those
// pictures empty, silently; the others load.
TEST(ProbeLoadBmp, ProbeL02_StatePicturesMissingFromTheCacheStayEmpty)
{
    CSkinFolder folder;
    SkinImageCache& cache = SkinImageCache::Instance();
    cache.Store(L"up.bmp", MakeSolid(100, 50, RGB(1, 1, 1)));
    cache.Store(L"disable.bmp", MakeSolid(100, 50, RGB(4, 4, 4)));
    folder.Write("Interface/t_config.ini",
                 "[MainSettings]\nBackImage_Up=up.bmp\nBackImage_Over=gone.bmp\nBackImage_Down=\n"
                 "BackImage_Disable=disable.bmp\nMainWindow_Size=100,50\n"
                 "[MainButtons]\nClose_IsVisible=1\nClose_Position=10,20,30,40\n");
    // The responder is installed before Init, so that a message box raised while loading is
    // recorded.
    kavo::CRecordingResponder responder;
    kavo::CScopedUiResponder scope(responder);
    CHostWnd host;
    CProbeSkin skin({L"Close"}, {});
    skin.Init(&host, L"Interface/t_config.ini", L"\\Interface", folder.Base(), 0);
    EXPECT_TRUE(responder.MessageBoxes().empty());
    EXPECT_TRUE(skin.GetUpBitmap());
    EXPECT_FALSE(skin.GetOverBitmap());
    EXPECT_FALSE(skin.GetDownBitmap());
    EXPECT_TRUE(skin.GetDisableBitmap());
    // m_bHighlight is set by hand in place of a hovering mouse. With no Over picture
    // CurrentPicture falls back to the normal one, and a disabled button takes the Disable one.
    // One pixel is enough, since each picture has a single colour.
    CxSkinButton& close = skin.m_buttons[0];
    close.m_bHighlight = TRUE;
    EXPECT_EQ(PixelsOf(close.CurrentPicture())[0], RGB(1, 1, 1)) << "hovered without a picture: normal";
    close.m_bHighlight = FALSE;
    close.EnableWindow(FALSE);
    EXPECT_EQ(PixelsOf(close.CurrentPicture())[0], RGB(4, 4, 4));
}

// "%s_IsVisible": any non-zero value places the control at its position;
// 0 or none gives an empty rectangle.
TEST(ProbeLoadBmp, ProbeL02_IsVisibleNonZeroPlacesTheControl)
{
    CSkinFolder folder;
    SkinImageCache::Instance().Store(L"up.bmp", MakeSolid(200, 100, RGB(1, 1, 1)));
    folder.Write("Interface/t_config.ini",
                 "[MainSettings]\nBackImage_Up=up.bmp\nMainWindow_Size=200,100\n[MainButtons]\n"
                 "A_IsVisible=2\nA_Position=10,20,30,40\n"
                 "B_IsVisible=0\nB_Position=10,20,30,40\n"
                 "C_Position=10,20,30,40\n"
                 "D_IsVisible=-1\nD_Position=50,20,70,40\n");
    CHostWnd host;
    CProbeSkin skin({L"A", L"B", L"C", L"D"}, {});
    skin.Init(&host, L"Interface/t_config.ini", L"\\Interface", folder.Base(), 0);
    // B is switched off and C has no such key, so both are expected empty although each has a
    // position. D shows that a negative value counts as on.
    const CRect expected[] = {CRect(10, 20, 30, 40), CRect(), CRect(), CRect(50, 20, 70, 40)};
    for (std::size_t i = 0; i < 4; ++i) {
        // The switched-off controls get a window too; they only have no area. Where their empty
        // rectangle lies is left open.
        ASSERT_TRUE(skin.m_buttons[i].GetSafeHwnd()) << i;
        const CRect rect = ClientRectIn(skin.m_buttons[i], host);
        if (expected[i].IsRectEmpty())
            EXPECT_TRUE(rect.IsRectEmpty()) << skin.m_buttonNames[i];
        else
            EXPECT_EQ(rect, expected[i]) << skin.m_buttonNames[i];
    }
}

// A label's colours: a missing value gives black (not the label's own green),
// the colour form keeps its missing-comma rule.
TEST(ProbeLoadBmp, ProbeL02_LabelColoursMissingGiveBlack)
{
    CSkinFolder folder;
    SkinImageCache::Instance().Store(L"up.bmp", MakeSolid(200, 100, RGB(1, 1, 1)));
    // Bare gives no colour at all. Half gives a back colour with spaces round its numbers, which
    // do no harm, and a text colour with one comma only: "10,20" comes out as (10, 0, 10), with
    // the first number in red and blue and the 20 lost.
    folder.Write("Interface/t_config.ini",
                 "[MainSettings]\nBackImage_Up=up.bmp\nMainWindow_Size=200,100\n[StaticText]\n"
                 "Bare_IsVisible=1\nBare_Position=5,5,105,25\n"
                 "Half_IsVisible=1\nHalf_Position=5,30,105,50\nHalf_BackColor= 1 , 2 , 3 \nHalf_TextColor=10,20\n");
    CHostWnd host;
    CProbeSkin skin({}, {L"Bare", L"Half"});
    skin.Init(&host, L"Interface/t_config.ini", L"\\Interface", folder.Base(), 0);
    EXPECT_EQ(skin.m_labels[0].m_clrStaticText, RGB(0, 0, 0));
    EXPECT_EQ(skin.m_labels[0].m_clrStaticBk, RGB(0, 0, 0));
    EXPECT_EQ(skin.m_labels[1].m_clrStaticBk, RGB(1, 2, 3));
    EXPECT_EQ(skin.m_labels[1].m_clrStaticText, RGB(10, 0, 10));
    EXPECT_EQ(ClientRectIn(skin.m_labels[1], host), CRect(5, 30, 105, 50));
    EXPECT_TRUE(Str(kt::Text(skin.m_labels[1].GetSafeHwnd())).empty());
}

// The list-only flag: 0 makes a drop-down combo, any other value a drop-down
// list; either way the list gets 50 pixels below the control's rectangle.
TEST(ProbeLoadBmp, ProbeL02_ComboListOnlyFlagAndListRoom)
{
    const struct
    {
        int flag;
        DWORD type;
    } cases[] = {{0, CBS_DROPDOWN}, {1, CBS_DROPDOWNLIST}, {7, CBS_DROPDOWNLIST}};
    for (const auto& c : cases) {
        CSkinFolder folder;
        SkinImageCache::Instance().Store(L"up.bmp", MakeSolid(200, 100, RGB(1, 1, 1)));
        folder.Write("Interface/t_config.ini", "[MainSettings]\nBackImage_Up=up.bmp\nMainWindow_Size=200,100\n"
                                               "[Combo]\nSpeed_IsVisible=1\nSpeed_Position=10,40,110,60\n");
        CHostWnd host;
        CProbeSkin skin({}, {}, c.flag);
        skin.Init(&host, L"Interface/t_config.ini", L"\\Interface", folder.Base(), 0);
        ASSERT_TRUE(skin.m_combo.GetSafeHwnd()) << c.flag;
        // The combo type is a number in the two lowest bits, not a set of flags. CBS_DROPDOWN is 2
        // and CBS_DROPDOWNLIST is 3, so testing the CBS_DROPDOWN bit alone would accept both.
        EXPECT_EQ(skin.m_combo.GetStyle() & 0x3, c.type) << c.flag;
        EXPECT_EQ(skin.m_combo.GetStyle() & (WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | CBS_AUTOHSCROLL),
                  static_cast<DWORD>(WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | CBS_AUTOHSCROLL));
        CRect dropped;
        skin.m_combo.GetDroppedControlRect(&dropped);
        // The position (10, 40, 110, 60) is 20 high, and the list room makes 70. The background
        // piece leaves that room out: 100 by 20 pixels, not 100 by 70.
        EXPECT_EQ(dropped.Height(), 20 + 50) << c.flag;
        EXPECT_EQ(PixelsOf(skin.m_combo.m_stateBitmaps[0]).size(), 100U * 20U) << "cut at the control's rectangle";
    }
}

// Tip texts are translated; an empty one gives no tip.
TEST(ProbeLoadBmp, ProbeL02_TipTextIsTranslatedAndEmptyGivesNone)
{
    CLangTestFolder language;
    language.WriteLanguage("Italian", "[String]\nClose=Chiudi\n");
    language.Select(3);
    CSkinFolder folder;
    SkinImageCache::Instance().Store(L"up.bmp", MakeSolid(200, 100, RGB(1, 1, 1)));
    folder.Write("Interface/t_config.ini",
                 "[MainSettings]\nBackImage_Up=up.bmp\nMainWindow_Size=200,100\n[MainButtons]\n"
                 "A_IsVisible=1\nA_Position=1,1,20,20\nA_TipText=Close\n"
                 "B_IsVisible=1\nB_Position=30,1,50,20\nB_TipText=\n");
    CHostWnd host;
    CProbeSkin skin({L"A", L"B"}, {});
    skin.Init(&host, L"Interface/t_config.ini", L"\\Interface", folder.Base(), 0);
    EXPECT_EQ(Str(skin.m_buttons[0].GetToolTipText()), L"Chiudi");
    EXPECT_EQ(Str(skin.m_buttons[1].GetToolTipText()), L"");
}

// The key colour of the mask region is the caller's: with black, the black
// pixels become holes; with magenta, none does.
TEST(ProbeLoadBmp, ProbeL02_MaskRegionTakesTheGivenKeyColour)
{
    CSkinFolder folder;
    SkinImageCache::Instance().Store(
        L"up.bmp", MakePicture(4, 2, [](int x, int) { return x == 0 ? RGB(0, 0, 0) : RGB(1, 2, 3); }));
    folder.Write("Interface/t_config.ini", "[MainSettings]\nBackImage_Up=up.bmp\nMainWindow_Size=4,2\n");
    CHostWnd host;
    CProbeSkin skin({}, {});
    skin.Init(&host, L"Interface/t_config.ini", L"\\Interface", folder.Base(), 0);
    // Column 0 is black and the other three are (1, 2, 3). Leaving out black moves the region's
    // left edge to 1, leaving out (1, 2, 3) pulls its right edge back to 1, and magenta occurs
    // nowhere, so the full 4 by 2 pixels stay.
    const struct
    {
        COLORREF key;
        CRect box;
    } cases[] = {{RGB(0, 0, 0), CRect(1, 0, 4, 2)}, {kMagenta, CRect(0, 0, 4, 2)}, {RGB(1, 2, 3), CRect(0, 0, 1, 2)}};
    for (const auto& c : cases) {
        // An empty region gives the object a valid handle to build into and adds nothing to the
        // box measured afterwards. GetRgnBox shows only outer bounds, which is enough because the
        // holes here lie at an edge.
        CRgn region;
        region.CreateRectRgn(0, 0, 0, 0);
        ASSERT_TRUE(skin.CreateMaskRegion(c.key, &region));
        CRect box;
        region.GetRgnBox(&box);
        EXPECT_EQ(box, c.box) << std::hex << c.key;
    }
}

// The size is read again from the file each time it is asked for.
TEST(ProbeLoadBmp, ProbeL02_MainWindowSizeIsReadAgain)
{
    CSkinFolder folder;
    SkinImageCache::Instance().Store(L"up.bmp", MakeSolid(50, 50, RGB(1, 1, 1)));
    folder.Write("Interface/t_config.ini", "[MainSettings]\nBackImage_Up=up.bmp\nMainWindow_Size=100,50\n");
    CHostWnd host;
    CProbeSkin skin({}, {});
    skin.Init(&host, L"Interface/t_config.ini", L"\\Interface", folder.Base(), 0);
    // The file changes after Init has sized the host. GetMainWindowSize must answer from the new
    // text, but asking for the size does not apply it, so the host stays 100 wide.
    folder.Write("Interface/t_config.ini", "[MainSettings]\nBackImage_Up=up.bmp\nMainWindow_Size=300,200\n");
    const SIZE size = skin.GetMainWindowSize();
    EXPECT_EQ(size.cx, 300);
    EXPECT_EQ(size.cy, 200);
    CRect window;
    host.GetWindowRect(&window);
    EXPECT_EQ(window.Width(), 100) << "the owner keeps the size it was given";
}

// ---------------------------------------------------------------- skin button

class ProbeSkinButton : public ::testing::Test
{
protected:
    // The button is 60 by 30, the size of its picture, so (30, 15) in the tests is the middle and
    // (0, 15) the left edge.
    void SetUp() override
    {
        m_button.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(10, 10, 70, 40), &m_host, 7);
        Skin(true);
        kt::PumpEvents();
    }
    // Only the normal picture is ever given; the other three stay null. It is deleted straight
    // after SetSkin, so the later paints rely on the button not needing the caller's handle.
    void Skin(bool withPictures)
    {
        const HBITMAP normal = withPictures ? MakeSolid(60, 30, RGB(10, 10, 10)) : HBITMAP();
        m_button.SetSkin(normal, HBITMAP(), HBITMAP(), HBITMAP());
        if (normal)
            ::DeleteObject(normal);
    }
    CHostWnd m_host;
    CxSkinButton m_button;
};

// SetSkin takes the border and the focus inset back to 0.
TEST_F(ProbeSkinButton, ProbeL02_SetSkinClearsBorderAndFocusInset)
{
    // Both settings have to be made after SetSkin, or it wipes them out. The border test below can
    // set m_bBorder directly because the fixture has already called Skin.
    m_button.m_bBorder = TRUE;
    m_button.m_nFocusInset = 3;
    Skin(true);
    EXPECT_EQ(m_button.m_bBorder, FALSE);
    EXPECT_EQ(m_button.m_nFocusInset, 0);
}

// Without a normal picture the button is filled with the button face.
TEST_F(ProbeSkinButton, ProbeL02_NoNormalPictureFillsTheButtonFace)
{
    EXPECT_EQ(kt::Grab(m_button).Pixel(30, 15), RGB(10, 10, 10));
    Skin(false);
    m_button.Invalidate();
    EXPECT_EQ(kt::Grab(m_button).Pixel(30, 15), ::GetSysColor(COLOR_BTNFACE));
}

// The caption is drawn in m_clrCaption.
TEST_F(ProbeSkinButton, ProbeL02_CaptionTakesItsColour)
{
    m_button.SetText(L"WWWW");
    const struct
    {
        COLORREF colour;
        bool red;
    } cases[] = {{RGB(255, 0, 0), true}, {RGB(0, 0, 255), false}};
    // The blue caption is the control case: it gives no reddish pixel, so those counted for red
    // come from the caption and not from the picture. Writing the field repaints nothing by
    // itself, hence the Invalidate.
    for (const auto& c : cases) {
        m_button.m_clrCaption = c.colour;
        m_button.Invalidate();
        const kt::CGrabbedImage image = kt::Grab(m_button);
        EXPECT_EQ(CountWhere(image, CRect(0, 0, 60, 30), Reddish) > 0, c.red) << std::hex << c.colour;
    }
}

// m_bBorder draws an edge round the picture; without it the picture reaches the edge.
TEST_F(ProbeSkinButton, ProbeL02_BorderDrawsAnEdge)
{
    // The left edge at half height tells the two cases apart. The middle must keep the picture's
    // colour in both, so the edge may not cover the picture as a whole.
    for (const BOOL border : {FALSE, TRUE}) {
        m_button.m_bBorder = border;
        m_button.Invalidate();
        const kt::CGrabbedImage image = kt::Grab(m_button);
        EXPECT_EQ(image.Pixel(0, 15) != RGB(10, 10, 10), border == TRUE) << border;
        EXPECT_EQ(image.Pixel(30, 15), RGB(10, 10, 10));
    }
}

// A second tip text replaces the first.
TEST_F(ProbeSkinButton, ProbeL02_SecondTipTextReplacesTheFirst)
{
    m_button.SetToolTipText(L"One");
    m_button.SetToolTipText(L"Two");
    EXPECT_EQ(Str(m_button.GetToolTipText()), L"Two");
}

// Losing the focus while pressed gives the capture back and clears the
// press: the later release makes no click.
TEST_F(ProbeSkinButton, ProbeL02_KillFocusEndsThePress)
{
    // A second focusable window is needed, because the press has to end through the button's real
    // loss of focus, not through a message sent by the test.
    CEdit other;
    ASSERT_TRUE(other.Create(WS_CHILD | WS_VISIBLE, CRect(100, 100, 150, 120), &m_host, 8));
    m_button.SetFocus();
    m_button.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(30, 15));
    EXPECT_EQ(m_button.m_bPressed, 1);
    other.SetFocus();
    kt::PumpEvents();
    EXPECT_EQ(m_button.m_bPressed, 0);
    EXPECT_NE(CWnd::GetCapture(), &m_button);
}

// ---------------------------------------------------------------- label

// In box mode without a picture the label is filled with m_clrStaticBk.
TEST(ProbeStaticEx, ProbeL02_BoxModeFillsWithItsBackColour)
{
    CHostWnd host;
    CStaticEx label;
    label.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 60, 20), &host, 0xFFFF);
    label.m_bBoxMode = TRUE;
    label.m_clrStaticBk = RGB(0, 0, 200);
    EXPECT_EQ(kt::Grab(label).Pixel(50, 10), RGB(0, 0, 200));
}

// Writes a 24-bit picture file whose pixel (x, y) is colour(x, y).
void WritePictureFile(const std::string& path, int w, int h, const std::function<COLORREF(int, int)>& colour)
{
    // Rows of a bitmap file are padded to a multiple of 4 bytes: 16 pixels take 48 bytes and need
    // no padding, 5 pixels take 15 and become 16. The 54 bytes in front are the 14-byte file
    // header and the 40-byte info header, so 16 by 16 pixels make a file of 822 bytes.
    const int row = (w * 3 + 3) & ~3;
    const std::uint32_t size = 54 + static_cast<std::uint32_t>(row * h);
    std::vector<unsigned char> file(size, 0);
    // Writes the lowest byte first, as the format requires, whatever the byte order of the
    // machine. Header fields that are not set keep the vector's 0, which for the compression field
    // means none.
    const auto put32 = [&](int at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<std::uint32_t>(w));
    put32(22, static_cast<std::uint32_t>(h));
    file[26] = 1;
    file[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // With a positive height the rows are stored from the bottom up, so the file's row 0
            // takes the picture's row h - 1. Each pixel is stored blue, green, red.
            const COLORREF c = colour(x, h - 1 - y);
            const int at = 54 + y * row + x * 3;
            file[at] = GetBValue(c);
            file[at + 1] = GetGValue(c);
            file[at + 2] = GetRValue(c);
        }
    // The stream is a temporary and closes at the end of the statement, so the file is complete
    // when the caller loads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()), size);
}

// A larger picture shrunk into the box: halftone stretching (m_bPlainStretch
// 0) blends neighbouring pixels; plain stretching (the surface's own mode)
// does not.
TEST(ProbeStaticEx, ProbeL02_PlainStretchFlagChoosesHalftone)
{
    CSkinFolder folder;
    // Blue and red columns alternate, and each of the 4 by 4 target pixels covers four of them.
    // Halftone averages two blue and two red to about 127 each, inside the limits 60 to 200; plain
    // stretching leaves the channels at 0 or 255, so none is counted.
    WritePictureFile(folder.NarrowPath("stripes.bmp"), 16, 16,
                     [](int x, int) { return x % 2 ? RGB(255, 0, 0) : RGB(0, 0, 255); });
    for (const BOOL plain : {TRUE, FALSE}) {
        CHostWnd host;
        CStaticEx label;
        label.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 4, 4), &host, 0xFFFF);
        label.m_bBoxMode = TRUE;
        label.m_bPlainStretch = plain;
        ASSERT_TRUE(label.LoadBitmapFile(folder.Path("stripes.bmp")));
        const kt::CGrabbedImage image = kt::Grab(label);
        const int blended = CountWhere(image, CRect(0, 0, 4, 4), [](COLORREF c) {
            return GetRValue(c) > 60 && GetRValue(c) < 200 && GetBValue(c) > 60 && GetBValue(c) < 200;
        });
        EXPECT_EQ(blended == 16, plain == FALSE) << plain;
    }
}

// ---------------------------------------------------------------- built-in tables

class ProbeSkinTables : public ::testing::Test
{
protected:
    void SetUp() override { m_dc.CreateCompatibleDC(nullptr); }
    void TearDown() override
    {
        // The image table and the cache are shared by the whole process, so both are emptied, or
        // the next test could see this one's pictures.
        ClearSkinImageTable();
        SkinImageCache::Instance().Clear();
    }
    CHostWnd m_host{1024, 768};
    CDC m_dc;
};

// A caption sets the caption and its colour; without one both stay as they were.
TEST_F(ProbeSkinTables, ProbeL02_CaptionOnlyWhenGiven)
{
    CxSkinButton bare;
    // The colour argument must be ignored together with the missing caption, so the red passed
    // below may not show up in m_clrCaption.
    const COLORREF initial = bare.m_clrCaption;
    CreateSkinButtonFromTable(1, &m_host, &m_dc, &bare, nullptr, RGB(200, 0, 0));
    ASSERT_TRUE(bare.GetSafeHwnd());
    EXPECT_TRUE(bare.m_strCaption.IsEmpty());
    EXPECT_EQ(bare.m_clrCaption, initial);
    EXPECT_EQ(bare.GetDlgCtrlID(), 1120);
    EXPECT_EQ(ClientRectIn(bare, m_host), CRect(128, 2, 238, 32));

    CxSkinButton named;
    CreateSkinButtonFromTable(2, &m_host, &m_dc, &named, L"Play", RGB(1, 2, 3));
    EXPECT_EQ(Str(named.m_strCaption), L"Play");
    EXPECT_EQ(named.m_clrCaption, RGB(1, 2, 3));
}

// A combo row: its four state pictures, a drop-down style and 50 pixels more
// for its list; rows outside the table or no combo make nothing.
TEST_F(ProbeSkinTables, ProbeL02_ComboRowPicturesStyleAndListRoom)
{
    SkinImageCache& cache = SkinImageCache::Instance();
    // Four nearly equal reds, one per state, make a picture in the wrong slot stand out; the slots
    // are normal, down, over, disabled. The keys have to match the table letter for letter,
    // "diable" included.
    cache.Store(L"videoimp_combo_normal.bmp", MakeSolid(132, 18, RGB(11, 0, 0)));
    cache.Store(L"videoimp_combo_down.bmp", MakeSolid(132, 18, RGB(12, 0, 0)));
    cache.Store(L"videoimp_combo_over.bmp", MakeSolid(132, 18, RGB(13, 0, 0)));
    cache.Store(L"videoimp_combo_diable.bmp", MakeSolid(132, 18, RGB(14, 0, 0)));
    CSkinCbx combo;
    CreateSkinComboFromTable(25, &combo, &m_dc, &m_host);
    ASSERT_TRUE(combo.GetSafeHwnd());
    EXPECT_EQ(combo.GetDlgCtrlID(), 1014);
    EXPECT_EQ(combo.GetStyle() & 0x3, static_cast<DWORD>(CBS_DROPDOWN));
    CRect dropped;
    combo.GetDroppedControlRect(&dropped);
    m_host.ScreenToClient(&dropped);
    EXPECT_EQ(dropped, CRect(106, 483, 239, 653));
    const COLORREF states[] = {RGB(11, 0, 0), RGB(12, 0, 0), RGB(13, 0, 0), RGB(14, 0, 0)};
    for (int i = 0; i < 4; ++i) {
        int width = 0;
        const auto pixels = PixelsOf(combo.m_stateBitmaps[i], &width);
        ASSERT_FALSE(pixels.empty()) << i;
        EXPECT_EQ(width, 132) << i;
        EXPECT_EQ(pixels[0], states[i]) << i;
    }
    for (const int row : {40, -1}) {
        CSkinCbx none;
        CreateSkinComboFromTable(row, &none, &m_dc, &m_host);
        EXPECT_FALSE(none.GetSafeHwnd()) << row;
    }
    // No expectation follows: the call only has to return without using the null combo.
    CreateSkinComboFromTable(24, nullptr, &m_dc, &m_host);
}

// The slice slider shows row 37's track and row 38's thumbs.
TEST_F(ProbeSkinTables, ProbeL02_SliceSliderShowsTrackAndThumbOfItsRows)
{
    SkinImageCache& cache = SkinImageCache::Instance();
    cache.Store(L"Pb_Slice.bmp", MakeSolid(249, 23, RGB(0, 0, 90)));
    cache.Store(L"Pb_SlicePos_normal.bmp", MakeSolid(11, 9, RGB(0, 91, 0)));
    cache.Store(L"Pb_SlicePos_down.bmp", MakeSolid(11, 9, RGB(0, 92, 0)));
    cache.Store(L"Pb_SlicePos_over.bmp", MakeSolid(11, 9, RGB(0, 93, 0)));
    cache.Store(L"Pb_SlicePos_disable.bmp", MakeSolid(11, 9, RGB(0, 94, 0)));
    CSkinSlider slider;
    CreateSkinSliderFromTable(&m_dc, &slider, &m_host);
    ASSERT_TRUE(slider.GetSafeHwnd());
    kt::PumpEvents();
    kt::CGrabbedImage image = kt::Grab(slider);
    // The thumb stands at the left end and is 11 pixels wide, so x = 5 is in its middle and x =
    // 200 is bare track.
    EXPECT_EQ(image.Pixel(200, 11), RGB(0, 0, 90));
    EXPECT_EQ(image.Pixel(5, 11), RGB(0, 91, 0));
    slider.EnableWindow(FALSE);
    image = kt::Grab(slider);
    EXPECT_EQ(image.Pixel(5, 11), RGB(0, 94, 0));
}

// BlitBitmap copies to (0, 0), as large as the rectangle, unscaled; a missing
// picture draws nothing; a row past the picture table has no picture.
TEST_F(ProbeSkinTables, ProbeL02_BlitBitmapAtTheOriginAndRowsOfThePictureTable)
{
    const HBITMAP picture = MakeSolid(30, 30, RGB(1, 2, 3));
    // The rectangle does not start at 0, so its position and its size can be told apart: only the
    // size, 10 by 10, is used. (10, 10) lies inside the rectangle as given but stays unpainted,
    // because the copy from the origin ends at 9.
    CSurface surface(20, 20, RGB(9, 9, 9));
    BlitBitmap(picture, CRect(5, 5, 15, 15), &surface.m_dc);
    EXPECT_EQ(surface.m_dc.GetPixel(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(surface.m_dc.GetPixel(9, 9), RGB(1, 2, 3));
    EXPECT_EQ(surface.m_dc.GetPixel(10, 10), RGB(9, 9, 9));
    EXPECT_EQ(surface.m_dc.GetPixel(12, 3), RGB(9, 9, 9));
    CSurface untouched(20, 20, RGB(9, 9, 9));
    BlitBitmap(HBITMAP(), CRect(0, 0, 20, 20), &untouched.m_dc);
    EXPECT_EQ(untouched.m_dc.GetPixel(0, 0), RGB(9, 9, 9));
    ::DeleteObject(picture);

    SkinImageCache::Instance().Store(L"videodownload_disable.bmp", MakeSolid(4, 4, RGB(5, 5, 5)));
    // 53 is the last row with a picture, so 54 and -1 are the nearest invalid rows on either side.
    EXPECT_TRUE(GetSkinImage(53));
    EXPECT_FALSE(GetSkinImage(54));
    EXPECT_FALSE(GetSkinImage(-1));
}

// ---------------------------------------------------------------- process list

// The message of a toggled box by list kind, through a click on the box.
TEST(ProbeProcessList, ProbeL02_ToggleMessageOfEachKind)
{
    const struct
    {
        int kind;
        UINT message;
    } cases[] = {{1, WM_USER + 308}, {2, WM_USER + 308}, {3, WM_USER + 308},
                 {4, WM_USER + 308}, {6, WM_USER + 321}, {7, WM_USER + 322}};
    for (const auto& c : cases) {
        CListFixture f(1, c.kind);
        // The order matters: SetCellCheck makes the record that EnableCellCheck needs, and the box
        // ignores clicks until it is enabled.
        f.m_list.SetCellCheck(0, 1, FALSE);
        f.m_list.EnableCellCheck(0, 1, TRUE);
        kt::Click(f.m_list, f.At(0, 1, 5));
        kt::PumpEvents();
        int toggles = 0;
        // All three messages are looked for, not only the expected one, so a wrong number or a
        // second message is caught too. lParam is the new state: the box started unchecked, so a
        // click gives 1.
        for (const CListMessage& m : f.m_owner.m_messages)
            if (m.message == WM_USER + 308 || m.message == WM_USER + 321 || m.message == WM_USER + 322) {
                ++toggles;
                EXPECT_EQ(m.message, c.message) << c.kind;
                EXPECT_EQ(m.lParam, 1) << c.kind;
                EXPECT_EQ(m.wParam, processlist::PackCell(0, 1)) << c.kind;
            }
        EXPECT_EQ(toggles, 1) << c.kind;
    }
}

// Only a box that is enabled is read back as a check box; a disabled one is
// read as the cell's text.
TEST(ProbeProcessList, ProbeL02_DisabledBoxReadsBackAsText)
{
    CListFixture f(1);
    f.m_list.SetCellCheck(0, 2, TRUE);
    tagListRowValues disabled{};
    ASSERT_TRUE(f.m_list.GetRowControlValues(0, disabled));
    // The box is checked but not yet enabled, so the reader answers with the cell's own text, r0c2
    // from the fixture.
    EXPECT_EQ(disabled.kind[2], kValueText);
    EXPECT_STREQ(disabled.text[2], "r0c2");
    f.m_list.EnableCellCheck(0, 2, TRUE);
    tagListRowValues enabled{};
    ASSERT_TRUE(f.m_list.GetRowControlValues(0, enabled));
    EXPECT_EQ(enabled.kind[2], kValueCheck);
    EXPECT_EQ(enabled.value[2], 1);
}

// The checked argument sets the bit either way; enabling is per column and
// needs a record; the red mark concerns column 2 only.
TEST(ProbeProcessList, ProbeL02_CheckArgumentsSetTheirBits)
{
    CListFixture f(2);
    f.m_list.SetCellCheck(0, 1, TRUE);
    f.m_list.SetCellCheck(0, 1, FALSE);
    f.m_list.SetCellCheck(0, 3, TRUE);
    // The masks hold one bit per column. Columns 1 and 3 have boxes, 2 + 8 = 10, and only column 3
    // is still checked, 8. The pointer is read again further down, which works only as long as no
    // step here adds or removes a check record.
    const tagCheckItem* check = f.m_list.FindCheck(0);
    ASSERT_TRUE(check);
    EXPECT_EQ(check->boxMask, (1u << 1) | (1u << 3));
    EXPECT_EQ(check->checkedMask, 1u << 3);

    f.m_list.EnableCellCheck(1, 1, TRUE);
    EXPECT_FALSE(f.m_list.FindCheck(1)) << "no record is made by enabling";

    f.m_list.EnableCellCheck(0, 1, TRUE);
    f.m_list.EnableCellCheck(0, 3, TRUE);
    f.m_list.EnableCellCheck(0, 1, FALSE);
    EXPECT_EQ(check->enabledMask, 1u << 3);
    kt::Click(f.m_list, f.At(0, 1, 5));
    kt::PumpEvents();
    EXPECT_FALSE(f.m_owner.Find(WM_USER + 308)) << "a disabled box ignores clicks";
    // The return value is the new state: column 3 was checked, so the first toggle gives 0 and the
    // second 1.
    EXPECT_EQ(f.m_list.ToggleCellCheck(0, 3), 0);
    EXPECT_EQ(f.m_list.ToggleCellCheck(0, 3), 1);

    // The call names a row but no column. The bit it sets is that of column 2, even though this
    // row has boxes only in columns 1 and 3.
    f.m_list.SetCheckHighlight(0, TRUE);
    EXPECT_EQ(check->redMask, 1u << 2);
    f.m_list.SetCheckHighlight(0, FALSE);
    EXPECT_EQ(check->redMask, 0u);
}

// Removing a row's data without its item moves no later record.
TEST(ProbeProcessList, ProbeL02_RemoveRowDataKeepsTheItemAndLaterRows)
{
    CListFixture f(3);
    f.m_list.SetCellCheck(0, 1, TRUE);
    f.m_list.AddProgress(0, 10);
    f.m_list.AddProgress(1, 10);
    f.m_list.SetCellEdit(2, 1, L"x", 0);
    f.m_list.RemoveRowData(0, false);
    EXPECT_EQ(f.m_list.GetItemCount(), 3);
    EXPECT_FALSE(f.m_list.FindCheck(0));
    EXPECT_FALSE(f.m_list.FindProgress(0));
    ASSERT_TRUE(f.m_list.FindProgress(1));
    // The record must still say row 1. Renumbering it to 0, as if an item had gone, would detach
    // it from the item that is still there.
    EXPECT_EQ(f.m_list.FindProgress(1)->row, 1);
    EXPECT_TRUE(f.m_list.FindCells(2));
}

// Any non-zero bold argument marks the row bold.
TEST(ProbeProcessList, ProbeL02_AnyNonZeroBoldMarksTheRow)
{
    CListFixture f(0);
    f.m_list.InsertColorRow(0, L"a", 0, 0, 5);
    f.m_list.InsertColorRow(1, L"b", 0, 0, 0);
    ASSERT_TRUE(f.m_list.FindColor(0));
    ASSERT_TRUE(f.m_list.FindColor(1));
    EXPECT_EQ(f.m_list.FindColor(0)->bold, 1);
    EXPECT_EQ(f.m_list.FindColor(1)->bold, 0);
}

// The edit's limit: 128 takes only a whole number 1..128 as typed, 0 anything.
TEST(ProbeProcessList, ProbeL02_EditLimitThroughTyping)
{
    // The limit acts on each keystroke, not at the end. Of "200" the first two digits pass and the
    // third would make 200, above 128, so "20" stays; in "12a8" the letter alone is refused and
    // the 8 still follows. A first 0 is below 1 and leaves the field empty.
    const struct
    {
        int limit;
        const wchar_t* typed;
        const wchar_t* shown;
    } cases[] = {{128, L"200", L"20"}, {128, L"0", L""}, {128, L"12a8", L"128"}, {0, L"abc", L"abc"}};
    for (const auto& c : cases) {
        CListFixture f(1);
        f.m_owner.ShowWindow(SW_SHOW);
        f.m_list.SetCellEdit(0, 2, L"", c.limit);
        // The cast is unchecked. It holds because SetCellEdit has just put a CListEdit into column
        // 2.
        auto* edit = static_cast<CListEdit*>(f.m_list.FindCells(0)->control[2].get());
        ASSERT_TRUE(edit);
        EXPECT_EQ(edit->m_nLimit, c.limit);
        kt::Click(f.m_list, f.At(0, 2, -30));
        kt::PumpEvents();
        ASSERT_TRUE(edit->IsWindowVisible());
        kt::TypeText(edit->GetSafeHwnd(), c.typed);
        kt::PumpEvents();
        EXPECT_EQ(Str(kt::Text(edit->GetSafeHwnd())), c.shown) << c.limit << " " << c.typed;
    }
}

// In a kind-1 list the whole cell of a label button takes its click.
TEST(ProbeProcessList, ProbeL02_LabelButtonTakesAClickAnywhereInItsCell)
{
    for (const int dx : {-40, 0, 40}) {
        CListFixture f(1);
        f.m_list.SetCellButton(0, 2, L"cap", L"lab");
        kt::Click(f.m_list, f.At(0, 2, dx));
        kt::PumpEvents();
        const CListMessage* label = f.m_owner.Find(WM_USER + 309);
        ASSERT_TRUE(label) << dx;
        EXPECT_EQ(label->wParam, processlist::PackCell(0, 2));
    }
}

// A new combo selects the entry of the selected value, entry 0 when none has it.
TEST(ProbeProcessList, ProbeL02_ComboSelectsTheValueOrTheFirstEntry)
{
    // Texts and values run in parallel: entry 0 is Off with 10, entry 1 is On with 20. The value
    // 99 belongs to no entry and gives entry 0, not an empty selection. Each value is kept as item
    // data, so a choice can be read back as its value.
    const wchar_t texts[2][256] = {L"Off", L"On"};
    const int values[2] = {10, 20};
    const struct
    {
        int selected;
        int entry;
    } cases[] = {{20, 1}, {10, 0}, {99, 0}};
    for (const auto& c : cases) {
        CListFixture f(1);
        f.m_list.SetCellCombo(0, texts, values, c.selected);
        auto* combo = static_cast<CComboBox*>(f.m_list.FindCells(0)->control[3].get());
        ASSERT_TRUE(combo);
        EXPECT_EQ(combo->GetCurSel(), c.entry) << c.selected;
        EXPECT_EQ(static_cast<int>(combo->GetItemData(1)), 20);
    }
}

// Cell colours need the row's colour record: without one the cell keeps its text.
TEST(ProbeProcessList, ProbeL02_CellColoursNeedARowColourRecord)
{
    CListFixture f(1);
    // Without a record the call has no effect at all: the text stays as it was and no record is
    // made on the way. The row has to come from InsertColorRow first, as in the bold test above.
    f.m_list.SetCellTextColors(0, 2, L"new", RGB(1, 1, 1), RGB(2, 2, 2));
    EXPECT_EQ(Str(f.m_list.GetItemText(0, 2)), L"r0c2");
    EXPECT_FALSE(f.m_list.FindColor(0));
}

// ---------------------------------------------------------------- process list painting

// The leftmost dark pixel of a cell's text, or -1.
int TextStart(const kt::CGrabbedImage& image, const CRect& cell)
{
    for (int x = cell.left + 2; x < cell.right - 2; ++x)
        for (int y = cell.top + 3; y < cell.bottom - 3; ++y) {
            const COLORREF c = image.Pixel(x, y);
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 300)
                return x;
        }
    return -1;
}

// A centred column's text is centred only in a kind-1 list.
TEST(ProbeProcessListPaint, ProbeL02_CentredColumnOnlyInKindOne)
{
    for (const int kind : {1, 2, 6}) {
        CListFixture f(1, kind);
        // Background and border are white and only the text is black, as TextStart takes any dark
        // pixel for text.
        f.m_list.m_clrBk = RGB(255, 255, 255);
        f.m_list.m_clrText = RGB(0, 0, 0);
        f.m_list.m_clrBorder = RGB(255, 255, 255);
        const CRect cell = f.Cell(0, 4);
        const int start = TextStart(kt::Grab(f.m_list.GetSafeHwnd()), cell);
        // Needed before the comparison: the -1 for no text would pass the left-aligned check.
        ASSERT_GE(start, 0) << kind;
        if (kind == 1)
            EXPECT_GT(start, cell.left + 25) << "centred";
        else
            EXPECT_LT(start, cell.left + 10) << "left-aligned in kind " << kind;
    }
}

// Unselected rows are filled with m_clrBk; a row's colour record gives its text colour.
TEST(ProbeProcessListPaint, ProbeL02_RowBackgroundAndRowTextColour)
{
    CListFixture f(2);
    f.m_list.m_clrBk = RGB(0, 0, 200);
    f.m_list.m_clrText = RGB(0, 0, 0);
    // Rows 0 and 1 come from the fixture without a colour record; row 2 is added here with red
    // text. The background is sampled 6 pixels from the right end of a cell, beyond its text.
    f.m_list.InsertColorRow(2, L"MMMMMM", RGB(255, 0, 0), RGB(0, 0, 200), FALSE);
    const kt::CGrabbedImage image = kt::Grab(f.m_list.GetSafeHwnd());
    const CRect plain = f.Cell(0, 1);
    EXPECT_EQ(image.Pixel(plain.right - 6, (plain.top + plain.bottom) / 2), RGB(0, 0, 200));
    EXPECT_EQ(CountWhere(image, f.Cell(0, 0), Reddish), 0);
    EXPECT_GT(CountWhere(image, f.Cell(2, 0), Reddish), 0);
}

// The header's text takes m_clrHeadText; a row with the focus gets a red frame.
TEST(ProbeProcessListPaint, ProbeL02_HeaderTextColourAndFocusFrame)
{
    CListFixture f(3);
    f.m_list.Header().m_clrHeadText = RGB(255, 0, 0);
    f.m_list.Header().Invalidate();
    CRect item;
    f.m_list.Header().GetItemRect(1, &item);
    EXPECT_GT(CountWhere(kt::Grab(f.m_list.Header().GetSafeHwnd()), item, Reddish), 0);

    f.m_owner.ShowWindow(SW_SHOW);
    // The test gives the row its focused state and the list the keyboard focus; the latter needs
    // the owner to be visible.
    f.m_list.SetItemState(1, LVIS_FOCUSED, LVIS_FOCUSED);
    f.m_list.SetFocus();
    kt::PumpEvents();
    f.m_list.Invalidate();
    const kt::CGrabbedImage image = kt::Grab(f.m_list.GetSafeHwnd());
    // Looks only at the top two lines of a row and only for exact red, so that the frame of the
    // row above is not counted.
    const auto redFrame = [&](int row) {
        CRect bounds;
        f.m_list.GetItemRect(row, &bounds, LVIR_BOUNDS);
        return CountWhere(image, CRect(bounds.left, bounds.top, bounds.right, bounds.top + 2),
                          [](COLORREF c) { return c == RGB(255, 0, 0); });
    };
    EXPECT_GT(redFrame(1), 0);
    EXPECT_EQ(redFrame(0), 0);
    EXPECT_EQ(redFrame(2), 0);
}

// A list of eight 60-pixel columns for the label layouts.
class CWideList
{
public:
    // The window is created as a plain list, then detached and subclassed, so CProcessListCtrl
    // takes over an existing window. Detach is needed, or seed's destructor would destroy the
    // window that m_list now uses. Eight columns of 60 take 480 of the 560 pixels, so each is
    // visible without scrolling.
    explicit CWideList(int kind)
    {
        CListCtrl seed;
        seed.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_OWNERDRAWFIXED, CRect(0, 0, 560, 200), &m_owner, 100);
        m_list.SubclassWindow(seed.Detach());
        m_list.m_nListKind = kind;
        for (int c = 0; c < 8; ++c)
            m_list.InsertColumn(c, L"C", LVCFMT_LEFT, 60);
        m_list.InsertItem(0, L"");
        m_list.Header().MakeOwnerDraw();
    }
    // Destroys the window while m_list is still whole, so its own handlers see the last messages.
    // m_owner is declared first and therefore outlives the list.
    ~CWideList()
    {
        if (m_list.GetSafeHwnd())
            m_list.DestroyWindow();
    }
    // For column 0 LVIR_BOUNDS gives the whole row, not the first cell; the tests ask only for
    // columns 2 and 7.
    CRect Cell(int column) const
    {
        CRect rect;
        m_list.GetSubItemRect(0, column, LVIR_BOUNDS, rect);
        return rect;
    }
    COwnerWnd m_owner;
    CProcessListCtrl m_list;
};

// Where a label button's green box lies, by list kind and column.
TEST(ProbeProcessListPaint, ProbeL02_LabelBoxByKindAndColumn)
{
    // The two sampled points give the box's reach: both green means that it spans the cell, only
    // the right one that it keeps to the right part, neither that it is a small box in between.
    // Kind 4 changes its layout with the column, so it appears twice.
    const struct
    {
        int kind;
        int column;
        bool greenLeft;   // 4 px right of the cell's left edge
        bool greenRight;  // 4 px left of its right edge
    } cases[] = {
        {1, 2, false, true}, {3, 2, true, true}, {4, 2, true, true},
        {4, 7, false, true}, {8, 2, false, false},
    };
    for (const auto& c : cases) {
        CWideList w(c.kind);
        w.m_list.SetCellButton(0, c.column, L"", L"");
        const kt::CGrabbedImage image = kt::Grab(w.m_list.GetSafeHwnd());
        const CRect cell = w.Cell(c.column);
        const int y = (cell.top + cell.bottom) / 2;
        EXPECT_EQ(image.Pixel(cell.left + 4, y) == kGreen, c.greenLeft) << c.kind << "/" << c.column;
        EXPECT_EQ(image.Pixel(cell.right - 4, y) == kGreen, c.greenRight) << c.kind << "/" << c.column;
        if (c.kind == 8)
            EXPECT_EQ(image.Pixel(processlist::CellMiddle(cell) + 12, y), kGreen) << "the 15-px box";
    }
}

// A box is grey until enabled, then white; a checked box's tick is red only
// with the red mark.
TEST(ProbeProcessListPaint, ProbeL02_BoxFillAndTickColour)
{
    CListFixture f(1);
    f.m_list.SetCellCheck(0, 1, FALSE);
    f.m_list.SetCellCheck(0, 2, TRUE);
    const CRect box1 = processlist::CheckDrawRect(1, f.Cell(0, 1));
    const CRect box2 = processlist::CheckDrawRect(1, f.Cell(0, 2));
    // A point just inside the frame of the first box, which stays unchecked, so no tick can cover
    // it.
    const POINT inside{box1.left + 3, box1.top + 2};
    EXPECT_EQ(kt::Grab(f.m_list.GetSafeHwnd()).Pixel(inside.x, inside.y), RGB(0xA0, 0xA0, 0xA0));
    f.m_list.EnableCellCheck(0, 1, TRUE);
    f.m_list.Invalidate();
    EXPECT_EQ(kt::Grab(f.m_list.GetSafeHwnd()).Pixel(inside.x, inside.y), RGB(255, 255, 255));

    const auto pure = [](COLORREF want) { return [want](COLORREF c) { return c == want; }; };
    kt::CGrabbedImage image = kt::Grab(f.m_list.GetSafeHwnd());
    EXPECT_EQ(CountWhere(image, box2, pure(RGB(255, 0, 0))), 0);
    EXPECT_GT(CountWhere(image, box2, pure(RGB(0, 0, 0))), 0);
    f.m_list.SetCheckHighlight(0, TRUE);
    f.m_list.Invalidate();
    image = kt::Grab(f.m_list.GetSafeHwnd());
    // Shrunk by 2 pixels on each side, so the red found belongs to the tick and not to the box's
    // frame.
    CRect inner = box2;
    inner.DeflateRect(2, 2);
    EXPECT_GT(CountWhere(image, inner, pure(RGB(255, 0, 0))), 0);
}

// ---------------------------------------------------------------- cell editors

class COwnerForEditors : public CHostWnd
{
public:
    COwnerForEditors() : CHostWnd(500, 300) {}
    // A list reports a click to its parent by WM_NOTIFY, so the host has to forward it. Each
    // editor is offered the same click, and the map it is registered in decides whether the column
    // is its own.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_NOTIFY) {
            const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
            if (hdr->idFrom == 100 && hdr->code == NM_CLICK)
                for (CListCtrlEditBase* pEditor : m_editors)
                    CListCtrlMap::OnListClick(m_pList, pEditor, hdr);
        }
        return CHostWnd::WindowProc(message, wParam, lParam);
    }
    // Both are set at the end of the fixture's SetUp, the list first. Until then m_editors is
    // empty, so a notification that comes earlier never uses the null list.
    CListCtrl* m_pList = nullptr;
    std::vector<CListCtrlEditBase*> m_editors;
};

// A list with a number column (1), a preset column (2) and a time column (3).
class ProbeCellEditors : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_language.WriteLanguage("Italian", "[String]\nNothing=Niente\n");
        m_language.Select(3);
        // The id 100 is the one that the owner's WindowProc looks for, and the column width of 90
        // is the one that Edit counts with; change them together.
        m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(10, 10, 410, 210), &m_owner, 100);
        for (int c = 0; c < 4; ++c)
            m_list.InsertColumn(c, L"", LVCFMT_LEFT, 90);
        m_list.InsertItem(0, L"row");
        m_sink.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 250, 100, 270), &m_owner, 200);
        ASSERT_EQ(m_number.AttachToList(&m_owner, &m_list), 1);
        ASSERT_EQ(m_preset.AttachToList(&m_owner, &m_list), 1);
        ASSERT_EQ(m_time.AttachToList(&m_owner, &m_list), 1);
        m_time.SetTimeMode();
        // Each map knows one column, so a click in column 2 opens the preset editor and leaves the
        // other two shut.
        m_number.m_map.Register(&m_list, 1, &m_number);
        m_preset.m_map.Register(&m_list, 2, &m_preset);
        m_time.m_map.Register(&m_list, 3, &m_time);
        m_owner.m_pList = &m_list;
        m_owner.m_editors = {&m_number, &m_preset, &m_time};
        kt::PumpEvents();
    }
    // Opens the editor of a column with the cell holding before, puts text in it and leaves it.
    CString Edit(CWnd& editor, int column, LPCTSTR before, LPCTSTR text)
    {
        // The old text shows afterwards whether an input was refused, because a refused one leaves
        // it in the cell. The click falls in the middle of the column: for column 2 at 90 * 2 + 45
        // = 225 pixels from the left.
        m_list.SetItemText(0, column, before);
        CRect bounds;
        m_list.GetItemRect(0, &bounds, LVIR_BOUNDS);
        kt::Click(m_list.GetSafeHwnd(), POINT{bounds.left + 90 * column + 45, (bounds.top + bounds.bottom) / 2});
        kt::PumpEvents();
        // EXPECT rather than ASSERT, which works only in functions that return void.
        EXPECT_TRUE(kt::IsVisible(editor.GetSafeHwnd())) << text;
        // Sets the text without keystrokes, so what is tested is the check made on leaving. Moving
        // the focus to m_sink ends the edit, and an accepted text is then in the cell.
        editor.SetWindowText(text);
        m_sink.SetFocus();
        kt::PumpEvents();
        return m_list.GetItemText(0, column);
    }

    CLangTestFolder m_language;
    COwnerForEditors m_owner;
    CListCtrl m_list;
    CEdit m_sink;
    CListCtrlEdit m_number;
    CListCtrlEditPos m_preset;
    CListCtrlDateEdit m_time;
};

// The preset editor's "Nothing" is the translated one.
TEST_F(ProbeCellEditors, ProbeL02_PresetNothingIsTheTranslation)
{
    // The untranslated "Nothing" is refused like any other wrong text, and the 5 stays. An empty
    // field and 0 both turn into the translated word.
    const struct
    {
        const wchar_t* typed;
        const wchar_t* cell;
    } cases[] = {{L"", L"Niente"}, {L"0", L"Niente"}, {L"Niente", L"Niente"}, {L"Nothing", L"5"}, {L"12", L"12"}};
    for (const auto& c : cases)
        EXPECT_EQ(Str(Edit(m_preset, 2, L"5", c.typed)), c.cell) << c.typed;
}

// The number editor's range is its m_nMin..m_nMax, bounds included.
TEST_F(ProbeCellEditors, ProbeL02_NumberRangeIsTheEditorsOwn)
{
    // The 9 already in the cell lies outside 2 to 5, so only the entered text is checked, and a
    // refused 1 or 6 leaves it there. "05" counts as 5 but is stored as typed, with its zero.
    m_number.m_nMin = 2;
    m_number.m_nMax = 5;
    const struct
    {
        const wchar_t* typed;
        const wchar_t* cell;
    } cases[] = {{L"2", L"2"}, {L"5", L"5"}, {L"1", L"9"}, {L"6", L"9"}, {L"05", L"05"}};
    for (const auto& c : cases)
        EXPECT_EQ(Str(Edit(m_number, 1, L"9", c.typed)), c.cell) << c.typed;
}

// The time editor fills in the hours or minutes it lacks.
TEST_F(ProbeCellEditors, ProbeL02_TimeEditorFillsEachMissingPart)
{
    // A missing side becomes 00, a single digit gets a leading zero, and "23" without a colon
    // counts as hours. Nothing of the old 08:30 is carried over: "12:" gives 12:00, not 12:30.
    const struct
    {
        const wchar_t* held;
        const wchar_t* cell;
    } cases[] = {{L":", L"00:00"}, {L"12:", L"12:00"}, {L":5", L"00:05"}, {L"23", L"23:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(Str(Edit(m_time, 3, L"08:30", c.held)), c.cell) << c.held;
}

// An editor opens only on a row and column of the list, and a column at
// least 5 pixels wide.
TEST_F(ProbeCellEditors, ProbeL02_BeginEditOnlyInsideTheList)
{
    const struct
    {
        int row;
        int column;
        bool opens;
    } cases[] = {{0, 1, true}, {-1, 1, false}, {0, -1, false}, {0, 4, false}, {0, 300, false}};
    for (const auto& c : cases) {
        // Brings the editor back to closed, with no row, before each case. A refused BeginEdit
        // must leave both that way; without the reset the first, accepted case would still show in
        // the later ones.
        m_number.ShowWindow(SW_HIDE);
        m_number.m_nRow = -1;
        m_number.BeginEdit(c.row, c.column);
        EXPECT_EQ(kt::IsVisible(m_number.GetSafeHwnd()), c.opens) << c.row << "/" << c.column;
        EXPECT_EQ(m_number.m_nRow, c.opens ? c.row : -1) << c.row << "/" << c.column;
    }
    // One pixel below the smallest width accepted. Row and column are valid, as the first case
    // shows, so only the width can be the reason.
    m_list.SetColumnWidth(1, 4);
    m_number.ShowWindow(SW_HIDE);
    m_number.BeginEdit(0, 1);
    EXPECT_FALSE(kt::IsVisible(m_number.GetSafeHwnd())) << "a column narrower than 5 pixels";
    m_sink.SetFocus();
    kt::PumpEvents();
}

// ---------------------------------------------------------------- auto-select combo

// Typing text that no entry holds leaves the selection; text an entry holds
// selects it and stays as typed.
TEST(ProbeAutoSelect, ProbeL02_NoMatchLeavesTheSelection)
{
    CHostWnd host;
    CAutoSelectCmb combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_HASSTRINGS, CRect(5, 5, 150, 200), &host, 7));
    combo.AddString(L"Camera 12");
    combo.AddString(L"12 Gate");
    combo.SetCurSel(1);
    const HWND field = kt::FindChildById(combo, IDC_COMBO_EDIT);
    ASSERT_TRUE(field);
    kt::TypeText(field, L"zz");
    kt::PumpEvents();
    EXPECT_EQ(combo.GetCurSel(), 1);
    // Selects the whole text so that the next keys replace it; otherwise "Cam" would be added to
    // what is already there.
    combo.SetEditSel(0, -1);
    kt::TypeText(field, L"Cam");
    kt::PumpEvents();
    EXPECT_EQ(combo.GetCurSel(), 0);
    EXPECT_EQ(Str(kt::Text(field)), L"Cam");
    // Closes the list, in case it is open, before the combo is destroyed.
    combo.ShowDropDown(FALSE);
}

// ---------------------------------------------------------------- scroll-bar scheme

// The ends of the id range 111..146 answer their own pictures; one past either end
// answers the default.
TEST(ProbeScrollSkin, ProbeL02_EndsOfThePartRange)
{
    SkinImageCache& cache = SkinImageCache::Instance();
    cache.Store(L"V_BG_TOP.bmp", MakeSolid(4, 4, RGB(1, 0, 0)));
    cache.Store(L"H_TM_RIGHT_DOWN.bmp", MakeSolid(4, 4, RGB(2, 0, 0)));
    cache.Store(kScrollSkinDefaultKey, MakeSolid(4, 4, RGB(3, 0, 0)));
    CScrollSkin skin;
    // The ids 111 to 146 make 36 parts with names of their own. The default answers for ids
    // outside them and also for a part such as 128 whose picture is not stored. Equal handles mean
    // that the cache's own picture is returned, not a copy.
    EXPECT_EQ(skin.GetPartBitmap(111), cache.Find(L"V_BG_TOP.bmp"));
    EXPECT_EQ(skin.GetPartBitmap(146), cache.Find(L"H_TM_RIGHT_DOWN.bmp"));
    EXPECT_EQ(skin.GetPartBitmap(110), cache.Find(kScrollSkinDefaultKey));
    EXPECT_EQ(skin.GetPartBitmap(147), cache.Find(kScrollSkinDefaultKey));
    EXPECT_EQ(skin.GetPartBitmap(128), cache.Find(kScrollSkinDefaultKey)) << "a picture the cache lacks";
    cache.Clear();
}

// ---------------------------------------------------------------- skinned combo

class ProbeSkinCombo : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order is normal, pressed, hovered, disabled, and the greys from 10 to 40 tell them
        // apart. The handles are deleted before the window exists, so painting must not need them.
        const HBITMAP pictures[4] = {MakeSolid(100, 20, RGB(10, 10, 10)), MakeSolid(100, 20, RGB(20, 20, 20)),
                                     MakeSolid(100, 20, RGB(30, 30, 30)), MakeSolid(100, 20, RGB(40, 40, 40))};
        m_combo.SetBitmaps(pictures[0], pictures[1], pictures[2], pictures[3]);
        for (HBITMAP h : pictures)
            ::DeleteObject(h);
        ASSERT_TRUE(m_combo.Create(CBS_DROPDOWNLIST | WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 80), &m_host, 5));
        kt::PumpEvents();
    }
    // x = 90 lies right of the area where the tests look for the text, so the pixel shows the
    // state picture whether or not an item is selected.
    COLORREF Face() { return kt::Grab(m_combo).Pixel(90, 5); }
    CHostWnd m_host;
    CSkinCbx m_combo;
};

// A button down shows the pressed picture until the button comes up.
TEST_F(ProbeSkinCombo, ProbeL02_PressedFaceWhileTheButtonIsDown)
{
    EXPECT_EQ(Face(), RGB(10, 10, 10));
    m_combo.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 5));
    EXPECT_EQ(m_combo.m_drawState, 1);
    EXPECT_EQ(Face(), RGB(20, 20, 20));
    m_combo.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(50, 5));
    // A press also opens the list of a combo. It is closed before the face is checked, so that the
    // state read is that of a combo at rest.
    m_combo.ShowDropDown(FALSE);
    kt::PumpEvents();
    EXPECT_EQ(m_combo.m_drawState, 0);
    EXPECT_EQ(Face(), RGB(10, 10, 10));
}

// The selected item's text is drawn in the combo's text colour; with no
// selection only the picture shows.
TEST_F(ProbeSkinCombo, ProbeL02_SelectionTextInTheTextColour)
{
    m_combo.SetTextColor(RGB(255, 0, 0));
    m_combo.AddString(L"MMMMMM");
    EXPECT_EQ(CountWhere(kt::Grab(m_combo), CRect(0, 0, 100, 20), Reddish), 0);
    m_combo.SetCurSel(0);
    m_combo.Invalidate();
    const kt::CGrabbedImage image = kt::Grab(m_combo);
    EXPECT_GT(CountWhere(image, CRect(5, 0, 86, 20), Reddish), 0);
    EXPECT_EQ(CountWhere(image, CRect(0, 0, 5, 20), Reddish), 0) << "the text starts 5 pixels in";
}

// A null picture keeps that state's picture; a picture of another size is
// stretched over the face.
TEST_F(ProbeSkinCombo, ProbeL02_NullKeepsAndOtherSizesStretch)
{
    // The picture is 10 by 5, so the pixel that Face reads at (90, 5) can take the new grey only
    // if it is stretched over the 100 by 20 face.
    const HBITMAP small = MakeSolid(10, 5, RGB(50, 50, 50));
    m_combo.SetBitmaps(small, HBITMAP(), HBITMAP(), HBITMAP());
    ::DeleteObject(small);
    EXPECT_EQ(PixelsOf(m_combo.m_stateBitmaps[1])[0], RGB(20, 20, 20));
    EXPECT_EQ(PixelsOf(m_combo.m_stateBitmaps[3])[0], RGB(40, 40, 40));
    m_combo.Invalidate();
    EXPECT_EQ(Face(), RGB(50, 50, 50));
}

// ---------------------------------------------------------------- skinned slider

class CReportHost : public CHostWnd
{
public:
    // Keeps the lParam of each report in order of arrival and still passes the message on. In the
    // tests the high word is 0 for a release and 1 for the mouse leaving.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER + 300)
            m_reports.push_back(lParam);
        return CHostWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<LPARAM> m_reports;
};

class ProbeSlider : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The thumbs go in as normal, pressed, hovered, disabled and differ by one step of green,
        // so a pixel names its state exactly. The track is grey and cannot be taken for a thumb.
        const HBITMAP states[4] = {MakeSolid(20, 10, RGB(0, 100, 0)), MakeSolid(20, 10, RGB(0, 101, 0)),
                                   MakeSolid(20, 10, RGB(0, 102, 0)), MakeSolid(20, 10, RGB(0, 103, 0))};
        const HBITMAP track = MakeSolid(200, 20, RGB(5, 5, 5));
        m_slider.SetBitmaps(states[0], states[1], states[2], states[3], track);
        for (HBITMAP h : states)
            ::DeleteObject(h);
        ::DeleteObject(track);
        ASSERT_TRUE(m_slider.CreateSliderWindow(CRect(0, 0, 200, 20), &m_host, 5066));
        kt::PumpEvents();
    }
    // At position 0 the 20-pixel thumb stands at the left end, so (10, 10) lies in it; after the
    // slider has moved this would read the track.
    COLORREF Thumb() { return kt::Grab(m_slider).Pixel(10, 10); }
    CReportHost m_host;
    CSkinSlider m_slider;
};

// The thumb shows the picture of its state: hovered over the thumb, pressed
// from a button down on it until the mouse leaves, disabled while disabled.
TEST_F(ProbeSlider, ProbeL02_ThumbPictureFollowsItsState)
{
    EXPECT_EQ(Thumb(), RGB(0, 100, 0));
    kt::MouseMove(m_slider, POINT{10, 10});
    EXPECT_EQ(Thumb(), RGB(0, 102, 0));
    kt::MouseMove(m_slider, POINT{100, 10});
    EXPECT_EQ(Thumb(), RGB(0, 100, 0));
    m_slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    EXPECT_EQ(m_slider.GetThumbState(), 1);
    EXPECT_EQ(Thumb(), RGB(0, 101, 0));
    m_slider.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(Thumb(), RGB(0, 101, 0)) << "a release keeps the pressed picture";
    kt::Leave(m_slider);
    kt::PumpEvents();
    EXPECT_EQ(Thumb(), RGB(0, 100, 0));
    m_slider.EnableWindow(FALSE);
    EXPECT_EQ(Thumb(), RGB(0, 103, 0));
}

// The first release over a new slider reports; a second without a new press
// does not; leaving after a move reports with the high word 1 and lets the
// next release report again.
TEST_F(ProbeSlider, ProbeL02_ReleaseReportCycle)
{
    // The slider starts out ready to report, so even a release with no press before it counts.
    // That uses up the readiness, and the second release stays silent.
    m_slider.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 10));
    kt::PumpEvents();
    EXPECT_EQ(m_host.m_reports, (std::vector<LPARAM>{0}));
    m_slider.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 10));
    kt::PumpEvents();
    EXPECT_EQ(m_host.m_reports.size(), 1U);
    kt::MouseMove(m_slider, POINT{100, 10});
    kt::Leave(m_slider);
    kt::PumpEvents();
    // 0x10000 is a high word of 1 over a low word of 0; a plain release has 0 in both.
    EXPECT_EQ(m_host.m_reports, (std::vector<LPARAM>{0, 0x10000}));
    m_slider.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(100, 10));
    kt::PumpEvents();
    EXPECT_EQ(m_host.m_reports, (std::vector<LPARAM>{0, 0x10000, 0}));
}

// SetPos is ignored while the thumb is held.
TEST_F(ProbeSlider, ProbeL02_SetPosIgnoredWhileTheThumbIsHeld)
{
    m_slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    // The value is dropped while the position stays 0. Holding ends with the release, although the
    // thumb keeps its pressed picture until the mouse leaves, so the picture does not tell whether
    // SetPos will work.
    m_slider.SetPos(60);
    EXPECT_EQ(m_slider.GetPos(), 0);
    m_slider.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    m_slider.SetPos(60);
    EXPECT_EQ(m_slider.GetPos(), 60);
}

// ---------------------------------------------------------------- colours file

class ProbeColourLoaders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id in the name keeps test programs that run side by side from sharing a
        // folder.
        m_dir = std::filesystem::temp_directory_path() / ("kavo_probe_colours_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
        SetSkinColorsFolder(CString(m_dir.string().c_str()));
    }
    void TearDown() override
    {
        // The folder setting and the profile cache outlast the test, so both are reset before the
        // files behind them are removed.
        SetSkinColorsFolder(CString());
        kavo::FlushProfileCache();
        std::filesystem::remove_all(m_dir);
    }
    void Write(const std::string& body)
    {
        // The temporary stream closes with the statement, so the file is complete before the cache
        // is flushed. Without the flush a read could still answer from older content.
        std::ofstream(m_dir / "BackColorConfig.ini") << body;
        kavo::FlushProfileCache();
    }
    std::filesystem::path m_dir;
};

// Each loader hands its colour to its own target.
TEST_F(ProbeColourLoaders, ProbeL02_EachLoaderColoursItsTarget)
{
    // Each key has its own red value from 1 to 9, so a loader that reads the wrong key or colours
    // the wrong target shows up by number.
    Write("[Probe]\nTreeBk=1,0,0\nTreeText=2,0,0\nListBk=3,0,0\nListTextBk=4,0,0\nListText=5,0,0\n"
          "DcBk=6,0,0\nDcText=7,0,0\nComboBk=8,0,0\nComboText=9,0,0\n");
    CHostWnd host;
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 100), &host, 1));
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(100, 0, 200, 100), &host, 2));
    CSkinCbx combo;
    ASSERT_TRUE(combo.Create(CBS_DROPDOWNLIST | WS_CHILD | WS_VISIBLE, CRect(200, 0, 300, 80), &host, 3));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    // One record serves all the loaders and is overwritten by each, so after the ninth it holds 9.
    // A caller that needs an earlier colour has to take it out before the next load.
    tagSkinColor colour;
    EXPECT_EQ(LoadTreeBkColor(L"Probe", L"TreeBk", colour, &tree), 1);
    EXPECT_EQ(LoadTreeTextColor(L"Probe", L"TreeText", colour, &tree), 1);
    EXPECT_EQ(LoadListBkColor(L"Probe", L"ListBk", colour, &list), 1);
    EXPECT_EQ(LoadListTextBkColor(L"Probe", L"ListTextBk", colour, &list), 1);
    EXPECT_EQ(LoadListTextColor(L"Probe", L"ListText", colour, &list), 1);
    EXPECT_EQ(LoadDCBkColor(L"Probe", L"DcBk", colour, &dc), 1);
    EXPECT_EQ(LoadDCTextColor(L"Probe", L"DcText", colour, &dc), 1);
    EXPECT_EQ(LoadComboBkColor(L"Probe", L"ComboBk", colour, &combo), 1);
    EXPECT_EQ(LoadComboTextColor(L"Probe", L"ComboText", colour, &combo), 1);
    EXPECT_EQ(tree.GetBkColor(), RGB(1, 0, 0));
    EXPECT_EQ(tree.GetTextColor(), RGB(2, 0, 0));
    EXPECT_EQ(list.GetBkColor(), RGB(3, 0, 0));
    EXPECT_EQ(list.GetTextBkColor(), RGB(4, 0, 0));
    EXPECT_EQ(list.GetTextColor(), RGB(5, 0, 0));
    EXPECT_EQ(dc.GetBkColor(), RGB(6, 0, 0));
    EXPECT_EQ(dc.GetTextColor(), RGB(7, 0, 0));
    EXPECT_EQ(combo.m_backColor, RGB(8, 0, 0));
    EXPECT_EQ(combo.m_textColor, RGB(9, 0, 0));
    EXPECT_EQ(SkinColorValue(colour), RGB(9, 0, 0)) << "the record holds the last colour read";
    // The brush loader takes any key, here that of the tree's text. No window uses the brush, so
    // its colour is read from its LOGBRUSH.
    const HBRUSH brush = LoadBkBrush(L"Probe", L"TreeText", colour);
    LOGBRUSH info{};
    CBrush::FromHandle(brush)->GetLogBrush(&info);
    EXPECT_EQ(info.lbColor, RGB(2, 0, 0));
}

// The back colour, not the border colour, reaches the video grid.
TEST_F(ProbeColourLoaders, ProbeL02_BackColourReachesTheVideoGrid)
{
    Write("[MainWindow]\nVideoBK=10,20,30\nVideoBorderColor=255,255,255\n");
    CHostWnd host(400, 200);
    CMarletCtrl grid;
    ASSERT_TRUE(grid.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 200), &host, 1001));
    grid.InvokeHelper(kMethodSetCount, {CMarletArg::I4(1)});
    tagSkinColor colour;
    EXPECT_EQ(LoadVideoWndColors(L"MainWindow", L"VideoBK", L"VideoBorderColor", colour, grid.GetSafeHwnd()), 1);
    // The border colour is read last and remains in the record, so the record cannot show that the
    // back colour arrived; the pane's pixel below does that.
    EXPECT_EQ(SkinColorValue(colour), RGB(255, 255, 255));
    kt::PumpEvents();
    // The handle travels as a 32-bit integer. Passing it through uint32_t keeps a value with the
    // top bit set from being widened as a negative number.
    const HWND pane =
        HWND::FromValue(static_cast<uint32_t>(grid.InvokeHelper(kMethodGetHandle, {CMarletArg::I4(0)}).Int()));
    ASSERT_TRUE(pane);
    const kt::CGrabbedImage image = kt::Grab(pane);
    // Half across and a quarter down, the point is clear of the border and of the pane's middle.
    EXPECT_EQ(image.Pixel(image.width / 2, image.height / 4), RGB(10, 20, 30));
}

}  // namespace
