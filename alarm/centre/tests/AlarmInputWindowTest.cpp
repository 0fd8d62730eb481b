// The alarm centre's message filter and the grid's mouse: keys kept from the
// lists, the wheel restarting the hover timer on the layer's clock, the
// floating arm switch over the "Type" column, clicks that arm a cell or a
// row (with the "Defend" setting and the arming right), clearing a host and
// the tiles the cells tell.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "alarm/centre/AlarmShowBtn.h"
#include "alarm/centre/RelateWndToolDlg.h"
#include "core/roles/AlarmCentreApp.h"
#include "organisation/tests/TreeTestWorld.h"
#include "platform/dorvan/DorvanRecords.h"
#include "platform/testing/Pump.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Cursor.h"

#include <array>
#include <cstring>

namespace alarmcentretest {
namespace {

// Answers the alarm centre's two settings from plain public fields, so a test can flip one between
// two clicks and the next question already gets the new answer.
class CAlarmTestApp : public CTreeTestApp, public IAlarmCentreApp
{
public:
    // On from the start, so a test about arming needs no set-up for it; the tests of the refusal
    // turn it off themselves.
    bool defend = true;
    bool IsDefendOn() const override { return defend; }
    bool alarmSwitch = false;
    bool IsAlarmSwitchOn() const override { return alarmSwitch; }
};

// Most helpers hand a built message straight to PreTranslateMessage, which tests the filter
// without a running message loop. ClickCell is the exception: it sends its click to the grid
// window itself.
class AlarmInputWindowTest : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        m_app.allRights = true;
        m_dlg.ResetView();
        // The window is really shown, because IsWindowVisible is true for a child only while its
        // parents are visible too. The fixed size keeps the cells' rectangles the same in each
        // run.
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        // Lobby cam (IPC without inputs) rows 0-3, Yard DVR rows 4-7.
        ASSERT_EQ(m_dlg.m_deviceGrid.GetItemCount(), 8);
    }

    // Returns the filter's own answer: TRUE means the key was swallowed and would not be
    // dispatched to the target, FALSE that the control gets it.
    BOOL Key(HWND target, WPARAM key)
    {
        MSG msg{target, WM_KEYDOWN, key, 0, 0, {}};
        return m_dlg.PreTranslateMessage(&msg);
    }
    void Wheel()
    {
        // The high word 120 is one notch of the wheel. The message carries no position, so a test
        // that cares which cell is under the pointer sets the cursor first.
        MSG msg{m_dlg.m_deviceGrid.GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120), 0, 0, {}};
        m_dlg.PreTranslateMessage(&msg);
    }
    // The centre of a cell, in grid client coordinates.
    CPoint CellPoint(int item, int column)
    {
        CRect cell;
        m_dlg.m_deviceGrid.GetSubItemRect(item, column, LVIR_LABEL, cell);
        return cell.CenterPoint();
    }
    // The point is taken by value: ClientToScreen converts the copy and the caller's client point
    // stays usable for the message's lParam.
    CPoint OnScreen(CPoint client)
    {
        m_dlg.m_deviceGrid.ClientToScreen(&client);
        return client;
    }
    void MoveOverGrid(int item, int column)
    {
        const CPoint client = CellPoint(item, column);
        const CPoint screen = OnScreen(client);
        // As in a real mouse message, the lParam holds client coordinates of the grid and the last
        // member the same place on the screen; the two must agree.
        MSG msg{m_dlg.m_deviceGrid.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y), 0, {screen.x, screen.y}};
        m_dlg.PreTranslateMessage(&msg);
    }
    // The press is addressed to the floating button, not to the grid. Its lParam stays 0, so the
    // row can be told only from the screen point and the cursor, and both are put over the row's
    // "Type" cell.
    void PressSwitchOver(int item)
    {
        const CPoint screen = OnScreen(CellPoint(item, 1));
        SetCursorPos(screen.x, screen.y);
        MSG msg{ArmSwitch().GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, 0, 0, {screen.x, screen.y}};
        m_dlg.PreTranslateMessage(&msg);
    }
    // A left click on the cell, with the pointer there.
    void ClickCell(int item, int column)
    {
        const CPoint client = CellPoint(item, column);
        const CPoint screen = OnScreen(client);
        SetCursorPos(screen.x, screen.y);
        kavo::test::Click(m_dlg.m_deviceGrid.GetSafeHwnd(), POINT{client.x, client.y});
    }
    // One button serves all rows, so its caption and place hold only for the cell the pointer was
    // last moved over.
    CxSkinButton& ArmSwitch() { return *m_dlg.ButtonOfRow(CAlarmDlg::kArmSwitchRow); }
    bool SwitchShown() { return ArmSwitch().IsWindowVisible() != FALSE; }

    CAlarmTestApp m_app;
};

