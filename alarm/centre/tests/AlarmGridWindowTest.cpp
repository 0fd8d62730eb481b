// The alarm centre's device grid in its window: the blocks of the small
// world, alarm cells from the device service's events and their blinking
// on the layer's clock, the orders, and the scroll to a block clicked in
// the device tree.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "core/context/OrgFlags.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/DorvanRecords.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Cursor.h"

#include <cstring>
#include <set>
#include <string>

namespace alarmcentretest {
namespace {

// Runs the alarm dialog's device grid in its real window against a small simulated world and
// checks what its cells show. Tests that need other devices change the world and reload the
// directory before Show builds the grid; the others start from Show. After that they deliver alarm
// events, send button commands or move the cursor, and read back images, texts and item data. A
// cell's column is the channel, or the zone modulo 32, plus 2; its row is the block's first row
// plus the row of the alarm kind. Blinking moves with m_timers, so no test waits in real time.
class AlarmGridWindowTest : public AlarmCentreFixture
{
protected:
    // The grid is built here from the directory as it stands at this moment, so devices must be in
    // place before the call. Calling it again rebuilds the grid for the changed world.
    void Show()
    {
        m_dlg.ResetView();
        // The window needs a real size and must be shown: the tests read cell rectangles, the rows
        // per page and IsWindowVisible, which is false for a child while its parent is hidden.
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
};

TEST_F(AlarmGridWindowTest, GridListsTheDevicesInBlocksOfFourRows)
{
    Show();
    // IPC "Lobby cam" (rows 0-3), then the DVR "Yard DVR" (rows 4-7).
    ASSERT_EQ(m_dlg.m_deviceGrid.GetItemCount(), 8);
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemText(0, 0), CString(L"Lobby cam"));
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemText(4, 0), CString(L"Yard DVR"));
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemData(6), 4u) << "items carry their block's first row";
    // A camera's cover row reads "VideoCover", a recorder's "Video Cover".
    const wchar_t* types[] = {L"Moving Detect", L"Video Lose", L"VideoCover",  L"OuterAlarm",
                              L"Moving Detect", L"Video Lose", L"Video Cover", L"OuterAlarm"};
    for (int row = 0; row < 8; ++row)
        EXPECT_EQ(m_dlg.m_deviceGrid.GetItemText(row, 1), CString(types[row])) << row;
    EXPECT_EQ(Image(0, 0), 1) << "an online camera";
    EXPECT_EQ(Image(4, 0), 0) << "an online recorder";
    // Column 0 holds the device name and column 1 the kind, so channel 0 stands in column 2. On
    // the next line input 1 stands in column 1 + 2 = 3 of the recorder's fourth row, 4 + 3 = 7.
    EXPECT_EQ(Image(4, 2), 7) << "channel 0 motion not armed";
    EXPECT_EQ(Image(7, 3), 5) << "alarm input 1 external not armed";
    EXPECT_EQ(Image(3, 2), -1) << "an IPC without inputs has no external cell";
}

TEST_F(AlarmGridWindowTest, AnAlarmCellBlinksOnTheClockAndTheEndRestoresIt)
{
    Show();
    // The arguments are device, channel, alarm kind and state, where 1 starts the alarm and 2 ends
    // it. Kind 3 is motion, the first row of a block, so channel 1 of the recorder is the cell at
    // row 4, column 3.
    Deliver("D1", 1, 3, 1);
    EXPECT_EQ(Image(4, 3), 6);
    std::vector<int> phases;
    for (int tick = 0; tick < 2; ++tick) {
        m_timers.Advance(500);
        phases.push_back(Image(4, 3));
    }
    EXPECT_EQ(phases.size(), 2u);
    EXPECT_NE(phases[0], phases[1]);
    // Either picture may come first: the test asks that two half-second ticks show the alarm
    // picture 6 and the dark phase 16 once each, not in which order.
    EXPECT_TRUE((phases[0] == 6 && phases[1] == 16) || (phases[0] == 16 && phases[1] == 6));
    Deliver("D1", 1, 3, 2);
    EXPECT_EQ(Image(4, 3), 7);
}

