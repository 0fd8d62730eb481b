/*
 * Tests two magnifier windows, one for playback through the device service and one for the local
 * player, together with the sizing rules behind them. A magnifier shows a small region of a source
 * pane enlarged, centred on that region. Opening it on a new source goes through a 10 ms wait,
 * which the tests pass with manual timers, while an unchanged source takes effect at once. The
 * playback tests read the posted requests, 519 to switch the zoom on or off and 518 to move the
 * region, including the rectangle block each one carries. Those blocks are counted at the end of a
 * test.
 */
#include "core/context/CommonData.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/World.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Cursor.h"
#include "platform/kavomplayer/KavoMPlayer.h"
#include "playback/LocalFileForRoomDlg.h"
#include "playback/MagnifierRules.h"
#include "playback/PlaybackForRoomDlg.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// The magnifier of a 100 x 60 region after a number of wheel turns (positive
// away from the operator): its size, and whether the last turn went on to
// re-place it.
struct WheelCase
{
    const char* name;
    std::vector<int> turns;
    int width, height;
    bool lastPlaced;
};

// The zoom opens at 2, moves by 0.5 for a turn of 120 and is held between 2 and 4. Two turns away
// give 3.0, so 300 x 180. A turn that meets a limit returns false, and nothing is placed again.
const WheelCase kWheelCases[] = {
    {"OpensAtTwice", {}, 200, 120, true},
    {"TwoAwayMakeThreeTimes", {120, 120}, 300, 180, true},
    {"FourAwayMakeFourTimes", {120, 120, 120, 120}, 400, 240, true},
    {"AFifthAwayChangesNothing", {120, 120, 120, 120, 120}, 400, 240, false},
    {"TowardTheOperatorStopsAtTwice", {-120}, 200, 120, false},
    {"BackFromFourToThree", {120, 120, 120, 120, -120, -120}, 300, 180, true},
};

class MagnifierSizing : public testing::TestWithParam<WheelCase>
{
};

TEST_P(MagnifierSizing, ByWheelTurns)
{
    const WheelCase& c = GetParam();
    float zoom = magnifier::kMinZoom;
    // Without any turn there is no StepZoom result, and this true stands for the opening itself.
    bool placed = true;
    for (const int delta : c.turns)
        placed = magnifier::StepZoom(&zoom, delta);
    const magnifier::tagRoomPlace place = magnifier::PlaceRoom(POINT{500, 400}, 100, 60, zoom);
    EXPECT_EQ(place.size.cx, c.width);
    EXPECT_EQ(place.size.cy, c.height);
    // The corner lies half a width left of the centre: for 300 wide, 500 - 150 = 350.
    EXPECT_EQ(place.corner.x, 500 - c.width / 2) << "centred on the rectangle";
    EXPECT_EQ(placed, c.lastPlaced);
}

INSTANTIATE_TEST_SUITE_P(Cases, MagnifierSizing, testing::ValuesIn(kWheelCases),
                         [](const testing::TestParamInfo<WheelCase>& info) { return std::string(info.param.name); });

TEST(MagnifierRegion, StopsAtThePaneEdgesAndOrdersADrawnRectangle)
{
    // Half the region is 50 x 30, so within this pane the centre can run from 150 to 402 across
    // and from 130 to 358 down. A cursor at (101, 101) therefore gives (150, 130).
    const RECT pane = {100, 100, 452, 388};
    const struct
    {
        POINT cursor;
        POINT centre;
    } cases[] = {
        {{300, 250}, {300, 250}},   // inside: the region follows the cursor
        {{101, 101}, {150, 130}},   // top-left corner
        {{451, 387}, {402, 358}},   // bottom-right corner
        {{20, 250}, {150, 250}},    // left of the pane
    };
    for (const auto& c : cases) {
        const POINT centre = magnifier::FollowCentre(c.cursor, pane, 100, 60);
        EXPECT_EQ(centre.x, c.centre.x) << c.cursor.x << "," << c.cursor.y;
        EXPECT_EQ(centre.y, c.centre.y) << c.cursor.x << "," << c.cursor.y;
    }
    const RECT region = magnifier::RegionAround(POINT{300, 250}, 100, 60);
    EXPECT_EQ(region.left, 250);
    EXPECT_EQ(region.top, 220);
    EXPECT_EQ(region.right, 350);
    EXPECT_EQ(region.bottom, 280);
    // The same two corners in opposite order must give the same rectangle, as a user may draw from
    // bottom right to top left.
    const RECT drawnBack = magnifier::OrderedRect(110, 70, 10, 10);
    const RECT drawn = magnifier::OrderedRect(10, 10, 110, 70);
    EXPECT_EQ(drawnBack.left, drawn.left);
    EXPECT_EQ(drawnBack.top, drawn.top);
    EXPECT_EQ(drawnBack.right, drawn.right);
    EXPECT_EQ(drawnBack.bottom, drawn.bottom);
}

