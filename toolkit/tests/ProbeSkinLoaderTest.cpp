// Probes of the skin loader read from what it is documented to do: the ini
// format and its number parsing, the sizing of the owner, the controls it
// creates, the failure message and the painting of the background.

#include "core/base/SkinNumbers.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/ComboBox.h"
#include "platform/win/Dc.h"
#include "platform/win/Rgn.h"
#include "platform/win/UiHook.h"
#include "toolkit/LoadBmp.h"
#include "toolkit/SkinCbx.h"
#include "toolkit/SkinSlider.h"
#include "toolkit/StaticEx.h"
#include "toolkit/tests/ProbeKit.h"
#include "toolkit/tests/SkinTestKit.h"
#include "toolkit/xSkinButton.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace skintest;
namespace kt = kavo::test;

namespace {

// Runs the loader against small ini files and pictures made in memory. A typical test makes a
// folder, stores pictures in the shared cache, writes the ini, and calls Init with a host window.
// Init sizes the host and calls LoadControls, where the test's own function creates the controls.
// The pictures carry x, y and the state in their colours, so a pixel of a control tells which
// picture it was cut from and where. Message boxes go to a recording responder, which has to be in
// place before Init.
constexpr COLORREF kMagenta = RGB(255, 0, 255);
// Starts with a separator and is joined to the folder's base path by Init. The tests write the
// same file as Interface/p_config.ini.
const wchar_t* const kIni = L"/Interface/p_config.ini";

// Exposes the loader's virtual hook for creating controls. The controls are members, so they live
// as long as the loader. Tests declare the host first, so the controls are destroyed before their
// parent window.
class CProbeSkin : public CLoadBmp
{
public:
    void LoadControls() override
    {
        // Counted even when no function is set, so a test can check that the hook ran without
        // creating anything.
        ++m_loads;
        if (m_make)
            m_make(*this);
    }
    // Has to be set before Init, because Init is what calls LoadControls.
    std::function<void(CProbeSkin&)> m_make;
    CxSkinButton m_button;
    CxSkinButton m_button2;
    CxSkinButton m_button3;
    CStaticEx m_label;
    CStaticEx m_label2;
    CSkinCbx m_combo;
    CSkinCbx m_list;
    CSkinSlider m_slider;
    int m_loads = 0;
};

// A host that paints its background with the loader, as the owners do.
class CPaintHost : public CHostWnd
{
public:
    CPaintHost() : CHostWnd(50, 50) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PAINT && m_skin)
        {
            // Constructing the DC begins the paint and validates the window. Without that Windows
            // would keep sending WM_PAINT.
            CPaintDC dc(this);
            m_skin->PaintBackground(&dc);
            return 0;
        }
        return CHostWnd::WindowProc(message, wParam, lParam);
    }
    // Not owned. While it is null the host paints as its base class does.
    CLoadBmp* m_skin = nullptr;
};

// Up, Over, Down and Disable pictures with x and y coded into red and green
// and the state into blue (1 Up, 2 Over, 3 Down, 4 Disable).
void StoreStatePictures(int w, int h)
{
    SkinImageCache& cache = SkinImageCache::Instance();
    const char* names[] = {"up.bmp", "over.bmp", "down.bmp", "disable.bmp"};
    for (int s = 0; s < 4; ++s)
    {
        const int blue = s + 1;
        // The handle goes to the cache and is not deleted here. Coordinates wrap at 256, so the
        // tests that use these pictures read pixels below that in both directions.
        cache.Store(CString(names[s]),
                    MakePicture(w, h, [blue](int x, int y) { return RGB(x & 0xFF, y & 0xFF, blue); }));
    }
}

// Leaves the [MainSettings] section open at the end: a key appended directly still belongs to it,
// while other sections need their own header.
std::string MainSettings(const std::string& size)
{
    return "[MainSettings]\nBackImage_Up=up.bmp\nBackImage_Over=over.bmp\nBackImage_Down=down.bmp\n"
           "BackImage_Disable=disable.bmp\nMainWindow_Size=" +
           size + "\n";
}

// Turns the child's screen rectangle into the host's client coordinates, the ones in which the ini
// gives positions.
CRect ClientRectIn(const CWnd& host, const CWnd& child)
{
    CRect rect;
    child.GetWindowRect(&rect);
    host.ScreenToClient(&rect);
    return rect;
}

// ---- Number parsing ----

TEST(ProbeSkinNumbers, PartsFollowTheCommaRules)
{
    // A missing comma leaves its number 0 and restarts the search at the beginning.
    const SIZE alone = ParseSkinPair(L"640");
    EXPECT_EQ(alone.cx, 0);
    EXPECT_EQ(alone.cy, 640);
    const SIZE three = ParseSkinPair(L"5,6,7");
    EXPECT_EQ(three.cx, 5);
    // The last number is read from "6,7" and stops at the comma, so extra fields are ignored.
    EXPECT_EQ(three.cy, 6);
    const SIZE empty = ParseSkinPair(L"");
    EXPECT_EQ(empty.cx, 0);
    EXPECT_EQ(empty.cy, 0);

    // Left is 10. There is no second comma, so top is 0 and the search restarts: right is read
    // from the start again, 10, and bottom takes the rest after the comma, 20.
    EXPECT_EQ(CRect(ParseSkinRect(L"10,20")), CRect(10, 0, 10, 20));
    // Left is 1 and top is 2. Right finds no third comma, gives 0 and restarts, so bottom is read
    // from the very beginning and becomes 1.
    EXPECT_EQ(CRect(ParseSkinRect(L"1,2,3")), CRect(1, 2, 0, 1));
    EXPECT_EQ(CRect(ParseSkinRect(L" 10 ,20, 90, 40 ")), CRect(10, 20, 90, 40));
    EXPECT_EQ(CRect(ParseSkinRect(L"")), CRect(0, 0, 0, 0));
    // Conversion stops at the first non-digit; a field without digits gives 0.
    EXPECT_EQ(CRect(ParseSkinRect(L"7px,x,9 9,12")), CRect(7, 0, 9, 12));

    // The same rule with three parts: red 10, green 0 for the missing comma, then blue read from
    // the start again, 10.
    EXPECT_EQ(ParseSkinColor(L"10,20"), RGB(10, 0, 10));
    EXPECT_EQ(ParseSkinColor(L"255,255,255"), RGB(255, 255, 255));
    EXPECT_EQ(ParseSkinColor(L"256,0,0"), RGB(0, 0, 0));
    // Only the low byte of each part is kept: 300 - 256 = 44 and 513 - 512 = 1.
    EXPECT_EQ(ParseSkinColor(L"300,20,513"), RGB(44, 20, 1));
    EXPECT_EQ(ParseSkinColor(L""), RGB(0, 0, 0));
}

