/*
 * Runs CLoadBmp subclasses against a real host window and checks what comes out. A typical case
 * stores pictures in the SkinImageCache singleton, writes an ini into a CSkinFolder, makes a host
 * and calls Init, which sizes the host, takes the pictures named in the ini and calls back
 * LoadControls on the subclass to create its controls. Results are read back from window
 * rectangles, from each control's current picture, from a painted surface or from recorded message
 * boxes. The pictures carry their own coordinates and state in their colours, so one pixel tells
 * which picture and which spot it came from. Pictures and ini have to be in place before Init, and
 * the host has to outlive the skin.
 */
#include "toolkit/LoadBmp.h"

#include "core/tests/LangTestFolder.h"
#include "platform/testing/Pump.h"
#include "platform/win/Dc.h"
#include "platform/win/Rgn.h"
#include "platform/win/UiHook.h"
#include "toolkit/BitmapCut.h"
#include "toolkit/SkinSlider.h"
#include "toolkit/tests/SkinTestKit.h"
#include "toolkit/xSkinButton.h"

#include <gtest/gtest.h>

#include <vector>

using namespace skintest;

namespace {

// No picture here holds this colour unless a mask case paints it, so with other pictures it is a
// key that matches nothing.
constexpr COLORREF kMagenta = RGB(255, 0, 255);

// A window skin with one button, "Close", in section "MainButtons".
class CTestSkin : public CLoadBmp
{
public:
    // Called from within Init, when GetIniPath() already gives the ini to read. The counter lets a
    // case check that one Init makes one call.
    void LoadControls() override
    {
        ++m_loads;
        CreateSkinButton(L"Close", L"MainButtons", GetIniPath(), &m_close, 1001);
        CreatePtzButton(L"Up", L"MainButtons", GetIniPath(), &m_up, 1010);
    }
    CxSkinButton m_close;
    CxSkinButton m_up;
    int m_loads = 0;
};

// A window skin with the named buttons, all in section "MainButtons".
class CButtonsSkin : public CLoadBmp
{
public:
    // m_buttons is sized from the member m_names, not from the parameter, which the move has
    // emptied. This works because m_names is declared first and so initialised first; swapping the
    // two declarations would break it. The buttons are not added to later, so the addresses handed
    // to CreateSkinButton stay valid.
    explicit CButtonsSkin(std::vector<const wchar_t*> names) : m_names(std::move(names)), m_buttons(m_names.size()) {}
    void LoadControls() override
    {
        // Ids follow the order of the names: the first gets 1001, the second 1002. Without names
        // nothing is created and the skin is only a background.
        for (std::size_t i = 0; i < m_names.size(); ++i)
            CreateSkinButton(m_names[i], L"MainButtons", GetIniPath(), &m_buttons[i], 1001 + static_cast<UINT>(i));
    }
    // Holds pointers only, so the names have to outlive the skin; the cases pass literals.
    std::vector<const wchar_t*> m_names;
    std::vector<CxSkinButton> m_buttons;
};

CRect RectInOwner(CWnd& child, CWnd& owner)
{
    // GetWindowRect answers in screen coordinates, while the ini gives positions in the owner's
    // client area, so the rectangle is converted before comparing.
    CRect rect;
    child.GetWindowRect(&rect);
    owner.ScreenToClient(&rect);
    return rect;
}

std::string Ini(const std::string& size, const std::string& buttons)
{
    // The button lines come last and are added as they are, so a caller can go on with a further
    // section after them, as long as they end with a line break. An empty size leaves the
    // MainWindow_Size key present without a value.
    return "[MainSettings]\nBackImage_Up=up.bmp\nBackImage_Over=over.bmp\nBackImage_Down=down.bmp\n"
           "BackImage_Disable=disable.bmp\nBackImage_Log=log.bmp\nMainWindow_Size=" +
           size + "\n[MainButtons]\n" + buttons;
}

// Each state picture a different colour, with x and y coded into the pixels.
void StorePictures(int w, int h)
{
    SkinImageCache& cache = SkinImageCache::Instance();
    // Blue numbers the state: 1 Up, 2 Over, 3 Down, 4 Disable. A pixel RGB(10, 20, 3) is therefore
    // the Down picture at (10, 20). The mask keeps x and y within a colour byte, so coordinates
    // repeat from 256 on.
    cache.Store(L"up.bmp", MakePicture(w, h, [](int x, int y) { return RGB(x & 0xFF, y & 0xFF, 1); }));
    cache.Store(L"over.bmp", MakePicture(w, h, [](int x, int y) { return RGB(x & 0xFF, y & 0xFF, 2); }));
    cache.Store(L"down.bmp", MakePicture(w, h, [](int x, int y) { return RGB(x & 0xFF, y & 0xFF, 3); }));
    cache.Store(L"disable.bmp", MakePicture(w, h, [](int x, int y) { return RGB(x & 0xFF, y & 0xFF, 4); }));
    // Callers of this helper pass log flag 0 to Init, so the log picture is there without being
    // used.
    cache.Store(L"log.bmp", MakeSolid(221, h, RGB(9, 9, 9)));
}

// One MainWindow_Size value and the window size it has to give.
struct SizeCase
{
    const char* value;
    int width;
    int height;
};

TEST(LoadBmp, SizesTheOwnerFromTheIniAndCreatesControlsOnce)
{
    // A single number without a comma ends up as the height, with width 0: "800" gives 0 by 800.
    // An empty value gives 0 by 0.
    const SizeCase cases[] = {{"800,600", 800, 600}, {"800", 0, 800}, {"", 0, 0}};
    for (const SizeCase& c : cases)
    {
        CSkinFolder folder;
        StorePictures(100, 50);
        folder.Write("Interface/t_config.ini", Ini(c.value, ""));
        CHostWnd host(30, 30);
        // Moved off the origin first, so that a left edge of 0 afterwards shows that Init placed
        // the window as well as sizing it.
        host.MoveWindow(5, 5, 30, 30);
        CTestSkin skin;
        skin.Init(&host, L"Interface/t_config.ini", L"\\Interface", folder.Base(), 0);
        CRect window;
        host.GetWindowRect(&window);
        EXPECT_EQ(window.left, 0) << c.value;
        EXPECT_EQ(window.Width(), c.width) << c.value;
        EXPECT_EQ(window.Height(), c.height) << c.value;
        EXPECT_EQ(skin.m_loads, 1);
        // An invisible control is still created, with an empty rectangle.
        ASSERT_TRUE(skin.m_close.GetSafeHwnd());
        // The ini has no Close_IsVisible key here, which counts as invisible.
        CRect button;
        skin.m_close.GetWindowRect(&button);
        EXPECT_TRUE(button.IsRectEmpty());
    }
}

TEST(LoadBmp, ButtonStatesAreThePiecesOfTheFourPictures)
{
    CSkinFolder folder;
    StorePictures(100, 50);
    // A position is left, top, right, bottom, not a width and height: 10,20,30,40 makes a 20 by 20
    // button. The stray spaces check that blanks around the numbers do no harm.
    folder.Write("Interface/t_config.ini",
                 Ini("100,50", "Close_IsVisible=1\nClose_Position= 10 ,20, 30, 40 \nClose_TipText=Close\n"
                               "Up_IsVisible=1\nUp_Position=40,10,60,30\nUp_TipText=Up\n"));
    CHostWnd host;
    CTestSkin skin;
    skin.Init(&host, L"Interface/t_config.ini", L"\\Interface", folder.Base(), 0);
    CRect rect;
    skin.m_close.GetWindowRect(&rect);
    host.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(10, 20, 30, 40));
    EXPECT_EQ(skin.m_close.GetToolTipText(), CString(L"Close"));
    int width = 0;
    // The pixels run row by row, so index 399 is column 19 of row 19 in the 20 by 20 piece. Added
    // to the button's corner (10, 20) that is picture point (29, 39), the last one inside the
    // button.
    const auto pixels = PixelsOf(skin.m_close.CurrentPicture(), &width);
    ASSERT_EQ(width, 20);
    ASSERT_EQ(pixels.size(), 400U);
    EXPECT_EQ(pixels[0], RGB(10, 20, 1));
    EXPECT_EQ(pixels[399], RGB(29, 39, 1));
    // A checked button shows its piece of the Down picture, blue 3. The field is set directly and
    // CurrentPicture chooses anew at each call, so nothing has to be repainted in between.
    skin.m_close.m_bChecked = TRUE;
    EXPECT_EQ(PixelsOf(skin.m_close.CurrentPicture())[0], RGB(10, 20, 3));
    // Unchecked again before disabling, so that the next check sees the disabled state alone.
    skin.m_close.m_bChecked = FALSE;
    skin.m_close.EnableWindow(FALSE);
    EXPECT_EQ(PixelsOf(skin.m_close.CurrentPicture())[0], RGB(10, 20, 4));