TEST_F(AlarmInputWindowTest, EnterArrowsOnTheListsAndEscAreSwallowed)
{
    const HWND grid = m_dlg.m_deviceGrid.GetSafeHwnd();
    EXPECT_TRUE(Key(grid, VK_RETURN)) << "Enter never closes the window";
    // The casts give the braced list a single element type; pointers to differing list classes
    // would not deduce one.
    for (CListCtrl* list : {static_cast<CListCtrl*>(&m_dlg.m_alarmList), static_cast<CListCtrl*>(&m_dlg.m_taskList),
                            static_cast<CListCtrl*>(&m_dlg.m_planList)}) {
        EXPECT_TRUE(Key(list->GetSafeHwnd(), VK_UP));
        EXPECT_TRUE(Key(list->GetSafeHwnd(), VK_DOWN));
    }
    EXPECT_FALSE(Key(grid, VK_DOWN)) << "the grid keeps its arrows";
    EXPECT_TRUE(Key(grid, VK_ESCAPE));
    EXPECT_FALSE(m_dlg.m_isMaximised);
    EXPECT_TRUE(m_dlg.IsWindowVisible()) << "Esc does not close the window";
}

TEST_F(AlarmInputWindowTest, EscOnTheMaximisedWindowRestoresItAndEnterLeavesItOpen)
{
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kMaximiseCommand);
    ASSERT_TRUE(m_dlg.m_isMaximised);
    kavo::test::PressKey(m_dlg.m_alarmList.GetSafeHwnd(), VK_RETURN);
    EXPECT_TRUE(m_dlg.IsWindowVisible());
    EXPECT_TRUE(m_dlg.m_isMaximised);
    kavo::test::PressKey(m_dlg.m_alarmList.GetSafeHwnd(), VK_ESCAPE);
    EXPECT_FALSE(m_dlg.m_isMaximised);
    EXPECT_TRUE(m_dlg.IsWindowVisible());
    // The same key again: if Esc toggled instead of restoring, this one would maximise the window
    // once more.
    kavo::test::PressKey(m_dlg.m_alarmList.GetSafeHwnd(), VK_ESCAPE);
    EXPECT_FALSE(m_dlg.m_isMaximised) << "Esc on a window that is not maximised does nothing";
    EXPECT_TRUE(m_dlg.IsWindowVisible());
}

TEST_F(AlarmInputWindowTest, SwitchFollowsTheTypeCellOfRowsThatHaveThatKind)
{
    struct Case
    {
        int item;
        int column;
        const wchar_t* caption;  // nullptr: hidden
    };
    // The item is the block's first row plus the kind's offset: 7 is 4 + 3, the recorder's
    // external row, and 3 is 0 + 3, the same row of the camera. The order matters: each hidden
    // case follows a shown one, so it proves that the switch is taken away again and not merely
    // never shown.
    const Case cases[] = {
        {1, 1, L"Video Lose"}, {3, 1, nullptr},  // IPC without inputs: no external switch
        {4, 1, L"Moving Detect"}, {7, 1, L"OuterAlarm"}, {6, 2, nullptr},  // a cell beside the "Type" column
    };
    for (const Case& c : cases) {
        MoveOverGrid(c.item, c.column);
        EXPECT_EQ(SwitchShown(), c.caption != nullptr) << c.item << "," << c.column;
        if (!c.caption)
            continue;
        EXPECT_EQ(ArmSwitch().m_strCaption, CString(c.caption)) << c.item;
        CRect placed;
        ArmSwitch().GetWindowRect(&placed);
        // The window rectangle is in screen coordinates, while TypeCellRect and m_switchRect are
        // in the grid's client coordinates, so it is converted before they are compared.
        m_dlg.m_deviceGrid.ScreenToClient(&placed);
        EXPECT_EQ(placed, m_dlg.TypeCellRect(c.item)) << c.item;
        EXPECT_EQ(CRect(m_dlg.m_switchRect), placed);
    }
    m_app.defend = false;
    // The last case left the switch hidden, and this cell showed it in the first case: only the
    // changed setting can make the difference.
    MoveOverGrid(1, 1);
    EXPECT_FALSE(SwitchShown()) << "without \"Defend\" the switch never shows";
}