// Alarms of other sources coming faster than the blink's period do not hold
// a blinking cell in one phase: the cell still changes every half second.
TEST_F(AlarmGridWindowTest, AlarmsComingFasterThanTheBlinkLeaveItBlinking)
{
    Show();
    Deliver("D1", 1, 3, 1);
    std::set<int> seen;
    for (int step = 0; step < 10; ++step) {
        // Steps of 300 ms stay below the 500 ms period. If a new alarm restarted the blink's
        // timer, the period would never run out and the set would hold a single picture; ten steps
        // make 3000 ms, enough for several changes.
        m_timers.Advance(300);
        // The camera's alarms alternate between motion (3) on even steps and video loss (1) on odd
        // ones, so events keep coming from another device while the watched cell gets none of its
        // own.
        Deliver("C9", 0, step % 2 ? 1 : 3, 1);
        seen.insert(Image(4, 3));
    }
    EXPECT_EQ(seen, (std::set<int>{6, 16})) << "the alarm picture and its dark phase, in turn";
}

TEST_F(AlarmGridWindowTest, HostEventsLeaveDeviceRowsAlone)
{
    Show();
    // The last argument, 2, marks the event as a host's. It names the recorder's id, and without
    // that class it would point at the motion cell of channel 1, so the idle picture 7 proves that
    // the class is checked as well as the id.
    m_dlg.UpdateAlarmCell("D1", 1, 1, 3, 2);
    EXPECT_EQ(Image(4, 3), 7);
}

TEST_F(AlarmGridWindowTest, OrderByNameRenumbersAndOrderByTreeRestores)
{
    Show();
    // "Lobby cam" leads in both the name order and the tree order of this world, so the text shows
    // that the grid was filled again and m_deviceOrder tells the two orders apart.
    m_dlg.OnOrderByName();
    EXPECT_EQ(m_dlg.m_deviceOrder, 1);
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemText(0, 0), CString(L"Lobby cam"));
    m_dlg.OnOrderByTree();
    EXPECT_EQ(m_dlg.m_deviceOrder, 0);
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemCount(), 8);
}

// A click on a device of the tree scrolls the grid so that the device's
// block starts at the top; a click on one of its channels does the same.
TEST_F(AlarmGridWindowTest, AClickOnATreeDeviceOrChannelScrollsTheGridToItsBlock)
{
    // Eight recorders add 8 * 4 = 32 rows to the eight of the small world, which makes the grid
    // longer than its page so that it can scroll.
    for (int i = 0; i < 8; ++i) {
        tagSimDevice dvr;
        dvr.id = "R" + std::to_string(i);
        dvr.name = "Recorder " + std::to_string(i);
        dvr.type = "DVR";
        dvr.departmentId = 1;
        dvr.channels = {{0, "Cam", 300 + i, "1"}};
        m_world->SetDevice(dvr);
    }
    GetOrgDirectory(m_context.get())->Reload();
    Show();
    // The lowest block the grid can bring to its top (the last page cannot
    // scroll further).
    const int lowestTop = m_dlg.m_deviceGrid.GetItemCount() - m_dlg.m_deviceGrid.GetCountPerPage();
    ASSERT_GT(lowestTop, 4) << "more blocks than the grid shows";
    std::string device;
    int block = 0;
    // Picks the lowest recorder block that can still reach the top. With 40 rows and 18 on a page,
    // lowestTop would be 22 and the block at row 20 is taken; the one at 24 would stop short of
    // the top and fail the check.
    for (const tagDeviceInfoList& row : m_dlg.m_deviceRows->rows)
        if (row.rowType == GRID_ROW_RECORDER && row.firstRow > block && row.firstRow <= lowestTop) {
            block = row.firstRow;
            device = row.deviceId;
        }
    ASSERT_FALSE(device.empty());

    CMyTreeCtrl& tree = m_dlg.m_deviceTree;
    COrganizationDirectory* directory = GetOrgDirectory(m_context.get());
    // The item is scrolled into view first because GetItemRect fails for an item that is not
    // visible. The cursor is set to the same point as the click message, so both report one
    // position. A failed ASSERT in here leaves the lambda, not the test.
    const auto click = [&tree](HTREEITEM item) {
        ASSERT_NE(item, nullptr);
        tree.EnsureVisible(item);
        CRect label;
        ASSERT_TRUE(tree.GetItemRect(item, &label, TRUE));
        CPoint screen = label.CenterPoint();
        tree.ClientToScreen(&screen);
        SetCursorPos(screen.x, screen.y);
        kavo::test::Click(tree.GetSafeHwnd(), POINT{label.CenterPoint().x, label.CenterPoint().y});
    };
    click(tree.FindItemById(FL_NODE_DEVICE, device.c_str()));
    EXPECT_EQ(m_dlg.m_deviceGrid.GetTopIndex(), block);
    // This click moves the grid away from the block. Without it the channel click below would find
    // the block already at the top and prove nothing.
    click(tree.FindItemById(FL_NODE_DEVICE, "C9"));
    EXPECT_EQ(m_dlg.m_deviceGrid.GetTopIndex(), 0) << "the camera's block is the first";
    click(tree.FindDeviceSubItem(0, directory->FindDevice(device.c_str()), FL_NODE_CHANNEL));
    EXPECT_EQ(m_dlg.m_deviceGrid.GetTopIndex(), block) << "a channel scrolls to its device's block";
}