    // A PTZ button is made the same way.
    EXPECT_EQ(skin.m_up.GetDlgCtrlID(), 1010);
    skin.m_up.GetWindowRect(&rect);
    host.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(40, 10, 60, 30));
    EXPECT_EQ(skin.m_up.GetToolTipText(), CString(L"Up"));
    skin.m_up.m_bChecked = TRUE;
    EXPECT_EQ(PixelsOf(skin.m_up.CurrentPicture())[0], RGB(40, 10, 3));
}

TEST(LoadBmp, TipTextIsReadUpTo63Characters)
{
    CSkinFolder folder;
    StorePictures(100, 50);
    // The tip is 64 characters long, 63 times b and then a c; the c is the one that has to be cut
    // off.
    folder.Write("Interface/t_config.ini",
                 Ini("100,50", "Close_IsVisible=1\nClose_Position=1,1,5,5\nClose_TipText=" + std::string(63, 'b') +
                                   "c\n"));
    CHostWnd host;
    CTestSkin skin;
    skin.Init(&host, L"Interface/t_config.ini", L"\\Interface", folder.Base(), 0);
    EXPECT_EQ(skin.m_close.GetToolTipText(), CString(std::wstring(63, L'b').c_str()));
}

TEST(LoadBmp, MissingUpPictureIsReportedOnceAndTheWindowGoesOn)
{
    // Nothing is stored in the cache, so the case relies on no up.bmp being left there, although
    // other cases store one under that name.
    CSkinFolder folder;
    folder.Write("Interface/t_config.ini", Ini("200,100", "Close_IsVisible=1\nClose_Position=1,1,5,5\n"));
    kavo::CRecordingResponder responder;
    // In force before Init, because the message box comes up during that call; the recorder
    // answers it in place of a user.
    kavo::CScopedUiResponder scope(responder);
    CHostWnd host;
    CTestSkin skin;
    skin.Init(&host, L"Interface/t_config.ini", L"\\Interface", folder.Base(), 0);
    const auto boxes = responder.MessageBoxes();
    // The Over, Down and Disable pictures are missing as well, yet only Up raises a box.
    ASSERT_EQ(boxes.size(), 1U);
    EXPECT_EQ(boxes[0].text, CString(L"Load background image: up.bmp failed!"));
    EXPECT_EQ(boxes[0].caption, CString(L"System Prompt"));
    EXPECT_FALSE(skin.GetUpBitmap());
    EXPECT_TRUE(skin.m_close.GetSafeHwnd());
    // Without an Up picture there is nothing to build a region from, and the call reports that by
    // returning false.
    CRgn region;
    EXPECT_FALSE(skin.CreateMaskRegion(kMagenta, &region));
}

