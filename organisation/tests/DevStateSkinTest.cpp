// The default skin drawn at build time holds every picture the device state
// lamp panel names, large enough for the piece the panel cuts or copies from
// it; without them the panel paints white squares.

#include "organisation/state/DevStateLayout.h"
#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"
#include "toolkit/BitmapCut.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

namespace {

SIZE PictureSize(const wchar_t* name)
{
    const std::string folder = std::string(std::getenv("KAVO_BIN_DIR")) + "/bmp/";
    CBitmap picture;
    if (!picture.LoadFromFile(CString(folder.c_str()) + name))
        return SIZE{0, 0};
    return SkinBitmapSize(picture);
}

std::string Narrow(const wchar_t* name)
{
    const std::wstring wide(name);
    return std::string(wide.begin(), wide.end());
}

TEST(DevStateSkin, EveryLampPictureCoversItsCut)
{
    // The largest piece any lamp cuts from each picture.
    std::map<int, RECT> needed;
    for (int row = 0; row < DevStateLayout::kLampRows; ++row)
    {
        const DevStateLayout::tagLampRow lamp = DevStateLayout::LampRow(row);
        for (int picture : lamp.pictures)
        {
            RECT& cut = needed.try_emplace(picture, RECT{0, 0, 0, 0}).first->second;
            cut.right = std::max(cut.right, lamp.cut.right);
            cut.bottom = std::max(cut.bottom, lamp.cut.bottom);
        }
    }
    EXPECT_EQ(needed.size(), static_cast<std::size_t>(DevStateLayout::kImageCount - 2));
    for (const auto& [picture, cut] : needed)
    {
        const wchar_t* name = DevStateLayout::ImageName(picture);
        ASSERT_NE(name, nullptr) << picture;
        const SIZE size = PictureSize(name);
        EXPECT_GE(size.cx, cut.right) << Narrow(name);
        EXPECT_GE(size.cy, cut.bottom) << Narrow(name);
    }
}

// Each section's lamps stand in a well of the background that closes just
// below their last row, inside the picture, as the external alarms' two rows
// do too: a well running on to the panel's bottom looks cut off there.
TEST(DevStateSkin, EverySectionsWellClosesBelowItsLastRowOfLamps)
{
    const std::string folder = std::string(std::getenv("KAVO_BIN_DIR")) + "/bmp/";
    CBitmap picture;
    ASSERT_TRUE(picture.LoadFromFile(CString(folder.c_str()) + DevStateLayout::ImageName(0)));
    const SIZE size = SkinBitmapSize(picture);
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CBitmap* old = dc.SelectObject(&picture);
    for (int section = 0; section < DevStateLayout::kSections; ++section)
    {
        const RECT last = DevStateLayout::ChannelLampRect(section, DevStateLayout::LampsShown(section) - 1);
        const int x = (DevStateLayout::ChannelLampRect(section, 0).left + last.right) / 2;
        const COLORREF well = dc.GetPixel(x, last.bottom - 1);
        int closed = -1;
        for (int y = last.bottom; y < size.cy && closed < 0; ++y)
            if (dc.GetPixel(x, y) != well)
                closed = y;
        ASSERT_GE(closed, 0) << "section " << section << ": the well runs to the picture's bottom";
        EXPECT_LE(closed, last.bottom + 1) << "section " << section;
        EXPECT_LT(closed + 1, size.cy) << "section " << section << ": the well's edge lies inside the picture";
    }
    dc.SelectObject(old);
}

TEST(DevStateSkin, BackgroundAndFillerCoverWhatThePanelCopies)
{
    const SIZE background = PictureSize(DevStateLayout::ImageName(0));
    EXPECT_GE(background.cx, DevStateLayout::kPanelWidth);
    EXPECT_GE(background.cy, 496);
    const SIZE filler = PictureSize(DevStateLayout::ImageName(1));
    EXPECT_GE(filler.cx, 167);
    EXPECT_GE(filler.cy, 1);
}

}  // namespace