TEST_F(AlarmGridWindowTest, CategoryAndViewButtonsRebuildTheGrid)
{
    Show();
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton);
    EXPECT_EQ(m_dlg.m_deviceKind, 1);
    ASSERT_EQ(m_dlg.m_deviceGrid.GetItemCount(), 2) << "one host of one zone: its Arm and ByPass rows";
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemText(0, 0), CString(L"Vault host"));
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemText(1, 1), CString(L"ByPass(1)"));
    EXPECT_EQ(Image(1, 3), 21) << "zone 1 not bypassed";

    // The task view shows the sources of the tasks whose "Show" box is
    // ticked (switched on or not), devices only.
    tagAlarmTask task;
    task.id = 0;
    task.show = 1;
    task.channels.resize(1);
    std::strcpy(task.channels[0].devid, "C9");
    task.channels[0].devtype = 2;
    m_engine->tasks = {{0, task}};
    // The view buttons have consecutive ids, so the first id plus 2 opens view 2. It is sent while
    // the hosts are shown, which is why m_deviceKind has to fall back to 0 below.
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kFirstGridViewButton + 2);
    EXPECT_EQ(m_dlg.m_gridView, 2);
    EXPECT_EQ(m_dlg.m_deviceKind, 0);
    ASSERT_EQ(m_dlg.m_deviceGrid.GetItemCount(), 4);
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemText(0, 0), CString(L"Lobby cam"));
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kFirstGridViewButton);
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemCount(), 8);
}

// The left column shows the list of its view: the tree with the class
// buttons, the task list or the plan list. "DeviceList" opens the armed-only
// view while the "Show Switch" is on; the task and plan views go back to the
// normal devices.
TEST_F(AlarmGridWindowTest, EachViewShowsItsListAndDeviceListKeepsTheArmedOnlyView)
{
    Show();
    // A control that is not found counts as hidden, so a wrong id would pass an EXPECT_FALSE; the
    // same ids are checked as visible in the device view.
    auto visible = [this](UINT id) {
        CWnd* control = m_dlg.PlacedControl(id);
        return control && control->IsWindowVisible();
    };
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton);
    ASSERT_EQ(m_dlg.m_deviceKind, 1);
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kFirstGridViewButton + 2);
    EXPECT_EQ(m_dlg.m_gridView, 2);
    EXPECT_EQ(m_dlg.m_deviceKind, 0);
    EXPECT_TRUE(m_dlg.m_taskList.IsWindowVisible());
    EXPECT_FALSE(m_dlg.m_deviceTree.IsWindowVisible());
    EXPECT_FALSE(m_dlg.m_planList.IsWindowVisible());
    EXPECT_FALSE(visible(CAlarmDlg::kDevicesButton));
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kShowSwitchButton); // in the task view only the state flips

    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kFirstGridViewButton);
    // The switch was flipped in the task view, where it left the view alone, and takes effect now:
    // the same button that opens view 0 with the switch off opens the armed-only view 1.
    EXPECT_EQ(m_dlg.m_gridView, 1);
    EXPECT_TRUE(m_dlg.m_deviceTree.IsWindowVisible());
    EXPECT_FALSE(m_dlg.m_taskList.IsWindowVisible());
    for (UINT id : {CAlarmDlg::kDevicesButton, CAlarmDlg::kHostsButton, CAlarmDlg::kIdmsButton})
        EXPECT_TRUE(visible(id)) << id;

    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kFirstGridViewButton + 3);
    EXPECT_EQ(m_dlg.m_gridView, 3);
    EXPECT_TRUE(m_dlg.m_planList.IsWindowVisible());
    EXPECT_FALSE(m_dlg.m_taskList.IsWindowVisible());
    EXPECT_FALSE(m_dlg.m_deviceTree.IsWindowVisible());
    EXPECT_FALSE(visible(CAlarmDlg::kHostsButton));
}

