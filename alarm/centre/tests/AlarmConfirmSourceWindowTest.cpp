// Confirmation by source and confirm-all in the alarm centre, and the
// double click that goes from an alarm to its source.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "core/roles/DeviceTreeTargets.h"
#include "platform/testing/Pump.h"
#include "platform/win/Cursor.h"
#include "testsupport/BarDouble.h"

#include <algorithm>

namespace alarmcentretest {
namespace {

// The playback window as the alarm centre reaches it through the window table.
class CPlaybackDouble : public CWnd, public IPlaybackDlgTreeTarget
{
public:
    void LocateAndQuery(const char* id, int isDevice, int value1, int value2) override
    {
        queries.push_back({id, isDevice, value1, value2});
    }
    struct Query
    {
        std::string id;
        int isDevice, from, to;
        bool operator==(const Query&) const = default;
    };
    std::vector<Query> queries;
};

class AlarmConfirmSourceWindowTest : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        m_dlg.ResetView();
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    // The module's confirmation lines, once that many have come.
    std::vector<std::string> Confirms(size_t expected)
    {
        kavo::test::PumpUntil(
            [&] {
                DorvanRunPending(StandIn(*m_context));
                return LinesWith("Alarm_Confirm").size() >= expected;
            },
            2000);
        return LinesWith("Alarm_Confirm");
    }
    const tagAlarmInfo* RowOf(const char* id, int alarmType)
    {
        for (const auto& [key, alarm] : m_dlg.m_alarms)
            if (std::strcmp(alarm.deviceId, id) == 0 && alarm.alarmType == alarmType)
                return &alarm;
        return nullptr;
    }
};

TEST_F(AlarmConfirmSourceWindowTest, ConfirmAllInAKindFilterEndsThatKindAtTheEngine)
{
    Deliver("D1", 1, 3, 1);
    Deliver("D1", 0, 1, 1);
    EXPECT_EQ(m_dlg.GetUnhandledCount(), 2) << "the bar's lamp and count";
    m_dlg.FilterAlarmList(3);
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 1);
    m_engine->commands.clear();
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kConfirmAllCommand);
    EXPECT_EQ(m_dlg.m_alarmList.GetItemCount(), 0);
    EXPECT_EQ(m_dlg.GetUnhandledCount(), 1) << "the video loss still waits, though the filter hides it";
    EXPECT_EQ(RowOf("D1", 3), nullptr);
    EXPECT_NE(RowOf("D1", 1), nullptr) << "the video loss was not in the list";
    EXPECT_NE(std::find(m_engine->commands.begin(), m_engine->commands.end(), std::array<int, 3>{101, 3, 0}),
              m_engine->commands.end());
    EXPECT_TRUE(m_engine->Confirmations().empty()) << "outside the linkage view no end command per row";
    const auto calls = Confirms(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].find("AlarmType=3"), std::string::npos);
}

// "Confirm All" over more lines than a slice: the first slice at once, from
// the last line up, the rest on the window's timer; an alarm arriving
// meanwhile keeps its row, and the kind is ended at the engine once, after
// the last line.
TEST_F(AlarmConfirmSourceWindowTest, ConfirmAllOfALongListGoesASliceAtATime)
{
    const int rows = 2 * static_cast<int>(CAlarmDlg::kConfirmAllSliceRows) + 5;
    for (int n = 0; n < rows; ++n)
        Deliver("D1", n % 2, 3, 1);
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), rows);
    const int oldest = static_cast<int>(m_dlg.m_alarmList.GetItemData(rows - 1));
    const int newest = static_cast<int>(m_dlg.m_alarmList.GetItemData(0));
    m_engine->commands.clear();
    kavo::test::Click(m_dlg.ButtonOfId(CAlarmDlg::kConfirmAllCommand)->GetSafeHwnd());
    EXPECT_EQ(m_dlg.m_alarmList.GetItemCount(), rows - static_cast<int>(CAlarmDlg::kConfirmAllSliceRows));
    EXPECT_EQ(m_dlg.m_alarms.count(oldest), 0u);
    EXPECT_EQ(m_dlg.m_alarms.count(newest), 1u);
    EXPECT_TRUE(m_engine->commands.empty()) << "the kind is ended after the last line";

    Deliver("C9", 0, 3, 1);
    const int newcomer = static_cast<int>(m_dlg.m_alarmList.GetItemData(0));
    for (int tick = 0; tick < 10 && m_dlg.IsConfirmingAll(); ++tick)
        m_timers.Advance(1);
    EXPECT_FALSE(m_dlg.IsConfirmingAll());
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 1);
    EXPECT_EQ(static_cast<int>(m_dlg.m_alarmList.GetItemData(0)), newcomer) << "an alarm after the click stays";
    EXPECT_EQ(m_dlg.m_alarms.size(), 1u);
    EXPECT_EQ(std::count(m_engine->commands.begin(), m_engine->commands.end(), std::array<int, 3>{101, 0, 0}), 1);
    EXPECT_EQ(Confirms(rows).size(), static_cast<size_t>(rows));
}

