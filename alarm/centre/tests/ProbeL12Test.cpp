// The alarm centre read input by input: the alarm type and source class of
// an arriving alarm against each list filter, the tree node and its arm
// state behind the arming menu, a task holding an alarm host, the grid view
// buttons with the "Show Switch" state, and the grid rows saved as a task.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "alarm/centre/SaveToConfig.h"
#include "core/roles/AlarmCentreApp.h"
#include "organisation/tests/TreeTestWorld.h"
#include "platform/testing/Pump.h"
#include "platform/win/Cursor.h"
#include "platform/win/Time.h"

#include <cstring>
#include <cwchar>
#include <set>

namespace alarmcentretest {
namespace {

using namespace kavo::test;

class ProbeL12Centre : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        m_app.allRights = true;
        m_dlg.ResetView();
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    // A right click on the item's label choosing the command; the menu's texts.
    std::vector<CString> Choose(HTREEITEM item, UINT command)
    {
        CScopedMenuAnswer answer(command);
        CMyTreeCtrl& tree = m_dlg.m_deviceTree;
        EXPECT_NE(item, nullptr);
        tree.EnsureVisible(item);
        CRect label;
        EXPECT_TRUE(tree.GetItemRect(item, &label, TRUE));
        CPoint point = label.CenterPoint();
        CPoint screen = point;
        tree.ClientToScreen(&screen);
        SetCursorPos(screen.x, screen.y);
        RightClick(tree.GetSafeHwnd(), POINT{point.x, point.y});
        PumpEvents();
        return answer.Menus().empty() ? std::vector<CString>() : answer.Menus()[0].texts;
    }
    void Arm(const char* id, int channel, int code, int deviceClass, bool on)
    {
        TreeArmRecord record{};
        std::strcpy(record.deviceId, id);
        record.channel = channel;
        record.alarmCode = code;
        record.deviceClass = deviceClass;
        record.on = on;
        m_context->m_dorvan->SetArming(&record, 1);
    }
    char State(const char* id, int channel, int code, int deviceClass)
    {
        char state = 0;
        m_context->m_dorvan->GetAlarmState(id, channel, code, &state, deviceClass);
        return state;
    }
    CFLDevice* Recorder() { return GetOrgDirectory(m_context.get())->FindDevice("D1"); }

