// The alarm tile and the tile board in the alarm centre: a tile's frame and
// icon band from a grab, the tile view of the small world, tile clicks that
// fill the context target and arm, the page buttons, the window laid out at
// another size, and maximise and restore.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "alarm/centre/AlarmLayout.h"
#include "alarm/centre/AlarmShowBtn.h"
#include "core/events/IdmsAlarm.h"
#include "core/roles/AlarmCentreApp.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/tests/TreeTestWorld.h"
#include "platform/testing/Contrast.h"
#include "platform/testing/Pump.h"
#include "platform/win/Cursor.h"
#include "platform/win/Monitor.h"
#include "platform/win/SysMetrics.h"

#include <algorithm>
#include <functional>

namespace alarmcentretest {
namespace {

// Both switches can be changed in the middle of a test, which works because the window asks the
// program at the time of a click.
class CTileTestApp : public CTreeTestApp, public IAlarmCentreApp
{
public:
    bool defend = true;
    bool IsDefendOn() const override { return defend; }
    bool alarmSwitch = false;
    bool IsAlarmSwitchOn() const override { return alarmSwitch; }
};

TEST(AlarmTileIconTest, IconsByKindAndState)
{
    struct Case
    {
        int kind, alarm, arm, icon;
    };
    // Kinds 3, 4, 1 and 2 have four icons each, starting at 0, 4, 8 and 12: disarmed, armed, alarm
    // 1, alarm 2. Kind 8 shares those of 2. An alarm outranks arming, and arm state 2 counts as
    // disarmed. From 100 on there are two icons a kind and the alarm is ignored: 108 armed is 17 +
    // 2 * 8 + 1 = 34. Kind 7 has none, -1.
    const Case cases[] = {
        {3, 0, 0, 0},  {3, 0, 1, 1},   {3, 1, 1, 2},   {3, 2, 0, 3},  {3, 0, 2, 0},  {4, 0, 1, 5},
        {1, 1, 0, 10}, {1, 0, 0, 8},   {2, 0, 2, 16},  {8, 0, 2, 16}, {8, 1, 2, 14}, {8, 0, 1, 13},
        {100, 1, 0, 17}, {101, 0, 1, 20}, {401, 1, 1, 66}, {7, 1, 1, -1},
        {4, 1, 0, 6},  {4, 2, 0, 7},   {4, 0, 2, 4},   {1, 2, 0, 11}, {1, 0, 1, 9},  {1, 0, 2, 8},
        {2, 1, 0, 14}, {2, 2, 0, 15},  {2, 0, 1, 13},  {2, 0, 0, 12}, {8, 2, 1, 15}, {8, 0, 0, 12},
        {100, 1, 1, 18}, {100, 0, 2, 17}, {108, 0, 1, 34}, {200, 0, 0, 35}, {211, 0, 1, 58}, {300, 2, 1, 60},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AlarmTileIcon(c.kind, c.alarm, c.arm), c.icon) << c.kind << "/" << c.alarm << "/" << c.arm;
}

class AlarmTilePixelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), L"board", WS_POPUP | WS_VISIBLE,
                                      CRect(0, 0, 200, 200), nullptr, 0));
        // The tile is 90 x 85 pixels, so 89 and 84 are its last column and row; the pixel
        // positions in the tests below rest on this size.
        ASSERT_TRUE(m_tile.Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(5, 5, 95, 90), &m_parent, 0));
        m_tile.SetInfo(3, L"Gate 1", L"Yard DVR", L"HQ", true, true);
    }
    // UpdateWindow paints at once instead of leaving the paint message in the queue. Without it
    // the grab could still show the tile as it was before the last setter.
    kavo::test::CGrabbedImage Shot()
    {
        m_tile.Invalidate(TRUE);
        m_tile.UpdateWindow();
        return kavo::test::Grab(m_tile.GetSafeHwnd());
    }
    CWnd m_parent;
    CAlarmShowBtn m_tile;
};

