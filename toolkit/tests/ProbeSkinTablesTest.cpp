// Probes of the built-in skin tables of the playback and download windows:
// the three tables as listed, and the controls the creators build from a row.

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/ComboBox.h"
#include "platform/win/Dc.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/UiHook.h"
#include "toolkit/SkinCbx.h"
#include "toolkit/SkinImageCache.h"
#include "toolkit/SkinSlider.h"
#include "toolkit/SkinTables.h"
#include "toolkit/tests/SkinTestKit.h"
#include "toolkit/xSkinButton.h"

#include <gtest/gtest.h>

#include <functional>

using namespace skintest;
namespace kt = kavo::test;

namespace {

// Compares the built-in skin tables with hand-written copies, then creates controls from chosen
// rows and checks where they sit and which pixels they show. A button row names a picture and a
// piece for each state; the picture number leads to a file name, and that name finds the bitmap in
// the image cache. Tests therefore store coded pictures under these names before they call a
// creator, and the colour of a pixel then tells its picture and its source point. The picture
// slots and the cache are shared by the whole process, so the fixture empties both around each
// test. The last tests check the cutting and blitting helpers on their own.
const wchar_t* const kNames[54] = {
    L"blackplay_bg_01.bmp",
    L"videoimp_head_01.bmp",
    L"videoimp_head_up.bmp",
    L"videoimp_head_down.bmp",
    L"videoimp_head_over.bmp",
    L"videoimp_head_disable.bmp",
    L"day_01.bmp",
    L"blackplay_tab_up.bmp",
    L"blackplay_tab_down.bmp",
    L"blackplay_tab_over.bmp",
    L"blackplay_tab_disable.bmp",
    L"blackplay_play_up.bmp",
    L"blackplay_play_down.bmp",
    L"blackplay_play_over.bmp",
    L"blackplay_play_disable.bmp",
    L"videoimp_exit_up.bmp",
    L"videoimp_exit_down.bmp",
    L"videoimp_exit_over.bmp",
    L"videoimp_exit_disable.bmp",
    L"NextMonth_Normal.bmp",
    L"NextMonth_Down.bmp",
    L"NextMonth_Over.bmp",
    L"NextMonth_Disable.bmp",
    L"PreMonth_Normal.bmp",
    L"PreMonth_Down.bmp",
    L"PreMonth_Over.bmp",
    L"PreMonth_Disable.bmp",
    L"videoimp_combo_normal.bmp",
    L"videoimp_combo_down.bmp",
    L"videoimp_combo_over.bmp",
    L"videoimp_combo_diable.bmp",
    L"videoimp_volume_normal.bmp",
    L"videoimp_volume_mute.bmp",
    L"Pb_combo_normal.bmp",
    L"Pb_combo_down.bmp",
    L"Pb_combo_over.bmp",
    L"Pb_combo_diable.bmp",
    L"Pb_Full_normal.bmp",
    L"Pb_Full_down.bmp",
    L"Pb_Full_over.bmp",
    L"Pb_Full_disable.bmp",
    L"Pb_Slice.bmp",
    L"Pb_SlicePos_normal.bmp",
    L"Pb_SlicePos_down.bmp",
    L"Pb_SlicePos_over.bmp",
    L"Pb_SlicePos_disable.bmp",
    L"Multi_normal.bmp",
    L"Multi_down.bmp",
    L"Multi_over.bmp",
    L"Multi_disable.bmp",
    L"videodownload_up.bmp",
    L"videodownload_down.bmp",
    L"videodownload_over.bmp",
    L"videodownload_disable.bmp",
};

// Cut rectangles as left, top, right, bottom, with right and bottom exclusive: piece 1 is
// {112,0,224,30}, so it is 112 wide and its last column is 223. The index is the second number of
// a state pair in kRows.
const RECT kPieces[32] = {{0,0,112,30}, {112,0,224,30}, {224,0,332,30}, {332,0,445,30}, {0,0,111,22}, {111,0,222,22}, {0,0,24,22}, {27,0,51,22}, {55,0,78,22}, {81,0,106,22}, {110,0,135,22}, {138,0,163,22}, {165,0,190,22}, {194,0,218,22}, {222,0,247,22}, {252,0,274,22}, {280,0,302,22}, {0,0,15,13}, {308,0,330,22}, {336,0,358,22}, {59,0,116,21}, {0,0,19,18}, {0,0,19,18}, {0,0,132,18}, {2,0,59,21}, {5,2,193,25}, {197,0,227,28}, {308,2,362,21}, {0,0,22,22}, {0,0,249,23}, {0,0,11,9}, {308,0,330,22}};

// One expected row. A state pair holds an index into kNames, then an index into kPieces; rect is
// the control's place in the parent's client area and need not have the size of the piece.
struct tagRowCase
{
    int id;
    int normal[2];
    int pressed[2];
    int hovered[2];
    int disabled[2];
    RECT rect;
};

// Row 1 reads as: id 1120, pictures 2 to 5 all cut at piece 1, placed from (128, 2) to (238, 32).
// The order matters, since creators are called by row number. Ids do not identify a row: 1019
// stands in rows 14 and 21, and 0 in rows 19, 20 and 37.
const tagRowCase kRows[40] = {
    {1119, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {15, 2, 128, 32}},  // 0
    {1120, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {128, 2, 238, 32}},  // 1
    {1121, {2, 2}, {3, 2}, {4, 2}, {5, 2}, {238, 2, 349, 32}},  // 2
    {1122, {2, 3}, {3, 3}, {4, 3}, {5, 3}, {349, 2, 461, 32}},  // 3
    {145, {7, 4}, {8, 4}, {9, 4}, {10, 4}, {37, 13, 148, 34}},  // 4
    {1024, {7, 5}, {8, 5}, {9, 5}, {10, 5}, {148, 13, 259, 34}},  // 5
    {1036, {11, 6}, {12, 6}, {13, 6}, {14, 6}, {303, 588, 327, 610}},  // 6
    {1037, {11, 7}, {12, 7}, {13, 7}, {14, 7}, {330, 588, 354, 610}},  // 7
    {1038, {11, 8}, {12, 8}, {13, 8}, {14, 8}, {358, 588, 381, 610}},  // 8
    {1018, {11, 9}, {12, 9}, {13, 9}, {14, 9}, {385, 588, 410, 610}},  // 9
    {2003, {11, 10}, {12, 10}, {13, 10}, {14, 10}, {414, 588, 439, 610}},  // 10
    {1016, {11, 11}, {12, 11}, {13, 11}, {14, 11}, {443, 588, 468, 610}},  // 11
    {1017, {11, 12}, {12, 12}, {13, 12}, {14, 12}, {471, 588, 496, 610}},  // 12
    {1039, {11, 13}, {12, 13}, {13, 13}, {14, 13}, {499, 588, 523, 610}},  // 13
    {1019, {11, 14}, {12, 14}, {13, 14}, {14, 14}, {525, 588, 550, 610}},  // 14
    {1040, {11, 15}, {12, 15}, {13, 15}, {14, 15}, {555, 588, 577, 610}},  // 15
    {1041, {11, 16}, {12, 16}, {13, 16}, {14, 16}, {583, 588, 605, 610}},  // 16
    {1042, {31, 17}, {31, 17}, {31, 17}, {31, 17}, {687, 594, 702, 607}},  // 17
    {1043, {32, 17}, {32, 17}, {32, 17}, {32, 17}, {687, 594, 702, 607}},  // 18
    {0, {7, 5}, {8, 5}, {9, 5}, {10, 5}, {148, 13, 259, 34}},  // 19
    {0, {7, 5}, {8, 5}, {9, 5}, {10, 5}, {148, 13, 259, 34}},  // 20
    {1019, {15, 20}, {16, 20}, {17, 20}, {18, 20}, {957, 2, 1014, 23}},  // 21
    {1021, {19, 21}, {20, 21}, {21, 21}, {22, 21}, {7, 125, 26, 143}},  // 22
    {1020, {23, 22}, {24, 22}, {25, 22}, {26, 22}, {7, 8, 26, 26}},  // 23
    {1013, {27, 23}, {28, 23}, {29, 23}, {30, 23}, {106, 453, 239, 473}},  // 24
    {1014, {27, 23}, {28, 23}, {29, 23}, {30, 23}, {106, 483, 239, 603}},  // 25
    {1026, {27, 23}, {28, 23}, {29, 23}, {30, 23}, {106, 453, 239, 473}},  // 26
    {1027, {27, 23}, {28, 23}, {29, 23}, {30, 23}, {106, 483, 239, 603}},  // 27
    {1050, {50, 27}, {51, 27}, {52, 27}, {53, 27}, {620, 588, 695, 610}},  // 28
    {1196, {50, 27}, {51, 27}, {52, 27}, {53, 27}, {705, 588, 780, 610}},  // 29
    {1051, {15, 24}, {16, 24}, {17, 24}, {18, 24}, {900, 2, 957, 23}},  // 30
    {4707, {33, 25}, {34, 25}, {35, 25}, {36, 25}, {47, 387, 235, 410}},  // 31
    {4708, {33, 26}, {34, 26}, {35, 26}, {36, 26}, {239, 385, 269, 413}},  // 32
    {4709, {33, 25}, {34, 25}, {35, 25}, {36, 25}, {47, 387, 234, 410}},  // 33
    {4710, {33, 26}, {34, 26}, {35, 26}, {36, 26}, {239, 385, 269, 413}},  // 34
    {4948, {11, 19}, {12, 19}, {13, 19}, {14, 19}, {639, 588, 661, 610}},  // 35
    {5053, {37, 28}, {38, 28}, {39, 28}, {40, 28}, {305, 588, 327, 610}},  // 36
    {0, {41, 29}, {41, 29}, {41, 29}, {41, 29}, {27, 392, 276, 415}},  // 37
    {5066, {42, 30}, {43, 30}, {44, 30}, {45, 30}, {27, 392, 276, 415}},  // 38
    {5687, {11, 18}, {12, 18}, {13, 18}, {14, 18}, {611, 588, 633, 610}},  // 39
};

// A picture of the table's row: x in red and the high bits of blue, y in
// green, the row in the low bits of blue.
COLORREF Coded(int row, int x, int y)
{
    // For x = 300, y = 7, row = 41 this gives red 44, green 7 and blue 64 + 41 = 105. The row must
    // stay below 64 to keep out of the bits of x, which holds for the 54 names, and y must stay
    // below 256.
    return RGB(x & 0xFF, y, ((x >> 8) << 6) | row);
}

void StoreTablePicture(int row)
{
    // 450 by 40 is larger than the furthest piece edges, 445 and 30, so any piece of the table can
    // be cut from it. The name is the cache key, so a picture must be stored before the creator
    // that needs it runs.
    SkinImageCache::Instance().Store(kNames[row], MakePicture(450, 40, [row](int x, int y) { return Coded(row, x, y); }));
}

// Clears before a test as well as after it, so that a picture left by other tests in the process
// cannot stand in for one that this test did not store. The host is 1100 by 700, which holds the
// furthest row edges, 1014 and 610.
class ProbeSkinTables : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ClearSkinImageTable();
        SkinImageCache::Instance().Clear();
    }
    void TearDown() override
    {
        ClearSkinImageTable();
        SkinImageCache::Instance().Clear();
    }
    CHostWnd m_host{1100, 700};
};