TEST_F(AlarmInputWindowTest, WheelHidesTheSwitchAndRestartsOneHoverTimer)
{
    MoveOverGrid(5, 1);
    ASSERT_TRUE(SwitchShown());
    const CPoint screen = OnScreen(CellPoint(5, 1));
    // The cursor has to rest on the cell, since the wheel message names no place and the label
    // checked at the end must be that of row 5, the recorder's second row (4 + 1).
    SetCursorPos(screen.x, screen.y);
    Wheel();
    EXPECT_FALSE(SwitchShown());
    EXPECT_EQ(m_dlg.m_wheelTimer, static_cast<int>(CAlarmDlg::kWheelTimer));
    // The turns come at 0 and 60 ms. At 120 ms the timer is still waiting, and at 170 ms, which is
    // 110 ms after the second turn, it has ticked. A timer left over from the first turn would
    // therefore have ticked by 110 ms and failed the check at 120 ms.
    m_timers.Advance(60);
    Wheel();
    m_timers.Advance(60);
    EXPECT_EQ(m_dlg.m_wheelTimer, static_cast<int>(CAlarmDlg::kWheelTimer)) << "the second turn restarted it";
    // The label's window may not exist yet at this point, so its handle is tested before its
    // visibility.
    EXPECT_FALSE(m_dlg.m_hoverLabel.GetSafeHwnd() && m_dlg.m_hoverLabel.IsWindowVisible());
    m_timers.Advance(50);
    EXPECT_EQ(m_dlg.m_wheelTimer, 0) << "one tick, then stopped";
    ASSERT_TRUE(m_dlg.m_hoverLabel.GetSafeHwnd());
    EXPECT_TRUE(m_dlg.m_hoverLabel.IsWindowVisible());
    EXPECT_EQ(m_dlg.m_hoverLabel.GetText(), CString(L"Video Lose"));
}

TEST_F(AlarmInputWindowTest, SwitchArmsTheWholeRowOnceWithin100msAndOnlyWithTheRight)
{
    MoveOverGrid(4, 1);
    ASSERT_TRUE(SwitchShown());
    PressSwitchOver(4);
    using Arm = CRecordingEngine::TreeArm;
    // An entry reads device, channel, device class, alarm code and new state, so the two differ in
    // their channel only and both switch on.
    const std::vector<Arm> motion = {{"D1", 0, 3, 3, 1}, {"D1", 1, 3, 3, 1}};
    EXPECT_EQ(m_engine->treeArms, motion) << "motion of every channel of the recorder";
    ASSERT_FALSE(m_engine->commands.empty());
    EXPECT_EQ(m_engine->commands.back(), (std::array<int, 3>{5, 0, 1}));
    PressSwitchOver(4);
    EXPECT_EQ(m_engine->treeArms.size(), 2u) << "a bounce within 100 ms";
    // The guard is let run out first, so that the missing right alone can be what stops the next
    // press.
    m_timers.Advance(100);
    m_app.allRights = false;
    PressSwitchOver(4);
    EXPECT_EQ(m_engine->treeArms.size(), 2u) << "the switch needs the arming right";
    m_app.rights = {CAlarmDlg::kRightAlarmOnOff};
    // The clock moves on again, so the result does not depend on whether the refused press started
    // the guard. The press then adds one entry for each of the two channels: 2 + 2 = 4.
    m_timers.Advance(100);
    PressSwitchOver(4);
    EXPECT_EQ(m_engine->treeArms.size(), 4u);
}

