// The digital zoom window: placement around the rectangle's centre, the part
// kept inside the source window, the wheel's steps and sizes, and the requests
// of a first and a second rectangle, and of none without a source.

#include "liveview/tests/BottomToolTestWorld.h"

#include "core/events/EventRouting.h"
#include "liveview/VideoForRoomDlg.h"
#include "liveview/ZoomRules.h"
#include "platform/marlet/detail/GridWidget.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Cursor.h"
#include "res/resource.h"

#include <vector>

namespace bartest {
namespace {

// The size is the rectangle times the factor, and the corner lies half that size before the
// centre. For 25 x 25 at 2.5, 62.5 becomes 62 and 10 - 31.25 = -21.25 becomes -21, where rounding
// down would give -22.
TEST(ZoomRules, PlacementAroundTheCentre)
{
    struct Case { const char* name; POINT centre; int w, h; float z; POINT corner; SIZE size; };
    const Case cases[] = {
        {"twice", {300, 200}, 100, 60, 2.0f, {200, 140}, {200, 120}},
        {"two and a half", {300, 200}, 100, 60, 2.5f, {175, 125}, {250, 150}},
        {"near the origin truncates toward zero", {10, 10}, 25, 25, 2.5f, {-21, -21}, {62, 62}},
    };
    for (const Case& c : cases) {
        const tagZoomPlace place = PlaceZoom(c.centre, c.w, c.h, c.z);
        EXPECT_EQ(place.corner.x, c.corner.x) << c.name;
        EXPECT_EQ(place.corner.y, c.corner.y) << c.name;
        EXPECT_EQ(place.size.cx, c.size.cx) << c.name;
        EXPECT_EQ(place.size.cy, c.size.cy) << c.name;
    }
}

// The centre keeps half the part's size away from each edge. For a part of 100 x 60 in this
// source, x stays within 150 to 450 and y within 130 to 370, so a cursor at x = 110 gives 150.
TEST(ZoomRules, PartStaysInsideTheSourceWindow)
{
    const RECT source = {100, 100, 500, 400};
    struct Case { const char* name; POINT cursor; POINT centre; };
    const Case cases[] = {
        {"inside", {300, 250}, {300, 250}},
        {"near the left edge", {110, 250}, {150, 250}},
        {"past the right edge", {495, 250}, {450, 250}},
        {"top left corner", {90, 90}, {150, 130}},
        {"bottom", {300, 399}, {300, 370}},
    };
    for (const Case& c : cases) {
        const POINT centre = FollowCentre(c.cursor, source, 100, 60);
        EXPECT_EQ(centre.x, c.centre.x) << c.name;
        EXPECT_EQ(centre.y, c.centre.y) << c.name;
    }
}

// One notch of 120 moves the factor by 0.5. At a limit StepZoom returns false and leaves the
// factor as it was. Halves are exact in a float, so comparing with == is sound here.
TEST(ZoomRules, WheelStepsBetweenTwoAndFour)
{
    float z = kZoomMin;
    std::vector<float> seen;
    std::vector<bool> moved;
    for (int i = 0; i < 5; ++i) {
        moved.push_back(StepZoom(&z, 120));
        seen.push_back(z);
    }
    EXPECT_EQ(seen, (std::vector<float>{2.5f, 3.0f, 3.5f, 4.0f, 4.0f}));
    EXPECT_EQ(moved, (std::vector<bool>{true, true, true, true, false}));
    z = kZoomMin;
    EXPECT_FALSE(StepZoom(&z, -120));
    EXPECT_EQ(z, kZoomMin);
}

// Panel tests against the fake module, which holds what plays in each pane and records the
// requests sent. The tests clear that record before a step, so each expectation covers the step
// alone.
class ZoomPanel : public BottomToolFixture
{
protected:
    int Pane(int index) { return static_cast<int>(panel.m_VideoCtrl.GetWndHandle(index)); }
    // Replaces whatever the pane held with one entry. Panes given the same device and channel
    // count as the same channel for the zoom.
    void Play(int index, const char* deviceId, int channel)
    {
        module.windows[Pane(index)] = {CFakeDorvan::Entry(deviceId, channel, Pane(index), 1, 1)};
    }
    // Keeps the sending order but drops requests with other codes, so an index here need not match
    // one in module.Requests(). The second value is the switch, 1 for on and 0 for off; -1 marks a
    // code whose switch is not read.
    std::vector<std::pair<int, int64_t>> ZoomRequests()
    {
        std::vector<std::pair<int, int64_t>> codes;
        for (const tagLogicMsg& request : module.Requests())
            if (request.code == DORVAN_ZOOM_SWITCH || request.code == DORVAN_ZOOM_AGAIN ||
                request.code == DORVAN_CLOSE_VIDEO)
                codes.emplace_back(request.code,
                                   request.code == DORVAN_ZOOM_SWITCH ? request.GetInt64(ZoomField::kSwitch) : -1);
        return codes;
    }
    // The zoom window of a 50 x 30 rectangle dragged from (10, 10) to (60, 40) in the window: twice its
    // size, centred on the rectangle's centre (35, 25).
    CRect ExpectedZoomRect(int index)
    {
        // This gives (-15, -5) in the pane's client coordinates. The zoom window may begin left of
        // and above the pane, so the corner is compared on the screen.
        POINT corner = {35 - 50, 25 - 30};
        ::ClientToScreen(HWND::FromValue(static_cast<PaneHandle>(Pane(index))), &corner);
        return CRect(corner, CSize(100, 60));
    }
    CRect ZoomRect()
    {
        CRect rect;
        panel.GetZoomDlg()->GetWindowRect(&rect);
        return rect;
    }
};

// One zoom window is carried through the whole test, and each step relies on the state the step
// before left. Windows 0 and 1 play the same channel, window 2 that of another device.
TEST_F(ZoomPanel, SameChannelZoomsAgainAnotherEndsTheOldZoomFirst)
{
    Play(0, "3001", 0);
    Play(1, "3001", 0);
    Play(2, "5001", 0);
    const auto zoomSelect = [this] { return CGridWidget::FromHandle(panel.m_VideoCtrl.GetSafeHwnd())->State().zoomSelect; };
    panel.SendMessage(WM_COMMAND, IDC_MANAGE_ZOOM_MODE);
    ASSERT_TRUE(panel.IsZoomMode());
    EXPECT_EQ(zoomSelect(), 1) << "the grid takes rectangles in any window";
    module.ClearRequests();

    // Both x values are 10, so the rectangle has a height but no width.
    panel.OnCtrlDragRect(0, 10, 10, 10, 50, 0);
    EXPECT_TRUE(ZoomRequests().empty()) << "an empty rectangle does nothing";

    // Dragged from the bottom right to the top left, the rectangle must come out as the same 50 x
    // 30 one as when dragged the other way.
    panel.OnCtrlDragRect(0, 60, 40, 10, 10, 0);
    EXPECT_EQ(ZoomRequests(), (std::vector<std::pair<int, int64_t>>{{DORVAN_ZOOM_SWITCH, 1}}));
    CVideoForRoomDlg& zoom = *panel.GetZoomDlg();
    EXPECT_TRUE(zoom.IsWindowVisible());
    EXPECT_EQ(static_cast<int>(zoom.GetSource()), Pane(0));
    EXPECT_EQ(ZoomRect(), ExpectedZoomRect(0));

    module.ClearRequests();
    panel.OnCtrlDragRect(1, 10, 10, 60, 40, 0);
    EXPECT_EQ(ZoomRequests(), (std::vector<std::pair<int, int64_t>>{{DORVAN_ZOOM_SWITCH, 0}, {DORVAN_ZOOM_AGAIN, -1}}))
        << "window 0 leaves the zoom, the same channel zooms again";
    EXPECT_EQ(ZoomRect(), ExpectedZoomRect(1));

    module.ClearRequests();
    // The zoom pane still shows device 3001, so its video cannot be used again. It is closed
    // before the new window's switch goes on, where the step before needed only DORVAN_ZOOM_AGAIN.
    panel.OnCtrlDragRect(2, 10, 10, 60, 40, 0);
    // The panel releases the other windows, then the zoom ends its own source.
    EXPECT_EQ(ZoomRequests(), (std::vector<std::pair<int, int64_t>>{{DORVAN_ZOOM_SWITCH, 0},
                                                                   {DORVAN_ZOOM_SWITCH, 0},
                                                                   {DORVAN_CLOSE_VIDEO, -1},
                                                                   {DORVAN_ZOOM_SWITCH, 1}}));
    // Index 2 counts in the unfiltered list, so it is the close only while no other kind of
    // request is sent before it.
    const tagLogicMsg close = module.Requests()[2];
    EXPECT_EQ(close.GetInt(ZoomField::kRequester), ZoomField::kZoomRequester);
    // The close names the zoom's own pane as its source; the video in the panel's window keeps
    // playing.
    EXPECT_EQ(close.GetInt(ZoomField::kSource), static_cast<int>(zoom.GetZoomPane()));
    EXPECT_EQ(ZoomRect(), ExpectedZoomRect(2)) << "closing the old zoom keeps the new window's place and size";

    // The mouse over the zoom window: the hand, the keyboard focus, and the
    // magnified part follows it inside the new source window.
    panel.SetFocus();
    module.ClearRequests();
    const CRect shown = ZoomRect();
    // The real cursor and the message must name the same point. SetCursorPos takes screen
    // coordinates, while the mouse message carries client coordinates, hence the conversion in
    // between.
    POINT over = {shown.left + 20, shown.top + 20};
    ::SetCursorPos(over.x, over.y);
    const HWND zoomPane = HWND::FromValue(zoom.GetZoomPane());
    ::ScreenToClient(zoomPane, &over);
    kavo::test::MouseMove(zoomPane, over);
    // Moving the part switches the source off and on again, without closing the video.
    EXPECT_EQ(ZoomRequests(), (std::vector<std::pair<int, int64_t>>{{DORVAN_ZOOM_SWITCH, 0}, {DORVAN_ZOOM_SWITCH, 1}}));
    ASSERT_EQ(module.Requests().size(), 2u);
    EXPECT_EQ(module.Requests()[1].GetInt(ZoomField::kSource), Pane(2));
    EXPECT_TRUE(kavo::test::PumpUntil([&zoom] { return CWnd::GetFocus() == &zoom; })) << "the zoom takes the focus";
    // System cursors are shared, so loading the hand again gives the same handle and the two can
    // be compared.
    EXPECT_EQ(::GetCursor(), ::LoadCursor(HINSTANCE(), IDC_HAND));
    EXPECT_EQ(ZoomRect().Size(), CSize(100, 60));

    module.ClearRequests();
    // Hiding the window is enough to end the zoom: the source is switched off, the video closed
    // and the source forgotten.
    zoom.ShowWindow(SW_HIDE);
    EXPECT_EQ(ZoomRequests(), (std::vector<std::pair<int, int64_t>>{{DORVAN_ZOOM_SWITCH, 0}, {DORVAN_CLOSE_VIDEO, -1}}));
    EXPECT_EQ(zoom.GetSource(), PaneHandle());

    // The device's close answer for the zoom's own pane, through the
    // dispatcher: the answer to the close sent before a new zoom leaves that
    // zoom on; once the zoom window holds no zoom, it hides the window.
    panel.OnCtrlDragRect(2, 10, 10, 60, 40, 0);
    ASSERT_TRUE(zoom.IsWindowVisible());
    tagLogicMsg closed = MakeLogicMsg(DORVAN_CLOSE_VIDEO);
    closed.SetInt(ZoomField::kRequester, ZoomField::kZoomRequester);
    closed.SetInt(VideoField::kEventPane, static_cast<int>(zoom.GetZoomPane()));
    CEventRouting routing(*m_context, tagRouterParts{});
    // The same message is routed twice. Only the zoom's own state decides whether the window
    // stays, so a late answer cannot hide a zoom begun since.
    routing.Route(closed);
    EXPECT_TRUE(zoom.IsWindowVisible());
    EXPECT_EQ(static_cast<int>(zoom.GetSource()), Pane(2));
    zoom.CloseZoomVideo();
    routing.Route(closed);
    EXPECT_FALSE(zoom.IsWindowVisible());

    // The command toggles, so sending it a second time leaves the mode and the grid stops taking
    // rectangles.
    panel.SendMessage(WM_COMMAND, IDC_MANAGE_ZOOM_MODE);
    EXPECT_FALSE(panel.IsZoomMode());
    EXPECT_EQ(zoomSelect(), 0);
}

// The zoom window's magnification through its own wheel message.
TEST_F(ZoomPanel, WheelStepsBetweenTwoAndFourAndSizesTheWindow)
{
    module.windows[Pane(0)] = {CFakeDorvan::Entry("3001", 0, Pane(0), 1, 1)};
    panel.SendMessage(WM_COMMAND, IDC_MANAGE_ZOOM_MODE);
    ASSERT_TRUE(panel.IsZoomMode());
    panel.OnCtrlDragRect(0, 60, 40, 10, 10, 0);
    CVideoForRoomDlg& zoom = *panel.GetZoomDlg();
    ASSERT_TRUE(zoom.IsWindowVisible());
    CRect rect;
    zoom.GetWindowRect(&rect);
    // The sizes in the table start from here: the dragged 50 x 30 rectangle at factor 2.
    ASSERT_EQ(rect.Size(), CSize(100, 60));
    ::SetCursorPos(rect.CenterPoint().x, rect.CenterPoint().y);
    module.ClearRequests();
    // Five notches up and five down, the last of each at a limit, where factor and size stay. The
    // size is the rectangle times the factor, so 3.5 gives 175 x 105.
    const struct
    {
        short delta;
        float zoom;
        CSize size;
    } turns[] = {{120, 2.5f, {125, 75}},  {120, 3.0f, {150, 90}},  {120, 3.5f, {175, 105}}, {120, 4.0f, {200, 120}},
                 {120, 4.0f, {200, 120}}, {-120, 3.5f, {175, 105}}, {-120, 3.0f, {150, 90}}, {-120, 2.5f, {125, 75}},
                 {-120, 2.0f, {100, 60}}, {-120, 2.0f, {100, 60}}};
    for (const auto& t : turns) {
        // The wheel's delta is the signed high word of wParam; the cast to WORD keeps the bits of
        // -120. The position is in screen coordinates, unlike that of a mouse move.
        zoom.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(t.delta)),
                         MAKELPARAM(rect.CenterPoint().x, rect.CenterPoint().y));
        EXPECT_EQ(zoom.GetZoom(), t.zoom) << t.delta << " to " << t.zoom;
        CRect now;
        zoom.GetWindowRect(&now);
        EXPECT_EQ(now.Size(), t.size) << t.delta << " to " << t.zoom;
    }
    EXPECT_EQ(ZoomRequests().size(), 0u) << "the wheel sends nothing";
}