    CTreeTestApp m_app;
};

struct ProbeAlarm
{
    const char* id;
    int channel;
    int type;
    int sourceClass;
    int zoneFlag;
    int kind;
    const wchar_t* kindText;
};

// One alarm of each list category: video loss, video cover, motion, a
// recorder's alarm input, a disconnection, a zone of an alarm host.
const ProbeAlarm kSixAlarms[] = {
    {"D1", 0, 1, 1, 1, 1, L"(VideoLose)"},   {"D1", 1, 4, 1, 1, 2, L"(Video Cover)"},
    {"D1", 1, 3, 1, 1, 3, L"(Motion Detect)"}, {"D1", 1, 2, 1, 1, 4, L"(OuterAlarm)"},
    {"D1", -1, 7, 1, 1, 5, L"(Discon)"},      {"H1", 1, 2, 2, 0, 6, L"(HostAlarm)"},
};

// Each filter button lists the alarms of its category only, whatever order
// they came in; the alarm's kind is its category.
TEST_F(ProbeL12Centre, EachFilterButtonListsTheAlarmsOfItsCategory)
{
    for (const ProbeAlarm& alarm : kSixAlarms)
        Deliver(alarm.id, alarm.channel, alarm.type, 1, alarm.sourceClass, alarm.zoneFlag);
    ASSERT_EQ(m_dlg.m_alarms.size(), 6u);
    std::map<int, int> kindOfType;
    for (const auto& [key, info] : m_dlg.m_alarms)
        kindOfType[info.alarmType * 10 + info.sourceClass] = info.kind;
    EXPECT_EQ(kindOfType, (std::map<int, int>{{11, 1}, {41, 2}, {31, 3}, {21, 4}, {71, 5}, {22, 6}}));

    const struct
    {
        UINT button;
        int filter;
    } buttons[] = {{1173, 0}, {1175, 1}, {1177, 2}, {1174, 3}, {1176, 4}, {1178, 5}, {1179, 6}, {1180, 7}};
    for (const auto& b : buttons) {
        Click(FindChildById(m_dlg.GetSafeHwnd(), b.button));
        EXPECT_EQ(m_dlg.m_alarmFilter, b.filter) << "button " << b.button;
        std::set<std::wstring> shown;
        for (const CString& row : Descriptions())
            for (const ProbeAlarm& alarm : kSixAlarms)
                if (row.Find(alarm.kindText) >= 0)
                    shown.insert(alarm.kindText);
        std::set<std::wstring> expected;
        for (const ProbeAlarm& alarm : kSixAlarms)
            if (b.filter == 0 || b.filter == alarm.kind)
                expected.insert(alarm.kindText);
        EXPECT_EQ(shown, expected) << "button " << b.button;
        EXPECT_EQ(m_dlg.m_alarmList.GetItemCount(), static_cast<int>(expected.size())) << "button " << b.button;
    }
}

// An alarm arriving while a filter is set gets a row only when the filter
// admits its category (filter 7: only alarms with a linkage, none here).
TEST_F(ProbeL12Centre, AnArrivingAlarmGetsARowOnlyUnderAFilterThatAdmitsIt)
{
    for (int filter = 1; filter <= 7; ++filter) {
        m_dlg.FilterAlarmList(filter);
        for (const ProbeAlarm& alarm : kSixAlarms) {
            const int before = m_dlg.m_alarmList.GetItemCount();
            Deliver(alarm.id, alarm.channel, alarm.type, 1, alarm.sourceClass, alarm.zoneFlag);
            EXPECT_EQ(m_dlg.m_alarmList.GetItemCount() - before, alarm.kind == filter ? 1 : 0)
                << "filter " << filter << ", alarm type " << alarm.type << " class " << alarm.sourceClass;
        }
    }
}

// An organisation change rebuilds the list; whether it keeps the filter the
// operator chose is a reading to decide (no filter is named for the call).
TEST_F(ProbeL12Centre, AnOrganisationChangeRebuildsTheListUnderTheOperatorsFilter)
{
    Deliver("D1", 0, 1, 1);
    Deliver("D1", 1, 3, 1);
    m_dlg.FilterAlarmList(3);
    // A stray row shows that the change rebuilt the list.
    m_dlg.m_alarmList.InsertItem(0, L"stray");
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 2);
    tagLogicMsg changed = MakeLogicMsg(402);
    m_context->m_msgWnd.PushMessage(&changed);
    m_context->m_msgWnd.DrainQueue();
    PumpEvents();
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 1) << "the list is rebuilt";
    EXPECT_EQ(m_dlg.m_alarmFilter, 3);
    EXPECT_NE(m_dlg.m_alarmList.GetItemText(0, 4).Find(L"(Motion Detect)"), -1);
}

