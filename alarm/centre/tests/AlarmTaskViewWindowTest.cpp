// The grid's task and plan views and the armed-only view in the window: what
// each admits, the re-check of the 1 s timer, the lists' row messages (check
// box 308, row selection 315) and whether a row of the grid is not armed.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "core/events/RoutingMessages.h"
#include "core/roles/AlarmEditorFollow.h"
#include "organisation/tests/TreeTestWorld.h"
#include "platform/dorvan/DorvanRecords.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <tuple>

namespace alarmcentretest {
namespace {

using Source = std::tuple<int, std::string, int>;

// Only the three given fields are set; the rest keep what the struct's own initialisation gives
// them. The id is copied without a length check, so it must fit devid with its terminator.
tagAlarmParam Entry(const char* id, int channel, int type)
{
    tagAlarmParam entry;
    std::strcpy(entry.devid, id);
    entry.chlindex = channel;
    entry.devtype = type;
    return entry;
}

// The channel list is taken by value and moved into the task, so a braced list at the call costs
// no second copy. The used and show flags are not touched here; a test that needs a running or
// shown task sets them on the engine's copy afterwards.
tagAlarmTask Task(int id, const wchar_t* name, std::vector<tagAlarmParam> channels)
{
    tagAlarmTask task;
    task.id = id;
    std::wcscpy(task.name, name);
    task.channels = std::move(channels);
    return task;
}

// An open editor: the ids the centre's rows showed in it.
class CFollowingEditor : public CWnd, public IAlarmEditorFollow
{
public:
    // Ids are kept in order of arrival, so a test can tell both which rows were reported and that
    // an ignored message added nothing.
    void FollowCentreRow(int id) override { followed.push_back(id); }
    std::vector<int> followed;
};

class AlarmTaskViewWindowTest : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        m_app.allRights = true;
        // The two tasks share no source: task 0 names channel 1 of D1 and a host entry, task 1
        // only the camera C9. The rows in the grid therefore tell which task admitted them.
        m_engine->tasks = {{0, Task(0, L"Gate", {Entry("D1", 1, 3), Entry("H1", 7, 5)})},
                           {1, Task(1, L"Lobby", {Entry("C9", 0, 2)})}};
        tagAlarmPlan night;
        night.id = 4;
        std::wcscpy(night.name, L"Night");
        // The plan's entry carries the id of task 1 but an empty channel list. A row for C9 in the
        // plan view can thus come only from the engine's task of that id, not from the plan's
        // entry.
        night.entries = {Task(1, L"Lobby", {})};
        m_engine->plans = {{4, night}};
        // The window is reset last, once the rights and the engine's tasks and plans are in place,
        // so that it starts from them.
        m_dlg.ResetView();
    }

    // The view number is the offset from the first view button: 0 is the device tree, 2 the tasks
    // and 3 the plans. View 1, the armed sources, is reached in these tests with the show switch
    // from view 0.
    void View(int view) { m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kFirstGridViewButton + view); }

    // Each row is reduced to type, device id and channel. A recorder's own row comes before its
    // channels, so D1 with channel 1 reads {1, "D1", 0}, {3, "D1", 1}; a single camera is one row
    // of type 2.
    std::vector<Source> Rows()
    {
        std::vector<Source> rows;
        for (const tagDeviceInfoList& row : m_dlg.m_deviceRows->rows)
            rows.emplace_back(row.rowType, row.deviceId, row.channel);
        return rows;
    }


    // The row travels in the low word and the column in the high word of WPARAM, the new check
    // value in LPARAM. This is the order the window unpacks, so swapping them would address
    // another cell.
    void Check(int row, int column, int value)
    {
        m_dlg.SendMessage(WM_PLIST_CHECKTOGGLED, MAKEWPARAM(row, column), value);
    }

    CTreeTestApp m_app;
};