TEST_F(AlarmGridWindowTest, TheEnlargedListComesBackWithInfoNormalTheShowSwitchViewClassAndLastAlarms)
{
    Show();
    struct Case
    {
        const char* name;
        UINT command; // 0: the main panel's "last alarms"
    };
    const Case cases[] = {
        {"InfoNormal", CAlarmDlg::kInfoNormalCommand},
        {"Show Switch", CAlarmDlg::kShowSwitchButton},
        {"AlarmConfigList", CAlarmDlg::kFirstGridViewButton + 2},
        {"DeviceList", CAlarmDlg::kFirstGridViewButton},
        {"HostDevice", CAlarmDlg::kHostsButton},
        {"NormalDevice", CAlarmDlg::kDevicesButton},
        {"last alarms", 0},
    };
    // The cases run on one dialog and inherit the view, the switch and the device class left by
    // the case before. Each enlarges the list anew, so its command meets m_infoSize 1 and a hidden
    // grid.
    for (const Case& c : cases) {
        m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kInfoLargeCommand);
        ASSERT_EQ(m_dlg.m_infoSize, 1) << c.name;
        ASSERT_FALSE(m_dlg.m_deviceGrid.IsWindowVisible()) << c.name;
        if (c.command != 0) {
            m_dlg.SendMessage(WM_COMMAND, c.command);
        } else {
            // A last alarm whose row is gone from the list.
            m_dlg.m_lastAlarm.rowKey = 100;
            m_dlg.ShowLastAlarms();
        }
        EXPECT_EQ(m_dlg.m_infoSize, 0) << c.name;
        // The device area holds either the grid or the alarm video. The flag is read after the
        // command, so the check asks that exactly the one it names has come back.
        const bool video = m_dlg.m_videoInDeviceArea != 0;
        EXPECT_EQ(m_dlg.m_deviceGrid.IsWindowVisible() != FALSE, !video) << c.name;
        EXPECT_EQ(m_dlg.m_alarmVideo.IsWindowVisible() != FALSE, video) << c.name;
        EXPECT_TRUE(m_dlg.ButtonOfId(CAlarmDlg::kInfoLargeCommand)->IsWindowVisible()) << c.name;
        EXPECT_FALSE(m_dlg.ButtonOfId(CAlarmDlg::kInfoNormalCommand)->IsWindowVisible()) << c.name;
    }
    // Reads what the last case left behind, so "last alarms" has to stay at the end of the table.
    EXPECT_EQ(m_dlg.m_videoInDeviceArea, 1) << "\"last alarms\" shows the alarm video area";
}

TEST_F(AlarmGridWindowTest, AWholeDeviceIsAskedForItsChannelsAndInputsByIndexFromZero)
{
    // D1 has channels 0 and 1 and one alarm input, numbered 1 (index 0).
    struct Case
    {
        const char* asked;
        int armedChannel;
        int kind;
        bool armed;
    } const cases[] = {
        {"D1", 1, 3, true},  {"D1", 0, 2, true},  {"D1", 1, 2, false},
        {"D1", 2, 3, false}, {"ZZ", 0, 3, false},
    };
    for (const Case& c : cases) {
        Arm("D1", c.armedChannel, c.kind, 1, true);
        // Channel -1 asks about the whole device. The recorder's single input is looked up as
        // index 0, so arming 0 for kind 2 counts and arming 1 does not; its two channels are 0 and
        // 1, so motion armed on 2 does not count. An unknown device is not armed, even while
        // another one is.
        EXPECT_EQ(m_dlg.IsSourceArmed(1, c.kind, -1, c.asked), c.armed)
            << c.asked << " armed " << c.armedChannel << " kind " << c.kind;
        // Disarming keeps the cases apart: motion left armed on channel 1 by the first case would
        // turn the answer of the fourth, which expects false, into true.
        Arm("D1", c.armedChannel, c.kind, 1, false);
    }
}