// Copied byte for byte from a request's memory block, so the order and the 32-bit width of the
// fields are part of the format. Another order would still compile but mix up the edges.
struct tagRect4
{
    int32_t left, top, right, bottom;
};

// The playback magnifier against the device-service stand-in.
class PlaybackMagnifier : public testing::Test
{
protected:
    // World and settings are in place before the context is created. With manualSteps, pending
    // requests run when a test calls DorvanRunPending, so posted requests can be looked at first.
    void SetUp() override
    {
        auto world = std::make_shared<CSimWorld>();
        world->SetUser({"admin", "admin", true, false, {}});
        DorvanUseWorld(world);
        tagDorvanSettings settings;
        settings.answerDelayMs = 0;
        settings.manualSteps = true;
        DorvanSetSettings(settings);
        // Taken before the context exists, so that the blocks of the whole test fall into the
        // difference formed in TearDown.
        m_before = DorvanBlockCounts();
        tagContextParts parts;
        parts.createRouter = [](CCommonData& context) { return RoutingThatReloadsTheDirectory(context); };
        m_context = std::make_unique<CCommonData>(parts);
        ASSERT_TRUE(source.CreateEx(0, nullptr, L"pane", WS_POPUP | WS_VISIBLE, 100, 100, 352, 288, HWND(), HMENU()));
        ASSERT_TRUE(other.CreateEx(0, nullptr, L"pane2", WS_POPUP | WS_VISIBLE, 500, 100, 352, 288, HWND(), HMENU()));
        ASSERT_TRUE(room.CreateHidden(nullptr));
        // Creating the room must also enter it in its slot of the context. The dispatcher test
        // depends on that, since its events go in through the context and not by a call on room.
        ASSERT_EQ(m_context->GetWindow(SLOT_PLAYBACK_FOR_ROOM), &room);
    }

    void TearDown() override
    {
        room.DestroyWindow();
        other.DestroyWindow();
        source.DestroyWindow();
        DorvanRunPending(StandIn(*m_context));
        m_context.reset();
        DorvanSetSettings(tagDorvanSettings());
        const tagDorvanBlockCounts after = DorvanBlockCounts();
        // Compared as differences, because the counters were not necessarily at zero when the test
        // began.
        EXPECT_EQ(after.taken - m_before.taken, after.freed - m_before.freed) << "every rectangle block freed";
        EXPECT_EQ(after.badFrees, m_before.badFrees);
    }

    // The 518 and 519 requests so far, as "518" or "519 on"/"519 off".
    std::vector<std::string> Requests()
    {
        std::vector<std::string> seen;
        for (const tagLogicMsg& r : DorvanPostedRequests(StandIn(*m_context))) {
            if (r.code == DORVAN_ZOOM_RECT)
                seen.push_back("518");
            else if (r.code == DORVAN_PLAYBACK_ZOOM)
                seen.push_back(r.GetInt(PlaybackZoomField::kOn) ? "519 on" : "519 off");
        }
        return seen;
    }

    // The rectangle is given relative to the source pane and the point in screen coordinates, and
    // both describe the same place. Around (300, 250) the 100 x 60 region starts at (250, 220) on
    // screen; less the pane's corner (100, 100) that is (150, 120).
    void Show(const char* deviceId, int channel)
    {
        room.ShowZoom(100, 60, deviceId, channel, source.GetSafeHwnd(), 300, 250, 150, 120, 250, 180);
    }

