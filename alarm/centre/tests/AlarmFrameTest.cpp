// The alarm centre's look without its window: where each frame piece goes at
// the design size and stretched, how a button's state pictures are cut, where
// a pop-up puts the window, and that the default skin the build draws holds
// every picture the tables name at the size they are cut from.

#include "alarm/centre/AlarmFrame.h"

#include "platform/testing/CaseName.h"
#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"
#include "toolkit/SkinImageCache.h"
#include "toolkit/BitmapCut.h"
#include "toolkit/tests/SkinTestKit.h"
#include "toolkit/xSkinButton.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

namespace {

// Compares the layout functions with worked rows, the button factory with pictures painted in
// memory, and the picture files of the built skin with the tables the cuts are taken from. The
// frame and pop-up suites run once per row of their value lists and need neither window nor
// picture. The factory tests need a live parent window and a filled SkinImageCache before
// CreateAlarmButton is called, which their fixture provides and undoes. The last test goes past
// the cache and loads each file from disk.
struct PieceCase
{
    int piece;
    bool stretched;
    int width;
    int height;
    // The last two numbers are an extent, although RECT calls them right and bottom, so the test
    // compares them with Width() and Height(). Piece 5, {895, 699, 129, 69}, thus ends at 1024 x
    // 768.
    RECT expected; // x, y, width, height
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PieceCase; otherwise a failing row is printed as raw bytes.
void PrintTo(const PieceCase& c, std::ostream* os)
{
    *os << "piece " << c.piece << (c.stretched ? " stretched " : " design ") << c.width << "x" << c.height;
}

class AlarmFramePiece : public ::testing::TestWithParam<PieceCase>
{
};

TEST_P(AlarmFramePiece, GoesToItsDestination)
{
    const PieceCase& c = GetParam();
    // Unstretched rows pass 1600 x 1200 and still expect design positions, which shows that the
    // window size is ignored there. Stretched pieces may share a pixel row: at 1280 x 1024 piece 1
    // covers 481 to 889 and piece 8 starts at 889, with height D + 1 = 66.
    const tagAlarmFramePiece place = AlarmFramePieceRect(c.piece, c.stretched, c.width, c.height);
    EXPECT_EQ(place.destination.left, c.expected.left);
    EXPECT_EQ(place.destination.top, c.expected.top);
    EXPECT_EQ(place.destination.Width(), c.expected.right);
    EXPECT_EQ(place.destination.Height(), c.expected.bottom);
}

// 1280 x 1024: A = (3840 - 900) / 4 - 543 = 192, D = 1024 - 192 - 767 = 65.
// 1280 x 800: D would be negative, so A = 33 and D = 0.
INSTANTIATE_TEST_SUITE_P(
    Pieces, AlarmFramePiece,
    ::testing::Values(PieceCase{0, false, 1600, 1200, {0, 0, 894, 288}},
                      PieceCase{1, false, 1600, 1200, {0, 289, 894, 409}},
                      PieceCase{5, false, 1600, 1200, {895, 699, 129, 69}},
                      PieceCase{9, false, 1600, 1200, {895, 698, 129, 1}},
                      PieceCase{14, false, 1600, 1200, {894, 698, 1, 1}},
                      PieceCase{1, true, 1280, 1024, {0, 481, 894, 409}},
                      PieceCase{3, true, 1280, 1024, {1151, 0, 129, 288}},
                      PieceCase{6, true, 1280, 1024, {0, 288, 894, 193}},
                      PieceCase{8, true, 1280, 1024, {0, 889, 894, 66}},
                      PieceCase{11, true, 1280, 1024, {894, 481, 257, 409}},
                      PieceCase{14, true, 1280, 1024, {894, 889, 257, 66}},
                      PieceCase{1, true, 1280, 800, {0, 322, 894, 409}},
                      PieceCase{8, true, 1280, 800, {0, 730, 894, 1}},
                      PieceCase{8, true, 1024, 768, {0, 697, 894, 2}},
                      // 201 x 2000: (603 - 900) / 4 = -74, toward zero; A = -617, D = 1850.
                      PieceCase{8, true, 201, 2000, {0, 80, 894, 1851}},
                      PieceCase{15, false, 1024, 768, {0, 0, 0, 0}}),
    kavo::test::PrintedName());

class AlarmButtonFactory : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The host comes first because the tests take their DC from it and create the button as
        // its child. A failed assertion here keeps the test body from running.
        ASSERT_TRUE(m_host.CreateEx(0, nullptr, L"host", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, HWND(), HMENU()));
        // Red tells the column, green the state of the close family.
        for (int state = 0; state < 4; ++state)
            SkinImageCache::Instance().Store(AlarmImageNameTable[15 + state],
                                             skintest::MakePicture(172, 21, [state](int x, int) {
                                                 // Columns run to 171, so each fits the 8 bits of red
                                                 // and a pixel tells which column it was cut from.
                                                 // Green is 10, 20, 30 or 40, never 0.
                                                 return RGB(x, 10 * (state + 1), 0);
                                             }));
    }
    // The cache is one instance for the whole process, so pictures left in it would reach later
    // tests. The button is a local of the test body and is already gone here.
    void TearDown() override
    {
        m_host.DestroyWindow();
        SkinImageCache::Instance().Clear();
    }
    CWnd m_host;
};