// Every line of a head tile and of an offline member tile reads clearly on
// its face: its strongest pixel stands out at least 4.5 : 1 (dark red and
// mid grey on the head tile's blue did not).
TEST_F(AlarmTilePixelTest, EveryTextLineReadsClearlyOnItsFace)
{
    struct Case
    {
        const char* name;
        int kind;
        int top;
    };
    // Lines lie 15 pixels apart from 6 down, and the scan below covers the same height. A member
    // tile's text starts at 21, under the icon band.
    const Case cases[] = {{"head: name offline", 7, 6},   {"head: area", 7, 21},
                          {"head: channels", 7, 36},      {"head: armed", 7, 51},
                          {"head: alarms", 7, 66},        {"member: name", 3, 21},
                          {"member: device offline", 3, 36}, {"member: area", 3, 51}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_tile.SetInfo(c.kind, L"Gate DVR 9", L"Gate DVR 9", L"North Gate", false, true);
        m_tile.SetCounts(12, 3, 2);
        const kavo::test::CGrabbedImage shot = Shot();
        // On this tile the sample is the pixel at (45, 80), near the bottom edge but inside the
        // bevel, which has other colours than the face.
        const COLORREF face = shot.Pixel(shot.width / 2, shot.height - 5);
        // 1.0 is the ratio of two equal colours, so a band without any text ends there and fails.
        // The strongest pixel decides because the smoothed edges of letters are blends with the
        // face.
        double best = 1.0;
        for (int y = c.top; y < c.top + 15; ++y)
            for (int x = 6; x < shot.width - 6; ++x)
                best = std::max(best, kavo::test::ContrastRatio(shot.Pixel(x, y), face));
        EXPECT_GE(best, 4.5);
    }
}

TEST_F(AlarmTilePixelTest, BevelAndFaceFollowTheTileState)
{
    // The frame is three pixels wide, from 0, the outer line, to 2, the inner one. On the right
    // and below it begins at 87 and 82, so (86, 81) is the last face pixel in that corner.
    auto shot = Shot();
    EXPECT_EQ(shot.Pixel(0, 40), RGB(89, 89, 89)) << "left outer";
    EXPECT_EQ(shot.Pixel(2, 40), RGB(66, 66, 66)) << "left inner";
    EXPECT_EQ(shot.Pixel(40, 0), RGB(123, 123, 123)) << "top outer";
    EXPECT_EQ(shot.Pixel(89, 40), RGB(38, 38, 38)) << "right outer";
    EXPECT_EQ(shot.Pixel(40, 84), RGB(29, 29, 29)) << "bottom outer";
    EXPECT_EQ(shot.Pixel(86, 81), RGB(52, 52, 52)) << "face";
    m_tile.SetSelected(true);
    shot = Shot();
    EXPECT_EQ(shot.Pixel(0, 40), RGB(74, 135, 197));
    EXPECT_EQ(shot.Pixel(86, 81), RGB(20, 99, 180));
    // The tile is not deselected in between, so the colours that follow show that a head tile
    // ignores the selection.
    m_tile.SetInfo(kTileKindHead, L"Yard DVR", L"Yard DVR", L"HQ", true, true);
    shot = Shot();
    EXPECT_EQ(shot.Pixel(0, 40), RGB(48, 81, 146)) << "a head tile keeps its blue, selected or not";
    EXPECT_EQ(shot.Pixel(86, 81), RGB(0, 41, 121));
    EXPECT_EQ(m_tile.GetToolTipText(), CString(L"Yard DVR\nHQ")) << "the department too, the tile cuts long names";
}