TEST(LoadBmp, NoIniFileLoadsNothingSilently)
{
    CSkinFolder folder;
    kavo::CRecordingResponder responder;
    kavo::CScopedUiResponder scope(responder);
    CHostWnd host;
    CTestSkin skin;
    // The file is not written, so no picture name can be read. That raises no box, unlike a name
    // the cache does not know, and LoadControls still runs once.
    skin.Init(&host, L"Interface/none.ini", L"\\Interface", folder.Base(), 0);
    EXPECT_TRUE(responder.MessageBoxes().empty());
    EXPECT_EQ(skin.m_loads, 1);
}

// A rule that paints the picture, and the bounding box of the pixels that have to remain. Right
// and bottom are exclusive, as in a RECT.
struct MaskCase
{
    const char* name;
    std::function<COLORREF(int, int)> colour;
    RECT box;
    bool empty;
};

TEST(LoadBmp, MaskRegionLeavesOutTheKeyColour)
{
    // The pictures are 4 by 2. With column 0 in the key colour, columns 1 to 3 remain, hence the
    // box 1,0,4,2; without a key pixel the whole picture remains.
    const MaskCase cases[] = {
        {"left column", [](int x, int) { return x == 0 ? kMagenta : RGB(1, 2, 3); }, {1, 0, 4, 2}, false},
        {"none", [](int, int) { return RGB(1, 2, 3); }, {0, 0, 4, 2}, false},
        {"all", [](int, int) { return kMagenta; }, {0, 0, 0, 0}, true},
    };
    for (const MaskCase& c : cases)
    {
        const HBITMAP picture = MakePicture(4, 2, c.colour);
        CRgn region;
        // The CRgn takes over the region handle and frees it at the end of the round. The picture
        // stays the test's own and is deleted by hand below.
        region.Attach(::BitmapToRegion(picture, kMagenta));
        CRect box;
        region.GetRgnBox(&box);
        if (c.empty)
            EXPECT_TRUE(box.IsRectEmpty()) << c.name;
        else
            EXPECT_EQ(box, CRect(c.box)) << c.name;
        // Point (0, 0) has the key colour in the first and third case, so only "none" may contain
        // it. The name is compared through std::string because two char pointers would compare
        // addresses.
        EXPECT_EQ(region.PtInRegion(0, 0) != FALSE, c.name == std::string("none")) << c.name;
        ::DeleteObject(picture);
    }
}