// "Confirm All" does not wait for the device service: its worker holds the
// module the whole time the lines are confirmed. Once it goes on it ends
// each alarm on the platform and logs each confirmation.
TEST_F(AlarmConfirmSourceWindowTest, ConfirmAllDoesNotWaitForTheDeviceServicesWorker)
{
    m_world->StartAlarm({"D1", 0, 3});
    m_world->StartAlarm({"D1", 1, 3});
    DorvanRunPending(StandIn(*m_context));
    m_context->m_msgWnd.DrainQueue();
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 2);
    DorvanHoldWorker(StandIn(*m_context));
    kavo::test::Click(m_dlg.ButtonOfId(CAlarmDlg::kConfirmAllCommand)->GetSafeHwnd());
    EXPECT_EQ(m_dlg.m_alarmList.GetItemCount(), 0);
    EXPECT_TRUE(m_world->IsAlarmActive("D1", 0, 3)) << "ended by the worker, not by the click";
    DorvanReleaseWorker(StandIn(*m_context));
    EXPECT_EQ(Confirms(2).size(), 2u);
    EXPECT_TRUE(m_world->ActiveAlarms().empty());
    // The ends the platform told are handled, their blocks freed.
    m_context->m_msgWnd.DrainQueue();
}

// A filter clicked while a "Confirm All" is under way lets it finish first:
// no confirmed alarm comes back, and the rebuilt lists hold the newer
// alarms, the newest on top.
TEST_F(AlarmConfirmSourceWindowTest, AFilterClickedDuringConfirmAllFinishesItFirst)
{
    const int rows = static_cast<int>(CAlarmDlg::kConfirmAllSliceRows) + 3;
    for (int n = 0; n < rows; ++n)
        Deliver("D1", 0, 3, 1);
    m_engine->commands.clear();
    kavo::test::Click(m_dlg.ButtonOfId(CAlarmDlg::kConfirmAllCommand)->GetSafeHwnd());
    ASSERT_TRUE(m_dlg.IsConfirmingAll());
    Deliver("D1", 1, 3, 1);
    const int motion = static_cast<int>(m_dlg.m_alarmList.GetItemData(0));
    Deliver("D1", 0, 1, 1);
    const int loss = static_cast<int>(m_dlg.m_alarmList.GetItemData(0));

    kavo::test::Click(kavo::test::FindChildById(m_dlg.GetSafeHwnd(), 1174));
    EXPECT_FALSE(m_dlg.IsConfirmingAll());
    EXPECT_EQ(m_dlg.m_alarms.size(), 2u);
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 1) << "the motion alarm alone under \"Detect\"";
    EXPECT_EQ(static_cast<int>(m_dlg.m_alarmList.GetItemData(0)), motion);
    EXPECT_EQ(m_engine->commands, (std::vector<std::array<int, 3>>{{101, 0, 0}})) << "the kind of the click's filter";

    kavo::test::Click(kavo::test::FindChildById(m_dlg.GetSafeHwnd(), 1173));
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 2);
    EXPECT_EQ(static_cast<int>(m_dlg.m_alarmList.GetItemData(0)), loss);
    EXPECT_EQ(static_cast<int>(m_dlg.m_alarmList.GetItemData(1)), motion);
    EXPECT_EQ(m_dlg.m_alarmList.GetItemText(0, 0), CString(L"2"));
    m_timers.Advance(1);
    EXPECT_EQ(m_dlg.m_alarmList.GetItemCount(), 2);
}