// ---- Sizing the owner ----

TEST(ProbeSkinLoader, SizesTheOwnerAtTheOriginFromTheIni)
{
    struct Case
    {
        const char* value;
        int width;
        int height;
    };
    // A lone "800" has no comma, so it becomes the height and the width is 0.
    const Case cases[] = {{"800,600", 800, 600}, {"800", 0, 800}, {"", 0, 0}, {" 320 , 240 ", 320, 240}};
    for (const Case& c : cases)
    {
        CSkinFolder folder;
        StoreStatePictures(100, 60);
        folder.Write("Interface/p_config.ini", MainSettings(c.value));
        CHostWnd host(40, 40);
        // Moves the host off the origin first, so the check shows that Init sets the position as
        // well as the size.
        host.MoveWindow(7, 9, 40, 40);
        CProbeSkin skin;
        skin.Init(&host, kIni, L"/Interface", folder.Base(), 0);
        CRect window;
        host.GetWindowRect(&window);
        EXPECT_EQ(window, CRect(0, 0, c.width, c.height)) << c.value;
        EXPECT_EQ(skin.m_loads, 1) << c.value;
    }
}

TEST(ProbeSkinLoader, FindsTheIniWithEitherSeparatorDoubled)
{
    // The ini name is tried with both kinds of separator, while the skin folder always has
    // backslashes.
    for (const wchar_t* name : {L"/Interface/p_config.ini", L"\\Interface\\p_config.ini"})
    {
        CSkinFolder folder;
        StoreStatePictures(100, 60);
        folder.Write("Interface/p_config.ini", MainSettings("90,70"));
        CHostWnd host(40, 40);
        CProbeSkin skin;
        skin.Init(&host, name, L"\\Interface", folder.Base(), 0);
        CRect window;
        host.GetWindowRect(&window);
        EXPECT_EQ(window, CRect(0, 0, 90, 70)) << CStringA(name).GetString();
        // The size alone proves that the ini was read. This proves that the pictures were looked
        // up too.
        EXPECT_TRUE(skin.GetUpBitmap()) << CStringA(name).GetString();
    }
}

TEST(ProbeSkinLoader, SectionsAndKeysIgnoreCaseButPictureNamesDoNot)
{
    CSkinFolder folder;
    StoreStatePictures(100, 60);
    // Section and key names are all in lower case here, while the button is asked for as "Close"
    // in "MainButtons".
    folder.Write("Interface/p_config.ini",
                 "[mainsettings]\nbackimage_up=up.bmp\nmainwindow_size=120,80\n"
                 "[mainbuttons]\nclose_isvisible=1\nclose_position=1,2,30,40\n");
    kavo::CRecordingResponder responder;
    kavo::CScopedUiResponder scope(responder);
    CHostWnd host;
    CProbeSkin skin;
    skin.m_make = [](CProbeSkin& s) {
        s.CreateSkinButton(L"Close", L"MainButtons", s.GetIniPath(), &s.m_button, 1001);
    };
    skin.Init(&host, kIni, L"/Interface", folder.Base(), 0);
    EXPECT_TRUE(skin.GetUpBitmap());
    CRect window;
    host.GetWindowRect(&window);
    EXPECT_EQ(window.Size(), CSize(120, 80));
    EXPECT_EQ(ClientRectIn(host, skin.m_button), CRect(1, 2, 30, 40));
    // No box so far, so the single one expected below can only come from the second loader.
    EXPECT_TRUE(responder.MessageBoxes().empty());

    // "UP.bmp" is not "up.bmp".
    CSkinFolder other;
    // The pictures are stored again for the second folder, so the failure below comes from the
    // case of the name and not from an empty cache.
    StoreStatePictures(100, 60);
    other.Write("Interface/p_config.ini", "[MainSettings]\nBackImage_Up=UP.bmp\n");
    CHostWnd host2;
    CProbeSkin skin2;
    skin2.Init(&host2, kIni, L"/Interface", other.Base(), 0);
    EXPECT_FALSE(skin2.GetUpBitmap());
    const auto boxes = responder.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_STREQ(boxes[0].text.GetString(), L"Load background image: UP.bmp failed!");
}

TEST(ProbeSkinLoader, GetMainWindowSizeReadsTheIniAgain)
{
    CSkinFolder folder;
    StoreStatePictures(100, 60);
    folder.Write("Interface/p_config.ini", MainSettings("100,60"));
    CHostWnd host;
    CProbeSkin skin;
    skin.Init(&host, kIni, L"/Interface", folder.Base(), 0);
    // Changes the file after Init. A size remembered from the first reading would still be 100 by
    // 60.
    folder.Write("Interface/p_config.ini", MainSettings("640,480"));
    const SIZE size = skin.GetMainWindowSize();
    EXPECT_EQ(size.cx, 640);
    EXPECT_EQ(size.cy, 480);
}

