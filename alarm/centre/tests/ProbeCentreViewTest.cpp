// The alarm centre's view commands as the operator gives them: the places
// of the alarm list area enlarged and normal, of the left column in each
// left view, the video-in-device-area switch, the grid's cell tips and the
// double click that clears one highlight.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "organisation/tests/TreeTestWorld.h"

// A rectangle as left, top, right, bottom, so a failure shows it.
static std::string Box(const CRect& rect)
{
    return "(" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " + std::to_string(rect.right) +
           ", " + std::to_string(rect.bottom) + ")";
}

namespace alarmcentretest {
namespace {

class ProbeCentreViewTest : public AlarmCentreFixture
{
protected:
    // The base set-up runs first because the lines after it use m_dlg. The 1024 by 768 size is
    // fixed here since the tests work out their expected places from these two numbers; another
    // size would break them.
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        m_app.allRights = true;
        m_dlg.ResetView();
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    // The control's place in the window's client area.
    CRect Place(UINT id)
    {
        // PlacedControl is asked first, and the dialog's own item with that id is the fallback
        // when it returns null.
        CWnd* control = m_dlg.PlacedControl(id);
        if (!control)
            control = m_dlg.GetDlgItem(id);
        // A control found neither way gives a rectangle of -1s. It matches none of the expected
        // places, so the comparison fails with readable text instead of the test crashing on a
        // null pointer.
        if (!control)
            return CRect(-1, -1, -1, -1);
        CRect rect;
        control->GetWindowRect(&rect);
        m_dlg.ScreenToClient(&rect);
        return rect;
    }
    // Turns a place and a size into the edges CRect holds: At(290, 99, 720, 653) is left 290, top
    // 99, right 1010, bottom 752.
    static CRect At(int x, int y, int width, int height) { return CRect(x, y, x + width, y + height); }

    CTreeTestApp m_app;
};

TEST_F(ProbeCentreViewTest, TheEnlargedListAreaStandsAtItsPlaces)
{
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kInfoLargeCommand, 0);

    // In the enlarged state the list starts at y 99 and is 768 - 115 = 653 high, so it ends at
    // 752, 16 above the window's bottom. Its right edge is 290 + 720 = 1010.
    EXPECT_EQ(Box(At(290, 99, 1024 - 304, 768 - 115)), Box(Place(CAlarmDlg::kAlarmListId)));
    EXPECT_EQ(Box(At(1024 - 159, 71, 74, 28)), Box(Place(1108)));
    EXPECT_EQ(Box(At(1024 - 85, 71, 74, 28)), Box(Place(1166)));
    // The x values and the ids pair up by index. The buttons are 59 wide and follow each other
    // without a gap up to 641; the last one starts at 701, one pixel after 641 + 59 = 700.
    const int xs[] = {287, 346, 405, 464, 523, 582, 641, 701};
    const UINT ids[] = {1173, 1180, 1174, 1177, 1175, 1176, 1179, 1178};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(Box(At(xs[i], 80, 59, 19)), Box(Place(ids[i]))) << ids[i];
    EXPECT_FALSE(m_dlg.m_alarmVideo.IsWindowVisible());
    EXPECT_FALSE(m_dlg.m_deviceGrid.IsWindowVisible());
}

TEST_F(ProbeCentreViewTest, TheNormalListAreaStandsBelowTheDevicesAndASecondPressChangesNothing)
{
    // Enlarging first makes the normal command a real change of state, so the places below are the
    // result of a switch back and not just those of the start.
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kInfoLargeCommand, 0);
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kInfoNormalCommand, 0);
    // The extra device height moves the list and its buttons down by the same amount. The list's
    // height subtracts it again, so the bottom stays at 768 - 16 = 752 whatever the value is.
    const int a = m_dlg.m_extraDeviceHeight;

    EXPECT_EQ(Box(At(290, a + 659, 1024 - 304, 768 - 16 - (a + 659))), Box(Place(CAlarmDlg::kAlarmListId)));
    EXPECT_EQ(Box(At(1024 - 159, a + 631, 74, 28)), Box(Place(1108)));
    EXPECT_EQ(Box(At(1024 - 85, a + 631, 74, 28)), Box(Place(1166)));
    EXPECT_EQ(Box(At(701, a + 640, 59, 19)), Box(Place(1178)));
    EXPECT_EQ(Box(At(287, a + 640, 59, 19)), Box(Place(1173)));
    // 1205 ends with the right-hand area's own rule: the grid while the video
    // is not in the device area, and 1203 only with alarm videos to show.
    EXPECT_FALSE(m_dlg.m_alarmVideo.IsWindowVisible());
    EXPECT_TRUE(m_dlg.m_deviceGrid.IsWindowVisible());
    CWnd* videoButton = m_dlg.PlacedControl(CAlarmDlg::kVideoButton);
    ASSERT_NE(nullptr, videoButton);
    EXPECT_FALSE(videoButton->IsWindowVisible());

    // The place is taken while the normal state is already on; the same command sent again must
    // leave it equal.
    const CRect before = Place(CAlarmDlg::kAlarmListId);
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kInfoNormalCommand, 0);
    EXPECT_EQ(Box(before), Box(Place(CAlarmDlg::kAlarmListId)));
}