// Brings the child's window rectangle from screen to host client coordinates, the ones the table
// uses, so the result can be compared with a row's rect wherever the host stands on the screen.
CRect ClientRectIn(const CWnd& host, const CWnd& child)
{
    CRect rect;
    child.GetWindowRect(&rect);
    host.ScreenToClient(&rect);
    return rect;
}

TEST(ProbeSkinTableData, TablesHoldTheListedRows)
{
    for (int i = 0; i < 54; ++i)
    {
        // EXPECT and the streamed index let the loops run on after a mismatch, so one run lists
        // all the rows that differ.
        EXPECT_STREQ(SkinImageTable[i].name, kNames[i]) << i;
    }
    for (int i = 0; i < 32; ++i)
    {
        // RECT has no comparison of its own, so both sides are wrapped in CRect.
        EXPECT_EQ(CRect(SkinRectTable[i]), CRect(kPieces[i])) << i;
    }
    for (int i = 0; i < 40; ++i)
    {
        const tagSkinButtonRow& row = SkinButtonTable[i];
        const tagRowCase& want = kRows[i];
        EXPECT_EQ(row.id, want.id) << i;
        EXPECT_EQ(row.normal.image, want.normal[0]) << i;
        EXPECT_EQ(row.normal.piece, want.normal[1]) << i;
        EXPECT_EQ(row.pressed.image, want.pressed[0]) << i;
        EXPECT_EQ(row.pressed.piece, want.pressed[1]) << i;
        EXPECT_EQ(row.hovered.image, want.hovered[0]) << i;
        EXPECT_EQ(row.hovered.piece, want.hovered[1]) << i;
        EXPECT_EQ(row.disabled.image, want.disabled[0]) << i;
        EXPECT_EQ(row.disabled.piece, want.disabled[1]) << i;
        EXPECT_EQ(CRect(row.rect), CRect(want.rect)) << i;
    }
}