// ---- Background pictures and the failure message ----

TEST(ProbeSkinLoader, MissingUpPictureShowsOneTranslatedBoxAndStops)
{
    CSkinFolder folder;
    StoreStatePictures(100, 60);
    // Translates the three phrases used in the box. A # in a translation stands for a space, so
    // "Carica#sfondo" is shown as "Carica sfondo", and the file name goes between the translated
    // parts.
    probe::CProbeLanguage language(folder, "System Prompt=Avviso\nLoad background image=Carica#sfondo\n"
                                           "failed=fallito\n");
    // Over and Down name pictures that are in the cache, so their absence afterwards shows that
    // loading stopped and not that they were missing as well.
    folder.Write("Interface/p_config.ini",
                 "[MainSettings]\nBackImage_Up=nosuch.bmp\nBackImage_Over=over.bmp\nBackImage_Down=down.bmp\n"
                 "MainWindow_Size=300,200\n[MainButtons]\nClose_IsVisible=1\nClose_Position=5,6,25,26\n");
    kavo::CRecordingResponder responder;
    kavo::CScopedUiResponder scope(responder);
    CHostWnd host;
    CProbeSkin skin;
    skin.m_make = [](CProbeSkin& s) {
        s.CreateSkinButton(L"Close", L"MainButtons", s.GetIniPath(), &s.m_button, 1001);
    };
    skin.Init(&host, kIni, L"/Interface", folder.Base(), 0);

    const auto boxes = responder.MessageBoxes();
    // Must be fatal, as the lines below read the first box.
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_STREQ(boxes[0].text.GetString(), L"Carica sfondo: nosuch.bmp fallito!");
    EXPECT_STREQ(boxes[0].caption.GetString(), L"Avviso");
    // The mask 0xF0 keeps only the icon bits of the type, so the buttons and other flags do not
    // matter.
    EXPECT_EQ(boxes[0].type & 0xF0, MB_ICONEXCLAMATION);
    EXPECT_EQ(boxes[0].owner, HWND());
    // Loading stopped at the Up picture: the others were not taken.
    EXPECT_FALSE(skin.GetUpBitmap());
    EXPECT_FALSE(skin.GetOverBitmap());
    EXPECT_FALSE(skin.GetDownBitmap());
    // The window goes on: sized and its controls created.
    CRect window;
    host.GetWindowRect(&window);
    EXPECT_EQ(window.Size(), CSize(300, 200));
    ASSERT_TRUE(skin.m_button.GetSafeHwnd());
    EXPECT_EQ(ClientRectIn(host, skin.m_button), CRect(5, 6, 25, 26));
}

TEST(ProbeSkinLoader, EmptyUpNameOrNoIniLoadsNothingSilently)
{
    // Outlives both blocks, so the one check at the end covers the empty name as well as the
    // absent file.
    kavo::CRecordingResponder responder;
    kavo::CScopedUiResponder scope(responder);
    {
        CSkinFolder folder;
        StoreStatePictures(100, 60);
        // Over has a valid name, yet it stays empty: an empty Up name ends the loading of pictures
        // just as a missing picture does, only without a box.
        folder.Write("Interface/p_config.ini",
                     "[MainSettings]\nBackImage_Up=\nBackImage_Over=over.bmp\nMainWindow_Size=100,60\n");
        CHostWnd host;
        CProbeSkin skin;
        skin.Init(&host, kIni, L"/Interface", folder.Base(), 0);
        EXPECT_FALSE(skin.GetUpBitmap());
        EXPECT_FALSE(skin.GetOverBitmap());
        EXPECT_EQ(skin.m_loads, 1);
    }
    {
        CSkinFolder folder;  // no ini file at all
        StoreStatePictures(100, 60);
        CHostWnd host(40, 40);
        CProbeSkin skin;
        skin.m_make = [](CProbeSkin& s) {
            s.CreateSkinButton(L"Close", L"MainButtons", s.GetIniPath(), &s.m_button, 1001);
        };
        skin.Init(&host, kIni, L"/Interface", folder.Base(), 0);
        CRect window;
        host.GetWindowRect(&window);
        // Without an ini every number reads as 0, so the host shrinks to nothing. The button is
        // still created, with an empty rectangle.
        EXPECT_EQ(window.Size(), CSize(0, 0));
        ASSERT_TRUE(skin.m_button.GetSafeHwnd());
        CRect button;
        skin.m_button.GetWindowRect(&button);
        EXPECT_TRUE(button.IsRectEmpty());
    }
    EXPECT_TRUE(responder.MessageBoxes().empty());
}