TEST_F(AlarmButtonFactory, CutsFourStatesOfTheRowAtItsRectangle)
{
    CClientDC dc(&m_host);
    CxSkinButton button;
    const CString caption(L"Hide");
    CreateAlarmButton(0, &m_host, &dc, &button, &caption, 0xFFFFFF);
    ASSERT_TRUE(button.GetSafeHwnd());
    EXPECT_EQ(button.GetDlgCtrlID(), 1099);
    CRect rect;
    button.GetWindowRect(&rect);
    // GetWindowRect answers in screen coordinates, while the expected rectangle is relative to the
    // host. That rectangle lies outside the 400 pixel wide host, which does no harm because a
    // child's window rectangle is not clipped by its parent.
    m_host.ScreenToClient(&rect);
    EXPECT_EQ(rect, CRect(842, 2, 899, 23));
    const HBITMAP face = button.CurrentPicture();
    const SIZE size = SkinBitmapSize(face);
    EXPECT_EQ(size.cx, 57);
    EXPECT_EQ(size.cy, 21);
    int width = 0;
    const std::vector<COLORREF> pixels = skintest::PixelsOf(face, &width);
    // Must stop the test, as the lines below index into the vector.
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(pixels[0], RGB(2, 10, 0)) << "cut from column 2 of the normal picture";
    // The cut is 57 wide and starts at column 2, so its last column is 2 + 57 - 1 = 58.
    EXPECT_EQ(pixels[width - 1], RGB(58, 10, 0)) << "up to column 58";
    EXPECT_EQ(button.m_strCaption, CString(L"Hide"));
    EXPECT_EQ(button.m_clrCaption, 0xFFFFFFu);
}

TEST_F(AlarmButtonFactory, RowsBeyondTheTableAndNoButtonMakeNothing)
{
    CClientDC dc(&m_host);
    CxSkinButton button;
    // Rows count from 0, so the count itself is the first index past the table.
    CreateAlarmButton(kAlarmButtonCount, &m_host, &dc, &button, nullptr, 0);
    EXPECT_FALSE(button.GetSafeHwnd());
    // Nothing is left to inspect without a button; the call passes by returning.
    CreateAlarmButton(0, &m_host, &dc, nullptr, nullptr, 0);
}

struct PopUpCase
{
    const char* name;
    tagAlarmPopUpPlace place;
    // Real edges this time, unlike PieceCase: left, top, right, bottom.
    RECT expected;
};

void PrintTo(const PopUpCase& c, std::ostream* os)
{
    *os << c.name;
}

class AlarmPopUpPlace : public ::testing::TestWithParam<PopUpCase>
{
};