    // Picks the same two codes as Requests, in the order they were posted, but returns whole
    // messages for tests that read the fields.
    std::vector<tagLogicMsg> Zooms()
    {
        std::vector<tagLogicMsg> seen;
        for (const tagLogicMsg& r : DorvanPostedRequests(StandIn(*m_context)))
            if (r.code == DORVAN_ZOOM_RECT || r.code == DORVAN_PLAYBACK_ZOOM)
                seen.push_back(r);
        return seen;
    }
    void Clear() { DorvanClearPostedRequests(StandIn(*m_context)); }
    // Cut to 32 bits, because window handles travel in 32-bit message fields and are compared with
    // those.
    static int32_t Handle(const CWnd& w) { return static_cast<int32_t>(w.GetSafeHwnd().Value()); }
    int32_t Pane() { return static_cast<int32_t>(room.MagnifierPane().Value()); }
    // The rectangle block a request carries at 16, read before the stand-in frees it.
    static bool RectOf(const tagLogicMsg& r, tagRect4* out)
    {
        const uint32_t handle = static_cast<uint32_t>(r.GetInt(16));
        // A block smaller than the rectangle gives false, so the copy below does not read beyond
        // its end.
        if (DorvanBlockSize(handle) < sizeof(tagRect4))
            return false;
        std::memcpy(out, DorvanBlockFromHandle(handle), sizeof(tagRect4));
        return true;
    }
    CRect Placed()
    {
        CRect r;
        room.GetWindowRect(&r);
        return r;
    }

    std::unique_ptr<CCommonData> m_context;
    tagDorvanBlockCounts m_before;
    kavo::test::CManualTimers timers;
    CWnd source;
    CWnd other;
    CPlaybackForRoomDlg room;
};

// Walks through three openings. The first has no earlier source, so it sends a zoom-on and nothing
// before it. The second names the same channel and needs no wait. The third names another device,
// so the old zoom is switched off before the new one is switched on.
TEST_F(PlaybackMagnifier, ZoomOnWaitsTenMillisecondsAndTheSameChannelOnlyMovesTheRegion)
{
    Show("D1", 0);
    EXPECT_TRUE(Requests().empty()) << "no zoom-off without a previous source";
    timers.Advance(10);
    EXPECT_EQ(Requests(), std::vector<std::string>({"519 on"}));
    EXPECT_TRUE(room.IsWindowVisible());
    CRect placed;
    room.GetWindowRect(&placed);
    EXPECT_EQ(placed.Width(), 200);
    EXPECT_EQ(placed.Height(), 120);

    // Hiding accounts for the "519 off" in the next list. The source is still remembered, so
    // showing the same channel again adds just a 518.
    room.ShowWindow(SW_HIDE);
    Show("D1", 0);
    EXPECT_EQ(Requests(), std::vector<std::string>({"519 on", "519 off", "518"})) << "also after hiding";

    DorvanClearPostedRequests(StandIn(*m_context));
    Show("D2", 3);
    timers.Advance(10);
    EXPECT_EQ(Requests(), std::vector<std::string>({"519 off", "519 on"}));
}

TEST_F(PlaybackMagnifier, AMouseMoveSendsZoomOffThenZoomOn)
{
    Show("D1", 0);
    timers.Advance(10);
    DorvanClearPostedRequests(StandIn(*m_context));
    // No timer is advanced after the move: with the source already open, both requests go out at
    // once.
    room.OnPaneMouseMove();
    EXPECT_EQ(Requests(), std::vector<std::string>({"519 off", "519 on"}));
}

// A channel of -1 and an empty source window are each enough to refuse. The 20 ms run past the
// usual wait, so a zoom-on that was merely delayed would show up here.
TEST_F(PlaybackMagnifier, NothingOpensWithoutAChannelOrASource)
{
    room.ShowZoom(100, 60, "D1", -1, source.GetSafeHwnd(), 300, 250, 150, 120, 250, 180);
    room.ShowZoom(100, 60, "D1", 0, HWND(), 300, 250, 150, 120, 250, 180);
    timers.Advance(20);
    EXPECT_TRUE(Requests().empty());
    EXPECT_FALSE(room.IsWindowVisible());
}