TEST_F(AlarmTilePixelTest, IconBandChangesWithTheStateAndRepaintsOnlyOnChange)
{
    // The 16 x 16 pixels from (6, 3) are the icon's place. Comparing them alone keeps the text and
    // the bevel out of the result.
    auto band = [](const kavo::test::CGrabbedImage& shot) {
        std::vector<COLORREF> pixels;
        for (int y = 3; y < 19; ++y)
            for (int x = 6; x < 22; ++x)
                pixels.push_back(shot.Pixel(x, y));
        return pixels;
    };
    const auto disarmed = band(Shot());
    m_tile.SetArmState(1);
    const auto armed = band(Shot());
    m_tile.SetAlarmState(1);
    const auto alarm = band(Shot());
    EXPECT_NE(disarmed, armed);
    EXPECT_NE(armed, alarm);
    // The alarm is cleared before the arm state is judged, because an alarm icon would hide it.
    // The states of this test walk through icons 0, 1, 2 and back to 0.
    m_tile.SetAlarmState(0);
    m_tile.SetArmState(2);
    EXPECT_EQ(band(Shot()), disarmed) << "a motion tile with arming sent shows the disarmed icon";
    EXPECT_EQ(m_tile.GetToolTipText(), CString(L"Gate 1(Motion Detect)\nYard DVR\nHQ"));
}

TEST_F(AlarmTilePixelTest, TipNamesTheSourceAndItsKindThenTheWholeCaptions)
{
    struct Case
    {
        int kind;
        const wchar_t* first;
        const wchar_t* second;
        bool online;
        const wchar_t* kindText;
        const wchar_t* tip;
    };
    // A member's tip is its first caption with the kind in brackets, then the device, then the
    // department. The head, kind 7, leaves out the kind and does not repeat its name, although its
    // kind text is still set.
    const Case cases[] = {
        {2, L"Door", L"Yard DVR", true, L"OuterAlarm", L"Door(OuterAlarm)\nYard DVR\nHQ"},
        {7, L"Yard DVR", L"Yard DVR", false, L"DisconAlarm", L"Yard DVR\nHQ"},
        {8, L"Zone A", L"Vault host", true, L"HostAlarm", L"Zone A(HostAlarm)\nVault host\nHQ"},
        {4, L"Gate 1", L"Yard DVR", true, L"VideoCover", L"Gate 1(VideoCover)\nYard DVR\nHQ"},
        {1, L"Gate 1", L"Yard DVR", true, L"Video Lose", L"Gate 1(Video Lose)\nYard DVR\nHQ"},
        {3, L"Gate 1", L"Yard DVR", false, L"Motion Detect", L"Gate 1(Motion Detect)\nYard DVR\nHQ"},
    };
    for (const Case& c : cases) {
        m_tile.SetInfo(c.kind, c.first, c.second, L"HQ", c.online, false);
        EXPECT_EQ(m_tile.m_kindText, CString(c.kindText)) << c.kind;
        EXPECT_EQ(m_tile.GetToolTipText(), CString(c.tip)) << c.kind;
        EXPECT_EQ(m_tile.m_offline, c.online ? 0 : 1) << c.kind;
    }
    m_tile.SetInfo(100, L"Cash", L"Unit", L"HQ", true, false);
    EXPECT_EQ(m_tile.m_kindText, GetIDmsAlarmName(100)) << "an iDms kind takes its alarm name";
}

