// The alarm centre's engine alarms: an alarm row linked once with its alarm
// video item, the linked videos in the panes through the video request
// queue, the end of a linkage moving on to the next alarm, the confirmation
// of the shown alarm, the log requests and the day's record line, and the
// replay of the last alarm.

#include "alarm/centre/RelateWndToolDlg.h"
#include "core/events/IdmsAlarm.h"
#include "core/events/WorkerReports.h"
#include "alarm/centre/tests/AlarmCentreFixture.h"
#include "alarm/centre/tests/CentreRelations.h"

#include "core/language/InitLanguage.h"
#include "core/tests/LangTestFolder.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/win/AppendFile.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/DamagedFile.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "testsupport/TestFolder.h"

#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <string_view>
#include <sstream>

namespace alarmcentretest {
namespace {

// Sets up two relations of D1 channel 1 and the helpers that play the engine's part. A test
// usually calls Raise, which makes the row and keeps its time text in m_time, then EngineAlarm,
// which reports the same alarm as linked. LinkedVideo and LinkageEnded follow with the later
// engine events. The events go through the real event window and are drained at once, so their
// effects can be checked when the helper returns.
class AlarmArrivalTest : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        m_dlg.ResetView();
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        // Settings are keyed by alarm kind: motion (3) has its linked-video switch on, video loss
        // (1) has a setting with the switch off, and other kinds have none. Several tests depend
        // on these three situations.
        m_engine->globals = {{3, kGlobalLinkedVideo}, {1, 0}};
        tagCentreRelation motion;
        CopyAlarmText(motion.deviceId, "D1");
        motion.channel = 1;
        motion.kind = 3;
        motion.nodeType = 3;
        // The arguments are the window number, counted from 1, then the linked device and its
        // channel. Motion links C9 channel 0 to window 1 and D1 channel 0 to window 3.
        motion.channels = {LinkedChannel(1, "C9", 0), LinkedChannel(3, "D1", 0)};
        // The copy keeps D1, channel 1 and the node type, so loss differs from motion only in its
        // kind and in its single link, D1 channel 1 in window 2.
        tagCentreRelation loss = motion;
        loss.kind = 1;
        loss.channels = {LinkedChannel(2, "D1", 1)};
        m_engine->relations = {motion, loss};
        m_folder = std::make_unique<CTestFolder>("alarm-arrival");
        m_dlg.m_recordFile = std::make_unique<CAlarmRecordFile>(m_folder->Path().string(), L"127.0.0.1", L"admin");
        // Requests posted during the set-up would otherwise be counted by tests that expect
        // exactly one log request.
        DorvanClearPostedRequests(StandIn(*m_context));
    }
    void TearDown() override
    {
        AlarmCentreFixture::TearDown();
        // The record file writes its last lines as it closes: closed before
        // its folder goes, it leaves nothing behind.
        m_dlg.m_recordFile.reset();
        m_folder.reset();
    }

    // The Confirm command of the tool strip over the alarm video.
    void PressConfirm()
    {
        m_dlg.m_relateTool->SendMessage(WM_COMMAND, CRelateWndToolDlg::kConfirmId);
    }

    // The engine's report of an alarm it raised (1545, or 1552 when the rule
    // links no channel), as the engine builds it, through the event window.
    void EngineAlarm(const char* deviceId, int channel, int alarmType, int noLinks = 0, bool voice = false)
    {
        tagAlarmCommand report{};
        report.type = 100;
        report.param1 = alarmType;
        report.channel = channel;
        report.deviceClass = 1;
        // A voice preview is told from a raised alarm by valid 0 and its tag. It is shown without
        // being tied to a row.
        report.valid = voice ? 0 : 1;
        CopyAlarmText(report.deviceId, deviceId);
        // The time text is the one kept by the last Raise. A test that has raised nothing reports
        // an empty time.
        CopyAlarmText(report.timeText, m_time.c_str());
        CopyAlarmText(report.tag, voice ? "yuyan" : "");
        const tagLogicMsg event =
            BuildAlarmEngineReport(noLinks ? DORVAN_ENGINE_ALARM_NO_LINKS : DORVAN_ENGINE_ALARM, &report, 0);
        m_context->m_msgWnd.PushMessage(&event);
        // PushMessage only queues the event; draining runs its handler before the helper returns.
        m_context->m_msgWnd.DrainQueue();
    }

    // Raises a device alarm and answers its row's key and time text.
    int Raise(const char* deviceId, int channel, int alarmType)
    {
        // The last argument is the phase: 1 starts an alarm, 2 ends it.
        Deliver(deviceId, channel, alarmType, 1);
        // The newest alarm; the linkage view may not list it yet.
        const int key = m_dlg.m_alarms.rbegin()->first;
        // Later helper calls describe this alarm. A test that needs an earlier one must save
        // m_time before it raises again.
        m_time = m_dlg.m_alarms.at(key).timeTextA;
        return key;
    }
    std::vector<tagVideoRequest> Jobs()
    {
        // The requests are not taken off the queue during these tests, so the list only grows and
        // a test can index it in the order of posting.
        return GetVideoRequestQueue(m_context.get())->GetIncoming();
    }
    CString Detail()
    {
        CString text;
        m_dlg.GetDlgItem(CAlarmDlg::kDetailTextId)->GetWindowText(text);
        return text;
    }
    // An engine event 1536 for one linked channel of the alarm, through the event window.
    void LinkedVideo(const char* deviceId, int channel, int kind, int pane, const char* linkedId, int linkedChannel)
    {
        RouteLinkedVideo(deviceId, channel, kind, pane, linkedId, linkedChannel, m_time.c_str());
    }
    // The engine's report 1551 that the alarm video linkage of an alarm ended.
    void LinkageEnded(const char* deviceId, int channel, int kind, const std::string& timeText)
    {
        // The end is matched to an alarm by kind, channel, device and time. The time is a
        // parameter rather than m_time because the alarm that ends may be older than the last one
        // raised.
        tagLogicMsg event = MakeLogicMsg(DORVAN_ALARM_LINKAGE_TIMEOUT);
        event.SetInt(WorkerField::kFirst, kind);
        event.SetInt(WorkerField::kSecond, 2);
        event.SetInt(WorkerField::kThird, 1);
        event.SetInt(WorkerField::kFourth, 1);
        event.SetInt64(WorkerField::kWide1, channel);
        event.SetDeviceId(deviceId);
        // The time text travels in the event's path text.
        event.SetPathText(timeText);
        m_context->m_msgWnd.PushMessage(&event);
        m_context->m_msgWnd.DrainQueue();
    }

