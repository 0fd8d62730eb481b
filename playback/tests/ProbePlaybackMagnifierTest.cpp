/*
 * Puts CPlaybackForRoomDlg over two plain source windows and checks the requests it posts, 519 for
 * zoom on or off and 518 for a moved region, as well as its own place, size and visibility. The
 * fixture builds a simulated world, a context with a router and the windows; a test then calls
 * ShowZoom, moves the manual timers on by 10 ms and reads what was posted. Clear between steps
 * keeps earlier requests out of the next count. The expected positions rest on a region of 100 x
 * 60 source pixels and a window that starts at 200 x 120 around the cursor point.
 */
#include "core/context/CommonData.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/World.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Cursor.h"
#include "playback/PlaybackForRoomDlg.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

// The remote playback magnifier read from its requests' bytes, its window
// and the events that reach it through the dispatcher.

namespace {

// The layout is that of the block a zoom request points to, four 32-bit integers or 16 bytes;
// RectOf copies raw bytes into it, so the order of the fields matters.
struct tagRect4
{
    int32_t left, top, right, bottom;
};

class ProbePlaybackMagnifier : public testing::Test
{
protected:
    void SetUp() override
    {
        auto world = std::make_shared<CSimWorld>();
        world->SetUser({"admin", "admin", true, false, {}});
        DorvanUseWorld(world);
        tagDorvanSettings settings;
        settings.answerDelayMs = 0;
        // Answers come when a test calls DorvanRunPending, not at a moment of their own.
        settings.manualSteps = true;
        DorvanSetSettings(settings);
        tagContextParts parts;
        parts.createRouter = [](CCommonData& context) { return RoutingThatReloadsTheDirectory(context); };
        m_context = std::make_unique<CCommonData>(parts);
        // Popups without a border, so the client origin is the window's corner: screen point (300,
        // 250) is (200, 150) in this pane.
        ASSERT_TRUE(source.CreateEx(0, nullptr, L"pane", WS_POPUP | WS_VISIBLE, 100, 100, 352, 288, HWND(), HMENU()));
        ASSERT_TRUE(other.CreateEx(0, nullptr, L"pane2", WS_POPUP | WS_VISIBLE, 500, 100, 352, 288, HWND(), HMENU()));
        ASSERT_TRUE(room.CreateHidden(nullptr));
    }

    void TearDown() override
    {
        // The windows go while the context still exists, then what is pending is run, and the
        // context is released after that. The settings are put back to their defaults because they
        // do not belong to this fixture's objects and would reach the next test.
        room.DestroyWindow();
        other.DestroyWindow();
        source.DestroyWindow();
        DorvanRunPending(m_context->m_dorvan);
        m_context.reset();
        DorvanSetSettings(tagDorvanSettings());
    }

    // Only codes 518 and 519 are kept, so other traffic does not disturb the counts. The messages
    // are copies: a later Clear does not empty a vector already taken.
    std::vector<tagLogicMsg> Zooms()
    {
        std::vector<tagLogicMsg> seen;
        for (const tagLogicMsg& r : DorvanPostedRequests(m_context->m_dorvan))
            if (r.code == 518 || r.code == 519)
                seen.push_back(r);
        return seen;
    }

    void Clear() { DorvanClearPostedRequests(m_context->m_dorvan); }

    static int32_t Handle(const CWnd& w) { return static_cast<int32_t>(w.GetSafeHwnd().Value()); }
    int32_t Pane() { return static_cast<int32_t>(room.MagnifierPane().Value()); }

