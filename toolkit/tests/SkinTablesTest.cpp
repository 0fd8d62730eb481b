/*
 * Tests the functions that build buttons, combos and sliders from numbered rows of the skin
 * tables. Most tests put generated pictures into SkinImageCache under the file names the rows use,
 * call a creator with a host window and a memory DC, then read back the control's id, place and
 * pixels. The pictures carry their coordinates or a distinct colour each, so a wrong piece or
 * state shows up as a wrong colour. The cache and SkinImageTable are shared by the whole process,
 * so the fixture empties both after each test.
 */
#include "toolkit/SkinTables.h"

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Dc.h"
#include "toolkit/tests/SkinTestKit.h"
#include "toolkit/SkinCbx.h"
#include "toolkit/SkinSlider.h"
#include "toolkit/xSkinButton.h"

#include <gtest/gtest.h>

using namespace skintest;
namespace kt = kavo::test;

namespace {

// Controls are locals of the test bodies, so they are gone before TearDown drops the pictures and
// before m_host is destroyed.
class SkinTableCreators : public ::testing::Test
{
protected:
    void SetUp() override { m_dc.CreateCompatibleDC(nullptr); }
    void TearDown() override
    {
        // A creator leaves the picture it used in its table row, so clearing the cache alone would
        // let one test's picture reach the next.
        ClearSkinImageTable();
        SkinImageCache::Instance().Clear();
    }
    CHostWnd m_host{1024, 768};
    CDC m_dc;
};

TEST_F(SkinTableCreators, RowZeroCutsItsPieceAndTakesItsPlace)
{
    // Red holds the column and green the row, so a cut piece tells where it came from. Red wraps
    // at 256: columns 111 and 367 look alike.
    SkinImageCache::Instance().Store(
        L"videoimp_head_up.bmp", MakePicture(445, 30, [](int x, int y) { return RGB(x & 0xFF, y, 7); }));
    CxSkinButton button;
    CreateSkinButtonFromTable(0, &m_host, &m_dc, &button, L"Remote", RGB(200, 200, 200));
    ASSERT_TRUE(button.GetSafeHwnd());
    EXPECT_EQ(button.GetDlgCtrlID(), 1119);
    CRect rect;
    button.GetWindowRect(&rect);
    m_host.ScreenToClient(&rect);
    // The window is 128 - 15 = 113 pixels wide, one more than the 112 of the piece checked below.
    EXPECT_EQ(rect, CRect(15, 2, 128, 32));
    int width = 0;
    const auto pixels = PixelsOf(button.CurrentPicture(), &width);
    EXPECT_EQ(width, 112);
    EXPECT_EQ(pixels.size(), 112U * 30U);
    // The last pixel of a 112 by 30 piece cut from the picture's top left corner is column 111,
    // row 29.
    EXPECT_EQ(pixels.back(), RGB(111, 29, 7));
    EXPECT_EQ(button.m_strCaption, CString(L"Remote"));
    EXPECT_EQ(button.m_clrCaption, RGB(200, 200, 200));
    // The picture is kept in its row for the next creator.
    EXPECT_EQ(SkinImageTable[2].picture, SkinImageCache::Instance().Find(L"videoimp_head_up.bmp"));
}

TEST_F(SkinTableCreators, RowsOutsideTheTableOrNoButtonCreateNothing)
{
    CxSkinButton button;
    CreateSkinButtonFromTable(40, &m_host, &m_dc, &button, nullptr, 0);
    CreateSkinButtonFromTable(-1, &m_host, &m_dc, &button, nullptr, 0);
    EXPECT_FALSE(button.GetSafeHwnd());
    // Nothing to check afterwards: the test passes if the call returns without touching the null
    // button.
    CreateSkinButtonFromTable(0, &m_host, &m_dc, nullptr, nullptr, 0);
}

TEST_F(SkinTableCreators, MissingPicturesStillCreateTheButton)
{
    CxSkinButton button;
    // No picture is stored for this test, so the button gets its window but has no current
    // picture.
    CreateSkinButtonFromTable(6, &m_host, &m_dc, &button, nullptr, 0);
    EXPECT_TRUE(button.GetSafeHwnd());
    EXPECT_FALSE(button.CurrentPicture());
}

TEST_F(SkinTableCreators, ComboAndSliceSliderTakeTheirRows)
{
    CSkinCbx combo;
    CreateSkinComboFromTable(24, &combo, &m_dc, &m_host);
    ASSERT_TRUE(combo.GetSafeHwnd());
    EXPECT_EQ(combo.GetDlgCtrlID(), 1013);
    CSkinSlider slider;
    CreateSkinSliderFromTable(&m_dc, &slider, &m_host);
    ASSERT_TRUE(slider.GetSafeHwnd());
    EXPECT_EQ(slider.GetDlgCtrlID(), 5066);
    CRect rect;
    slider.GetWindowRect(&rect);
    m_host.ScreenToClient(&rect);
    // 276 - 27 = 249 by 415 - 392 = 23, the size of the track picture used in the slice slider
    // test below.
    EXPECT_EQ(rect, CRect(27, 392, 276, 415));
    CreateSkinSliderFromTable(&m_dc, nullptr, &m_host);
}

// A caption sets the caption and its colour; without one both stay as they were.
TEST_F(SkinTableCreators, CaptionOnlyWhenGiven)
{
    CxSkinButton bare;
    // Read before the call, because the red passed along with a null caption must leave this value
    // alone.
    const COLORREF initial = bare.m_clrCaption;
    CreateSkinButtonFromTable(1, &m_host, &m_dc, &bare, nullptr, RGB(200, 0, 0));
    ASSERT_TRUE(bare.GetSafeHwnd());
    EXPECT_TRUE(bare.m_strCaption.IsEmpty());
    EXPECT_EQ(bare.m_clrCaption, initial);
    EXPECT_EQ(bare.GetDlgCtrlID(), 1120);
    CRect rect;
    bare.GetWindowRect(&rect);
    m_host.ScreenToClient(&rect);
    // Row 1 starts at x = 128, exactly where row 0 ends.
    EXPECT_EQ(rect, CRect(128, 2, 238, 32));

    CxSkinButton named;
    CreateSkinButtonFromTable(2, &m_host, &m_dc, &named, L"Play", RGB(1, 2, 3));
    EXPECT_EQ(named.m_strCaption, CString(L"Play"));
    EXPECT_EQ(named.m_clrCaption, RGB(1, 2, 3));
}

// A combo row: its four state pictures, a drop-down style and 50 pixels more
// for its list; rows outside the table or no combo make nothing.
TEST_F(SkinTableCreators, ComboRowPicturesStyleAndListRoom)
{
    SkinImageCache& cache = SkinImageCache::Instance();
    // Four neighbouring reds keep the states apart, so two swapped pictures would fail the loop
    // below.
    cache.Store(L"videoimp_combo_normal.bmp", MakeSolid(132, 18, RGB(11, 0, 0)));
    cache.Store(L"videoimp_combo_down.bmp", MakeSolid(132, 18, RGB(12, 0, 0)));
    cache.Store(L"videoimp_combo_over.bmp", MakeSolid(132, 18, RGB(13, 0, 0)));
    cache.Store(L"videoimp_combo_diable.bmp", MakeSolid(132, 18, RGB(14, 0, 0)));
    CSkinCbx combo;
    CreateSkinComboFromTable(25, &combo, &m_dc, &m_host);
    ASSERT_TRUE(combo.GetSafeHwnd());
    EXPECT_EQ(combo.GetDlgCtrlID(), 1014);
    // The low two bits hold the combo type; masking with 0x3 tells CBS_DROPDOWN (2) from
    // CBS_DROPDOWNLIST (3), which shares its bit.
    EXPECT_EQ(combo.GetStyle() & 0x3, static_cast<DWORD>(CBS_DROPDOWN));
    CRect dropped;
    combo.GetDroppedControlRect(&dropped);
    m_host.ScreenToClient(&dropped);
    // 653 - 483 = 170 pixels high, the 50 for the list included.
    EXPECT_EQ(dropped, CRect(106, 483, 239, 653));
    const COLORREF states[] = {RGB(11, 0, 0), RGB(12, 0, 0), RGB(13, 0, 0), RGB(14, 0, 0)};
    for (int i = 0; i < 4; ++i)
    {
        int width = 0;
        const auto pixels = PixelsOf(combo.m_stateBitmaps[i], &width);
        // Must stop the test here: PixelsOf returns an empty vector for a missing picture, and
        // pixels[0] would then read past its end.
        ASSERT_FALSE(pixels.empty()) << i;
        EXPECT_EQ(width, 132) << i;
        EXPECT_EQ(pixels[0], states[i]) << i;
    }
    for (const int row : {40, -1})
    {
        CSkinCbx none;
        CreateSkinComboFromTable(row, &none, &m_dc, &m_host);
        EXPECT_FALSE(none.GetSafeHwnd()) << row;
    }
    CreateSkinComboFromTable(24, nullptr, &m_dc, &m_host);
}

// The slice slider shows row 37's track and row 38's thumbs.
TEST_F(SkinTableCreators, SliceSliderShowsTrackAndThumbOfItsRows)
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
    // Lets pending messages run before the first grab.
    kt::PumpEvents();
    // y = 11 is the middle of the 23 pixel high track. x = 200 is clear of the thumb, while x = 5
    // is the middle of the 11 pixel wide thumb resting at the left end.
    EXPECT_EQ(kt::Grab(slider).Pixel(200, 11), RGB(0, 0, 90));
    EXPECT_EQ(kt::Grab(slider).Pixel(5, 11), RGB(0, 91, 0));
    slider.EnableWindow(FALSE);
    EXPECT_EQ(kt::Grab(slider).Pixel(5, 11), RGB(0, 94, 0));
}