TEST_F(ProbeSkinTables, ButtonFromRowZeroShowsItsPiecesAtItsPlace)
{
    // Row 0 takes its normal, pressed, hovered and disabled pictures from 2, 3, 4 and 5.
    for (int r = 2; r <= 5; ++r)
        StoreTablePicture(r);
    CClientDC dc(&m_host);
    CxSkinButton button;
    CreateSkinButtonFromTable(0, &m_host, &dc, &button, nullptr, RGB(1, 2, 3));
    ASSERT_TRUE(button.GetSafeHwnd());
    EXPECT_EQ(button.GetDlgCtrlID(), 1119);
    EXPECT_EQ(button.GetStyle(), 0x5000000Bu);
    EXPECT_EQ(ClientRectIn(m_host, button), CRect(15, 2, 128, 32));
    // The colour passed in, RGB(1, 2, 3), is not taken over when the caption is null; the row 1
    // test shows it applied together with a caption.
    EXPECT_EQ(button.m_clrCaption, ::GetSysColor(COLOR_BTNTEXT)) << "no caption, no caption colour";

    struct StateCase
    {
        const char* name;
        int picture;
        std::function<void()> set;
    };
    const StateCase states[] = {
        {"normal", 2, [] {}},
        {"hovered", 4, [&] { button.m_bHighlight = TRUE; }},
        {"pressed", 3, [&] { button.m_bChecked = TRUE; }},
        {"disabled", 5, [&] { button.EnableWindow(FALSE); }},
    };
    for (const StateCase& s : states)
    {
        // All three settings go back to normal first, because the cases share one button and a
        // state left over from the case before could decide the picture.
        button.m_bHighlight = FALSE;
        button.m_bChecked = FALSE;
        button.EnableWindow(TRUE);
        s.set();
        button.Invalidate();
        const kt::CGrabbedImage image = kt::Grab(button);
        ASSERT_EQ(image.width, 113) << s.name;
        ASSERT_EQ(image.height, 30) << s.name;
        // The cut (0, 0, 112, 30) stretched over 113 by 30.
        EXPECT_EQ(image.Pixel(0, 0), Coded(s.picture, 0, 0)) << s.name;
        // The last column 112 maps back to 112 x 112 / 113 = 111, the last column of the piece.
        EXPECT_EQ(image.Pixel(112, 29), Coded(s.picture, 111, 29)) << s.name;
    }
}

