// The linkage of an alarm on the world that ships with the program, as the
// default operator meets it: the admin linked the operator's camera Gate IPC 1
// (2001) to Window IPC 7 (5007, not the operator's) and Barrier IPC 2 (2002)
// in the operator's alarm configuration. When the platform raises motion on
// 2001, only 2002 reaches the wall screen, the VMS output, the recorder of
// his station and the report to his receiver, Linkage CDS 7001; 5007 is
// left out. Linked cameras the platform has removed leave their entries of
// the report empty, and the report still goes, its confirmation after it.

#include "shell/tests/OperatorWorldFixture.h"

#include "alarm/centre/AlarmDlg.h"
#include "alarm/engine/AlarmXmlFile.h"
#include "core/base/SafeFileName.h"
#include "core/events/MsgWnd.h"
#include "core/language/InitLanguage.h"
#include "core/roles/WindowSlots.h"
#include "liveview/BottomToolDlg.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/TreeNodes.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "organisation/tree/TreeImages.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/tolbex/TolbexTest.h"
#include "platform/win/CodePage.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Button.h"
#include "platform/win/UiHook.h"
#include "res/resource.h"
#include "tvwall/SendCDSDlg.h"
#include "shell/LocalIPAddress.h"
#include "shell/LoginDlg.h"
#include "tvwall/TNLAlarm.h"
#include "testsupport/TestContext.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr uint32_t kControlRoomVms = 0xC0A80103;   // 192.168.1.3, VMS 9001: his
constexpr int kMotion = 3;
constexpr int kActionOutput = 0x20;
constexpr int kActionRecord = 0x40;
constexpr int kLinkRecord = 0x8;
constexpr int kChannelRule = 3;

// Motion on 2001 records for the whole week at the station.
const char kAlarmRecordPlan[] = R"(<AlarmRecordScheme><AlarmRecordTaskInfo k="1">
<AlarmRecordPlanDetail d="2001" c="1">
<WeekDayInfo x="" d="0"><PeriodList s="0" bh="0" bm="0" eh="23" em="59"/></WeekDayInfo>
<WeekDayInfo x="" d="1"><PeriodList s="0" bh="0" bm="0" eh="23" em="59"/></WeekDayInfo>
<WeekDayInfo x="" d="2"><PeriodList s="0" bh="0" bm="0" eh="23" em="59"/></WeekDayInfo>
<WeekDayInfo x="" d="3"><PeriodList s="0" bh="0" bm="0" eh="23" em="59"/></WeekDayInfo>
<WeekDayInfo x="" d="4"><PeriodList s="0" bh="0" bm="0" eh="23" em="59"/></WeekDayInfo>
<WeekDayInfo x="" d="5"><PeriodList s="0" bh="0" bm="0" eh="23" em="59"/></WeekDayInfo>
<WeekDayInfo x="" d="6"><PeriodList s="0" bh="0" bm="0" eh="23" em="59"/></WeekDayInfo>
</AlarmRecordPlanDetail></AlarmRecordTaskInfo></AlarmRecordScheme>)";

tagRelateChannel Linked(int window, const char* deviceId)
{
    tagRelateChannel linked;
    linked.id = window;
    std::strcpy(linked.devid, deviceId);
    linked.chlindex = 0;
    linked.nparam2 = kLinkRecord;
    return linked;
}