class AlarmTilesWindowTest : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        m_app.allRights = true;
        m_dlg.ResetView();
        // The size is fixed because the tile positions and page counts depend on it. The window
        // must also be shown: IsWindowVisible is false for a child of a hidden parent, and Tiles
        // would then come back empty.
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    // Tiles come in the order of the rows and, within a row, of the cell keys, so in the small
    // world index 0 is the camera's head and index 1 the recorder's. Cells without a tile and
    // hidden tiles, such as those on another page, are left out.
    std::vector<CAlarmShowBtn*> Tiles()
    {
        std::vector<CAlarmShowBtn*> tiles;
        for (tagDeviceInfoList& row : m_dlg.m_deviceRows->rows)
            for (auto& [key, cell] : row.cells)
                if (cell.tile && cell.tile->IsWindowVisible())
                    tiles.push_back(cell.tile);
        return tiles;
    }
    CString Label()
    {
        CString text;
        m_dlg.GetDlgItem(CAlarmDlg::kDeviceLabelId)->GetWindowText(text);
        return text;
    }
    // Channel -1 asks for the host as a whole; a state other than 0 counts as armed.
    bool Armed(const char* hostId)
    {
        char state = 0;
        m_context->m_dorvan->GetAlarmState(hostId, -1, 2, &state, 2);
        return state != 0;
    }
    // A host of the department placed before the vault host.
    static tagSimAlarmHost AnnexHost()
    {
        return {.id = "H0", .name = "Annex host", .departmentId = 1, .zones = {{1, "Zone B", 502}}};
    }
    // "Linkage" of the vault host's tile menu, chosen once the program's work
    // has run under the menu (its grid rebuilt at once, as its slices would).
    void ChooseVaultLinkageWhile(const std::function<void()>& work)
    {
        m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton);
        m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kTilesOnCommand);
        CAlarmShowBtn* vault = nullptr;
        // Indexing the cells adds an empty one if key 0 is absent, which leaves the pointer null
        // for the assertion below to catch.
        for (tagDeviceInfoList& row : m_dlg.m_deviceRows->rows)
            if (row.rowType == GRID_ROW_HOST && std::strcmp(row.deviceId, "H1") == 0)
                vault = row.cells[0].tile;
        ASSERT_NE(vault, nullptr);
        // The answer is worked out while the menu is open: the organisation changes, the fill is
        // finished so that the rows are already the new ones, and only then is the command
        // returned. The window must therefore not rely on the row it had when the menu came up.
        kavo::test::CScopedMenuAnswer answer([&](HMENU) {
            work();
            m_dlg.FinishDeviceListFill();
            return CAlarmDlg::kHostDefendCommand;
        });
        vault->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
        // Window messages go first, since a command may still be queued there, and the requests it
        // makes run after that. The arming state can be read only when both are done.
        kavo::test::PumpEvents();
        DorvanRunPending(StandIn(*m_context));
        // Makes sure that the menu did open. Otherwise a test that expects a host to stay disarmed
        // would pass without any command having been chosen. As a fatal assertion in a helper it
        // leaves the helper only, not the calling test.
        ASSERT_EQ(answer.Menus().size(), 1u);
    }
    CTileTestApp m_app;
};

TEST_F(AlarmTilesWindowTest, TileSwitchShowsHeadTilesAndADoubleClickOpensTheGroup)
{
    auto visible = [this](UINT id) { return m_dlg.PlacedControl(id)->IsWindowVisible() != FALSE; };
    EXPECT_TRUE(m_dlg.m_deviceGrid.IsWindowVisible());
    EXPECT_TRUE(visible(CAlarmDlg::kTilesOnCommand));
    EXPECT_FALSE(visible(CAlarmDlg::kTilesOffCommand));
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kTilesOnCommand);
    EXPECT_FALSE(m_dlg.m_deviceGrid.IsWindowVisible());
    EXPECT_FALSE(visible(CAlarmDlg::kTilesOnCommand));
    EXPECT_TRUE(visible(CAlarmDlg::kTilesOffCommand)) << "the switch back to the list";
    ASSERT_EQ(Tiles().size(), 2u) << "the camera's and the recorder's head tiles";
    EXPECT_EQ(Label(), CString(L"DeviceInfo[2]"));
    CAlarmShowBtn* recorder = Tiles()[1];
    EXPECT_EQ(recorder->m_first, CString(L"Yard DVR"));
    CRect rect;
    recorder->GetWindowRect(&rect);
    m_dlg.ScreenToClient(&rect);
    // The board starts at the grid's corner, (290, 91), and a cell is 90 x 85: 290 + 90 = 380 on
    // the left, 91 + 85 = 176 at the bottom.
    EXPECT_EQ(rect, CRect(380, 91, 470, 176)) << "the second cell over the grid's area";
    // The double click adds the member tiles and keeps both heads, so the count goes from 2 to 9.
    recorder->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 10));
    EXPECT_EQ(Tiles().size(), 2u + 2 * 3 + 1) << "two channels of three kinds and the alarm input";
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kTilesOffCommand);
    EXPECT_TRUE(Tiles().empty());
    EXPECT_TRUE(m_dlg.m_deviceGrid.IsWindowVisible());

    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kIdmsButton);
    EXPECT_FALSE(m_dlg.m_deviceGrid.IsWindowVisible()) << "iDms units show as tiles";
    EXPECT_FALSE(visible(CAlarmDlg::kTilesOnCommand));
    EXPECT_FALSE(visible(CAlarmDlg::kTilesOffCommand)) << "with no list to go back to";
}