TEST_F(ProbeCentreViewTest, TheVideoButtonsSwitchOnlyFromTheOtherState)
{
    // The steps build on each other from state 0: the list button changes nothing, the video
    // button switches to 1, a second press of it changes neither the state nor the video's place,
    // and the list button returns to 0.
    ASSERT_EQ(0, m_dlg.m_videoInDeviceArea);
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kListButton, 0);
    EXPECT_EQ(0, m_dlg.m_videoInDeviceArea);
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kVideoButton, 0);
    EXPECT_EQ(1, m_dlg.m_videoInDeviceArea);
    const CRect video = Place(CAlarmDlg::kAlarmVideoId);
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kVideoButton, 0);
    EXPECT_EQ(1, m_dlg.m_videoInDeviceArea);
    EXPECT_EQ(Box(video), Box(Place(CAlarmDlg::kAlarmVideoId)));
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kListButton, 0);
    EXPECT_EQ(0, m_dlg.m_videoInDeviceArea);
}

TEST_F(ProbeCentreViewTest, TheLeftColumnStandsAtItsPlacesInEachLeftView)
{
    // The extra device height is read once and used for all three views, so the test also expects
    // that switching the left view does not change it.
    const int a = m_dlg.m_extraDeviceHeight;

    // With 1201 chosen, 1199 and 1201 stand at the top and 1202 at the bottom. The task list fills
    // the space between: its top is 139 and its height a + 514 - 139 makes it end at a + 514,
    // where 1202 begins.
    m_dlg.SendMessage(WM_COMMAND, 1201, 0);
    EXPECT_EQ(Box(At(10, 87, 256, 26)), Box(Place(1199)));
    EXPECT_EQ(Box(At(10, 112, 256, 26)), Box(Place(1201)));
    EXPECT_EQ(Box(At(10, a + 514, 256, 26)), Box(Place(1202)));
    EXPECT_EQ(Box(At(11, 139, 104, 23)), Box(Place(1197)));
    EXPECT_EQ(Box(At(115, 139, 80, 23)), Box(Place(1198)));
    EXPECT_EQ(Box(At(195, 139, 70, 23)), Box(Place(5073)));
    EXPECT_EQ(Box(At(12, 139, 250, a + 514 - 139)), Box(Place(CAlarmDlg::kTaskListId)));

    // With 1202 chosen, its button moves up to 137, directly below 1201 (112 + 25). The row with
    // 1197 and the plan list then start at 164, and the list ends at a + 539.
    m_dlg.SendMessage(WM_COMMAND, 1202, 0);
    EXPECT_EQ(Box(At(10, 112, 256, 25)), Box(Place(1201)));
    EXPECT_EQ(Box(At(10, 137, 256, 26)), Box(Place(1202)));
    EXPECT_EQ(Box(At(11, 164, 104, 23)), Box(Place(1197)));
    EXPECT_EQ(Box(At(12, 164, 250, a + 539 - 164)), Box(Place(CAlarmDlg::kPlanListId)));

    // With 1199 chosen, both other buttons go to the bottom: 1201 ends at a + 489 + 25 = a + 514,
    // where 1202 starts. The device tree takes the space from 137 down to a + 489.
    m_dlg.SendMessage(WM_COMMAND, 1199, 0);
    EXPECT_EQ(Box(At(10, a + 489, 256, 25)), Box(Place(1201)));
    EXPECT_EQ(Box(At(10, a + 514, 256, 26)), Box(Place(1202)));
    EXPECT_EQ(Box(At(11, 113, 104, 23)), Box(Place(1197)));
    EXPECT_EQ(Box(At(12, 137, 250, a + 489 - 137)), Box(Place(CAlarmDlg::kDeviceTreeId)));
}