class LinkageGrantsEndToEnd : public OperatorWorldFixture
{
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(m_folder.Path() / "admin" / "xml");
        std::ofstream(m_folder.Path() / "admin" / "xml" / "AlarmRecordPlan.xml") << kAlarmRecordPlan;
        OperatorWorldFixture::SetUp();
    }

    // The operator's alarm configuration as the admin left it: motion on
    // 2001 reports to the alarm outputs and records; its rule links the
    // devices given (5007 and 2002 unless told), for recording too, reports
    // to the receivers given and puts the linked channels on the wall
    // outputs given or, without any, on the first screen of the control
    // room's wall.
    void LeaveConfiguration(const std::vector<tagRelateTvWall>& wallOutputs,
                            const std::vector<const char*>& linked = {"5007", "2002"},
                            const std::vector<int32_t>& receivers = {})
    {
        tagAlarmRelate rule;
        rule.id = 1;
        std::strcpy(rule.devid, "2001");
        rule.chlindex = 0;
        rule.devtype = kChannelRule;
        rule.alarmtype = kMotion;
        for (const char* device : linked)
            rule.channels.push_back(Linked(static_cast<int>(rule.channels.size()) + 1, device));
        rule.cds = receivers;
        rule.tvwall = wallOutputs;
        tagAlarmGlobal motion;
        motion.alarmtype = kMotion;
        motion.actions = kActionOutput | kActionRecord;
        motion.recordOptions = 0x1;
        motion.recordMinutes = 5;
        tagAlarmGlobal wall;
        wall.alarmtype = -1;
        tagAlarmTvScreen first;
        first.devid = 9001;
        first.wndnum = 4;
        wall.screens = {first};
        CAlarmXmlFile document;
        document.SetLists({}, {}, {motion, wall}, {rule});
        ASSERT_NO_FATAL_FAILURE(LeaveAlarmConfiguration(document));
    }

    // His alarm centre is opened from the bottom bar and the station's
    // recording plans are read.
    void LogInWithHisAlarmCentre()
    {
        ASSERT_NO_FATAL_FAILURE(LogInAsTheOperator());
        AlarmRelateList rules;
        Engine().GetRelationList(rules);
        ASSERT_EQ(rules.size(), 1u) << "the admin's rule is the operator's configuration";
        m_panel.GetBottomBar()->SendMessage(WM_COMMAND, IDC_BAR_ALARM);
        ASSERT_NE(dynamic_cast<CAlarmDlg*>(m_context->GetWindow(SLOT_ALARM)), nullptr);
        dynamic_cast<CRecordPlanService&>(*m_context->GetRecordService()).LoadAlarmRecordPlans();
        Settle();
        DorvanClearPostedRequests(StandIn(*m_context));
    }

    // The admin gave him the receiver Linkage CDS 7001 too.
    void GiveHimTheReceiver()
    {
        tagSimUser user = *DorvanWorld()->FindUser("operator");
        tagSimGrant receiver;
        receiver.deviceId = "7001";
        user.grants.push_back(receiver);
        DorvanWorld()->SetUser(user);
    }

    // The texts of the alarm reports that reached the device service.
    std::vector<std::string> Reports()
    {
        std::vector<std::string> reports;
        const std::vector<tagLogicMsg> posted = DorvanPostedRequests(StandIn(*m_context));
        const std::vector<std::string> texts = DorvanPostedBlockTexts(StandIn(*m_context));
        for (size_t i = 0; i < posted.size() && i < texts.size(); ++i)
            if (posted[i].code == DORVAN_TUNNEL_ALARM) {
                EXPECT_EQ(posted[i].GetInt(TunnelField::kReceiver), 7001);
                reports.push_back(texts[i]);
            }
        return reports;
    }

    void RaiseMotionOnHisCamera()
    {
        DorvanWorld()->StartAlarm({"2001", 0, 3});
        Settle();
    }

    // The device ids the requests of that code name.
    std::vector<std::string> Named(int code)
    {
        std::vector<std::string> ids;
        for (const tagLogicMsg& request : DorvanPostedRequests(StandIn(*m_context)))
            if (request.code == code)
                ids.push_back(request.GetDeviceId());
        return ids;
    }
};

} // namespace

TEST_F(LinkageGrantsEndToEnd, HisAlarmPutsOnlyTheChannelsHeMayWatchOnHisWallScreen)
{
    ASSERT_NO_FATAL_FAILURE(LeaveConfiguration({}));
    ASSERT_NO_FATAL_FAILURE(LogInWithHisAlarmCentre());

    RaiseMotionOnHisCamera();
    EXPECT_EQ(TolbexScreenContent("9001", 1), std::vector<std::string>{"2002:0"});
    int messages = 0;
    for (const std::string& text : DorvanPostedBlockTexts(StandIn(*m_context))) {
        if (text.find("<CmdType>1500</CmdType>") == std::string::npos)
            continue;
        ++messages;
        EXPECT_EQ(text.find("5007"), std::string::npos) << text;
        EXPECT_NE(text.find("deviceId=\"2002\""), std::string::npos) << text;
    }
    EXPECT_EQ(messages, 1);
}