// A running task holds sources by their own numbers: an IP camera by its
// channel 0, a recorder's channel by its number.
tagAlarmTask Holding(const char* deviceId, int channel, int deviceClass)
{
    // The id is always 3, so a test that keeps two such tasks must renumber the second. The class
    // uses the numbers of the engine's arm entries (2 for C9, 3 for D1), not those of
    // TreeArmRecord, where D1 has class 1.
    tagAlarmTask task;
    task.id = 3;
    task.used = 1;
    task.channels.resize(1);
    std::strcpy(task.channels[0].devid, deviceId);
    task.channels[0].chlindex = channel;
    task.channels[0].devtype = deviceClass;
    return task;
}

// The row switch leaves a camera that a running task holds alone, even with
// the "Alarm" switch on; a free camera's row arms its channel 0.
TEST_F(AlarmInputWindowTest, TheRowSwitchOfAHeldCameraLeavesItAlone)
{
    m_app.alarmSwitch = true;
    m_dlg.m_tasks = {{3, Holding("C9", 0, 2)}};
    MoveOverGrid(0, 1);
    ASSERT_TRUE(SwitchShown());
    PressSwitchOver(0);
    EXPECT_TRUE(m_engine->treeArms.empty()) << "the task holds channel 0 of the camera";
    // Neither way of switching a source was used: the press did not turn into a by-pass either.
    EXPECT_TRUE(m_engine->bypass.empty());

    m_dlg.m_tasks.clear();
    // With the task gone and the guard surely over, the identical press now arms, which shows that
    // the task alone held it back before.
    m_timers.Advance(150);
    PressSwitchOver(0);
    EXPECT_EQ(m_engine->treeArms, (std::vector<CRecordingEngine::TreeArm>{{"C9", 0, 2, 3, 1}}));
}

// The row's new state is read over the channels no running task holds: an
// armed channel of a task does not keep the free ones from being armed.
TEST_F(AlarmInputWindowTest, TheRowSwitchReadsOnlyTheChannelsNoTaskHolds)
{
    TreeArmRecord held{};
    std::strcpy(held.deviceId, "D1");
    held.channel = 1;
    held.alarmCode = 3;
    held.deviceClass = 1;
    // Channel 1 starts armed. If it counted, the row would read as armed and the press would send
    // state 0; the expected entry has state 1, for channel 0 alone.
    held.on = true;
    m_context->m_dorvan->SetArming(&held, 1);
    m_dlg.m_tasks = {{3, Holding("D1", 1, 3)}};
    MoveOverGrid(4, 1);
    PressSwitchOver(4);
    EXPECT_EQ(m_engine->treeArms, (std::vector<CRecordingEngine::TreeArm>{{"D1", 0, 3, 3, 1}}))
        << "the free channel is armed, the held one left";
    ASSERT_FALSE(m_engine->commands.empty());
    EXPECT_EQ(m_engine->commands.back(), (std::array<int, 3>{5, 0, 1}));

    // Only the commands are cleared. The engine's arm list keeps its one entry, so a size still at
    // 1 below means that nothing was added.
    m_engine->commands.clear();
    m_dlg.m_tasks = {{3, Holding("D1", 0, 3)}, {4, Holding("D1", 1, 3)}};
    // Holding numbers both tasks 3; the second gets the id that matches its key in the map.
    m_dlg.m_tasks[4].id = 4;
    m_timers.Advance(150);
    PressSwitchOver(4);
    EXPECT_EQ(m_engine->treeArms.size(), 1u) << "a row whose every channel is held changes nothing";
    EXPECT_TRUE(m_engine->commands.empty());
}

// One armed channel makes the row armed: its switch disarms every channel
// of the row.
TEST_F(AlarmInputWindowTest, TheRowSwitchWithOneArmedChannelDisarmsTheWholeRow)
{
    TreeArmRecord armed{};
    std::strcpy(armed.deviceId, "D1");
    armed.channel = 0;
    armed.alarmCode = 3;
    armed.deviceClass = 1;
    armed.on = true;
    m_context->m_dorvan->SetArming(&armed, 1);
    MoveOverGrid(4, 1);
    PressSwitchOver(4);
    // The new state is worked out once for the row and sent to each channel, so channel 1 gets a 0
    // although it was not armed.
    EXPECT_EQ(m_engine->treeArms,
              (std::vector<CRecordingEngine::TreeArm>{{"D1", 0, 3, 3, 0}, {"D1", 1, 3, 3, 0}}));
}