    std::unique_ptr<CTestFolder> m_folder;
    // The time text of the last alarm raised, empty before the first Raise.
    std::string m_time;
};

// The record of an external alarm keeps the linked channels of its source's
// relation, of kind 4 for a device's alarm input and for a host's zone alike
// (the zone's record is kept as a host alarm, type 8, under global setting 6).
TEST_F(AlarmArrivalTest, AnExternalAlarmsRecordLineNamesItsLinkedChannel)
{
    struct Case
    {
        const char* id;
        int sourceClass;
        int zoneFlag;
        int global;
        int nodeType;
        const char* lineStart;
    };
    // The fields of a record line are parted by the two characters slash and t, not by a tab, so
    // the expected texts must be written the same way.
    const Case cases[] = {
        {"D1", ALARM_SOURCE_DEVICE, 1, 4, 4, "Yard DVR(D1)/tDoor(1)/tHQ/tOuterAlarm/t"},
        {"H1", ALARM_SOURCE_HOST, 0, 6, 5, "Vault host(H1)/tZone A(1)/t/tHostAlarm/t"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // The setting's key differs by source, 4 for the device input and 6 for the host zone,
        // while the relation below has kind 4 for both. The switch is off in both cases, and the
        // linked channel is still recorded.
        m_engine->globals = {{c.global, 0}};
        tagCentreRelation external;
        CopyAlarmText(external.deviceId, c.id);
        external.channel = 1;
        external.kind = 4;
        external.nodeType = c.nodeType;
        external.channels = {LinkedChannel(1, "C9", 0)};
        m_engine->relations = {external};
        // An external alarm is delivered as type 2 though its relation is kept under kind 4.
        // Confirming it below uses the delivered number again.
        Deliver(c.id, 1, 2, 1, c.sourceClass, c.zoneFlag);
        const tagAlarmInfo& row = m_dlg.m_alarms.rbegin()->second;
        // The row is a reference into m_alarms and the confirmation removes it, so the time and
        // its text are copied first.
        const int64_t start = row.time;
        const std::string timeText = row.timeTextA;
        Deliver(c.id, 1, 2, 2, c.sourceClass, c.zoneFlag);
        m_dlg.ConfirmAlarmBySource(c.id, 1, 2, timeText.c_str(), c.sourceClass);
        // Lines may still be held in memory; the flush brings them to the file before it is read.
        m_dlg.m_recordFile->Flush();
        std::ifstream file(m_dlg.m_recordFile->PathFor(start), std::ios::binary);
        std::string line;
        for (std::string read; std::getline(file, read);)
            if (read.rfind(c.lineStart, 0) == 0)
                line = read;
        ASSERT_FALSE(line.empty()) << "no line of the alarm";
        // A linked channel is written as device name and id, channel name and index, then
        // department, each closed by an ampersand.
        EXPECT_NE(std::string::npos, line.find("/tLobby cam(C9)&Lobby cam(0)&HQ&")) << line;
    }
}

TEST_F(AlarmArrivalTest, AnEngineAlarmLinksItsRowOnceAndQueuesItsItemWithDetailText)
{
    const int key = Raise("D1", 1, 3);
    EngineAlarm("D1", 1, 3);
    // The second, identical report must add nothing: one item is still expected below.
    EngineAlarm("D1", 1, 3);

    ASSERT_EQ(1u, m_dlg.m_alarmVideoItems.size());
    const tagAlarmVideoItem& item = m_dlg.m_alarmVideoItems[0];
    EXPECT_EQ(key, item.rowKey);
    EXPECT_EQ(3, item.kind);
    EXPECT_EQ(2u, item.channels.size()) << "the linked-video switch is on";
    EXPECT_EQ(1, m_dlg.m_alarms.at(key).linkage);
    EXPECT_EQ(1, m_dlg.m_alarms.at(key).highlight);
    EXPECT_EQ(kAlarmFilterLinkage, m_dlg.m_alarmFilter);
    EXPECT_EQ(key, m_dlg.m_detailId);
    EXPECT_EQ(key, m_dlg.m_lastAlarm.rowKey);
    EXPECT_EQ(key, m_dlg.m_alarmList.GetHighlightKey());
    // Find answers 0 only when the text starts with the kind's name; a match further on would give
    // a higher index.
    EXPECT_EQ(0, Detail().Find(L"Moving Detect\r\n"));
}

// One engine report and the state it must leave. noLinks selects event 1552 instead of 1545,
// placeholders counts the pane links that exist without any linked video having been routed, and
// shownState is 0 for a preview and -1 otherwise.
struct ArrivalCase
{
    // It also becomes part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores.
    const char* name;
    int channel;
    int alarmType;
    int noLinks;
    bool voice;
    size_t items;
    size_t channels;
    size_t placeholders;
    int linked;
    int shownState;
};

// Lets GoogleTest print a failing case by name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const ArrivalCase& c)
{
    return out << c.name;
}

class AlarmArrivalCases : public AlarmArrivalTest, public testing::WithParamInterface<ArrivalCase>
{
};

TEST_P(AlarmArrivalCases, ItemsPlaceholdersAndLinks)
{
    const ArrivalCase& c = GetParam();
    const int key = Raise("D1", c.channel, c.alarmType);
    EngineAlarm("D1", c.channel, c.alarmType, c.noLinks, c.voice);
    ASSERT_EQ(c.items, m_dlg.m_alarmVideoItems.size());
    // Without an item there is no first element to read.
    if (c.items != 0) {
        EXPECT_EQ(c.channels, m_dlg.m_alarmVideoItems[0].channels.size()) << "the linked-video switch decides";
    }
    EXPECT_EQ(c.placeholders, m_dlg.m_alarmVideoLinks.size());
    EXPECT_EQ(c.linked, m_dlg.m_alarms.at(key).linkage);
    EXPECT_EQ(c.shownState, m_dlg.m_shownAlarm.state);
}

// Motion on channel 1 finds its relation and setting, so it gets an item with both channels. Loss
// has its switch off: the item comes without channels, yet the row is linked. Channel 0 has no
// relation and type 4 has no setting, so neither gets an item. A 1552 makes no item but takes one
// pane link as placeholder. The preview gets its item and leaves the row unlinked.
INSTANTIATE_TEST_SUITE_P(
    Events, AlarmArrivalCases,
    testing::Values(ArrivalCase{"Linked", 1, 3, 0, false, 1, 2, 0, 1, -1},
                    ArrivalCase{"WithoutLinkedVideoSwitch", 1, 1, 0, false, 1, 0, 0, 1, -1},
                    ArrivalCase{"NoRelationForTheChannel", 0, 3, 0, false, 0, 0, 0, 0, -1},
                    ArrivalCase{"NoGlobalSettingOfTheKind", 1, 4, 0, false, 0, 0, 0, 0, -1},
                    ArrivalCase{"NoLinksHoldsThePanesWithAPlaceholder", 0, 3, 1, false, 0, 0, 1, 0, -1},
                    ArrivalCase{"PreviewRunsWithoutItsRow", 1, 3, 0, true, 1, 2, 0, 0, 0}),
    [](const testing::TestParamInfo<ArrivalCase>& info) { return std::string(info.param.name); });

// An engine alarm arriving under the alarm list's menu selects its own row:
// "AlarmOK" confirms the alarm whose row was selected when the menu opened,
// never the one that took the selection, and nothing when that alarm went
// meanwhile.
class AlarmListMenuTest : public AlarmArrivalTest
{
protected:
    // The gate's motion alarm selected, the menu's "AlarmOK" chosen once the
    // work has run under the menu; the gate's key.
    int ConfirmGateFromTheMenuWhile(const std::function<void(int gate)>& work)
    {
        // The gate is D1 channel 0 and the yard alarm is channel 1, so the channel of a
        // confirmation tells which of the two was confirmed.
        const int gate = Raise("D1", 0, 3);
        m_dlg.m_alarmList.SetItemState(m_dlg.m_alarmList.FindAlarmItem(gate), LVIS_SELECTED, LVIS_SELECTED);
        // Stands in for the user: the callback runs while the menu is open, does the work there,
        // and only then returns the chosen command.
        kavo::test::CScopedMenuAnswer answer([&](HMENU) {
            work(gate);
            return CAlarmDlg::kConfirmKeyCommand;
        });
        // The right click is sent as the list's own notification, with the gate's row as the
        // clicked item.
        NMITEMACTIVATE click{};
        click.hdr.hwndFrom = m_dlg.m_alarmList.GetSafeHwnd();
        click.hdr.idFrom = CAlarmDlg::kAlarmListId;
        click.hdr.code = NM_RCLICK;
        click.iItem = m_dlg.m_alarmList.FindAlarmItem(gate);
        m_dlg.SendMessage(WM_NOTIFY, CAlarmDlg::kAlarmListId, reinterpret_cast<LPARAM>(&click));
        // Delivers what is still queued, so that the command has taken effect before the caller
        // checks.
        kavo::test::PumpEvents();
        // Exactly one menu must have opened; otherwise the work never ran under it and the
        // caller's checks would mean nothing.
        EXPECT_EQ(answer.Menus().size(), 1u);
        return gate;
    }
    // The yard's loss alarm, linked by the engine: its row takes the selection.
    int RaiseLinkedYardAlarm()
    {
        const int yard = Raise("D1", 1, 1);
        EngineAlarm("D1", 1, 1);
        // The tests rest on the selection having moved to the yard's row. If it had stayed on the
        // gate, confirming the selected row would look right by accident.
        EXPECT_NE(m_dlg.m_alarmList.GetItemState(m_dlg.m_alarmList.FindAlarmItem(yard), LVIS_SELECTED), 0u);
        return yard;
    }
};

TEST_F(AlarmListMenuTest, AlarmOkConfirmsTheRowItWasOpenedOnNotTheOneAnAlarmSelectedUnderIt)
{
    // Stays -1, which is not expected to be a key, if the work under the menu does not run.
    int yard = -1;
    const int gate = ConfirmGateFromTheMenuWhile([&](int) { yard = RaiseLinkedYardAlarm(); });
    EXPECT_EQ(m_dlg.m_alarms.count(gate), 0u) << "the gate's alarm is confirmed";
    EXPECT_EQ(m_dlg.m_alarms.count(yard), 1u) << "the yard's alarm waits";
    const std::vector<tagAlarmCommand> confirmed = m_engine->Confirmations();
    ASSERT_EQ(confirmed.size(), 1u);
    // Channel 0 is the gate, so the one confirmation sent is not the yard's.
    EXPECT_EQ(confirmed[0].channel, 0);
}

TEST_F(AlarmListMenuTest, AlarmOkConfirmsNothingWhenItsAlarmWentUnderIt)
{
    int yard = -1;
    ConfirmGateFromTheMenuWhile([&](int gate) {
        // A copy, because the call that follows removes the entry and its time text is still being
        // read as an argument.
        const tagAlarmInfo alarm = m_dlg.m_alarms.at(gate);
        m_dlg.ConfirmAlarmBySource("D1", 0, 3, alarm.timeTextA, alarm.sourceClass);
        yard = RaiseLinkedYardAlarm();
    });
    EXPECT_EQ(m_dlg.m_alarms.count(yard), 1u) << "the yard's alarm waits";
    // Confirming by source, as done under the menu, sends the engine nothing by itself, so a
    // single entry here would have come from the menu command.
    EXPECT_TRUE(m_engine->Confirmations().empty());
}

TEST_F(AlarmArrivalTest, LinkedVideosTakeFreePanesAndTheEndMovesToTheNextAlarm)
{
    const int first = Raise("D1", 1, 3);
    // Raising the second alarm overwrites m_time, and the first one's end has to be reported with
    // its own time.
    const std::string firstTime = m_time;
    EngineAlarm("D1", 1, 3);
    // The engine counts panes from 1 and AlarmPaneHandle from 0: pane 1 is handle 0 and pane 3 is
    // handle 2, as checked below.
    LinkedVideo("D1", 1, 3, 1, "C9", 0);
    LinkedVideo("D1", 1, 3, 3, "D1", 0);
    ASSERT_EQ(2u, m_dlg.m_alarmVideoLinks.size());
    EXPECT_EQ(m_dlg.AlarmPaneHandle(0), m_dlg.m_alarmVideoLinks[0].pane);
    EXPECT_EQ(m_dlg.AlarmPaneHandle(2), m_dlg.m_alarmVideoLinks[1].pane);
    std::vector<tagVideoRequest> jobs = Jobs();
    ASSERT_EQ(2u, jobs.size());
    // Phase 1 asks for a video to be opened and phase 0 for it to be closed.
    EXPECT_EQ(1, jobs[0].kind);
    EXPECT_EQ(1, jobs[0].phase);
    EXPECT_EQ(8, jobs[0].priority);
    EXPECT_STREQ("C9", jobs[0].deviceId);

    // A second alarm waits: its linked video is refused while the first holds the panes.
    m_engine->globals[1].flags = kGlobalLinkedVideo;
    // The set-up leaves the switch off for loss. It was turned on just above so that this alarm's
    // item carries a channel and has a video to open later.
    const int second = Raise("D1", 1, 1);
    EngineAlarm("D1", 1, 1);
    LinkedVideo("D1", 1, 1, 2, "D1", 1);
    EXPECT_EQ(2u, m_dlg.m_alarmVideoLinks.size());
    EXPECT_EQ(2u, m_dlg.m_alarmVideoItems.size());

    // The queue held two opens. The end adds a close for each of them and one open for the waiting
    // alarm, five in all, with the closes first so that the panes are free.
    LinkageEnded("D1", 1, 3, firstTime);
    jobs = Jobs();
    ASSERT_EQ(5u, jobs.size()) << "two closes, then the second alarm's open";
    EXPECT_EQ(0, jobs[2].phase);
    EXPECT_EQ(0, jobs[3].phase);
    EXPECT_EQ(1, jobs[4].phase);
    // The loss relation links window 2, which is handle 1.
    EXPECT_EQ(m_dlg.AlarmPaneHandle(1), jobs[4].windowKey);
    ASSERT_EQ(1u, m_dlg.m_alarmVideoItems.size());
    EXPECT_EQ(second, m_dlg.m_alarmVideoItems[0].rowKey);
    EXPECT_EQ(second, m_dlg.m_detailId);
    // The ended alarm keeps its entry in m_alarms and only loses its linkage mark, so it can still
    // be confirmed from another view.
    EXPECT_EQ(0, m_dlg.m_alarms.at(first).linkage);
    EXPECT_EQ(m_dlg.m_alarmList.FindAlarmItem(first), -1) << "the linkage view drops the ended row";

    // The engine's 1544 closes everything.
    const tagLogicMsg closeAll = MakeLogicMsg(DORVAN_ALARM_VIDEOS_REOPEN);
    m_context->m_msgWnd.PushMessage(&closeAll);
    m_context->m_msgWnd.DrainQueue();
    EXPECT_TRUE(m_dlg.m_alarmVideoItems.empty());
    EXPECT_TRUE(m_dlg.m_alarmVideoLinks.empty());
    EXPECT_EQ(0, Jobs().back().phase) << "closing all closes the open pane";
    EXPECT_EQ(m_dlg.AlarmPaneHandle(1), Jobs().back().windowKey);
}

// An alarm whose item opened no pane (no linked channel) leaves at the end
// of its linkage with its row, which the linkage view no longer lists.
TEST_F(AlarmArrivalTest, AnAlarmThatOpenedNoPaneLeavesWithItsRowAtItsEnd)
{
    const int key = Raise("D1", 1, 1);
    // The switch for loss is off in the set-up, so the item is made without channels and nothing
    // asks for a pane.
    EngineAlarm("D1", 1, 1);
    ASSERT_EQ(1u, m_dlg.m_alarmVideoItems.size());
    ASSERT_TRUE(m_dlg.m_alarmVideoLinks.empty());
    ASSERT_EQ(1, m_dlg.m_alarms.at(key).linkage);
    LinkageEnded("D1", 1, 1, m_time);
    EXPECT_TRUE(m_dlg.m_alarmVideoItems.empty());
    EXPECT_EQ(0, m_dlg.m_alarms.at(key).linkage);
    EXPECT_EQ(-1, m_dlg.m_alarmList.FindAlarmItem(key));
}

TEST_F(AlarmArrivalTest, KindTextsByKindIndexAndSourceClass)
{
    struct Case
    {
        int kind;
        int sourceClass;
        CString text;
    };
    // The 25 iDms kinds run from 7 to 31 without gaps while their codes jump: 7 to 15 give 100 to
    // 108, 16 to 27 give 200 to 211, 28 and 29 give 300 and 301, 30 and 31 give 400 and 401. Kind
    // 32 lies past the end and takes the name of code -1. Kind 4 changes its name with the source
    // class, and a host's kind 6 has no text.
    const Case cases[] = {
        {1, 1, L"Video Lose"},          {2, 1, L"VideoCover"},          {3, 1, L"Moving Detect"},
        {4, 1, L"OuterAlarm"},          {4, 2, L"HostAlarm"},           {5, 1, L"Discon"},
        {6, 2, L""},                    {7, 3, GetIDmsAlarmName(100)},  {15, 3, GetIDmsAlarmName(108)},
        {16, 3, GetIDmsAlarmName(200)}, {27, 3, GetIDmsAlarmName(211)}, {28, 3, GetIDmsAlarmName(300)},
        {29, 3, GetIDmsAlarmName(301)}, {30, 3, GetIDmsAlarmName(400)}, {31, 3, GetIDmsAlarmName(401)},
        {32, 3, GetIDmsAlarmName(-1)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m_dlg.GetAlarmKindText(c.kind, c.sourceClass), c.text) << c.kind << "/" << c.sourceClass;
}

TEST_F(AlarmArrivalTest, TheStripsUpAndDownShowTheLinkedAlarmAboveOrBelow)
{
    m_engine->globals[1].flags = kGlobalLinkedVideo;
    Raise("D1", 1, 3);
    EngineAlarm("D1", 1, 3);
    Raise("D1", 1, 1);
    EngineAlarm("D1", 1, 1);
    CAlarmInfoListCtrl& list = m_dlg.m_alarmList;
    ASSERT_EQ(2, list.GetItemCount());
    // The keys are read by position, so the test does not depend on where a newly raised alarm is
    // inserted.
    const int top = static_cast<int>(list.GetItemData(0));
    const int bottom = static_cast<int>(list.GetItemData(1));
    const auto press = [this](UINT id) { m_dlg.m_relateTool->SendMessage(WM_COMMAND, id); };
    // Up and Down move from the alarm whose detail is shown, so the starting point is set directly
    // on the lower row.
    m_dlg.m_detailId = bottom;
    press(CRelateWndToolDlg::kUpId);
    EXPECT_EQ(top, m_dlg.m_detailId);
    EXPECT_NE(0u, list.GetItemState(0, LVIS_SELECTED));
    EXPECT_EQ(0u, list.GetItemState(1, LVIS_SELECTED));
    EXPECT_EQ(top, list.GetHighlightKey()) << "the highlight goes with the selection";
    press(CRelateWndToolDlg::kUpId);
    // The move stops at the ends and does not wrap round to the other row.
    EXPECT_EQ(top, m_dlg.m_detailId) << "nothing above the top row";
    press(CRelateWndToolDlg::kDownId);
    EXPECT_EQ(bottom, m_dlg.m_detailId);
    EXPECT_NE(0u, list.GetItemState(1, LVIS_SELECTED));
    EXPECT_EQ(bottom, list.GetHighlightKey());
    press(CRelateWndToolDlg::kDownId);
    EXPECT_EQ(bottom, m_dlg.m_detailId) << "nothing below the bottom row";
}

TEST_F(AlarmArrivalTest, ConfirmingTheShownAlarmRecordsLogsAndRemovesItsRow)
{
    const int key = Raise("D1", 1, 3);
    // Saved now because the confirmation removes the row. The start time also finds the day's file
    // and is carried by both log requests.
    const int64_t start = m_dlg.m_alarms.at(key).time;
    EngineAlarm("D1", 1, 3);
    // The alarm ends before it is confirmed, so the record is complete at the confirmation and its
    // line goes out with nothing left pending.
    Deliver("D1", 1, 3, 2);
    // Only what the button sends is to be counted.
    m_engine->events.clear();

    PressConfirm();
    EXPECT_EQ(m_dlg.m_alarms.count(key), 0u);
    EXPECT_EQ(-1, m_dlg.m_alarmList.FindAlarmItem(key));
    EXPECT_EQ(-1, m_dlg.m_detailId);
    EXPECT_EQ(-1, m_dlg.m_lastAlarm.rowKey);
    const std::vector<tagAlarmCommand> confirmed = m_engine->Confirmations();
    ASSERT_EQ(1u, confirmed.size());
    EXPECT_STREQ("D1", confirmed[0].deviceId);
    EXPECT_EQ(m_time, confirmed[0].timeText);

    // Request 1034 logs the alarm and 1035 its confirmation. Both carry the same channel, kind,
    // start time and device, which is how the two can be paired.
    const std::vector<tagLogicMsg> raised = Posted(1034);
    const std::vector<tagLogicMsg> confirms = Posted(1035);
    ASSERT_EQ(1u, raised.size());
    EXPECT_EQ(1, raised[0].arg1);
    EXPECT_EQ(3, raised[0].arg2);
    EXPECT_EQ(start, raised[0].GetInt64(32));
    EXPECT_EQ("D1", raised[0].GetDeviceId());
    // The log and the record line call this kind "Motion Detect", while the detail text says
    // "Moving Detect": the two wordings are separate and not interchangeable.
    EXPECT_EQ(0u, raised[0].GetLongText().find("Motion Detect Device:")) << raised[0].GetLongText();
    EXPECT_NE(std::string::npos, raised[0].GetLongText().find(" Channel:")) << raised[0].GetLongText();
    ASSERT_EQ(1u, confirms.size());
    EXPECT_EQ(1, confirms[0].arg1);
    EXPECT_EQ(3, confirms[0].arg2);
    EXPECT_EQ(start, confirms[0].GetInt64(32));
    EXPECT_EQ("D1", confirms[0].GetDeviceId());
    EXPECT_EQ(0u, confirms[0].GetLongText().find("Alarm confirm:Motion Detect Device:"));
    // The log requests are only posted so far; running them writes the line looked for next.
    DorvanRunPending(StandIn(*m_context));
    EXPECT_EQ(1u, LinesWith("Alarm_Confirm").size());

    std::ifstream file(m_dlg.m_recordFile->PathFor(start), std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    const std::string line = bytes.str();
    // The line opens with device, channel, department, kind and start time, in that order.
    EXPECT_EQ(0u, line.find("Yard DVR(D1)/tGate 2(1)/tHQ/tMotion Detect/t" + m_time + "/t")) << line;
    // The fields after the linked channel are empty here but their separators are still written,
    // so a reader can count on the same number of fields.
    EXPECT_NE(std::string::npos, line.find("/tLobby cam(C9)&Lobby cam(0)&HQ&/t/t/t/t\r\n")) << line;
    EXPECT_EQ(0u, m_dlg.m_records.PendingCount());

    PressConfirm();
    EXPECT_EQ(1u, m_engine->Confirmations().size()) << "nothing left to confirm";
}

TEST_F(AlarmArrivalTest, ADeviceDisconnectionIsLoggedWithoutAChannel)
{
    // A disconnection concerns the whole device: it arrives with channel -1, and its log text must
    // leave the channel part out.
    Deliver("D1", -1, 7, 1);
    const std::vector<tagLogicMsg> raised = Posted(1034);
    ASSERT_EQ(1u, raised.size());
    EXPECT_EQ(0u, raised[0].GetLongText().find("DisconAlarm Device:")) << raised[0].GetLongText();
    EXPECT_EQ(std::string::npos, raised[0].GetLongText().find("Channel")) << raised[0].GetLongText();
}

// Confirm All over a list of ended alarms: each row leaves the list and the
// alarms, and the record lines the run completed are all in the day's file,
// oldest first, each whole.
TEST_F(AlarmArrivalTest, ConfirmAllWritesTheLinesOfEveryCompletedRecord)
{
    const std::pair<const char*, int> sources[] = {{"D1", 0}, {"D1", 1}, {"C9", 0}};
    // Ends as the start of the last alarm. One start time is enough because the three alarms share
    // a day's file.
    int64_t start = 0;
    for (const auto& [device, channel] : sources) {
        const int key = Raise(device, channel, 3);
        start = m_dlg.m_alarms.at(key).time;
        Deliver(device, channel, 3, 2);
    }
    ASSERT_EQ(3, m_dlg.m_alarmList.GetItemCount());
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CAlarmDlg::kConfirmAllCommand, BN_CLICKED), 0);
    EXPECT_EQ(0, m_dlg.m_alarmList.GetItemCount());
    EXPECT_TRUE(m_dlg.m_alarms.empty());
    EXPECT_EQ(0u, m_dlg.m_records.PendingCount());
    // No line is waiting in memory for another try at writing.
    EXPECT_EQ(0u, m_dlg.m_recordFile->KeptCount());
    std::ifstream file(m_dlg.m_recordFile->PathFor(start), std::ios::binary);
    std::stringstream bytes;
    bytes << file.rdbuf();
    std::vector<std::string> lines;
    std::string text = bytes.str();
    // Each pass takes one finished line off the front, so whatever remains afterwards has no line
    // end and is a torn line.
    for (size_t end; (end = text.find("\r\n")) != std::string::npos; text.erase(0, end + 2))
        lines.push_back(text.substr(0, end));
    EXPECT_TRUE(text.empty()) << "a part of a line: " << text;
    ASSERT_EQ(3u, lines.size());
    // The order is that in which the alarms were raised: channel 0 and channel 1 of the recorder,
    // then the camera.
    EXPECT_EQ(0u, lines[0].find("Yard DVR(D1)/tGate 1(0)/t")) << lines[0];
    EXPECT_EQ(0u, lines[1].find("Yard DVR(D1)/tGate 2(1)/t")) << lines[1];
    EXPECT_EQ(0u, lines[2].find("Lobby cam(C9)/tLobby cam(0)/t")) << lines[2];
}

// In the linkage view "Confirm All" ends the shown alarm (here a preview,
// which has no row) and ends no kind at the engine.
// Record lines that cannot be written (a disk that fills part way through
// the write) are never left half in the file: they wait in memory and the
// user is told once, with the file and that the disk is full, not per line;
// the next record writes them all whole, and a new run of failures is told
// again.
TEST_F(AlarmArrivalTest, RecordLinesThatCannotBeWrittenWaitWholeAndAreToldOnce)
{
    std::vector<kavo::tagUnsavedFile> told;
    kavo::SetUnsavedFileNotice([&told](const kavo::tagUnsavedFile& unsaved) { told.push_back(unsaved); });
    // Plays a disk that fills up: the first half of the bytes really reaches the file before the
    // error is returned, so the torn part has to be removed again by the code under test. The odd
    // cast keeps the compiler quiet about the unused result.
    const auto fullPartWay = [](int fd, std::string_view bytes) {
        (void)!::write(fd, bytes.data(), bytes.size() / 2);
        return ENOSPC;
    };
    // Raises and ends each source, then confirms them all in one run. The answer is the start time
    // of the last one, which names the day's file.
    const auto confirmAll = [this](std::initializer_list<std::pair<const char*, int>> sources) {
        int64_t start = 0;
        for (const auto& [device, channel] : sources) {
            start = m_dlg.m_alarms.at(Raise(device, channel, 3)).time;
            Deliver(device, channel, 3, 2);
        }
        m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CAlarmDlg::kConfirmAllCommand, BN_CLICKED), 0);
        return start;
    };
    const auto fileText = [this](int64_t start) {
        std::ifstream file(m_dlg.m_recordFile->PathFor(start), std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    };
    // The expected state after each run: notices so far, lines kept in memory, lines in the file.
    // Run 0 keeps 2 lines and run 1 makes it 3. Run 2 adds a fourth and writes all 4. Run 3 fails
    // again, keeps its 1 line, gives a second notice and leaves the 4 written lines as they were.
    const struct
    {
        bool full;
        std::size_t told;
        std::size_t kept;
        std::size_t lines;
    } runs[] = {
        {true, 1, 2, 0},   // the first failure is told
        {true, 1, 3, 0},   // the lines still wait: nothing more
        {false, 1, 0, 4},  // all of them, whole
        {true, 2, 1, 4},   // a new run of failures is told again
    };
    // Five sources for the four runs: two in the first and one in each of the others.
    const std::pair<const char*, int> sources[] = {{"D1", 0}, {"D1", 1}, {"C9", 0}, {"D1", 0}, {"D1", 1}};
    std::size_t next = 0;
    for (std::size_t i = 0; i < std::size(runs); ++i) {
        // A null function brings back the real write, so run 2 writes normally.
        kavo::SetAppendWriteForTest(runs[i].full ? kavo::AppendWriteFunction(fullPartWay) : nullptr);
        const int64_t start = i == 0 ? confirmAll({sources[next], sources[next + 1]})
                                     : confirmAll({sources[next]});
        next += i == 0 ? 2 : 1;
        // Restored before the checks, since a failed ASSERT leaves the test at once and would
        // carry the full disk into later tests.
        kavo::SetAppendWriteForTest(nullptr);
        ASSERT_EQ(told.size(), runs[i].told) << "run " << i;
        EXPECT_TRUE(told.back().records && told.back().diskFull) << "run " << i;
        EXPECT_EQ(told.back().file, std::filesystem::path(m_dlg.m_recordFile->PathFor(start))) << "run " << i;
        EXPECT_EQ(m_dlg.m_recordFile->KeptCount(), runs[i].kept) << "run " << i;
        std::string text = fileText(start);
        std::size_t lines = 0;
        // Counts whole lines and strips them, so a half-written line would stay behind in the
        // text.
        for (std::size_t end; (end = text.find("\r\n")) != std::string::npos; text.erase(0, end + 2))
            ++lines;
        EXPECT_TRUE(text.empty()) << "run " << i << ": a part of a line: " << text;
        EXPECT_EQ(lines, runs[i].lines) << "run " << i;
    }
    kavo::SetUnsavedFileNotice(nullptr);
}