TEST_F(LinkageGrantsEndToEnd, HisAlarmPlaysOnlyTheChannelsHeMayWatchOnAVmsOutput)
{
    ASSERT_NO_FATAL_FAILURE(LeaveConfiguration({{kControlRoomVms, 0, 0}}));
    ASSERT_NO_FATAL_FAILURE(LogInWithHisAlarmCentre());

    RaiseMotionOnHisCamera();
    std::vector<std::string> played;
    for (const tagTolbexRealPlay& play : TolbexRealPlays("9001"))
        played.push_back(play.channel);
    EXPECT_EQ(played, std::vector<std::string>{"2002:0"});
    EXPECT_EQ(TolbexScreenContent("9001", 1), std::vector<std::string>{"2002:0"});
}

TEST_F(LinkageGrantsEndToEnd, HisAlarmRecordsOnlyTheChannelsHeMayWatchAtHisStation)
{
    ASSERT_NO_FATAL_FAILURE(LeaveConfiguration({}));
    ASSERT_NO_FATAL_FAILURE(LogInWithHisAlarmCentre());

    RaiseMotionOnHisCamera();
    EXPECT_EQ(Named(DORVAN_START_SERVICE_RECORDING), std::vector<std::string>{"2002"});
    EXPECT_TRUE(DorvanChannelState(StandIn(*m_context), "2002", 0).recording);
    EXPECT_FALSE(DorvanChannelState(StandIn(*m_context), "5007", 0).recording);
}

// His alarm's report to his receiver carries the linked channels he may
// watch, and goes whatever is left of them; a linked camera the platform
// removed keeps its place in the report, empty.
struct tagForwardCase
{
    const char* name;
    std::vector<const char*> linked;
    std::vector<std::string> gone;       // linked cameras the platform removed before the alarm
    std::vector<std::string> reported;   // the report's entries in order, "" for an empty one
};

class LinkageForwardEndToEnd : public LinkageGrantsEndToEnd, public ::testing::WithParamInterface<tagForwardCase>
{
};

TEST_P(LinkageForwardEndToEnd, HisAlarmReportsOnlyTheChannelsHeMayWatchToHisReceiver)
{
    const tagForwardCase& c = GetParam();
    GiveHimTheReceiver();
    ASSERT_NO_FATAL_FAILURE(LeaveConfiguration({}, c.linked, {7001}));
    ASSERT_NO_FATAL_FAILURE(LogInWithHisAlarmCentre());
    for (const std::string& camera : c.gone)
        ASSERT_TRUE(DorvanWorld()->RemoveDevice(camera));
    Settle();

    RaiseMotionOnHisCamera();
    const std::vector<std::string> reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].find("5007"), std::string::npos) << reports[0];
    CTNLAlarm report;
    ASSERT_TRUE(report.Parse(reports[0].c_str())) << reports[0];
    ASSERT_EQ(report.VideoChannelNum, static_cast<int>(c.reported.size())) << reports[0];
    std::vector<std::string> entries;
    for (int i = 0; i < report.VideoChannelNum; ++i)
        entries.emplace_back(report.m_Channels[i].DeviceID);
    EXPECT_EQ(entries, c.reported);
}

INSTANTIATE_TEST_SUITE_P(Linked, LinkageForwardEndToEnd,
                         ::testing::Values(tagForwardCase{"OthersAndHis", {"5007", "2002"}, {}, {"2002"}},
                                           tagForwardCase{"OthersAlone", {"5007"}, {}, {}},
                                           tagForwardCase{"HisAlone", {"2002"}, {}, {"2002"}},
                                           tagForwardCase{"OthersAndHisGone", {"5007", "2002"}, {"2002"}, {""}}),
                         [](const ::testing::TestParamInfo<tagForwardCase>& info) { return info.param.name; });

// The alarm centre's Send to CDS takes the same road: his alarm row sent
// by hand to the receiver ticked carries 2002 and not 5007.
TEST_F(LinkageGrantsEndToEnd, HisAlarmSentByHandToHisReceiverCarriesOnlyTheChannelsHeMayWatch)
{
    GiveHimTheReceiver();
    ASSERT_NO_FATAL_FAILURE(LeaveConfiguration({}));
    ASSERT_NO_FATAL_FAILURE(LogInWithHisAlarmCentre());
    RaiseMotionOnHisCamera();
    auto* centre = dynamic_cast<CAlarmDlg*>(m_context->GetWindow(SLOT_ALARM));
    ASSERT_EQ(centre->m_alarmList.GetItemCount(), 1);
    centre->m_alarmList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    centre->SendMessage(WM_COMMAND, CAlarmDlg::kSendCdsCommand);
    ASSERT_NE(centre->m_sendCds, nullptr);
    const auto& boxes = centre->m_sendCds->GetCheckBoxes();
    ASSERT_EQ(boxes.count(7001), 1u) << "his receiver is offered";
    kavo::test::Click(boxes.at(7001)->GetSafeHwnd());
    DorvanClearPostedRequests(StandIn(*m_context));

    centre->m_sendCds->OnSend();
    Settle();
    const std::vector<std::string> reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].find("5007"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("<DeviceID>2002</DeviceID>"), std::string::npos) << reports[0];
}