// The arming menu of a node holds the kinds that apply to it; an item's
// tick (the kind armed at the device service) decides whether choosing it
// arms (1) or disarms (0).
TEST_F(ProbeL12Centre, TheNodesKindsAndTheirTicksDecideTheMenuAndTheNewState)
{
    CFLDevice* recorder = Recorder();
    ASSERT_NE(recorder, nullptr);
    HTREEITEM channel = m_dlg.m_deviceTree.FindDeviceSubItem(1, recorder, FL_NODE_CHANNEL);
    HTREEITEM input = m_dlg.m_deviceTree.FindDeviceSubItem(1, recorder, FL_NODE_ALARM);

    EXPECT_EQ(Choose(channel, 1167), (std::vector<CString>{L"Moving Detect", L"Video Lose", L"VideoShelter"}));
    ASSERT_EQ(m_engine->treeArms.size(), 1u);
    EXPECT_EQ(m_engine->treeArms[0].id, "D1");
    EXPECT_EQ(m_engine->treeArms[0].channel, 1);
    EXPECT_EQ(m_engine->treeArms[0].kind, 1);
    EXPECT_EQ(m_engine->treeArms[0].on, 1);
    ASSERT_FALSE(m_engine->commands.empty());
    EXPECT_EQ(m_engine->commands.back(), (std::array<int, 3>{5, 0, 1}));

    EXPECT_EQ(Choose(input, 1170), std::vector<CString>{L"OuterAlarm"});
    ASSERT_EQ(m_engine->treeArms.size(), 2u);
    EXPECT_EQ(m_engine->treeArms[1].channel, 1);
    EXPECT_EQ(m_engine->treeArms[1].kind, 2);
    EXPECT_EQ(m_engine->treeArms[1].on, 1);

    Arm("D1", 1, 3, 1, true);
    Choose(channel, 1169);
    EXPECT_EQ(m_dlg.m_menuAlarm.GetMenuState(1169, MF_BYCOMMAND) & MF_CHECKED, static_cast<UINT>(MF_CHECKED))
        << "motion armed on the channel ticks its item";
    ASSERT_EQ(m_engine->treeArms.size(), 3u);
    EXPECT_EQ(m_engine->treeArms[2].kind, 3);
    EXPECT_EQ(m_engine->treeArms[2].on, 0) << "a ticked item disarms";
    EXPECT_EQ(m_engine->commands.back(), (std::array<int, 3>{5, 0, 0}));
}

// "HostAlarm" on an alarm host arms it at the device service, with no
// engine command, unless an armed task holds the host as a source.
TEST_F(ProbeL12Centre, HostAlarmArmsTheHostUnlessAnArmedTaskHoldsIt)
{
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton);
    PumpEvents();
    HTREEITEM host = m_dlg.m_deviceTree.FindItemById(6, "H1");
    ASSERT_NE(host, nullptr);
    const struct
    {
        bool held;
        char armed;
    } cases[] = {{false, 1}, {true, 0}};
    for (const auto& c : cases) {
        Arm("H1", -1, 2, 2, false);
        tagAlarmTask task;
        task.id = 0;
        task.used = 1;
        task.channels.resize(1);
        std::strcpy(task.channels[0].devid, "H1");
        task.channels[0].devtype = 5;
        m_engine->tasks.clear();
        if (c.held)
            m_engine->tasks = {{0, task}};
        m_dlg.FillTaskAndPlanLists();
        m_engine->commands.clear();
        Choose(host, 1171);
        EXPECT_EQ(State("H1", -1, 2, 2) != 0, c.armed != 0) << (c.held ? "held by a task" : "free");
        for (const auto& command : m_engine->commands)
            EXPECT_NE(command[0], 5) << "no engine command follows the host item";
    }
}

// Grid view buttons 1199 to 1202 give views 0 to 3 (1 for 0 while "Show
// Switch" is pressed in); views 2 and 3 show encoding devices (kind 0); the
// current view's button changes nothing. "Show Switch" toggles its state and,
// in views 0 and 1, makes the view 1 when pressed in and 0 when not.
TEST_F(ProbeL12Centre, GridViewButtonsAndTheShowSwitchGiveTheView)
{
    const struct
    {
        int view;
        bool pressedIn;
        UINT button;
        int expectedView;
        bool expectedPressedIn;
    } cases[] = {
        {0, false, 1199, 0, false}, {0, false, 1201, 2, false}, {1, true, 1199, 1, true},  {2, true, 1199, 1, true},
        {2, false, 1199, 0, false}, {1, true, 5676, 0, false},  {0, false, 5676, 1, true}, {2, false, 5676, 2, true},
    };
    for (const UINT kindButton : {CAlarmDlg::kDevicesButton, CAlarmDlg::kHostsButton})
    for (const auto& c : cases) {
        m_dlg.m_gridView = 0;
        m_dlg.m_btnShowSwitch.m_bChecked = false;
        m_dlg.SendMessage(WM_COMMAND, kindButton, 0);
        PumpEvents();
        m_dlg.m_gridView = c.view;
        m_dlg.m_btnShowSwitch.m_bChecked = c.pressedIn;
        m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), 0);
        PumpEvents();
        EXPECT_EQ(m_dlg.m_gridView, c.expectedView)
            << "kind button " << kindButton << ", view " << c.view << ", pressed in " << c.pressedIn << ", button " << c.button;
        EXPECT_EQ(static_cast<bool>(m_dlg.m_btnShowSwitch.m_bChecked), c.expectedPressedIn)
            << "kind button " << kindButton << ", view " << c.view << ", pressed in " << c.pressedIn << ", button " << c.button;
    }
    for (const UINT button : {1201u, 1202u}) {
        m_dlg.m_gridView = 0;
        m_dlg.m_btnShowSwitch.m_bChecked = false;
        m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton, 0);
        PumpEvents();
        ASSERT_EQ(m_dlg.m_deviceKind, 1);
        m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
        PumpEvents();
        EXPECT_EQ(m_dlg.m_deviceKind, 0) << "button " << button;
    }
}