TEST_F(AlarmConfirmSourceWindowTest, ConfirmBySourceMapsHostAndDisconnectionAlarms)
{
    Deliver("H1", 1, 2, 1, 2, 0);
    Deliver("D1", 0, 7, 1);
    const tagAlarmInfo* host = RowOf("H1", 2);
    const tagAlarmInfo* disconnection = RowOf("D1", 7);
    ASSERT_NE(host, nullptr);
    ASSERT_NE(disconnection, nullptr);
    const std::string hostTime = host->timeTextA;
    const std::string lostTime = disconnection->timeTextA;
    const int rows = m_dlg.m_alarmList.GetItemCount();
    m_dlg.ConfirmAlarmBySource("H1", 1, 2, "1999-01-01 00:00:00", 2);
    EXPECT_EQ(m_dlg.m_alarmList.GetItemCount(), rows) << "another time names another alarm";
    m_dlg.ConfirmAlarmBySource("H1", 1, 2, hostTime.c_str(), 2);
    m_dlg.ConfirmAlarmBySource("D1", 0, 7, lostTime.c_str(), 1);
    EXPECT_EQ(m_dlg.m_alarmList.GetItemCount(), rows - 2);
    const auto calls = Confirms(2);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].find("AlarmType=8"), std::string::npos) << calls[0];
    EXPECT_NE(calls[1].find("AlarmType=7"), std::string::npos) << calls[1];
    EXPECT_NE(calls[1].find("Chl=-1"), std::string::npos) << "a recorder's disconnection is the whole device";
}

// A double click on a row, through the list: the first highlighted row
// loses its highlight (one row at most) and the row's source is selected in
// the tree.
TEST_F(AlarmConfirmSourceWindowTest, ADoubleClickOnARowClearsTheFirstHighlightAndGoesToItsSource)
{
    Deliver("D1", 1, 3, 1);
    Deliver("D1", 0, 1, 1);
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 2);
    for (auto& [key, alarm] : m_dlg.m_alarms)
        alarm.highlight = 1;
    const int top = static_cast<int>(m_dlg.m_alarmList.GetItemData(0));
    const int below = static_cast<int>(m_dlg.m_alarmList.GetItemData(1));
    CRect row;
    ASSERT_TRUE(m_dlg.m_alarmList.GetItemRect(1, &row, LVIR_BOUNDS));
    CPoint screen = row.CenterPoint();
    m_dlg.m_alarmList.ClientToScreen(&screen);
    SetCursorPos(screen.x, screen.y);
    kavo::test::DoubleClick(m_dlg.m_alarmList.GetSafeHwnd(), POINT{row.CenterPoint().x, row.CenterPoint().y});

    EXPECT_EQ(m_dlg.m_alarms[top].highlight, 0);
    EXPECT_EQ(m_dlg.m_alarms[below].highlight, 1) << "only the first highlighted row is cleared";
    const HTREEITEM selected = m_dlg.m_deviceTree.GetSelectedItem();
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(m_dlg.m_deviceTree.GetItemText(selected), CString(L"Gate 2"));
}