// Without the arming right a click on a cell does nothing and says nothing;
// the menu's "Defend", greyed then, still answers "No right".
TEST_F(AlarmInputWindowTest, WithoutTheRightAClickIsSilentAndTheMenuSaysNoRight)
{
    m_app.allRights = false;
    // Moves past the 100 ms guard, so that the silence cannot be put down to a bounce.
    m_timers.Advance(150);
    ClickCell(4, 3);
    MoveOverGrid(5, 1);
    PressSwitchOver(5);
    EXPECT_TRUE(m_engine->treeArms.empty());
    EXPECT_TRUE(m_boxes.MessageBoxes().empty()) << "a click without the right shows no box";

    // The source of the menu is filled in by hand and the command sent directly, since a greyed
    // item cannot be chosen from the menu itself.
    m_dlg.m_menuSource = FindGridMenuSource(m_dlg.m_deviceRows->rows, 4, 3, 4);
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kGridArmCommand);
    EXPECT_TRUE(m_engine->treeArms.empty());
    ASSERT_EQ(m_boxes.MessageBoxes().size(), 1u);
    EXPECT_EQ(m_boxes.MessageBoxes()[0].text, CString(L"No right"));
}

// The menu's "Defend" shares the cells' guard: a second toggle within
// 100 ms of a click or of the menu is a bounce.
TEST_F(AlarmInputWindowTest, TheMenusDefendKeepsTheHundredMillisecondGuard)
{
    // The prepared answer lives for the right click only. The pump after it works off what the
    // click left in the queue, so the caller counts the arms only once the choice has been
    // handled.
    const auto defend = [this](int item, int column) {
        {
            kavo::test::CScopedMenuAnswer answer(CAlarmDlg::kGridArmCommand);
            const CPoint client = CellPoint(item, column);
            const CPoint screen = OnScreen(client);
            SetCursorPos(screen.x, screen.y);
            kavo::test::RightClick(m_dlg.m_deviceGrid.GetSafeHwnd(), POINT{client.x, client.y});
        }
        kavo::test::PumpEvents();
    };
    // Column 2 is channel 0 and column 3 channel 1. The first toggle comes at 150 ms; the tries at
    // 190 and 230 ms are 40 and 80 ms after it and are dropped, and the one at 380 ms goes
    // through. The final list thus holds channel 1 first, then channel 0.
    m_timers.Advance(150);
    defend(4, 3);
    ASSERT_EQ(m_engine->treeArms.size(), 1u) << "motion of channel 1 from the menu";
    m_timers.Advance(40);
    defend(4, 2);
    EXPECT_EQ(m_engine->treeArms.size(), 1u) << "within 100 ms of the last toggle";
    m_timers.Advance(40);
    ClickCell(4, 2);
    EXPECT_EQ(m_engine->treeArms.size(), 1u) << "the click shares the guard";
    m_timers.Advance(150);
    defend(4, 2);
    EXPECT_EQ(m_engine->treeArms, (std::vector<CRecordingEngine::TreeArm>{{"D1", 1, 3, 3, 1}, {"D1", 0, 3, 3, 1}}));
}

TEST_F(AlarmInputWindowTest, CellClickArmsItsSourceWithDefendOn)
{
    m_app.defend = false;
    ClickCell(4, 3);
    EXPECT_TRUE(m_engine->treeArms.empty());
    m_app.defend = true;
    // The first click might have started the guard even though it armed nothing; waiting it out
    // leaves the setting as the only difference between the two clicks.
    m_timers.Advance(150);
    ClickCell(4, 3);
    EXPECT_EQ(m_engine->treeArms, (std::vector<CRecordingEngine::TreeArm>{{"D1", 1, 3, 3, 1}}))
        << "motion of channel 1 (column 3 of the motion row)";
}

