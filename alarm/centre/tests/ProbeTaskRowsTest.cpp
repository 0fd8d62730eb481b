// The alarm centre's task and plan rows as the operator ticks them: the
// engine commands and their order, the log request of a task switched on,
// the list message the lists post, the editors' questions, the armed-source
// keys and the buttons enabled by rights.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "core/events/RoutingMessages.h"
#include "organisation/tests/TreeTestWorld.h"
#include "platform/win/CodePage.h"

#include <cwchar>

namespace alarmcentretest {
namespace {

// The dialog works on its own copy of the engine's tasks and plans, taken by FillTaskAndPlanLists.
// A test that changes the engine's tasks must fill the lists again before the dialog knows of it.
class ProbeTaskRowsTest : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        m_app.allRights = true;
        // Tasks 0, 1 and 2 are used, only task 1 is also shown, and task 3 is neither. The
        // expected command lists below follow from these flags.
        m_engine->tasks = {{0, Task(0, L"Gate", 1, 0)}, {1, Task(1, L"Yard", 1, 1)}, {2, Task(2, L"Dock", 1, 0)},
                           {3, Task(3, L"Roof", 0, 0)}};
        tagAlarmPlan night;
        night.id = 0;
        std::wcscpy(night.name, L"Night");
        tagAlarmPlan day;
        day.id = 1;
        std::wcscpy(day.name, L"Day");
        m_engine->plans = {{0, night}, {1, day}};
        m_dlg.FillTaskAndPlanLists();
        // Time is moved on and pending work is run before the clearing, so that requests left over
        // from filling the lists are not counted as results of a test.
        m_timers.Advance(1000);
        DorvanRunPending(m_context->m_dorvan);
        DorvanClearPostedRequests(m_context->m_dorvan);
    }
    static tagAlarmTask Task(int id, const wchar_t* name, int used, int show)
    {
        tagAlarmTask task;
        task.id = id;
        std::wcscpy(task.name, name);
        task.used = used;
        task.show = show;
        return task;
    }
    // Runs the pending work before looking, so a request still waiting there is found too. The
    // result is a copy and the posted list itself is not emptied.
    std::vector<tagLogicMsg> Posted(int code)
    {
        DorvanRunPending(m_context->m_dorvan);
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& request : DorvanPostedRequests(m_context->m_dorvan))
            if (request.code == code)
                found.push_back(request);
        return found;
    }

    CTreeTestApp m_app;
};

TEST_F(ProbeTaskRowsTest, UntickingTheArmedCellClearsTheBypassDisarmsAndRearmsEveryOtherArmedTask)
{
    // A bypass entry and the red highlight are planted, so that their absence afterwards proves
    // the untick removed them.
    m_engine->bypass[0] = {{"D1", 0, 3, 3, 0}};
    m_dlg.m_taskList.SetCheckHighlight(0, TRUE);

    // The low word is the row, the high word the column and the last argument the new tick. Here
    // that is row 0, column 2, switched off.
    m_dlg.SendMessage(WM_PLIST_CHECKTOGGLED6, MAKEWPARAM(0, 2), 0);

    EXPECT_EQ(0u, m_engine->bypass.count(0)) << "the bypass list is cleared";
    const tagCheckItem* check = m_dlg.m_taskList.FindCheck(0);
    ASSERT_NE(nullptr, check);
    EXPECT_EQ(0u, check->redMask) << "the red highlight goes";
    // Task 0 is disarmed with command 4, then the other used tasks are armed again with command 8
    // and their show flag: 1 for task 1, 0 for task 2. Task 3 is not used and gets no command.
    const std::vector<std::array<int, 3>> expected = {{4, 0, 0}, {8, 1, 1}, {8, 2, 0}};
    EXPECT_EQ(expected, m_engine->commands);
    EXPECT_EQ(0, m_dlg.m_tasks[0].used);
}

