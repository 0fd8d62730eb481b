// The user's rights on the alarm centre's buttons and menu items, and the
// control keyboard's switch of the number-th task.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "core/roles/AlarmCentreApp.h"
#include "organisation/tests/TreeTestWorld.h"

#include <cwchar>
#include <utility>
#include <vector>

namespace alarmcentretest {
namespace {

// Both switches are fixed, so in these tests a refused action comes from the user's rights and not
// from a switch of the program.
class CTasksTestApp : public CTreeTestApp, public IAlarmCentreApp
{
public:
    bool IsDefendOn() const override { return true; }
    bool IsAlarmSwitchOn() const override { return false; }
};

class AlarmTasksWindowTest : public AlarmCentreFixture
{
protected:
    // Row 0 is task 1, off and hidden; row 1 is task 2, on and shown. Row and id differ by one, so
    // a mix-up of the two shows in the expected commands. Commands caused by the reset are thrown
    // away so that each test counts only its own.
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        tagAlarmTask first;
        first.id = 1;
        tagAlarmTask second;
        second.id = 2;
        second.used = 1;
        second.show = 1;
        m_engine->tasks = {{1, first}, {2, second}};
        m_app.allRights = true;
        m_dlg.ResetView();
        m_engine->commands.clear();
    }
    // GetMenuState answers -1 for an id the menu does not have, and that value has the grey bit
    // set. A missing item therefore reads as greyed here, so pass only ids that are in the given
    // menu.
    bool Greyed(CMenu& menu, UINT id) { return (menu.GetMenuState(id, MF_BYCOMMAND) & MF_GRAYED) != 0; }
    CTasksTestApp m_app;
};

TEST_F(AlarmTasksWindowTest, RightsEnableButtonsAndMenuItems)
{
    m_app.allRights = false;
    m_app.rights = {CAlarmDlg::kRightAlarmOnOff};
    // The states are worked out at this call and not when the rights change, so it has to follow
    // each change of rights.
    m_dlg.UpdateMenuState();
    EXPECT_FALSE(m_dlg.ButtonOfId(1104)->IsWindowEnabled()) << "global settings need byte 12";
    EXPECT_FALSE(m_dlg.ButtonOfId(1101)->IsWindowEnabled());
    EXPECT_TRUE(Greyed(m_dlg.m_gridMenu, 32824)) << "ConfigRelate needs byte 13";
    EXPECT_FALSE(Greyed(m_dlg.m_gridMenu, CAlarmDlg::kGridArmCommand));
    EXPECT_FALSE(Greyed(m_dlg.m_hostMenu, CAlarmDlg::kHostDefendCommand));
    m_app.allRights = true;
    m_dlg.UpdateMenuState();
    EXPECT_TRUE(m_dlg.ButtonOfId(1104)->IsWindowEnabled());
    EXPECT_FALSE(Greyed(m_dlg.m_idmsMenu, 32851));
}

// Each rights byte enables its own buttons and no other.
TEST_F(AlarmTasksWindowTest, EachButtonFollowsItsRightsByte)
{
    // Each byte is granted alone and all buttons of the table are checked against it. With byte
    // 15, for example, 1101 and 1186 must be enabled and the other seven stay disabled, so a
    // button tied to the wrong byte fails in two passes.
    const std::pair<int, std::vector<UINT>> table[] = {
        {12, {1104}}, {13, {1103}}, {15, {1101, 1186}}, {16, {1102}}, {17, {1106, 1107}}, {18, {1181}},
    };
    m_app.allRights = false;
    for (const auto& [byte, enabled] : table) {
        m_app.rights = {byte};
        m_dlg.UpdateMenuState();
        for (const auto& [otherByte, buttons] : table)
            for (UINT id : buttons) {
                CWnd* button = m_dlg.ButtonOfId(id);
                ASSERT_NE(button, nullptr) << id;
                EXPECT_EQ(button->IsWindowEnabled() != FALSE, otherByte == byte) << "byte " << byte << ", " << id;
            }
    }
}

// Each rights byte alone enables its own menu items and no other: 13 the
// "ConfigRelate" items of the grid, tile, host and iDms menus; 15
// "SaveToConfig"; 18 the "Defend" items.
TEST_F(AlarmTasksWindowTest, EachRightsByteEnablesItsOwnMenuItems)
{
    // The first of the three menus that has the id answers. A missing id is reported through
    // found, since the -1 that GetMenuState gives for it would otherwise pass for a greyed item.
    auto greyed = [this](UINT id, bool* found) {
        for (CMenu* menu : {&m_dlg.m_gridMenu, &m_dlg.m_hostMenu, &m_dlg.m_idmsMenu}) {
            const UINT state = menu->GetMenuState(id, MF_BYCOMMAND);
            if (state != static_cast<UINT>(-1)) {
                *found = true;
                return (state & MF_GRAYED) != 0;
            }
        }
        *found = false;
        return false;
    };
    const std::pair<int, std::vector<UINT>> table[] = {
        {13, {32824, 32825, 32826, 32839, 32855, 32850, 32851}},
        {15, {32796}},
        {18, {32828, 32829, CAlarmDlg::kHostDefendCommand, CAlarmDlg::kIdmsDefendCommand}},
    };
    m_app.allRights = false;
    for (const auto& [byte, items] : table) {
        m_app.rights = {byte};
        m_dlg.UpdateMenuState();
        for (const auto& [otherByte, ids] : table)
            for (UINT id : ids) {
                bool found = false;
                const bool isGreyed = greyed(id, &found);
                // A missing item is recorded as a failure and skipped, so the remaining ids are
                // still checked in the same run.
                if (!found) {
                    ADD_FAILURE() << "no menu item " << id;
                    continue;
                }
                EXPECT_EQ(isGreyed, otherByte != byte) << "byte " << byte << ", item " << id;
            }
    }
}

// The number counts rows from 1, while the commands carry task ids. Mode 0 switches on and mode 2
// off. After a real change the other running task is sent its on command again: switching task 1
// on gives {4, 1, 1} and then {4, 2, 1}. A request that changes nothing posts nothing.
TEST_F(AlarmTasksWindowTest, KeyboardSwitchesTheNumberedTaskOnce)
{
    m_dlg.SwitchTaskByNumber(0, 2);
    EXPECT_TRUE(m_engine->commands.empty()) << "task 2 is on already";
    m_dlg.SwitchTaskByNumber(0, 3);
    EXPECT_TRUE(m_engine->commands.empty()) << "there is no third row";
    m_dlg.SwitchTaskByNumber(0, 1);
    EXPECT_EQ(m_engine->commands, (std::vector<std::array<int, 3>>{{4, 1, 1}, {4, 2, 1}}));
    m_engine->commands.clear();
    m_dlg.SwitchTaskByNumber(2, 2);
    EXPECT_EQ(m_engine->commands, (std::vector<std::array<int, 3>>{{4, 2, 0}, {4, 1, 1}}));
    // FindCheck takes the row from 0, so 1 is task 2. The mask has one bit for each column, and
    // bit 2, value 4, is the on/off box.
    const tagCheckItem* check = m_dlg.m_taskList.FindCheck(1);
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->checkedMask & (1u << 2), 0u);
    m_engine->commands.clear();
    m_app.allRights = false;
    // Task 1 is on at this point, so with the right this call would have posted commands; their
    // absence is due to the missing right.
    m_dlg.SwitchTaskByNumber(2, 1);
    EXPECT_TRUE(m_engine->commands.empty()) << "without the task switching right";
}