TEST(LoadBmp, LogStripStretchesColumn398AndDrawsTheLogAtTheRight)
{
    CSkinFolder folder;
    SkinImageCache& cache = SkinImageCache::Instance();
    // Red is found in column 398 only, and only in rows 0 to 71. Red anywhere else on the painted
    // surface must therefore come from stretching that column.
    cache.Store(L"up.bmp", MakePicture(1000, 100, [](int x, int y) {
        return x == 398 && y < 72 ? RGB(200, 0, 0) : RGB(0, 0, 50);
    }));
    cache.Store(L"log.bmp", MakeSolid(221, 100, RGB(0, 200, 0)));
    folder.Write("Interface/t_config.ini",
                 "[MainSettings]\nBackImage_Up=up.bmp\nBackImage_Log=log.bmp\nMainWindow_Size=1000,100\n");
    CHostWnd host;
    CTestSkin skin;
    skin.Init(&host, L"Interface/t_config.ini", L"\\Interface", folder.Base(), 1);

    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap surface;
    surface.CreateCompatibleBitmap(&dc, 1000, 100);
    CBitmap* old = dc.SelectObject(&surface);
    skin.PaintBackground(&dc);
    // Column 397 keeps its own colour, while 400 and 608 show the stretched red. The log, 221
    // pixels wide, covers columns 609 to 829 (609 + 221 = 830), so 830 shows the background again.
    // Row 71 is the last stretched row and 72 the first one copied unchanged.
    EXPECT_EQ(dc.GetPixel(397, 10), RGB(0, 0, 50));
    EXPECT_EQ(dc.GetPixel(400, 10), RGB(200, 0, 0));
    EXPECT_EQ(dc.GetPixel(608, 71), RGB(200, 0, 0));
    EXPECT_EQ(dc.GetPixel(450, 72), RGB(0, 0, 50));
    EXPECT_EQ(dc.GetPixel(609, 10), RGB(0, 200, 0));
    EXPECT_EQ(dc.GetPixel(829, 99), RGB(0, 200, 0));
    EXPECT_EQ(dc.GetPixel(830, 80), RGB(0, 0, 50));
    // The surface has to be out of the DC before it is destroyed, since GDI does not delete a
    // bitmap that is still selected.
    dc.SelectObject(old);
}