// The return value says whether the result was meant for the magnifier. A result for the source
// pane gives false, so it is left for others to handle.
TEST_F(PlaybackMagnifier, ClaimsOnlyThePlayResultsOfItsOwnPane)
{
    const PaneHandle pane = static_cast<PaneHandle>(room.MagnifierPane().Value());
    EXPECT_TRUE(room.HandlePlayResult(pane, 0, 0));
    EXPECT_TRUE(room.HandlePlayResult(pane, 431, 1)) << "a failure of its pane is claimed and changes nothing";
    EXPECT_FALSE(room.HandlePlayResult(static_cast<PaneHandle>(source.GetSafeHwnd().Value()), 0, 0));
}

// Codes and offsets are written as numbers, so a changed field constant makes this test fail
// instead of moving along with it.
TEST_F(PlaybackMagnifier, AZoomOnCarriesSourcePaneRectangleOnFlagAndDevice)
{
    room.ShowZoom(100, 60, "D1", 5, source.GetSafeHwnd(), 300, 250, 150, 120, 250, 180);
    timers.Advance(10);
    const std::vector<tagLogicMsg> z = Zooms();
    ASSERT_EQ(z.size(), 1u);
    const tagLogicMsg& on = z[0];
    EXPECT_EQ(on.code, 519);
    EXPECT_EQ(on.GetInt(8), Handle(source)) << "source window at 8";
    EXPECT_EQ(on.GetInt(12), Pane()) << "magnifier pane at 12";
    EXPECT_EQ(on.GetInt(40), 1);
    EXPECT_EQ(on.GetInt(44), 0);
    EXPECT_EQ(on.GetDeviceId(), "D1");
    EXPECT_EQ(on.GetInt(4), 0);
    tagRect4 rect{};
    ASSERT_TRUE(RectOf(on, &rect)) << "a rectangle block at 16";
    EXPECT_EQ(rect.left, 150);
    EXPECT_EQ(rect.top, 120);
    EXPECT_EQ(rect.right, 250);
    EXPECT_EQ(rect.bottom, 180);
}

// In a 518 the fields differ from a 519: the magnifier pane moves to 8, where a 519 has the source
// window, and the channel takes 12.
TEST_F(PlaybackMagnifier, TheSameChannelSendsARegionRequestWithPaneFirstAndChannelSecond)
{
    room.ShowZoom(100, 60, "D1", 5, source.GetSafeHwnd(), 300, 250, 150, 120, 250, 180);
    timers.Advance(10);
    Clear();
    room.ShowZoom(100, 60, "D1", 5, source.GetSafeHwnd(), 310, 260, 160, 130, 260, 190);
    timers.Advance(10);
    std::vector<tagLogicMsg> z = Zooms();
    ASSERT_EQ(z.size(), 1u) << "only request 518";
    EXPECT_EQ(z[0].code, 518);
    EXPECT_EQ(z[0].GetInt(8), Pane()) << "magnifier pane at 8";
    EXPECT_EQ(z[0].GetInt(12), 5) << "channel at 12";
    EXPECT_EQ(z[0].GetInt(40), 0);
    EXPECT_EQ(z[0].GetDeviceId(), "D1");
    tagRect4 rect{};
    ASSERT_TRUE(RectOf(z[0], &rect));
    EXPECT_EQ(rect.left, 160);
    EXPECT_EQ(rect.top, 130);
    EXPECT_EQ(rect.right, 260);
    EXPECT_EQ(rect.bottom, 190);

    Clear();
    // The stop shows which region was kept. It carries 150, from the zoom-on, and not the 160 that
    // the 518 sent.
    room.StopZoom(source.GetSafeHwnd());
    z = Zooms();
    ASSERT_EQ(z.size(), 1u);
    ASSERT_TRUE(RectOf(z[0], &rect));
    EXPECT_EQ(rect.left, 150) << "a 518 leaves the kept region as it was";
    EXPECT_EQ(rect.bottom, 180);
}