namespace {

// His alarm's rule links Barrier IPC 2 and Guard Room IPC 3 and reports to
// Linkage CDS 7001; since his login the platform has removed both cameras.
class CamerasGoneForward : public LinkageGrantsEndToEnd
{
protected:
    void SetUp() override
    {
        LinkageGrantsEndToEnd::SetUp();
        if (HasFatalFailure())
            return;
        GiveHimTheReceiver();
        ASSERT_NO_FATAL_FAILURE(LeaveConfiguration({}, {"2002", "2003"}, {7001}));
        ASSERT_NO_FATAL_FAILURE(LogInWithHisAlarmCentre());
        // The program keeps the dialog he logged in through, which names him
        // in the reports; the fixture's own is gone once he is in.
        m_login.m_strUserName = L"operator";
        m_login.m_strServerIP = GetLocalIPAddress();
        m_loginBefore = std::exchange(theApp.m_pLoginDlg, &m_login);
        for (const char* camera : {"2002", "2003"})
            ASSERT_TRUE(DorvanWorld()->RemoveDevice(camera));
        Settle();
        DorvanClearPostedRequests(StandIn(*m_context));
    }

    void TearDown() override
    {
        theApp.m_pLoginDlg = m_loginBefore;
        LinkageGrantsEndToEnd::TearDown();
    }

    CAlarmDlg& Centre() { return *dynamic_cast<CAlarmDlg*>(m_context->GetWindow(SLOT_ALARM)); }

    // The Tunnel texts of the requests of that code, each to his receiver.
    std::vector<std::string> Sent(int code)
    {
        std::vector<std::string> sent;
        const std::vector<tagLogicMsg> posted = DorvanPostedRequests(StandIn(*m_context));
        const std::vector<std::string> texts = DorvanPostedBlockTexts(StandIn(*m_context));
        for (size_t i = 0; i < posted.size() && i < texts.size(); ++i)
            if (posted[i].code == code) {
                EXPECT_EQ(posted[i].GetInt(TunnelField::kReceiver), 7001);
                sent.push_back(texts[i]);
            }
        return sent;
    }

    CLoginDlg m_login{m_app};
    CLoginDlg* m_loginBefore = nullptr;
};

constexpr char kEmptyEntry[] = R"(        <Channel>
            <WndIndex>0</WndIndex>
            <DeviceID />
            <ChannelID />
            <ChannelIndex>0</ChannelIndex>
            <Manufacturer />
            <TimeSpan>0</TimeSpan>
            <PrePos>0</PrePos>
        </Channel>
)";

} // namespace

// The report still goes to his receiver, each camera's entry empty and
// counted; the row keeps the receiver, so his confirmation of the alarm
// later reaches it too.
TEST_F(CamerasGoneForward, HisAlarmIsReportedWithTheirEntriesEmptyAndItsConfirmationFollows)
{
    RaiseMotionOnHisCamera();
    CAlarmDlg& centre = Centre();
    ASSERT_EQ(centre.m_alarmList.GetItemCount(), 1);
    const int key = static_cast<int>(centre.m_alarmList.GetItemData(0));
    const std::string time = centre.m_alarms.at(key).timeTextA;
    const std::string report = R"(<?xml version="1.0" encoding="UTF-8" ?>
<Tunnel>
    <CmdType>1001</CmdType>
    <ReportUserName>operator</ReportUserName>
    <AlarmTime>)" + time + R"(</AlarmTime>
    <AlarmLevel>0</AlarmLevel>
    <DeviceID>2001</DeviceID>
    <DeviceName>Gate IPC 1</DeviceName>
    <ChannelID>2001</ChannelID>
    <ChannelName>Gate IPC 1</ChannelName>
    <DeviceType>IPC</DeviceType>
    <OrganiseName>North Gate</OrganiseName>
    <ChannelIndex>0</ChannelIndex>
    <AlarmType>3</AlarmType>
    <DevClass>1</DevClass>
    <LinkCfg>
        <VideoChannelNum>2</VideoChannelNum>
)" + kEmptyEntry + kEmptyEntry + R"(    </LinkCfg>
</Tunnel>
)";
    EXPECT_EQ(Sent(DORVAN_TUNNEL_ALARM), std::vector<std::string>{report});
    EXPECT_EQ(centre.m_alarms.at(key).forwards, std::vector<int>{7001});

    DorvanClearPostedRequests(StandIn(*m_context));
    centre.m_alarmList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    kavo::test::Click(centre.GetDlgItem(CAlarmDlg::kConfirmCommand)->GetSafeHwnd());
    Settle();
    const std::string verify = R"(<?xml version="1.0" encoding="UTF-8" ?>
