// The pictures of a blinking alarm: each kind's dark phase is its own kind's
// picture, in the device grid and on the tiles, so a blinking motion cell
// never flashes another kind's camera or lightning.

#include "alarm/centre/AlarmShowBtn.h"
#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "platform/win/Dc.h"
#include "platform/win/ImageList.h"

#include <vector>

namespace alarmcentretest {
namespace {

constexpr int kSize = 16;
constexpr COLORREF kBack = RGB(10, 200, 90);

// An image of a list drawn over a plain field, row by row.
std::vector<COLORREF> Picture(CImageList& list, int image)
{
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, kSize, kSize);
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.FillSolidRect(0, 0, kSize, kSize, kBack);
    list.Draw(&dc, image, CPoint(0, 0), ILD_TRANSPARENT);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            pixels.push_back(dc.GetPixel(x, y));
    dc.SelectObject(old);
    return pixels;
}

// The kind's figure: everything but the state mark in the lower right.
bool SameFigure(const std::vector<COLORREF>& a, const std::vector<COLORREF>& b)
{
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
            if ((x < 8 || y < 8) && a[y * kSize + x] != b[y * kSize + x])
                return false;
    return true;
}

class AlarmBlinkPicturesTest : public AlarmCentreFixture
{
protected:
    void Show()
    {
        m_dlg.ResetView();
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
};

TEST_F(AlarmBlinkPicturesTest, EachKindBlinksBetweenItsAlarmAndItsOwnDarkPictureInTheGridAndOnTheTile)
{
    Show();
    // Channel 1 of the recorder "Yard DVR" (block from row 4, column 3).
    const struct
    {
        const char* name;
        int kind;
        int row;
    } kinds[] = {{"motion", 3, 4}, {"video loss", 1, 5}, {"cover", 4, 6}, {"external", 2, 7}};
    for (const auto& k : kinds)
        Deliver("D1", 1, k.kind, 1);
    std::vector<int> first, second;
    m_timers.Advance(500);
    for (const auto& k : kinds)
        first.push_back(Image(k.row, 3));
    m_timers.Advance(500);
    for (const auto& k : kinds)
        second.push_back(Image(k.row, 3));

    CAlarmShowBtn tile;
    for (size_t i = 0; i < std::size(kinds); ++i) {
        const auto& k = kinds[i];
        const int alarm = std::min(first[i], second[i]);
        const int dark = std::max(first[i], second[i]);
        ASSERT_NE(alarm, dark) << k.name << " blinks";
        const std::vector<COLORREF> alarmPicture = Picture(m_dlg.m_imageList, alarm);
        const std::vector<COLORREF> darkPicture = Picture(m_dlg.m_imageList, dark);
        EXPECT_TRUE(SameFigure(darkPicture, alarmPicture)) << k.name << ": the dark phase shows another kind";
        EXPECT_NE(darkPicture, alarmPicture) << k.name << ": the dark phase differs in its mark";

        const std::vector<COLORREF> tileAlarm = Picture(tile.m_images, AlarmTileIcon(k.kind, 1, 0));
        const std::vector<COLORREF> tileDark = Picture(tile.m_images, AlarmTileIcon(k.kind, 2, 0));
        EXPECT_EQ(tileAlarm, alarmPicture) << k.name << ": the tile's alarm picture is the grid's";
        EXPECT_EQ(tileDark, darkPicture) << k.name << ": the tile's dark picture is the grid's";
    }
}

} // namespace
} // namespace alarmcentretest
