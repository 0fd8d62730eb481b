#include "core/context/CommonData.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/World.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/kavomplayer/KavoMPlayer.h"
#include "playback/LocalFileForRoomDlg.h"
#include "playback/MagnifierRules.h"
#include "playback/PlaybackForRoomDlg.h"

#include <gtest/gtest.h>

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
    bool placed = true;
    for (const int delta : c.turns)
        placed = magnifier::StepZoom(&zoom, delta);
    const magnifier::tagRoomPlace place = magnifier::PlaceRoom(POINT{500, 400}, 100, 60, zoom);
    EXPECT_EQ(place.size.cx, c.width);
    EXPECT_EQ(place.size.cy, c.height);
    EXPECT_EQ(place.corner.x, 500 - c.width / 2) << "centred on the rectangle";
    EXPECT_EQ(placed, c.lastPlaced);
}

INSTANTIATE_TEST_SUITE_P(Cases, MagnifierSizing, testing::ValuesIn(kWheelCases),
                         [](const testing::TestParamInfo<WheelCase>& info) { return std::string(info.param.name); });

TEST(MagnifierRegion, StopsAtThePaneEdgesAndOrdersADrawnRectangle)
{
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
    const RECT drawnBack = magnifier::OrderedRect(110, 70, 10, 10);
    const RECT drawn = magnifier::OrderedRect(10, 10, 110, 70);
    EXPECT_EQ(drawnBack.left, drawn.left);
    EXPECT_EQ(drawnBack.top, drawn.top);
    EXPECT_EQ(drawnBack.right, drawn.right);
    EXPECT_EQ(drawnBack.bottom, drawn.bottom);
}

// The playback magnifier against the device-service stand-in.
class PlaybackMagnifier : public testing::Test
{
protected:
    void SetUp() override
    {
        auto world = std::make_shared<CSimWorld>();
        world->SetUser({"admin", "admin", true, false, {}});
        DorvanUseWorld(world);
        tagDorvanSettings settings;
        settings.answerDelayMs = 0;
        settings.manualSteps = true;
        DorvanSetSettings(settings);
        m_before = DorvanBlockCounts();
        m_context = std::make_unique<CCommonData>(tagContextParts());
        ASSERT_TRUE(source.CreateEx(0, nullptr, L"pane", WS_POPUP | WS_VISIBLE, 100, 100, 352, 288, HWND(), HMENU()));
        ASSERT_TRUE(room.CreateHidden(nullptr));
        ASSERT_EQ(m_context->GetWindow(SLOT_PLAYBACK_FOR_ROOM), &room);
    }

    void TearDown() override
    {
        room.DestroyWindow();
        source.DestroyWindow();
        DorvanRunPending(m_context->m_dorvan);
        m_context.reset();
        DorvanSetSettings(tagDorvanSettings());
        const tagDorvanBlockCounts after = DorvanBlockCounts();
        EXPECT_EQ(after.taken - m_before.taken, after.freed - m_before.freed) << "every rectangle block freed";
        EXPECT_EQ(after.badFrees, m_before.badFrees);
    }

    // The 518 and 519 requests so far, as "518" or "519 on"/"519 off".
    std::vector<std::string> Requests()
    {
        std::vector<std::string> seen;
        for (const tagLogicMsg& r : DorvanPostedRequests(m_context->m_dorvan)) {
            if (r.code == DORVAN_ZOOM_RECT)
                seen.push_back("518");
            else if (r.code == DORVAN_PLAYBACK_ZOOM)
                seen.push_back(r.GetInt(PlaybackZoomField::kOn) ? "519 on" : "519 off");
        }
        return seen;
    }

    void Show(const char* deviceId, int channel)
    {
        room.ShowZoom(100, 60, deviceId, channel, source.GetSafeHwnd(), 300, 250, 150, 120, 250, 180);
    }

    std::unique_ptr<CCommonData> m_context;
    tagDorvanBlockCounts m_before;
    kavo::test::CManualTimers timers;
    CWnd source;
    CPlaybackForRoomDlg room;
};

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

    room.ShowWindow(SW_HIDE);
    Show("D1", 0);
    EXPECT_EQ(Requests(), std::vector<std::string>({"519 on", "519 off", "518"})) << "also after hiding";

    DorvanClearPostedRequests(m_context->m_dorvan);
    Show("D2", 3);
    timers.Advance(10);
    EXPECT_EQ(Requests(), std::vector<std::string>({"519 off", "519 on"}));
}

TEST_F(PlaybackMagnifier, AMouseMoveSendsZoomOffThenZoomOn)
{
    Show("D1", 0);
    timers.Advance(10);
    DorvanClearPostedRequests(m_context->m_dorvan);
    room.OnPaneMouseMove();
    EXPECT_EQ(Requests(), std::vector<std::string>({"519 off", "519 on"}));
}

TEST_F(PlaybackMagnifier, NothingOpensWithoutAChannelOrASource)
{
    room.ShowZoom(100, 60, "D1", -1, source.GetSafeHwnd(), 300, 250, 150, 120, 250, 180);
    room.ShowZoom(100, 60, "D1", 0, HWND(), 300, 250, 150, 120, 250, 180);
    timers.Advance(20);
    EXPECT_TRUE(Requests().empty());
    EXPECT_FALSE(room.IsWindowVisible());
}

TEST_F(PlaybackMagnifier, ClaimsOnlyThePlayResultsOfItsOwnPane)
{
    const PaneHandle pane = static_cast<PaneHandle>(room.MagnifierPane().Value());
    EXPECT_TRUE(room.HandlePlayResult(pane, 0, 0));
    EXPECT_TRUE(room.HandlePlayResult(pane, 431, 1)) << "a failure of its pane is claimed and changes nothing";
    EXPECT_FALSE(room.HandlePlayResult(static_cast<PaneHandle>(source.GetSafeHwnd().Value()), 0, 0));
}

} // namespace

namespace {

// The player's magnifier: opening for another port waits for the old
// display to end, the same port opens at once; the wheel sizes it.
class LocalMagnifier : public testing::Test
{
protected:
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

    room.HideZoom();
    EXPECT_FALSE(room.IsWindowVisible());
    EXPECT_FALSE(room.m_source);
}

TEST_F(LocalMagnifier, NothingOpensWithoutASourcePane)
{
    room.ShowZoom(3, 100, 60, HWND(), 300, 250, 150, 120, 250, 180);
    timers.Advance(20);
    EXPECT_FALSE(room.IsWindowVisible());
}

} // namespace