// BlitBitmap copies to (0, 0), as large as the rectangle, unscaled; a missing
// picture draws nothing; a row past the picture table has no picture.
TEST_F(SkinTableCreators, BlitBitmapAtTheOriginAndRowsOfThePictureTable)
{
    const HBITMAP picture = MakeSolid(30, 30, RGB(1, 2, 3));
    CSurface surface(20, 20, RGB(9, 9, 9));
    // Only the rectangle's size counts: 10 by 10 pixels are painted from (0, 0), so (9, 9) is the
    // last one changed and (10, 10) keeps the fill. The picture is larger than the surface, so its
    // own size cannot be what stops the copy.
    BlitBitmap(picture, CRect(5, 5, 15, 15), &surface.m_dc);
    EXPECT_EQ(surface.m_dc.GetPixel(0, 0), RGB(1, 2, 3));
    EXPECT_EQ(surface.m_dc.GetPixel(9, 9), RGB(1, 2, 3));
    EXPECT_EQ(surface.m_dc.GetPixel(10, 10), RGB(9, 9, 9));
    EXPECT_EQ(surface.m_dc.GetPixel(12, 3), RGB(9, 9, 9));
    CSurface untouched(20, 20, RGB(9, 9, 9));
    BlitBitmap(HBITMAP(), CRect(0, 0, 20, 20), &untouched.m_dc);
    EXPECT_EQ(untouched.m_dc.GetPixel(0, 0), RGB(9, 9, 9));
    ::DeleteObject(picture);

    // Gives row 53 a picture to find, in contrast to the row numbers 54 and -1, which lie outside
    // the table.
    SkinImageCache::Instance().Store(L"videodownload_disable.bmp", MakeSolid(4, 4, RGB(5, 5, 5)));
    EXPECT_TRUE(GetSkinImage(53));
    EXPECT_FALSE(GetSkinImage(54));
    EXPECT_FALSE(GetSkinImage(-1));
}

// Reads only the constant tables, so it needs neither the fixture's window nor its DC.
TEST(SkinTables, EveryRowNamesPiecesAndPicturesInTheTables)
{
    for (const tagSkinButtonRow& row : SkinButtonTable)
        for (const tagSkinStatePiece& state : {row.normal, row.pressed, row.hovered, row.disabled})
        {
            // Indexes count from zero, so one equal to the count would already be past the end.
            EXPECT_LT(state.image, kSkinImageCount);
            EXPECT_LT(state.piece, kSkinRectCount);
        }
    // The thumb row carries the same id that the slider's window gets from
    // CreateSkinSliderFromTable.
    EXPECT_EQ(SkinButtonTable[kSkinSliderThumbRow].id, 5066);
    // The loop accepts any index in range; these two cells are pinned by value, so a shifted row
    // is noticed.
    EXPECT_EQ(SkinButtonTable[17].normal.image, 31);
    EXPECT_EQ(SkinButtonTable[18].disabled.image, 32);
}

}  // namespace
