/*
 * Checks how CScrollSkin turns a part number into a picture name, and that name into a bitmap or
 * brush by way of the process-wide SkinImageCache. The tests put small solid pictures into that
 * cache and ask the skin for them by part number. The fixture clears the cache after each test, so
 * stored pictures do not carry over.
 */
#include "toolkit/ScrollSkin.h"

#include "platform/win/SysMetrics.h"
#include "toolkit/tests/SkinTestKit.h"

#include <gtest/gtest.h>

using namespace skintest;

namespace {

// Brushes are kept for the process, so each test uses parts of its own.
class ScrollSkinScheme : public ::testing::Test
{
protected:
    void TearDown() override { SkinImageCache::Instance().Clear(); }
    CScrollSkin m_skin;
};

TEST_F(ScrollSkinScheme, PartKeysFollowTheNames)
{
    EXPECT_EQ(CScrollSkin::PartKey(111), CString(L"V_BG_TOP.bmp"));
    EXPECT_EQ(CScrollSkin::PartKey(131), CString(L"H_BG_RIGHT.bmp"));
    EXPECT_EQ(CScrollSkin::PartKey(146), CString(L"H_TM_RIGHT_DOWN.bmp"));
    // 110 and 147 lie just outside the numbers used above and give an empty name, not a
    // neighbour's.
    EXPECT_TRUE(CScrollSkin::PartKey(110).IsEmpty());
    EXPECT_TRUE(CScrollSkin::PartKey(147).IsEmpty());
}

TEST_F(ScrollSkinScheme, MissingOrUnknownPartsFallBackToTheDefault)
{
    SkinImageCache& cache = SkinImageCache::Instance();
    EXPECT_FALSE(m_skin.GetPartBitmap(131));
    // With no default stored there is nothing to fall back to. Part 131 gets a brush further down,
    // so this failure must not be remembered.
    EXPECT_FALSE(m_skin.GetPartBrush(131));
    cache.Store(kScrollSkinDefaultKey, MakeSolid(4, 4, RGB(1, 2, 3)));
    const HBITMAP fallback = cache.Find(kScrollSkinDefaultKey);
    EXPECT_EQ(m_skin.GetPartBitmap(131), fallback);
    EXPECT_EQ(m_skin.GetPartBitmap(200), fallback);
    const HBRUSH missing = m_skin.GetPartBrush(131);
    ASSERT_TRUE(missing);
    // Parts 131 and 132 both lack a picture and share the one brush of the default.
    EXPECT_EQ(m_skin.GetPartBrush(132), missing);
    EXPECT_TRUE(m_skin.GetPartBrush(200));
}

TEST_F(ScrollSkinScheme, APartBrushIsMadeOnce)
{
    SkinImageCache& cache = SkinImageCache::Instance();
    cache.Store(L"V_BT_TOP_NORMAL.bmp", MakeSolid(4, 4, RGB(9, 9, 9)));
    EXPECT_EQ(m_skin.GetPartBitmap(114), cache.Find(L"V_BT_TOP_NORMAL.bmp"));
    const HBRUSH first = m_skin.GetPartBrush(114);
    ASSERT_TRUE(first);
    // Replacing the picture under the same name must not change the brush already handed out.
    cache.Store(L"V_BT_TOP_NORMAL.bmp", MakeSolid(4, 4, RGB(7, 7, 7)));
    EXPECT_EQ(m_skin.GetPartBrush(114), first);
}

TEST_F(ScrollSkinScheme, ColoursAndOptions)
{
    EXPECT_EQ(m_skin.GetColor(50), 1U);
    EXPECT_EQ(m_skin.GetColor(COLOR_WINDOW), ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(m_skin.GetColorBrush(COLOR_WINDOW), ::GetSysColorBrush(COLOR_WINDOW));
    EXPECT_EQ(m_skin.GetOption(3), 0);
}

}  // namespace