// A window skin with one slider, "Speed", whose thumb pictures the
// section "Slider" names.
class CSliderSkin : public CLoadBmp
{
public:
    void LoadControls() override
    {
        // LoadControls returns nothing, so the result is kept in a member for the test to check
        // after Init.
        m_created = m_speed.CreateSkinSlider(this, L"Speed", L"MainButtons", GetIniPath(), 1002);
    }
    CSkinSlider m_speed;
    BOOL m_created = FALSE;
};

TEST(LoadBmp, SliderTakesItsThumbsFromTheCacheOrIsNotCreated)
{
    // The second round differs only in the Over name, which then points to a picture that is not
    // stored.
    for (const bool overMissing : {false, true})
    {
        CSkinFolder folder;
        StorePictures(100, 50);
        SkinImageCache& cache = SkinImageCache::Instance();
        for (const wchar_t* name : {L"knob_n.bmp", L"knob_d.bmp", L"knob_x.bmp"})
            cache.Store(name, MakeSolid(8, 8, RGB(1, 2, 3)));
        // In the good round Over shares the Normal picture: two states may name the same file.
        const char* over = overMissing ? "knob_gone.bmp" : "knob_n.bmp";
        folder.Write("Interface/t_config.ini",
                     Ini("100,50", "Speed_IsVisible=1\nSpeed_Position=10,20,90,30\n") +
                         "[Slider]\nBackImage_Normal=knob_n.bmp\nBackImage_Over=" + over +
                         "\nBackImage_Down=knob_d.bmp\nBackImage_Disable=knob_x.bmp\n");
        kavo::CRecordingResponder responder;
        kavo::CScopedUiResponder scope(responder);
        CHostWnd host;
        CSliderSkin skin;
        skin.Init(&host, L"Interface/t_config.ini", L"\\Interface", folder.Base(), 0);
        const auto boxes = responder.MessageBoxes();
        if (overMissing)
        {
            // One missing thumb picture is enough to refuse the whole slider: no window is left,
            // and the one box names the missing file.
            EXPECT_FALSE(skin.m_created);
            EXPECT_FALSE(skin.m_speed.GetSafeHwnd());
            ASSERT_EQ(boxes.size(), 1U);
            EXPECT_EQ(boxes[0].text, CString(L"Load background image: knob_gone.bmp failed!"));
            // The checks below need a slider window, which this round does not have.
            continue;
        }
        EXPECT_TRUE(boxes.empty());
        ASSERT_TRUE(skin.m_created);
        ASSERT_TRUE(skin.m_speed.GetSafeHwnd());
        CString text;
        skin.m_speed.GetWindowText(text);
        // The window text is this fixed word, not the control's name "Speed" from the ini.
        EXPECT_EQ(text, CString(L"StepLen"));
        CRect rect;
        skin.m_speed.GetWindowRect(&rect);
        host.ScreenToClient(&rect);
        EXPECT_EQ(rect, CRect(10, 20, 90, 30));
    }
}