TEST_F(AlarmTilesWindowTest, AClickOnATreeChannelSelectsItsTiles)
{
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kTilesOnCommand);
    ASSERT_EQ(Tiles().size(), 2u);
    // Channel tiles exist on the board only once the recorder's group is open, so it is opened
    // before they are collected.
    Tiles()[1]->SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(10, 10));
    std::vector<CAlarmShowBtn*> gate2;
    for (tagDeviceInfoList& row : m_dlg.m_deviceRows->rows)
        if (row.rowType == GRID_ROW_CHANNEL && row.channel == 1)
            for (auto& [key, cell] : row.cells)
                if (cell.tile && cell.tile->IsWindowVisible())
                    gate2.push_back(cell.tile);
    ASSERT_EQ(gate2.size(), 3u) << "motion, loss and cover of Gate 2";

    CMyTreeCtrl& tree = m_dlg.m_deviceTree;
    COrganizationDirectory* directory = GetOrgDirectory(m_context.get());
    HTREEITEM item = tree.FindDeviceSubItem(1, directory->FindDevice("D1"), FL_NODE_CHANNEL);
    ASSERT_NE(item, nullptr);
    // The tree gives a rectangle only for an item in view, so it is scrolled there first.
    tree.EnsureVisible(item);
    CRect label;
    ASSERT_TRUE(tree.GetItemRect(item, &label, TRUE));
    CPoint screen = label.CenterPoint();
    tree.ClientToScreen(&screen);
    // The real cursor is put on the point of the click message, so both name the same item
    // whichever of them a handler reads.
    SetCursorPos(screen.x, screen.y);
    kavo::test::Click(tree.GetSafeHwnd(), POINT{label.CenterPoint().x, label.CenterPoint().y});
    EXPECT_EQ(tree.GetSelectedItem(), item);
    for (CAlarmShowBtn* tile : gate2)
        EXPECT_EQ(tile->m_selected, 1);
    for (tagDeviceInfoList& row : m_dlg.m_deviceRows->rows)
        if (row.rowType == GRID_ROW_CHANNEL && row.channel == 0)
            for (auto& [key, cell] : row.cells) {
                if (cell.tile) {
                    EXPECT_EQ(cell.tile->m_selected, 0) << "Gate 1 stays unselected";
                }
            }
}

TEST_F(AlarmTilesWindowTest, LeftClickOnATileArmsItsCellAndARightClickFillsTheContextTarget)
{
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kTilesOnCommand);
    Tiles()[1]->SendMessage(WM_LBUTTONDBLCLK, 0, 0);
    CAlarmShowBtn* motion = nullptr;
    for (tagDeviceInfoList& row : m_dlg.m_deviceRows->rows)
        if (row.rowType == GRID_ROW_CHANNEL && row.channel == 1)
            motion = row.cells[1].tile;
    ASSERT_NE(motion, nullptr);
    {
        // The menu is answered with 0, which is no command, so what the right click leaves behind
        // is only the remembered target and the selection. The guard ends with this block, before
        // the left clicks.
        kavo::test::CScopedMenuAnswer dismiss(0);
        motion->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
    }
    EXPECT_STREQ(m_dlg.m_menuSource.deviceId, "D1");
    EXPECT_EQ(m_dlg.m_menuSource.channel, 1);
    EXPECT_EQ(m_dlg.m_menuSource.sourceType, 3);
    // The target also holds the place in the grid: the tile of cell key 1 is reported as column 3,
    // so keys and grid columns must not be exchanged.
    EXPECT_EQ(m_dlg.m_menuSource.item, 4);
    EXPECT_EQ(m_dlg.m_menuSource.column, 3);
    EXPECT_EQ(motion->m_selected, 1);
    EXPECT_TRUE(m_engine->treeArms.empty());

    m_app.defend = false;
    // The same click is sent twice and only the switch differs, so the single arming below belongs
    // to the second one.
    motion->SendMessage(WM_LBUTTONDOWN, 0, 0);
    EXPECT_TRUE(m_engine->treeArms.empty()) << "without the Defend switch a click only selects";
    m_app.defend = true;
    motion->SendMessage(WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(m_engine->treeArms, (std::vector<CRecordingEngine::TreeArm>{{"D1", 1, 3, 3, 1}}));
}