TEST_F(AlarmArrivalTest, ConfirmAllInTheLinkageViewEndsTheShownAlarmAndNoKind)
{
    // A voice preview with no Raise before it: an alarm is shown, in the linkage view, and no row
    // stands for it.
    EngineAlarm("D1", 1, 3, 0, true);
    ASSERT_EQ(0, m_dlg.m_shownAlarm.state);
    ASSERT_EQ(kAlarmFilterLinkage, m_dlg.m_alarmFilter);
    m_engine->commands.clear();
    m_engine->events.clear();
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CAlarmDlg::kConfirmAllCommand, BN_CLICKED), 0);
    EXPECT_EQ(-1, m_dlg.m_shownAlarm.state);
    EXPECT_EQ(1u, m_engine->Confirmations().size());
    // A command starting with 101 would end a whole kind at the engine; in this view only the
    // shown alarm may be confirmed.
    for (const std::array<int, 3>& command : m_engine->commands)
        EXPECT_NE(101, command[0]);
}

// An edited language file reaches the rows within a second: texts looked up
// are kept, and the file is looked at again once a second has passed.
TEST_F(AlarmArrivalTest, AnEditedLanguageFileReachesRebuiltAndArrivingRowsWithinASecond)
{
    // Drops the language singleton when the test ends, however it ends, so that its texts do not
    // reach other tests. Declared before the folder, it is destroyed after it.
    struct tagLanguageReset
    {
        ~tagLanguageReset() { CInitLanguage::DeleteInstance(); }
    } reset;
    CLangTestFolder language;
    language.WriteLanguage("English", "[String]\r\nNoAlarmConfirm=Open\r\n");
    language.Select(2);
    Raise("D1", 0, 3);
    Raise("D1", 1, 3);
    m_dlg.FilterAlarmList(0);
    ASSERT_EQ(2, m_dlg.m_alarmList.GetItemCount());
    for (int item = 0; item < 2; ++item)
        EXPECT_EQ(CString(L"Open"), m_dlg.m_alarmList.GetItemText(item, 3));
    language.WriteLanguage("English", "[String]\r\nNoAlarmConfirm=Not yet confirmed\r\n");
    // Moves the test's clock by exactly the interval after which the file is looked at again; no
    // real time passes.
    m_timers.Advance(CInitLanguage::kFileLookMs);
    m_dlg.FilterAlarmList(0);
    for (int item = 0; item < 2; ++item)
        EXPECT_EQ(CString(L"Not yet confirmed"), m_dlg.m_alarmList.GetItemText(item, 3));
    language.WriteLanguage("English", "[String]\r\nNoAlarmConfirm=Waiting\r\n");
    // The file has changed but the clock has not moved, so this row still gets the kept text.
    Raise("C9", 0, 3);
    EXPECT_EQ(CString(L"Not yet confirmed"), m_dlg.m_alarmList.GetItemText(0, 3));
    m_timers.Advance(CInitLanguage::kFileLookMs);
    Raise("D1", 0, 1);
    // The newest alarm is at the top, and it is the first row built after the interval has passed.
    EXPECT_EQ(CString(L"Waiting"), m_dlg.m_alarmList.GetItemText(0, 3));
}