TEST_F(AlarmTasksWindowTest, SwitchingATaskOnFromItsRowShowsItAndLogsTheStart)
{
    std::wcscpy(m_engine->tasks[1].name, L"Vault");
    // The name was changed in the engine only. The lists are filled again so that the window's
    // copy, from which the log text is made, knows it.
    m_dlg.FillTaskAndPlanLists();
    DorvanRunPending(StandIn(*m_context));
    DorvanClearPostedRequests(StandIn(*m_context));
    m_dlg.OnTaskCheckToggled(MAKEWPARAM(0, 2), 1);
    EXPECT_EQ(m_dlg.m_tasks[1].show, 1);
    std::vector<tagLogicMsg> logs;
    for (const tagLogicMsg& request : DorvanPostedRequests(StandIn(*m_context)))
        if (request.code == DORVAN_LOG_START_ALARM_TASK)
            logs.push_back(request);
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs[0].GetDeviceId(), "Vault");
    EXPECT_EQ(logs[0].GetPathText(), "Vault");
    EXPECT_EQ(logs[0].GetLongText(), "Start config:Vault");
}

// The engine's reports after which the lists are filled again, through the
// event window: the window's task copy follows the engine's tasks.
TEST_F(AlarmTasksWindowTest, TheEnginesReportsRefillTheTaskAndPlanLists)
{
    for (const int code : {DORVAN_TASKS_REARMED, DORVAN_TASKS_SAVED, DORVAN_PLAN_TASKS_CHANGED, DORVAN_PLANS_SAVED,
                           DORVAN_PLAN_MENU_CHECK, DORVAN_ALARM_VIEW_RESET}) {
        // The wanted value is the opposite of what the window holds now, so it flips on each pass.
        // A report that refilled nothing would leave the old value and fail, whatever the pass
        // before it did.
        const int show = m_dlg.m_tasks.at(1).show == 0 ? 1 : 0;
        m_engine->tasks[1].show = show;
        tagLogicMsg report = MakeLogicMsg(code);
        report.arg1 = 1;
        report.arg2 = show;
        m_context->m_msgWnd.PushMessage(&report);
        m_context->m_msgWnd.DrainQueue();
        EXPECT_EQ(m_dlg.m_tasks.at(1).show, show) << "report " << code;
    }
}

} // namespace
} // namespace alarmcentretest