<Tunnel>
    <CmdType>1002</CmdType>
    <ReportUserName>operator</ReportUserName>
    <AlarmTime>)" + time + R"(</AlarmTime>
    <AlarmLevel>0</AlarmLevel>
    <DeviceID>2001</DeviceID>
    <ChannelID>2001</ChannelID>
    <DeviceType>IPC</DeviceType>
    <ChannelIndex>0</ChannelIndex>
    <AlarmType>3</AlarmType>
    <DevClass>1</DevClass>
</Tunnel>
)";
    EXPECT_EQ(Sent(DORVAN_TUNNEL_ALARM_VERIFY), std::vector<std::string>{verify});
}

// Sent by hand to the receiver ticked, the same alarm goes with the same
// empty entries, and the row keeps the receiver for its confirmation.
TEST_F(CamerasGoneForward, HisAlarmSentByHandGoesToTheTickedReceiver)
{
    RaiseMotionOnHisCamera();
    CAlarmDlg& centre = Centre();
    ASSERT_EQ(centre.m_alarmList.GetItemCount(), 1);
    const int key = static_cast<int>(centre.m_alarmList.GetItemData(0));
    centre.m_alarmList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    centre.SendMessage(WM_COMMAND, CAlarmDlg::kSendCdsCommand);
    ASSERT_NE(centre.m_sendCds, nullptr);
    kavo::test::Click(centre.m_sendCds->GetCheckBoxes().at(7001)->GetSafeHwnd());
    DorvanClearPostedRequests(StandIn(*m_context));

    centre.m_sendCds->OnSend();
    Settle();
    const std::vector<std::string> reports = Sent(DORVAN_TUNNEL_ALARM);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find("<VideoChannelNum>2</VideoChannelNum>\n" + std::string(kEmptyEntry) + kEmptyEntry),
              std::string::npos)
        << reports[0];
    EXPECT_EQ(centre.m_alarms.at(key).forwards, std::vector<int>{7001});
}

// What alone keeps his alarm from being reported, with the cameras gone as
// well: no global setting of its kind, the kind's alarm-output switch off,
// no rule of the alarm's kind, or no source to name (Gate DVR 9 has no
// channel 9). The alarm reaches him and nothing is reported or kept; once
// the configuration is as the admin left it, his camera's next alarm goes.
struct tagQuietCase
{
    const char* name;
    std::function<void(AlarmGlobalList&, AlarmRelateList&)> change;
    tagSimAlarm alarm;
};

class CamerasGoneQuiet : public CamerasGoneForward, public ::testing::WithParamInterface<tagQuietCase>
{
};

TEST_P(CamerasGoneQuiet, NothingIsReportedUntilTheConfigurationAllowsIt)
{
    const tagQuietCase& c = GetParam();
    AlarmGlobalList globals;
    AlarmRelateList rules;
    Engine().GetGlobalAlarmList(globals);
    Engine().GetRelationList(rules);
    AlarmGlobalList changedGlobals = globals;
    AlarmRelateList changedRules = rules;
    c.change(changedGlobals, changedRules);
    Engine().SetGlobalAlarmList(changedGlobals);
    Engine().SetRelationList(changedRules);

    DorvanWorld()->StartAlarm(c.alarm);
    Settle();
    ASSERT_EQ(Centre().m_alarms.size(), 1u) << "the alarm reached him";
    EXPECT_TRUE(Sent(DORVAN_TUNNEL_ALARM).empty());
    EXPECT_TRUE(Centre().m_alarms.begin()->second.forwards.empty());

    DorvanWorld()->EndAlarm(c.alarm);
    Settle();
    kavo::CClock::Advance(1000);
    Engine().SetGlobalAlarmList(globals);
    Engine().SetRelationList(rules);
    RaiseMotionOnHisCamera();
    EXPECT_EQ(Sent(DORVAN_TUNNEL_ALARM).size(), 1u);
    EXPECT_EQ(Centre().m_alarms.rbegin()->second.forwards, std::vector<int>{7001});
}