TEST_F(AlarmInputWindowTest, AZoneCellByPassesThatZoneOnlyAndTheRowSwitchArmsAFreeHost)
{
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton);
    // Vault host: row 0 arms (zone 1 in column 3), row 1 by-passes.
    ASSERT_EQ(m_dlg.m_deviceGrid.GetItemCount(), 2);
    // The task holds number 7 of the host, neither the zone under test nor the host as a whole
    // (-1). The third case expects this one held source to be enough to keep the host from being
    // armed.
    tagAlarmTask holder;
    holder.id = 3;
    holder.used = 1;
    holder.channels.resize(1);
    std::strcpy(holder.channels[0].devid, "H1");
    holder.channels[0].chlindex = 7;
    holder.channels[0].devtype = 5;
    struct Case
    {
        const char* name;
        int item;
        int column; // 1: the row's arm switch
        bool hostInTask;
        bool armed;
        bool bypassed;
    };
    // The first and the last case use the same row: a click on the zone's cell there changes
    // nothing, because arming goes for the whole host and needs the row's switch.
    const Case cases[] = {
        {"the zone's cell on the arm row", 0, 3, false, false, false},
        {"the zone's cell on the by-pass row", 1, 3, false, false, true},
        {"the arm row's switch while a running task holds the host", 0, 1, true, false, false},
        {"the arm row's switch", 0, 1, false, true, false},
    };
    IDorvan* module = m_context->m_dorvan;
    for (const Case& c : cases) {
        // Each case starts from a disarmed host with zone 1 not by-passed. The record is zeroed,
        // so its "on" is false, and it is used twice: with channel -1 for the host, then with
        // channel 1 for the zone.
        TreeArmRecord host{};
        std::strcpy(host.deviceId, "H1");
        host.channel = -1;
        host.alarmCode = 2;
        host.deviceClass = 2;
        module->SetArming(&host, 1);
        host.channel = 1;
        host.alarmCode = -1;
        module->SetDefend(&host, 1);
        m_dlg.m_tasks.clear();
        if (c.hostInTask)
            m_dlg.m_tasks[holder.id] = holder;
        // The case before may have toggled something, and its guard would swallow this case's
        // click.
        m_timers.Advance(150);
        if (c.column == 1) {
            MoveOverGrid(c.item, 1);
            PressSwitchOver(c.item);
        } else {
            ClickCell(c.item, c.column);
        }
        // The outcome is read from the module rather than from the engine's records. Both values
        // start at 0, so a state that is not filled in reads as off.
        char armed = 0;
        module->GetAlarmState("H1", -1, 2, &armed, 2);
        char bypassed = 0;
        module->GetAnyAlarmState("H1", 1, -1, &bypassed);
        EXPECT_EQ(armed != 0, c.armed) << c.name;
        EXPECT_EQ(bypassed != 0, c.bypassed) << c.name;
    }
}

TEST_F(AlarmInputWindowTest, CellsTellTheirTilesAndATreeSourceSelectsThem)
{
    tagDeviceInfoList* channelRow = nullptr;
    for (tagDeviceInfoList& row : m_dlg.m_deviceRows->rows)
        if (row.rowType == GRID_ROW_CHANNEL && row.channel == 1)
            channelRow = &row;
    ASSERT_NE(channelRow, nullptr);
    // Created on the heap because it is handed over to the row's cell; the test must not delete
    // it, and may not touch it after the rebuild at the end.
    auto* tile = new CAlarmShowBtn;
    ASSERT_TRUE(tile->Create(L"", WS_CHILD | BS_OWNERDRAW, CRect(0, 0, 90, 85), &m_dlg.m_deviceGrid, 0));
    channelRow->cells[1].tile = tile;
    m_dlg.UpdateAlarmCell("D1", 1, 1, 3, 1);
    EXPECT_EQ(tile->m_alarmState, 1);
    m_timers.Advance(500);
    m_timers.Advance(500);
    // Which phase the blinking has reached is left open; it matters only that the tile does not
    // fall back to 0, the state of no alarm.
    EXPECT_NE(tile->m_alarmState, 0) << "blinking tells the tile its phase";
    m_dlg.SelectSourceTiles("D1", 1, GRID_ROW_CHANNEL);
    EXPECT_EQ(tile->m_selected, 1);
    // Selecting channel 0 has to take the mark off channel 1's tile: a new selection replaces the
    // old one.
    m_dlg.SelectSourceTiles("D1", 0, GRID_ROW_CHANNEL);
    EXPECT_EQ(tile->m_selected, 0);
    m_dlg.FillDeviceList();  // a rebuild destroys the tiles of the old rows
}

