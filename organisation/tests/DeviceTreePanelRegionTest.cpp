#include "organisation/tests/DeviceTreePanelFixture.h"
#include "toolkit/SkinImageCache.h"
#include "toolkit/tests/SkinTestKit.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);
constexpr int kPanelWidth = 167;
constexpr int kExtra = 100;  // the panel's height above its smallest form
constexpr int kPanelHeight = kExtra + 500;

// Head and foot pictures whose corners are rounded off: a pixel of a corner
// square is magenta when it lies within two pixels of the corner (x + y < 3).
HBITMAP RoundedPicture(int height)
{
    return skintest::MakePicture(kPanelWidth, height, [height](int x, int y) {
        const int dx = std::min(x, kPanelWidth - 1 - x);
        const int dy = std::min(y, height - 1 - y);
        return dx + dy < 3 ? kMagenta : RGB(52, 52, 52);
    });
}

class DeviceTreePanelRegion : public DeviceTreePanel
{
protected:
    void TearDown() override
    {
        DeviceTreePanel::TearDown();
        SkinImageCache::Instance().Clear();
    }

    // Whether a point of the panel's window lies on it, its region included.
    bool OnPanel(int x, int y)
    {
        CRect place;
        m_panel.GetWindowRect(&place);
        m_parent.ScreenToClient(&place);
        return m_parent.ChildWindowFromPoint(CPoint(place.left + x, place.top + y)) == &m_panel;
    }

    void Lay()
    {
        m_panel.MoveWindow(0, 0, kPanelWidth, kPanelHeight);
        m_panel.LayoutControls(kExtra);
    }
};

struct PointCase
{
    int x;
    int y;
    bool onPanel;
};

TEST_F(DeviceTreePanelRegion, CornersFollowTheOpaquePixelsOfTheHeadAndFootPictures)
{
    SkinImageCache::Instance().Store(L"DeviceTree_head.bmp", RoundedPicture(34));
    SkinImageCache::Instance().Store(L"DeviceTree_bg.bmp", RoundedPicture(39));
    Lay();
    const int bottom = kPanelHeight - 1;
    const PointCase cases[] = {
        {0, 0, false}, {2, 0, false}, {0, 2, false},                             // cut away, top left
        {166, 0, false}, {165, 1, false},                                        // cut away, top right
        {0, bottom, false}, {166, bottom, false}, {164, bottom, false},          // cut away, bottom
        {3, 0, true}, {1, 2, true}, {5, 5, true}, {9, 9, true},                  // opaque, top left
        {163, 0, true}, {161, 5, true}, {5, bottom - 3, true}, {161, bottom, true}, // other corners
        {0, 10, true}, {166, bottom - 10, true}, {10, 0, true}, {156, bottom, true}, // rectangle union
        {83, 300, true}};
    for (const PointCase& c : cases)
        EXPECT_EQ(OnPanel(c.x, c.y), c.onPanel) << c.x << ", " << c.y;
}

// Without its pictures the panel is the union of its two rectangles: the
// corner squares are left out whole.
TEST_F(DeviceTreePanelRegion, MissingPicturesLeaveTheCornerSquaresOut)
{
    SkinImageCache::Instance().Clear();
    Lay();
    const int bottom = kPanelHeight - 1;
    const PointCase cases[] = {{5, 5, false},     {161, 5, false}, {5, bottom - 3, false}, {161, bottom, false},
                               {9, 9, false},     {0, 10, true},   {10, 0, true},          {166, bottom - 10, true},
                               {156, bottom, true}, {83, 300, true}};
    for (const PointCase& c : cases)
        EXPECT_EQ(OnPanel(c.x, c.y), c.onPanel) << c.x << ", " << c.y;
}

}  // namespace
