// Each value of the inputs the alarm centre tells apart, one changed at a
// time: the source class and alarm type of an engine alarm against the
// global settings and relations, the log texts and record links by type and
// class, the flags of showing a selected alarm, the identity that holds the
// alarm video panes, the end flag of a linkage, the host arming report's
// selector, the row switch and the armed-only view, and going to a source.

#include "alarm/centre/RelateWndToolDlg.h"
#include "alarm/centre/tests/AlarmCentreFixture.h"
#include "alarm/centre/tests/CentreRelations.h"
#include "core/events/WorkerReports.h"
#include "core/events/IdmsAlarm.h"
#include "core/roles/AlarmCentreApp.h"
#include "core/roles/RoutedWindows.h"
#include "core/roles/WindowSlots.h"
#include "organisation/tests/TreeTestWorld.h"
#include "platform/dorvan/DorvanRecords.h"
#include "testsupport/ManagePanelStub.h"
#include "testsupport/TestFolder.h"

#include <string>

namespace alarmcentretest {
namespace {

tagCentreRelation RelationOf(const char* deviceId, int channel, int kind, int nodeType)
{
    tagCentreRelation relation = CentreRelation(deviceId, channel, kind, nodeType);
    relation.channels = {LinkedChannel(1, "C9", 0)};
    return relation;
}

class AlarmSourceAndKindTest : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        m_dlg.ResetView();
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        DorvanClearPostedRequests(StandIn(*m_context));
    }

    // The engine's report of an alarm (1545, or 1552 without linked channels)
    // through the event window, for a source of any class.
    void EngineAlarm(const char* deviceId, int channel, int alarmType, int sourceClass, const std::string& timeText,
                     int noLinks = 0)
    {
        tagAlarmCommand report{};
        report.type = 100;
        report.param1 = alarmType;
        report.channel = channel;
        report.deviceClass = sourceClass;
        report.valid = 1;
        CopyAlarmText(report.deviceId, deviceId);
        CopyAlarmText(report.timeText, timeText.c_str());
        const tagLogicMsg event =
            BuildAlarmEngineReport(noLinks ? DORVAN_ENGINE_ALARM_NO_LINKS : DORVAN_ENGINE_ALARM, &report, 0);
        m_context->m_msgWnd.PushMessage(&event);
        m_context->m_msgWnd.DrainQueue();
    }

    // A device alarm (801) of any class; its row's key.
    int Raise(const char* deviceId, int channel, int alarmType, int sourceClass)
    {
        const size_t before = m_dlg.m_alarms.size();
        Deliver(deviceId, channel, alarmType, 1, sourceClass);
        EXPECT_EQ(before + 1, m_dlg.m_alarms.size()) << "the alarm made a row";
        return m_dlg.m_alarms.empty() ? -1 : m_dlg.m_alarms.rbegin()->first;
    }

    CString Detail()
    {
        CString text;
        m_dlg.GetDlgItem(CAlarmDlg::kDetailTextId)->GetWindowText(text);
        return text;
    }
};

