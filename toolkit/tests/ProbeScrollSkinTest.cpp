// Probes of the scroll-bar skin scheme: the picture keys of the ids, the
// pictures looked up at each call with the "DEFAULT.bmp" fallback, the
// pattern brushes made once per id, and the colour and option answers.

#include "platform/win/SysMetrics.h"
#include "toolkit/ScrollSkin.h"
#include "toolkit/SkinImageCache.h"
#include "toolkit/tests/SkinTestKit.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace skintest;

namespace {

// Ids 111 to 146 in order.
const wchar_t* const kKeys[36] = {
    L"V_BG_TOP.bmp",
    L"V_BG_MID.bmp",
    L"V_BG_BOTTOM.bmp",
    L"V_BT_TOP_NORMAL.bmp",
    L"V_BT_TOP_OVER.bmp",
    L"V_BT_TOP_DOWN.bmp",
    L"V_BT_BOTTOM_NORMAL.bmp",
    L"V_BT_BOTTOM_OVER.bmp",
    L"V_BT_BOTTOM_DOWN.bmp",
    L"V_TM_TOP_NORMAL.bmp",
    L"V_TM_TOP_OVER.bmp",
    L"V_TM_TOP_DOWN.bmp",
    L"V_TM_MID_NORMAL.bmp",
    L"V_TM_MID_OVER.bmp",
    L"V_TM_MID_DOWN.bmp",
    L"V_TM_BOTTOM_NORMAL.bmp",
    L"V_TM_BOTTOM_OVER.bmp",
    L"V_TM_BOTTOM_DOWN.bmp",
    L"H_BG_LEFT.bmp",
    L"H_BG_MID.bmp",
    L"H_BG_RIGHT.bmp",
    L"H_BT_LEFT_NORMAL.bmp",
    L"H_BT_LEFT_OVER.bmp",
    L"H_BT_LEFT_DOWN.bmp",
    L"H_BT_RIGHT_NORMAL.bmp",
    L"H_BT_RIGHT_OVER.bmp",
    L"H_BT_RIGHT_DOWN.bmp",
    L"H_TM_LEFT_NORMAL.bmp",
    L"H_TM_LEFT_OVER.bmp",
    L"H_TM_LEFT_DOWN.bmp",
    L"H_TM_MID_NORMAL.bmp",
    L"H_TM_MID_OVER.bmp",
    L"H_TM_MID_DOWN.bmp",
    L"H_TM_RIGHT_NORMAL.bmp",
    L"H_TM_RIGHT_OVER.bmp",
    L"H_TM_RIGHT_DOWN.bmp",
};

class ProbeScrollSkin : public ::testing::Test
{
protected:
    void SetUp() override { SkinImageCache::Instance().Clear(); }
    void TearDown() override { SkinImageCache::Instance().Clear(); }
    static HBITMAP Store(const wchar_t* name, COLORREF colour)
    {
        SkinImageCache::Instance().Store(name, MakeSolid(4, 4, colour));
        return SkinImageCache::Instance().Find(name);
    }
    CScrollSkin m_scheme;
};

TEST_F(ProbeScrollSkin, EveryPartAnswersTheCachePictureOfItsKey)
{
    for (int i = 0; i < 36; ++i)
        Store(kKeys[i], RGB(i, 1, 2));
    Store(L"DEFAULT.bmp", RGB(9, 9, 9));
    for (int i = 0; i < 36; ++i)
    {
        EXPECT_STREQ(CScrollSkin::PartKey(111 + i).GetString(), kKeys[i]) << 111 + i;
        const HBITMAP got = m_scheme.GetPartBitmap(111 + i);
        EXPECT_TRUE(got) << 111 + i;
        EXPECT_EQ(got, SkinImageCache::Instance().Find(kKeys[i])) << 111 + i;
    }
    EXPECT_TRUE(CScrollSkin::PartKey(110).IsEmpty());
    EXPECT_TRUE(CScrollSkin::PartKey(147).IsEmpty());
}

TEST_F(ProbeScrollSkin, MissingOrUnknownPartsFallBackToTheDefaultPicture)
{
    EXPECT_FALSE(m_scheme.GetPartBitmap(131)) << "neither the part nor the default";
    EXPECT_FALSE(m_scheme.GetPartBitmap(200));
    const HBITMAP fallback = Store(L"DEFAULT.bmp", RGB(9, 9, 9));
    EXPECT_EQ(m_scheme.GetPartBitmap(131), fallback);
    EXPECT_EQ(m_scheme.GetPartBitmap(200), fallback);
    EXPECT_EQ(m_scheme.GetPartBitmap(110), fallback);
    // The key is matched exactly, case included.
    Store(L"h_bg_right.bmp", RGB(1, 1, 1));
    EXPECT_EQ(m_scheme.GetPartBitmap(131), fallback);
    const HBITMAP own = Store(L"H_BG_RIGHT.bmp", RGB(2, 2, 2));
    EXPECT_EQ(m_scheme.GetPartBitmap(131), own);
}

TEST_F(ProbeScrollSkin, PicturesAreLookedUpAtEachCall)
{
    const HBITMAP first = Store(L"V_BG_MID.bmp", RGB(1, 0, 0));
    EXPECT_EQ(m_scheme.GetPartBitmap(112), first);
    const HBITMAP second = Store(L"V_BG_MID.bmp", RGB(2, 0, 0));
    EXPECT_EQ(m_scheme.GetPartBitmap(112), second);
}

// The brushes are kept for the whole process: these run in a process of
// their own, so that no other test meets the brushes they make. The exit
// code carries one bit per failed check.
int BrushKeptOnce()
{
    CScrollSkin scheme;
    SkinImageCache& cache = SkinImageCache::Instance();
    cache.Clear();
    cache.Store(L"V_BT_TOP_NORMAL.bmp", MakeSolid(4, 4, RGB(1, 0, 0)));
    int failed = 0;
    const HBRUSH first = scheme.GetPartBrush(114);
    if (!first)
        failed |= 1;
    cache.Store(L"V_BT_TOP_NORMAL.bmp", MakeSolid(4, 4, RGB(2, 0, 0)));
    if (scheme.GetPartBrush(114) != first)
        failed |= 2;  // a changed picture changed the brush
    cache.Clear();
    if (scheme.GetPartBrush(114) != first)
        failed |= 4;  // a picture gone changed the brush
    return failed;
}

int DefaultBrushes()
{
    CScrollSkin scheme;
    SkinImageCache& cache = SkinImageCache::Instance();
    cache.Clear();
    int failed = 0;
    if (scheme.GetPartBrush(139) || scheme.GetPartBrush(250))
        failed |= 1;  // neither its picture nor the default: null
    cache.Store(L"DEFAULT.bmp", MakeSolid(4, 4, RGB(9, 9, 9)));
    const HBRUSH missing = scheme.GetPartBrush(139);
    if (!missing)
        failed |= 2;
    if (scheme.GetPartBrush(140) != missing || scheme.GetPartBrush(139) != missing)
        failed |= 4;  // one default brush for every id whose picture is missing
    const HBRUSH outside = scheme.GetPartBrush(250);
    if (!outside)
        failed |= 8;
    if (scheme.GetPartBrush(260) != outside || scheme.GetPartBrush(100) != outside)
        failed |= 16;  // one default brush for every unknown id
    cache.Store(L"H_TM_LEFT_OVER.bmp", MakeSolid(4, 4, RGB(3, 3, 3)));
    if (scheme.GetPartBrush(140) != missing)
        failed |= 32;  // the picture of 139 appeared: 140 keeps the default brush
    return failed;
}

TEST(ProbeScrollSkinBrush, PartBrushIsMadeOnceAndKept)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(BrushKeptOnce()), ::testing::ExitedWithCode(0), "");
}

TEST(ProbeScrollSkinBrush, MissingPartsShareOneDefaultBrushAndNothingGivesNull)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::exit(DefaultBrushes()), ::testing::ExitedWithCode(0), "");
}

TEST_F(ProbeScrollSkin, ColoursBrushesAndOptions)
{
    EXPECT_EQ(m_scheme.GetColor(50), 1U);
    EXPECT_EQ(m_scheme.GetColor(COLOR_WINDOW), ::GetSysColor(COLOR_WINDOW));
    EXPECT_EQ(m_scheme.GetColor(COLOR_BTNFACE), ::GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(m_scheme.GetColorBrush(COLOR_WINDOW), ::GetSysColorBrush(COLOR_WINDOW));
    for (const int option : {0, 1, 50, -1, 12345})
        EXPECT_EQ(m_scheme.GetOption(option), 0) << option;
}

}  // namespace