TEST_F(ProbeTaskRowsTest, TickingTheArmedCellShowsTheTaskLogsTheStartAndRearmsInRowOrder)
{
    // The accented letter tells the encodings apart: in UTF-8 it takes the two bytes C3 A9, while
    // a plain ASCII name would read the same in both fields.
    std::wcscpy(m_engine->tasks[3].name, L"Caf\u00e9");
    m_dlg.FillTaskAndPlanLists();
    m_timers.Advance(1000);
    DorvanClearPostedRequests(m_context->m_dorvan);

    m_dlg.SendMessage(WM_PLIST_CHECKTOGGLED6, MAKEWPARAM(3, 2), 1);

    EXPECT_EQ(1, m_dlg.m_tasks[3].used);
    EXPECT_EQ(1, m_dlg.m_tasks[3].show);
    // All four tasks are armed again in row order, the new one in its place at the end. Its last
    // number is 1 because arming also turned on its show flag.
    const std::vector<std::array<int, 3>> expected = {{8, 0, 0}, {8, 1, 1}, {8, 2, 0}, {8, 3, 1}};
    EXPECT_EQ(expected, m_engine->commands);
    const auto logs = Posted(1016);
    ASSERT_EQ(1u, logs.size());
    // The three text fields follow each other without a gap: 48 plus 256 is 304, and 304 plus 768
    // is 1072.
    EXPECT_EQ(kavo::ToNarrow(L"Caf\u00e9", CP_ACP), logs[0].GetText(48, 256)) << "ANSI";
    EXPECT_EQ(std::string("Caf\xc3\xa9"), logs[0].GetText(304, 768)) << "UTF-8";
    EXPECT_EQ(std::string("Start config:Caf\xc3\xa9"), logs[0].GetText(1072, 768));
}

// The lists report a changed check box with WM_USER+308: the visible list's
// row is switched.
TEST_F(ProbeTaskRowsTest, TheListsCheckMessageSwitchesTheVisibleListsRow)
{
    m_dlg.ResetView();
    // A child window counts as visible only if its parents are, so the dialog itself has to be
    // shown before the lists can be told apart by visibility.
    m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    m_dlg.SendMessage(WM_COMMAND, 1201, 0);
    ASSERT_TRUE(m_dlg.m_taskList.IsWindowVisible());
    m_timers.Advance(1000);
    // Column 1 changes only the show flag and sends command 6 for this one task. Column 2 would
    // arm it and re-arm the others.
    m_dlg.SendMessage(WM_USER + 308, MAKEWPARAM(3, 1), 1);
    EXPECT_EQ(1, m_dlg.m_tasks[3].show);
    EXPECT_EQ((std::vector<std::array<int, 3>>{{6, 3, 1}}), m_engine->commands);

    // Emptied so that the next comparison holds the plan commands alone.
    m_engine->commands.clear();
    m_dlg.SendMessage(WM_COMMAND, 1202, 0);
    ASSERT_TRUE(m_dlg.m_planList.IsWindowVisible());
    m_timers.Advance(1000);
    m_dlg.SendMessage(WM_USER + 308, MAKEWPARAM(1, 2), 1);
    m_timers.Advance(1000);
    m_dlg.SendMessage(WM_USER + 308, MAKEWPARAM(0, 1), 1);
    EXPECT_EQ((std::vector<std::array<int, 3>>{{32, 1, 1}, {32, 0, 1}}), m_engine->commands)
        << "the plan of the row, whatever the column";
    // Starting plan 0 does not stop plan 1; both run at once.
    EXPECT_TRUE(m_dlg.IsPlanRunning(0));
    EXPECT_TRUE(m_dlg.IsPlanRunning(1));
}

// Zero is also the id of the first task and the first plan, so the answer alone does not tell an
// empty selection from the first row.
TEST_F(ProbeTaskRowsTest, TheEditorsGetTheSelectedRowsIdAndZeroWithoutSelection)
{
    EXPECT_EQ(0, m_dlg.GetSelectedTask());
    EXPECT_EQ(0, m_dlg.GetSelectedPlan());
    m_dlg.m_taskList.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    m_dlg.m_planList.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(2, m_dlg.GetSelectedTask());
    EXPECT_EQ(1, m_dlg.GetSelectedPlan());
}