// The rows fix the order of choice: alarm monitor, then full screen, then maximised panel, else
// the panel's own rectangle. The first three centre 1024 x 768: on the monitor from 1600 to 3520,
// left is 1600 + (1920 - 1024) / 2 = 2048. On a height of 720 the top would be -24 and is held at
// 0.
TEST_P(AlarmPopUpPlace, PutsTheWindowWhereTheAlarmIsSeen)
{
    EXPECT_EQ(AlarmPopUpRect(GetParam().place), CRect(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Places, AlarmPopUpPlace,
    ::testing::Values(PopUpCase{"alarm monitor",
                                {true, {1600, 0, 3520, 1080}, true, {0, 0, 1600, 900}, {5, 5, 900, 700}},
                                {2048, 156, 3072, 924}},
                      PopUpCase{"panel full screen", {false, {}, true, {0, 0, 1600, 900}, {5, 5, 900, 700}},
                                {288, 66, 1312, 834}},
                      PopUpCase{"over the panel", {false, {}, false, {0, 0, 1600, 900}, {5, 5, 900, 700}},
                                {5, 5, 900, 700}},
                      PopUpCase{"panel maximised",
                                {false, {}, false, {0, 0, 1600, 900}, {0, 0, 1920, 1080}, true, {0, 0, 1920, 1080}},
                                {448, 156, 1472, 924}},
                      PopUpCase{"panel maximised on a monitor shorter than the centre",
                                {false, {}, false, {0, 0, 1280, 720}, {0, 0, 1280, 720}, true, {0, 0, 1280, 720}},
                                {128, 0, 1152, 768}},
                      PopUpCase{"panel maximised in full screen",
                                {false, {}, true, {0, 0, 1600, 900}, {0, 0, 1920, 1080}, true, {0, 0, 1920, 1080}},
                                {288, 66, 1312, 834}}),
    kavo::test::PrintedName());

// The skin the build drew: every frame piece at its exact size, every button
// picture large enough for the rectangles cut from it.
TEST(AlarmDefaultSkin, HoldsEveryPictureAtItsCutSize)
{
    const CString folder = CString(std::getenv("KAVO_BIN_DIR")) + L"/bmp/";
    auto sizeOf = [&](int index) {
        CBitmap picture;
        // A file that does not load counts as 0 x 0, so the checks fail under its name and the
        // remaining pictures are still examined.
        if (!picture.LoadFromFile(folder + AlarmImageNameTable[index]))
            return SIZE{0, 0};
        BITMAP info{};
        picture.GetBitmap(&info);
        return SIZE{info.bmWidth, info.bmHeight};
    };
    for (int piece = 0; piece < kAlarmFramePieceCount; ++piece) {
        // The piece number is also the index of its picture in the name table, so both must keep
        // the same order.
        const SIZE want = AlarmFramePieceRect(piece, false, kAlarmDesignWidth, kAlarmDesignHeight).source;
        const SIZE have = sizeOf(piece);
        EXPECT_EQ(have.cx, want.cx) << kavo::test::Utf8(AlarmImageNameTable[piece]);
        EXPECT_EQ(have.cy, want.cy) << kavo::test::Utf8(AlarmImageNameTable[piece]);
    }
    for (const tagAlarmButtonRow& row : AlarmButtonTable) {
        for (int state = 0; state < 4; ++state) {
            const SIZE have = sizeOf(row.image[state]);
            const RECT& cut = AlarmButtonRectTable[row.rect[state]];
            // At least, not equal, since a picture may be wider than one cut. The right edge is
            // exclusive: a cut of columns 2 to 58 has right 59 and needs a width of 59.
            EXPECT_GE(have.cx, cut.right) << kavo::test::Utf8(AlarmImageNameTable[row.image[state]]);
            EXPECT_GE(have.cy, cut.bottom) << kavo::test::Utf8(AlarmImageNameTable[row.image[state]]);
        }
    }
}

} // namespace