TEST_F(AlarmTaskViewWindowTest, TaskViewShowsTheSourcesOfTheShownTasksOnly)
{
    View(2);
    EXPECT_TRUE(Rows().empty()) << "no task has its Show box ticked";

    m_engine->tasks[0].show = 1;
    m_dlg.FillTaskAndPlanLists();
    EXPECT_EQ(Rows(), (std::vector<Source>{{1, "D1", 0}, {3, "D1", 1}})) << "channel 1 only; the host is not a device";
    // The entry was made with channel 7, yet the key holds -2 in its place: H1, -2 and type 5. A
    // lookup with the entry's real zone number would miss it.
    EXPECT_EQ(m_dlg.m_armedKeys.count(CString(L"H1|-2|5")), 1u) << "a host entry's key, whatever its zone";

    m_engine->tasks[0].show = 0;
    m_engine->tasks[1].show = 1;
    m_dlg.FillTaskAndPlanLists();
    EXPECT_EQ(Rows(), (std::vector<Source>{{2, "C9", 0}}));
}

TEST_F(AlarmTaskViewWindowTest, PlanViewShowsTheSourcesOfTheRunningPlansTasks)
{
    View(3);
    EXPECT_TRUE(Rows().empty()) << "no plan runs";
    m_engine->plans[4].used = 1;
    m_dlg.FillTaskAndPlanLists();
    EXPECT_EQ(Rows(), (std::vector<Source>{{2, "C9", 0}})) << "task 1, shown or not";
}

TEST_F(AlarmTaskViewWindowTest, TheTimerRebuildsTheArmedViewWhenASourceIsArmedOrDisarmed)
{
    View(0);
    // The switch turns view 0 into view 1; the assertion that follows stops the test if it did
    // not, since empty rows in another view would prove nothing.
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kShowSwitchButton);
    ASSERT_EQ(m_dlg.m_gridView, 1);
    EXPECT_TRUE(Rows().empty());

    // The device service arms the source without an event to the window.
    Arm("D1", 1, 3, 1, true);
    EXPECT_TRUE(Rows().empty());
    // Until the clock moves, the rows stay empty although D1 is armed, because nothing told the
    // window. One refresh period is enough for the re-check to find the difference and rebuild.
    m_timers.Advance(CAlarmDlg::kRefreshPeriod);
    EXPECT_EQ(Rows(), (std::vector<Source>{{1, "D1", 0}, {3, "D1", 1}}));
    // The grid has four items for two source rows, so its item count must not be used as the
    // number of sources. With no source left it falls to 0 rather than to the two additional
    // items.
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemCount(), 4);

    Arm("D1", 1, 3, 1, false);
    m_timers.Advance(CAlarmDlg::kRefreshPeriod);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemCount(), 0);
}

TEST_F(AlarmTaskViewWindowTest, AnyRowDisarmedAsksEverySourceRowOfTheGrid)
{
    View(0);
    EXPECT_EQ(m_dlg.AnyRowDisarmed(), 1);
    // One kind of a channel or camera counts as armed; the input needs its own.
    Arm("D1", 0, 1, 1, true);
    Arm("D1", 1, 4, 1, true);
    Arm("C9", 0, 3, 1, true);
    // Both channels of D1 and the camera have one armed kind by now, so only the input still
    // answers. It is armed below with kind 2, which concerns input 1 and not channel 1. The host
    // H1 is not armed in this test, and the answer still reaches 0.
    EXPECT_EQ(m_dlg.AnyRowDisarmed(), 1) << "the alarm input";
    Arm("D1", 1, 2, 1, true);
    EXPECT_EQ(m_dlg.AnyRowDisarmed(), 0);
    Arm("C9", 0, 3, 1, false);
    EXPECT_EQ(m_dlg.AnyRowDisarmed(), 1) << "the camera";
}