TEST_F(AlarmTilesWindowTest, ALeftClickWithoutTheArmingRightOnlySelectsTheTile)
{
    // The right is taken away after the view was reset with it, so the refusal has to come from a
    // check at the time of the click.
    m_app.allRights = false;
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kTilesOnCommand);
    Tiles()[1]->SendMessage(WM_LBUTTONDBLCLK, 0, 0);
    CAlarmShowBtn* motion = nullptr;
    for (tagDeviceInfoList& row : m_dlg.m_deviceRows->rows)
        if (row.rowType == GRID_ROW_CHANNEL && row.channel == 1)
            motion = row.cells[1].tile;
    ASSERT_NE(motion, nullptr);
    motion->SendMessage(WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(motion->m_selected, 1);
    EXPECT_TRUE(m_engine->treeArms.empty());
    EXPECT_TRUE(m_boxes.MessageBoxes().empty()) << "no refusal box for a plain click";
}

// The grid is rebuilt under a host tile's menu (an organisation change adds
// a host before it): its "Linkage" arms the host the menu was opened on,
// found again by its id, never the host that took its row; a host that left
// the organisation meanwhile is passed over.
TEST_F(AlarmTilesWindowTest, AHostTilesMenuArmsItsHostFoundAgainAfterTheGridWasRebuiltUnderIt)
{
    // The new host takes the row of H1 while the menu is open. An action by remembered row would
    // arm H0, so both hosts are checked afterwards.
    ChooseVaultLinkageWhile([this] {
        m_world->SetAlarmHost(AnnexHost());
        AnswerAndRoute(*m_context);
    });
    EXPECT_TRUE(Armed("H1"));
    EXPECT_FALSE(Armed("H0")) << "the host that took the row";
}

TEST_F(AlarmTilesWindowTest, AHostTilesMenuPassesOverItsHostWhenItLeftUnderIt)
{
    ChooseVaultLinkageWhile([this] {
        m_world->SetAlarmHost(AnnexHost());
        // Setting H1 again with department 99 takes it out of the shown organisation, while H0 is
        // added in the same step. Its old row thus exists but belongs to another host, and nothing
        // may be armed.
        m_world->SetAlarmHost({.id = "H1", .name = "Vault host", .departmentId = 99, .zones = {{1, "Zone A", 501}}});
        AnswerAndRoute(*m_context);
    });
    EXPECT_FALSE(Armed("H1"));
    EXPECT_FALSE(Armed("H0")) << "the host that took the row";
}

// The head tiles' counters, recounted every second: a recorder counts its
// channels and inputs, a single camera one channel while a device flag is set.
TEST_F(AlarmTilesWindowTest, HeadTilesCountTheirChannelsAndASingleCameraOnlyWhileFlagged)
{
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kTilesOnCommand);
    // The channel rows carry the recorder's id too, so the cell must also be of the head kind. The
    // lookup uses find, which adds no empty cell to a row that has no key 0.
    const auto head = [&](const char* id) -> CAlarmShowBtn* {
        for (tagDeviceInfoList& row : m_dlg.m_deviceRows->rows)
            if (std::strcmp(row.deviceId, id) == 0)
                if (auto cell = row.cells.find(0); cell != row.cells.end() && cell->second.alarmKind == kTileKindHead)
                    return cell->second.tile;
        return nullptr;
    };
    ASSERT_NE(head("D1"), nullptr);
    ASSERT_NE(head("C9"), nullptr);
    EXPECT_EQ(head("D1")->m_channelCount, 3) << "two channels and the door input";
    EXPECT_EQ(head("C9")->m_channelCount, 1);

    CFLDevice* camera = GetOrgDirectory(m_context.get())->FindDevice("C9");
    ASSERT_NE(camera, nullptr);
    // All three flags are cleared in the directory's own device object, and no message tells the
    // window. The new count can only come from the recount a second later, and the recorder's
    // count shows that the others are unaffected.
    camera->rights.liveViewRight = camera->rights.playbackRight = camera->rights.thirdRight = 0;
    m_timers.Advance(1000);
    EXPECT_EQ(head("C9")->m_channelCount, 0);
    EXPECT_EQ(head("C9")->m_armedCount, 0);
    EXPECT_EQ(head("C9")->m_alarmCount, 0);
    EXPECT_EQ(head("D1")->m_channelCount, 3);
}