INSTANTIATE_TEST_SUITE_P(
    Configuration, CamerasGoneQuiet,
    ::testing::Values(
        tagQuietCase{"NoSetting",
                     [](AlarmGlobalList& globals, AlarmRelateList&) {
                         std::erase_if(globals, [](const tagAlarmGlobal& g) { return g.alarmtype == kMotion; });
                     },
                     {"2001", 0, kMotion}},
        tagQuietCase{"SwitchOff",
                     [](AlarmGlobalList& globals, AlarmRelateList&) {
                         for (tagAlarmGlobal& global : globals)
                             global.actions &= ~kActionOutput;
                     },
                     {"2001", 0, kMotion}},
        tagQuietCase{"NoRelation", [](AlarmGlobalList&, AlarmRelateList& rules) { rules[0].alarmtype = 1; },
                     {"2001", 0, kMotion}},
        tagQuietCase{"NoSource",
                     [](AlarmGlobalList&, AlarmRelateList& rules) {
                         std::strcpy(rules[0].devid, "2009");
                         rules[0].chlindex = 9;
                     },
                     {"2009", 9, kMotion}}),
    [](const ::testing::TestParamInfo<tagQuietCase>& info) { return info.param.name; });

// His alarm's recording of 2002 at the station runs for its minutes; when
// the platform takes 2002 away it stops at once. A grant he had no use of
// going changes nothing.
TEST_F(LinkageGrantsEndToEnd, HisAlarmsRecordingOfACameraStopsWhenItsGrantGoes)
{
    ASSERT_NO_FATAL_FAILURE(LeaveConfiguration({}));
    ASSERT_NO_FATAL_FAILURE(LogInWithHisAlarmCentre());
    RaiseMotionOnHisCamera();
    ASSERT_TRUE(DorvanChannelState(StandIn(*m_context), "2002", 0).recording);

    TakeGrantAway("2003");
    EXPECT_TRUE(DorvanChannelState(StandIn(*m_context), "2002", 0).recording);

    TakeGrantAway("2002");
    EXPECT_FALSE(DorvanChannelState(StandIn(*m_context), "2002", 0).recording);
}

// His alarm put 2002 on the control room's first screen, a send no replace
// of his wrote there; when the platform takes 2002 away the screen shows it
// no more.
TEST_F(LinkageGrantsEndToEnd, HisAlarmsWallScreenShowsACameraNoMoreWhenItsGrantGoes)
{
    ASSERT_NO_FATAL_FAILURE(LeaveConfiguration({}));
    ASSERT_NO_FATAL_FAILURE(LogInWithHisAlarmCentre());
    RaiseMotionOnHisCamera();
    ASSERT_EQ(TolbexScreenContent("9001", 1), std::vector<std::string>{"2002:0"});

    TakeGrantAway("2003");
    EXPECT_EQ(TolbexScreenContent("9001", 1), std::vector<std::string>{"2002:0"});

    TakeGrantAway("2002");
    EXPECT_TRUE(TolbexScreenContent("9001", 1).empty());
}

namespace {

constexpr char kControlRoomAddress[] = "192.168.1.3";
constexpr int kVmsPort = 9100;
const wchar_t kNotStopped[] =
    L"A VMS did not stop what you may no longer show on its wall; it may show it until the VMS answers again.";

// His alarm plays Barrier IPC 2 (2002) on the control room's first output.
// The event window is made under the main window, as the program makes it:
// the door's notices are told through it.
class HisAlarmsVmsPlay : public LinkageGrantsEndToEnd
{
protected:
    void SetUp() override
    {
        LinkageGrantsEndToEnd::SetUp();
        m_context->CreateMsgWnd(&m_host);
        ASSERT_TRUE(m_context->m_msgWnd.GetSafeHwnd());
    }