TEST(ProbeSkinLoader, MissingStatePictureLeavesThatStateEmptyWithoutMessage)
{
    CSkinFolder folder;
    StoreStatePictures(100, 60);
    // Only Over is missing. Unlike a missing Up picture, this neither stops the loading nor shows
    // a box.
    folder.Write("Interface/p_config.ini",
                 "[MainSettings]\nBackImage_Up=up.bmp\nBackImage_Over=absent.bmp\nBackImage_Down=down.bmp\n"
                 "BackImage_Disable=disable.bmp\nMainWindow_Size=100,60\n"
                 "[MainButtons]\nClose_IsVisible=1\nClose_Position=10,20,30,40\n");
    kavo::CRecordingResponder responder;
    kavo::CScopedUiResponder scope(responder);
    CHostWnd host;
    CProbeSkin skin;
    skin.m_make = [](CProbeSkin& s) {
        s.CreateSkinButton(L"Close", L"MainButtons", s.GetIniPath(), &s.m_button, 1001);
    };
    skin.Init(&host, kIni, L"/Interface", folder.Base(), 0);
    EXPECT_TRUE(responder.MessageBoxes().empty());
    EXPECT_TRUE(skin.GetUpBitmap());
    EXPECT_FALSE(skin.GetOverBitmap());
    EXPECT_TRUE(skin.GetDownBitmap());  // loading went on after the missing one
    EXPECT_TRUE(skin.GetDisableBitmap());
    // A button without its hovered picture keeps its normal picture when hovered.
    skin.m_button.m_bHighlight = TRUE;
    skin.m_button.Invalidate();
    const kt::CGrabbedImage image = kt::Grab(skin.m_button);
    ASSERT_EQ(image.width, 20);
    // The button lies at (10, 20), so its first pixel carries those coordinates, and blue 1 marks
    // the Up picture.
    EXPECT_EQ(image.Pixel(0, 0), RGB(10, 20, 1));
}

TEST(ProbeSkinLoader, LogPictureIsReadOnlyWithTheLogFlag)
{
    for (const int flag : {0, 1})
    {
        CSkinFolder folder;
        StoreStatePictures(100, 60);
        SkinImageCache::Instance().Store(L"log.bmp", MakeSolid(221, 60, RGB(9, 9, 9)));
        // Appended right after the main settings, so the key falls into that section.
        folder.Write("Interface/p_config.ini", MainSettings("100,60") + "BackImage_Log=log.bmp\n");
        CHostWnd host;
        CProbeSkin skin;
        skin.Init(&host, kIni, L"/Interface", folder.Base(), flag);
        // Compares two booleans, so the test fails both when the picture is missing with the flag
        // and when it is there without it.
        EXPECT_EQ(skin.GetLogBitmap() != HBITMAP(), flag == 1) << flag;
    }
}

// ---- Painting the background ----

TEST(ProbeSkinLoader, PaintBackgroundStretchesTheTopBandAndDrawsTheLog)
{
    for (const int flag : {1, 0})
    {
        CSkinFolder folder;
        SkinImageCache& cache = SkinImageCache::Instance();
        // The picture is wider than 256, so x is split over red and green: column 999 gives red
        // 231 and green 3. Every pixel is then unique, and a copied column can be recognised.
        cache.Store(L"up.bmp", MakePicture(1000, 200, [](int x, int y) { return RGB(x & 0xFF, x >> 8, y); }));
        cache.Store(L"log.bmp", MakeSolid(221, 200, RGB(9, 9, 9)));
        folder.Write("Interface/p_config.ini",
                     "[MainSettings]\nBackImage_Up=up.bmp\nBackImage_Log=log.bmp\nMainWindow_Size=1000,200\n");
        CPaintHost host;
        CProbeSkin skin;
        // Set before Init, so that a paint caused by the resizing already goes through the loader.
        host.m_skin = &skin;
        skin.Init(&host, kIni, L"/Interface", folder.Base(), flag);
        host.Invalidate();
        const kt::CGrabbedImage image = kt::Grab(host);
        ASSERT_EQ(image.width, 1000);
        ASSERT_EQ(image.height, 200);
        const auto up = [](int x, int y) { return RGB(x & 0xFF, x >> 8, y); };
        // These four points lie outside the changed area with either flag: the first two left of
        // column 400, the others in row 72, the first row below the band.
        EXPECT_EQ(image.Pixel(300, 10), up(300, 10)) << flag;
        EXPECT_EQ(image.Pixel(399, 10), up(399, 10)) << flag;
        EXPECT_EQ(image.Pixel(500, 72), up(500, 72)) << flag;
        EXPECT_EQ(image.Pixel(999, 72), up(999, 72)) << flag;
        if (flag)
        {
            // Columns from 400 on in the top 72 rows repeat column 398.
            EXPECT_EQ(image.Pixel(400, 10), up(398, 10));
            // The last column before the log, in the last row of the band.
            EXPECT_EQ(image.Pixel(608, 71), up(398, 71));
            // The log covers 609 to 829, so 830 is the first column to its right, where the
            // stretched band shows again.
            EXPECT_EQ(image.Pixel(830, 10), up(398, 10));
            EXPECT_EQ(image.Pixel(999, 71), up(398, 71));
            // The log at x = w - 391 = 609, 221 wide, the whole height.
            EXPECT_EQ(image.Pixel(609, 10), RGB(9, 9, 9));
            EXPECT_EQ(image.Pixel(829, 10), RGB(9, 9, 9));
            EXPECT_EQ(image.Pixel(700, 150), RGB(9, 9, 9));
            // Left of the log but below the band, so the picture is untouched here.
            EXPECT_EQ(image.Pixel(608, 150), up(608, 150));
        }
        else
        {
            // Without the flag neither the band nor the log is drawn, and the whole background is
            // the Up picture.
            EXPECT_EQ(image.Pixel(500, 10), up(500, 10));
            EXPECT_EQ(image.Pixel(700, 150), up(700, 150));
        }
    }
}

// ---- Regions ----