TEST_F(AlarmTilesWindowTest, PageButtonsTurnThePagesOfASmallArea)
{
    // A 600 x 768 window leaves a grid of 296 x 195: three columns, two rows.
    m_dlg.LayoutControls(600, 768);
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kTilesOnCommand);
    Tiles()[1]->SendMessage(WM_LBUTTONDBLCLK, 0, 0);
    // 296 / 90 gives three columns and 195 / 85 two rows, so a page holds 6 tiles. The 9 tiles of
    // the open group make two pages of 6 and 3.
    EXPECT_EQ(m_dlg.m_tilePageCount, 2);
    EXPECT_EQ(Tiles().size(), 6u);
    EXPECT_TRUE(m_dlg.ButtonOfId(CAlarmDlg::kFirstPageCommand)->IsWindowVisible());
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kFirstPageCommand + 2);
    EXPECT_EQ(m_dlg.m_tilePage, 2);
    EXPECT_EQ(Tiles().size(), 3u);
    // The label counts the tiles of the page shown, 3, and not the 9 of the whole board.
    EXPECT_EQ(Label(), CString(L"DeviceInfo[3]"));
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kFirstPageCommand + 2);
    EXPECT_EQ(m_dlg.m_tilePage, 2) << "no page after the last";
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kFirstPageCommand);
    EXPECT_EQ(m_dlg.m_tilePage, 1);
    // A source chosen in the tree brings its page.
    m_dlg.SelectSourceTiles("D1", 1, GRID_ROW_ALARM_INPUT);
    EXPECT_EQ(m_dlg.m_tilePage, 2);
    // The flags are added up over the visible tiles, so a selected tile on the other page does not
    // count here.
    int selected = 0;
    for (CAlarmShowBtn* tile : Tiles())
        selected += tile->m_selected;
    EXPECT_EQ(selected, 1) << "the input's tile; the recorder's head lies on page 1";
    // The whole recorder: in the tree view its head tile chooses the page.
    m_dlg.SelectSourceTiles("D1", -1, GRID_ROW_RECORDER);
    EXPECT_EQ(m_dlg.m_tilePage, 1);
}

TEST_F(AlarmTilesWindowTest, ArmedViewPagesTheArmedSources)
{
    // The view and the tile switch are set directly and the tiles laid out by hand, without the
    // buttons that normally do it.
    m_dlg.m_gridView = 1;
    m_dlg.m_tileSwitch = 1;
    m_dlg.LayoutTiles();
    // -1 stands for a board without tiles, for the count as well as for the page. The last page
    // command must leave it so, as there is no page it could go to.
    EXPECT_EQ(m_dlg.m_tilePageCount, -1) << "nothing armed, no tiles";
    EXPECT_FALSE(m_dlg.ButtonOfId(CAlarmDlg::kFirstPageCommand)->IsWindowVisible());
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kLastPageCommand);
    EXPECT_EQ(m_dlg.m_tilePage, -1);
}

