// Probes of the alarm centre's frame read from its stated behaviour: where
// the controls stand for a window size, maximise and restore, the caption's
// double click, hide and close, the kind filter buttons and the left and
// right panels.

#include "AlarmCentreFixture.h"

#include "alarm/centre/RelateWndToolDlg.h"
#include "platform/testing/Pump.h"
#include "platform/win/Monitor.h"
#include "platform/win/SysMetrics.h"

#include <string>

namespace alarmcentretest {
namespace {

// Checks where the frame's controls stand and which are visible as the window is sized, maximised,
// hidden and switched between views. Show sets an exact window size, Command plays a button click,
// and Place turns a control's position into a text that can be compared and printed as a whole.
// Expected places are computed from the window size and two extra heights, m_extraDeviceHeight and
// m_extraListHeight, which share out the height beyond the basic layout.
class ProbeAlarmFrameLayout : public AlarmCentreFixture
{
protected:
    void Show(int width, int height)
    {
        m_dlg.ResetView();
        m_dlg.SetWindowPos(nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        // Lets queued size and paint work finish before anything is measured.
        kavo::test::PumpEvents();
        CRect rect;
        m_dlg.GetWindowRect(&rect);
        // The system may limit a window's size, and every expected place depends on the exact one.
        // The ASSERT leaves only this helper, not the calling test.
        ASSERT_EQ(rect.Width(), width);
        ASSERT_EQ(rect.Height(), height);
    }

    void Command(UINT id) { m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }

    // "x,y,width,height" of a control in the window's client pixels.
    std::string Place(CWnd* control)
    {
        CRect rect;
        // A missing control gives "none", which can't equal any box, so the comparison fails with
        // a readable text.
        if (!control)
            return "none";
        control->GetWindowRect(&rect);
        m_dlg.ScreenToClient(&rect);
        return Box(rect.left, rect.top, rect.Width(), rect.Height());
    }
    std::string Place(UINT id) { return Place(m_dlg.PlacedControl(id)); }

    bool Visible(UINT id)
    {
        CWnd* control = m_dlg.PlacedControl(id);
        // IsWindowVisible also takes the parents into account, so this is true only while the
        // dialog itself is shown.
        return control && control->IsWindowVisible();
    }

    static std::string Box(int x, int y, int w, int h)
    {
        return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(h);
    }
    static std::string Box(const RECT& r) { return Box(r.left, r.top, r.right - r.left, r.bottom - r.top); }

    CRect WindowRect()
    {
        CRect rect;
        m_dlg.GetWindowRect(&rect);
        return rect;
    }
};

TEST_F(ProbeAlarmFrameLayout, A1280By1024WindowPlacesEveryFrameControl)
{
    Show(1280, 1024);
    m_dlg.LayoutControls(1280, 1024);

    // (3 * 1280 - 900) / 4 = 735, less 543 gives 192. The list gets the rest of the height: 1024 -
    // 192 - 767 = 65.
    EXPECT_EQ(m_dlg.m_extraDeviceHeight, 192);
    EXPECT_EQ(m_dlg.m_extraListHeight, 65);
    EXPECT_EQ(Place(&m_dlg.m_deviceGrid), Box(290, 91, 976, 705));
    EXPECT_EQ(Place(1086), Box(24, 70, 171, 16));
    EXPECT_EQ(Place(1088), Box(291, 70, 371, 16));
    EXPECT_EQ(Place(1089), Box(24, 1024 - 65 - 209, 196, 16));
    // Controls of the lower area are measured from the bottom edge: top 771 plus height 237 ends
    // at 1008, 16 pixels above it. A larger list share moves the top up and leaves the bottom in
    // place.
    EXPECT_EQ(Place(1131), Box(12, 1024 - 65 - 188, 250, 65 + 172));
    // The three title buttons adjoin without gaps: 1098 to 1155, 1155 to 1211 and 1211 to 1268,
    // leaving 12 pixels at the right.
    EXPECT_EQ(Place(1099), Box(1280 - 182, 2, 57, 21));
    EXPECT_EQ(Place(1100), Box(1280 - 125, 2, 56, 21));
    EXPECT_EQ(Place(1098), Box(1280 - 69, 2, 57, 21));
    EXPECT_EQ(Place(&m_dlg.m_alarmVideo), Box(288, 68, 980, 192 + 543));
    EXPECT_EQ(Place(5067), Box(1280 - 237, 66, 40, 23));
    EXPECT_EQ(Place(5068), Box(1280 - 195, 66, 54, 23));
    EXPECT_EQ(Place(5069), Box(1280 - 139, 66, 54, 23));
    EXPECT_EQ(Place(5070), Box(1280 - 83, 66, 39, 23));
    EXPECT_EQ(Place(5071), Box(1280 - 42, 66, 30, 23));
    // The same place as 5071, since the two switches replace each other and are not shown
    // together.
    EXPECT_EQ(Place(5072), Box(1280 - 42, 66, 30, 23));
    ASSERT_TRUE(m_dlg.m_relateTool);
    // Centred in the 980-pixel video area: (980 - 358) / 2 = 311, the same as (1280 - 658) / 2.
    // Its bottom, 755 + 48 = 803, meets that of the video area, 68 + 735.
    EXPECT_EQ(Place(m_dlg.m_relateTool.get()), Box(288 + (1280 - 658) / 2, 192 + 563, 358, 48));
}

TEST_F(ProbeAlarmFrameLayout, TheExtraHeightsFollowTheirBoundsAndIntegerDivision)
{
    struct tagCase
    {
        int width;
        int height;
        int device;
        int list;
    };
    // 1024 x 768: b 0, c 1. 1023: (3069 - 900) / 4 = 542, b -1, c 2.
    // 1600 x 900: c would be -299, so c 0 and b = 900 - 767.
    const tagCase cases[] = {{1024, 768, 0, 1}, {1023, 768, -1, 2}, {1600, 900, 133, 0}};
    for (const tagCase& one : cases)
    {
        SCOPED_TRACE(testing::Message() << one.width << "x" << one.height);
        Show(one.width, one.height);
        m_dlg.LayoutControls(one.width, one.height);
        EXPECT_EQ(m_dlg.m_extraDeviceHeight, one.device);
        EXPECT_EQ(m_dlg.m_extraListHeight, one.list);
        // The grid takes up the device share even when it is negative: at 1023 pixels wide its
        // height is 512 instead of 513.
        EXPECT_EQ(Place(&m_dlg.m_deviceGrid), Box(290, 91, one.width - 304, one.device + 513));
    }
}

TEST_F(ProbeAlarmFrameLayout, MaximiseCoversTheWorkAreaAndRestoreReturnsTheSavedRectangle)
{
    Show(1024, 768);
    // Moved away from the corner, so that restoring has to bring back the position as well as the
    // size.
    m_dlg.SetWindowPos(nullptr, 40, 30, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE);
    const CRect before = WindowRect();
    const POINT centre{before.CenterPoint().x, before.CenterPoint().y};
    // Used when no monitor contains the window's centre or its data can't be read: the whole
    // primary screen.
    RECT expected = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (HMONITOR monitor = MonitorFromPoint(centre, MONITOR_DEFAULTTONULL))
    {
        MONITORINFO info{};
        info.cbSize = sizeof info;
        if (GetMonitorInfo(monitor, &info))
            expected = info.rcWork;
    }

    Command(1100);
    EXPECT_TRUE(m_dlg.m_isMaximised);
    EXPECT_EQ(Box(WindowRect()), Box(expected));
    const int width = expected.right - expected.left;
    const int height = expected.bottom - expected.top;
    // For a work area of 1920 x 1040: 4860 / 4 - 543 = 672, and the list share 1040 - 672 - 767 =
    // -399 is negative. It becomes 0 and the device share falls to 1040 - 767 = 273.
    int device = (3 * width - 900) / 4 - 543;
    int list = height - device - 767;
    if (list < 0)
    {
        list = 0;
        device = height - 767;
    }
    EXPECT_EQ(m_dlg.m_extraDeviceHeight, device);
    EXPECT_EQ(m_dlg.m_extraListHeight, list);
    EXPECT_EQ(Place(&m_dlg.m_deviceGrid), Box(290, 91, width - 304, device + 513))
        << "laid out for the new size";
    EXPECT_EQ(Place(1099), Box(width - 182, 2, 57, 21));
    EXPECT_EQ(Place(1100), Box(width - 125, 2, 56, 21));
    EXPECT_EQ(Place(1098), Box(width - 69, 2, 57, 21));
    EXPECT_EQ(Place(1131), Box(12, height - list - 188, 250, list + 172));

    // The same command toggles, so the second one restores.
    Command(1100);
    EXPECT_FALSE(m_dlg.m_isMaximised);
    EXPECT_EQ(Box(WindowRect()), Box(before));
}

TEST_F(ProbeAlarmFrameLayout, RestoringWithoutASavedRectangleCentresTheDesignSizeOnTheMonitor)
{
    Show(1024, 768);
    Command(1100);
    ASSERT_TRUE(m_dlg.m_isMaximised);
    const CRect monitor(m_dlg.m_screenRect);
    // An empty rectangle stands for having no saved place. It is cleared after maximising, since
    // that step saves the current one.
    m_dlg.m_normalRect = RECT{};

    Command(1100);

    const int spareX = monitor.Width() - 1024;
    const int spareY = monitor.Height() - 768;
    // On a 1920 x 1080 monitor the offsets are 448 and 156. On one smaller than 1024 x 768 they
    // stay 0, which keeps the window's top left corner on the monitor.
    const CRect expected(monitor.left + (spareX > 0 ? spareX / 2 : 0), monitor.top + (spareY > 0 ? spareY / 2 : 0),
                         0, 0);
    EXPECT_EQ(Box(WindowRect()), Box(expected.left, expected.top, 1024, 768));
}

TEST_F(ProbeAlarmFrameLayout, ADoubleClickOnTheCaptionStripMaximisesOnlyLeftOfItsLast400Pixels)
{
    Show(1024, 768);
    // The limit is x = 1024 - 400 = 624: 634 lies beyond it and 614 before it. The accepted click
    // comes last, because maximising changes the width that the limit is measured from.
    m_dlg.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(1024 - 390, 12));
    EXPECT_FALSE(m_dlg.m_isMaximised) << "the title buttons' end of the strip";
    m_dlg.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(50, 40));
    EXPECT_FALSE(m_dlg.m_isMaximised) << "below the 30-pixel strip";
    m_dlg.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(1024 - 410, 12));
    EXPECT_TRUE(m_dlg.m_isMaximised);
}