TEST_F(AlarmTaskViewWindowTest, AnArmingChangeRefillsTheListsAndTheArmedViewsTreeWhenARowIsDisarmed)
{
    // The engine's report that arming changed, through the event window.
    const auto ArmingChanged = [this] {
        tagLogicMsg report = MakeLogicMsg(DORVAN_ALARM_STATES_CHANGED);
        m_context->m_msgWnd.PushMessage(&report);
        m_context->m_msgWnd.DrainQueue();
    };
    View(0);
    m_engine->tasks[1].used = 1;
    ArmingChanged();
    EXPECT_EQ(m_dlg.m_tasks[1].used, 1) << "the task copy follows the engine in every view";

    Arm("D1", 1, 3, 1, true);
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kShowSwitchButton);
    ASSERT_EQ(Rows(), (std::vector<Source>{{1, "D1", 0}, {3, "D1", 1}}));
    // The count is taken while D1 is armed and must be above zero, otherwise the later check for a
    // smaller tree could not hold.
    const UINT armedTree = m_dlg.m_deviceTree.GetCount();
    EXPECT_GT(armedTree, 0u);
    ArmingChanged();
    EXPECT_EQ(m_dlg.m_deviceTree.GetCount(), armedTree) << "still armed";

    Arm("D1", 1, 3, 1, false);
    // The clock is not advanced here, so the emptied grid and the shorter tree are the work of the
    // report and not of the refresh timer.
    ArmingChanged();
    EXPECT_TRUE(Rows().empty());
    EXPECT_LT(m_dlg.m_deviceTree.GetCount(), armedTree) << "the tree of armed sources is refilled";
}

TEST_F(AlarmTaskViewWindowTest, TaskRowChecksPostTheEnginesCommandsAndLogTheStart)
{
    m_engine->tasks[0].used = 1;
    m_engine->tasks[0].show = 1;
    m_engine->tasks[1].used = 1;
    View(2);
    // The by-pass entry and the red mark are set up beforehand so that their absence after
    // switching off means they were removed. Without them those two checks would pass on a window
    // that did nothing.
    m_engine->bypass[0].push_back({"D1", 1, 3, 3, 0});
    m_dlg.m_taskList.SetCheckHighlight(0, TRUE);

    // Column 1 is the Show box and column 2 the on/off box. The expected command names task 0 with
    // the new value 0, and the window's own copy changes in the same call, without waiting for a
    // report.
    Check(0, 1, 0);
    EXPECT_EQ(m_engine->commands, (std::vector<std::array<int, 3>>{{6, 0, 0}}));
    EXPECT_EQ(m_dlg.m_tasks[0].show, 0);

    // Off: the by-pass list and the red mark go, the others are armed again.
    m_engine->commands.clear();
    Check(0, 2, 0);
    EXPECT_EQ(m_engine->commands, (std::vector<std::array<int, 3>>{{4, 0, 0}, {8, 1, 0}}));
    EXPECT_TRUE(m_engine->bypass.empty());
    EXPECT_EQ(m_dlg.m_taskList.FindCheck(0)->redMask, 0u);

    // On: shown too, and logged.
    m_engine->commands.clear();
    // Pending work runs first, so that what it still posts is swept away by the clearing after it.
    // In the other order a late request of the switch-off could mix with the log requests read
    // below.
    DorvanRunPending(StandIn(*m_context));
    DorvanClearPostedRequests(StandIn(*m_context));
    Check(0, 2, 1);
    EXPECT_EQ(m_engine->commands, (std::vector<std::array<int, 3>>{{8, 0, 1}, {8, 1, 0}}));
    std::vector<std::string> logs;
    for (const tagLogicMsg& request : DorvanPostedRequests(StandIn(*m_context)))
        if (request.code == DORVAN_LOG_START_ALARM_TASK)
            logs.push_back(request.GetLongText());
    EXPECT_EQ(logs, (std::vector<std::string>{"Start config:Gate"}));

    m_engine->commands.clear();
    // The list has rows 0 and 1 only. A row past the end is dropped before it can index a task.
    Check(5, 2, 1);
    EXPECT_TRUE(m_engine->commands.empty()) << "no such row";
}

