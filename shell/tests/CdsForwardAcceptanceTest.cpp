// Acceptance probes of the alarm centre's outward reports, taken whole on a
// small platform: the platform raises an alarm, the alarm engine takes it and
// reports it through the event window, and the alarm centre reports it to the
// CDS servers of the alarm's rule (request 804) and to its talk and message
// outputs (request 802); confirming the alarm tells the same CDS servers
// (request 805); "Confirm All" tells every CDS server; "SendCDS" reports
// chosen alarms to chosen CDS servers by hand.
//
// The platform: department "North Wing" under "HQ" holds the recorder D1
// "Yard DVR" (hikvision; Gate 1 = channel 0 id 101, Gate 2 = channel 1 id
// 102, input 1 "Door") and the IP camera C9 "Lobby cam" (Lobby = channel 0
// id 901, input 0 "Lobby door"); HQ holds the alarm host H1 "Vault host"
// (zone 1 "Zone A", id 501), the bank unit M1 "Bank ATM" (channel 1 "Slot",
// id 601), the CDS servers 71, 72 and 73 and the VMS 9001. The operator may
// use all of them but 72, so 72 is listed without its availability flag; 74
// is named by rules but is no server of the organisation. The clock stands
// at 2027-01-15 08:00:00 UTC, and the process runs at UTC.

#include "shell/tests/OperatorWorldFixture.h"

#include "alarm/centre/AlarmDlg.h"
#include "alarm/centre/RelateWndToolDlg.h"
#include "core/context/OrgFlags.h"
#include "core/events/IdmsAlarm.h"
#include "core/language/InitLanguage.h"
#include "core/roles/WindowSlots.h"
#include "liveview/BottomToolDlg.h"
#include "organisation/model/FLServer.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Button.h"
#include "platform/win/CodePage.h"
#include "res/resource.h"
#include "shell/LoginDlg.h"
#include "tvwall/SendCDSDlg.h"
#include "tvwall/TNLAlarm.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr char kAlarmTime[] = "2027-01-15 08:00:00";
constexpr int kOutputSwitch = 0x20;
constexpr int kLinkedVideoSwitch = 0x2;

// Alarm type codes of the platform, and the kinds the world raises them as.
constexpr int kLoss = 1;
constexpr int kInput = 2;
constexpr int kMotion = 3;
constexpr int kCover = 4;
constexpr int kDiscon = 7;
constexpr int kIdmsCard = 101;

// The alarms the platform raises in these probes.
const tagSimAlarm kGateOneMotion{"D1", 0, kMotion};
const tagSimAlarm kGateOneCover{"D1", 0, kCover};
const tagSimAlarm kGateTwoLoss{"D1", 1, kLoss};
const tagSimAlarm kDoorInput{"D1", 1, kInput};
const tagSimAlarm kRecorderDown{"D1", 0, kDiscon};
const tagSimAlarm kLobbyCover{"C9", 0, kCover};
const tagSimAlarm kLobbyInput{"C9", 0, kInput};
const tagSimAlarm kZoneA{"H1", 1, kInput};
const tagSimAlarm kHostDown{"H1", 0, kDiscon};
const tagSimAlarm kCardAlarm{"M1", 1, kIdmsCard};
const tagSimAlarm kLobbyMotionOnChannel3{"C9", 3, kMotion};
const tagSimAlarm kRecorderMotionOnChannel5{"D1", 5, kMotion};

std::shared_ptr<CSimWorld> CdsWorld()
{
    auto world = std::make_shared<CSimWorld>();
    world->SetUser({"admin", "admin", true, false, {}});
    std::vector<tagSimGrant> grants;
    for (const char* id : {"D1", "C9", "H1", "M1", "71", "73", "9001"}) {
        tagSimGrant grant;
        grant.deviceId = id;
        grants.push_back(grant);
    }
    world->SetUser({"operator", "operator", false, false, grants});
    world->SetDepartment({1, 0, "HQ"});
    world->SetDepartment({2, 1, "North Wing"});
    tagSimDevice dvr;
    dvr.id = "D1";
    dvr.name = "Yard DVR";
    dvr.type = "DVR";
    dvr.manufacturer = "hikvision";
    dvr.departmentId = 2;
    dvr.channels = {{0, "Gate 1", 101, "1"}, {1, "Gate 2", 102, "1"}};
    dvr.alarmInputs = {{1, "Door"}};
    world->SetDevice(dvr);
    tagSimDevice camera;
    camera.id = "C9";
    camera.name = "Lobby cam";
    camera.type = "IPC";
    camera.manufacturer = "dahua";
    camera.departmentId = 2;
    camera.channels = {{0, "Lobby", 901, "2"}};
    camera.alarmInputs = {{0, "Lobby door"}};
    world->SetDevice(camera);
    tagSimAlarmHost host;
    host.id = "H1";
    host.name = "Vault host";
    host.departmentId = 1;
    host.zones = {{1, "Zone A", 501}};
    world->SetAlarmHost(host);
    world->SetIDms({"M1", "Bank ATM", 1, true, {{1, "Slot", "601"}}});
    for (const char* id : {"71", "72", "73"})
        world->SetServer({id, std::string("Centre ") + id, "CDS", "10.0.0.7", 9000, 1, true, {}, {}});
    world->SetServer({"9001", "Wall VMS", "VMS", "10.0.0.9", 9100, 1, true, {}, {}});
    return world;
}

// A global setting of a kind with these switches.
tagAlarmGlobal Global(int kind, int actions = kOutputSwitch | kLinkedVideoSwitch)
{
    tagAlarmGlobal global;
    global.alarmtype = kind;
    global.actions = actions;
    return global;
}

// A rule of a source (kind index and source node type) reporting to those CDS ids.
tagAlarmRelate Rule(const char* deviceId, int channel, int kind, int nodeType, std::vector<int32_t> cds = {73})
{
    tagAlarmRelate rule;
    std::strcpy(rule.devid, deviceId);
    rule.chlindex = channel;
    rule.alarmtype = kind;
    rule.devtype = nodeType;
    rule.cds = std::move(cds);
    return rule;
}

tagRelateChannel Linked(int window, const char* deviceId, int channel, int channelId, const char* preset)
{
    tagRelateChannel linked;
    linked.id = window;
    std::strcpy(linked.devid, deviceId);
    linked.chlindex = channel;
    linked.chlid = channelId;
    std::strcpy(linked.point, preset);
    return linked;
}

tagRelateTts Talk(const char* ip, int port, int language)
{
    tagRelateTts talk;
    std::strcpy(talk.ip, ip);
    talk.port = port;
    talk.language = language;
    return talk;
}

tagRelateSend Sms(const char* ip, int port, const char* telephone)
{
    tagRelateSend sms;
    std::strcpy(sms.ip, ip);
    sms.port = port;
    std::strcpy(sms.telephone, telephone);
    return sms;
}

// One element line of a Tunnel text at that depth.
std::string Element(int depth, const std::string& name, const std::string& value)
{
    const std::string indent(static_cast<size_t>(depth) * 4, ' ');
    if (value.empty())
        return indent + "<" + name + " />\n";
    return indent + "<" + name + ">" + value + "</" + name + ">\n";
}

struct tagLinkEntry
{
    int window = 0;
    std::string deviceId;
    std::string channelId;
    int channel = 0;
    std::string maker;
    int preset = 0;
};

// The alarm report as a CDS server receives it.
struct tagReport
{
    std::string user = "operator";
    std::string time = kAlarmTime;
    std::string deviceId;
    std::string deviceName;
    std::string channelId;
    std::string channelName;
    std::string deviceType;
    std::string organise;
    int channel = 0;
    int alarmType = 0;
    int deviceClass = 1;
    std::vector<tagLinkEntry> linked;