// Either flag is enough for a task, and an id missing from the copy counts as inactive instead of
// being an error.
TEST_F(ProbeTaskRowsTest, ATaskIsActiveWhenUsedOrShownAndAPlanRunsWhenUsed)
{
    m_engine->tasks[3].show = 1;
    m_engine->plans[1].used = 1;
    m_dlg.FillTaskAndPlanLists();
    EXPECT_TRUE(m_dlg.IsTaskActive(0)) << "used";
    EXPECT_TRUE(m_dlg.IsTaskActive(3)) << "shown only";
    EXPECT_FALSE(m_dlg.IsTaskActive(7)) << "not in the copy";
    EXPECT_FALSE(m_dlg.IsPlanRunning(0));
    EXPECT_TRUE(m_dlg.IsPlanRunning(1));
    EXPECT_FALSE(m_dlg.IsPlanRunning(5));
}

TEST_F(ProbeTaskRowsTest, ArmedKeysAreTheShownTasksSourcesWithAHostZoneAtChannelMinusTwo)
{
    EXPECT_EQ(CString(L"1001|3|3"), MakeSourceKey("1001", 3, 3));
    tagAlarmParam channel{};
    std::strcpy(channel.devid, "D1");
    channel.chlindex = 1;
    channel.devtype = 3;
    tagAlarmParam zone{};
    std::strcpy(zone.devid, "H1");
    zone.chlindex = 4;
    zone.devtype = 5;
    tagAlarmParam hidden{};
    std::strcpy(hidden.devid, "C9");
    hidden.chlindex = 0;
    hidden.devtype = 3;
    // Task 1 is shown and task 0 is used but not shown, so the source of task 0 must stay out of
    // the keys: being armed is not enough.
    m_engine->tasks[1].channels = {channel, zone};
    m_engine->tasks[0].channels = {hidden};

    m_dlg.FillTaskAndPlanLists();

    // A key is device, channel and type joined by bars. The zone's own number 4 is replaced by -2,
    // so it cannot be read back from the key.
    const ArmedSourceKeys expected = {{CString(L"D1|1|3"), 1}, {CString(L"H1|-2|5"), 1}};
    EXPECT_EQ(expected, m_dlg.m_armedKeys);
}

TEST_F(ProbeTaskRowsTest, ButtonsFollowTheirRightsBytes)
{
    m_dlg.ResetView();
    // The set-up grants all rights, which has to be taken back before single rights can make a
    // difference.
    m_app.allRights = false;
    m_app.rights = {15};
    m_dlg.UpdateMenuState();
    // A button that is not found counts as disabled. The second half expects the other buttons
    // enabled, which shows that they exist.
    auto enabled = [&](UINT id) {
        CWnd* button = m_dlg.ButtonOfId(id);
        return button && button->IsWindowEnabled();
    };
    EXPECT_TRUE(enabled(1101)) << "task editor by AlarmTask";
    EXPECT_TRUE(enabled(1186)) << "save to configuration by AlarmTask";
    EXPECT_FALSE(enabled(1102)) << "plan editor needs AlarmPlan";
    EXPECT_FALSE(enabled(1103)) << "relation editor needs AlarmRelate";
    EXPECT_FALSE(enabled(1104)) << "global settings need AlarmGlobal";
    EXPECT_FALSE(enabled(1106));
    EXPECT_FALSE(enabled(1107));
    EXPECT_FALSE(enabled(1181)) << "needs AlarmOnOff";

    // The second set leaves out 15 and holds the others, so the buttons swap: those that were off
    // go on and the two that were on go off.
    m_app.rights = {12, 13, 16, 17, 18};
    m_dlg.UpdateMenuState();
    for (UINT id : {1102u, 1103u, 1104u, 1106u, 1107u, 1181u})
        EXPECT_TRUE(enabled(id)) << id;
    EXPECT_FALSE(enabled(1101));
    EXPECT_FALSE(enabled(1186));
}

} // namespace
} // namespace alarmcentretest
