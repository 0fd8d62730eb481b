#include "toolkit/SkinTables.h"

#include "platform/win/Dc.h"
#include "toolkit/tests/SkinTestKit.h"
#include "toolkit/SkinCbx.h"
#include "toolkit/SkinSlider.h"
#include "toolkit/xSkinButton.h"

#include <gtest/gtest.h>

using namespace skintest;

namespace {

class SkinTableCreators : public ::testing::Test
{
protected:
    void SetUp() override { m_dc.CreateCompatibleDC(nullptr); }
    void TearDown() override
    {
        ClearSkinImageTable();
        SkinImageCache::Instance().Clear();
    }
    CHostWnd m_host{1024, 768};
    CDC m_dc;
};

TEST_F(SkinTableCreators, RowZeroCutsItsPieceAndTakesItsPlace)
{
    SkinImageCache::Instance().Store(
        L"videoimp_head_up.bmp", MakePicture(445, 30, [](int x, int y) { return RGB(x & 0xFF, y, 7); }));
    CxSkinButton button;
    CreateSkinButtonFromTable(0, &m_host, &m_dc, &button, L"Remote", RGB(200, 200, 200));
    ASSERT_TRUE(button.GetSafeHwnd());
    EXPECT_EQ(button.GetDlgCtrlID(), 1119);
    CRect rect;
    button.GetWindowRect(&rect);
    m_host.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(15, 2, 128, 32));
    int width = 0;
    const auto pixels = PixelsOf(button.CurrentPicture(), &width);
    EXPECT_EQ(width, 112);
    EXPECT_EQ(pixels.size(), 112U * 30U);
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
    CreateSkinButtonFromTable(0, &m_host, &m_dc, nullptr, nullptr, 0);
}

TEST_F(SkinTableCreators, MissingPicturesStillCreateTheButton)
{
    CxSkinButton button;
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
    EXPECT_EQ(rect, CRect(27, 392, 276, 415));
    CreateSkinSliderFromTable(&m_dc, nullptr, &m_host);
}

TEST(SkinTables, EveryRowNamesPiecesAndPicturesInTheTables)
{
    for (const tagSkinButtonRow& row : SkinButtonTable)
        for (const tagSkinStatePiece& state : {row.normal, row.pressed, row.hovered, row.disabled})
        {
            EXPECT_LT(state.image, kSkinImageCount);
            EXPECT_LT(state.piece, kSkinRectCount);
        }
    EXPECT_EQ(SkinButtonTable[kSkinSliderThumbRow].id, 5066);
    EXPECT_EQ(SkinButtonTable[17].normal.image, 31);
    EXPECT_EQ(SkinButtonTable[18].disabled.image, 32);
}

}  // namespace