TEST_F(ProbeSkinTables, ButtonFromRowOneIsCutAtItsOffset)
{
    // Only the normal picture is stored; the test looks at no other state.
    StoreTablePicture(2);
    CClientDC dc(&m_host);
    CxSkinButton button;
    CreateSkinButtonFromTable(1, &m_host, &dc, &button, L"Play", RGB(1, 2, 3));
    ASSERT_TRUE(button.GetSafeHwnd());
    EXPECT_EQ(button.GetDlgCtrlID(), 1120);
    EXPECT_EQ(ClientRectIn(m_host, button), CRect(128, 2, 238, 32));
    EXPECT_STREQ(button.m_strCaption.GetString(), L"Play");
    EXPECT_EQ(button.m_clrCaption, RGB(1, 2, 3));
    const auto pixels = PixelsOf(button.CurrentPicture());
    ASSERT_FALSE(pixels.empty());
    // Reads the picture held by the button, not the screen, so no stretching is involved: its
    // first pixel is the piece's left edge, x = 112.
    EXPECT_EQ(pixels[0], Coded(2, 112, 0));
}

TEST_F(ProbeSkinTables, RowsOutsideTheTableOrNoButtonCreateNothing)
{
    StoreTablePicture(2);
    CClientDC dc(&m_host);
    // 40 is the first index past the end, and -1 checks the lower bound.
    for (const int row : {40, 41, -1})
    {
        CxSkinButton button;
        CreateSkinButtonFromTable(row, &m_host, &dc, &button, L"x", RGB(1, 2, 3));
        EXPECT_FALSE(button.GetSafeHwnd()) << row;
        CSkinCbx combo;
        CreateSkinComboFromTable(row, &combo, &dc, &m_host);
        EXPECT_FALSE(combo.GetSafeHwnd()) << row;
    }
    // These rows are valid, so only the null control can stop the creation. With no object to ask,
    // the host is searched for the ids the rows would have given: 1119, 1013 and 5066.
    CreateSkinButtonFromTable(0, &m_host, &dc, nullptr, L"x", RGB(1, 2, 3));
    CreateSkinComboFromTable(24, nullptr, &dc, &m_host);
    CreateSkinSliderFromTable(&dc, nullptr, &m_host);
    EXPECT_FALSE(kt::FindChildById(m_host, 1119));
    EXPECT_FALSE(kt::FindChildById(m_host, 1013));
    EXPECT_FALSE(kt::FindChildById(m_host, 5066));
}