    std::string Text() const
    {
        std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Tunnel>\n";
        text += Element(1, "CmdType", "1001") + Element(1, "ReportUserName", user) + Element(1, "AlarmTime", time) +
                Element(1, "AlarmLevel", "0") + Element(1, "DeviceID", deviceId) +
                Element(1, "DeviceName", deviceName) + Element(1, "ChannelID", channelId) +
                Element(1, "ChannelName", channelName) + Element(1, "DeviceType", deviceType) +
                Element(1, "OrganiseName", organise) + Element(1, "ChannelIndex", std::to_string(channel)) +
                Element(1, "AlarmType", std::to_string(alarmType)) +
                Element(1, "DevClass", std::to_string(deviceClass));
        text += "    <LinkCfg>\n" + Element(2, "VideoChannelNum", std::to_string(linked.size()));
        for (const tagLinkEntry& entry : linked)
            text += "        <Channel>\n" + Element(3, "WndIndex", std::to_string(entry.window)) +
                    Element(3, "DeviceID", entry.deviceId) + Element(3, "ChannelID", entry.channelId) +
                    Element(3, "ChannelIndex", std::to_string(entry.channel)) +
                    Element(3, "Manufacturer", entry.maker) + Element(3, "TimeSpan", "0") +
                    Element(3, "PrePos", std::to_string(entry.preset)) + "        </Channel>\n";
        return text + "    </LinkCfg>\n</Tunnel>\n";
    }
};

// The verification of a confirmed alarm as a CDS server receives it.
struct tagVerify
{
    std::string user = "operator";
    std::string time = kAlarmTime;
    std::string deviceId;
    std::string channelId;
    std::string deviceType;
    int channel = 0;
    int alarmType = 0;
    int deviceClass = 1;

    std::string Text() const
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<Tunnel>\n" + Element(1, "CmdType", "1002") +
               Element(1, "ReportUserName", user) + Element(1, "AlarmTime", time) + Element(1, "AlarmLevel", "0") +
               Element(1, "DeviceID", deviceId) + Element(1, "ChannelID", channelId) +
               Element(1, "DeviceType", deviceType) + Element(1, "ChannelIndex", std::to_string(channel)) +
               Element(1, "AlarmType", std::to_string(alarmType)) +
               Element(1, "DevClass", std::to_string(deviceClass)) + "</Tunnel>\n";
    }
};

// The motion alarm of Gate 1 and its report and verification.
tagReport GateOneReport()
{
    tagReport report;
    report.deviceId = "D1";
    report.deviceName = "Yard DVR";
    report.channelId = "101";
    report.channelName = "Gate 1";
    report.organise = "North Wing";
    report.alarmType = kMotion;
    return report;
}

tagVerify GateOneVerify()
{
    tagVerify verify;
    verify.deviceId = "D1";
    verify.channelId = "101";
    verify.alarmType = kMotion;
    return verify;
}

struct tagSent
{
    int receiver = 0;
    std::string text;
    tagLogicMsg record{};
};

// A Tunnel request as the module receives it: the code, the receiver at 8,
// the text's block at 16 and zeros everywhere else.
testing::AssertionResult IsTunnelRequest(const tagLogicMsg& record, int code)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(&record);
    if (record.code != code)
        return testing::AssertionFailure() << "code " << record.code;
    if (record.GetInt(TunnelField::kText) == 0)
        return testing::AssertionFailure() << "no block at offset 16";
    for (size_t at = 0; at < tagLogicMsg::kSize; ++at) {
        const bool field = at < 4 || (at >= 8 && at < 12) || (at >= 16 && at < 20);
        if (!field && bytes[at] != 0)
            return testing::AssertionFailure() << "byte " << at << " is " << int(bytes[at]);
    }
    return testing::AssertionSuccess();
}

std::string T(const wchar_t* key)
{
    return kavo::ToNarrow(CInitLanguage::GetInstance()->GetText(key).GetString());
}

class CdsForwardAcceptance : public OperatorWorldFixture
{
protected:
    std::shared_ptr<CSimWorld> MakeWorld() override { return CdsWorld(); }

    void SetUp() override
    {
        OperatorWorldFixture::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(LogInWithTheAlarmCentre());
    }

    void TearDown() override
    {
        if (theApp.m_pLoginDlg == &m_login)
            theApp.m_pLoginDlg = m_loginBefore;
        OperatorWorldFixture::TearDown();
    }

    // The operator logs in and opens his alarm centre from the bottom bar.
    // The program keeps the dialog he logged in through, which names him.
    void LogInWithTheAlarmCentre()
    {
        GrantRights(L"operator", {10});
        ASSERT_EQ(LogInThroughTheDialog(L"operator", L"operator"), IDOK);
        Settle();
        DorvanSetAlarmSchedule(StandIn(*m_context), false);
        m_login.m_strUserName = L"operator";
        m_loginBefore = std::exchange(theApp.m_pLoginDlg, &m_login);
        m_panel.GetBottomBar()->SendMessage(WM_COMMAND, IDC_BAR_ALARM);
        Settle();
        ASSERT_NE(dynamic_cast<CAlarmDlg*>(m_context->GetWindow(SLOT_ALARM)), nullptr);
        ASSERT_TRUE(Centre().IsWindowVisible());
        DorvanClearPostedRequests(StandIn(*m_context));
    }

    CAlarmDlg& Centre() { return *dynamic_cast<CAlarmDlg*>(m_context->GetWindow(SLOT_ALARM)); }

    void Configure(const AlarmGlobalList& globals, const AlarmRelateList& rules)
    {
        Engine().SetGlobalAlarmList(globals);
        Engine().SetRelationList(rules);
        Settle();
    }

    void Raise(const tagSimAlarm& alarm)
    {
        DorvanWorld()->StartAlarm(alarm);
        Settle();
    }

    // The requests of that code posted since the last clearing.
    std::vector<tagSent> Sent(int code)
    {
        const std::vector<tagLogicMsg> posted = DorvanPostedRequests(StandIn(*m_context));
        const std::vector<std::string> texts = DorvanPostedBlockTexts(StandIn(*m_context));
        std::vector<tagSent> sent;
        for (size_t i = 0; i < posted.size(); ++i)
            if (posted[i].code == code)
                sent.push_back({posted[i].arg1, i < texts.size() ? texts[i] : std::string(), posted[i]});
        return sent;
    }

    static std::vector<int> Receivers(const std::vector<tagSent>& sent)
    {
        std::vector<int> ids;
        for (const tagSent& one : sent)
            ids.push_back(one.receiver);
        return ids;
    }

    static std::vector<std::string> Texts(const std::vector<tagSent>& sent)
    {
        std::vector<std::string> texts;
        for (const tagSent& one : sent)
            texts.push_back(one.text);
        return texts;
    }

    void Forget() { DorvanClearPostedRequests(StandIn(*m_context)); }

    // The row of the alarm list that holds this alarm, or null.
    tagAlarmInfo* Row(const char* deviceId, int channel, int alarmType)
    {
        for (auto& [key, row] : Centre().m_alarms)
            if (std::strcmp(row.deviceId, deviceId) == 0 && row.channel == channel && row.alarmType == alarmType)
                return &row;
        return nullptr;
    }

    // Selects the list line of the row with that key alone.
    void SelectOnly(int key)
    {
        CAlarmInfoListCtrl& list = Centre().m_alarmList;
        for (int item = 0; item < list.GetItemCount(); ++item)
            list.SetItemState(item, static_cast<int>(list.GetItemData(item)) == key ? LVIS_SELECTED : 0,
                              LVIS_SELECTED);
    }

