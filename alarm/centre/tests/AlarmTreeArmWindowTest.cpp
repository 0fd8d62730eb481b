// Arming from the alarm centre's device tree: the menu of a node, its
// commands to the engine's tree task, sources of an active task left alone.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "organisation/tests/TreeTestWorld.h"
#include "platform/testing/Pump.h"
#include "platform/win/Cursor.h"

#include <cstring>
#include <set>

namespace alarmcentretest {
namespace {

using namespace kavo::test;
using TreeArm = CRecordingEngine::TreeArm;

// Drives the alarm dialog's device tree with simulated right clicks and commands, then checks what
// the recording engine and the device service received. SetUp shows the dialog at a fixed size,
// Choose opens a node's menu with a prepared answer, and the tests then read treeArms and commands
// of m_engine or ask the service for a state. Those recordings grow during a test, so a test that
// loops over cases clears the one it checks. A test that changes the engine's tasks calls
// FillTaskAndPlanLists before it clicks, so that the dialog works from the new tasks.
class AlarmTreeArmWindowTest : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        // Full rights are the starting point; the tests about rights switch this off before they
        // click.
        m_app.allRights = true;
        m_dlg.ResetView();
        // The window needs a real size and must be shown: Choose turns item rectangles into screen
        // points, and its click below the items needs empty space at the bottom of the tree.
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    // A right click with the pointer on the item's label (or below every item), choosing the command.
    std::vector<CString> Choose(HTREEITEM item, UINT command, bool below = false)
    {
        // The answer is in place before the click, since a popup menu would otherwise wait for a
        // user.
        CScopedMenuAnswer answer(command);
        CMyTreeCtrl& tree = m_dlg.m_deviceTree;
        // GetItemRect fails for an item that is not visible, for example one under a collapsed
        // parent, so the item is brought into view first.
        tree.EnsureVisible(item);
        CRect label;
        EXPECT_TRUE(tree.GetItemRect(item, &label, TRUE));
        CPoint point = label.CenterPoint();
        if (below) {
            CRect client;
            tree.GetClientRect(&client);
            // Four pixels above the bottom edge, at the label's own x. This misses the items as
            // long as the tree is taller than its content.
            point.y = client.bottom - 4;
        }
        CPoint screen = point;
        tree.ClientToScreen(&screen);
        // The click message carries client coordinates and the real pointer has screen
        // coordinates. Both are set to the same spot, so a handler that reads either one finds the
        // same item.
        SetCursorPos(screen.x, screen.y);
        RightClick(tree.GetSafeHwnd(), POINT{point.x, point.y});
        PumpEvents();
        // An empty result means that no menu opened; otherwise the texts are those of the first
        // menu.
        return answer.Menus().empty() ? std::vector<CString>() : answer.Menus()[0].texts;
    }
    HTREEITEM Department()
    {
        return m_dlg.m_deviceTree.GetRootItem();
    }

    char State(const char* id, int channel, int code, int deviceClass)
    {
        // Starts at zero, so a call that writes nothing reads as not armed.
        char state = 0;
        m_context->m_dorvan->GetAlarmState(id, channel, code, &state, deviceClass);
        return state;
    }
    CFLDevice* Recorder() { return GetOrgDirectory(m_context.get())->FindDevice("D1"); }