    void PlayHisAlarm()
    {
        ASSERT_NO_FATAL_FAILURE(LeaveConfiguration({{kControlRoomVms, 0, 0}}, {"2002"}));
        ASSERT_NO_FATAL_FAILURE(LogInWithHisAlarmCentre());
        RaiseMotionOnHisCamera();
        ASSERT_EQ(Played(), std::vector<std::string>{"2002:0"});
        ASSERT_EQ(TolbexScreenContent("9001", 1), std::vector<std::string>{"2002:0"});
    }

    static std::vector<std::string> Played()
    {
        std::vector<std::string> played;
        for (const tagTolbexRealPlay& play : TolbexRealPlays("9001"))
            played.push_back(play.channel);
        return played;
    }

    // The control room's VMS goes down: the VMS client reports his login lost.
    void TakeTheVmsDown()
    {
        ASSERT_TRUE(DorvanWorld()->SetServerOnline("9001", false));
        ASSERT_TRUE(WaitForVmsLoginLost(kControlRoomAddress));
    }
};

} // namespace

// The VMS dropped his login and the live view's relogin timer renewed it:
// the stop of his alarm's play goes through the renewed login, and the
// output shows 2002 no more.
TEST_F(HisAlarmsVmsPlay, StopsThroughTheRenewedLoginWhenItsGrantGoes)
{
    ASSERT_NO_FATAL_FAILURE(PlayHisAlarm());
    ASSERT_NO_FATAL_FAILURE(RenewVmsLogin(kControlRoomAddress));

    TakeGrantAway("2003");
    EXPECT_EQ(TolbexScreenContent("9001", 1), std::vector<std::string>{"2002:0"});
    TakeGrantAway("2002");
    EXPECT_TRUE(TolbexScreenContent("9001", 1).empty());
    EXPECT_TRUE(Played().empty());
}

// The VMS is down when 2002 goes: the stop is refused (no login) and tried
// again at the relogin tick once the VMS is back.
TEST_F(HisAlarmsVmsPlay, AStopRefusedWhileTheVmsIsDownIsTriedAgainAfterTheRelogin)
{
    ASSERT_NO_FATAL_FAILURE(PlayHisAlarm());
    ASSERT_NO_FATAL_FAILURE(TakeTheVmsDown());
    const size_t boxes = Boxes().size();

    TakeGrantAway("2002");
    EXPECT_EQ(Played(), std::vector<std::string>{"2002:0"});
    ASSERT_TRUE(DorvanWorld()->SetServerOnline("9001", true));
    ReloginTick();
    EXPECT_TRUE(Played().empty());
    EXPECT_TRUE(TolbexScreenContent("9001", 1).empty());
    EXPECT_TRUE(Boxes(boxes).empty());
}

// The VMS stays down: the stop is refused at the change and at each relogin
// tick, and after the third refusal he is told once, on the message bar and
// in the program's log, with no box over what he does. The stop stays owed:
// once the VMS is back and the relogin logs in again his play goes, and
// another station's play on the same output, under the same number, runs on.
TEST_F(HisAlarmsVmsPlay, AStopTheVmsKeepsRefusingIsToldOnceAndHoldsOnceTheVmsIsBack)
{
    ASSERT_NO_FATAL_FAILURE(PlayHisAlarm());
    ASSERT_EQ(TolbexRealPlays("9001").at(0).sequence, 1);
    ASSERT_NO_FATAL_FAILURE(TakeTheVmsDown());
    const size_t boxes = Boxes().size();
    TakeLoggedLines();

    TakeGrantAway("2002");
    ReloginTick();
    EXPECT_EQ(CountLogged(TakeLoggedLines(), LangText(kNotStopped)), 0) << "tried twice so far";
    ReloginTick();
    ReloginTick();
    EXPECT_TRUE(Boxes(boxes).empty());
    EXPECT_TRUE(BarTells(LangText(kNotStopped)));
    EXPECT_EQ(CountLogged(TakeLoggedLines(), LangText(kNotStopped)), 1);
    EXPECT_EQ(Played(), std::vector<std::string>{"2002:0"});

    ASSERT_TRUE(DorvanWorld()->SetServerOnline("9001", true));
    ASSERT_NO_FATAL_FAILURE(PlayThroughAnotherLogin(kControlRoomAddress, kVmsPort, "2003", 0));
    ASSERT_EQ(Played(), (std::vector<std::string>{"2002:0", "2003:0"}));
    ReloginTick();
    EXPECT_EQ(Played(), std::vector<std::string>{"2003:0"}) << "his play went, the other station's runs on";
    EXPECT_EQ(TolbexScreenContent("9001", 1), std::vector<std::string>{"2003:0"});
    ReloginTick();
    EXPECT_EQ(Played(), std::vector<std::string>{"2003:0"}) << "nothing is owed any more";
    EXPECT_EQ(CountLogged(TakeLoggedLines(), LangText(kNotStopped)), 0);
    EXPECT_TRUE(Boxes(boxes).empty());
}

