/*
 * Tests the magnifier twice: first its arithmetic through free functions, then the real window,
 * which should reach the same sizes. The size is the drawn region times the zoom, centred on a
 * point, and the zoom moves in half steps from 2 to 4. The region that follows the cursor is held
 * inside its pane by limiting its centre.
 */
#include "playback/MagnifierRules.h"

#include <gtest/gtest.h>

// The magnifier's size around a drawn rectangle, its wheel steps and the
// region that follows the cursor inside its pane.

namespace {

using namespace magnifier;

TEST(ProbeMagnifierZoom, RectangleOfHundredBySixtyOpensAtTwiceItsSize)
{
    // The corner is the centre less half the enlarged size: 500 - 100 = 400 and 400 - 60 = 340.
    const tagRoomPlace place = PlaceRoom(POINT{500, 400}, 100, 60, 2.0f);
    EXPECT_EQ(place.size.cx, 200);
    EXPECT_EQ(place.size.cy, 120);
    EXPECT_EQ(place.corner.x, 400);
    EXPECT_EQ(place.corner.y, 340);
}

TEST(ProbeMagnifierZoom, WheelStepsBetweenTwoAndFour)
{
    float zoom = 2.0f;
    // One wheel notch is 120 and adds 0.5, so two notches lead from 2.0 to 3.0.
    EXPECT_TRUE(StepZoom(&zoom, 120));
    EXPECT_TRUE(StepZoom(&zoom, 120));
    EXPECT_FLOAT_EQ(zoom, 3.0f);
    // The size is worked out from the original 100 by 60 each time, not from the previous window
    // size.
    tagRoomPlace place = PlaceRoom(POINT{500, 400}, 100, 60, zoom);
    EXPECT_EQ(place.size.cx, 300);
    EXPECT_EQ(place.size.cy, 180);
    EXPECT_TRUE(StepZoom(&zoom, 120));
    EXPECT_TRUE(StepZoom(&zoom, 120));
    EXPECT_FLOAT_EQ(zoom, 4.0f);
    place = PlaceRoom(POINT{500, 400}, 100, 60, zoom);
    EXPECT_EQ(place.size.cx, 400);
    EXPECT_EQ(place.size.cy, 240);
    // At a limit StepZoom returns false and leaves the value alone.
    EXPECT_FALSE(StepZoom(&zoom, 120)) << "past 4.0 nothing else happens";
    EXPECT_FLOAT_EQ(zoom, 4.0f);

    float low = 2.0f;
    EXPECT_FALSE(StepZoom(&low, -120));
    EXPECT_FLOAT_EQ(low, 2.0f);
    float mid = 3.0f;
    EXPECT_TRUE(StepZoom(&mid, -120));
    EXPECT_FLOAT_EQ(mid, 2.5f);
}

TEST(ProbeMagnifierZoom, RegionStopsAtThePanesEdges)
{
    // Half the region is 50 by 30, so its centre may lie from 150 to 450 across and from 130 to
    // 370 down.
    const RECT pane = {100, 100, 500, 400};
    POINT c = FollowCentre(POINT{105, 102}, pane, 100, 60);
    EXPECT_EQ(c.x, 150);
    EXPECT_EQ(c.y, 130);
    c = FollowCentre(POINT{499, 399}, pane, 100, 60);
    EXPECT_EQ(c.x, 450);
    EXPECT_EQ(c.y, 370);
    c = FollowCentre(POINT{300, 250}, pane, 100, 60);
    EXPECT_EQ(c.x, 300);
    EXPECT_EQ(c.y, 250);
}

TEST(ProbeMagnifierZoom, RegionAroundACentreAndOrderedCorners)
{
    const RECT region = RegionAround(POINT{300, 250}, 100, 60);
    EXPECT_EQ(region.left, 250);
    EXPECT_EQ(region.top, 220);
    EXPECT_EQ(region.right, 350);
    EXPECT_EQ(region.bottom, 280);
    // A rectangle drawn from lower right to upper left comes out with its corners in order.
    const RECT ordered = OrderedRect(400, 300, 300, 240);
    EXPECT_EQ(ordered.left, 300);
    EXPECT_EQ(ordered.top, 240);
    EXPECT_EQ(ordered.right, 400);
    EXPECT_EQ(ordered.bottom, 300);
}

} // namespace

#include "platform/kavomplayer/KavoMPlayer.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "playback/LocalFileForRoomDlg.h"

namespace {

class CProbeSource : public CWnd
{
};

// The magnifier window itself: opened on a rectangle, it stands centred on
// the point at twice the rectangle's size.
TEST(ProbeMagnifierWindow, OpensCentredAtTwiceTheRegion)
{
    // The shared player is created before the magnifier and released after both windows are gone.
    CKavoMPlayer::Instance(true);
    CProbeSource source;
    ASSERT_TRUE(source.CreateEx(0, nullptr, L"source", WS_POPUP | WS_VISIBLE, 100, 100, 640, 480, HWND(), HMENU()));
    CLocalFileForRoomDlg room;
    ASSERT_TRUE(room.CreateHidden(&source));
    EXPECT_FALSE(kavo::test::IsVisible(room.GetSafeHwnd()));

    // The region 250 to 350 by 170 to 230 has its centre at 300, 200 within the source. With the
    // source at 100, 100, that is the screen point 400, 300.
    room.ShowZoom(5, 100, 60, source.GetSafeHwnd(), 400, 300, 250, 170, 350, 230);
    ASSERT_TRUE(kavo::test::PumpUntil([&] { return kavo::test::IsVisible(room.GetSafeHwnd()); }));
    CRect placed;
    room.GetWindowRect(&placed);
    // 200 by 120 around 400, 300.
    EXPECT_EQ(placed, CRect(300, 240, 500, 360));
    EXPECT_EQ(room.m_nPort, 5);

    kavo::test::Wheel(room.GetSafeHwnd(), 120);
    kavo::test::Wheel(room.GetSafeHwnd(), 120);
    kavo::test::PumpEvents();
    room.GetWindowRect(&placed);
    EXPECT_EQ(placed.Width(), 300);
    EXPECT_EQ(placed.Height(), 180);
    // Two of these four notches reach 4.0; the other two change nothing.
    for (int i = 0; i < 4; ++i)
        kavo::test::Wheel(room.GetSafeHwnd(), 120);
    kavo::test::PumpEvents();
    room.GetWindowRect(&placed);
    EXPECT_EQ(placed.Width(), 400);
    EXPECT_EQ(placed.Height(), 240);

    room.DestroyWindow();
    source.DestroyWindow();
    CKavoMPlayer::unInstance();
}

} // namespace