// The three inputs that keep StartZoom from doing anything.
TEST_F(ZoomPanel, StartWithoutDeviceChannelOrSourceDoesNothing)
{
    // StartZoom is called directly, so neither zoom mode nor a dragged rectangle is needed.
    CVideoForRoomDlg& zoom = *panel.GetZoomDlg();
    const PaneHandle source = static_cast<PaneHandle>(Pane(0));
    const RECT area = {10, 10, 60, 40};
    const struct
    {
        const char* device;
        int channel;
        PaneHandle source;
    } cases[] = {{"", 0, source}, {"3001", -1, source}, {"3001", 0, PaneHandle()}};
    // Each case lacks just one input, so a check dropped from StartZoom shows up in its own case.
    for (const auto& c : cases) {
        module.ClearRequests();
        zoom.StartZoom(c.device, 50, 30, c.channel, c.source, POINT{300, 300}, area);
        EXPECT_EQ(ZoomRequests().size(), 0u) << c.device << "/" << c.channel;
        EXPECT_FALSE(zoom.IsWindowVisible()) << c.device << "/" << c.channel;
        EXPECT_EQ(zoom.GetSource(), PaneHandle()) << c.device << "/" << c.channel;
    }
    // The counterpart of the cases above: it shows that the missing input, not the setup, kept
    // them quiet. One request is enough, as there is no earlier zoom to end.
    module.ClearRequests();
    zoom.StartZoom("3001", 50, 30, 0, source, POINT{300, 300}, area);
    EXPECT_EQ(ZoomRequests().size(), 1u) << "the same call with all three given zooms";
}

} // namespace
} // namespace bartest