namespace {

// The operator looks at a box: under its loop the event window's timer hands
// on what the module reported meanwhile, here that Gate IPC 1 went offline.
class CRoutingUnderABox : public kavo::CRecordingResponder
{
public:
    int ShowMessageBox(const kavo::CMessageBoxRequest& request) override
    {
        if (whileShown)
            whileShown();
        return kavo::CRecordingResponder::ShowMessageBox(request);
    }

    std::function<void()> whileShown;
};

} // namespace

// The third refusal of his stop comes inside a grant change's reload: the
// notice waits until the reload is over, so no box opens in it while the
// device tree still holds the organisation the reload freed, and a
// device-state record routed after reaches the tree of the new one.
TEST_F(HisAlarmsVmsPlay, AReloadWhoseWithdrawalIsToldOpensNoBoxAndTheNextRecordReachesTheNewTree)
{
    ASSERT_NO_FATAL_FAILURE(PlayHisAlarm());
    ASSERT_NO_FATAL_FAILURE(TakeTheVmsDown());
    TakeGrantAway("2002");
    ReloginTick();
    CRoutingUnderABox underBox;
    underBox.whileShown = [this] {
        DorvanWorld()->SetDeviceOnline("2001", false);
        DorvanRunPending(StandIn(*m_context));
        m_context->m_msgWnd.OnTimer(CMsgWnd::kDrainTimer);
    };
    const kavo::CScopedUiResponder scope(underBox);

    TakeGrantAway("2003");
    EXPECT_TRUE(underBox.MessageBoxes().empty()) << "no box inside the reload";
    EXPECT_TRUE(BarTells(LangText(kNotStopped)));

    CMyTreeCtrl& tree = m_panel.GetDeviceTree()->Tree();
    tree.FinishFilling();
    DorvanWorld()->SetDeviceOnline("2001", false);
    Settle();
    const HTREEITEM item = tree.FindItemById(FL_NODE_DEVICE, "2001");
    ASSERT_TRUE(item);
    CFLDevice* device = GetOrgDirectory(m_context)->FindDevice("2001");
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(NodeOfData(tree.GetItemData(item)), device) << "the tree holds the new organisation";
    int image = -1;
    int selected = -1;
    tree.GetItemImage(item, image, selected);
    EXPECT_EQ(image, GetDeviceImage(0, 0, 0, device->deviceType)) << "it shows the camera offline";
    EXPECT_TRUE(underBox.MessageBoxes().empty());
}

// What he sent to a wall he may no longer use stops there: the control
// room's VMS (9001) taken alone, or with 2002 in the same change, stops his
// alarm's play; another login's play on the second output runs on.
class HisAlarmsVmsPlayWhenTheWallGoes : public HisAlarmsVmsPlay,
                                        public ::testing::WithParamInterface<std::vector<std::string>>
{
};

TEST_P(HisAlarmsVmsPlayWhenTheWallGoes, StopsAndAnotherLoginsPlayRunsOn)
{
    ASSERT_NO_FATAL_FAILURE(PlayHisAlarm());
    ASSERT_NO_FATAL_FAILURE(PlayThroughAnotherLogin(kControlRoomAddress, kVmsPort, "2003", 1));

    TakeGrantsAway(GetParam());
    EXPECT_TRUE(TolbexScreenContent("9001", 1).empty());
    EXPECT_EQ(Played(), std::vector<std::string>{"2003:0"});
}

INSTANTIATE_TEST_SUITE_P(Taken, HisAlarmsVmsPlayWhenTheWallGoes,
                         ::testing::Values(std::vector<std::string>{"9001"},
                                           std::vector<std::string>{"9001", "2002"}),
                         [](const ::testing::TestParamInfo<std::vector<std::string>>& info) {
                             return info.param.size() == 1 ? std::string("WallAlone") : std::string("WallAndCamera");
                         });