TEST_F(AlarmInputWindowTest, ToolStripShowsOverTheBottomBandOfTheAlarmVideo)
{
    // The alarm video stands in the device area once the video button asks for it.
    EXPECT_FALSE(m_dlg.m_alarmVideo.IsWindowVisible());
    // The command is sent directly, because the button itself is hidden while no alarm video
    // waits.
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kVideoButton);
    ASSERT_TRUE(m_dlg.m_alarmVideo.IsWindowVisible());
    CRect video;
    m_dlg.m_alarmVideo.GetWindowRect(&video);
    CRect strip;
    // Read before the first move, for the height: the strip has its size even while hidden, and
    // that height decides where the band begins.
    m_dlg.m_relateTool->GetWindowRect(&strip);
    auto moveTo = [&](CPoint screen) {
        MSG msg{m_dlg.m_alarmVideo.GetSafeHwnd(), WM_MOUSEMOVE, 0, 0, 0, {screen.x, screen.y}};
        m_dlg.PreTranslateMessage(&msg);
    };
    // The band is as high as the strip and ends at the video's lower edge. With a bottom of 600
    // and a strip of 40 it begins at 560: the first point, at 598, lies in it, and the later one,
    // at 558, just above it.
    moveTo(CPoint(video.CenterPoint().x, video.bottom - 2));
    EXPECT_TRUE(m_dlg.m_relateTool->IsWindowVisible());
    CRect placed;
    m_dlg.m_relateTool->GetWindowRect(&placed);
    EXPECT_EQ(placed.bottom, video.bottom);
    EXPECT_EQ(placed.Height(), strip.Height());
    moveTo(CPoint(video.CenterPoint().x, video.bottom - strip.Height() - 2));
    EXPECT_FALSE(m_dlg.m_relateTool->IsWindowVisible());
}

// The device area's two buttons: the video button puts the alarm video in
// place of the device grid, the list button gives the grid back; each does
// nothing a second time.
TEST_F(AlarmInputWindowTest, TheVideoAndListButtonsSwapTheDeviceArea)
{
    auto visible = [this](UINT id) { return m_dlg.PlacedControl(id)->IsWindowVisible() != FALSE; };
    EXPECT_FALSE(visible(CAlarmDlg::kVideoButton)) << "no alarm video waits";
    // An alarm video waiting: the button offers it once the right-hand area is redrawn.
    m_dlg.m_alarmVideoItems.push_back(tagAlarmVideoItem{});
    m_dlg.UpdateRightPanel();
    EXPECT_TRUE(visible(CAlarmDlg::kVideoButton));
    EXPECT_FALSE(visible(CAlarmDlg::kListButton));
    // The second round clicks while the video is already there; all five checks must hold again,
    // so the button may not act as a toggle.
    for (int round = 0; round < 2; ++round) {
        kavo::test::Click(m_dlg.ButtonOfId(CAlarmDlg::kVideoButton)->GetSafeHwnd());
        EXPECT_EQ(m_dlg.m_videoInDeviceArea, 1);
        EXPECT_TRUE(m_dlg.m_alarmVideo.IsWindowVisible());
        EXPECT_FALSE(m_dlg.m_deviceGrid.IsWindowVisible());
        EXPECT_FALSE(visible(CAlarmDlg::kTilesOnCommand));
        EXPECT_TRUE(visible(CAlarmDlg::kListButton));
    }
    for (int round = 0; round < 2; ++round) {
        m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kListButton);
        EXPECT_EQ(m_dlg.m_videoInDeviceArea, 0);
        EXPECT_FALSE(m_dlg.m_alarmVideo.IsWindowVisible());
        EXPECT_TRUE(m_dlg.m_deviceGrid.IsWindowVisible());
        // The waiting alarm video is still in its list, so the button is offered again together
        // with the grid.
        EXPECT_TRUE(visible(CAlarmDlg::kVideoButton));
    }
}