TEST_F(AlarmArrivalTest, AConfirmedLastAlarmIsReplayedThroughTheEngine)
{
    EXPECT_EQ(0, m_dlg.ShowLastAlarms());
    EXPECT_TRUE(m_engine->events.empty()) << "no last alarm: nothing to replay";
    Raise("D1", 1, 3);
    EngineAlarm("D1", 1, 3);
    // The confirmation removes the row, but the alarm is still remembered as the last one and can
    // be replayed.
    m_dlg.ConfirmShownAlarm();
    m_engine->events.clear();

    EXPECT_EQ(0, m_dlg.ShowLastAlarms());
    ASSERT_EQ(1u, m_engine->events.size());
    const tagAlarmCommand& replay = m_engine->events[0];
    // A replay request has type 300 and valid 2, where the engine's own reports in this fixture
    // have type 100 and valid 1 or 0.
    EXPECT_EQ(300, replay.type);
    EXPECT_EQ(3, replay.param1);
    EXPECT_EQ(2, replay.param2);
    EXPECT_STREQ("Last", replay.tag);
    EXPECT_EQ(2, replay.valid);
    // The command carries its linked channels as a handle to a memory block, not as a pointer, so
    // the handle has to be resolved before use.
    void* block = DorvanBlockFromHandle(replay.data);
    ASSERT_NE(nullptr, block);

    // The engine's answer: a "Last" event carrying the same linked channels.
    m_dlg.CloseAlarmVideos();
    m_dlg.OnLastAlarmEvent(block, "D1", 1, 3, replay.timeText, 1, 2);
    // Showing the replay does not take over the block; in this test the caller frees it.
    DeleteMemory(block);
    ASSERT_EQ(1u, m_dlg.m_alarmVideoItems.size());
    // The row went with the confirmation, so the replayed item is tied to none.
    EXPECT_EQ(-1, m_dlg.m_alarmVideoItems[0].rowKey);
    ASSERT_EQ(2u, m_dlg.m_alarmVideoItems[0].channels.size());
    EXPECT_STREQ("C9", m_dlg.m_alarmVideoItems[0].channels[0].deviceId);
    EXPECT_EQ(3, m_dlg.m_alarmVideoItems[0].channels[1].window);
    EXPECT_EQ(0, m_dlg.m_shownAlarm.state);

    // Confirming the replay uses the shown alarm; a second confirmation does nothing.
    m_engine->events.clear();
    m_dlg.ConfirmShownAlarm();
    m_dlg.ConfirmShownAlarm();
    EXPECT_EQ(1u, m_engine->Confirmations().size());
    EXPECT_EQ(-1, m_dlg.m_shownAlarm.state);
}