    static bool RectOf(const tagLogicMsg& r, tagRect4* out)
    {
        // The field at 16 holds no coordinates but the handle of a memory block. A block under 16
        // bytes gives false and leaves the output untouched, so callers assert the result before
        // they look at an edge.
        const uint32_t handle = static_cast<uint32_t>(r.GetInt(16));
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
    kavo::test::CManualTimers timers;
    CWnd source;
    CWnd other;
    CPlaybackForRoomDlg room;
};

TEST_F(ProbePlaybackMagnifier, AZoomOnCarriesSourcePaneRectangleOnFlagAndDevice)
{
    // The numbers fit together: cursor (300, 250) is (200, 150) inside the pane, and half of 100 x
    // 60 to either side gives 150 to 250 and 120 to 180.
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

TEST_F(ProbePlaybackMagnifier, TheSameChannelSendsARegionRequestWithPaneFirstAndChannelSecond)
{
    room.ShowZoom(100, 60, "D1", 5, source.GetSafeHwnd(), 300, 250, 150, 120, 250, 180);
    timers.Advance(10);
    Clear();
    // Same device, channel and source with the cursor 10 pixels further each way: one 518 moves
    // the region, with no off and on pair.
    room.ShowZoom(100, 60, "D1", 5, source.GetSafeHwnd(), 310, 260, 160, 130, 260, 190);
    timers.Advance(10);
    std::vector<tagLogicMsg> z = Zooms();
    ASSERT_EQ(z.size(), 1u) << "only request 518";
    EXPECT_EQ(z[0].code, 518);
    // In a 519 the pane is at 12 and the source window at 8; here the pane takes 8 and the channel
    // 12.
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
    room.StopZoom(source.GetSafeHwnd());
    z = Zooms();
    ASSERT_EQ(z.size(), 1u);
    ASSERT_TRUE(RectOf(z[0], &rect));
    EXPECT_EQ(rect.left, 150) << "a 518 leaves the kept region as it was";
    EXPECT_EQ(rect.bottom, 180);
}

TEST_F(ProbePlaybackMagnifier, StopZoomSendsZoomOffForTheGivenWindowAndLeavesTheWindowInPlace)
{
    room.ShowZoom(100, 60, "D1", 5, source.GetSafeHwnd(), 300, 250, 150, 120, 250, 180);
    timers.Advance(10);
    const CRect before = Placed();
    Clear();
    // This window was not zoomed, which separates what a stop takes from its argument, the handle,
    // from what it takes from the members, the region and device id.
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

TEST_F(ProbePlaybackMagnifier, AnotherChannelStopsThePreviousSourceThenZoomsOnTheNewOne)
{
    room.ShowZoom(100, 60, "D1", 5, source.GetSafeHwnd(), 300, 250, 150, 120, 250, 180);
    timers.Advance(10);
    Clear();
    // The new region starts at 160 instead of 150 so that the off, with the old rectangle, can be
    // told from the on.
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

TEST_F(ProbePlaybackMagnifier, HidingSendsZoomOffAndTheMembersSurvive)
{
    room.ShowZoom(100, 60, "D1", 5, source.GetSafeHwnd(), 300, 250, 150, 120, 250, 180);
    timers.Advance(10);
    Clear();
    room.ShowWindow(SW_HIDE);
    const std::vector<tagLogicMsg> z = Zooms();
    ASSERT_EQ(z.size(), 1u);
    EXPECT_EQ(z[0].code, 519);
    EXPECT_EQ(z[0].GetInt(40), 0);
    EXPECT_EQ(z[0].GetInt(8), Handle(source));
    EXPECT_STREQ(room.m_szDeviceId, "D1");
    EXPECT_EQ(room.m_nChannel, 5);
}

TEST_F(ProbePlaybackMagnifier, ReopeningAtTheSamePlaceAfterHidingDoesNotShowIt)
{
    room.ShowZoom(100, 60, "D1", 5, source.GetSafeHwnd(), 300, 250, 150, 120, 250, 180);
    timers.Advance(10);
    room.ShowWindow(SW_HIDE);
    // Cursor (300, 250) less half of 200 x 120 gives (200, 190) again, the corner the hidden
    // window still has.
    room.ShowZoom(100, 60, "D1", 5, source.GetSafeHwnd(), 300, 250, 150, 120, 250, 180);
    timers.Advance(10);
    EXPECT_FALSE(room.IsWindowVisible()) << "top-left unchanged: nothing happens, not even the showing";
}

TEST_F(ProbePlaybackMagnifier, TheWheelThroughTheWindowSizesItAndSendsNothing)
{
    room.ShowZoom(100, 60, "D1", 5, source.GetSafeHwnd(), 300, 250, 150, 120, 250, 180);
    timers.Advance(10);
    Clear();
    const HWND w = room.GetSafeHwnd();
    // Two notches take 200 x 120 to 300 x 180, so 50 x 30 each on average. Three more would make
    // 450 x 270 at that rate, but growth stops at 400 x 240; five back would make 150 x 90, but it
    // stops at 200 x 120.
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

TEST_F(ProbePlaybackMagnifier, AStopResultForTheSourceHidesTheMagnifierThroughTheDispatcher)
{
    room.ShowZoom(100, 60, "D1", 5, source.GetSafeHwnd(), 300, 250, 150, 120, 250, 180);
    timers.Advance(10);
    ASSERT_TRUE(room.IsWindowVisible());
    Clear();
    tagLogicMsg stop = MakeLogicMsg(504);
    stop.SetInt(12, Handle(source));
    stop.SetInt(40, Handle(source));
    // The result takes several hops to the window: pending events run, the context's message
    // window drains its queue, then messages are pumped for up to 3 seconds.
    DorvanInjectEvent(m_context->m_dorvan, stop);
    DorvanRunPending(m_context->m_dorvan);
    m_context->m_msgWnd.DrainQueue();
    EXPECT_TRUE(kavo::test::PumpUntil([&] { return !room.IsWindowVisible(); }, 3000));
    const std::vector<tagLogicMsg> z = Zooms();
    ASSERT_FALSE(z.empty()) << "hiding sends a zoom-off";
    EXPECT_EQ(z[0].code, 519);
    EXPECT_EQ(z[0].GetInt(40), 0);
}


// The source pane lies at (100, 100)-(452, 388) of the screen; the region is
// 100 x 60 pixels.
TEST_F(ProbePlaybackMagnifier, AMouseMoveDragsTheRegionAndStopsItAtThePaneEdges)
{
    room.ShowZoom(100, 60, "D1", 5, source.GetSafeHwnd(), 300, 250, 150, 120, 250, 180);
    timers.Advance(10);
    ASSERT_EQ(Placed().TopLeft(), CPoint(200, 190));
    Clear();
    // Cursor (201, 191) is (101, 91) inside the pane; less half the region this gives (51, 61) for
    // its top left. The window follows: (201, 191) less (100, 60) is (101, 131).
    SetCursorPos(201, 191);
    kavo::test::MouseMove(room.MagnifierPane(), POINT{1, 1});
    std::vector<tagLogicMsg> z = Zooms();
    // A drag goes out as an off and an on, unlike the single 518 that ShowZoom sends for the same
    // channel.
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
    // Now the cursor is at (1, 31) in the pane. The left edge would be -49 and is held at 0, and
    // the region keeps its width, so the right edge is 100 and not 51.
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

} // namespace