TEST(ProbeSkinLoader, MaskRegionHasTheNonMagentaPixels)
{
    CSkinFolder folder;
    // Column 0 magenta; column 1 magenta in its middle row only; one
    // near-magenta pixel, which is not the key.
    SkinImageCache::Instance().Store(L"up.bmp", MakePicture(4, 3, [](int x, int y) {
        if (x == 0 || (x == 1 && y == 1))
            return kMagenta;
        // Differs from the key by one step of red. Only an exact match is cut out, so this pixel
        // stays in the region.
        if (x == 3 && y == 2)
            return RGB(254, 0, 255);
        return RGB(1, 2, 3);
    }));
    folder.Write("Interface/p_config.ini", "[MainSettings]\nBackImage_Up=up.bmp\nMainWindow_Size=4,3\n");
    CHostWnd host;
    CProbeSkin skin;
    skin.Init(&host, kIni, L"/Interface", folder.Base(), 0);
    CRgn region;
    // The call is given a region that already exists. It starts empty, so every point found in it
    // afterwards was put there by the mask.
    region.CreateRectRgn(0, 0, 0, 0);
    ASSERT_EQ(skin.CreateMaskRegion(kMagenta, &region), TRUE);
    for (int y = 0; y < 3; ++y)
        EXPECT_FALSE(region.PtInRegion(0, y)) << y;
    EXPECT_TRUE(region.PtInRegion(1, 0));
    EXPECT_FALSE(region.PtInRegion(1, 1));
    EXPECT_TRUE(region.PtInRegion(1, 2));
    EXPECT_TRUE(region.PtInRegion(3, 2));
    EXPECT_FALSE(region.PtInRegion(4, 0));
    CRect box;
    region.GetRgnBox(&box);
    // Column 0 is entirely cut out, so the box starts at 1. The right and bottom edges are
    // exclusive, which makes them the picture's size, 4 and 3.
    EXPECT_EQ(box, CRect(1, 0, 4, 3));
}

TEST(ProbeSkinLoader, MaskRegionWithoutUpPictureLeavesTheRegion)
{
    CSkinFolder folder;
    folder.Write("Interface/p_config.ini", "[MainSettings]\nMainWindow_Size=4,3\n");
    CHostWnd host;
    CProbeSkin skin;
    skin.Init(&host, kIni, L"/Interface", folder.Base(), 0);
    CRgn region;
    // Starts with a known shape, so the check of (4, 4), its last inner point, shows that a failed
    // call leaves the region as it was.
    region.CreateRectRgn(0, 0, 5, 5);
    EXPECT_EQ(skin.CreateMaskRegion(kMagenta, &region), FALSE);
    EXPECT_TRUE(region.PtInRegion(4, 4));
}

TEST(ProbeSkinLoader, BitmapToRegionOfWholeAndEmptyPictures)
{
    const HBITMAP leftMagenta = MakePicture(4, 2, [](int x, int) { return x == 0 ? kMagenta : RGB(7, 7, 7); });
    const HBITMAP none = MakeSolid(4, 2, RGB(7, 7, 7));
    const HBITMAP all = MakeSolid(4, 2, kMagenta);
    CRect box;
    const HRGN a = BitmapToRegion(leftMagenta, kMagenta);
    ::GetRgnBox(a, &box);
    EXPECT_EQ(box, CRect(1, 0, 4, 2));
    const HRGN b = BitmapToRegion(none, kMagenta);
    ::GetRgnBox(b, &box);
    EXPECT_EQ(box, CRect(0, 0, 4, 2));
    const HRGN c = BitmapToRegion(all, kMagenta);
    // A picture entirely in the key colour still yields a valid region that is merely empty. A
    // null handle would make GetRgnBox return ERROR instead of NULLREGION.
    EXPECT_EQ(::GetRgnBox(c, &box), NULLREGION);
    EXPECT_TRUE(box.IsRectEmpty());
    // The casts give regions and bitmaps one common type for the list. The regions belong to the
    // caller, so they are deleted here together with the pictures.
    for (HGDIOBJ o : {HGDIOBJ(a), HGDIOBJ(b), HGDIOBJ(c), HGDIOBJ(leftMagenta), HGDIOBJ(none), HGDIOBJ(all)})
        ::DeleteObject(o);
}

// ---- Creating controls ----