TEST_F(ProbeAlarmFrameLayout, HideRemembersTheRectangleAndClearsMaximised)
{
    Show(1024, 768);
    Command(1100);
    ASSERT_TRUE(m_dlg.m_isMaximised);
    const CRect maximised = WindowRect();

    Command(1099);

    EXPECT_FALSE(m_dlg.m_isMaximised);
    EXPECT_FALSE(m_dlg.m_isShown);
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    // Hiding saves the rectangle the window has at that moment, here the maximised one, and not
    // the earlier normal one.
    EXPECT_EQ(Box(m_dlg.m_normalRect), Box(maximised));
}

TEST_F(ProbeAlarmFrameLayout, CloseClearsMaximised)
{
    Show(1024, 768);
    Command(1100);
    ASSERT_TRUE(m_dlg.m_isMaximised);
    Command(1098);
    // Checked without pumping, so the flag has to be clear by the time the command returns.
    EXPECT_FALSE(m_dlg.m_isMaximised);
}

TEST_F(ProbeAlarmFrameLayout, EachKindFilterButtonSetsItsFilter)
{
    Show(1024, 768);
    // The button ids don't follow the filter numbers. Filter 0 comes last so that it is a real
    // change from 7, not the value the window started with.
    const std::pair<UINT, int> cases[] = {{1175, 1}, {1177, 2}, {1174, 3}, {1176, 4},
                                          {1178, 5}, {1179, 6}, {1180, 7}, {1173, 0}};
    for (const auto& [button, filter] : cases)
    {
        Command(button);
        EXPECT_EQ(m_dlg.m_alarmFilter, filter) << button;
    }
}