// A single camera with an alarm input: a double click on its external
// alarm goes to the alarm input, on its other alarms to the camera.
TEST_F(AlarmConfirmSourceWindowTest, ADoubleClickOnACamerasExternalAlarmGoesToItsAlarmInput)
{
    m_world->SetDevice(BellCamera());
    GetOrgDirectory(m_context.get())->Reload();
    m_dlg.ResetView();
    const struct
    {
        int alarmType;
        const wchar_t* item;
    } cases[] = {{2, L"Bell in"}, {3, L"Bell cam"}, {1, L"Bell cam"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.alarmType);
        Deliver("C7", 0, c.alarmType, 1);
        ASSERT_GT(m_dlg.m_alarmList.GetItemCount(), 0);
        m_dlg.m_deviceTree.SelectItem(nullptr);
        CRect row;
        ASSERT_TRUE(m_dlg.m_alarmList.GetItemRect(0, &row, LVIR_BOUNDS));
        CPoint screen = row.CenterPoint();
        m_dlg.m_alarmList.ClientToScreen(&screen);
        SetCursorPos(screen.x, screen.y);
        kavo::test::DoubleClick(m_dlg.m_alarmList.GetSafeHwnd(), POINT{row.CenterPoint().x, row.CenterPoint().y});
        const HTREEITEM selected = m_dlg.m_deviceTree.GetSelectedItem();
        ASSERT_NE(selected, nullptr);
        EXPECT_EQ(m_dlg.m_deviceTree.GetItemText(selected), CString(c.item));
    }
}

TEST_F(AlarmConfirmSourceWindowTest, GoToPlaybackLocatesTheLinkedChannelOfTheSelectedPane)
{
    CPlaybackDouble playback;
    CBarDouble bar;
    m_context->SetWindow(SLOT_PLAYBACK, &playback);
    m_context->SetWindow(SLOT_BOTTOM_TOOL, &bar);
    // The engine asks the alarm's two linked channels into panes 2 and 3.
    RouteLinkedVideo("D1", 1, 3, 2, "D1", 1);
    RouteLinkedVideo("D1", 1, 3, 3, "C9", 0);
    ASSERT_EQ(m_dlg.m_alarmVideoLinks.size(), 2u);
    using Query = CPlaybackDouble::Query;
    // The playback flags the module delivers with each device node.
    COrganizationDirectory* directory = GetOrgDirectory(m_context.get());
    CFLRights& recorder = directory->FindDevice("D1")->rights;
    CFLRights& camera = directory->FindDevice("C9")->rights;
    struct Case
    {
        const char* name;
        int pane;
        bool devicePlayback;
        bool channelPlayback;
        std::vector<Query> queries;
    };
    const Case cases[] = {
        {"a recorder's channel by its numeric id", 1, true, true, {{"102", 0, 0, 0}}},
        {"a single camera by its device id", 2, true, true, {{"C9", 1, 0, 0}}},
        {"a pane without a linked video", 0, true, true, {}},
        {"a recorder without playback", 1, false, true, {}},
        {"a recorder's channel without playback", 1, true, false, {}},
        {"a single camera without playback", 2, false, true, {}},
        {"a single camera needs no channel flag", 2, true, false, {{"C9", 1, 0, 0}}},
    };
    for (const Case& c : cases) {
        recorder.playbackRight = camera.playbackRight = c.devicePlayback ? 1 : 0;
        recorder.channelPlayback[1] = camera.channelPlayback[0] = c.channelPlayback ? 1 : 0;
        playback.queries.clear();
        m_dlg.m_alarmVideo.InvokeHelper(20, {CMarletArg::I4(c.pane)});
        m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kSendToPlaybackCommand);
        EXPECT_EQ(playback.queries, c.queries) << c.name;
    }

    // The bar's opener refuses a user without the playback page's right: nothing is located.
    bar.mayOpen = false;
    recorder.playbackRight = 1;
    recorder.channelPlayback[1] = 1;
    playback.queries.clear();
    m_dlg.m_alarmVideo.InvokeHelper(20, {CMarletArg::I4(1)});
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kSendToPlaybackCommand);
    EXPECT_TRUE(playback.queries.empty());
    m_context->SetWindow(SLOT_BOTTOM_TOOL, nullptr);
    m_context->SetWindow(SLOT_PLAYBACK, nullptr);
}

} // namespace
} // namespace alarmcentretest