    void Press(UINT id)
    {
        CWnd* button = Centre().GetDlgItem(static_cast<int>(id));
        ASSERT_NE(button, nullptr) << id;
        Centre().SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                             static_cast<LPARAM>(button->GetSafeHwnd().Value()));
        Settle();
    }

    // "AlarmOK" on the row's line alone.
    void ConfirmRow(const tagAlarmInfo& row)
    {
        SelectOnly(row.key);
        Press(CAlarmDlg::kConfirmCommand);
    }

    // "SendCDS": the dialog opened by its command, these boxes ticked.
    CSendCDSDlg* OpenSendCds(const std::vector<int>& ticked)
    {
        Centre().SendMessage(WM_COMMAND, CAlarmDlg::kSendCdsCommand);
        kavo::test::PumpEvents();
        CSendCDSDlg* dialog = Centre().m_sendCds.get();
        if (dialog == nullptr || !dialog->GetSafeHwnd()) {
            ADD_FAILURE() << "the send-to-CDS dialog did not open";
            return nullptr;
        }
        for (int id : ticked) {
            const auto box = dialog->GetCheckBoxes().find(id);
            if (box == dialog->GetCheckBoxes().end()) {
                ADD_FAILURE() << "no box for CDS " << id;
                continue;
            }
            box->second->SetCheck(BST_CHECKED);
        }
        return dialog;
    }

    void ClickSend(CSendCDSDlg& dialog)
    {
        const HWND send = kavo::test::FindChildById(dialog.GetSafeHwnd(), IDC_SEND_CDS_SEND);
        ASSERT_TRUE(send);
        kavo::test::Click(send);
        Settle();
    }

    ScopedTimeZone m_zone{"UTC"};
    CLoginDlg m_login{m_app};
    CLoginDlg* m_loginBefore = nullptr;
};

// --- the report of an alarm (request 804) -------------------------------

// Motion on Gate 1 whose rule links Gate 2 to window 2 with preset 12, a
// camera that left the organisation to window 3, and the IP camera to
// window 4 without a preset: the report names the source, the user, the
// time and each linked channel in the rule's order, the camera that left
// with an empty entry that still counts; nothing but reports goes out.
TEST_F(CdsForwardAcceptance, TheReportNamesTheSourceAndEveryLinkedChannelInTheRulesOrder)
{
    tagAlarmRelate rule = Rule("D1", 0, kMotion, 3, {73});
    rule.channels = {Linked(2, "D1", 1, 102, "12"), Linked(3, "GONE", 0, 555, "1"), Linked(4, "C9", 0, 901, "")};
    Configure({Global(kMotion)}, {rule});

    Raise({"D1", 0, kMotion});

    tagReport expected = GateOneReport();
    expected.linked = {{2, "D1", "102", 1, "hikvisi", 12}, {}, {4, "C9", "901", 0, "dahua", 0}};
    const std::vector<tagSent> reports = Sent(DORVAN_TUNNEL_ALARM);
    ASSERT_EQ(Receivers(reports), std::vector<int>{73});
    EXPECT_EQ(reports[0].text, expected.Text());
    EXPECT_TRUE(IsTunnelRequest(reports[0].record, DORVAN_TUNNEL_ALARM));
    EXPECT_TRUE(Sent(DORVAN_ALARM_TEXT).empty()) << "the rule has no talk or message output";
}

// The rule's CDS ids in its order: the one without its availability flag
// (72) and the one the organisation does not hold (74) get no report, yet
// the alarm keeps all four, so that its confirmation is tried for them too.
TEST_F(CdsForwardAcceptance, AnUnavailableOrUnknownCdsGetsNoReportButStaysWithTheAlarm)
{
    Configure({Global(kMotion)}, {Rule("D1", 0, kMotion, 3, {73, 72, 74, 71})});

    Raise({"D1", 0, kMotion});

    const std::vector<tagSent> reports = Sent(DORVAN_TUNNEL_ALARM);
    EXPECT_EQ(Receivers(reports), (std::vector<int>{73, 71}));
    EXPECT_EQ(Texts(reports), std::vector<std::string>(2, GateOneReport().Text()));
    const tagAlarmInfo* row = Row("D1", 0, kMotion);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->forwards, (std::vector<int>{73, 72, 74, 71}));

    Forget();
    ConfirmRow(*row);
    const std::vector<tagSent> verifies = Sent(DORVAN_TUNNEL_ALARM_VERIFY);
    EXPECT_EQ(Receivers(verifies), (std::vector<int>{73, 71}));
}

// Only the user's name of at most 63 characters goes into the report and
// the verification.
TEST_F(CdsForwardAcceptance, ReportAndVerificationNameTheUserInAtMost63Characters)
{
    const std::string name(70, 'u');
    m_login.m_strUserName = CString(std::wstring(name.begin(), name.end()).c_str());
    Configure({Global(kMotion)}, {Rule("D1", 0, kMotion, 3, {73})});

    Raise({"D1", 0, kMotion});
    tagReport report = GateOneReport();
    report.user = name.substr(0, 63);
    EXPECT_EQ(Texts(Sent(DORVAN_TUNNEL_ALARM)), std::vector<std::string>{report.Text()});

    Forget();
    const tagAlarmInfo* row = Row("D1", 0, kMotion);
    ASSERT_NE(row, nullptr);
    ConfirmRow(*row);
    tagVerify verify = GateOneVerify();
    verify.user = name.substr(0, 63);
    EXPECT_EQ(Texts(Sent(DORVAN_TUNNEL_ALARM_VERIFY)), std::vector<std::string>{verify.Text()});
}

// Each kind of source, matched by its rule under the class rule, is named
// by its class in the report and, confirmed with "AlarmOK", in the
// verification ("AlarmOK" leaves a bank unit's alarm as it is).
struct tagSourceCase
{
    const char* name;
    tagSimAlarm alarm;
    int globalKind;
    tagAlarmRelate rule;
    int deviceClass;
    const char* deviceName;
    const char* organise;
    const char* channelId;   // null: not looked at
    const char* channelName;
    const char* deviceType;
};

tagAlarmRelate WithLinkedGateTwo(tagAlarmRelate rule)
{
    rule.channels = {Linked(1, "D1", 1, 102, "")};
    return rule;
}

class CdsSourceNaming : public CdsForwardAcceptance, public testing::WithParamInterface<tagSourceCase>
{
};