TEST_F(PlaybackMagnifier, StopZoomSendsZoomOffForTheGivenWindowAndLeavesTheWindowInPlace)
{
    room.ShowZoom(100, 60, "D1", 5, source.GetSafeHwnd(), 300, 250, 150, 120, 250, 180);
    timers.Advance(10);
    const CRect before = Placed();
    Clear();
    // The stop names a window that is not the current source. That window goes into the request,
    // while region and device id still come from what the magnifier kept.
    room.StopZoom(other.GetSafeHwnd());
    const std::vector<tagLogicMsg> z = Zooms();
    ASSERT_EQ(z.size(), 1u);
    EXPECT_EQ(z[0].code, 519);
    EXPECT_EQ(z[0].GetInt(8), Handle(other)) << "the window given to the stop";
    EXPECT_EQ(z[0].GetInt(12), Pane());
    tagRect4 rect{};
    ASSERT_TRUE(RectOf(z[0], &rect)) << "the kept region";
    EXPECT_EQ(rect.left, 150);
    EXPECT_EQ(rect.top, 120);
    EXPECT_EQ(rect.right, 250);
    EXPECT_EQ(rect.bottom, 180);
    EXPECT_EQ(z[0].GetInt(40), 0);
    EXPECT_EQ(z[0].GetDeviceId(), "D1") << "the member device id";
    EXPECT_TRUE(room.IsWindowVisible()) << "neither hidden";
    EXPECT_EQ(Placed(), before) << "nor moved";

    Clear();
    room.StopZoom(HWND());
    EXPECT_TRUE(Zooms().empty()) << "no window: nothing";
}

// The device is the same, so a different channel alone is enough to change the source. The
// zoom-off has to carry the old window and rectangle, which means it is built before the new
// values replace them.
TEST_F(PlaybackMagnifier, AnotherChannelStopsThePreviousSourceThenZoomsOnTheNewOne)
{
    room.ShowZoom(100, 60, "D1", 5, source.GetSafeHwnd(), 300, 250, 150, 120, 250, 180);
    timers.Advance(10);
    Clear();
    room.ShowZoom(100, 60, "D1", 6, other.GetSafeHwnd(), 700, 250, 160, 130, 260, 190);
    timers.Advance(10);
    const std::vector<tagLogicMsg> z = Zooms();
    ASSERT_EQ(z.size(), 2u);
    EXPECT_EQ(z[0].code, 519);
    EXPECT_EQ(z[0].GetInt(40), 0);
    EXPECT_EQ(z[0].GetInt(8), Handle(source)) << "zoom off for the previous source window";
    tagRect4 rect{};
    ASSERT_TRUE(RectOf(z[0], &rect));
    EXPECT_EQ(rect.left, 150) << "the previous region";
    EXPECT_EQ(z[1].code, 519);
    EXPECT_EQ(z[1].GetInt(40), 1);
    EXPECT_EQ(z[1].GetInt(8), Handle(other));
    EXPECT_EQ(z[1].GetInt(12), Pane());
    ASSERT_TRUE(RectOf(z[1], &rect));
    EXPECT_EQ(rect.left, 160) << "the new rectangle";
    EXPECT_EQ(rect.bottom, 190);
}

// Sends real wheel messages, so the window's handler is tested along with the rule. Two turns give
// 3 times; three more reach 4 on the second and change nothing on the third. Five turns back reach
// 2 on the fourth, and the fifth has no effect.
TEST_F(PlaybackMagnifier, TheWheelThroughTheWindowSizesItAndSendsNothing)
{
    room.ShowZoom(100, 60, "D1", 5, source.GetSafeHwnd(), 300, 250, 150, 120, 250, 180);
    timers.Advance(10);
    Clear();
    const HWND w = room.GetSafeHwnd();
    kavo::test::Wheel(w, 120);
    kavo::test::Wheel(w, 120);
    EXPECT_EQ(Placed().Width(), 300);
    EXPECT_EQ(Placed().Height(), 180);
    kavo::test::Wheel(w, 120);
    kavo::test::Wheel(w, 120);
    kavo::test::Wheel(w, 120);
    EXPECT_EQ(Placed().Width(), 400);
    EXPECT_EQ(Placed().Height(), 240);
    for (int i = 0; i < 5; ++i)
        kavo::test::Wheel(w, -120);
    EXPECT_EQ(Placed().Width(), 200);
    EXPECT_EQ(Placed().Height(), 120);
    EXPECT_TRUE(Zooms().empty()) << "the wheel sends no request";
}