TEST_F(ProbeSkinTables, PictureSlotIsFilledFromTheCacheOnFirstUse)
{
    StoreTablePicture(2);
    EXPECT_FALSE(SkinImageTable[2].picture);
    CClientDC dc(&m_host);
    CxSkinButton first;
    CreateSkinButtonFromTable(0, &m_host, &dc, &first, nullptr, 0);
    // The slot holds the same handle that the cache returns for the name. Before the creator ran
    // it was empty, so storing in the cache alone does not fill it.
    EXPECT_EQ(SkinImageTable[2].picture, SkinImageCache::Instance().Find(kNames[2]));
    EXPECT_FALSE(SkinImageTable[7].picture) << "a row not used stays empty";
    ClearSkinImageTable();
    EXPECT_FALSE(SkinImageTable[2].picture);
}

TEST_F(ProbeSkinTables, MissingPicturesStillCreateTheButtonSilently)
{
    kavo::CRecordingResponder responder;
    // Put in place before the creator runs, so that a message box raised on the way would be
    // recorded and seen by the check below.
    kavo::CScopedUiResponder scope(responder);
    CClientDC dc(&m_host);
    CxSkinButton button;
    // Row 6 needs pictures 11 to 14, and none is stored. The button still gets its id and place.
    CreateSkinButtonFromTable(6, &m_host, &dc, &button, nullptr, 0);
    ASSERT_TRUE(button.GetSafeHwnd());
    EXPECT_EQ(button.GetDlgCtrlID(), 1036);
    EXPECT_EQ(ClientRectIn(m_host, button), CRect(303, 588, 327, 610));
    EXPECT_TRUE(responder.MessageBoxes().empty());
    button.Invalidate();
    const kt::CGrabbedImage image = kt::Grab(button);
    ASSERT_EQ(image.width, 24);
    // (12, 11) is the middle of the 24 by 22 button; without a picture it shows the system face
    // colour.
    EXPECT_EQ(image.Pixel(12, 11), ::GetSysColor(COLOR_BTNFACE));
}

