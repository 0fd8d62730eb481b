// The bar's painting helpers, which the live-view panel borrows for its own
// full-screen face: the network meter's lit cells, the CPU graph's samples
// and the unhandled-alarm count.

#include "liveview/BottomToolDlg.h"

#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Gives each test its own 300 by 120 drawing surface filled with black, so any pixel that is not
// kBack was painted by the call under test.
class BarPainting : public ::testing::Test
{
protected:
    // The bitmap is selected before the fill because a fresh memory DC has only a 1 by 1 surface,
    // on which neither painting nor GetPixel would show anything.
    void SetUp() override
    {
        ASSERT_TRUE(m_dc.CreateCompatibleDC(nullptr));
        ASSERT_TRUE(m_bitmap.CreateCompatibleBitmap(&m_dc, 300, 120));
        m_dc.SelectObject(&m_bitmap);
        m_dc.FillSolidRect(0, 0, 300, 120, kBack);
    }
    static constexpr COLORREF kBack = RGB(0, 0, 0);
    CDC m_dc;
    CBitmap m_bitmap;
};

// The usage is cut to whole tenths and taken from nine: 0.35 gives 3 tenths and 6 lit cells. At
// 1.0 the sum would be -1, and the meter must show 0 lit cells, as at 0.9.
TEST_F(BarPainting, TheNetworkMeterLightsNineMinusTenthsOfTheUsage)
{
    const POINT cpu{10, 30};
    const POINT net{10, 70};
    for (const auto& [usage, lit] : std::vector<std::pair<double, int>>{{0.0, 9}, {0.35, 6}, {0.9, 0}, {1.0, 0}}) {
        // Cleared between cases, so a cell left over from the previous usage cannot pass for one
        // painted now.
        m_dc.FillSolidRect(0, 0, 300, 120, kBack);
        CBottomToolDlg::PaintMeters(&m_dc, cpu, net, usage, {});
        for (int cell = 0; cell < 9; ++cell) {
            const COLORREF want = cell < lit ? COLORREF(0xE6D405) : COLORREF(0x7E7E7E);
            // The probe is the third of a cell's five pixels, away from its edges: cell 0 is read
            // at x = 10 + 29 + 2 = 41, cell 1 at 49.
            EXPECT_EQ(m_dc.GetPixel(net.x + 29 + 8 * cell + 2, net.y + 5), want) << "usage " << usage << " cell " << cell;
        }
        // Cell 0 covers offsets 29 to 33 and cell 1 begins at 37, so offset 35 is the middle of
        // the gap and must keep the background.
        EXPECT_EQ(m_dc.GetPixel(net.x + 29 + 5 + 1, net.y + 5), kBack) << "cells are 5 pixels wide, 8 apart";
    }
}

// Samples lie 3 pixels apart from x+29, and a value of 0 is drawn at y+8, 100 at y-12, which makes
// 20 pixels for the whole scale.
TEST_F(BarPainting, TheCpuGraphRunsThreePixelsASampleFromXPlus29)
{
    const POINT cpu{10, 40};
    // Twenty-three samples have 22 steps between them, so the last lies at 29 + 3 * 22 = 95. The
    // probe at 94 is still on the line and the one at 97 is past it.
    CBottomToolDlg::PaintMeters(&m_dc, cpu, POINT{10, 90}, 0.5, std::vector<int>(23, 0));
    const COLORREF line = 0xE6D405;
    EXPECT_EQ(m_dc.GetPixel(cpu.x + 29, cpu.y + 8), line);
    EXPECT_EQ(m_dc.GetPixel(cpu.x + 60, cpu.y + 8), line);
    EXPECT_EQ(m_dc.GetPixel(cpu.x + 94, cpu.y + 8), line);
    EXPECT_NE(m_dc.GetPixel(cpu.x + 97, cpu.y + 8), line) << "23 samples span x+29 to x+95";

    m_dc.FillSolidRect(0, 0, 300, 120, kBack);
    // Two samples are the least that make a line, here from x+29 to x+32; the probe at x+30 lies
    // between them.
    CBottomToolDlg::PaintMeters(&m_dc, cpu, POINT{10, 90}, 0.5, {100, 100});
    EXPECT_EQ(m_dc.GetPixel(cpu.x + 30, cpu.y - 12), line) << "100 % lies at y-12";

    m_dc.FillSolidRect(0, 0, 300, 120, kBack);
    CBottomToolDlg::PaintMeters(&m_dc, cpu, POINT{10, 90}, 0.5, {50});
    // The searched box reaches 2 pixels beyond the scale above and below, so a stray dot for the
    // value 50, which would lie near y-2, could not be missed.
    for (int y = cpu.y - 14; y <= cpu.y + 10; ++y)
        for (int x = cpu.x + 27; x <= cpu.x + 35; ++x)
            ASSERT_NE(m_dc.GetPixel(x, y), line) << "one sample draws nothing";
}

TEST_F(BarPainting, TheAlarmCountIsOrangeFromOneAndEmptyAtZero)
{
    const RECT rect{10, 10, 62, 38};
    // The last argument chooses the face: false draws the count given first, true the date and
    // time.
    CBottomToolDlg::PaintClock(0, &m_dc, rect, false);
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x)
            ASSERT_EQ(m_dc.GetPixel(x, y), kBack) << "a count of 0 draws no number";

    CBottomToolDlg::PaintClock(3, &m_dc, rect, false);
    // Glyph edges may be blended with the black background, so the brightest pixel is taken as the
    // one closest to the full text colour.
    COLORREF strongest = kBack;
    int best = 0;
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            const COLORREF c = m_dc.GetPixel(x, y);
            const int sum = GetRValue(c) + GetGValue(c) + GetBValue(c);
            if (sum > best) {
                best = sum;
                strongest = c;
            }
        }
    ASSERT_GT(best, 0) << "a count of 3 is drawn";
    // COLORREF holds red in the lowest byte, so 0xA0F6 is red 0xF6, green 0xA0 and blue 0. Only
    // the order of the three is checked, which also holds for a pixel dimmed by smoothing.
    EXPECT_GT(GetRValue(strongest), GetGValue(strongest)) << "orange 0xA0F6: red above green";
    EXPECT_GT(GetGValue(strongest), GetBValue(strongest)) << "orange 0xA0F6: green above blue";
}

} // namespace