TEST_P(CdsSourceNaming, TheReportAndTheVerificationNameTheSourceByItsClass)
{
    const tagSourceCase& c = GetParam();
    Configure({Global(c.globalKind)}, {c.rule});

    Raise(c.alarm);

    const std::vector<tagSent> reports = Sent(DORVAN_TUNNEL_ALARM);
    ASSERT_EQ(Receivers(reports), std::vector<int>{73});
    CTNLAlarm report;
    ASSERT_TRUE(report.Parse(reports[0].text.c_str())) << reports[0].text;
    EXPECT_STREQ(report.DeviceID, c.alarm.sourceId.c_str());
    EXPECT_STREQ(report.DeviceName, c.deviceName);
    if (c.channelId) {
        EXPECT_STREQ(report.ChannelID, c.channelId);
    }
    EXPECT_STREQ(report.ChannelName, c.channelName);
    EXPECT_STREQ(report.DeviceType, c.deviceType);
    EXPECT_STREQ(report.OrganiseName, c.organise);
    EXPECT_EQ(report.ChannelIndex, c.alarm.channel);
    EXPECT_EQ(report.AlarmType, c.alarm.kind);
    EXPECT_EQ(report.DevClass, c.deviceClass);
    EXPECT_EQ(report.AlarmLevel, 0);

    tagAlarmInfo* row = Row(c.alarm.sourceId.c_str(), c.alarm.channel, c.alarm.kind);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->forwards, std::vector<int>{73});
    Forget();
    ConfirmRow(*row);
    const std::vector<tagSent> verifies = Sent(DORVAN_TUNNEL_ALARM_VERIFY);
    if (c.deviceClass == 3) {
        EXPECT_TRUE(verifies.empty()) << "\"AlarmOK\" leaves a bank unit's alarm as it is";
        EXPECT_NE(Row(c.alarm.sourceId.c_str(), c.alarm.channel, c.alarm.kind), nullptr);
        return;
    }
    ASSERT_EQ(Receivers(verifies), std::vector<int>{73});
    EXPECT_TRUE(IsTunnelRequest(verifies[0].record, DORVAN_TUNNEL_ALARM_VERIFY));
    CTNLAlarmVerify verify;
    ASSERT_TRUE(verify.Parse(verifies[0].text.c_str())) << verifies[0].text;
    EXPECT_STREQ(verify.DeviceID, c.alarm.sourceId.c_str());
    if (c.channelId) {
        EXPECT_STREQ(verify.ChannelID, c.channelId);
    }
    EXPECT_STREQ(verify.DeviceType, c.deviceType);
    EXPECT_EQ(verify.ChannelIndex, c.alarm.channel);
    EXPECT_EQ(verify.AlarmType, c.alarm.kind);
    EXPECT_EQ(verify.DevClass, c.deviceClass);
    EXPECT_EQ(verify.AlarmTime, report.AlarmTime);
}

std::vector<tagSourceCase> SourceCases()
{
    return {
        tagSourceCase{"VideoLossOfAChannel", kGateTwoLoss, 1, Rule("D1", 1, 1, 3), 1, "Yard DVR", "North Wing",
            "102", "Gate 2", ""},
        tagSourceCase{"AlarmInputOfARecorder", kDoorInput, 4, Rule("D1", 1, 4, 4), 1, "Yard DVR",
            "North Wing", "1", "Door", ""},
        tagSourceCase{"CoverOfAnIpCamera", kLobbyCover, 2, Rule("C9", 0, 2, 3), 1, "Lobby cam", "North Wing",
            "C9", "Lobby cam", "IPC"},
        tagSourceCase{"InputOfAnIpCamera", kLobbyInput, 4, Rule("C9", 0, 4, 4), 1, "Lobby cam", "North Wing",
            "C9", "Lobby cam", "IPC"},
        tagSourceCase{"DisconnectionOfARecorder", kRecorderDown, 5, Rule("D1", 0, 5, 3), 1, "Yard DVR",
            "North Wing", "D1", "Yard DVR", ""},
        tagSourceCase{"ZoneOfAnAlarmHost", kZoneA, 6, Rule("H1", 1, 4, 5), 2, "Vault host", "HQ", "501",
            "Zone A", ""},
        tagSourceCase{"DisconnectionOfAnAlarmHost", kHostDown, 5, Rule("H1", 0, 5, 6), 2, "Vault host", "HQ",
            "H1", "Vault host", ""},
        tagSourceCase{"AlarmOfABankUnit", kCardAlarm, 7, WithLinkedGateTwo(Rule("M1", 1, 8, 8)), 3,
            "Bank ATM", "HQ", nullptr, "Slot", ""},
    };
}

INSTANTIATE_TEST_SUITE_P(
    Sources, CdsSourceNaming,
    testing::ValuesIn(SourceCases()),
    [](const testing::TestParamInfo<tagSourceCase>& info) { return std::string(info.param.name); });

// --- what decides whether an alarm is reported --------------------------

// One input changed from a configuration that reports the alarm: the
// global setting of the alarm's index and its output switch, the rule's
// device id, channel, kind and node type. Reported, the alarm keeps the
// rule's CDS ids; not reported, nothing goes out and it keeps none.
struct tagDecideCase
{
    const char* name;
    tagSimAlarm alarm;
    AlarmGlobalList globals;
    tagAlarmRelate rule;
    bool reported;
};

class CdsForwardDecision : public CdsForwardAcceptance, public testing::WithParamInterface<tagDecideCase>
{
};