TEST_F(ProbeSkinTables, ComboFromTableIsLengthenedAndTakesItsPieces)
{
    for (int r = 27; r <= 30; ++r)
        StoreTablePicture(r);
    CClientDC dc(&m_host);
    CSkinCbx combo;
    CreateSkinComboFromTable(24, &combo, &dc, &m_host);
    ASSERT_TRUE(combo.GetSafeHwnd());
    EXPECT_EQ(combo.GetDlgCtrlID(), 1013);
    EXPECT_EQ(combo.GetStyle(), 0x54310242u);
    CRect dropped;
    combo.GetDroppedControlRect(&dropped);
    m_host.ScreenToClient(&dropped);
    // Row 24 ends at 473, and the dropped rectangle at 523: the creator adds 50 for the list and
    // leaves the other three edges as they are.
    EXPECT_EQ(dropped, CRect(106, 453, 239, 523));
    // normal, pressed, hovered, disabled from pictures 27, 28, 29, 30, cut at (0, 0, 132, 18).
    const int pictures[4] = {27, 28, 29, 30};
    for (int i = 0; i < 4; ++i)
    {
        int width = 0;
        const auto pixels = PixelsOf(combo.m_stateBitmaps[i], &width);
        // The state bitmaps keep the piece's size, 132 by 18, though the row's rect is 133 by 20.
        ASSERT_EQ(width, 132) << i;
        ASSERT_EQ(pixels.size(), 132U * 18U) << i;
        EXPECT_EQ(pixels[0], Coded(pictures[i], 0, 0)) << i;
        EXPECT_EQ(pixels.back(), Coded(pictures[i], 131, 17)) << i;
    }
}

TEST_F(ProbeSkinTables, ComboCutsMayStartInsideThePicture)
{
    for (int r = 33; r <= 36; ++r)
        StoreTablePicture(r);
    CClientDC dc(&m_host);
    CSkinCbx combo;
    CreateSkinComboFromTable(31, &combo, &dc, &m_host);
    ASSERT_TRUE(combo.GetSafeHwnd());
    EXPECT_EQ(combo.GetDlgCtrlID(), 4707);
    CRect dropped;
    combo.GetDroppedControlRect(&dropped);
    m_host.ScreenToClient(&dropped);
    // The same 50 are added here: 410 becomes 460.
    EXPECT_EQ(dropped, CRect(47, 387, 235, 460));
    int width = 0;
    const auto pixels = PixelsOf(combo.m_stateBitmaps[0], &width);
    // Piece 25 runs from x = 5 to 193 and y = 2 to 25, so 188 by 23 pixels, and its last pixel
    // comes from (192, 24).
    ASSERT_EQ(width, 188);
    ASSERT_EQ(pixels.size(), 188U * 23U);
    EXPECT_EQ(pixels[0], Coded(33, 5, 2)) << "cut at (5, 2, 193, 25)";
    EXPECT_EQ(pixels.back(), Coded(33, 192, 24));
}

TEST_F(ProbeSkinTables, SliceSliderFromRowsThirtySevenAndThirtyEight)
{
    // The slider takes two rows: 37 gives the track, picture 41, and 38 gives the thumb's pictures
    // 42 to 45 and the id 5066.
    for (int r = 41; r <= 45; ++r)
        StoreTablePicture(r);
    CClientDC dc(&m_host);
    CSkinSlider slider;
    CreateSkinSliderFromTable(&dc, &slider, &m_host);
    ASSERT_TRUE(slider.GetSafeHwnd());
    EXPECT_EQ(slider.GetDlgCtrlID(), 5066);
    EXPECT_EQ(ClientRectIn(m_host, slider), CRect(27, 392, 276, 415));
    EXPECT_EQ(slider.GetStyle(), 0x54000000u);
    EXPECT_TRUE(slider.GetExStyle() & WS_EX_TOOLWINDOW);
    CString text;
    slider.GetWindowText(text);
    EXPECT_STREQ(text.GetString(), L"StepLen");

    slider.Invalidate();
    kt::CGrabbedImage image = kt::Grab(slider);
    ASSERT_EQ(image.width, 249);
    ASSERT_EQ(image.height, 23);
    // Track: the cut (0, 0, 249, 23) of "Pb_Slice.bmp", the client's own size.
    EXPECT_EQ(image.Pixel(100, 2), Coded(41, 100, 2));
    EXPECT_EQ(image.Pixel(248, 22), Coded(41, 248, 22));
    // Thumb at position 0: the cut (0, 0, 11, 9) at (0, 7).
    EXPECT_EQ(image.Pixel(5, 10), Coded(42, 5, 3));
    slider.EnableWindow(FALSE);
    image = kt::Grab(slider);
    // Same pixel, now from the disabled picture 45, which shows that the fourth thumb state
    // reached the slider.
    EXPECT_EQ(image.Pixel(5, 10), Coded(45, 5, 3));
}