// The source class and alarm type choose the global setting (a host's
// external alarm looks up 6) and the relation's kind and source node type
// (4 with node type 5 for a host zone, 5 with node type 6 for a host's
// disconnection, 5 with any node type but 6 for a device's); the item keeps
// kind 4 for a host's external alarm, and the detail text names the kind by
// the source class.
TEST_F(AlarmSourceAndKindTest, EngineAlarmMatchesGlobalAndRelationBySourceClass)
{
    struct Case
    {
        const char* name;
        const char* id;
        int channel;
        int alarmType;
        int sourceClass;
        int globalKind;
        int relationKind;
        int nodeType;
        bool item;
        int itemKind;
        const wchar_t* detailStart;
    };
    const Case cases[] = {
        {"host external, global 6, zone relation", "H1", 1, 2, 2, 6, 4, 5, true, 4, L"HostAlarm\r\n"},
        {"host external, only global 4", "H1", 1, 2, 2, 4, 4, 5, false, 0, nullptr},
        {"host external, relation of an alarm input", "H1", 1, 2, 2, 6, 4, 4, false, 0, nullptr},
        {"device external, global 4, input relation", "D1", 1, 2, 1, 4, 4, 4, true, 4, L"OuterAlarm\r\n"},
        {"device external, zone relation", "D1", 1, 2, 1, 4, 4, 5, false, 0, nullptr},
        {"device disconnection, device relation", "D1", 0, 7, 1, 5, 5, 2, true, 5, L"Discon\r\n"},
        {"device disconnection, host relation", "D1", 0, 7, 1, 5, 5, 6, false, 0, nullptr},
        {"host disconnection, host relation", "H1", 0, 7, 2, 5, 5, 6, true, 5, L"Discon\r\n"},
        {"host disconnection, device relation", "H1", 0, 7, 2, 5, 5, 2, false, 0, nullptr},
        {"video cover, global 2", "D1", 1, 4, 1, 2, 2, 3, true, 2, L"VideoCover\r\n"},
        {"a source the organisation lacks: detail unchanged", "Z9", 1, 3, 1, 3, 3, 3, true, 3, L"before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_dlg.CloseAlarmVideos();
        m_dlg.m_alarmVideoItems.clear();
        m_dlg.GetDlgItem(CAlarmDlg::kDetailTextId)->SetWindowText(L"before");
        m_engine->globals = {{c.globalKind, kGlobalLinkedVideo}};
        m_engine->relations = {RelationOf(c.id, c.channel, c.relationKind, c.nodeType)};
        EngineAlarm(c.id, c.channel, c.alarmType, c.sourceClass, "2026-01-01 10:00:00");
        ASSERT_EQ(c.item ? 1u : 0u, m_dlg.m_alarmVideoItems.size());
        if (!c.item)
            continue;
        EXPECT_EQ(c.itemKind, m_dlg.m_alarmVideoItems[0].kind);
        EXPECT_EQ(0, Detail().Find(c.detailStart)) << CStringA(Detail()).GetString();
    }
}

// The main panel as the log texts ask it for names: the device is "Dev",
// the node "N" + the node kind asked for.
class CNamesPanel : public CManagePanelStub
{
public:
    bool GetChannelDisplayName(const char*, int, int nodeKind, CString* deviceName, CString* channelName) override
    {
        *deviceName = L"Dev";
        channelName->Format(L"N%d", nodeKind);
        return true;
    }
};

// Request 1034's text: a disconnection names the channel only for an iDms
// channel; every other type names device and channel; the kind text follows
// the type (empty for a type the list does not name); the names are asked
// of the main panel by node kind: 7 for an iDms unit, 6 for an alarm host,
// 4 for an external alarm, 3 otherwise.
TEST_F(AlarmSourceAndKindTest, RaisedLogTextByTypeAndSourceClass)
{
    CNamesPanel panel;
    m_context->SetWindow(SLOT_MANAGE, &panel);
    struct Case
    {
        const char* id;
        int channel;
        int alarmType;
        int sourceClass;
        std::string text;
    };
    const Case cases[] = {
        {"D1", -1, 7, 1, "DisconAlarm Device:Dev"},
        {"D1", 1, 7, 1, "DisconAlarm Device:Dev"},
        {"H1", -1, 7, 2, "DisconAlarm Device:Dev"},
        {"U1", 2, 7, 3, "DisconAlarm Device:Dev Channel:N7"},
        {"D1", 1, 1, 1, "Video Lose Device:Dev Channel:N3"},
        {"D1", 1, 4, 1, "VideoCover Device:Dev Channel:N3"},
        {"D1", 1, 2, 1, "OuterAlarm Device:Dev Channel:N4"},
        {"H1", 1, 8, 2, "HostAlarm Device:Dev Channel:N6"},
        {"D1", 1, 5, 1, " Device:Dev Channel:N3"},
        {"U1", 2, 100, 3, std::string(CStringA(GetIDmsAlarmName(100)).GetString()) + " Device:Dev Channel:N7"},
    };
    int64_t start = 1767261600;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " type " + std::to_string(c.alarmType) + " class " +
                     std::to_string(c.sourceClass));
        DorvanClearPostedRequests(StandIn(*m_context));
        m_dlg.RecordAlarmEvent(0, c.id, c.channel, c.alarmType, ++start, c.sourceClass, 0);
        const std::vector<tagLogicMsg> raised = Posted(1034);
        ASSERT_EQ(1u, raised.size());
        EXPECT_EQ(c.text, raised[0].GetLongText());
        EXPECT_EQ(c.channel, raised[0].arg1);
        EXPECT_EQ(c.alarmType, raised[0].arg2);
    }
    m_context->SetWindow(SLOT_MANAGE, nullptr);
}