// The engine's answer to the replay, a 1552 tagged "Last", through the
// event window: the replayed alarm is shown with the channels it carries
// (not a placeholder, though the event has no links), and the window frees
// the channels' block.
TEST_F(AlarmArrivalTest, TheEnginesLastAnswerShowsTheReplayedAlarmThroughTheEventWindow)
{
    Raise("D1", 1, 3);
    EngineAlarm("D1", 1, 3);
    m_dlg.ConfirmShownAlarm();
    m_dlg.CloseAlarmVideos();
    // Back to the full list, so that the change of filter checked below can only come from the
    // answer.
    m_dlg.FilterAlarmList(0);
    m_engine->events.clear();
    ASSERT_EQ(0, m_dlg.ShowLastAlarms());
    ASSERT_EQ(1u, m_engine->events.size());
    const tagAlarmCommand replay = m_engine->events[0];
    // Taken while the replay's block is still held, which makes that block part of the count
    // before.
    const tagDorvanBlockCounts blocksBefore = DorvanBlockCounts();

    const tagLogicMsg answer = BuildAlarmEngineReport(DORVAN_ENGINE_ALARM_NO_LINKS, &replay, 0);
    // The event has its own copy of the channels. Freeing the original before the event is
    // delivered shows that the window reads the copy.
    DeleteMemory(DorvanBlockFromHandle(replay.data));
    m_context->m_msgWnd.PushMessage(&answer);
    m_context->m_msgWnd.DrainQueue();

    ASSERT_EQ(1u, m_dlg.m_alarmVideoItems.size());
    const tagAlarmVideoItem& item = m_dlg.m_alarmVideoItems[0];
    EXPECT_STREQ("D1", item.deviceId);
    EXPECT_EQ(3, item.kind);
    EXPECT_EQ(-1, item.rowKey);
    ASSERT_EQ(2u, item.channels.size());
    EXPECT_STREQ("C9", item.channels[0].deviceId);
    EXPECT_EQ(3, item.channels[1].window);
    EXPECT_TRUE(m_dlg.m_alarmVideoLinks.empty()) << "no placeholder for a replay";
    EXPECT_EQ(7, m_dlg.m_alarmFilter);
    EXPECT_EQ(1, m_dlg.m_videoInDeviceArea);
    EXPECT_EQ(0, m_dlg.m_shownAlarm.state);
    EXPECT_STREQ(replay.timeText, m_dlg.m_shownAlarm.timeText);
    const tagDorvanBlockCounts blocksAfter = DorvanBlockCounts();
    // With n blocks in use before, n - 1 remain: the replay's block was freed by the test, and the
    // event's copy was taken and freed in between. A leaked copy would leave n.
    EXPECT_EQ(blocksBefore.taken - blocksBefore.freed, blocksAfter.taken - blocksAfter.freed + 1)
        << "the replay's block and the event's copy are both freed";
}