TEST_F(ProbeAlarmFrameLayout, DeviceListWithTheShowSwitchOnOpensTheArmedOnlyView)
{
    Show(1024, 768);
    Command(1201);
    EXPECT_EQ(m_dlg.m_gridView, 2);
    EXPECT_TRUE(m_dlg.m_taskList.IsWindowVisible());
    EXPECT_FALSE(m_dlg.m_deviceTree.IsWindowVisible());
    EXPECT_FALSE(Visible(1197));
    Command(5676); // in the task view only the state flips

    // The switch was turned on while the task list was showing, so its effect appears only now:
    // view 1 instead of the plain device list.
    Command(1199);

    EXPECT_EQ(m_dlg.m_gridView, 1);
    EXPECT_TRUE(m_dlg.m_deviceTree.IsWindowVisible());
    EXPECT_FALSE(m_dlg.m_taskList.IsWindowVisible());
    EXPECT_TRUE(Visible(1197));
    EXPECT_TRUE(Visible(1198));
    EXPECT_TRUE(Visible(5073));
}

TEST_F(ProbeAlarmFrameLayout, TheTaskAndPlanViewsSetTheDeviceClassBackToNormal)
{
    Show(1024, 768);
    Command(1198);
    ASSERT_EQ(m_dlg.m_deviceKind, 1);
    // Nothing resets the kind explicitly; opening the plan view must do it, and it hides the host
    // button as well.
    Command(1202);
    EXPECT_EQ(m_dlg.m_gridView, 3);
    EXPECT_EQ(m_dlg.m_deviceKind, 0);
    EXPECT_TRUE(m_dlg.m_planList.IsWindowVisible());
    EXPECT_FALSE(m_dlg.m_taskList.IsWindowVisible());
    EXPECT_FALSE(Visible(1198));
}