// Closing clears the order, the device kind and the info size with the view.
TEST_F(ProbeL12Centre, ClosingClearsOrderKindAndInfoSize)
{
    m_dlg.SendMessage(WM_COMMAND, 32799, 0);
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton, 0);
    m_dlg.m_infoSize = 1;
    PumpEvents();
    ASSERT_EQ(m_dlg.m_deviceOrder, 1);
    ASSERT_EQ(m_dlg.m_deviceKind, 1);
    m_dlg.SendMessage(WM_CLOSE, 0, 0);
    PumpEvents();
    EXPECT_EQ(std::vector<int>({m_dlg.m_deviceOrder, m_dlg.m_deviceKind, m_dlg.m_infoSize, m_dlg.m_gridView}),
              std::vector<int>({0, 0, 0, 0}));
}

// A running plan holds an armed task from the entry's start time of day plus
// one second up to, not including, its end time of day: the task's boxes are
// disabled only inside that window.
TEST_F(ProbeL12Centre, APlanEntryHoldsItsTaskFromOneSecondAfterItsStartUpToItsEnd)
{
    tagAlarmTask gate;
    gate.id = 0;
    std::wcscpy(gate.name, L"Gate");
    gate.used = 1;
    m_engine->tasks = {{0, gate}};
    const CTime now = CTime::GetCurrentTime();
    // The entry's times of day on another date; only the time of day counts
    // (a few seconds either side of now, so no window wraps past midnight).
    const auto onOtherDay = [&now](int secondsFromNow) {
        const CTime at = now + CTimeSpan(0, 0, 0, secondsFromNow);
        return CTime(2008, 1, 1, at.GetHour(), at.GetMinute(), at.GetSecond()).GetTime();
    };
    const struct
    {
        const char* what;
        int start;
        int end;
        bool held;
    } cases[] = {
        {"start now", 0, 5, false},
        {"start a second ago", -1, 5, true},
        {"end now", -5, 0, false},
        {"end in a second", -5, 1, true},
    };
    const auto enabled = [this](int column) {
        const tagCheckItem* item = m_dlg.m_taskList.FindCheck(0);
        return item && (item->enabledMask & (1u << column));
    };
    for (const auto& c : cases) {
        tagAlarmTask entry;
        entry.id = 0;
        entry.start = onOtherDay(c.start);
        entry.end = onOtherDay(c.end);
        tagAlarmPlan night;
        night.id = 0;
        night.used = 1;
        night.entries = {entry};
        m_engine->plans = {{0, night}};
        m_dlg.FillTaskAndPlanLists();
        EXPECT_EQ(enabled(1), !c.held) << c.what;
        EXPECT_EQ(enabled(2), !c.held) << c.what;
    }
}