TEST_F(AlarmArrivalTest, TheListsHighlightMovesBetweenRowsAndLeavesWithItsRow)
{
    // These alarms get no engine report and so no linkage; the full list shows them all the same.
    m_dlg.FilterAlarmList(0);
    Raise("D1", 0, 3);
    Raise("D1", 1, 3);
    Raise("D1", 1, 1);
    CAlarmInfoListCtrl& list = m_dlg.m_alarmList;
    ASSERT_EQ(3, list.GetItemCount());
    CRect rowRect;
    ASSERT_TRUE(list.GetItemRect(1, &rowRect, LVIR_BOUNDS));
    EXPECT_EQ(20, rowRect.Height()) << "every row is 20 pixels high";
    const int top = static_cast<int>(list.GetItemData(0));
    const int middle = static_cast<int>(list.GetItemData(1));
    // The second argument clears the highlight when true and sets it when false.
    list.SetHighlightRow(1, false);
    EXPECT_EQ(middle, list.GetHighlightKey());
    list.SetHighlightRow(0, false);
    EXPECT_EQ(top, list.GetHighlightKey());
    // Only one row is highlighted at a time, and the stored records must agree with the key.
    EXPECT_EQ(0, list.FindRowRecord(middle)->highlight);
    EXPECT_EQ(1, list.FindRowRecord(top)->highlight);
    list.SetHighlightRow(1, true);
    EXPECT_EQ(top, list.GetHighlightKey()) << "clearing another row changes nothing";
    // The three rows were numbered 3, 2, 1 from the top. Without the middle one they must read 2,
    // 1.
    list.DeleteAlarmItem(1);
    EXPECT_EQ(CString(L"2"), list.GetItemText(0, 0)) << "renumbered from the bottom";
    EXPECT_EQ(CString(L"1"), list.GetItemText(1, 0));
    EXPECT_EQ(top, list.GetHighlightKey());
    list.DeleteAlarmItem(0);
    // With the highlighted row gone the key is reset, so it does not go on naming a row that no
    // longer exists.
    EXPECT_EQ(-1, list.GetHighlightKey());
    EXPECT_NE(middle, static_cast<int>(list.GetItemData(0)));
}