// The dispatcher hides the magnifier after a stop result for its source
// (window at 40) and before the playback window sees a report of the end of
// the source's recording (1 at 8, window at 32); hiding sends a zoom-off.
TEST_F(PlaybackMagnifier, AStopOrAnEndOfTheSourcesRecordingHidesItThroughTheDispatcher)
{
    tagLogicMsg stop = MakeLogicMsg(504);
    stop.SetInt(12, Handle(source));
    stop.SetInt(40, Handle(source));
    tagLogicMsg ended = MakeLogicMsg(506);
    ended.SetInt(8, 1);
    ended.SetInt(32, Handle(source));
    int x = 300;
    for (const tagLogicMsg& event : {stop, ended}) {
        SCOPED_TRACE(event.code);
        // A new place each time: at an unchanged top-left the window is not shown again.
        x += 20;
        room.ShowZoom(100, 60, "D1", 5, source.GetSafeHwnd(), x, 250, 150, 120, 250, 180);
        timers.Advance(10);
        ASSERT_TRUE(room.IsWindowVisible());
        // Clears the requests of the opening, so the first one found below is the zoom-off sent by
        // hiding.
        Clear();
        DorvanInjectEvent(StandIn(*m_context), event);
        DorvanRunPending(StandIn(*m_context));
        m_context->m_msgWnd.DrainQueue();
        EXPECT_TRUE(kavo::test::PumpUntil([&] { return !room.IsWindowVisible(); }, 3000));
        const std::vector<tagLogicMsg> z = Zooms();
        ASSERT_FALSE(z.empty()) << "hiding sends a zoom-off";
        EXPECT_EQ(z[0].code, DORVAN_PLAYBACK_ZOOM);
        EXPECT_EQ(z[0].GetInt(40), 0);
        EXPECT_EQ(z[0].GetInt(8), Handle(source));
    }
}

// The source pane lies at (100, 100)-(452, 388) of the screen; the region is
// 100 x 60 pixels.
TEST_F(PlaybackMagnifier, AMouseMoveDragsTheRegionAndStopsItAtThePaneEdges)
{
    room.ShowZoom(100, 60, "D1", 5, source.GetSafeHwnd(), 300, 250, 150, 120, 250, 180);
    timers.Advance(10);
    ASSERT_EQ(Placed().TopLeft(), CPoint(200, 190));
    Clear();
    // The cursor and the message name the same point, as the window's corner (200, 190) plus (1,
    // 1) is (201, 191). The region around it runs from (151, 161) to (251, 221) on screen, which
    // is (51, 61) to (151, 121) within the pane.
    SetCursorPos(201, 191);
    kavo::test::MouseMove(room.MagnifierPane(), POINT{1, 1});
    std::vector<tagLogicMsg> z = Zooms();
    ASSERT_EQ(z.size(), 2u);
    EXPECT_EQ(z[0].GetInt(40), 0) << "zoom off first";
    EXPECT_EQ(z[1].GetInt(40), 1);
    tagRect4 rect{};
    ASSERT_TRUE(RectOf(z[1], &rect));
    EXPECT_EQ(rect.left, 51);
    EXPECT_EQ(rect.top, 61);
    EXPECT_EQ(rect.right, 151);
    EXPECT_EQ(rect.bottom, 121);
    EXPECT_EQ(Placed().TopLeft(), CPoint(101, 131)) << "centred on the new region";

    Clear();
    // The window now lies at (101, 131). A centre of 101 would put the left edge outside the pane,
    // so it is held at 150 and the region starts at 0; downwards, 131 - 30 - 100 gives 1.
    SetCursorPos(101, 131);
    kavo::test::MouseMove(room.MagnifierPane(), POINT{0, 0});
    z = Zooms();
    ASSERT_EQ(z.size(), 2u);
    ASSERT_TRUE(RectOf(z[1], &rect));
    EXPECT_EQ(rect.left, 0) << "stopped at the pane's left edge";
    EXPECT_EQ(rect.top, 1);
    EXPECT_EQ(rect.right, 100);
    EXPECT_EQ(rect.bottom, 61);
}