TEST_F(AlarmTilesWindowTest, LayoutAtAnotherSizeAndTheInfoAreaButtons)
{
    m_dlg.SetWindowPos(nullptr, 0, 0, 1280, 1024, SWP_NOZORDER | SWP_NOACTIVATE);
    m_dlg.LayoutControls(1280, 1024);
    CRect grid;
    m_dlg.m_deviceGrid.GetWindowRect(&grid);
    m_dlg.ScreenToClient(&grid);
    // The grid keeps 290 on the left and 91 at the top and ends 14 short of the window's width:
    // 1280 - 14 = 1266.
    EXPECT_EQ(grid, CRect(290, 91, 1266, 796));
    EXPECT_EQ(m_dlg.m_extraListHeight, 65);
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kInfoLargeCommand);
    EXPECT_EQ(m_dlg.m_infoSize, 1);
    EXPECT_FALSE(m_dlg.m_deviceGrid.IsWindowVisible());
    CRect list;
    m_dlg.m_alarmList.GetWindowRect(&list);
    m_dlg.ScreenToClient(&list);
    EXPECT_EQ(list.top, 99);
    // The tile switch is taken although nothing can be shown yet. Going back to the normal size
    // then brings up the two head tiles without a second command.
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kTilesOnCommand);
    EXPECT_TRUE(Tiles().empty()) << "the enlarged list keeps the tiles away";
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kInfoNormalCommand);
    EXPECT_EQ(Tiles().size(), 2u);
}

TEST_F(AlarmTilesWindowTest, MaximiseCoversTheWorkAreaAndRestoreBringsTheRectangleBack)
{
    // The centre of this rectangle is (40 + 512, 30 + 384) = (552, 414), the point used below to
    // find the monitor. If either number changes, the other has to follow.
    m_dlg.SetWindowPos(nullptr, 40, 30, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE);
    // The work area of the monitor under the window's centre, the whole screen without one.
    CRect work(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    MONITORINFO info{};
    // GetMonitorInfo fails unless the size is filled in, and the expected area would then stay the
    // whole screen.
    info.cbSize = sizeof info;
    HMONITOR monitor = MonitorFromPoint(CPoint(552, 414), MONITOR_DEFAULTTONULL);
    if (monitor && GetMonitorInfo(monitor, &info))
        work = info.rcWork;
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kMaximiseCommand);
    EXPECT_TRUE(m_dlg.m_isMaximised);
    CRect window;
    m_dlg.GetWindowRect(&window);
    EXPECT_EQ(window, work);
    EXPECT_EQ(window, CRect(m_dlg.m_screenRect));
    // Laid out for the new size.
    const tagAlarmExtraHeights extra = AlarmExtraHeights(work.Width(), work.Height());
    EXPECT_EQ(m_dlg.m_extraDeviceHeight, extra.device);
    EXPECT_EQ(m_dlg.m_extraListHeight, extra.list);
    CRect grid;
    m_dlg.m_deviceGrid.GetWindowRect(&grid);
    m_dlg.ScreenToClient(&grid);
    // Width and height grow differently: the right edge follows the window, the bottom is 604 plus
    // the grid's share of the additional height. In the 1280 x 1024 layout the bottom of 796 means
    // a share of 192.
    EXPECT_EQ(grid, CRect(290, 91, work.Width() - 14, extra.device + 604));
    CRect close;
    m_dlg.ButtonOfId(CAlarmDlg::kCloseCommand)->GetWindowRect(&close);
    m_dlg.ScreenToClient(&close);
    EXPECT_EQ(close.left, work.Width() - 69);
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kMaximiseCommand);
    EXPECT_FALSE(m_dlg.m_isMaximised);
    m_dlg.GetWindowRect(&window);
    // The same command restores. The size comes back along with the position: 40 + 1024 = 1064 and
    // 30 + 768 = 798.
    EXPECT_EQ(window, CRect(40, 30, 1064, 798));

    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kMaximiseCommand);
    // The saved rectangle is emptied only after maximising, because maximising stores the current
    // one and would overwrite an earlier change.
    m_dlg.m_normalRect = {};
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kMaximiseCommand);
    m_dlg.GetWindowRect(&window);
    EXPECT_EQ(window, AlarmRestoredRect(m_dlg.m_screenRect)) << "no saved rectangle: 1024 x 768 centred";
}

} // namespace
} // namespace alarmcentretest