TEST_F(AlarmArrivalTest, ARowForAKeyAlreadyListedIsRefusedAndTheKeptRecordStays)
{
    m_dlg.FilterAlarmList(0);
    Raise("D1", 0, 3);
    CAlarmInfoListCtrl& list = m_dlg.m_alarmList;
    ASSERT_EQ(1, list.GetItemCount());
    const int key = static_cast<int>(list.GetItemData(0));
    // A copy by value, because a pointer to the record would show any change on both sides of the
    // comparison.
    const CAlarmInfoListCtrl::tagRowRecord kept = *list.FindRowRecord(key);

    // The text, the colours and the flags are chosen to differ from what the row is likely to
    // hold, so that an overwrite would be noticed.
    EXPECT_EQ(-1, list.AddAlarmRow(key, L"7", RGB(1, 2, 3), RGB(4, 5, 6), 0, 1));
    EXPECT_EQ(1, list.GetItemCount());
    const CAlarmInfoListCtrl::tagRowRecord* record = list.FindRowRecord(key);
    ASSERT_NE(nullptr, record);
    // Every column is compared, since a refused row must not have replaced even one text or
    // background.
    for (int column = 0; column < CAlarmInfoListCtrl::kColumnCount; ++column) {
        EXPECT_EQ(kept.text[column], record->text[column]) << "column " << column;
        EXPECT_EQ(kept.back[column], record->back[column]) << "column " << column;
    }
    EXPECT_EQ(kept.unconfirmed, record->unconfirmed);
    EXPECT_EQ(kept.highlight, record->highlight);
}