    CTreeTestApp m_app;
};

TEST_F(AlarmTreeArmWindowTest, TreeShowsTheCategorysDevices)
{
    EXPECT_NE(m_dlg.m_deviceTree.FindItemById(2, "D1"), nullptr);
    EXPECT_NE(m_dlg.m_deviceTree.FindItemById(2, "C9"), nullptr);
}

TEST_F(AlarmTreeArmWindowTest, MotionOnARecorderArmsItsChannelsAndReportsOnce)
{
    HTREEITEM recorder = m_dlg.m_deviceTree.FindItemById(2, "D1");
    ASSERT_NE(recorder, nullptr);
    const auto texts = Choose(recorder, 1169);
    EXPECT_EQ(texts, (std::vector<CString>{L"Moving Detect", L"Video Lose", L"VideoShelter", L"OuterAlarm"}));
    // One click on the recorder becomes an entry for channel 0 and one for channel 1. The fourth
    // value is the kind, 3 for command 1169, and the last is the new state, 1 for armed. Comparing
    // the whole vector also fixes the order and rules out extra entries.
    EXPECT_EQ(m_engine->treeArms, (std::vector<TreeArm>{{"D1", 0, 3, 3, 1}, {"D1", 1, 3, 3, 1}}));
    ASSERT_FALSE(m_engine->commands.empty());
    // The last number follows the new state: 1 here, 0 when a ticked item disarms.
    EXPECT_EQ(m_engine->commands.back(), (std::array<int, 3>{5, 0, 1}));
}

// In the hosts' tree a zone's menu holds by-pass alone, and choosing it
// by-passes the zone at the device service.
TEST_F(AlarmTreeArmWindowTest, BypassOnAZoneReachesTheDeviceService)
{
    HTREEITEM recorder = m_dlg.m_deviceTree.FindItemById(2, "D1");
    ASSERT_NE(recorder, nullptr);
    m_dlg.m_deviceTree.SelectItem(recorder);
    // Sent straight to the dialog with the recorder selected, so no menu stands in between and the
    // handler itself has to turn the node down.
    m_dlg.SendMessage(WM_COMMAND, 1172, 0);
    EXPECT_TRUE(m_engine->treeArms.empty()) << "a node that is no zone is not by-passed";
    EXPECT_TRUE(m_engine->commands.empty());

    // The dialog must switch to the hosts before the zone's item is looked up in the tree.
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton);
    COrganizationDirectory* directory = GetOrgDirectory(m_context.get());
    CFLAlarmHost* host = directory->FindAlarmHost("H1");
    ASSERT_NE(host, nullptr);
    HTREEITEM zone = m_dlg.m_deviceTree.FindHostChannelItem(host, 1);
    ASSERT_NE(zone, nullptr);
    IDorvan* module = m_context->m_dorvan;

    EXPECT_EQ(Choose(zone, 1172), std::vector<CString>{L"Bypass"});
    char bypassed = 0;
    module->GetAnyAlarmState("H1", 1, -1, &bypassed);
    EXPECT_NE(bypassed, 0);
}

TEST_F(AlarmTreeArmWindowTest, ARightClickBelowTheItemsShowsNoMenu)
{
    HTREEITEM recorder = m_dlg.m_deviceTree.FindItemById(2, "D1");
    ASSERT_NE(recorder, nullptr);
    EXPECT_TRUE(Choose(recorder, 1169, true).empty());
    EXPECT_TRUE(m_engine->treeArms.empty());
}

TEST_F(AlarmTreeArmWindowTest, DepartmentArmSkipsAnActiveTasksSource)
{
    tagAlarmTask task;
    task.id = 0;
    task.used = 1;
    task.channels.resize(1);
    std::strcpy(task.channels[0].devid, "D1");
    task.channels[0].chlindex = 1;
    task.channels[0].devtype = 3;
    m_engine->tasks = {{0, task}};
    m_dlg.FillTaskAndPlanLists();
    HTREEITEM department = Department();
    ASSERT_NE(department, nullptr);
    Choose(department, 1169);
    // Channel 1 of D1 is missing because the active task holds it. Channel 0 of the same recorder
    // is still armed, so the skipping goes by channel and not by whole device.
    EXPECT_EQ(m_engine->treeArms, (std::vector<TreeArm>{{"D1", 0, 3, 3, 1}, {"C9", 0, 2, 3, 1}}));
}