TEST_P(CdsForwardDecision, OnlyAMatchingSwitchedOnSettingAndRuleReportTheAlarm)
{
    const tagDecideCase& c = GetParam();
    tagAlarmRelate rule = c.rule;
    rule.tts = {Talk("10.1.1.1", 5000, 1)};
    rule.send = {Sms("10.1.1.2", 6000, "555")};
    Configure(c.globals, {rule});

    Raise(c.alarm);

    const tagAlarmInfo* row = Row(c.alarm.sourceId.c_str(), c.alarm.channel, c.alarm.kind);
    if (c.reported) {
        EXPECT_EQ(Receivers(Sent(DORVAN_TUNNEL_ALARM)), std::vector<int>{73});
        ASSERT_NE(row, nullptr) << "the alarm reached the list";
        EXPECT_EQ(row->forwards, (std::vector<int>{73, 72}));
    } else {
        EXPECT_TRUE(Sent(DORVAN_TUNNEL_ALARM).empty());
        EXPECT_TRUE(Sent(DORVAN_ALARM_TEXT).empty());
        if (row != nullptr) {
            EXPECT_TRUE(row->forwards.empty());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, CdsForwardDecision,
    testing::Values(
        tagDecideCase{"MatchingMotion", kGateOneMotion, {Global(3)}, Rule("D1", 0, 3, 3, {73, 72}), true},
        tagDecideCase{"OutputSwitchOff", kGateOneMotion, {Global(3, kLinkedVideoSwitch)}, Rule("D1", 0, 3, 3, {73, 72}),
                      false},
        tagDecideCase{"NoSettingOfTheKind", kGateOneMotion, {Global(1), Global(4)}, Rule("D1", 0, 3, 3, {73, 72}),
                      false},
        tagDecideCase{"FirstSettingOfTheKindOff", kGateOneMotion, {Global(3, kLinkedVideoSwitch), Global(3)},
                      Rule("D1", 0, 3, 3, {73, 72}), false},
        tagDecideCase{"RuleOfAnotherChannel", kGateOneMotion, {Global(3)}, Rule("D1", 1, 3, 3, {73, 72}), false},
        tagDecideCase{"RuleOfTheIdInOtherCase", kGateOneMotion, {Global(3)}, Rule("d1", 0, 3, 3, {73, 72}), false},
        tagDecideCase{"RuleOfAnotherKind", kGateOneMotion, {Global(3)}, Rule("D1", 0, 1, 3, {73, 72}), false},
        tagDecideCase{"RuleOfAHostZoneForADevice", kGateOneMotion, {Global(3)}, Rule("D1", 0, 3, 5, {73, 72}), false},
        tagDecideCase{"HostZoneUnderSettingSix", kZoneA, {Global(6)}, Rule("H1", 1, 4, 5, {73, 72}), true},
        tagDecideCase{"HostZoneUnderSettingFourOnly", kZoneA, {Global(4)}, Rule("H1", 1, 4, 5, {73, 72}), false},
        tagDecideCase{"HostZoneWithARuleOfKindSix", kZoneA, {Global(6)}, Rule("H1", 1, 6, 5, {73, 72}), false},
        tagDecideCase{"HostZoneWithARuleOfAnInput", kZoneA, {Global(6)}, Rule("H1", 1, 4, 4, {73, 72}), false},
        tagDecideCase{"HostDownWithAHostRule", kHostDown, {Global(5)}, Rule("H1", 0, 5, 6, {73, 72}), true},
        tagDecideCase{"HostDownWithAChannelRule", kHostDown, {Global(5)}, Rule("H1", 0, 5, 3, {73, 72}), false},
        tagDecideCase{"RecorderDownWithADeviceRule", kRecorderDown, {Global(5)}, Rule("D1", 0, 5, 2, {73, 72}), true},
        tagDecideCase{"RecorderDownWithAnInputRule", kRecorderDown, {Global(5)}, Rule("D1", 0, 5, 4, {73, 72}), true},
        tagDecideCase{"RecorderDownWithAHostRule", kRecorderDown, {Global(5)}, Rule("D1", 0, 5, 6, {73, 72}), false},
        tagDecideCase{"BankAlarmUnderSettingSeven", kCardAlarm, {Global(7)},
                      WithLinkedGateTwo(Rule("M1", 1, 8, 8, {73, 72})), true},
        tagDecideCase{"BankAlarmUnderSettingEightOnly", kCardAlarm, {Global(8)},
                      WithLinkedGateTwo(Rule("M1", 1, 8, 8, {73, 72})), false},
        tagDecideCase{"BankAlarmWithARuleOfAChannel", kCardAlarm, {Global(7)},
                      WithLinkedGateTwo(Rule("M1", 1, 8, 3, {73, 72})), false},
        tagDecideCase{"BankAlarmWithARuleOfKindSeven", kCardAlarm, {Global(7)},
                      WithLinkedGateTwo(Rule("M1", 1, 7, 8, {73, 72})), false},
        tagDecideCase{"RecorderChannelMissing", kRecorderMotionOnChannel5, {Global(3)}, Rule("D1", 5, 3, 3, {73, 72}),
                      false},
        tagDecideCase{"IpCameraChannelMissing", kLobbyMotionOnChannel3, {Global(3)}, Rule("C9", 3, 3, 3, {73, 72}),
                      true}),
    [](const testing::TestParamInfo<tagDecideCase>& info) { return std::string(info.param.name); });

// --- the alarm texts to talk and message outputs (request 802) ----------

// Request 802 as a talk output (kind 1) or a message output (kind 0) receives it.
tagLogicMsg TalkRequest(const char* ip, int port, int language, const std::string& spoken)
{
    tagLogicMsg request = MakeLogicMsg(DORVAN_ALARM_TEXT);
    request.SetInt(8, port);
    request.SetInt(12, 1);
    request.SetText(48, 32, ip);
    request.SetInt(304, language);
    request.SetText(308, 764, spoken);
    return request;
}

tagLogicMsg MessageRequest(const char* ip, int port, const char* telephone, const std::string& message)
{
    tagLogicMsg request = MakeLogicMsg(DORVAN_ALARM_TEXT);
    request.SetInt(8, port);
    request.SetInt(12, 0);
    request.SetText(48, 32, ip);
    request.SetText(304, 32, telephone);
    request.SetText(336, 736, message);
    return request;
}

testing::AssertionResult SameRecord(const tagLogicMsg& actual, const tagLogicMsg& expected)
{
    const auto* a = reinterpret_cast<const unsigned char*>(&actual);
    const auto* e = reinterpret_cast<const unsigned char*>(&expected);
    for (size_t at = 0; at < tagLogicMsg::kSize; ++at)
        if (a[at] != e[at])
            return testing::AssertionFailure()
                   << "byte " << at << " is " << int(a[at]) << ", expected " << int(e[at]) << "; spoken \""
                   << actual.GetText(308, 764) << "\", message \"" << actual.GetText(336, 736) << "\"";
    return testing::AssertionSuccess();
}

// "Now" written out as the spoken text and the message text begin.
std::string SpokenNow()
{
    return "2027" + T(L"Year") + "1" + T(L"Month") + "15" + T(L"Day") + "8" + T(L"Hour") + "0" + T(L"Minute") + "0" +
           T(L"Second");
}

std::string MessageNow()
{
    return std::string(kAlarmTime) + T(L"Alarm");
}

struct tagTextCase
{
    const char* name;
    tagSimAlarm alarm;
    int globalKind;
    tagAlarmRelate rule;
    std::function<std::string()> spoken;    // after "now"
    std::function<std::string()> message;   // after "now" and "Alarm"
};

class CdsAlarmTexts : public CdsForwardAcceptance, public testing::WithParamInterface<tagTextCase>
{
};

// The rule's two talk outputs and two message outputs, in its order after
// the report: each talk output gets the spoken text with its language, each
// message output the message with its telephone number.
TEST_P(CdsAlarmTexts, EachOutputGetsTheTextOfTheAlarmsKind)
{
    const tagTextCase& c = GetParam();
    tagAlarmRelate rule = c.rule;
    rule.tts = {Talk("10.1.1.1", 5000, 2), Talk("10.1.1.3", 5001, 4)};
    rule.send = {Sms("10.1.1.2", 6000, "13800000000"), Sms("10.1.1.4", 6001, "13900000000")};
    Configure({Global(c.globalKind)}, {rule});

    Raise(c.alarm);

    std::vector<int> order;
    for (const tagLogicMsg& request : DorvanPostedRequests(StandIn(*m_context)))
        if (request.code == DORVAN_TUNNEL_ALARM || request.code == DORVAN_ALARM_TEXT)
            order.push_back(request.code == DORVAN_ALARM_TEXT ? request.GetInt(8) : request.code);
    EXPECT_EQ(order, (std::vector<int>{DORVAN_TUNNEL_ALARM, 5000, 5001, 6000, 6001}));
    const std::vector<tagSent> texts = Sent(DORVAN_ALARM_TEXT);
    ASSERT_EQ(texts.size(), 4u);
    const std::string spoken = SpokenNow() + c.spoken();
    const std::string message = MessageNow() + c.message();
    EXPECT_TRUE(SameRecord(texts[0].record, TalkRequest("10.1.1.1", 5000, 2, spoken)));
    EXPECT_TRUE(SameRecord(texts[1].record, TalkRequest("10.1.1.3", 5001, 4, spoken)));
    EXPECT_TRUE(SameRecord(texts[2].record, MessageRequest("10.1.1.2", 6000, "13800000000", message)));
    EXPECT_TRUE(SameRecord(texts[3].record, MessageRequest("10.1.1.4", 6001, "13900000000", message)));
}

// How a channel's or a device's alarm ends the spoken text, and how the
// message names the kind, the device and the channel.
std::function<std::string()> SpokenOfChannel(const char* device, const char* channel, const wchar_t* closing)
{
    return [=] { return T(L"Device") + device + T(L"Be long Channel") + channel + T(closing); };
}

std::function<std::string()> SpokenOfDevice(const char* device, const wchar_t* closing)
{
    return [=] { return T(L"Device") + device + T(closing); };
}

std::function<std::string()> MessageOfChannel(std::function<std::string()> kind, const char* device,
                                              const char* channel)
{
    return [=] {
        return "(" + kind() + ")! " + T(L"Device") + ": " + device + ", " + T(L"Channel") + ": " + channel;
    };
}

std::function<std::string()> Translated(const wchar_t* key)
{
    return [=] { return T(key); };
}

std::vector<tagTextCase> TextCases()
{
    return {
        tagTextCase{"VideoLoss", kGateTwoLoss, 1, Rule("D1", 1, 1, 3),
            SpokenOfChannel("Yard DVR", "Gate 2", L"Go Down VideoLose"),
            MessageOfChannel(Translated(L"VideoLose"), "Yard DVR", "Gate 2")},
        tagTextCase{"CoverOfARecorder", kGateOneCover, 2, Rule("D1", 0, 2, 3),
            SpokenOfChannel("Yard DVR", "Gate 1", L"Go Down Video Cover"),
            MessageOfChannel(Translated(L"Video Cover"), "Yard DVR", "Gate 1")},
        tagTextCase{"CoverOfAnIpCamera", kLobbyCover, 2, Rule("C9", 0, 2, 3),
            SpokenOfDevice("Lobby cam", L"Go Down Video Covere"),
            MessageOfChannel(Translated(L"Video Cover"), "Lobby cam", "Lobby cam")},
        tagTextCase{"Motion", kGateOneMotion, 3, Rule("D1", 0, 3, 3),
            SpokenOfChannel("Yard DVR", "Gate 1", L"Go Down Motion Detect"),
            MessageOfChannel(Translated(L"Motion Detect"), "Yard DVR", "Gate 1")},
        tagTextCase{"InputOfARecorder", kDoorInput, 4, Rule("D1", 1, 4, 4),
            SpokenOfChannel("Yard DVR", "Door", L"Go Down OuterAlarm"),
            MessageOfChannel(Translated(L"OuterAlarm"), "Yard DVR", "Door")},
        tagTextCase{"InputOfAnIpCamera", kLobbyInput, 4, Rule("C9", 0, 4, 4),
            SpokenOfDevice("Lobby cam", L"Go Down OuterAlarm"),
            MessageOfChannel(Translated(L"OuterAlarm"), "Lobby cam", "Lobby door")},
        tagTextCase{"DisconnectionOfARecorder", kRecorderDown, 5, Rule("D1", 0, 5, 3),
            SpokenOfDevice("Yard DVR", L"Go Down Discon"),
            [] { return "(" + T(L"Discon") + ")! " + T(L"Device") + ": Yard DVR"; }},
        tagTextCase{"ZoneOfAnAlarmHost", kZoneA, 6, Rule("H1", 1, 4, 5),
            SpokenOfChannel("Vault host", "Zone A", L"Go Down HostAlarm"),
            MessageOfChannel(Translated(L"HostAlarm"), "Vault host", "Zone A")},
        tagTextCase{"DisconnectionOfAnAlarmHost", kHostDown, 5, Rule("H1", 0, 5, 6),
            SpokenOfDevice("Vault host", L"Go Down Discon"),
            [] { return "(" + T(L"Discon") + ")! " + T(L"Device") + ": Vault host"; }},
        tagTextCase{"AlarmOfABankUnit", kCardAlarm, 7, WithLinkedGateTwo(Rule("M1", 1, 8, 8)),
            SpokenOfChannel("Bank ATM", "Slot", L"Go Down HostAlarm"),
            MessageOfChannel([] { return kavo::ToNarrow(GetIDmsAlarmName(kIdmsCard).GetString()); }, "Bank ATM",
                             "Slot")},
    };
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CdsAlarmTexts,
    testing::ValuesIn(TextCases()),
    [](const testing::TestParamInfo<tagTextCase>& info) { return std::string(info.param.name); });

// An external alarm of the IP camera on an input it does not have: the
// camera alone names the report, which goes, but no text names the input.
TEST_F(CdsForwardAcceptance, AnExternalAlarmOfAnInputTheCameraLacksIsReportedWithoutTexts)
{
    tagAlarmRelate rule = Rule("C9", 2, 4, 4, {73});
    rule.tts = {Talk("10.1.1.1", 5000, 1)};
    rule.send = {Sms("10.1.1.2", 6000, "555")};
    Configure({Global(4)}, {rule});

    Raise({"C9", 2, kInput});

    EXPECT_EQ(Receivers(Sent(DORVAN_TUNNEL_ALARM)), std::vector<int>{73});
    EXPECT_TRUE(Sent(DORVAN_ALARM_TEXT).empty());
}

// --- the verification of a confirmed alarm (request 805) ----------------

// However the alarm is confirmed, its verification goes to the CDS servers
// it was reported to that are available, in the rule's order.
struct tagConfirmCase
{
    const char* name;
    std::function<void(CdsForwardAcceptance&, const tagAlarmInfo&)> confirm;
};

class CdsConfirmation : public CdsForwardAcceptance, public testing::WithParamInterface<tagConfirmCase>
{
public:
    using CdsForwardAcceptance::ConfirmRow;
    using CdsForwardAcceptance::Press;
    using CdsForwardAcceptance::Centre;
};

TEST_P(CdsConfirmation, TheVerificationGoesToTheCdsTheAlarmWasReportedTo)
{
    Configure({Global(kMotion)}, {Rule("D1", 0, kMotion, 3, {73, 72, 74, 71})});
    Raise({"D1", 0, kMotion});
    const tagAlarmInfo* row = Row("D1", 0, kMotion);
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(row->linkage, 1);
    Forget();

    GetParam().confirm(*this, *row);

    const std::vector<tagSent> verifies = Sent(DORVAN_TUNNEL_ALARM_VERIFY);
    EXPECT_EQ(Receivers(verifies), (std::vector<int>{73, 71}));
    EXPECT_EQ(Texts(verifies), std::vector<std::string>(2, GateOneVerify().Text()));
    for (const tagSent& one : verifies)
        EXPECT_TRUE(IsTunnelRequest(one.record, DORVAN_TUNNEL_ALARM_VERIFY));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, CdsConfirmation,
    testing::Values(
        tagConfirmCase{"AlarmOkOnItsRow",
                       [](CdsForwardAcceptance& test, const tagAlarmInfo& row) {
                           static_cast<CdsConfirmation&>(test).ConfirmRow(row);
                       }},
        tagConfirmCase{"ConfirmOfTheToolStrip",
                       [](CdsForwardAcceptance& test, const tagAlarmInfo&) {
                           CAlarmDlg& centre = static_cast<CdsConfirmation&>(test).Centre();
                           ASSERT_NE(centre.m_relateTool, nullptr);
                           const HWND button = kavo::test::FindChildById(centre.m_relateTool->GetSafeHwnd(),
                                                                         CRelateWndToolDlg::kConfirmId);
                           centre.m_relateTool->SendMessage(WM_COMMAND,
                                                            MAKEWPARAM(CRelateWndToolDlg::kConfirmId, BN_CLICKED),
                                                            static_cast<LPARAM>(button.Value()));
                           kavo::test::PumpEvents();
                       }},
        tagConfirmCase{"ConfirmAllInTheLinkageView",
                       [](CdsForwardAcceptance& test, const tagAlarmInfo&) {
                           auto& self = static_cast<CdsConfirmation&>(test);
                           ASSERT_EQ(self.Centre().m_alarmFilter, 7);
                           self.Press(CAlarmDlg::kConfirmAllCommand);
                           ASSERT_TRUE(kavo::test::PumpUntil([&] { return !self.Centre().IsConfirmingAll(); }));
                       }}),
    [](const testing::TestParamInfo<tagConfirmCase>& info) { return std::string(info.param.name); });

// An alarm whose linkage time runs out (its linked video shown for 30 s)
// ends by itself: its verification goes as if it had been confirmed.
TEST_F(CdsForwardAcceptance, AnAlarmWhoseLinkageRunsOutIsVerifiedToTheCdsItWasReportedTo)
{
    tagAlarmGlobal motion = Global(kMotion);
    motion.videoOptions = 0x2;
    motion.videoDuration = 30;
    Configure({motion}, {WithLinkedGateTwo(Rule("D1", 0, kMotion, 3, {73, 72, 74, 71}))});
    Raise({"D1", 0, kMotion});
    ASSERT_EQ(Receivers(Sent(DORVAN_TUNNEL_ALARM)), (std::vector<int>{73, 71}));
    Forget();

    for (int second = 0; second < 60 && Sent(DORVAN_TUNNEL_ALARM_VERIFY).empty(); ++second) {
        kavo::CClock::Advance(1000);
        Settle();
    }

    const std::vector<tagSent> verifies = Sent(DORVAN_TUNNEL_ALARM_VERIFY);
    EXPECT_EQ(Receivers(verifies), (std::vector<int>{73, 71}));
    EXPECT_EQ(Texts(verifies), std::vector<std::string>(2, GateOneVerify().Text()));
}

// An alarm whose report reached no CDS server is confirmed without a
// verification: its rule names none, or the kind's output switch is off.
struct tagQuietConfirmCase
{
    const char* name;
    int actions;
    std::vector<int32_t> cds;
};

class CdsQuietConfirmation : public CdsForwardAcceptance, public testing::WithParamInterface<tagQuietConfirmCase>
{
};

TEST_P(CdsQuietConfirmation, ConfirmingAnAlarmReportedToNoCdsSendsNoVerification)
{
    Configure({Global(kMotion, GetParam().actions)}, {Rule("D1", 0, kMotion, 3, GetParam().cds)});
    Raise({"D1", 0, kMotion});
    const tagAlarmInfo* row = Row("D1", 0, kMotion);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->forwards.empty());

    ConfirmRow(*row);

    EXPECT_TRUE(Sent(DORVAN_TUNNEL_ALARM).empty());
    EXPECT_TRUE(Sent(DORVAN_TUNNEL_ALARM_VERIFY).empty());
}

INSTANTIATE_TEST_SUITE_P(Reports, CdsQuietConfirmation,
                         testing::Values(tagQuietConfirmCase{"RuleWithoutCds", kOutputSwitch | kLinkedVideoSwitch, {}},
                                         tagQuietConfirmCase{"OutputSwitchOff", kLinkedVideoSwitch, {73}}),
                         [](const testing::TestParamInfo<tagQuietConfirmCase>& info) {
                             return std::string(info.param.name);
                         });

// The alarm's channel leaves the organisation between the report and the
// confirmation, the device staying: the verification of a disconnection or
// of an IP camera names the device alone and still goes.
struct tagChannelGoneCase
{
    const char* name;
    tagSimAlarm alarm;
    int globalKind;
    tagAlarmRelate rule;
    tagSimDevice remaining;   // the device as it stays, without the channel
    tagVerify verify;
};

class CdsChannelGone : public CdsForwardAcceptance, public testing::WithParamInterface<tagChannelGoneCase>
{
};

TEST_P(CdsChannelGone, AVerificationNamingTheDeviceGoesAfterTheChannelLeft)
{
    const tagChannelGoneCase& c = GetParam();
    Configure({Global(c.globalKind)}, {c.rule});
    Raise(c.alarm);
    ASSERT_EQ(Receivers(Sent(DORVAN_TUNNEL_ALARM)), std::vector<int>{73});
    DorvanWorld()->SetDevice(c.remaining);
    Settle();
    const tagAlarmInfo* row = Row(c.alarm.sourceId.c_str(), c.alarm.channel, c.alarm.kind);
    ASSERT_NE(row, nullptr) << "the alarm stays in the list";
    Forget();

    ConfirmRow(*row);

    EXPECT_EQ(Texts(Sent(DORVAN_TUNNEL_ALARM_VERIFY)), std::vector<std::string>{c.verify.Text()});
}

tagSimDevice RecorderWithGateTwoOnly()
{
    tagSimDevice dvr = *CdsWorld()->FindDevice("D1");
    dvr.channels = {{1, "Gate 2", 102, "1"}};
    return dvr;
}

tagSimDevice CameraWithoutChannels()
{
    tagSimDevice camera = *CdsWorld()->FindDevice("C9");
    camera.channels.clear();
    return camera;
}

tagVerify DeviceVerify(const char* deviceId, const char* type, int alarmType)
{
    tagVerify verify;
    verify.deviceId = deviceId;
    verify.channelId = deviceId;
    verify.deviceType = type;
    verify.alarmType = alarmType;
    return verify;
}

std::vector<tagChannelGoneCase> ChannelGoneCases()
{
    return {
        tagChannelGoneCase{"DisconnectionOfARecorder", kRecorderDown, 5, Rule("D1", 0, 5, 3),
            RecorderWithGateTwoOnly(), DeviceVerify("D1", "", kDiscon)},
        tagChannelGoneCase{"CoverOfAnIpCamera", kLobbyCover, 2, Rule("C9", 0, 2, 3),
            CameraWithoutChannels(), DeviceVerify("C9", "IPC", kCover)},
    };
}

INSTANTIATE_TEST_SUITE_P(
    Sources, CdsChannelGone,
    testing::ValuesIn(ChannelGoneCases()),
    [](const testing::TestParamInfo<tagChannelGoneCase>& info) { return std::string(info.param.name); });

// "Confirm All" under a kind filter tells every available CDS server (not
// 72, not the VMS) once that the kind's alarms are confirmed: no source, no
// time, the kind and class of the filter. In the linkage view it does not.
struct tagAllCase
{
    int filter;
    int alarmType;
    int deviceClass;
    bool sent;
};

class CdsConfirmAll : public CdsForwardAcceptance, public testing::WithParamInterface<tagAllCase>
{
};

TEST_P(CdsConfirmAll, ConfirmAllTellsEveryCdsTheFilteredKind)
{
    const tagAllCase& c = GetParam();
    Centre().FilterAlarmList(c.filter);
    ASSERT_EQ(Centre().m_alarmFilter, c.filter);

    Press(CAlarmDlg::kConfirmAllCommand);
    ASSERT_TRUE(kavo::test::PumpUntil([&] { return !Centre().IsConfirmingAll(); }));

    const std::vector<tagSent> verifies = Sent(DORVAN_TUNNEL_ALARM_VERIFY);
    if (!c.sent) {
        EXPECT_TRUE(verifies.empty());
        return;
    }
    std::vector<int> receivers = Receivers(verifies);
    std::sort(receivers.begin(), receivers.end());
    EXPECT_EQ(receivers, (std::vector<int>{71, 73}));
    tagVerify expected;
    expected.time = "1970-01-01 00:00:00";
    expected.alarmType = c.alarmType;
    expected.deviceClass = c.deviceClass;
    EXPECT_EQ(Texts(verifies), std::vector<std::string>(verifies.size(), expected.Text()));
    for (const tagSent& one : verifies)
        EXPECT_TRUE(IsTunnelRequest(one.record, DORVAN_TUNNEL_ALARM_VERIFY));
}

INSTANTIATE_TEST_SUITE_P(Filters, CdsConfirmAll,
                         testing::Values(tagAllCase{0, 0, 0, true}, tagAllCase{1, 1, 1, true},
                                         tagAllCase{2, 4, 1, true}, tagAllCase{3, 3, 1, true},
                                         tagAllCase{4, 2, 1, true}, tagAllCase{5, 7, 0, true},
                                         tagAllCase{6, 2, 2, true}, tagAllCase{7, 0, 0, false}),
                         [](const testing::TestParamInfo<tagAllCase>& info) {
                             return "Filter" + std::to_string(info.param.filter);
                         });

// --- the manual send to CDS ---------------------------------------------

// Three linked alarms selected, 71 and 73 ticked: each alarm is reported to
// both, the last line's alarm first, and keeps exactly those two ids, so
// that its confirmation reaches them.
TEST_F(CdsForwardAcceptance, SendCdsReportsEachSelectedAlarmToEachTickedCdsAndTheyKeepThem)
{
    Configure({Global(kLoss), Global(kMotion), Global(4)},
              {Rule("D1", 0, kMotion, 3, {72}), Rule("D1", 1, 1, 3, {72}), Rule("D1", 1, 4, 4, {72})});
    Raise({"D1", 0, kMotion});
    kavo::CClock::Advance(1000);
    Raise({"D1", 1, kLoss});
    kavo::CClock::Advance(1000);
    Raise({"D1", 1, kInput});
    CAlarmInfoListCtrl& list = Centre().m_alarmList;
    ASSERT_EQ(list.GetItemCount(), 3);
    for (int item = 0; item < 3; ++item)
        list.SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
    CSendCDSDlg* dialog = OpenSendCds({71, 73});
    ASSERT_NE(dialog, nullptr);
    Forget();

    ClickSend(*dialog);

    const std::vector<tagSent> reports = Sent(DORVAN_TUNNEL_ALARM);
    ASSERT_EQ(reports.size(), 6u);
    std::vector<std::string> order;
    for (const tagSent& one : reports) {
        CTNLAlarm report;
        ASSERT_TRUE(report.Parse(one.text.c_str())) << one.text;
        order.push_back(std::to_string(one.receiver) + ":" + report.DeviceID + "/" +
                        std::to_string(report.ChannelIndex) + "/" + std::to_string(report.AlarmType));
        EXPECT_TRUE(IsTunnelRequest(one.record, DORVAN_TUNNEL_ALARM));
    }
    std::vector<std::string> expected;
    for (int item = list.GetItemCount() - 1; item >= 0; --item) {
        const tagAlarmInfo& row = Centre().m_alarms.at(static_cast<int>(list.GetItemData(item)));
        for (int id : {71, 73})
            expected.push_back(std::to_string(id) + ":" + row.deviceId + "/" + std::to_string(row.channel) + "/" +
                               std::to_string(row.alarmType));
    }
    EXPECT_EQ(order, expected) << "the last line first, each to the ticked servers in their order";
    for (const auto& [key, row] : Centre().m_alarms)
        EXPECT_EQ(row.forwards, (std::vector<int>{71, 73})) << row.deviceId << "/" << row.channel;

    Forget();
    const tagAlarmInfo* motion = Row("D1", 0, kMotion);
    ASSERT_NE(motion, nullptr);
    ConfirmRow(*motion);
    EXPECT_EQ(Receivers(Sent(DORVAN_TUNNEL_ALARM_VERIFY)), (std::vector<int>{71, 73}));
}

// The manual report asks neither the kind's output switch nor for a rule:
// with the switch off it carries the rule's linked channels, without a rule
// none.
struct tagManualCase
{
    const char* name;
    AlarmGlobalList globals;
    AlarmRelateList rules;
    std::vector<tagLinkEntry> linked;
};

class CdsManualSend : public CdsForwardAcceptance, public testing::WithParamInterface<tagManualCase>
{
};

TEST_P(CdsManualSend, TheManualReportGoesWhateverTheSwitchOrTheRule)
{
    const tagManualCase& c = GetParam();
    Configure(c.globals, c.rules);
    Raise({"D1", 0, kMotion});
    const tagAlarmInfo* row = Row("D1", 0, kMotion);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(Sent(DORVAN_TUNNEL_ALARM).empty()) << "no automatic report";
    SelectOnly(row->key);
    CSendCDSDlg* dialog = OpenSendCds({73});
    ASSERT_NE(dialog, nullptr);

    ClickSend(*dialog);

    tagReport expected = GateOneReport();
    expected.linked = c.linked;
    EXPECT_EQ(Texts(Sent(DORVAN_TUNNEL_ALARM)), std::vector<std::string>{expected.Text()});
    EXPECT_EQ(Receivers(Sent(DORVAN_TUNNEL_ALARM)), std::vector<int>{73});
    EXPECT_EQ(row->forwards, std::vector<int>{73});
}

tagAlarmRelate GateOneRuleLinkingGateTwo()
{
    tagAlarmRelate rule = Rule("D1", 0, kMotion, 3, {});
    rule.channels = {Linked(2, "D1", 1, 102, "7")};
    return rule;
}

INSTANTIATE_TEST_SUITE_P(
    Configurations, CdsManualSend,
    testing::Values(tagManualCase{"OutputSwitchOff",
                                  {Global(kMotion, kLinkedVideoSwitch)},
                                  {GateOneRuleLinkingGateTwo()},
                                  {{2, "D1", "102", 1, "hikvisi", 7}}},
                    tagManualCase{"NoRule", {Global(kMotion)}, {}, {}}),
    [](const testing::TestParamInfo<tagManualCase>& info) { return std::string(info.param.name); });

// A ticked server whose availability flag is clear when the report goes
// gets none, but the alarm keeps its id.
TEST_F(CdsForwardAcceptance, SendCdsSkipsATickedServerThatIsNotAvailableButKeepsItsId)
{
    Configure({Global(kMotion)}, {Rule("D1", 0, kMotion, 3, {})});
    Raise({"D1", 0, kMotion});
    const tagAlarmInfo* row = Row("D1", 0, kMotion);
    ASSERT_NE(row, nullptr);
    SelectOnly(row->key);
    CSendCDSDlg* dialog = OpenSendCds({71, 73});
    ASSERT_NE(dialog, nullptr);
    CFLServer* server = GetOrgDirectory(m_context)->FindServer("71");
    ASSERT_NE(server, nullptr);
    server->rights.serverListed = 0;

    ClickSend(*dialog);

    EXPECT_EQ(Receivers(Sent(DORVAN_TUNNEL_ALARM)), std::vector<int>{73});
    EXPECT_EQ(row->forwards, (std::vector<int>{71, 73}));
}

// "SendCDS" does nothing until the session's first organisation message
// has come; then it opens the dialog with the CDS servers to tick.
TEST_F(CdsForwardAcceptance, SendCdsOpensNothingBeforeTheSessionIsReady)
{
    // The session as it stands before its first organisation message: the
    // flags that message sets are down.
    const bool orgDone = firstOrgDone;
    const int loginReady = theApp.m_bLoginReady;
    firstOrgDone = false;
    theApp.m_bLoginReady = 0;
    Centre().SendMessage(WM_COMMAND, CAlarmDlg::kSendCdsCommand);
    kavo::test::PumpEvents();
    EXPECT_FALSE(Centre().m_sendCds && Centre().m_sendCds->GetSafeHwnd());

    firstOrgDone = orgDone;
    theApp.m_bLoginReady = loginReady;
    Centre().SendMessage(WM_COMMAND, CAlarmDlg::kSendCdsCommand);
    kavo::test::PumpEvents();
    ASSERT_TRUE(Centre().m_sendCds && Centre().m_sendCds->GetSafeHwnd());
    EXPECT_TRUE(Centre().m_sendCds->IsWindowVisible());
    EXPECT_EQ(Centre().m_sendCds->GetCheckBoxes().count(71), 1u);
    EXPECT_EQ(Centre().m_sendCds->GetCheckBoxes().count(73), 1u);
    EXPECT_EQ(Centre().m_sendCds->GetCheckBoxes().count(9001), 0u) << "the VMS is no CDS";
}

} // namespace