// A host's zones stand 32 to a pair of rows: a zone cell's tip names the zone
// of that column (zone mod 32) in that pair (zone / 32), on both its rows.
TEST_F(AlarmGridWindowTest, AZoneCellsTipNamesTheZoneOfItsColumnAndRowPair)
{
    tagSimAlarmHost host;
    host.id = "H1";
    host.name = "Vault host";
    host.departmentId = 1;
    // 33 mod 32 = 1 and 33 / 32 = 1, so zone 33 shares column 3 with zone 1 but stands in the
    // second pair, rows 2 and 3.
    host.zones = {{1, "Zone A", 501}, {33, "Zone B", 533}};
    m_world->SetAlarmHost(host);
    DorvanRunPending(StandIn(*m_context));
    m_context->m_msgWnd.DrainQueue();
    GetOrgDirectory(m_context.get())->Reload();
    Show();
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton);
    CAlarmDevInfoListCtrl& grid = m_dlg.m_deviceGrid;
    ASSERT_EQ(grid.GetItemCount(), 4) << "zones 1 and 33: two pairs of Arm and ByPass rows";
    // The move message is enough to set the tip's text, which is read from the control at once,
    // with no wait for the tip to appear.
    const auto tipOver = [&grid](int item, int column) {
        CRect cell;
        grid.GetSubItemRect(item, column, LVIR_LABEL, cell);
        kavo::test::MouseMove(grid.GetSafeHwnd(), POINT{cell.CenterPoint().x, cell.CenterPoint().y});
        CString text;
        grid.m_toolTip.GetText(text, &grid);
        return text;
    };
    struct Case
    {
        int item;
        int column;
        const wchar_t* tip;
    };
    // Column 4 would be zone 2 in the first pair and zone 34 in the second. The host has neither,
    // so the tip must be empty, also right after a cell that had one.
    const Case cases[] = {
        {0, 3, L"Zone A"}, {1, 3, L"Zone A"}, {2, 3, L"Zone B"}, {3, 3, L"Zone B"}, {0, 4, L""}, {2, 4, L""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(tipOver(c.item, c.column), CString(c.tip)) << c.item << "," << c.column;
}

TEST_F(AlarmGridWindowTest, AnIpCamerasAlarmInputsGiveItsExternalRowACell)
{
    const struct
    {
        bool inputs;
        int image;
    } cases[] = {{false, -1}, {true, 5}};
    // Both rounds use the id "C9", so the second replaces the camera of the first and Show
    // rebuilds the grid with its input.
    for (const auto& c : cases) {
        tagSimDevice camera;
        camera.id = "C9";
        camera.name = "Lobby cam";
        camera.type = "IPC";
        camera.departmentId = 1;
        camera.channels = {{0, "Lobby", 901, "2"}};
        if (c.inputs)
            camera.alarmInputs = {{1, "Lobby door"}};
        m_world->SetDevice(camera);
        GetOrgDirectory(m_context.get())->Reload();
        Show();
        ASSERT_EQ(m_dlg.m_deviceGrid.GetItemText(0, 0), CString(L"Lobby cam"));
        // The camera's input is numbered 1, yet its cell stands in column 2, that of the camera's
        // channel 0, unlike the recorder's input 1 in column 3. The row itself is there in both
        // rounds; without inputs it has no image.
        EXPECT_EQ(Image(3, 2), c.image) << "inputs " << c.inputs;
        EXPECT_EQ(m_dlg.m_deviceGrid.GetItemText(3, 1), CString(L"OuterAlarm"));
    }
}

TEST_F(AlarmGridWindowTest, AHostOfFortyZonesTakesTwoRowPairs)
{
    tagSimAlarmHost host;
    host.id = "H1";
    host.name = "Vault host";
    host.departmentId = 1;
    for (int zone = 1; zone <= 40; ++zone)
        host.zones.push_back({zone, "Zone " + std::to_string(zone), 600 + zone});
    m_world->SetAlarmHost(host);
    GetOrgDirectory(m_context.get())->Reload();
    Show();
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton);
    ASSERT_EQ(m_dlg.m_deviceGrid.GetItemCount(), 4);
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemText(0, 1), CString(L"Arm"));
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemText(2, 1), CString(L"Arm"));
    // A by-pass label carries more text after the word, as in "ByPass(1)", so the first six
    // letters are compared.
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemText(1, 1).Left(6), CString(L"ByPass"));
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemText(3, 1).Left(6), CString(L"ByPass"));
    // Zones 1 to 31 fill columns 3 to 33 of the first pair. Zone 32 opens the second pair in
    // column 2 (32 mod 32 = 0), zone 40 ends it in column 10, and column 11 would be zone 41,
    // which the host lacks.
    const struct
    {
        int row;
        int column;
        int image;
    } cells[] = {{0, 3, 5}, {0, 33, 5}, {1, 3, 21}, {1, 33, 21}, {2, 2, 5},  {2, 10, 5},
                 {3, 2, 21}, {3, 10, 21}, {2, 11, -1}, {3, 11, -1}, {2, 3, 5}};
    for (const auto& c : cells)
        EXPECT_EQ(Image(c.row, c.column), c.image) << c.row << "," << c.column;
}