// Hidden by the end of its source and drawn again, the magnifier is shown
// whether its top-left changes or not (where it stays, a hidden magnifier
// would take the picture out of sight); it moves only when the place changed.
TEST_F(PlaybackMagnifier, AHiddenMagnifierDrawnAgainIsShownAndMovesOnlyWhereItsPlaceChanges)
{
    // Opens and runs the wait in one step, so the cases below need not care whether that opening
    // was delayed.
    const auto showAt = [this](int x, int y) {
        room.ShowZoom(100, 60, "D1", 0, source.GetSafeHwnd(), x, y, 150, 120, 250, 180);
        timers.Advance(10);
    };
    showAt(300, 250);
    ASSERT_TRUE(room.IsWindowVisible());
    const CRect first = Placed();
    struct Case
    {
        int x, y;
        int dx;   // how far the magnifier moves right
    } cases[] = {{300, 250, 0}, {320, 250, 20}};
    // Both cases are measured from the first place. That works because the first case leaves the
    // window where it was, so the second starts from there and moves by the full 20.
    for (const Case& c : cases) {
        room.ShowWindow(SW_HIDE);
        showAt(c.x, c.y);
        EXPECT_TRUE(room.IsWindowVisible()) << c.x << "," << c.y;
        CRect expected = first;
        expected.OffsetRect(c.dx, 0);
        EXPECT_EQ(Placed(), expected) << c.x << "," << c.y;
    }
}

} // namespace

namespace {

// The player's magnifier: opening for another port waits for the old
// display to end, the same port opens at once; the wheel sizes it.
class LocalMagnifier : public testing::Test
{
protected:
    // The player is set before the window is created. TearDown goes the other way: the windows are
    // destroyed before the player instance is given up.
    void SetUp() override
    {
        ASSERT_TRUE(source.CreateEx(0, nullptr, L"pane", WS_POPUP | WS_VISIBLE, 100, 100, 352, 288, HWND(), HMENU()));
        room.m_pPlayer = CKavoMPlayer::Instance(true);
        ASSERT_TRUE(room.CreateHidden(nullptr));
    }
    void TearDown() override
    {
        room.DestroyWindow();
        source.DestroyWindow();
        CKavoMPlayer::unInstance();
    }

    SIZE Size()
    {
        CRect r;
        room.GetWindowRect(&r);
        return SIZE{r.Width(), r.Height()};
    }

    kavo::test::CManualTimers timers;
    CWnd source;
    CLocalFileForRoomDlg room;
};

// Port 3 is new to the room, so it opens after the wait. The second call names port 3 again and
// takes effect without advancing the timers; it also drops the zoom of 3 set by the wheel, so the
// width falls from 300 to 200.
TEST_F(LocalMagnifier, AnotherPortOpensAfterTheWaitAndTheWheelSizesIt)
{
    room.ShowZoom(3, 100, 60, source.GetSafeHwnd(), 300, 250, 150, 120, 250, 180);
    EXPECT_FALSE(room.IsWindowVisible()) << "the old display ends first";
    timers.Advance(10);
    ASSERT_TRUE(room.IsWindowVisible());
    EXPECT_EQ(room.m_nPort, 3);
    CRect placed;
    room.GetWindowRect(&placed);
    EXPECT_EQ(placed, CRect(200, 190, 400, 310)) << "twice the region, centred on its point";
    kavo::test::Wheel(room.GetSafeHwnd(), 120, POINT{300, 250});
    kavo::test::Wheel(room.GetSafeHwnd(), 120, POINT{300, 250});
    kavo::test::PumpEvents();
    EXPECT_EQ(Size().cx, 300);
    EXPECT_EQ(Size().cy, 180);

    room.ShowZoom(3, 100, 60, source.GetSafeHwnd(), 310, 250, 160, 120, 260, 180);
    EXPECT_EQ(Size().cx, 200) << "the same port opens again at once, at twice the region";
    EXPECT_EQ(room.m_region.left, 160);

    // Hiding also forgets the source pane, so no window is held after the display has ended.
    room.HideZoom();
    EXPECT_FALSE(room.IsWindowVisible());
    EXPECT_FALSE(room.m_source);
}

TEST_F(LocalMagnifier, NothingOpensWithoutASourcePane)
{
    room.ShowZoom(3, 100, 60, HWND(), 300, 250, 150, 120, 250, 180);
    // Goes past the 10 ms wait, so an opening that was merely postponed would be noticed.
    timers.Advance(20);
    EXPECT_FALSE(room.IsWindowVisible());
}

} // namespace
