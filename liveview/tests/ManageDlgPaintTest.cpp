/*
 * Puts solid-colour pictures into the shared skin cache, creates the panel and checks what it
 * shows, either by reading pixels of a grabbed image or by asking a button for the picture it
 * currently uses. The pictures go in before the panel is created, and the cache is emptied after
 * each test so that none reaches the next one.
 */
#include "liveview/tests/LiveTestWorld.h"
#include "platform/testing/WinTest.h"
#include "platform/win/GdiObject.h"
#include "toolkit/BitmapCut.h"
#include "toolkit/SkinImageCache.h"
#include "res/resource.h"

#include <vector>

namespace livetest {
namespace {

// A picture of one colour (32 bits, blue in the low byte as on Windows).
HBITMAP Solid(int width, int height, COLORREF colour)
{
    // COLORREF keeps red in the low byte, so red and blue change places: RGB(200, 0, 0) is
    // 0x0000C8 and becomes 0xC80000.
    const uint32_t pixel = GetBValue(colour) | (GetGValue(colour) << 8) | (GetRValue(colour) << 16);
    std::vector<uint32_t> bits(static_cast<size_t>(width) * height, pixel);
    // CreateBitmap copies the bits, so the vector may go when the function returns.
    return ::CreateBitmap(width, height, 1, 32, bits.data());
}

class ManageDlgPaintTest : public LiveViewFixture
{
protected:
    void TearDown() override
    {
        SkinImageCache::Instance().Clear();
        LiveViewFixture::TearDown();
    }
};

// The corners come unscaled from their pictures, the middle strips are
// stretched from one line, and a piece whose picture is missing is left out.
TEST_F(ManageDlgPaintTest, BackgroundIsDrawnInNinePieces)
{
    SkinImageCache& cache = SkinImageCache::Instance();
    cache.Store(L"manage_left_up.bmp", Solid(759, 650, RGB(200, 0, 0)));
    cache.Store(L"manage_right_down.bmp", Solid(264, 117, RGB(0, 200, 0)));
    cache.Store(L"manage_mid_up.bmp", Solid(1, 650, RGB(0, 0, 200)));
    CreatePanel();
    const kavo::test::CGrabbedImage image = kavo::test::Grab(panel.GetSafeHwnd());
    // The right-hand sample points assume this width: a 264 wide piece then starts at x = 760.
    ASSERT_EQ(image.width, 1024);
    EXPECT_EQ(image.Pixel(5, 5), RGB(200, 0, 0));
    EXPECT_EQ(image.Pixel(1018, 740), RGB(0, 200, 0));
    // The left picture covers columns 0 to 758, so 759 is the first column of the middle strip and
    // a seam one pixel off would show here.
    EXPECT_EQ(image.Pixel(759, 33), RGB(0, 0, 200)) << "above the grid, below the screen row";
    EXPECT_NE(image.Pixel(5, 700), RGB(200, 0, 0)) << "no picture for the lower left piece";
}

TEST_F(ManageDlgPaintTest, ButtonsAreCutFromTheirFamilyAndHiddenInFullScreen)
{
    SkinImageCache& cache = SkinImageCache::Instance();
    for (const wchar_t* state : {L"Screen_normal.bmp", L"Screen_down.bmp", L"Screen_over.bmp", L"Screen_disable.bmp"})
        cache.Store(state, Solid(469, 22, RGB(10, 20, 30)));
    CreatePanel();
    // The cast checks nothing at run time, but a null pointer stays null through it and is caught
    // by the next line.
    auto* four = static_cast<CxSkinButton*>(panel.GetDlgItem(IDC_SPLIT_4));
    ASSERT_NE(four, nullptr);
    EXPECT_NE(four->CurrentPicture(), HBITMAP());
    EXPECT_EQ(SkinBitmapSize(four->CurrentPicture()).cx, 26);
    EXPECT_TRUE(four->m_bChecked) << "the four-window layout is marked";
    EXPECT_EQ(four->GetToolTipText(), CString(L"FourScreen"));

    CWnd right;
    CWnd bottom;
    right.CreateEx(0, nullptr, L"right", WS_POPUP, 0, 0, 60, 300, HWND(), HMENU());
    bottom.CreateEx(0, nullptr, L"bottom", WS_POPUP, 0, 0, 400, 50, HWND(), HMENU());
    panel.m_pRightToolDlg = &right;
    panel.m_pBottomToolDlg = &bottom;
    panel.SetFullScreenMode(1);
    kavo::test::Grab(panel.GetSafeHwnd());
    EXPECT_FALSE(four->IsWindowVisible());
    panel.SetFullScreenMode(0);
    kavo::test::Grab(panel.GetSafeHwnd());
    EXPECT_TRUE(four->IsWindowVisible());
    // The panel holds plain pointers to two local windows and outlives them, so both are reset
    // before the locals are destroyed.
    panel.m_pRightToolDlg = nullptr;
    panel.m_pBottomToolDlg = nullptr;
}

} // namespace
} // namespace livetest