TEST_F(AlarmInputWindowTest, ClearHostClearsTheRememberedHostWithTheRight)
{
    // Sets by hand what the command works from, the remembered menu source, without opening the
    // menu.
    m_dlg.m_menuSource.ownerClass = 2;
    m_dlg.m_menuSource.sourceType = 6;
    std::snprintf(m_dlg.m_menuSource.deviceId, sizeof(m_dlg.m_menuSource.deviceId), "%s", "H1");
    m_app.allRights = false;
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kClearHostCommand);
    DorvanRunPending(StandIn(*m_context));
    EXPECT_TRUE(LinesWith("Alarm_ClearHost").empty());
    m_app.allRights = true;
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kClearHostCommand);
    DorvanRunPending(StandIn(*m_context));
    EXPECT_EQ(LinesWith("Alarm_ClearHost").size(), 1u);
}

// The floating arm switch over the "Type" column: its text by the row's
// offset in its block, and whether it shows by the block's kind: a network
// camera with alarm inputs shows it on its external row, an alarm-host block
// on its even rows with "Arm".
class AlarmArmSwitchTest : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        m_app.allRights = true;
        m_world->SetDevice(BellCamera());
        // The camera has to be in the world and the directory reloaded before ResetView builds the
        // grid; otherwise the grid has no block for C7 and BlockStart gives -1.
        GetOrgDirectory(m_context.get())->Reload();
        m_dlg.ResetView();
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    void MoveOverType(int item)
    {
        CRect cell;
        m_dlg.m_deviceGrid.GetSubItemRect(item, 1, LVIR_LABEL, cell);
        const CPoint client = cell.CenterPoint();
        CPoint screen = client;
        m_dlg.m_deviceGrid.ClientToScreen(&screen);
        MSG msg{m_dlg.m_deviceGrid.GetSafeHwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(client.x, client.y), 0, {screen.x, screen.y}};
        m_dlg.PreTranslateMessage(&msg);
    }
    // Gives the grid row where the device's block begins, or -1 for a device without rows, which
    // the tests catch before they add an offset to it.
    int BlockStart(const char* id)
    {
        const auto& rows = m_dlg.m_deviceRows->RowsOf(id);
        return rows.empty() ? -1 : rows.front()->firstRow;
    }

    CAlarmTestApp m_app;
};

TEST_F(AlarmArmSwitchTest, TheSwitchShowsByTheRowsOffsetAndItsBlocksKind)
{
    CxSkinButton& armSwitch = *m_dlg.ButtonOfRow(CAlarmDlg::kArmSwitchRow);
    // The start is looked up instead of written down, as the added camera can shift the blocks;
    // the cases below hold offsets only. With the block at row 4, say, "OuterAlarm" is expected at
    // row 7.
    const int camera = BlockStart("C7");
    ASSERT_GE(camera, 0);
    const struct
    {
        int offset;
        const wchar_t* caption;
    } cameraRows[] = {{0, L"Moving Detect"}, {1, L"Video Lose"}, {2, L"Video Cover"}, {3, L"OuterAlarm"}};
    for (const auto& c : cameraRows) {
        MoveOverType(camera + c.offset);
        EXPECT_TRUE(armSwitch.IsWindowVisible()) << "camera row " << c.offset;
        EXPECT_EQ(armSwitch.m_strCaption, CString(c.caption)) << "camera row " << c.offset;
    }

    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton, 0);
    kavo::test::PumpEvents();
    // The hosts replace the devices in the grid, so the camera's start means nothing here and the
    // host's own is looked up.
    const int host = BlockStart("H1");
    ASSERT_GE(host, 0);
    const struct
    {
        int offset;
        // The by-pass row comes second on purpose: the switch is visible from the arm row by then
        // and has to be hidden again.
        bool shown;
    } hostRows[] = {{0, true}, {1, false}};
    for (const auto& c : hostRows) {
        MoveOverType(host + c.offset);
        EXPECT_EQ(armSwitch.IsWindowVisible() != FALSE, c.shown) << "host row " << c.offset;
        // A hidden switch may still carry the text of the row before, so the caption is checked
        // only while it shows.
        if (c.shown) {
            EXPECT_EQ(armSwitch.m_strCaption, CString(L"Arm")) << "host row " << c.offset;
        }
    }
}


}  // namespace
}  // namespace alarmcentretest