// The switch-videos and force flags of showing the selected alarm: without
// force the row already shown is left alone; without switch-videos only the
// detail text is set; with both, the item's linked channels are opened in
// the panes of their window numbers (priority 8).
TEST_F(AlarmSourceAndKindTest, ShowSelectedAlarmFlags)
{
    m_engine->globals = {{3, kGlobalLinkedVideo}};
    tagCentreRelation relation = RelationOf("D1", 1, 3, 3);
    relation.channels = {LinkedChannel(1, "C9", 0), LinkedChannel(3, "D1", 0)};
    m_engine->relations = {relation};
    const int key = Raise("D1", 1, 3, 1);
    EngineAlarm("D1", 1, 3, 1, m_dlg.m_alarms.at(key).timeTextA);
    ASSERT_EQ(key, m_dlg.m_detailId);
    ASSERT_TRUE(m_dlg.m_alarmVideoLinks.empty()) << "no linked video was asked by the engine";
    auto opens = [this] {
        std::vector<tagVideoRequest> found;
        for (const tagVideoRequest& job : GetVideoRequestQueue(m_context.get())->GetIncoming())
            if (job.kind == 1 && job.phase == 1)
                found.push_back(job);
        return found;
    };
    struct Case
    {
        int switchVideos;
        int force;
        size_t opened;
    };
    const Case cases[] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.switchVideos) + "," + std::to_string(c.force));
        const size_t before = opens().size();
        m_dlg.ShowSelectedAlarm(c.switchVideos, c.force);
        const std::vector<tagVideoRequest> after = opens();
        ASSERT_EQ(before + c.opened, after.size());
        if (c.opened == 0)
            continue;
        EXPECT_STREQ("C9", after[before].deviceId);
        EXPECT_EQ(m_dlg.AlarmPaneHandle(0), after[before].windowKey);
        EXPECT_EQ(8, after[before].priority);
        EXPECT_STREQ("D1", after[before + 1].deviceId);
        EXPECT_EQ(m_dlg.AlarmPaneHandle(2), after[before + 1].windowKey);
        EXPECT_EQ(2u, m_dlg.m_alarmVideoLinks.size());
    }
}