TEST_F(AlarmTreeArmWindowTest, WithoutTheRightItemsAreGreyedAndNothingIsArmed)
{
    m_app.allRights = false;
    HTREEITEM recorder = m_dlg.m_deviceTree.FindItemById(2, "D1");
    Choose(recorder, 1169);
    // Choose asks for the greyed item all the same, and nothing may reach the engine.
    EXPECT_TRUE(m_engine->treeArms.empty());
    // m_menuAlarm still holds the last menu after Choose returns, so the item can be read here.
    // The cast gives both sides the same unsigned type.
    EXPECT_EQ(m_dlg.m_menuAlarm.GetMenuState(1169, MF_BYCOMMAND) & MF_GRAYED, static_cast<UINT>(MF_GRAYED));
}

// The arming menu of a node holds the kinds that apply to it; an item's
// tick (the kind armed at the device service) decides whether choosing it
// arms (1) or disarms (0).
TEST_F(AlarmTreeArmWindowTest, TheNodesKindsAndTheirTicksDecideTheMenuAndTheNewState)
{
    CFLDevice* recorder = Recorder();
    ASSERT_NE(recorder, nullptr);
    // Both items belong to the same recorder. The channel offers three kinds and the input one;
    // together they are the four of the recorder's own menu.
    HTREEITEM channel = m_dlg.m_deviceTree.FindDeviceSubItem(1, recorder, FL_NODE_CHANNEL);
    HTREEITEM input = m_dlg.m_deviceTree.FindDeviceSubItem(1, recorder, FL_NODE_ALARM);

    EXPECT_EQ(Choose(channel, 1167), (std::vector<CString>{L"Moving Detect", L"Video Lose", L"VideoShelter"}));
    // The recording is not cleared in this test, so it grows by one with each choice and the index
    // checked moves from 0 to 2.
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

    // Motion, kind 3, is armed at the device service beforehand, so the menu opens with its tick
    // set and the same command 1169 now yields 0 instead of 1.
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
TEST_F(AlarmTreeArmWindowTest, HostAlarmArmsTheHostUnlessAnArmedTaskHoldsIt)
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
        // The first round leaves the host armed. Without this reset the held case would find it
        // armed whatever the dialog did.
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
        // Commands recorded before the choice must not count against it.
        m_engine->commands.clear();
        Choose(host, 1171);
        EXPECT_EQ(State("H1", -1, 2, 2) != 0, c.armed != 0) << (c.held ? "held by a task" : "free");
        for (const auto& command : m_engine->commands)
            EXPECT_NE(command[0], 5) << "no engine command follows the host item";
    }
}

// Arming from the tree reads rights byte 18 ("AlarmOnOff"); the task and
// plan boxes byte 19 ("TaskAlarmOnOff").
TEST_F(AlarmTreeArmWindowTest, TreeArmingReadsRightEighteenAndTheTaskBoxesRightNineteen)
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
        // The rows cover the four combinations of the two rights, so reading the wrong byte, or
        // asking for both, fails in at least one row.
        bool boxesEnabled;
    } cases[] = {{{}, false, false}, {{18}, true, false}, {{19}, false, true}, {{18, 19}, true, true}};
    HTREEITEM recorder = m_dlg.m_deviceTree.FindItemById(2, "D1");
    ASSERT_NE(recorder, nullptr);
    for (const auto& c : cases) {
        m_app.rights = c.rights;
        // The lists are filled again after the rights change, so that the boxes are judged by the
        // new set.
        m_dlg.FillTaskAndPlanLists();
        const tagCheckItem* item = m_dlg.m_taskList.FindCheck(0);
        // A missing item counts as not enabled; otherwise bit 2 of the mask, value 4, decides.
        EXPECT_EQ(item && (item->enabledMask & (1u << 2)), c.boxesEnabled) << c.rights.size();
        m_engine->treeArms.clear();
        Choose(recorder, 1169);
        EXPECT_EQ((m_dlg.m_menuAlarm.GetMenuState(1169, MF_BYCOMMAND) & MF_GRAYED) == 0, c.menuEnabled)
            << c.rights.size();
        // The look of the item and its effect must agree: with {19} it is grey and arms nothing,
        // with {18} it is enabled and arms.
        EXPECT_EQ(!m_engine->treeArms.empty(), c.menuEnabled) << c.rights.size();
    }
}


}  // namespace
}  // namespace alarmcentretest