TEST_F(AlarmTaskViewWindowTest, APlanRowCheckSwitchesThePlanWhateverTheColumn)
{
    View(3);
    Check(0, 4, 1);
    // The 4 in the command is the plan's id, which the window looked up from row 0; that the
    // clicked column is 4 as well has no bearing on it.
    EXPECT_EQ(m_engine->commands, (std::vector<std::array<int, 3>>{{32, 4, 1}}));
    EXPECT_TRUE(m_dlg.IsPlanRunning(4));

    // With the device tree on the left neither list takes the message.
    m_engine->commands.clear();
    View(0);
    Check(0, 2, 0);
    EXPECT_TRUE(m_engine->commands.empty());
}

TEST_F(AlarmTaskViewWindowTest, ASelectedRowIsShownInTheOpenEditor)
{
    CFollowingEditor tasks;
    CFollowingEditor plans;
    m_context->SetWindow(SLOT_CONFIG_ALARM, &tasks);
    m_context->SetWindow(SLOT_ALARM_PLAN, &plans);
    View(2);
    m_dlg.SendMessage(WM_PLIST_CLICKLAST, 1, 0);
    // Being registered in the context is not enough: the object has no window yet, so the row is
    // not passed on. The editors created below are never made visible, so an existing window is
    // what counts.
    EXPECT_TRUE(tasks.followed.empty()) << "the editor is closed";

    ASSERT_TRUE(tasks.CreateEx(0, AfxRegisterWndClass(0), L"tasks", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    ASSERT_TRUE(plans.CreateEx(0, AfxRegisterWndClass(0), L"plans", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    m_dlg.SendMessage(WM_PLIST_CLICKLAST, 1, 0);
    m_dlg.SendMessage(WM_PLIST_CLICKLAST, static_cast<WPARAM>(-1), 0);
    m_dlg.SendMessage(WM_PLIST_CLICKLAST, MAKEWPARAM(0xFFFF, 0xFFFF), 0);
    // As the list sends it: the clicked column above the row.
    m_dlg.SendMessage(WM_PLIST_CLICKLAST, MAKEWPARAM(0, 2), 0);
    // Four messages left two ids. Row 1 gave task 1; the two forms of -1 have 0xFFFF in the low
    // word and mean no row. MAKEWPARAM(0, 2) is 0x20000, and only its low word, 0, is the row,
    // which gives task 0.
    EXPECT_EQ(tasks.followed, (std::vector<int>{1, 0}));
    View(3);
    m_dlg.SendMessage(WM_PLIST_CLICKLAST, 0, 0);
    EXPECT_EQ(plans.followed, (std::vector<int>{4}));
    EXPECT_EQ(tasks.followed.size(), 2u) << "the task editor is left alone";

    // The editors are locals of this test, so the context must drop its pointers before they are
    // destroyed and go out of scope.
    m_context->SetWindow(SLOT_CONFIG_ALARM, nullptr);
    m_context->SetWindow(SLOT_ALARM_PLAN, nullptr);
    tasks.DestroyWindow();
    plans.DestroyWindow();
}

// The editors open on the task or plan the centre's list has selected; with
// none selected they are told 0.
TEST_F(AlarmTaskViewWindowTest, TheEditorsAskTheSelectedRowsIdAndZeroWithoutOne)
{
    View(2);
    // 0 is also the id of the task Gate, so the answer alone cannot tell a selected task 0 from no
    // selection.
    EXPECT_EQ(m_dlg.GetSelectedTask(), 0);
    EXPECT_EQ(m_dlg.GetSelectedPlan(), 0);

    m_dlg.m_taskList.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    // Row 0 of the plan list answers with id 4, so the result is an id and not a row. The plan is
    // found although the task view is the one shown.
    m_dlg.m_planList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(m_dlg.GetSelectedTask(), 1);
    EXPECT_EQ(m_dlg.GetSelectedPlan(), 4);
}

// An arming command without the "AlarmOnOff" right: nothing is switched and
// the client's "No right" text is shown once. (A click on a grid cell says
// nothing: AlarmInputWindowTest.)
struct RefusalCase
{
    // The name becomes the suffix of the generated test's name, so it may hold only letters and
    // digits and must be unique in the list.
    const char* name;
    std::function<void(CAlarmDlg&)> act;
};

class AlarmRightRefusalTest : public AlarmTaskViewWindowTest, public ::testing::WithParamInterface<RefusalCase>
{
protected:
    int NoRightBoxes()
    {
        int count = 0;
        for (const kavo::CMessageBoxRequest& box : m_boxes.MessageBoxes())
            count += box.text == CString(L"No right") ? 1 : 0;
        return count;
    }
};

// The same action runs twice, first with no right at all and then with the arming right alone. The
// second run shows that the action does reach the engine, so the first run's silence is the
// refusal and not a command that leads nowhere.
TEST_P(AlarmRightRefusalTest, IsRefusedWithTheNoRightText)
{
    m_app.allRights = false;
    View(0);
    GetParam().act(m_dlg);
    // Queued requests are run before the checks; otherwise an arming that was merely waiting would
    // look like a refused one.
    DorvanRunPending(StandIn(*m_context));
    EXPECT_TRUE(m_engine->treeArms.empty());
    EXPECT_TRUE(LinesWith("Alarm_ClearHost").empty());
    EXPECT_EQ(NoRightBoxes(), 1);

    m_app.rights = {CAlarmDlg::kRightAlarmOnOff};
    m_timers.Advance(200);
    GetParam().act(m_dlg);
    DorvanRunPending(StandIn(*m_context));
    // An action leaves its trace in one of two places, the engine's tree arming or the host
    // clearing line. Adding both sizes lets one expectation serve all cases and still fails if an
    // action ran twice.
    EXPECT_EQ(m_engine->treeArms.size() + LinesWith("Alarm_ClearHost").size(), 1u) << "done with the right";
    EXPECT_EQ(NoRightBoxes(), 1);
}

// Stands for the right click that normally fills the menu's target, so the command can be sent
// without opening a menu. An id that is too long is cut and still terminated; fields not named
// here, such as the item and the column, keep their old values.
void RememberSource(CAlarmDlg& dlg, const char* id, int channel, int kind, int ownerClass, int type)
{
    std::snprintf(dlg.m_menuSource.deviceId, sizeof(dlg.m_menuSource.deviceId), "%s", id);
    dlg.m_menuSource.channel = channel;
    dlg.m_menuSource.alarmKind = kind;
    dlg.m_menuSource.ownerClass = ownerClass;
    dlg.m_menuSource.sourceType = type;
}

// The grid and host commands act on the remembered source, the host with channel -1 for the whole
// device. The tree command takes its target from the tree's selection instead, so that case
// selects the camera first.
INSTANTIATE_TEST_SUITE_P(
    ArmingActions, AlarmRightRefusalTest,
    ::testing::Values(RefusalCase{"GridMenuArm",
                                  [](CAlarmDlg& dlg) {
                                      RememberSource(dlg, "D1", 1, 3, 1, 3);
                                      dlg.SendMessage(WM_COMMAND, CAlarmDlg::kGridArmCommand);
                                  }},
                      RefusalCase{"ClearHost",
                                  [](CAlarmDlg& dlg) {
                                      RememberSource(dlg, "H1", -1, 0, 2, 6);
                                      dlg.SendMessage(WM_COMMAND, CAlarmDlg::kClearHostCommand);
                                  }},
                      RefusalCase{"TreeArmMenu",
                                  [](CAlarmDlg& dlg) {
                                      dlg.m_deviceTree.SelectItem(dlg.m_deviceTree.FindItemById(2, "C9"));
                                      dlg.SendMessage(WM_COMMAND, 1169);
                                  }}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace alarmcentretest