TEST_F(AlarmGridWindowTest, TheHostAfterAFortyZoneHostStartsAtRowFour)
{
    tagSimAlarmHost big;
    big.id = "H1";
    big.name = "A host";
    big.departmentId = 1;
    for (int zone = 1; zone <= 40; ++zone)
        big.zones.push_back({zone, "Zone " + std::to_string(zone), 600 + zone});
    m_world->SetAlarmHost(big);
    tagSimAlarmHost small;
    small.id = "H2";
    small.name = "B host";
    small.departmentId = 1;
    small.zones = {{1, "Zone B", 701}};
    m_world->SetAlarmHost(small);
    GetOrgDirectory(m_context.get())->Reload();
    Show();
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton);
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemCount(), 6);
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemText(0, 0), CString(L"A host"));
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemText(4, 0), CString(L"B host"));
    // Row 5 is the by-pass row of the second host, whose block starts at 4 after the two pairs of
    // the first. A fixed two rows for a host would give 2 here.
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemData(5), 4u);
}

TEST_F(AlarmGridWindowTest, TheAlarmKindOfAnEventPicksTheRowAndItsEndTheIdleImage)
{
    Show();
    // The kinds do not follow the row order: 3 is the first row of a block, 1 the second, 4 the
    // third and 2 the fourth. Kind 1 on the recorder is thus row 4 + 1 = 5.
    const struct
    {
        const char* device;
        int channel;
        int kind;
        int row;
        int column;
        int alarm;
        int idle;
    } cases[] = {{"D1", 1, 3, 4, 3, 6, 7}, {"D1", 1, 1, 5, 3, 2, 3}, {"D1", 1, 4, 6, 3, 8, 9},
                 {"D1", 1, 2, 7, 3, 4, 5}, {"C9", 0, 3, 0, 2, 6, 7}, {"C9", 0, 1, 1, 2, 2, 3},
                 {"C9", 0, 4, 2, 2, 8, 9}};
    for (const auto& c : cases) {
        Deliver(c.device, c.channel, c.kind, 1);
        EXPECT_EQ(Image(c.row, c.column), c.alarm) << c.device << " kind " << c.kind;
        // Input 1 and channel 1 share column 3, so an external alarm must leave the three channel
        // rows above it idle: 7 for motion, 3 for loss, 9 for cover.
        if (c.kind == 2) {
            for (int row = 4; row < 7; ++row)
                EXPECT_EQ(Image(row, c.column), row == 4 ? 7 : row == 5 ? 3 : 9) << "channel row " << row;
        }
        // The end also clears the way for later cases: the idle pictures checked for kind 2 hold
        // because the motion, loss and cover alarms of that column have ended.
        Deliver(c.device, c.channel, c.kind, 2);
        EXPECT_EQ(Image(c.row, c.column), c.idle) << c.device << " kind " << c.kind << " ended";
    }
}