TEST(ProbeSkinLoader, ButtonIsCutFromTheFourPicturesWithTranslatedTip)
{
    CSkinFolder folder;
    StoreStatePictures(100, 60);
    probe::CProbeLanguage language(folder, "Close=Chiudi#ora\n");
    // Three cases: Close is visible and has spaces around its numbers, Hidden is switched off, and
    // Gone has a position but no IsVisible key.
    folder.Write("Interface/p_config.ini",
                 MainSettings("100,60") +
                     "[MainButtons]\nClose_IsVisible=1\nClose_Position= 10 ,20, 90, 40 \nClose_TipText=Close\n"
                     "Hidden_IsVisible=0\nHidden_Position=1,1,50,50\nHidden_TipText=Close\n"
                     "Gone_Position=1,1,50,50\n");
    CHostWnd host;
    CProbeSkin skin;
    skin.m_make = [](CProbeSkin& s) {
        s.CreateSkinButton(L"Close", L"MainButtons", s.GetIniPath(), &s.m_button, 1001);
        s.CreateSkinButton(L"Hidden", L"MainButtons", s.GetIniPath(), &s.m_button2, 1002);
        s.CreateSkinButton(L"Gone", L"MainButtons", s.GetIniPath(), &s.m_button3, 1003);
    };
    skin.Init(&host, kIni, L"/Interface", folder.Base(), 0);

    ASSERT_TRUE(skin.m_button.GetSafeHwnd());
    EXPECT_EQ(ClientRectIn(host, skin.m_button), CRect(10, 20, 90, 40));
    EXPECT_EQ(skin.m_button.GetDlgCtrlID(), 1001);
    // The low four bits hold the button type, and the rest of the style is masked off.
    EXPECT_EQ(skin.m_button.GetStyle() & 0xF, BS_OWNERDRAW);
    EXPECT_TRUE(skin.m_button.GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(skin.m_button.GetStyle() & WS_CHILD);
    CString caption;
    skin.m_button.GetWindowText(caption);
    EXPECT_TRUE(caption.IsEmpty());
    // The tip in the ini is a key for translation: "Close" is looked up and gives "Chiudi#ora",
    // whose # becomes a space.
    EXPECT_STREQ(skin.m_button.GetToolTipText().GetString(), L"Chiudi ora");

    // Normal from Up, pressed from Down, hovered from Over, disabled from Disable.
    struct StateCase
    {
        const char* name;
        std::function<void(CxSkinButton&)> set;
        int blue;
    };
    const StateCase states[] = {
        {"normal", [](CxSkinButton&) {}, 1},
        {"hovered", [](CxSkinButton& b) { b.m_bHighlight = TRUE; }, 2},
        {"pressed", [](CxSkinButton& b) { b.m_bChecked = TRUE; }, 3},
        {"disabled", [](CxSkinButton& b) { b.EnableWindow(FALSE); }, 4},
    };
    for (const StateCase& s : states)
    {
        // Undoes what the previous case set, so that each picture comes from one state alone.
        skin.m_button.m_bHighlight = FALSE;
        skin.m_button.m_bChecked = FALSE;
        skin.m_button.EnableWindow(TRUE);
        s.set(skin.m_button);
        skin.m_button.Invalidate();
        const kt::CGrabbedImage image = kt::Grab(skin.m_button);
        ASSERT_EQ(image.width, 80) << s.name;
        ASSERT_EQ(image.height, 20) << s.name;
        EXPECT_EQ(image.Pixel(0, 0), RGB(10, 20, s.blue)) << s.name;
        // The opposite corner proves the size and origin of the cut: 10 + 79 = 89 across and 20 +
        // 19 = 39 down.
        EXPECT_EQ(image.Pixel(79, 19), RGB(89, 39, s.blue)) << s.name;
    }

    // Invisible or without "IsVisible": still created, with an empty rectangle.
    for (CxSkinButton* hidden : {&skin.m_button2, &skin.m_button3})
    {
        ASSERT_TRUE(hidden->GetSafeHwnd());
        CRect rect;
        hidden->GetWindowRect(&rect);
        EXPECT_TRUE(rect.IsRectEmpty());
    }
}

TEST(ProbeSkinLoader, TipTextIsReadUpTo63Characters)
{
    const std::string tip63(63, 'a');
    // The 64th character differs from the others, so a limit that is off by one shows in the
    // comparison.
    const std::string tip64 = std::string(63, 'b') + "c";
    CSkinFolder folder;
    StoreStatePictures(100, 60);
    folder.Write("Interface/p_config.ini",
                 MainSettings("100,60") + "[MainButtons]\nA_IsVisible=1\nA_Position=1,1,5,5\nA_TipText=" + tip63 +
                     "\nB_IsVisible=1\nB_Position=1,1,5,5\nB_TipText=" + tip64 + "\n");
    CHostWnd host;
    CProbeSkin skin;
    skin.m_make = [](CProbeSkin& s) {
        s.CreateSkinButton(L"A", L"MainButtons", s.GetIniPath(), &s.m_button, 1001);
        s.CreateSkinButton(L"B", L"MainButtons", s.GetIniPath(), &s.m_button2, 1002);
    };
    skin.Init(&host, kIni, L"/Interface", folder.Base(), 0);
    EXPECT_STREQ(skin.m_button.GetToolTipText().GetString(), CString(tip63.c_str()).GetString());
    EXPECT_STREQ(skin.m_button2.GetToolTipText().GetString(), CString(std::string(63, 'b').c_str()).GetString());
}

TEST(ProbeSkinLoader, PositionsAndSizesAreReadUpTo63Characters)
{
    // Six characters, 55 zeros and two digits make 63. The zeros do not change the value, so the
    // bottom edge is 89.
    const std::string pos63 = "5,6,7," + std::string(55, '0') + "89";  // 63 characters
    const std::string pos64 = "5,6,7," + std::string(56, '0') + "89";  // 64: the last digit is cut
    const std::string size63 = "300," + std::string(57, '0') + "99";
    const std::string size64 = "300," + std::string(58, '0') + "99";
    struct Case
    {
        std::string size;
        int height;
        std::string position;
        int bottom;
    };
    // In the longer strings the 64th character is the final 9. Cutting it turns the height 99 into
    // 9 and the bottom 89 into 8.
    const Case cases[] = {{size63, 99, pos63, 89}, {size64, 9, pos64, 8}};
    for (const Case& c : cases)
    {
        CSkinFolder folder;
        StoreStatePictures(400, 200);
        folder.Write("Interface/p_config.ini",
                     "[MainSettings]\nBackImage_Up=up.bmp\nMainWindow_Size=" + c.size +
                         "\n[MainButtons]\nA_IsVisible=1\nA_Position=" + c.position + "\n");
        CHostWnd host;
        CProbeSkin skin;
        skin.m_make = [](CProbeSkin& s) {
            s.CreateSkinButton(L"A", L"MainButtons", s.GetIniPath(), &s.m_button, 1001);
        };
        skin.Init(&host, kIni, L"/Interface", folder.Base(), 0);
        CRect window;
        host.GetWindowRect(&window);
        EXPECT_EQ(window.Size(), CSize(300, c.height)) << c.size.size();
        EXPECT_EQ(ClientRectIn(host, skin.m_button), CRect(5, 6, 7, c.bottom)) << c.position.size();
    }
}

TEST(ProbeSkinLoader, PtzButtonIsMadeLikeASkinButton)
{
    CSkinFolder folder;
    StoreStatePictures(100, 60);
    folder.Write("Interface/p_config.ini",
                 MainSettings("100,60") + "[Ptz]\nUp_IsVisible=1\nUp_Position=10,20,30,40\nUp_TipText=Up\n");
    CHostWnd host;
    CProbeSkin skin;
    skin.m_make = [](CProbeSkin& s) { s.CreatePtzButton(L"Up", L"Ptz", s.GetIniPath(), &s.m_button, 1010); };
    skin.Init(&host, kIni, L"/Interface", folder.Base(), 0);
    ASSERT_TRUE(skin.m_button.GetSafeHwnd());
    EXPECT_EQ(skin.m_button.GetDlgCtrlID(), 1010);
    EXPECT_EQ(ClientRectIn(host, skin.m_button), CRect(10, 20, 30, 40));
    // No translation is installed in this test, so the tip is the ini's own text.
    EXPECT_STREQ(skin.m_button.GetToolTipText().GetString(), L"Up");
    // The checked flag selects the picture cut from Down, hence blue 3 below.
    skin.m_button.m_bChecked = TRUE;
    skin.m_button.Invalidate();
    const kt::CGrabbedImage image = kt::Grab(skin.m_button);
    ASSERT_EQ(image.width, 20);
    EXPECT_EQ(image.Pixel(0, 0), RGB(10, 20, 3));
}

TEST(ProbeSkinLoader, StaticTakesItsColoursAndIdFromTheIni)
{
    CSkinFolder folder;
    StoreStatePictures(100, 60);
    // Title has a red part above 255, which wraps as in the number parsing: 300 becomes 44. Plain
    // has no colour keys at all.
    folder.Write("Interface/p_config.ini",
                 MainSettings("100,60") +
                     "[StaticText]\nTitle_IsVisible=1\nTitle_Position=5,30,95,50\nTitle_BackColor=0,0,255\n"
                     "Title_TextColor=300,20,30\nPlain_IsVisible=1\nPlain_Position=5,5,95,25\n");
    CHostWnd host;
    CProbeSkin skin;
    skin.m_make = [](CProbeSkin& s) {
        s.CreateSkinStatic(L"Title", L"StaticText", s.GetIniPath(), &s.m_label);
        s.CreateSkinStatic(L"Plain", L"StaticText", s.GetIniPath(), &s.m_label2);
    };
    skin.Init(&host, kIni, L"/Interface", folder.Base(), 0);
    ASSERT_TRUE(skin.m_label.GetSafeHwnd());
    EXPECT_EQ(ClientRectIn(host, skin.m_label), CRect(5, 30, 95, 50));
    // The call takes no id. This is the usual id of a static control that nobody looks up.
    EXPECT_EQ(skin.m_label.GetDlgCtrlID(), 0xFFFF);
    EXPECT_TRUE(skin.m_label.GetStyle() & WS_VISIBLE);
    EXPECT_TRUE(skin.m_label.GetText().IsEmpty());
    EXPECT_EQ(skin.m_label.m_clrStaticBk, RGB(0, 0, 255));
    EXPECT_EQ(skin.m_label.m_clrStaticText, RGB(44, 20, 30));
    // A missing colour is black, the text colour included.
    EXPECT_EQ(skin.m_label2.m_clrStaticBk, RGB(0, 0, 0));
    EXPECT_EQ(skin.m_label2.m_clrStaticText, RGB(0, 0, 0));
}

TEST(ProbeSkinLoader, ComboIsLengthenedAndTakesTheFourPieces)
{
    CSkinFolder folder;
    StoreStatePictures(300, 100);
    folder.Write("Interface/p_config.ini",
                 MainSettings("300,100") +
                     "[Combo]\nPick_IsVisible=1\nPick_Position=100,10,200,30\n"
                     "Only_IsVisible=1\nOnly_Position=100,50,200,70\n");
    CHostWnd host;
    CProbeSkin skin;
    skin.m_make = [](CProbeSkin& s) {
        // The argument after the id chooses the kind of combo: 0 here and 1 for the second one.
        s.CreateSkinCombo(L"Pick", L"Combo", s.GetIniPath(), 1002, 0, &s.m_combo);
        s.CreateSkinCombo(L"Only", L"Combo", s.GetIniPath(), 1003, 1, &s.m_list);
    };
    skin.Init(&host, kIni, L"/Interface", folder.Base(), 0);
    ASSERT_TRUE(skin.m_combo.GetSafeHwnd());
    ASSERT_TRUE(skin.m_list.GetSafeHwnd());
    // The two styles differ only in the lowest bit: type 2 is CBS_DROPDOWN, with an edit field,
    // and type 3 is CBS_DROPDOWNLIST, with a fixed choice.
    EXPECT_EQ(skin.m_combo.GetStyle(), 0x54310242u);
    EXPECT_EQ(skin.m_list.GetStyle(), 0x54310243u);
    EXPECT_EQ(skin.m_combo.GetDlgCtrlID(), 1002);
    EXPECT_EQ(skin.m_list.GetDlgCtrlID(), 1003);
    CRect dropped;
    skin.m_combo.GetDroppedControlRect(&dropped);
    host.ScreenToClient(&dropped);
    // The ini gives a bottom of 30. The dropped rectangle ends 50 lower, at 80, which leaves room
    // for the list.
    EXPECT_EQ(dropped, CRect(100, 10, 200, 80));

    // normal from Up, pressed from Down, hover from Over, disabled from Disable.
    const int blues[4] = {1, 3, 2, 4};
    for (int i = 0; i < 4; ++i)
    {
        int width = 0;
        const auto pixels = PixelsOf(skin.m_combo.m_stateBitmaps[i], &width);
        ASSERT_EQ(width, 100) << i;
        // The piece has the size from the ini, 100 by 20, not the lengthened one.
        ASSERT_EQ(pixels.size(), 2000U) << i;
        EXPECT_EQ(pixels[0], RGB(100, 10, blues[i])) << i;
        // The pixels come row by row, so index 1999 is (99, 19) of the piece, which is (199, 29)
        // of the picture.
        EXPECT_EQ(pixels[1999], RGB(199, 29, blues[i])) << i;
    }
}

TEST(ProbeSkinLoader, SliderTakesTrackFromUpAndThumbsFromItsSection)
{
    CSkinFolder folder;
    StoreStatePictures(300, 150);
    SkinImageCache& cache = SkinImageCache::Instance();
    cache.Store(L"tn.bmp", MakeSolid(20, 10, RGB(200, 0, 0)));
    cache.Store(L"to.bmp", MakeSolid(20, 10, RGB(0, 0, 200)));
    cache.Store(L"td.bmp", MakeSolid(20, 10, RGB(0, 200, 0)));
    cache.Store(L"tx.bmp", MakeSolid(20, 10, RGB(50, 50, 50)));
    // The thumb pictures are found in [Slider], while the slider's own position is in [Bars], the
    // section passed to the call.
    folder.Write("Interface/p_config.ini",
                 MainSettings("300,150") +
                     "[Slider]\nBackImage_Normal=tn.bmp\nBackImage_Over=to.bmp\nBackImage_Down=td.bmp\n"
                     "BackImage_Disable=tx.bmp\n[Bars]\nBar_IsVisible=1\nBar_Position=0,100,200,120\n");
    kavo::CRecordingResponder responder;
    kavo::CScopedUiResponder scope(responder);
    CHostWnd host;
    CProbeSkin skin;
    skin.m_make = [](CProbeSkin& s) {
        // Here the slider creates itself and is handed the loader, whose Up picture supplies the
        // track.
        s.m_slider.CreateSkinSlider(&s, L"Bar", L"Bars", s.GetIniPath(), 1004);
    };
    skin.Init(&host, kIni, L"/Interface", folder.Base(), 0);
    EXPECT_TRUE(responder.MessageBoxes().empty());
    ASSERT_TRUE(skin.m_slider.GetSafeHwnd());
    CString text;
    skin.m_slider.GetWindowText(text);
    EXPECT_STREQ(text.GetString(), L"StepLen");
    EXPECT_TRUE(skin.m_slider.GetExStyle() & WS_EX_TOOLWINDOW);
    EXPECT_EQ(skin.m_slider.GetStyle(), 0x54000000u);
    EXPECT_EQ(skin.m_slider.GetDlgCtrlID(), 1004);
    EXPECT_EQ(ClientRectIn(host, skin.m_slider), CRect(0, 100, 200, 120));

    skin.m_slider.Invalidate();
    kt::CGrabbedImage image = kt::Grab(skin.m_slider);
    ASSERT_EQ(image.width, 200);
    // The track is the Up picture at the slider's place; the thumb at 0 is the normal one.
    EXPECT_EQ(image.Pixel(150, 2), RGB(150, 102, 1));
    // The thumb is 20 by 10 and stands at the left end, so (5, 8) falls on it.
    EXPECT_EQ(image.Pixel(5, 8), RGB(200, 0, 0));
    // Hovering the thumb shows "BackImage_Over"; disabled shows "BackImage_Disable".
    kt::MouseMove(skin.m_slider, POINT{5, 8});
    image = kt::Grab(skin.m_slider);
    EXPECT_EQ(image.Pixel(5, 8), RGB(0, 0, 200));
    skin.m_slider.EnableWindow(FALSE);
    image = kt::Grab(skin.m_slider);
    EXPECT_EQ(image.Pixel(5, 8), RGB(50, 50, 50));
}

TEST(ProbeSkinLoader, MissingThumbPictureIsReportedAndNoSliderIsMade)
{
    CSkinFolder folder;
    StoreStatePictures(300, 150);
    SkinImageCache& cache = SkinImageCache::Instance();
    cache.Store(L"tn.bmp", MakeSolid(20, 10, RGB(200, 0, 0)));
    cache.Store(L"tx.bmp", MakeSolid(20, 10, RGB(50, 50, 50)));
    // Both Over and Down are missing, but only gone1.bmp is reported: the first failure ends the
    // creation, so a single box appears.
    folder.Write("Interface/p_config.ini",
                 MainSettings("300,150") +
                     "[Slider]\nBackImage_Normal=tn.bmp\nBackImage_Over=gone1.bmp\nBackImage_Down=gone2.bmp\n"
                     "BackImage_Disable=tx.bmp\n[Bars]\nBar_IsVisible=1\nBar_Position=0,100,200,120\n");
    kavo::CRecordingResponder responder;
    kavo::CScopedUiResponder scope(responder);
    CHostWnd host;
    CProbeSkin skin;
    skin.m_make = [](CProbeSkin& s) {
        s.m_slider.CreateSkinSlider(&s, L"Bar", L"Bars", s.GetIniPath(), 1004);
    };
    skin.Init(&host, kIni, L"/Interface", folder.Base(), 0);
    const auto boxes = responder.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_STREQ(boxes[0].text.GetString(), L"Load background image: gone1.bmp failed!");
    EXPECT_STREQ(boxes[0].caption.GetString(), L"System Prompt");
    EXPECT_EQ(boxes[0].type & 0xF0, MB_ICONEXCLAMATION);
    // Creation is given up before any window exists, so code using the slider has to allow for a
    // null handle.
    EXPECT_FALSE(skin.m_slider.GetSafeHwnd());
}

}  // namespace