TEST_F(AlarmArrivalTest, APaneDoubleClickFlipsSinglePaneAndTheMenuUpdateDropsMapToVms)
{
    CMenu* popup = m_dlg.m_videoMenu.GetSubMenu(0);
    ASSERT_NE(nullptr, popup);
    // GetMenuState answers -1 for a command the menu does not hold. The entry has to be there at
    // first, or its absence later would prove nothing.
    ASSERT_NE(static_cast<UINT>(-1), popup->GetMenuState(32797, MF_BYCOMMAND));
    // Event -601 is the double click on a pane: the first switches to a single pane, the second
    // switches back.
    m_dlg.OnAlarmVideoEvent(-601);
    EXPECT_EQ(1, m_dlg.m_singlePane);
    m_dlg.OnAlarmVideoEvent(-601);
    EXPECT_EQ(0, m_dlg.m_singlePane);
    EXPECT_EQ(static_cast<UINT>(-1), popup->GetMenuState(32797, MF_BYCOMMAND));
    EXPECT_NE(0u, popup->GetMenuState(32847, MF_BYCOMMAND) & MF_GRAYED) << "an idle pane has nothing to send";
    CString text;
    popup->GetMenuString(32821, text, MF_BYCOMMAND);
    EXPECT_EQ(CString(L"Start Talk"), text);
}

} // namespace
} // namespace alarmcentretest
