// Probes of the process list's painting: row fill, frames and focus, row
// colours, progress bars, check boxes, label buttons, in-cell controls and
// the header, read from the pixels of the list.

#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/SysMetrics.h"
#include "toolkit/ProcessListCtrl.h"
#include "toolkit/ProcessListLayout.h"
#include "toolkit/tests/ProbeListKit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace kt = kavo::test;
using probe::CProbeList;

namespace {

// Every channel of kBk is above 150, so a filled pixel passes neither Reddish nor Bluish, and no
// other named colour equals it. An exact match therefore tells which drawing step set the pixel.
constexpr COLORREF kBk = RGB(200, 210, 220);
constexpr COLORREF kBorder = RGB(1, 100, 1);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(0xA0, 0xA0, 0xA0);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Call it before Look: it only stores the colours in the list's members. The text is pure red
// because Reddish looks for it, so text drawn in any other colour shows up as a missing count.
void Colour(CProbeList& f)
{
    f.m_list.m_clrBk = kBk;
    f.m_list.m_clrBorder = kBorder;
    f.m_list.m_clrText = RGB(255, 0, 0);
}

// The image is a snapshot. After a later change to the list a test has to call this again, as the
// bold test does after clearing the mark.
kt::CGrabbedImage Look(CProbeList& f)
{
    f.m_list.Invalidate();
    return kt::Grab(f.m_list);
}

// The rectangle spans the whole row over all columns, where Cell gives one column. Both are in the
// list's client coordinates, which the tests use directly as pixel positions in the image.
CRect Row(const CProbeList& f, int row)
{
    CRect rect;
    f.m_list.GetItemRect(row, &rect, LVIR_BOUNDS);
    return rect;
}

// Accepts only pixels that are mostly text. Red blended half and half with kBk gives about (227,
// 105, 110), which fails on green and blue, so faint glyph edges are not counted.
bool Reddish(COLORREF c)
{
    return GetRValue(c) > 150 && GetGValue(c) < 100 && GetBValue(c) < 100;
}

// The mirror of Reddish for rows with a blue colour record; a half blend with kBk, about (100,
// 105, 237), is rejected here too.
bool Bluish(COLORREF c)
{
    return GetBValue(c) > 150 && GetRValue(c) < 100 && GetGValue(c) < 100;
}

// Pixels matching inside a rectangle; and the leftmost such x.
int Count(const kt::CGrabbedImage& image, const CRect& area, const std::function<bool(COLORREF)>& is,
          int* minX = nullptr)
{
    int n = 0;
    // Starts beyond any image width and stays there when nothing matches. Callers assert a count
    // above 0 before they use the leftmost x.
    int left = 1 << 20;
    // The area is clipped to the image, with right and bottom exclusive. The explicit <int> is
    // needed because the rectangle's members are LONG and would not deduce one type with an int.
    for (int y = std::max<int>(0, area.top); y < std::min<int>(image.height, area.bottom); ++y)
        for (int x = std::max<int>(0, area.left); x < std::min<int>(image.width, area.right); ++x)
            if (is(image.Pixel(x, y)))
            {
                ++n;
                left = std::min(left, x);
            }
    if (minX)
        *minX = left;
    return n;
}

TEST(ProbeProcessListPaint, RowsAreFilledFramedAndKeepTheirTextColour)
{
    CProbeList f(4, 1);
    Colour(f);
    // A click gives the list and row 2 the focus; row 1 alone is selected.
    const CRect cell21 = f.Cell(2, 1);
    // 80 px into a 100 px cell lies past the check area, which covers offsets 50 to 64, and 11 is
    // half the row height of 22.
    kt::Click(f.m_list, POINT{cell21.left + 80, cell21.top + 11});
    kt::PumpEvents();
    // The mask names only the selected bit, so the selection made by the click goes while the
    // focus stays on row 2. Without this the row would show the highlight fill instead of kBk.
    f.m_list.SetItemState(2, 0, LVIS_SELECTED);
    f.m_list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    ASSERT_EQ(CWnd::GetFocus(), &f.m_list) << "the list has the focus (fixture)";
    ASSERT_EQ(f.m_list.GetItemState(2, LVIS_FOCUSED), LVIS_FOCUSED) << "row 2 has the focus (fixture)";
    // Index 4 is one past the four existing rows. The back colour is green so that drawing it
    // would fail the kBk check further down.
    f.m_list.InsertColorRow(4, L"MMMM", RGB(0, 0, 255), RGB(0, 255, 0), TRUE);
    const kt::CGrabbedImage image = Look(f);

    const CRect r0 = Row(f, 0);
    // Offset 80 lies to the right of the short cell text, so the sample meets the fill and not a
    // glyph.
    const int x = f.Cell(0, 1).left + 80;
    EXPECT_EQ(image.Pixel(x, r0.top + 11), kBk) << "unselected fill";
    EXPECT_EQ(image.Pixel(r0.left + 50, r0.top), kBorder) << "frame, top";
    EXPECT_EQ(image.Pixel(r0.left + 50, r0.bottom - 1), kBorder) << "frame, bottom";
    EXPECT_EQ(image.Pixel(r0.left, r0.top + 11), kBorder) << "frame, left";

    const CRect r1 = Row(f, 1);
    EXPECT_EQ(image.Pixel(x, r1.top + 11), ::GetSysColor(COLOR_HIGHLIGHT)) << "selected fill";
    EXPECT_GT(Count(image, r1, Reddish), 0) << "selected row keeps the row's text colour";

    const CRect r2 = Row(f, 2);
    // The focus frame takes the place of the border colour along the row's top edge and has the
    // same red as the text.
    EXPECT_EQ(image.Pixel(r2.left + 50, r2.top), RGB(255, 0, 0)) << "focus frame";
    EXPECT_EQ(image.Pixel(x, r2.top + 11), kBk);

    // A colour record gives the row's text colour; its back colour is not drawn.
    const CRect r4 = Row(f, 4);
    EXPECT_EQ(image.Pixel(x, r4.top + 11), kBk);
    EXPECT_GT(Count(image, r4, Bluish), 0);
    // The record's colour replaces the list's red text colour. Row 2 holds the focus, so no red
    // focus frame can add to this count either.
    EXPECT_EQ(Count(image, r4, Reddish), 0);
}

TEST(ProbeProcessListPaint, BoldRowsAreDrawnHeavierUntilTheMarkIsCleared)
{
    // The list starts empty, so both rows come from InsertColorRow. They share text and colours
    // and differ only in the last argument, which leaves the weight as the only cause of a
    // different ink count.
    CProbeList f(0, 1);
    Colour(f);
    f.m_list.InsertColorRow(0, L"MMMMMM", RGB(0, 0, 255), kBk, TRUE);
    f.m_list.InsertColorRow(1, L"MMMMMM", RGB(0, 0, 255), kBk, FALSE);
    ASSERT_EQ(f.m_list.GetItemCount(), 2);
    kt::CGrabbedImage image = Look(f);
    // The image is captured by reference, so the same lambda reads the new grab after the mark is
    // cleared. Its test is looser than Bluish: a half-covered edge pixel of about (100, 105, 237)
    // counts, while the fill fails with red at 200.
    const auto ink = [&](int row) {
        CRect r = Row(f, row);
        r.right = r.left + 100;
        return Count(image, r, [](COLORREF c) { return GetBValue(c) > 200 && GetRValue(c) < 120; });
    };
    const int bold = ink(0);
    const int normal = ink(1);
    ASSERT_GT(normal, 0);
    // Bold has to give over a fifth more ink: with 300 normal pixels it needs more than 360.
    EXPECT_GT(bold, normal + normal / 5) << "weight 900 against 400";
    // Only the weight may change. If the blue text colour went as well, the ink of row 0 would no
    // longer equal that of row 1.
    f.m_list.ClearRowMark(0);
    image = Look(f);
    EXPECT_EQ(ink(0), ink(1));
}

TEST(ProbeProcessListPaint, TextsAreCutFiveLeftAndCentredOnlyInKindOne)
{
    for (const int kind : {1, 2})
    {
        CProbeList f(1, kind);
        Colour(f);
        LVCOLUMN column{};
        // Only the format is marked as valid, so the column keeps its width and title.
        column.mask = LVCF_FMT;
        column.fmt = LVCFMT_CENTER;
        f.m_list.SetColumn(4, &column);
        f.m_list.SetItemText(0, 4, L"MM");
        f.m_list.SetItemText(0, 2, L"MM");
        const kt::CGrabbedImage image = Look(f);
        int left4 = 0;
        int left2 = 0;
        ASSERT_GT(Count(image, f.Cell(0, 4), Reddish, &left4), 0);
        ASSERT_GT(Count(image, f.Cell(0, 2), Reddish, &left2), 0);
        const int cell4 = f.Cell(0, 4).left;
        const int cell2 = f.Cell(0, 2).left;
        // Text starts 5 px into the cell, and the first inked pixel of a glyph may lie a few
        // pixels further right, hence the range 5 to 11.
        EXPECT_GE(left2 - cell2, 5) << kind;
        EXPECT_LT(left2 - cell2, 12) << kind;
        // Column 4 has the centre format in both runs, but kind 2 ignores it. Centred text in a
        // 100 px cell begins past offset 30 as long as it is narrower than 40 px.
        if (kind == 1)
            EXPECT_GT(left4 - cell4, 30) << "centred";
        else
            EXPECT_LT(left4 - cell4, 12) << "left-aligned";
    }
}

TEST(ProbeProcessListPaint, ProgressBarFillsItsShareInGreen)
{
    // Declared before the list, so it is destroyed after it and the list never outlives its time
    // source.
    kt::CManualTimers timers;
    CProbeList f(3, 1);
    Colour(f);
    f.m_list.m_nProgressColumn = 2;
    f.m_list.SetItemText(0, 2, L"");
    f.m_list.SetItemText(1, 2, L"");
    f.m_list.SetItemText(2, 2, L"");
    f.m_list.AddProgress(0, 100);
    f.m_list.SetProgressPos(0, 50);
    // Row 1 gets a record but no position, so its value stays 0; CompleteProgress brings row 2 to
    // its total.
    f.m_list.AddProgress(1, 100);
    f.m_list.AddProgress(2, 100);
    f.m_list.CompleteProgress(2);
    const kt::CGrabbedImage image = Look(f);

    const CRect half = f.Cell(0, 2);
    // Bar rectangle: the cell less one pixel; width 98, half of it green.
    EXPECT_EQ(image.Pixel(half.left + 5, half.top + 3), kGreen);
    // The bar covers offsets 1 to 98. At 50 of 100 the green part is 49 px wide, offsets 1 to 49,
    // so 49 is still green and 51 is not.
    EXPECT_EQ(image.Pixel(half.left + 49, half.top + 3), kGreen);
    EXPECT_EQ(image.Pixel(half.left + 51, half.top + 3), kBk);
    // The frame is drawn around the whole bar whatever the value, so it is green here although the
    // fill ended at the middle.
    EXPECT_EQ(image.Pixel(half.right - 2, half.top + 11), kGreen) << "frame, right";
    EXPECT_EQ(image.Pixel(half.left + 90, half.top + 1), kGreen) << "frame, top";

    const CRect empty = f.Cell(1, 2);
    EXPECT_EQ(image.Pixel(empty.left + 5, empty.top + 3), kBk) << "value 0: empty bar";
    EXPECT_EQ(image.Pixel(empty.left + 1, empty.top + 11), kGreen) << "frame, left";

    const CRect full = f.Cell(2, 2);
    EXPECT_EQ(image.Pixel(full.left + 5, full.top + 3), kGreen);
    EXPECT_EQ(image.Pixel(full.left + 95, full.top + 3), kGreen);

    // The text is the percentage, two spaces and the speed. Once the value reaches the total, the
    // word replaces both and the speed is dropped.
    EXPECT_STREQ(processlist::ProgressText(0, 100, L"0").GetString(), L"0%  0");
    EXPECT_STREQ(processlist::ProgressText(37, 100, L"1.00KB/s").GetString(), L"37%  1.00KB/s");
    EXPECT_STREQ(processlist::ProgressText(100, 100, L"1.00KB/s").GetString(), L"Finish");
}

TEST(ProbeProcessListPaint, CheckBoxesShowTheirState)
{
    CProbeList f(3, 1);
    Colour(f);
    // Blank cells keep red cell text out of the counts that look for a red tick.
    for (int r = 0; r < 3; ++r)
        for (int c = 1; c < 5; ++c)
            f.m_list.SetItemText(r, c, L"");
    f.m_list.SetCellCheck(0, 1, FALSE);  // enabled, unchecked
    f.m_list.EnableCellCheck(0, 1, TRUE);
    f.m_list.SetCellCheck(0, 2, TRUE);   // enabled, checked, red tick
    f.m_list.EnableCellCheck(0, 2, TRUE);
    // The highlight applies to column 2 only, so the box in column 3 of the same row keeps its
    // black tick.
    f.m_list.SetCheckHighlight(0, TRUE);
    f.m_list.SetCellCheck(0, 3, TRUE);   // enabled, checked, black tick
    f.m_list.EnableCellCheck(0, 3, TRUE);
    f.m_list.SetCellCheck(1, 1, FALSE);  // disabled
    // This works because row 1 already has a check record from column 1; on a row without one
    // ToggleCellCheck returns -1 and changes nothing.
    f.m_list.ToggleCellCheck(1, 3);      // checked bit without a box bit
    const kt::CGrabbedImage image = Look(f);

    // The painted box begins at the middle of the cell and is 15 px wide and 17 px high: 22 less 2
    // above and 3 below.
    const auto box = [&](int row, int column) {
        const CRect c = f.Cell(row, column);
        const int mid = f.Mid(row, column);
        return CRect(mid, c.top + 2, mid + 15, c.bottom - 3);
    };
    CRect b = box(0, 1);
    EXPECT_EQ(image.Pixel(b.left + 7, b.top + 8), kWhite) << "enabled";
    EXPECT_EQ(image.Pixel(b.left, b.top), kWhite) << "an unchecked box has no frame";
    EXPECT_EQ(image.Pixel(b.right - 1, b.bottom - 1), kWhite);
    EXPECT_EQ(image.Pixel(b.right, b.top + 8), kBk) << "15 px wide";

    b = box(0, 2);
    EXPECT_EQ(image.Pixel(b.left, b.top), kBlack) << "a checked box is framed";
    EXPECT_GT(Count(image, CRect(b.left + 2, b.top + 2, b.right - 2, b.bottom - 2), Reddish), 0) << "red tick";

    b = box(0, 3);
    EXPECT_EQ(image.Pixel(b.left, b.top), kBlack);
    EXPECT_EQ(Count(image, b, Reddish), 0);
    // The rectangle is shrunk by 2 px on each side because the frame is black as well and would be
    // counted as a tick.
    EXPECT_GT(Count(image, CRect(b.left + 2, b.top + 2, b.right - 2, b.bottom - 2),
                    [](COLORREF c) { return c == kBlack; }),
              0)
        << "black tick";

    b = box(1, 1);
    EXPECT_EQ(image.Pixel(b.left + 7, b.top + 8), kGrey) << "disabled";

    b = box(1, 3);
    EXPECT_EQ(image.Pixel(b.left + 7, b.top + 8), kBk) << "no box bit, nothing drawn";
    EXPECT_EQ(image.Pixel(b.left, b.top), kBk);
}

// The box covers 15 px from 20 to 6 px left of the middle. The sample at mid + 7 is the centre of
// the box in kind 1, and here it has to show the plain fill.
TEST(ProbeProcessListPaint, KindEightBoxIsLeftOfTheMiddle)
{
    CProbeList f(1, 8);
    Colour(f);
    f.m_list.SetItemText(0, 1, L"");
    f.m_list.SetCellCheck(0, 1, FALSE);
    f.m_list.EnableCellCheck(0, 1, TRUE);
    const kt::CGrabbedImage image = Look(f);
    const CRect c = f.Cell(0, 1);
    const int mid = f.Mid(0, 1);
    EXPECT_EQ(image.Pixel(mid - 20, c.top + 10), kWhite);
    EXPECT_EQ(image.Pixel(mid - 6, c.top + 10), kWhite);
    EXPECT_EQ(image.Pixel(mid - 5, c.top + 10), kBk);
    EXPECT_EQ(image.Pixel(mid + 7, c.top + 10), kBk);
}

// Kinds 1 and 2 fill from the middle to the cell's end, kind 3 the whole cell, and kind 4 from
// offset 2, except in column 7, where it starts at the middle. Kind 8 has a 15 px box starting 5
// px right of the middle: 30 + 5 = 35 up to 49.
TEST(ProbeProcessListPaint, LabelButtonBoxesFollowTheListKind)
{
    struct Case
    {
        int kind;
        int column;
        int greenFrom;  // offset from the cell's left
        int greenTo;    // last green offset
    };
    // Eight columns of 60 px: the middle is at left + 30.
    const Case cases[] = {
        {1, 1, 30, 59}, {2, 1, 30, 59}, {3, 1, 0, 59}, {4, 1, 2, 59}, {4, 7, 30, 59}, {8, 1, 35, 49},
    };
    for (const Case& k : cases)
    {
        CProbeList f(1, k.kind, 8, 60);
        Colour(f);
        for (int c = 1; c < 8; ++c)
            f.m_list.SetItemText(0, c, L"");
        // Empty caption and label leave no text that could cover the green samples.
        f.m_list.SetCellButton(0, k.column, L"", L"");
        const kt::CGrabbedImage image = Look(f);
        const CRect c = f.Cell(0, k.column);
        const int y = c.top + 10;
        EXPECT_EQ(image.Pixel(c.left + k.greenFrom, y), kGreen) << k.kind << "/" << k.column;
        EXPECT_EQ(image.Pixel(c.left + k.greenTo - 1, y), kGreen) << k.kind << "/" << k.column;
        // An outside sample is taken only where it still lies in the same cell; offset -1 or 60
        // would read the neighbouring cell.
        if (k.greenFrom > 0)
            EXPECT_NE(image.Pixel(c.left + k.greenFrom - 1, y), kGreen) << k.kind << "/" << k.column;
        if (k.greenTo < 59)
            EXPECT_NE(image.Pixel(c.left + k.greenTo + 1, y), kGreen) << k.kind << "/" << k.column;
        EXPECT_NE(image.Pixel(c.left + k.greenFrom + 2, c.top + 1), kGreen) << "from top + 2";
    }
}

TEST(ProbeProcessListPaint, HiddenInCellControlsArePaintedWhite)
{
    CProbeList f(1, 1);
    Colour(f);
    // The edit is created hidden, so the white comes from the list's own painting and not from the
    // child window.
    f.m_list.SetCellEdit(0, 2, L"", 0);
    const wchar_t texts[2][256] = {L"", L""};
    const int values[2] = {1, 2};
    // No column is passed, as the combo goes to column 3. Value 1 selects the first entry, whose
    // text is empty.
    f.m_list.SetCellCombo(0, texts, values, 1);
    const kt::CGrabbedImage image = Look(f);
    const CRect edit = f.Cell(0, 2);
    EXPECT_EQ(image.Pixel(edit.right - 10, edit.top + 2), kWhite);
    EXPECT_EQ(image.Pixel(edit.right - 10, edit.bottom - 3), kWhite);
    EXPECT_NE(image.Pixel(edit.right - 10, edit.top + 1), kWhite);
    EXPECT_NE(image.Pixel(edit.left + 1, edit.top + 10), kWhite);
    const CRect combo = f.Cell(0, 3);
    // The combo's white area starts at top + 1, one pixel higher than the edit's, which runs from
    // top + 2 to bottom - 3.
    EXPECT_EQ(image.Pixel(combo.right - 10, combo.top + 1), kWhite);
    EXPECT_EQ(image.Pixel(combo.left + 2, combo.top + 10), kWhite);
    EXPECT_NE(image.Pixel(combo.left + 1, combo.top + 10), kWhite);
}

TEST(ProbeProcessListPaint, HeaderItemsAreFilledFramedAndLettered)
{
    CProbeList f(1, 1);
    f.m_list.Header().m_clrHeadBk = RGB(10, 20, 30);
    f.m_list.Header().m_clrHeadText = RGB(255, 0, 0);
    // The header is a window of its own, so it is invalidated and grabbed by itself; Look covers
    // only the list.
    f.m_list.Header().Invalidate();
    const kt::CGrabbedImage image = kt::Grab(f.m_list.Header());
    ASSERT_GT(image.height, 4);
    EXPECT_EQ(image.Pixel(5, image.height / 2), RGB(10, 20, 30));
    EXPECT_EQ(image.Pixel(0, 0), RGB(0x50, 0x50, 0x50));
    EXPECT_EQ(image.Pixel(50, image.height - 1), RGB(0x50, 0x50, 0x50));
    int left = 0;
    ASSERT_GT(Count(image, CRect(0, 0, 100, image.height), Reddish, &left), 0);
    // Left-aligned text would begin near the left edge, so a first red pixel past offset 25 of the
    // 100 px item shows centring.
    EXPECT_GT(left, 25) << "centred";
}

}  // namespace