TEST_F(ProbeAlarmFrameLayout, TheRightAreaShowsTheGridOrTheTilesWithTheirSwitch)
{
    Show(1024, 768);
    EXPECT_TRUE(m_dlg.m_deviceGrid.IsWindowVisible());
    EXPECT_TRUE(Visible(5071));
    EXPECT_FALSE(Visible(5072));
    EXPECT_FALSE(m_dlg.m_alarmVideo.IsWindowVisible());
    EXPECT_TRUE(Visible(1088));
    CString label;
    m_dlg.GetDlgItemText(1088, label);
    EXPECT_EQ(label, CString(L"DeviceInfo"));

    Command(5071);
    EXPECT_FALSE(m_dlg.m_deviceGrid.IsWindowVisible());
    EXPECT_FALSE(Visible(5071));
    EXPECT_TRUE(Visible(5072)) << "the switch back to the list";

    // Entered from the tile view, where 5072 was visible, so the iDms view has to hide it
    // actively.
    Command(5073);
    EXPECT_FALSE(m_dlg.m_deviceGrid.IsWindowVisible());
    EXPECT_FALSE(Visible(5071));
    EXPECT_FALSE(Visible(5072)) << "iDms units have no list to go back to";
    EXPECT_FALSE(Visible(1203));
    EXPECT_FALSE(Visible(1204));
}

TEST_F(ProbeAlarmFrameLayout, WhileTheInformationAreaIsEnlargedTheTileSwitchLeavesTheRightAreaAlone)
{
    Show(1024, 768);
    Command(1206);
    ASSERT_EQ(m_dlg.m_infoSize, 1);
    ASSERT_FALSE(m_dlg.m_deviceGrid.IsWindowVisible());

    // The enlarged information area covers the right side, so the tile switch must not bring any
    // of its controls back.
    Command(5071);

    EXPECT_FALSE(m_dlg.m_deviceGrid.IsWindowVisible());
    EXPECT_FALSE(Visible(5072));
    EXPECT_FALSE(Visible(5071));
    EXPECT_FALSE(Visible(1088));
}

TEST_F(ProbeAlarmFrameLayout, TheCurrentFilterButtonDoesNotRebuildTheList)
{
    Show(1024, 768);
    Deliver("D1", 0, 3, 1);
    const int rows = m_dlg.m_alarmList.GetItemCount();
    ASSERT_EQ(rows, 1);
    // A row with no alarm behind it: any rebuild from m_alarms drops it, which makes a rebuild
    // visible in the row count.
    m_dlg.m_alarmList.InsertItem(rows, L"marker");
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), rows + 1);

    Command(1173);
    EXPECT_EQ(m_dlg.m_alarmList.GetItemCount(), rows + 1) << "same filter: no rebuild";

    // Filter 3 fits the delivered type 3 alarm, so the rebuilt list keeps that row and loses just
    // the marker.
    Command(1174);
    EXPECT_EQ(m_dlg.m_alarmList.GetItemCount(), rows) << "a new filter rebuilds from the alarms";
}

TEST_F(ProbeAlarmFrameLayout, TheVideoAndListButtonsSwapTheDeviceAreaWhileAlarmVideosWait)
{
    Show(1024, 768);
    m_dlg.m_alarmVideoItems.push_back(tagAlarmVideoItem{});
    // The item was put straight into the vector, without going through the window. Switching to
    // the tiles and back makes the right area work out its buttons again.
    Command(5071);
    Command(5072);
    EXPECT_TRUE(Visible(1203));
    EXPECT_FALSE(Visible(1204));

    // While the video holds the device area, the way back is 1204, and the tile switch is hidden
    // along with the grid.
    Command(1203);
    EXPECT_EQ(m_dlg.m_videoInDeviceArea, 1);
    EXPECT_TRUE(m_dlg.m_alarmVideo.IsWindowVisible());
    EXPECT_FALSE(m_dlg.m_deviceGrid.IsWindowVisible());
    EXPECT_FALSE(Visible(5071));
    EXPECT_TRUE(Visible(1204));
    EXPECT_FALSE(Visible(1203));

    Command(1204);
    EXPECT_EQ(m_dlg.m_videoInDeviceArea, 0);
    EXPECT_FALSE(m_dlg.m_alarmVideo.IsWindowVisible());
    EXPECT_TRUE(m_dlg.m_deviceGrid.IsWindowVisible());
    EXPECT_TRUE(Visible(1203));
}

} // namespace
} // namespace alarmcentretest