// The Up picture is copied unscaled: a smaller one leaves the rest of the
// surface as it was, a larger one is cut at the client's size.
TEST(LoadBmp, UpPictureIsCopiedUnscaled)
{
    // Blue is 9 here and 1 in the picture, so a pixel of this colour was not painted over.
    const COLORREF kFill = RGB(9, 9, 9);
    // The client is 100 by 60. Of the 50 by 40 picture, (49, 39) is the last pixel copied, and
    // points to the right or below keep the fill; stretching would have coloured them. Of the 150
    // by 80 picture, (99, 59) shows the colour coded for exactly that point, so it was cut and not
    // shrunk.
    const struct
    {
        int width;
        int height;
        POINT at;
        COLORREF shown;
    } cases[] = {
        {50, 40, {49, 39}, RGB(49, 39, 1)}, {50, 40, {75, 10}, kFill},        {50, 40, {10, 50}, kFill},
        {50, 40, {99, 59}, kFill},          {150, 80, {99, 59}, RGB(99, 59, 1)}, {150, 80, {0, 0}, RGB(0, 0, 1)},
    };
    for (const auto& c : cases)
    {
        CSkinFolder folder;
        SkinImageCache::Instance().Store(
            L"up.bmp", MakePicture(c.width, c.height, [](int x, int y) { return RGB(x & 0xFF, y & 0xFF, 1); }));
        folder.Write("Interface/t_config.ini", "[MainSettings]\nBackImage_Up=up.bmp\nMainWindow_Size=100,60\n");
        CHostWnd host;
        CButtonsSkin skin({});
        skin.Init(&host, L"Interface/t_config.ini", L"\\Interface", folder.Base(), 0);
        // As large as the client area and filled beforehand, so that untouched pixels can be told
        // apart.
        CSurface surface(100, 60, kFill);
        skin.PaintBackground(&surface.m_dc);
        EXPECT_EQ(surface.m_dc.GetPixel(c.at.x, c.at.y), c.shown) << c.width << " (" << c.at.x << "," << c.at.y << ")";
    }
}

// With the log flag 0 the "BackImage_Log" key is not read and the top band is
// not stretched; with 1 both happen.
TEST(LoadBmp, LogFlagDecidesTheLogStrip)
{
    for (const int flag : {0, 1})
    {
        CSkinFolder folder;
        SkinImageCache& cache = SkinImageCache::Instance();
        cache.Store(L"up.bmp", MakePicture(1000, 100, [](int x, int y) {
            return x == 398 && y < 72 ? RGB(200, 0, 0) : RGB(0, 0, 50);
        }));
        cache.Store(L"log.bmp", MakeSolid(221, 100, RGB(0, 200, 0)));
        folder.Write("Interface/t_config.ini",
                     "[MainSettings]\nBackImage_Up=up.bmp\nBackImage_Log=log.bmp\nMainWindow_Size=1000,100\n");
        CHostWnd host;
        CButtonsSkin skin({});
        skin.Init(&host, L"Interface/t_config.ini", L"\\Interface", folder.Base(), flag);
        // HBITMAP() is the null handle: with flag 0 the log stays unloaded although both its key
        // and its picture exist.
        EXPECT_EQ(skin.GetLogBitmap() != HBITMAP(), flag == 1) << flag;
        CSurface surface(1000, 100, RGB(9, 9, 9));
        skin.PaintBackground(&surface.m_dc);
        // Column 400 lies in the stretched band and column 700 inside the log's columns 609 to
        // 829. With flag 0 both show the plain blue of the Up picture.
        EXPECT_EQ(surface.m_dc.GetPixel(400, 10), flag ? RGB(200, 0, 0) : RGB(0, 0, 50)) << flag;
        EXPECT_EQ(surface.m_dc.GetPixel(700, 10), flag ? RGB(0, 200, 0) : RGB(0, 0, 50)) << flag;
    }
}