TEST_F(AlarmGridWindowTest, AnAlarmEndingOnAnArmedChannelShowsTheArmedImage)
{
    // Armed before Show, so the build itself has to draw the armed picture 12 on channel 1, while
    // channel 0 stays at 7.
    Arm("D1", 1, 3, 1);
    DorvanRunPending(StandIn(*m_context));
    Show();
    const struct
    {
        int channel;
        int idle;
    } cases[] = {{1, 12}, {0, 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(Image(4, c.channel + 2), c.idle) << "built, channel " << c.channel;
        Deliver("D1", c.channel, 3, 1);
        EXPECT_EQ(Image(4, c.channel + 2), 6) << "alarm, channel " << c.channel;
        // The end does not put back one fixed picture: the same event gives 12 on the armed
        // channel and 7 on the other, though both showed 6 during the alarm.
        Deliver("D1", c.channel, 3, 2);
        EXPECT_EQ(Image(4, c.channel + 2), c.idle) << "ended, channel " << c.channel;
    }
}

TEST_F(AlarmGridWindowTest, ArmedSourcesDecideTheOrderByState)
{
    Show();
    ASSERT_EQ(m_dlg.m_deviceGrid.GetItemText(0, 0), CString(L"Lobby cam"));
    const struct
    {
        int channel;
        int kind;
    } armings[] = {{0, 3}, {1, 1}};
    for (const auto& a : armings)
        Arm("D1", a.channel, a.kind, 1);
    // The arming must have been carried out before the sort, which ranks the devices by it: the
    // recorder has two armed sources and the camera none, so the recorder moves up.
    DorvanRunPending(StandIn(*m_context));
    m_dlg.OnOrderByState();
    EXPECT_EQ(m_dlg.m_deviceOrder, 2);
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemText(0, 0), CString(L"Yard DVR"));
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemText(4, 0), CString(L"Lobby cam"));
    // The camera's block moved from row 0 to row 4, and its items must carry the new first row.
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemData(4), 4u) << "renumbered";
    m_dlg.OnOrderByTree();
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemText(0, 0), CString(L"Lobby cam"));
}

TEST_F(AlarmGridWindowTest, TheHoverLabelNamesTheRowsKindWhereTheBlockHasIt)
{
    Show();
    // The hover handler is called directly in place of its timer and goes by the cursor, which
    // therefore has to be on the cell first. Before a label window exists the text counts as
    // empty.
    auto hoverOver = [&](int item) {
        CRect cell;
        m_dlg.m_deviceGrid.GetSubItemRect(item, 1, LVIR_LABEL, cell);
        CPoint point = cell.CenterPoint();
        m_dlg.m_deviceGrid.ClientToScreen(&point);
        SetCursorPos(point.x, point.y);
        m_dlg.OnHoverTimer();
        return m_dlg.m_hoverLabel.GetSafeHwnd() ? m_dlg.m_hoverLabel.GetText() : CString();
    };
    // The order matters, since a row without its kind leaves the label as it was. Item 3 is the
    // external row of a camera without inputs and keeps "Video Lose" from item 5, while item 7, on
    // a recorder with an input, changes it.
    const struct
    {
        int item;
        const wchar_t* text;
    } devices[] = {{5, L"Video Lose"}, {3, L"Video Lose"}, {2, L"Video Cover"}, {7, L"OuterAlarm"},
                   {0, L"Moving Detect"}, {6, L"Video Cover"}, {4, L"Moving Detect"}};
    for (const auto& c : devices)
        EXPECT_EQ(hoverOver(c.item), CString(c.text)) << "item " << c.item;
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton);
    ASSERT_EQ(m_dlg.m_deviceGrid.GetItemCount(), 2);
    EXPECT_EQ(hoverOver(0), CString(L"Arm"));
    EXPECT_EQ(hoverOver(1), CString(L"Arm")) << "an odd host row changes nothing";
}

}  // namespace
}  // namespace alarmcentretest