// The iDms variant of an engine alarm (source class 3, code 1545): types
// below 100 do nothing, the global setting is kind 7 and the relation has
// the type's kind index and source node type 8; without linked channels
// (1552) an iDms alarm gets no item. The detail text names the iDms alarm.
TEST_F(AlarmSourceAndKindTest, IdmsEngineAlarmBySettingRelationAndCode)
{
    m_world->SetIDms(BranchUnit());
    DorvanRunPending(StandIn(*m_context));
    m_context->m_msgWnd.DrainQueue();
    GetOrgDirectory(m_context.get())->Reload();
    const int kind100 = AlarmCodeToIndex(100);
    struct Case
    {
        const char* name;
        int alarmType;
        int noLinks;
        int globalKind;
        int relationKind;
        int nodeType;
        bool item;
    };
    const Case cases[] = {
        {"linked iDms alarm", 100, 0, 7, kind100, 8, true},
        {"without linked channels", 100, 1, 7, kind100, 8, false},
        {"no global setting 7", 100, 0, kind100 + 1, kind100, 8, false},
        {"relation of another node type", 100, 0, 7, kind100, 3, false},
        {"relation of another kind", 100, 0, 7, kind100 + 1, 8, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_dlg.CloseAlarmVideos();
        m_dlg.m_alarmVideoItems.clear();
        m_dlg.GetDlgItem(CAlarmDlg::kDetailTextId)->SetWindowText(L"before");
        m_engine->globals = {{c.globalKind, kGlobalLinkedVideo}};
        m_engine->relations = {RelationOf("U1", 1, c.relationKind, c.nodeType)};
        EngineAlarm("U1", 1, c.alarmType, 3, "2026-01-01 10:00:00", c.noLinks);
        ASSERT_EQ(c.item ? 1u : 0u, m_dlg.m_alarmVideoItems.size());
        if (!c.item)
            continue;
        EXPECT_EQ(kind100, m_dlg.m_alarmVideoItems[0].kind);
        EXPECT_EQ(3, m_dlg.m_alarmVideoItems[0].sourceClass);
        EXPECT_EQ(1u, m_dlg.m_alarmVideoItems[0].channels.size());
        EXPECT_EQ(0, Detail().Find(GetIDmsAlarmName(100) + L"\r\n")) << CStringA(Detail()).GetString();
    }
}

// The end flag of the linkage events: for an alarm that opened no pane,
// 1551 (end flag 1) sends the verification to the row's CDS devices, 1537
// (end flag 0) does not; both unlink the row.
TEST_F(AlarmSourceAndKindTest, LinkageEndFlagSendsTheVerification)
{
    m_world->SetServer({"71", "Centre 71", "CDS", "10.0.0.7", 9000, 1, true, {}, {}});
    DorvanRunPending(StandIn(*m_context));
    m_context->m_msgWnd.DrainQueue();
    GetOrgDirectory(m_context.get())->Reload();
    for (int code : {DORVAN_ALARM_LINKAGE_TIMEOUT, DORVAN_ALARM_LINKAGE_END}) {
        SCOPED_TRACE(code);
        m_dlg.CloseAlarmVideos();
        m_engine->globals = {{3, kGlobalLinkedVideo | kGlobalAlarmOutput}};
        tagCentreRelation relation = RelationOf("D1", 1, 3, 3);
        relation.cdsIds = {71};
        m_engine->relations = {relation};
        const int key = Raise("D1", 1, 3, 1);
        const std::string timeText = m_dlg.m_alarms.at(key).timeTextA;
        EngineAlarm("D1", 1, 3, 1, timeText);
        ASSERT_EQ(1, m_dlg.m_alarms.at(key).linkage);
        ASSERT_EQ(std::vector<int>{71}, m_dlg.m_alarms.at(key).forwards) << "the report reached CDS 71";
        DorvanClearPostedRequests(StandIn(*m_context));

        tagLogicMsg event = MakeLogicMsg(code);
        event.SetInt(WorkerField::kFirst, 3);
        event.SetInt(WorkerField::kSecond, 2);
        event.SetInt(WorkerField::kThird, 1);
        event.SetInt(WorkerField::kFourth, 1);
        event.SetInt64(WorkerField::kWide1, 1);
        event.SetDeviceId("D1");
        event.SetPathText(timeText);
        m_context->m_msgWnd.PushMessage(&event);
        m_context->m_msgWnd.DrainQueue();

        EXPECT_EQ(code == DORVAN_ALARM_LINKAGE_TIMEOUT ? 1u : 0u, Posted(DORVAN_TUNNEL_ALARM_VERIFY).size());
        EXPECT_EQ(0, m_dlg.m_alarms.at(key).linkage);
        EXPECT_TRUE(m_dlg.m_alarmVideoItems.empty());
        m_dlg.m_alarms.erase(key); // the next alarm's row is then the only one of its time
    }
}

class CDefendingApp : public CTreeTestApp, public IAlarmCentreApp
{
public:
    bool IsDefendOn() const override { return true; }
    bool IsAlarmSwitchOn() const override { return false; }
};

class AlarmSourceAndKindArmingTest : public AlarmSourceAndKindTest
{
protected:
    void SetUp() override
    {
        AlarmSourceAndKindTest::SetUp();
        m_app.allRights = true;
    }
    void SetArmed(int channel, int kind, bool on) { Arm("D1", channel, kind, 1, on); }
    CDefendingApp m_app;
};

// Column 1 of a kind row toggles every source of that row of the block that
// no running task holds: disarm all when any is armed, else arm all; then
// engine command 5 with the new state. D1's block starts at row 4 (motion),
// its external row is 7.
TEST_F(AlarmSourceAndKindArmingTest, RowSwitchTogglesTheFreeSourcesOfTheRow)
{
    using TreeArm = CRecordingEngine::TreeArm;
    struct Case
    {
        const char* name;
        int row;
        bool channel1Armed;
        bool channel0Held;
        std::vector<TreeArm> arms;
        int newState;
    };
    const Case cases[] = {
        {"one of two armed: both disarmed", 4, true, false, {{"D1", 0, 3, 3, 0}, {"D1", 1, 3, 3, 0}}, 0},
        {"none armed: both armed", 4, false, false, {{"D1", 0, 3, 3, 1}, {"D1", 1, 3, 3, 1}}, 1},
        {"channel 0 held by a running task", 4, false, true, {{"D1", 1, 3, 3, 1}}, 1},
        {"external row: the alarm input", 7, false, false, {{"D1", 1, 4, 2, 1}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetArmed(0, 3, false);
        SetArmed(1, 3, c.channel1Armed);
        m_engine->tasks.clear();
        if (c.channel0Held) {
            tagAlarmTask task;
            task.id = 5;
            task.used = 1;
            task.channels.resize(1);
            std::strcpy(task.channels[0].devid, "D1");
            task.channels[0].chlindex = 0;
            task.channels[0].devtype = 3;
            m_engine->tasks = {{5, task}};
        }
        m_dlg.FillTaskAndPlanLists();
        m_engine->treeArms.clear();
        m_engine->commands.clear();
        m_timers.Advance(150);
        m_dlg.OnGridCellCommand(c.row, 1);
        EXPECT_EQ(c.arms, m_engine->treeArms);
        std::vector<std::array<int, 3>> fives;
        for (const std::array<int, 3>& command : m_engine->commands)
            if (command[0] == 5)
                fives.push_back(command);
        EXPECT_EQ((std::vector<std::array<int, 3>>{{5, 0, c.newState}}), fives);
    }
}

// Admission in the armed-only view (left view 1), devices shown: a channel
// (type 3) or single camera (type 2) is admitted when motion, cover or video
// loss is armed on it, an alarm input (type 4) when its external input is
// armed, a whole device (channel -1) always, zones and iDms channels never.
TEST_F(AlarmSourceAndKindArmingTest, ArmedOnlyViewAdmitsBySourceTypeAndArmedKind)
{
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kShowSwitchButton);
    ASSERT_EQ(1, m_dlg.m_gridView);
    ASSERT_EQ(0, m_dlg.m_deviceKind);
    struct Case
    {
        const char* id;
        int channel;
        int type;
        int armedKind; // armed on that channel of D1/C9; 0 none
        bool admitted;
    };
    const Case cases[] = {
        {"D1", 1, 3, 0, false}, {"D1", 1, 3, 3, true}, {"D1", 1, 3, 1, true}, {"D1", 1, 3, 4, true},
        {"D1", 1, 3, 2, false}, {"D1", 1, 4, 2, true}, {"D1", 1, 4, 3, false}, {"C9", 0, 2, 1, true},
        {"C9", 0, 2, 0, false}, {"D1", -1, 1, 0, true}, {"H1", 1, 5, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " channel " + std::to_string(c.channel) + " type " + std::to_string(c.type) +
                     " armed kind " + std::to_string(c.armedKind));
        for (int kind : {1, 2, 3, 4})
            Arm(c.id, c.channel, kind, 1, kind == c.armedKind);
        EXPECT_EQ(c.admitted, m_dlg.FilterDeviceRow(c.id, c.channel, c.type) >= 0);
    }
}

// Going from an alarm row to its source selects, in the configuration tree,
// the device for a disconnection or a single camera, the alarm input for an
// external alarm, the channel otherwise; for a host (hosts shown) the host
// for a disconnection and the zone for an external alarm.
TEST_F(AlarmSourceAndKindTest, GoingToTheSourceSelectsTheTreeItemByAlarmType)
{
    struct Case
    {
        const char* id;
        int channel;
        int alarmType;
        int sourceClass;
        const wchar_t* item;
    };
    const Case cases[] = {
        {"D1", -1, 7, 1, L"Yard DVR"},  {"D1", 1, 2, 1, L"Door"},    {"D1", 1, 3, 1, L"Gate 2"},
        {"D1", 0, 4, 1, L"Gate 1"},     {"C9", 0, 3, 1, L"Lobby cam"}, {"H1", -1, 7, 2, L"Vault host"},
        {"H1", 1, 2, 2, L"Zone A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " channel " + std::to_string(c.channel) + " type " +
                     std::to_string(c.alarmType));
        m_dlg.SendMessage(WM_COMMAND, c.sourceClass == 2 ? CAlarmDlg::kHostsButton : CAlarmDlg::kDevicesButton);
        const int key = Raise(c.id, c.channel, c.alarmType, c.sourceClass);
        m_dlg.m_deviceTree.SelectItem(nullptr);
        m_dlg.GoToAlarmSource(key);
        HTREEITEM selected = m_dlg.m_deviceTree.GetSelectedItem();
        ASSERT_NE(nullptr, selected);
        EXPECT_EQ(CString(c.item), m_dlg.m_deviceTree.GetItemText(selected));
    }
}

// The linked channels a pending record keeps: channel -1 is looked up as 0,
// a host's external alarm needs global setting 6, the global setting's
// switches are not consulted (flags 0 still copies), and the relation is
// matched by kind and source node type as an engine alarm is.
TEST_F(AlarmSourceAndKindTest, RecordLinksBySettingRelationAndChannel)
{
    struct Case
    {
        const char* name;
        const char* id;
        int channel;
        int alarmType;
        int sourceClass;
        int globalKind;
        int relationChannel;
        int relationKind;
        int nodeType;
        size_t links;
    };
    const Case cases[] = {
        {"motion, switches off", "D1", 1, 3, 1, 3, 1, 3, 3, 1},
        {"disconnection on channel -1 finds channel 0", "D1", -1, 7, 1, 5, 0, 5, 2, 1},
        {"disconnection, relation of a host", "D1", -1, 7, 1, 5, 0, 5, 6, 0},
        {"host external, global 6", "H1", 1, 2, 2, 6, 1, 4, 5, 1},
        {"host external, only global 4", "H1", 1, 2, 2, 4, 1, 4, 5, 0},
        {"host alarm (8), the zone's relation of kind 4", "H1", 1, 8, 2, 6, 1, 4, 5, 1},
        {"host alarm (8), only global 4", "H1", 1, 8, 2, 4, 1, 4, 5, 0},
        {"device external, global 4", "D1", 1, 2, 1, 4, 1, 4, 4, 1},
        {"no global setting of the kind", "D1", 1, 3, 1, 1, 1, 3, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_engine->globals = {{c.globalKind, 0}};
        m_engine->relations = {RelationOf(c.id, c.relationChannel, c.relationKind, c.nodeType)};
        std::vector<tagCentreLinkedChannel> links;
        m_dlg.GetAlarmLinkChannels(c.id, c.channel, c.alarmType, c.sourceClass, links);
        ASSERT_EQ(c.links, links.size());
        if (c.links != 0) {
            EXPECT_STREQ("C9", links[0].deviceId);
        }
    }
}

// Event 803 for one host: the refresh selector -1 re-reads every zone's arm
// and alarm state on the arm row, any other selector only the by-pass row;
// the by-pass row is read with selector -1 only when the by-pass flag is 1.
TEST_F(AlarmSourceAndKindTest, HostArmEventBySelectorAndBypassFlag)
{
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kHostsButton);
    ASSERT_EQ(2, m_dlg.m_deviceGrid.GetItemCount());
    auto setHost = [this](bool armed, bool bypassed) {
        TreeArmRecord record{};
        std::strcpy(record.deviceId, "H1");
        record.channel = -1;
        record.alarmCode = 2;
        record.deviceClass = 2;
        record.on = armed;
        m_context->m_dorvan->SetArming(&record, 1);
        record.channel = 1;
        record.alarmCode = -1;
        record.on = bypassed;
        m_context->m_dorvan->SetDefend(&record, 1);
        // The module's own reports of these changes are left undelivered:
        // only the report the case names reaches the window.
    };
    auto report = [this](int selector, int bypassFlag) {
        tagLogicMsg event = MakeLogicMsg(DORVAN_HOST_ARM_STATE);
        event.SetInt(12, 1);
        event.SetInt(32, selector);
        event.SetInt(40, bypassFlag);
        event.SetDeviceId("H1");
        m_context->m_msgWnd.PushMessage(&event);
        m_context->m_msgWnd.DrainQueue();
    };
    struct Case
    {
        const char* name;
        bool armed;
        bool bypassed;
        int selector;
        int bypassFlag;
        int armIcon;
        int bypassIcon;
    };
    // Each case starts from the cells the one before left.
    setHost(true, true);
    report(-1, 1);
    ASSERT_EQ(11, Image(0, 3));
    ASSERT_EQ(20, Image(1, 3));
    const Case cases[] = {
        {"selector 0: only the by-pass row", false, false, 0, 1, 11, 21},
        {"selector -1 without the by-pass flag: only the arm row", false, true, -1, 0, 5, 21},
        {"selector -1 with the by-pass flag: both rows", true, true, -1, 1, 11, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setHost(c.armed, c.bypassed);
        report(c.selector, c.bypassFlag);
        EXPECT_EQ(c.armIcon, Image(0, 3));
        EXPECT_EQ(c.bypassIcon, Image(1, 3));
    }
}

// While one alarm holds the panes, a linked video (1536) is opened only for
// that same alarm (device id, channel, kind, source class and time text all
// equal) and only in a pane no entry uses yet; each difference refuses it.
TEST_F(AlarmSourceAndKindTest, LinkedVideoPaneByAlarmIdentityAndPane)
{
    const std::string time = "2026-01-01 10:00:00";
    auto linked = [this](const char* id, int channel, int kind, int sourceClass, const std::string& timeText,
                         int pane) {
        tagLogicMsg event = MakeLogicMsg(DORVAN_ALARM_LINKAGE);
        event.SetInt(WorkerField::kFirst, kind);
        event.SetInt(WorkerField::kSecond, 2);
        event.SetInt(WorkerField::kThird, 5);
        event.SetInt(WorkerField::kFourth, sourceClass);
        event.SetInt(WorkerField::kFifth, pane);
        event.SetInt64(WorkerField::kWide1, channel);
        event.SetInt64(WorkerField::kWide2, 0);
        event.SetDeviceId(id);
        event.SetPathText("C9");
        event.SetLongText(timeText);
        m_context->m_msgWnd.PushMessage(&event);
        m_context->m_msgWnd.DrainQueue();
    };
    linked("D1", 1, 3, 1, time, 1);
    ASSERT_EQ(1u, m_dlg.m_alarmVideoLinks.size());
    EXPECT_EQ(5, GetVideoRequestQueue(m_context.get())->GetIncoming().back().preset);
    struct Case
    {
        const char* name;
        const char* id;
        int channel;
        int kind;
        int sourceClass;
        std::string timeText;
        int pane;
        bool opened;
    };
    const Case cases[] = {
        {"another device", "C9", 1, 3, 1, time, 2, false},
        {"another channel", "D1", 0, 3, 1, time, 2, false},
        {"another kind", "D1", 1, 1, 1, time, 2, false},
        {"another source class", "D1", 1, 3, 2, time, 2, false},
        {"another time", "D1", 1, 3, 1, "2026-01-01 10:00:01", 2, false},
        {"the pane already used", "D1", 1, 3, 1, time, 1, false},
        {"the same alarm, a free pane", "D1", 1, 3, 1, time, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t before = m_dlg.m_alarmVideoLinks.size();
        linked(c.id, c.channel, c.kind, c.sourceClass, c.timeText, c.pane);
        EXPECT_EQ(before + (c.opened ? 1 : 0), m_dlg.m_alarmVideoLinks.size());
    }
}

// The right-hand area after an engine alarm: switched to the alarm video
// when an item was queued or the event was 1545; a 1552 that queued nothing
// leaves the devices shown.
TEST_F(AlarmSourceAndKindTest, EngineAlarmSwitchesTheRightAreaByCodeAndItems)
{
    m_engine->globals = {{3, kGlobalLinkedVideo}};
    m_engine->relations = {RelationOf("D1", 1, 3, 3)};
    struct Case
    {
        const char* name;
        int channel;
        int noLinks;
        int videoInDeviceArea;
    };
    const Case cases[] = {
        {"1552 without a relation", 0, 1, 0},
        {"1545 without a relation", 0, 0, 1},
        {"1545 with an item", 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_dlg.CloseAlarmVideos();
        ASSERT_EQ(0, m_dlg.m_videoInDeviceArea);
        EngineAlarm("D1", c.channel, 3, 1, "2026-01-01 10:00:00", c.noLinks);
        EXPECT_EQ(c.videoInDeviceArea, m_dlg.m_videoInDeviceArea);
    }
}

// Command 4984 with a last alarm whose row still exists: the row becomes
// the selected alarm, the list goes to the linkage view, and a second call
// (filter already 7) returns 7; the engine is not asked to replay.
TEST_F(AlarmSourceAndKindTest, ShowLastAlarmsWithItsRowByFilter)
{
    m_engine->globals = {{3, kGlobalLinkedVideo}};
    m_engine->relations = {RelationOf("D1", 1, 3, 3)};
    const int key = Raise("D1", 1, 3, 1);
    EngineAlarm("D1", 1, 3, 1, m_dlg.m_alarms.at(key).timeTextA);
    ASSERT_EQ(key, m_dlg.m_lastAlarm.rowKey);
    Raise("D1", 0, 3, 1);
    m_dlg.FilterAlarmList(0);
    m_dlg.m_detailId = -1;
    m_engine->events.clear();
    m_dlg.ShowLastAlarms();
    EXPECT_EQ(7, m_dlg.m_alarmFilter);
    EXPECT_EQ(key, m_dlg.m_detailId);
    EXPECT_EQ(7, m_dlg.ShowLastAlarms());
    for (const tagAlarmCommand& command : m_engine->events)
        EXPECT_NE(300, command.type);
}

// The start time named by a confirmation picks the pending record it
// completes: an unknown start sends request 1035 and completes nothing; the
// end completes the oldest record without an end; the third time writes it.
TEST_F(AlarmSourceAndKindTest, RecordStepsCompleteByStartTime)
{
    CTestFolder folder("alarm-source-kind-records");
    m_dlg.m_recordFile = std::make_unique<CAlarmRecordFile>(folder.Path().string(), L"127.0.0.1", L"admin");
    const int64_t first = 1767261600;
    const int64_t second = first + 30;
    m_dlg.RecordAlarmEvent(0, "D1", 1, 3, first, 1, 0);
    m_dlg.RecordAlarmEvent(0, "D1", 1, 3, second, 1, 0);
    ASSERT_EQ(2u, m_dlg.m_records.PendingCount());
    DorvanClearPostedRequests(StandIn(*m_context));
    m_dlg.RecordAlarmEvent(2, "D1", 1, 3, second + 100, 0, first + 5);
    EXPECT_EQ(1u, Posted(1035).size());
    EXPECT_EQ(2u, m_dlg.m_records.PendingCount()) << "no record started at that time";
    m_dlg.RecordAlarmEvent(2, "D1", 1, 3, second + 100, 0, second);
    EXPECT_EQ(2u, m_dlg.m_records.PendingCount()) << "the second has no end yet";
    m_dlg.RecordAlarmEvent(1, "D1", 1, 3, second + 200, 1, 0);
    EXPECT_EQ(2u, m_dlg.m_records.PendingCount()) << "the end goes to the oldest, which has no confirmation";
    m_dlg.RecordAlarmEvent(1, "D1", 1, 3, second + 300, 1, 0);
    EXPECT_EQ(1u, m_dlg.m_records.PendingCount()) << "the second now has all three times";
    m_dlg.RecordAlarmEvent(2, "D1", 1, 3, second + 400, 0, first);
    EXPECT_EQ(0u, m_dlg.m_records.PendingCount());
    EXPECT_TRUE(std::filesystem::exists(m_dlg.m_recordFile->PathFor(first)));
    m_dlg.m_recordFile.reset();
}

} // namespace
} // namespace alarmcentretest