// Over, Down or Disable names that are empty or not in the cache leave those
// pictures empty, silently; the others load.
TEST(LoadBmp, StatePicturesMissingFromTheCacheStayEmpty)
{
    CSkinFolder folder;
    SkinImageCache& cache = SkinImageCache::Instance();
    cache.Store(L"up.bmp", MakeSolid(100, 50, RGB(1, 1, 1)));
    cache.Store(L"disable.bmp", MakeSolid(100, 50, RGB(4, 4, 4)));
    folder.Write("Interface/t_config.ini",
                 "[MainSettings]\nBackImage_Up=up.bmp\nBackImage_Over=gone.bmp\nBackImage_Down=\n"
                 "BackImage_Disable=disable.bmp\nMainWindow_Size=100,50\n"
                 "[MainButtons]\nClose_IsVisible=1\nClose_Position=10,20,30,40\n");
    // Recorded to prove the silence: a missing Up picture raises a box, a missing Over or Down
    // picture does not.
    kavo::CRecordingResponder responder;
    kavo::CScopedUiResponder scope(responder);
    CHostWnd host;
    CButtonsSkin skin({L"Close"});
    skin.Init(&host, L"Interface/t_config.ini", L"\\Interface", folder.Base(), 0);
    EXPECT_TRUE(responder.MessageBoxes().empty());
    EXPECT_TRUE(skin.GetUpBitmap());
    EXPECT_FALSE(skin.GetOverBitmap());
    EXPECT_FALSE(skin.GetDownBitmap());
    EXPECT_TRUE(skin.GetDisableBitmap());
    CxSkinButton& close = skin.m_buttons[0];
    // Highlighted is the hovered state. It would use the Over picture, which is empty here, so the
    // button falls back to Up.
    close.m_bHighlight = TRUE;
    EXPECT_EQ(PixelsOf(close.CurrentPicture())[0], RGB(1, 1, 1)) << "hovered without a picture: normal";
    close.m_bHighlight = FALSE;
    close.EnableWindow(FALSE);
    EXPECT_EQ(PixelsOf(close.CurrentPicture())[0], RGB(4, 4, 4));
}

// "%s_IsVisible": any non-zero value places the control at its position;
// 0 or none gives an empty rectangle.
TEST(LoadBmp, AnyNonZeroIsVisiblePlacesTheControl)
{
    CSkinFolder folder;
    SkinImageCache::Instance().Store(L"up.bmp", MakeSolid(200, 100, RGB(1, 1, 1)));
    // A and D have non-zero values, 2 and -1; B is 0 and C lacks the key. B and C do have
    // positions, which must be ignored.
    folder.Write("Interface/t_config.ini",
                 "[MainSettings]\nBackImage_Up=up.bmp\nMainWindow_Size=200,100\n[MainButtons]\n"
                 "A_IsVisible=2\nA_Position=10,20,30,40\n"
                 "B_IsVisible=0\nB_Position=10,20,30,40\n"
                 "C_Position=10,20,30,40\n"
                 "D_IsVisible=-1\nD_Position=50,20,70,40\n");
    CHostWnd host;
    CButtonsSkin skin({L"A", L"B", L"C", L"D"});
    skin.Init(&host, L"Interface/t_config.ini", L"\\Interface", folder.Base(), 0);
    // In the order of the names given to the skin, since m_buttons is indexed the same way.
    const CRect expected[] = {CRect(10, 20, 30, 40), CRect(), CRect(), CRect(50, 20, 70, 40)};
    for (std::size_t i = 0; i < std::size(expected); ++i)
    {
        ASSERT_TRUE(skin.m_buttons[i].GetSafeHwnd()) << i;
        const CRect rect = RectInOwner(skin.m_buttons[i], host);
        // For an unplaced control only the emptiness counts; where its empty rectangle lies is not
        // checked.
        if (expected[i].IsRectEmpty())
            EXPECT_TRUE(rect.IsRectEmpty()) << i;
        else
            EXPECT_EQ(rect, expected[i]) << i;
    }
}