TEST_F(ProbeSkinTables, CutAndBlitHelpers)
{
    const HBITMAP source = MakePicture(10, 10, [](int x, int y) { return RGB(x * 20, y * 20, 77); });
    // Without a device context the cut gives an empty handle instead of a bitmap.
    EXPECT_FALSE(CutBitmap(CRect(1, 2, 4, 6), nullptr, source));
    CClientDC dc(&m_host);
    // 3 columns by 4 rows make 12 pixels, from source (1, 2) to (3, 5). The new bitmap is separate
    // from the source, and the test deletes both.
    const HBITMAP cut = CutBitmap(CRect(1, 2, 4, 6), &dc, source);
    int width = 0;
    const auto pixels = PixelsOf(cut, &width);
    ASSERT_EQ(width, 3);
    ASSERT_EQ(pixels.size(), 12U);
    EXPECT_EQ(pixels[0], RGB(20, 40, 77));
    EXPECT_EQ(pixels[11], RGB(60, 100, 77));
    ::DeleteObject(cut);
    ::DeleteObject(source);
}

// Paints grey, then blits its picture with the rectangle (5, 5, 8, 7).
class CBlitHost : public CHostWnd
{
public:
    CBlitHost() : CHostWnd(20, 20) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_PAINT)
        {
            CPaintDC dc(this);
            // The grey ground makes pixels that the blit leaves alone easy to tell from copied
            // ones, whose blue is 77.
            dc.FillSolidRect(0, 0, 20, 20, RGB(9, 9, 9));
            BlitBitmap(m_picture, CRect(5, 5, 8, 7), &dc);
            // The base class does not see the paint message, so nothing else draws over the
            // result.
            return 0;
        }
        return CHostWnd::WindowProc(message, wParam, lParam);
    }
    // Set by the test, which also deletes the bitmap; the host only draws it.
    HBITMAP m_picture;
};

TEST(ProbeSkinTableHelpers, BlitCopiesAtTheOriginAsLargeAsTheRectangle)
{
    const HBITMAP source = MakePicture(10, 10, [](int x, int y) { return RGB(x * 20, y * 20, 77); });
    CBlitHost host;
    host.m_picture = source;
    host.Invalidate();
    kt::CGrabbedImage image = kt::Grab(host);
    ASSERT_EQ(image.width, 20);
    EXPECT_EQ(image.Pixel(0, 0), RGB(0, 0, 77));
    // Only the rectangle's size counts: 8 - 5 = 3 by 7 - 5 = 2 pixels are copied from the source's
    // origin to the host's origin, so (2, 1) is the last one drawn.
    EXPECT_EQ(image.Pixel(2, 1), RGB(40, 20, 77));
    EXPECT_EQ(image.Pixel(3, 0), RGB(9, 9, 9));
    EXPECT_EQ(image.Pixel(0, 2), RGB(9, 9, 9));
    // (6, 6) lies inside the rectangle as given, and stays grey because its left and top do not
    // move the drawing.
    EXPECT_EQ(image.Pixel(6, 6), RGB(9, 9, 9));
    // An empty handle must leave the ground as it is, so the picture from the first paint has to
    // be gone at the origin.
    host.m_picture = HBITMAP();
    host.Invalidate();
    image = kt::Grab(host);
    EXPECT_EQ(image.Pixel(0, 0), RGB(9, 9, 9)) << "nothing drawn without a picture";
    ::DeleteObject(source);
}

}  // namespace