TEST_F(ProbeCentreViewTest, CellTipsNameTheDeviceAndTheChannelAndOutsideEveryEntryNothing)
{
    ASSERT_NE(nullptr, m_dlg.m_deviceRows);
    // The rows are searched by device and row type, so the test does not depend on where the
    // blocks stand. A start value of -1 lets the ASSERT_GE checks stop the test if a row was not
    // found.
    int deviceRow = -1;
    int channelRow = -1;
    for (const tagDeviceInfoList& row : m_dlg.m_deviceRows->rows) {
        if (row.rowType == GRID_ROW_IPC && std::string(row.deviceId) == "C9")
            deviceRow = row.firstRow;
        if (row.rowType == GRID_ROW_CHANNEL && std::string(row.deviceId) == "D1" && row.channel == 1)
            channelRow = row.firstRow;
    }
    ASSERT_GE(deviceRow, 0);
    ASSERT_GE(channelRow, 0);
    // The IPC's row gives the device's name in both columns tried. In the recorder's channel row
    // the column counts: channel 1 stands in column 3, and column 4 belongs to no entry, so its
    // tip is empty.
    EXPECT_EQ(CString(L"Lobby cam"), m_dlg.GetCellTipText(deviceRow, 1));
    EXPECT_EQ(CString(L"Lobby cam"), m_dlg.GetCellTipText(deviceRow, 2));
    EXPECT_EQ(CString(L"Gate 2"), m_dlg.GetCellTipText(channelRow, 3));
    EXPECT_EQ(CString(), m_dlg.GetCellTipText(channelRow, 4));
    // An item 50 past the grid's row count must give an empty text too, so the lookup has to cope
    // with rows that do not exist.
    EXPECT_EQ(CString(), m_dlg.GetCellTipText(m_dlg.m_deviceGrid.GetItemCount() + 50, 1));
}

TEST_F(ProbeCentreViewTest, ADoubleClickClearsTheFirstHighlightedRowOnly)
{
    Deliver("D1", 0, 3, 1);
    Deliver("D1", 1, 3, 1);
    Deliver("C9", 0, 3, 1);
    ASSERT_EQ(3, m_dlg.m_alarmList.GetItemCount());
    // Each list row carries the key of its alarm in m_alarms as item data. Collecting the keys
    // from row 0 downwards gives the order in which "first" is meant.
    std::vector<int> keys;
    for (int item = 0; item < 3; ++item)
        keys.push_back(static_cast<int>(m_dlg.m_alarmList.GetItemData(item)));
    // All highlights are taken away first, then rows 1 and 2 get one. Row 0 stays without, so the
    // test can tell clearing the first highlighted row from clearing the first row.
    for (auto& [key, alarm] : m_dlg.m_alarms)
        alarm.highlight = 0;
    ASSERT_EQ(1u, m_dlg.m_alarms.count(keys[1]));
    m_dlg.m_alarms[keys[1]].highlight = 1;
    m_dlg.m_alarms[keys[2]].highlight = 1;

    // The method is called directly, without a mouse message. Row 1 must lose its highlight and
    // row 2 keep it, which shows that one call stops after one row.
    m_dlg.ClearFirstHighlight();

    EXPECT_EQ(0, m_dlg.m_alarms[keys[1]].highlight);
    EXPECT_EQ(1, m_dlg.m_alarms[keys[2]].highlight);
}

} // namespace
} // namespace alarmcentretest