// Tip texts are translated; an empty one gives no tip.
TEST(LoadBmp, TipTextIsTranslatedAndEmptyGivesNone)
{
    CLangTestFolder language;
    // The tip text itself is the key in [String]: A_TipText=Close is looked up as "Close" and
    // comes back as "Chiudi".
    language.WriteLanguage("Italian", "[String]\nClose=Chiudi\n");
    language.Select(3);
    CSkinFolder folder;
    SkinImageCache::Instance().Store(L"up.bmp", MakeSolid(200, 100, RGB(1, 1, 1)));
    folder.Write("Interface/t_config.ini",
                 "[MainSettings]\nBackImage_Up=up.bmp\nMainWindow_Size=200,100\n[MainButtons]\n"
                 "A_IsVisible=1\nA_Position=1,1,20,20\nA_TipText=Close\n"
                 "B_IsVisible=1\nB_Position=30,1,50,20\nB_TipText=\n");
    CHostWnd host;
    CButtonsSkin skin({L"A", L"B"});
    skin.Init(&host, L"Interface/t_config.ini", L"\\Interface", folder.Base(), 0);
    EXPECT_EQ(skin.m_buttons[0].GetToolTipText(), CString(L"Chiudi"));
    EXPECT_TRUE(skin.m_buttons[1].GetToolTipText().IsEmpty());
}

// The key colour of the mask region is the caller's: with black, the black
// pixels become holes; with magenta, none does.
TEST(LoadBmp, MaskRegionTakesTheGivenKeyColour)
{
    CSkinFolder folder;
    SkinImageCache::Instance().Store(
        L"up.bmp", MakePicture(4, 2, [](int x, int) { return x == 0 ? RGB(0, 0, 0) : RGB(1, 2, 3); }));
    folder.Write("Interface/t_config.ini", "[MainSettings]\nBackImage_Up=up.bmp\nMainWindow_Size=4,2\n");
    CHostWnd host;
    CButtonsSkin skin({});
    skin.Init(&host, L"Interface/t_config.ini", L"\\Interface", folder.Base(), 0);
    // Column 0 is black and columns 1 to 3 are RGB(1, 2, 3). Black as key leaves 1,0,4,2, magenta
    // leaves everything, and RGB(1, 2, 3) leaves only column 0, which is 0,0,1,2.
    const struct
    {
        COLORREF key;
        CRect box;
    } cases[] = {{RGB(0, 0, 0), CRect(1, 0, 4, 2)}, {kMagenta, CRect(0, 0, 4, 2)}, {RGB(1, 2, 3), CRect(0, 0, 1, 2)}};
    for (const auto& c : cases)
    {
        CRgn region;
        // Starts out empty, so the box measured below comes from CreateMaskRegion alone.
        region.CreateRectRgn(0, 0, 0, 0);
        ASSERT_TRUE(skin.CreateMaskRegion(c.key, &region));
        CRect box;
        region.GetRgnBox(&box);
        // In hex a COLORREF reads blue, green, red: RGB(1, 2, 3) is printed as 30201.
        EXPECT_EQ(box, c.box) << std::hex << c.key;
    }
}

// The size is read again from the file each time it is asked for; the owner
// keeps the size it was given.
TEST(LoadBmp, MainWindowSizeIsReadAgain)
{
    CSkinFolder folder;
    SkinImageCache::Instance().Store(L"up.bmp", MakeSolid(50, 50, RGB(1, 1, 1)));
    folder.Write("Interface/t_config.ini", "[MainSettings]\nBackImage_Up=up.bmp\nMainWindow_Size=100,50\n");
    CHostWnd host;
    CButtonsSkin skin({});
    skin.Init(&host, L"Interface/t_config.ini", L"\\Interface", folder.Base(), 0);
    // Rewritten after Init, so 300 by 200 can only come from a fresh read. Asking for the size
    // does not resize the host, which stays 100 wide.
    folder.Write("Interface/t_config.ini", "[MainSettings]\nBackImage_Up=up.bmp\nMainWindow_Size=300,200\n");
    const SIZE size = skin.GetMainWindowSize();
    EXPECT_EQ(size.cx, 300);
    EXPECT_EQ(size.cy, 200);
    CRect window;
    host.GetWindowRect(&window);
    EXPECT_EQ(window.Width(), 100);
}

}  // namespace