// Arming from the tree reads rights byte 18 ("AlarmOnOff"); the task and
// plan boxes byte 19 ("TaskAlarmOnOff").
TEST_F(ProbeL12Centre, TreeArmingReadsRightEighteenAndTheTaskBoxesRightNineteen)
{
    tagAlarmTask gate;
    gate.id = 0;
    std::wcscpy(gate.name, L"Gate");
    m_engine->tasks = {{0, gate}};
    m_app.allRights = false;
    const struct
    {
        std::set<int> rights;
        bool menuEnabled;
        bool boxesEnabled;
    } cases[] = {{{}, false, false}, {{18}, true, false}, {{19}, false, true}, {{18, 19}, true, true}};
    HTREEITEM recorder = m_dlg.m_deviceTree.FindItemById(2, "D1");
    ASSERT_NE(recorder, nullptr);
    for (const auto& c : cases) {
        m_app.rights = c.rights;
        m_dlg.FillTaskAndPlanLists();
        const tagCheckItem* item = m_dlg.m_taskList.FindCheck(0);
        EXPECT_EQ(item && (item->enabledMask & (1u << 2)), c.boxesEnabled) << c.rights.size();
        m_engine->treeArms.clear();
        Choose(recorder, 1169);
        EXPECT_EQ((m_dlg.m_menuAlarm.GetMenuState(1169, MF_BYCOMMAND) & MF_GRAYED) == 0, c.menuEnabled)
            << c.rights.size();
        EXPECT_EQ(!m_engine->treeArms.empty(), c.menuEnabled) << c.rights.size();
    }
}

// An alarm's end removes its own blinking cell: a zone of an alarm host
// (class 5) and a recorder's alarm input (class 4) each by their own end.
TEST_F(ProbeL12Centre, AnEndRemovesTheBlinkingCellOfItsOwnSource)
{
    Deliver("H1", 1, 2, 1, 2, 0);
    Deliver("D1", 1, 2, 1);
    const auto classes = [this] {
        std::vector<int> found;
        for (const tagAlarmBmp& cell : m_dlg.m_blinkCells)
            found.push_back(cell.cellClass);
        return found;
    };
    ASSERT_EQ(classes(), (std::vector<int>{5, 4}));
    Deliver("H1", 1, 2, 2, 2, 0);
    EXPECT_EQ(classes(), std::vector<int>{4}) << "the zone's end";
    Deliver("D1", 1, 2, 2);
    EXPECT_TRUE(classes().empty()) << "the input's end";
    EXPECT_EQ(m_dlg.m_alarmList.GetItemCount(), 2) << "ends add no rows";
}

class CProbeSwitchApp : public CTreeTestApp, public IAlarmCentreApp
{
public:
    bool IsDefendOn() const override { return true; }
    bool IsAlarmSwitchOn() const override { return false; }
};

// The floating arm switch over the "Type" column: its text by the row's
// offset in its block, and whether it shows by the block's kind: a network
// camera with alarm inputs shows it on its external row, an alarm-host block
// on its even rows with "Arm".
class ProbeL12Switch : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        m_app.allRights = true;
        tagSimDevice camera;
        camera.id = "C7";
        camera.name = "Bell cam";
        camera.type = "IPC";
        camera.departmentId = 1;
        camera.channels = {{0, "Bell", 701, "2"}};
        camera.alarmInputs = {{0, "Bell in"}};
        m_world->SetDevice(camera);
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
    int BlockStart(const char* id)
    {
        const auto& rows = m_dlg.m_deviceRows->RowsOf(id);
        return rows.empty() ? -1 : rows.front()->firstRow;
    }

    CProbeSwitchApp m_app;
};

TEST_F(ProbeL12Switch, TheSwitchShowsByTheRowsOffsetAndItsBlocksKind)
{
    CxSkinButton& armSwitch = *m_dlg.ButtonOfRow(CAlarmDlg::kArmSwitchRow);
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
    PumpEvents();
    const int host = BlockStart("H1");
    ASSERT_GE(host, 0);
    const struct
    {
        int offset;
        bool shown;
    } hostRows[] = {{0, true}, {1, false}};
    for (const auto& c : hostRows) {
        MoveOverType(host + c.offset);
        EXPECT_EQ(armSwitch.IsWindowVisible() != FALSE, c.shown) << "host row " << c.offset;
        if (c.shown)
            EXPECT_EQ(armSwitch.m_strCaption, CString(L"Arm")) << "host row " << c.offset;
    }
}

}  // namespace
}  // namespace alarmcentretest
