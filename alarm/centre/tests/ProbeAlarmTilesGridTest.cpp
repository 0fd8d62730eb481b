// Blind probes of the device grid's vocabulary and live state, the alarm
// tile's icon, colours and tooltip, and the tile board's cells and pages.

#include "alarm/centre/TileBoard.h"
#include "alarm/centre/tests/AlarmCentreFixture.h"
#include "core/events/IdmsAlarm.h"
#include "platform/dorvan/DorvanTest.h"

#include <cstring>

namespace alarmcentretest {
namespace {

// Checks the grid and tile code from the inside out: first the plain functions that turn an alarm
// kind and state into row counts, images, icons and colours, then the page layout, then the live
// dialog. LayoutTileBoard writes its result into the cells it is given, with the rectangle in
// tileData 0 to 3 and the page in tileData 4, where -1 means not placed. The dialog tests fill the
// grid first, then change the simulated devices and push the matching message, and read the icons
// back from the list control.
TEST(ProbeAlarmGridVocabulary, HostBlockTakesTwoRowsPerThirtyTwoZones)
{
    // Zones are counted in groups of 32, rounded up, with two rows a group and at least one group:
    // 33 zones make two groups and 4 rows, 65 make three and 6, and 0 still takes 2.
    const std::pair<int, int> cases[] = {{0, 2}, {1, 2}, {32, 2}, {33, 4}, {40, 4}, {64, 4}, {65, 6}, {256, 16}};
    for (const auto& [zones, rows] : cases)
        EXPECT_EQ(DeviceGridRows::HostBlockRows(zones), rows) << zones;
}

TEST(ProbeAlarmGridVocabulary, CellImagesAndKindRowsByAlarmKind)
{
    struct Case
    {
        int kind;
        int alarm;
        int armed;
        int disarmed;
        int ended;
        int row;
    };
    // The images follow a pattern: for kind k the alarm image is 2k, the disarmed one 2k + 1 and
    // the armed one 9 + k. The ended image follows the row instead, as 16 plus the row: kind 2
    // sits in row 3 and gives 19.
    const Case cases[] = {{1, 2, 10, 3, 17, 1}, {2, 4, 11, 5, 19, 3}, {3, 6, 12, 7, 16, 0}, {4, 8, 13, 9, 18, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(GridAlarmImage(c.kind), c.alarm) << c.kind;
        EXPECT_EQ(GridArmedImage(c.kind), c.armed) << c.kind;
        EXPECT_EQ(GridDisarmedImage(c.kind), c.disarmed) << c.kind;
        EXPECT_EQ(GridBlinkImage(c.kind), c.ended) << c.kind;
        EXPECT_EQ(GridKindRow(c.kind), c.row) << c.kind;
    }
}

TEST(ProbeAlarmTile, IconByKindAlarmAndArmState)
{
    struct Case
    {
        int kind;
        int alarm;
        int arm;
        int icon;
    };
    // Kinds 3, 4, 1 and 2 own four icons each, starting at 0, 4, 8 and 12, in the order idle,
    // armed, alarm 1, alarm 2. An alarm outranks the arm state, so kind 3 with alarm 2 gives 3
    // although it is armed. Kind 8 shares the icons of kind 2, and both show 16 for arm state 2,
    // which kind 3 draws as idle. Kind 7 has no icon and gives -1.
    const Case cases[] = {
        {3, 1, 0, 2},   {3, 2, 1, 3},   {3, 0, 1, 1},   {3, 0, 0, 0},   {3, 0, 2, 0},
        {4, 1, 0, 6},   {4, 2, 0, 7},   {4, 0, 1, 5},   {4, 0, 0, 4},
        {1, 1, 0, 10},  {1, 2, 0, 11},  {1, 0, 1, 9},   {1, 0, 0, 8},
        {2, 1, 0, 14},  {2, 2, 0, 15},  {2, 0, 1, 13},  {2, 0, 2, 16},  {2, 0, 0, 12},
        {8, 1, 1, 14},  {8, 0, 2, 16},  {8, 0, 1, 13},  {8, 0, 0, 12},
        {100, 1, 0, 17}, {100, 0, 1, 18}, {108, 0, 1, 34}, {200, 0, 0, 35}, {211, 1, 1, 58},
        {300, 0, 1, 60}, {400, 0, 0, 63}, {401, 1, 1, 66},
        {7, 1, 1, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlarmTileIcon(c.kind, c.alarm, c.arm), c.icon)
            << "kind " << c.kind << " alarm " << c.alarm << " arm " << c.arm;
}

TEST(ProbeAlarmTile, FrameColoursOfHeadSelectedAndPlainTiles)
{
    const tagTileColours& head = AlarmTileColours(7, true);
    EXPECT_EQ(head.edge[0], RGB(48, 81, 146));
    EXPECT_EQ(head.edge[7], RGB(0, 35, 102));
    EXPECT_EQ(head.face, RGB(0, 41, 121));
    // A head tile looks the same selected or not: kind 7 decides before the selected flag is
    // considered.
    EXPECT_EQ(AlarmTileColours(7, false).face, RGB(0, 41, 121));
    const tagTileColours& selected = AlarmTileColours(3, true);
    EXPECT_EQ(selected.edge[0], RGB(74, 135, 197));
    EXPECT_EQ(selected.edge[4], RGB(10, 51, 93));
    EXPECT_EQ(selected.face, RGB(20, 99, 180));
    const tagTileColours& plain = AlarmTileColours(3, false);
    EXPECT_EQ(plain.edge[2], RGB(123, 123, 123));
    EXPECT_EQ(plain.edge[7], RGB(43, 43, 43));
    EXPECT_EQ(plain.face, RGB(52, 52, 52));
}

TEST(ProbeTileBoard, AnAreaOf455By340HoldsTwentyCellsOf91By85)
{
    const tagTileGrid grid = TileGridOf(455, 340);
    // The area divides without remainder: 455 / 5 is 91 and 340 / 4 is 85.
    EXPECT_EQ(grid.columns, 5);
    EXPECT_EQ(grid.rows, 4);
    EXPECT_EQ(grid.cellWidth, 91);
    EXPECT_EQ(grid.cellHeight, 85);
}

// Channel records each with one armed motion tile.
std::list<tagDeviceInfoList> ArmedChannels(int count)
{
    std::list<tagDeviceInfoList> rows;
    for (int i = 0; i < count; ++i) {
        tagDeviceInfoList row;
        row.rowType = GRID_ROW_CHANNEL;
        std::strcpy(row.deviceId, "D1");
        row.channel = i;
        GridCellState cell;
        cell.alarmKind = 3;
        cell.armed = 1;
        // The tile goes into cell 1, while the tests put head tiles into cell 0. All rows belong
        // to D1, so a single head row can gather them as its group.
        row.cells[1] = cell;
        rows.push_back(row);
    }
    return rows;
}

TEST(ProbeTileBoard, TwentyTilesMakeOnePageAndTwentyOneMakeTwo)
{
    // This is the 455 by 340 area moved by 10 and 20, so a layout that forgot the area's corner
    // would fail the checks below.
    const RECT area{10, 20, 465, 360};
    std::list<tagDeviceInfoList> twenty = ArmedChannels(20);
    const tagTilePages one = LayoutTileBoard(twenty, area, false);
    EXPECT_EQ(one.pageCount, 1);
    EXPECT_EQ(one.currentPage, 1);

    std::list<tagDeviceInfoList> more = ArmedChannels(21);
    const tagTilePages two = LayoutTileBoard(more, area, false);
    EXPECT_EQ(two.pageCount, 2);
    // The sixth tile is the first of the second row: left 10, top 20 + 85 = 105, right 10 + 91 =
    // 101, bottom 105 + 85 = 190.
    const GridCellState& sixth = std::next(more.begin(), 5)->cells[1];
    EXPECT_EQ(sixth.tileData[0], 10);
    EXPECT_EQ(sixth.tileData[1], 105);
    EXPECT_EQ(sixth.tileData[2], 101);
    EXPECT_EQ(sixth.tileData[3], 190);
    EXPECT_EQ(sixth.tileData[4], 1);
    const GridCellState& last = more.back().cells[1];
    // Tile 21 opens page 2 and starts again at the top left corner, the same place as the first
    // tile of page 1.
    EXPECT_EQ(last.tileData[0], 10);
    EXPECT_EQ(last.tileData[1], 20);
    EXPECT_EQ(last.tileData[4], 2);
}

TEST(ProbeTileBoard, OtherViewsPlaceOnlyArmedOrAlarmingSourcesWithoutHeadTiles)
{
    std::list<tagDeviceInfoList> rows = ArmedChannels(2);
    rows.back().cells[1].armed = 0;
    tagDeviceInfoList head;
    head.rowType = GRID_ROW_RECORDER;
    std::strcpy(head.deviceId, "D1");
    GridCellState headCell;
    headCell.alarmKind = 7;
    // The head is armed, so its absence from the board comes from being a head tile and not from
    // its state.
    headCell.armed = 1;
    head.cells[0] = headCell;
    rows.push_front(head);
    const tagTilePages pages = LayoutTileBoard(rows, RECT{0, 0, 455, 340}, false);
    EXPECT_EQ(pages.pageCount, 1);
    EXPECT_EQ(rows.front().cells[0].tileData[4], -1);
    EXPECT_EQ(std::next(rows.begin())->cells[1].tileData[4], 1);
    EXPECT_EQ(rows.back().cells[1].tileData[4], -1);
}

TEST(ProbeTileBoard, CollapsedHeadTileHidesItsGroupInTheTreeView)
{
    std::list<tagDeviceInfoList> rows = ArmedChannels(3);
    tagDeviceInfoList head;
    head.rowType = GRID_ROW_RECORDER;
    std::strcpy(head.deviceId, "D1");
    GridCellState headCell;
    headCell.alarmKind = 7;
    head.cells[0] = headCell;
    rows.push_front(head);
    LayoutTileBoard(rows, RECT{0, 0, 455, 340}, true);
    EXPECT_EQ(rows.front().cells[0].tileData[4], 1);
    // The channels are armed and would be placed in the other views; here the collapsed head keeps
    // them off the board.
    EXPECT_EQ(rows.back().cells[1].tileData[4], -1);

    rows.front().cells[0].expanded = 1;
    LayoutTileBoard(rows, RECT{0, 0, 455, 340}, true);
    EXPECT_EQ(rows.back().cells[1].tileData[4], 1);
    // The head takes the first cell and the three channels follow it, so the last one is in column
    // 3, at 3 * 91 = 273.
    EXPECT_EQ(rows.back().cells[1].tileData[0], 3 * 91);
}

TEST(ProbeTileBoard, NothingPlacedGivesNoPages)
{
    std::list<tagDeviceInfoList> rows = ArmedChannels(2);
    for (tagDeviceInfoList& row : rows)
        row.cells[1].armed = 0;
    const tagTilePages pages = LayoutTileBoard(rows, RECT{0, 0, 455, 340}, false);
    // An empty board has no page at all, which is told by -1 for both the count and the current
    // page instead of 0 or 1.
    EXPECT_EQ(pages.pageCount, -1);
    EXPECT_EQ(pages.currentPage, -1);
}

// Adds nothing to the fixture; it gives the tile tests a suite of their own and a live dialog as
// the parent of the tile's window.
class ProbeAlarmTileWindow : public AlarmCentreFixture
{
};

TEST_F(ProbeAlarmTileWindow, TooltipAndKindTextOfATile)
{
    CAlarmShowBtn tile;
    ASSERT_TRUE(tile.Create(L"", WS_CHILD | BS_OWNERDRAW, RECT{0, 0, 90, 85}, &m_dlg, 0));
    // The tooltip is built from the name with the kind in brackets, then the device, then the
    // department, one to a line.
    tile.SetInfo(2, L"Door", L"Yard DVR", L"HQ", true, false);
    EXPECT_STREQ(static_cast<const wchar_t*>(tile.GetToolTipText()), L"Door(OuterAlarm)\nYard DVR\nHQ");
    EXPECT_EQ(tile.m_offline, 0);
    // For a head tile the name is the device itself, so the tooltip drops the kind and the
    // repeated line. The fifth argument is false here, and that alone sets m_offline.
    tile.SetInfo(7, L"Yard DVR", L"Yard DVR", L"HQ", false, false);
    EXPECT_STREQ(static_cast<const wchar_t*>(tile.GetToolTipText()), L"Yard DVR\nHQ");
    EXPECT_EQ(tile.m_kindText, CString(L"DisconAlarm"));
    EXPECT_EQ(tile.m_offline, 1);
    tile.SetInfo(8, L"Zone A", L"Vault host", L"HQ", true, false);
    EXPECT_STREQ(static_cast<const wchar_t*>(tile.GetToolTipText()), L"Zone A(HostAlarm)\nVault host\nHQ");
    tile.SetInfo(100, L"Cash", L"Unit", L"HQ", true, false);
    EXPECT_EQ(tile.m_kindText, GetIDmsAlarmName(100));
    tile.SetInfo(3, L"Gate 1", L"Yard DVR", L"HQ", true, false);
    EXPECT_EQ(tile.m_kindText, CString(L"Motion Detect"));
    tile.SetInfo(4, L"Gate 1", L"Yard DVR", L"HQ", true, false);
    EXPECT_EQ(tile.m_kindText, CString(L"VideoCover"));
    tile.SetInfo(1, L"Gate 1", L"Yard DVR", L"HQ", true, false);
    EXPECT_EQ(tile.m_kindText, CString(L"Video Lose"));
    tile.DestroyWindow();
}

class ProbeAlarmGridState : public AlarmCentreFixture
{
protected:
    int BlockOf(const char* id, int rowType)
    {
        // Type and id must both match, and the answer is the block's first list row, or -1 when
        // the device has none. The grid must have been filled before, because m_deviceRows is used
        // without a check.
        for (const tagDeviceInfoList& row : m_dlg.m_deviceRows->rows)
            if (row.rowType == rowType && std::strcmp(row.deviceId, id) == 0)
                return row.firstRow;
        return -1;
    }
    int ImageOf(int row)
    {
        // The item starts zeroed, so a row that cannot be read gives image 0, the same as an
        // online recorder. That is why the tests check the block against -1 first.
        LVITEM item{};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        item.iSubItem = 0;
        m_dlg.m_deviceGrid.GetItem(&item);
        return item.iImage;
    }
    void DeviceState(const char* id, int one)
    {
        tagLogicMsg event = MakeLogicMsg(403);
        // The tests pass 1 for a device that went offline and 0 for one that came back.
        event.arg1 = one;
        event.SetDeviceId(id);
        m_context->m_msgWnd.PushMessage(&event);
        m_context->m_msgWnd.DrainQueue();
    }
};

TEST_F(ProbeAlarmGridState, DeviceGoingOfflineTurnsItsIconToFourteenAndACameraToFifteen)
{
    m_dlg.FillDeviceList();
    ASSERT_TRUE(m_dlg.m_deviceRows);
    const int dvr = BlockOf("D1", GRID_ROW_RECORDER);
    const int camera = BlockOf("C9", GRID_ROW_IPC);
    ASSERT_NE(dvr, -1);
    ASSERT_NE(camera, -1);
    EXPECT_EQ(ImageOf(dvr), 0);
    EXPECT_EQ(ImageOf(camera), 1);

    // The simulated state changes first and its pending events run before the message is pushed,
    // so world and message agree when the dialog handles it.
    m_world->SetDeviceOnline("D1", false);
    m_world->SetDeviceOnline("C9", false);
    DorvanRunPending(m_context->m_dorvan);
    DeviceState("D1", 1);
    DeviceState("C9", 1);

    EXPECT_EQ(ImageOf(dvr), 14);
    EXPECT_EQ(ImageOf(camera), 15);

    m_world->SetDeviceOnline("D1", true);
    DorvanRunPending(m_context->m_dorvan);
    DeviceState("D1", 0);
    EXPECT_EQ(ImageOf(dvr), 0);
}

class ProbeAlarmHostGrid : public ProbeAlarmGridState
{
protected:
    // Like ImageOf but for a chosen column, since a host's zones have their images in the columns
    // after the head.
    int SubImageOf(int row, int column)
    {
        LVITEM item{};
        item.mask = LVIF_IMAGE;
        item.iItem = row;
        item.iSubItem = column;
        m_dlg.m_deviceGrid.GetItem(&item);
        return item.iImage;
    }
    void ShowHosts()
    {
        // The login's events rebuild the grid: let them pass first.
        m_context->m_msgWnd.DrainQueue();
        m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CAlarmDlg::kHostsButton, BN_CLICKED), 0);
        m_dlg.FillDeviceList();
    }
    void HostArming(const char* id, int selector, int bypass)
    {
        tagLogicMsg event = MakeLogicMsg(803);
        event.arg2 = 1;
        event.SetDeviceId(id);
        // The selector says how far the change reaches: -1 covers the host's arm row too, other
        // values leave that row alone.
        event.SetInt(32, selector);
        event.SetInt(40, bypass);
        m_context->m_msgWnd.PushMessage(&event);
        m_context->m_msgWnd.DrainQueue();
    }
};

TEST_F(ProbeAlarmHostGrid, HostArmingWithASelectorOtherThanMinusOneChangesOnlyTheBypassRow)
{
    ShowHosts();
    ASSERT_TRUE(m_dlg.m_deviceRows);
    const int block = BlockOf("H1", GRID_ROW_HOST);
    ASSERT_NE(block, -1);
    // The task lists are current, so the refresh after the walk rebuilds nothing.
    m_dlg.FillTaskAndPlanLists();
    // Zone 1: row block (arm) and block + 1 (by-pass), column 3.
    m_dlg.SetGridImage(block, 3, 4);
    // The cells get known images, so a change made by the event can be told from what the fill had
    // put there.
    m_dlg.SetGridImage(block + 1, 3, 22);
    ASSERT_EQ(SubImageOf(block, 3), 4);
    ASSERT_EQ(SubImageOf(block + 1, 3), 22);
    HostArming("H1", 0, 1);
    EXPECT_EQ(SubImageOf(block, 3), 4);
    EXPECT_EQ(SubImageOf(block + 1, 3), 21);

    // The cell is put back to 22, otherwise the 21 left by the first event would pass the last
    // check even if the second one did nothing.
    m_dlg.SetGridImage(block + 1, 3, 22);
    HostArming("H1", -1, 1);
    // With -1 the arm cell changes as well, from 4 to 5.
    EXPECT_EQ(SubImageOf(block, 3), 5);
    EXPECT_EQ(SubImageOf(block + 1, 3), 21);
}

TEST_F(ProbeAlarmHostGrid, HostGoingOfflineTurnsOnlyItsHeadIconToFourteen)
{
    ShowHosts();
    const int block = BlockOf("H1", GRID_ROW_HOST);
    ASSERT_NE(block, -1);
    EXPECT_EQ(ImageOf(block), 0);
    m_world->SetAlarmHostOnline("H1", false);
    DorvanRunPending(m_context->m_dorvan);
    // Hosts report through message 405, not the 403 used for devices, again with 1 for offline.
    tagLogicMsg event = MakeLogicMsg(405);
    event.arg1 = 1;
    event.SetDeviceId("H1");
    m_context->m_msgWnd.PushMessage(&event);
    m_context->m_msgWnd.DrainQueue();
    EXPECT_EQ(ImageOf(block), 14);
}

// The tile view of the devices in the configuration tree's view: the head
// tiles of the DVR and the camera.
class ProbeTileBoardWindow : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        m_dlg.ResetView();
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        // The tile board is laid out from the device rows, so they are filled before a test
        // switches to the tile view.
        m_dlg.FillDeviceList();
    }
    CString Label()
    {
        CString text;
        m_dlg.GetDlgItemText(1088, text);
        return text;
    }
};

TEST_F(ProbeTileBoardWindow, TileViewCountsItsTilesInTheLabel)
{
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(5071, BN_CLICKED), 0);
    EXPECT_EQ(m_dlg.m_tileSwitch, 1);
    EXPECT_EQ(m_dlg.m_tilePageCount, 1);
    EXPECT_EQ(m_dlg.m_tilePage, 1);
    // The number in brackets counts the tiles, not the pages: two head tiles on a single page.
    EXPECT_EQ(Label(), CString(L"DeviceInfo[2]"));
}

TEST_F(ProbeTileBoardWindow, DownPageOnTheLastPageChangesNothing)
{
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(5071, BN_CLICKED), 0);
    // The board has one page, so page 1 is both the first and the last, and neither paging command
    // may move it.
    ASSERT_EQ(m_dlg.m_tilePage, m_dlg.m_tilePageCount);
    const int page = m_dlg.m_tilePage;
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(5069, BN_CLICKED), 0);
    EXPECT_EQ(m_dlg.m_tilePage, page);
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(5068, BN_CLICKED), 0);
    EXPECT_EQ(m_dlg.m_tilePage, page);
}

} // namespace
} // namespace alarmcentretest
