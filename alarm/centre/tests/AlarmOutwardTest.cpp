// The alarm centre's outward linkage on the small platform: reports and
// verifications to CDS servers, alarm texts to talk and message outputs,
// the manual send to CDS, and the TV-wall plays and screen messages.

#include "AlarmCentreFixture.h"
#include "CentreRelations.h"
#include "alarm/engine/AlarmVideoWndDlg.h"

#include "alarm/centre/AlarmForwardRules.h"
#include "alarm/centre/AlarmShowBtn.h"
#include "platform/testing/Pump.h"
#include "core/context/OrgFlags.h"
#include "core/events/EventRouting.h"
#include "core/events/WorkerReports.h"
#include "core/roles/LiveStripTargets.h"
#include "core/roles/LiveViewTargets.h"
#include "organisation/tests/TreeTestWorld.h"
#include "organisation/model/FLServer.h"
#include "platform/tolbex/Tolbex.h"
#include "platform/tolbex/TolbexTest.h"
#include "platform/win/Button.h"
#include "res/resource.h"
#include "core/events/IdmsAlarm.h"
#include "testsupport/DoneFill.h"
#include "tvwall/SendCDSDlg.h"
#include "tvwall/TNLAlarm.h"
#include "tvwall/TNLVMSOperate.h"
#include "tvwall/VmsLogins.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <regex>

namespace alarmcentretest {
namespace {

constexpr uint32_t kVmsAddress = 0x0A000009; // 10.0.0.9

// The live view as the TV-wall linkage reaches it: its VMS logins and a
// TV-wall list that has every output.
class CWallPanel : public CWnd, public IManageDlgWallTarget
{
public:
    // Handed out by reference, so the alarm centre and the test work on one set of logins: a
    // handle the centre drops after a failed play is also gone from m_panel.logins.LiveHandles().
    CVmsLogins& GetVmsLogins() override { return logins; }
    // Both arguments are ignored: one switch answers for every server and port, 1 for known and 0
    // for unknown. A test turns knowsScreens off to make all screens unknown to the live view at
    // once.
    int FindVmsServer(const char*, int) const override { return knowsScreens ? 1 : 0; }
    CVmsLogins logins;
    bool knowsScreens = true;
};

// One linked channel of a relation. The channel number, the channel id and the window are separate
// values and the tests keep them different where they can, for example channel 1 with id 102 in
// window 2. The preset is text here but a number in the report, where "12" is read back as PrePos
// 12.
tagCentreLinkedChannel Linked(const char* deviceId, int channel, int channelId, int window, const char* preset = "3")
{
    tagCentreLinkedChannel linked;
    linked.window = window;
    CopyAlarmText(linked.deviceId, deviceId);
    linked.channel = channel;
    linked.channelId = channelId;
    std::snprintf(linked.preset, sizeof linked.preset, "%s", preset);
    return linked;
}

// A talk output. Tests with several outputs give each its own port, because the port is what they
// later use to tell the posted texts apart.
tagCentreRelation::tagTalkOutput Talk(const char* ip, int port, int language)
{
    tagCentreRelation::tagTalkOutput talk;
    std::snprintf(talk.ip, sizeof talk.ip, "%s", ip);
    talk.port = port;
    talk.language = language;
    return talk;
}

// A message output. It differs from a talk output in carrying a telephone number instead of a
// language, and its text is posted with kind 0 where a talk output's has kind 1.
tagCentreRelation::tagMessageOutput Sms(const char* ip, int port, const char* telephone)
{
    tagCentreRelation::tagMessageOutput message;
    std::snprintf(message.ip, sizeof message.ip, "%s", ip);
    message.port = port;
    std::snprintf(message.telephone, sizeof message.telephone, "%s", telephone);
    return message;
}

// The clock that opens each text: spoken with unpadded numbers, written as a time stamp.
const char* const kSpokenClock =
    "^[0-9]{4}Year([1-9]|1[0-2])Month([1-9]|[12][0-9]|3[01])Day([0-9]|1[0-9]|2[0-3])Hour([0-9]|[1-5][0-9])"
    "Minute([0-9]|[1-5][0-9])Second";
// Matches 19 characters: ten for the date, one space, eight for the time. No separator follows it
// in the text, so the tests append the expected wording directly and close with "$", which leaves
// no room for anything extra in between or at the end.
const char* const kMessageClock = "^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}";

// A configured screen with four windows on the wall server of SetUp. The output counts from 0, so
// output 1 is the wall's second screen, "Right". An inUse of 0 leaves all four windows free for an
// alarm.
tagCentreTvScreen Screen(int output, int inUse)
{
    tagCentreTvScreen screen;
    screen.serverId = 9001;
    screen.output = output;
    screen.windowCount = 4;
    screen.inUse = inUse;
    return screen;
}

// One posted request, flattened for comparison. The whole request is kept beside its text because
// the alarm texts are read from fields of the request, while reports, verifications and wall
// messages are read from the text.
struct tagSent
{
    int code;
    int receiver;
    std::string text;
    tagLogicMsg request;
};

class AlarmOutwardTest : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        std::shared_ptr<CSimWorld> world = DorvanWorld();
        // The device is copied, changed and put back with SetDevice. The vendor shows up in the
        // reports' linked channels, and the address in the device information of the direct plays.
        tagSimDevice dvr = *world->FindDevice("D1");
        dvr.manufacturer = "dahua";
        dvr.ipAddress = "10.0.0.20";
        world->SetDevice(dvr);
        tagSimDevice dock;
        dock.id = "D2";
        dock.name = "Dock NVR";
        dock.type = "NVR";
        // Longer than the seven characters the report keeps for a vendor, so a linked channel of
        // this device comes out as "hikvisi".
        dock.manufacturer = "hikvision";
        dock.departmentId = 1;
        dock.channels = {{0, "Dock", 201, "1"}};
        world->SetDevice(dock);
        tagSimDevice roof;
        // The id is made of digits because a screen message carries an IP camera's id as a number.
        // The channel's own id, 905, and its name "Roof" differ from the camera's, so a test can
        // see which of the two was used.
        roof.id = "5005";
        roof.name = "Roof cam";
        roof.type = "IPC";
        roof.manufacturer = "tvt";
        roof.departmentId = 1;
        roof.channels = {{0, "Roof", 905, "2"}};
        world->SetDevice(roof);
        // The iDms unit has a single channel, numbered 1 with id 601, so mixing up the number and
        // the id would show in the reports.
        world->SetIDms({"M1", "Bank ATM", 1, true, {{1, "Slot", "601"}}});
        // The three CDS servers share one address and port and differ only in id and name. Reports
        // can therefore be told apart only by the receiver id of the request.
        for (const char* id : {"71", "72", "73"})
            world->SetServer({id, std::string("Centre ") + id, "CDS", "10.0.0.7", 9000, 1, true, {}, {}});
        tagSimServer vms{"9001", "Wall VMS", "VMS", "10.0.0.9", 9100, 1, true, {}, {}};
        // Two screens, with ids 1 and 2. Relations and configured screens count outputs from 0,
        // while TolbexScreenContent is asked with the screen id, so output 0 is looked up as
        // screen 1 and output 1 as screen 2.
        vms.tvWalls.push_back({1, "Main", {{1, "Left"}, {2, "Right"}}, "", 0, 0, 1});
        world->SetServer(vms);
        // The order matters: the pending work is run and the window's queue emptied before the
        // reload, so no message caused by the changes above arrives in the middle of a test.
        DorvanRunPending(StandIn(*m_context));
        m_context->m_msgWnd.DrainQueue();
        Directory().Reload();
        // Makes 72 the CDS that is configured but not available. It has to follow the reload,
        // since a reload gives the right back: the last test reloads and finds 72 in the list
        // again. Any test that reloads must clear the flag anew if it relies on it.
        Directory().FindServer("72")->rights.serverListed = 0;
        DorvanClearPostedRequests(StandIn(*m_context));
    }

    void TearDown() override
    {
        // The hook goes first. The one set by the stop-all test refers to a local variable of that
        // test's body, which no longer exists here, so a stop during the clean-up must not call
        // it.
        TolbexSetStopHook({});
        // The context holds only a pointer to m_panel, a member of this fixture. The slot is
        // emptied while the panel still exists, ahead of the base class's own clean-up.
        m_context->SetWindow(SLOT_MANAGE, nullptr);
        TOLBEX_CleanUp();
        AlarmCentreFixture::TearDown();
    }

    COrganizationDirectory& Directory() { return *GetOrgDirectory(m_context.get()); }

    // The requests of these codes posted since the last look, with their
    // receiver (offset 8) and Tunnel text.
    std::vector<tagSent> Sent(std::initializer_list<int> codes)
    {
        // The requests and their texts are two lists matched by index, so both are taken together.
        // Reading them leaves them in place: a test can ask for one code and then another, and
        // starts a new count with DorvanClearPostedRequests.
        const std::vector<tagLogicMsg> posted = DorvanPostedRequests(StandIn(*m_context));
        const std::vector<std::string> texts = DorvanPostedBlockTexts(StandIn(*m_context));
        // The outer loop runs over the posted requests, so the result keeps the order of posting
        // whatever the order of the codes asked for. The tests that compare reports, texts and
        // wall messages in sequence depend on this.
        std::vector<tagSent> sent;
        for (size_t i = 0; i < posted.size(); ++i)
            for (int code : codes)
                if (posted[i].code == code)
                    sent.push_back({code, posted[i].arg1, texts[i], posted[i]});
        return sent;
    }

    // Uses EXPECT because a gtest ASSERT cannot return from a function that yields a value. Text
    // that does not parse fails the test, yet the caller still gets an object and can go on
    // reading its fields without a null check.
    static std::unique_ptr<CTNLAlarm> ReadAlarm(const std::string& text)
    {
        auto report = std::make_unique<CTNLAlarm>();
        EXPECT_TRUE(report->Parse(text.c_str())) << text;
        return report;
    }

    // Works as ReadAlarm does, for the verification format: a parse failure is recorded with the
    // offending text and the returned object is not null.
    static std::unique_ptr<CTNLAlarmVerify> ReadVerify(const std::string& text)
    {
        auto verify = std::make_unique<CTNLAlarmVerify>();
        EXPECT_TRUE(verify->Parse(text.c_str())) << text;
        return verify;
    }

    // Both kinds of output travel under the same request code, DORVAN_ALARM_TEXT, but keep their
    // text in different fields. A request of kind 1 is read with Spoken and one of kind 0 with
    // Message.
    static std::string Spoken(const tagLogicMsg& request) { return request.GetText(AlarmTextField::kSpoken, 764); }
    static std::string Message(const tagLogicMsg& request) { return request.GetText(AlarmTextField::kMessage, 736); }

    // Keeps order and duplicates, so a comparison with {71, 71, 71} proves three separate requests
    // to one server and {71, 73} also proves which went first.
    static std::vector<int> Receivers(const std::vector<tagSent>& sent)
    {
        std::vector<int> ids;
        for (const tagSent& one : sent)
            ids.push_back(one.receiver);
        return ids;
    }

    // Motion detection on the DVR's first channel, forwarded to three CDS
    // ids and two outputs.
    void MotionRelation()
    {
        // The setting of kind 3 with the output flag is what lets the alarm go out at all; tests
        // that need silence change the flag here and leave the relation as it is.
        m_engine->globals = {{3, kGlobalAlarmOutput}};
        tagCentreRelation relation = CentreRelation("D1", 0, 3, 3);
        relation.channels = {Linked("D1", 1, 102, 2)};
        // 72 is included although SetUp made it unavailable. ForwardAlarm returns all three ids,
        // but reports are posted to 71 and 73 only, and the same difference appears again when the
        // alarm is verified.
        relation.cdsIds = {71, 72, 73};
        tagCentreRelation::tagTalkOutput talk;
        std::snprintf(talk.ip, sizeof talk.ip, "10.1.1.1");
        talk.port = 5000;
        talk.language = 2;
        relation.talkOutputs = {talk};
        tagCentreRelation::tagMessageOutput message;
        std::snprintf(message.ip, sizeof message.ip, "10.1.1.2");
        message.port = 6000;
        std::snprintf(message.telephone, sizeof message.telephone, "13800000000");
        relation.messageOutputs = {message};
        m_engine->relations = {relation};
    }

    // A failed ASSERT in here ends only this helper, not the calling test, so later expectations
    // of that test may fail as a consequence of the first one.
    void LogInToWall()
    {
        ASSERT_EQ(TOLBEX_Init(), 0);
        // Address and port are those of server "9001". The plays go through the handle this login
        // yields, and the Tolbex checks then look them up under that server id.
        m_panel.logins.AddServer("10.0.0.9", 9100);
        ASSERT_EQ(m_panel.logins.Relogin(&TOLBEX_Login).size(), 1u);
        // From here on the alarm centre reaches the panel and its logins through the context. A
        // test that wants a VMS without a login sets this slot itself and skips the helper.
        m_context->SetWindow(SLOT_MANAGE, &m_panel);
    }

    // As the bottom bar opens it, so arriving alarms get their rows.
    void Show()
    {
        m_dlg.ResetView();
        // SWP_NOZORDER makes Windows ignore the null insert-after window, and SWP_NOACTIVATE
        // leaves the active window alone, so the call only sizes and shows the dialog.
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }

    // The engine's alarm event of a device's channel 0 for the record of that
    // time, through the event window.
    void RouteEngineAlarm(const char* deviceId, int kind, const std::string& timeText)
    {
        tagLogicMsg event = MakeLogicMsg(DORVAN_ENGINE_ALARM);
        // The event names its alarm by kind, source class, channel, device and record time
        // together. The time text has to be the timeTextA of an existing row, which is why callers
        // read it from m_alarms instead of making one up.
        event.arg1 = kind;
        event.arg2 = ALARM_SOURCE_DEVICE;
        event.SetInt64(WorkerField::kWide1, 0);
        event.SetDeviceId(deviceId);
        event.SetPathText(timeText);
        // Pushing only queues the event; draining the queue dispatches it. When this helper
        // returns, the event window has dealt with the alarm and the test may look at the results.
        m_context->m_msgWnd.PushMessage(&event);
        m_context->m_msgWnd.DrainQueue();
    }

    CWallPanel m_panel;
};

// The full path of one alarm: an allowed kind, a relation with three CDS ids, one unavailable, and
// one output of each sort. It separates the ids that are returned for later from the reports that
// are really posted.
TEST_F(AlarmOutwardTest, AForwardedAlarmReachesTheAvailableCdsAndBothOutputs)
{
    MotionRelation();
    const std::vector<int> ids = m_dlg.ForwardAlarm("D1", 0, 1, 3, 1700000000);

    EXPECT_EQ(ids, (std::vector<int>{71, 72, 73})) << "the unavailable one is kept for the confirmation";
    const std::vector<tagSent> reports = Sent({DORVAN_TUNNEL_ALARM});
    ASSERT_EQ(Receivers(reports), (std::vector<int>{71, 73}));
    const std::string& xml = reports[0].text;
    // ChannelID is expected twice with different values: 101 is the channel that raised the alarm
    // and 102 the linked one. DeviceType is empty for a DVR, whereas an IP camera's report says
    // IPC.
    for (const char* field :
         {"<CmdType>1001</CmdType>", "<DeviceID>D1</DeviceID>", "<DeviceName>Yard DVR</DeviceName>",
          "<ChannelID>101</ChannelID>", "<ChannelName>Gate 1</ChannelName>", "<DeviceType />",
          "<OrganiseName>HQ</OrganiseName>", "<ChannelIndex>0</ChannelIndex>", "<AlarmType>3</AlarmType>",
          "<DevClass>1</DevClass>", "<VideoChannelNum>1</VideoChannelNum>", "<WndIndex>2</WndIndex>",
          "<ChannelID>102</ChannelID>", "<Manufacturer>dahua</Manufacturer>", "<PrePos>3</PrePos>"})
        EXPECT_NE(xml.find(field), std::string::npos) << field << " in " << xml;

    // The talk output's text is posted before the message output's, so index 0 is the spoken one
    // and index 1 the written one.
    const std::vector<tagLogicMsg> texts = Posted(DORVAN_ALARM_TEXT);
    ASSERT_EQ(texts.size(), 2u);
    const tagLogicMsg& talk = texts[0];
    EXPECT_EQ(talk.GetInt(AlarmTextField::kPort), 5000);
    EXPECT_EQ(talk.GetInt(AlarmTextField::kKind), 1);
    EXPECT_EQ(talk.GetText(AlarmTextField::kAddress, 32), "10.1.1.1");
    EXPECT_EQ(talk.GetInt(AlarmTextField::kLanguage), 2);
    const std::string spoken = talk.GetText(AlarmTextField::kSpoken, 764);
    EXPECT_NE(spoken.find("DeviceYard DVRBe long ChannelGate 1Go Down Motion Detect"), std::string::npos) << spoken;
    const tagLogicMsg& message = texts[1];
    EXPECT_EQ(message.GetInt(AlarmTextField::kKind), 0);
    EXPECT_EQ(message.GetInt(AlarmTextField::kPort), 6000);
    EXPECT_EQ(message.GetText(AlarmTextField::kTelephone, 32), "13800000000");
    const std::string sms = message.GetText(AlarmTextField::kMessage, 736);
    EXPECT_NE(sms.find("Alarm(Motion Detect)! Device: Yard DVR, Channel: Gate 1"), std::string::npos) << sms;
    // The exact length shows that the text is the 19 characters of the time stamp followed at once
    // by the wording, with nothing between them or after it.
    EXPECT_EQ(sms.size(), 19 + std::string("Alarm(Motion Detect)! Device: Yard DVR, Channel: Gate 1").size());
}

// Several outputs: the report first, then every talk output, then every
// message output, each in the relation's order.
TEST_F(AlarmOutwardTest, TheReportGoesFirstThenEachTalkThenEachMessageOutput)
{
    // Setting 2 and a relation of kind 2 belong together with the alarm type 4 passed below: the
    // type is turned into an index before anything is looked up, and video cover has index 2.
    m_engine->globals = {{2, kGlobalAlarmOutput}};
    tagCentreRelation relation = CentreRelation("D1", 0, 2, 3);
    // The middle channel belongs to a device the organisation does not have. It must not shift the
    // others: the report counts three channels, entry 1 stays empty and the dock's channel is
    // still entry 2.
    relation.channels = {Linked("D1", 1, 102, 2, "12"), Linked("GONE", 0, 555, 3, "1"), Linked("D2", 0, 201, 4, "7")};
    relation.cdsIds = {71};
    relation.talkOutputs = {Talk("10.1.1.1", 5000, 2), Talk("10.1.1.3", 5001, 4)};
    relation.messageOutputs = {Sms("10.1.1.2", 6000, "13800000000"), Sms("10.1.1.4", 6001, "13900000000")};
    m_engine->relations = {relation};

    EXPECT_EQ(m_dlg.ForwardAlarm("D1", 0, 1, 4, 1700000000), std::vector<int>{71});

    const std::vector<tagSent> sent = Sent({DORVAN_TUNNEL_ALARM, DORVAN_ALARM_TEXT});
    ASSERT_EQ(sent.size(), 5u);
    // Reduces five requests to one comparable list: a text is represented by its port and the
    // report by its code. The four ports differ, so the list gives both the sort of output and its
    // place in the relation.
    std::vector<int> order;
    for (const tagSent& one : sent)
        order.push_back(one.code == DORVAN_ALARM_TEXT ? one.request.GetInt(AlarmTextField::kPort) : one.code);
    EXPECT_EQ(order, (std::vector<int>{DORVAN_TUNNEL_ALARM, 5000, 5001, 6000, 6001}));

    auto report = ReadAlarm(sent[0].text);
    EXPECT_EQ(report->AlarmType, 4);
    EXPECT_EQ(report->VideoChannelNum, 3) << "a linked channel outside the organisation still counts";
    EXPECT_EQ(report->m_Channels[0].PrePos, 12);
    EXPECT_STREQ(report->m_Channels[1].ChannelID, "") << "its entry stays empty";
    EXPECT_STREQ(report->m_Channels[2].Manufacturer, "hikvisi") << "the vendor text holds 7 characters";
    EXPECT_EQ(report->m_Channels[2].WndIndex, 4);

    // Index 2 is the second talk output, after the report and the first talk. Checking the second
    // one shows that its own address and language are used rather than those of the first.
    const tagLogicMsg& talk = sent[2].request;
    EXPECT_EQ(talk.GetInt(AlarmTextField::kKind), 1);
    EXPECT_EQ(talk.GetText(AlarmTextField::kAddress, 32), "10.1.1.3");
    EXPECT_EQ(talk.GetInt(AlarmTextField::kLanguage), 4);
    EXPECT_TRUE(std::regex_search(Spoken(talk), std::regex(std::string(kSpokenClock) +
                                                          "DeviceYard DVRBe long ChannelGate 1Go Down Video Cover$")))
        << Spoken(talk);
    const tagLogicMsg& sms = sent[4].request;
    EXPECT_EQ(sms.GetInt(AlarmTextField::kKind), 0);
    EXPECT_EQ(sms.GetText(AlarmTextField::kTelephone, 32), "13900000000");
    EXPECT_TRUE(std::regex_search(Message(sms), std::regex(std::string(kMessageClock) +
                                                          "Alarm\\(Video Cover\\)! Device: Yard DVR, Channel: Gate 1$")))
        << Message(sms);
}

// Each kind of source as the report, the verification and both texts name
// it: the relation is matched by the kind after the class rule, and the
// texts end with what the kind has to say.
TEST_F(AlarmOutwardTest, EachSourceIsNamedByItsClassInTheReportTheVerificationAndTheTexts)
{
    // One row drives the report, both texts and the verification of a source. An empty spokenTail
    // skips the text checks; a tail of "$" means that the spoken text ends right after its clock.
    struct Case
    {
        const char* name;
        std::vector<tagCentreGlobal> globals;
        const char* deviceId;
        int channel;
        int deviceClass;
        int alarmType;
        int relationKind;
        int relationType;
        int passedOverType; // a relation of the same source and kind under this type does not fit
        const char* channelId;
        const char* channelName;
        std::string spokenTail;
        std::string messageTail;
    };
    const std::string idmsKind = AlarmTextAnsi(GetIDmsAlarmName(101));
    // Two numbers are derived from each alarm type. Type 2 gives relation kind 4 for both host and
    // device, but the host is allowed by setting 6 and the device by setting 4. Type 101 of an
    // iDms unit gives relation kind 101 - 93 = 8, with setting 7. The source type in the relation
    // then tells device, alarm input, host and iDms relations apart.
    const Case cases[] = {
        {"disconnection", {{5, kGlobalAlarmOutput}}, "D1", 0, 1, 7, 5, 3, 6, "D1", "Yard DVR",
         "DeviceYard DVRGo Down Discon", "Alarm\\(Discon\\)! Device: Yard DVR"},
        {"host disconnection", {{5, kGlobalAlarmOutput}}, "H1", 0, 2, 7, 5, 6, 5, "H1", "Vault host", "", ""},
        {"host zone", {{6, kGlobalAlarmOutput}}, "H1", 1, 2, 2, 4, 5, 4, "501", "Zone A",
         "DeviceVault hostBe long ChannelZone AGo Down HostAlarm",
         "Alarm\\(HostAlarm\\)! Device: Vault host, Channel: Zone A"},
        {"alarm input", {{4, kGlobalAlarmOutput}}, "D1", 1, 1, 2, 4, 4, 5, "1", "Door",
         "DeviceYard DVRBe long ChannelDoorGo Down OuterAlarm", "Alarm\\(OuterAlarm\\)! Device: Yard DVR, Channel: Door"},
        {"video loss", {{1, kGlobalAlarmOutput}}, "D1", 1, 1, 1, 1, 3, 5, "102", "Gate 2",
         "DeviceYard DVRBe long ChannelGate 2Go Down VideoLose", "Alarm\\(VideoLose\\)! Device: Yard DVR, Channel: Gate 2"},
        {"iDms alarm", {{8, kGlobalAlarmOutput}, {7, kGlobalAlarmOutput}}, "M1", 1, 3, 101, 8, 8, 3, "601", "Slot",
         "DeviceBank ATMBe long ChannelSlotGo Down HostAlarm",
         "Alarm\\(" + idmsKind + "\\)! Device: Bank ATM, Channel: Slot"},
        {"iDms unit's device kind", {{7, kGlobalAlarmOutput}}, "M1", 1, 3, 3, 3, 8, 5, "601", "Slot", "$", "Alarm$"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DorvanClearPostedRequests(StandIn(*m_context));
        m_engine->globals = c.globals;
        // A decoy that matches in device, channel and kind but not in source type. It stands first
        // and names CDS 73, so a lookup that ignored the source type would report to 73 instead of
        // 71.
        tagCentreRelation other = CentreRelation(c.deviceId, c.channel, c.relationKind, c.passedOverType);
        other.cdsIds = {73};
        tagCentreRelation relation = CentreRelation(c.deviceId, c.channel, c.relationKind, c.relationType);
        relation.cdsIds = {71};
        relation.talkOutputs = {Talk("10.1.1.1", 5000, 1)};
        relation.messageOutputs = {Sms("10.1.1.2", 6000, "555")};
        m_engine->relations = {other, relation};

        EXPECT_EQ(m_dlg.ForwardAlarm(c.deviceId, c.channel, c.deviceClass, c.alarmType, 1700000000),
                  std::vector<int>{71});
        const std::vector<tagSent> reports = Sent({DORVAN_TUNNEL_ALARM});
        ASSERT_EQ(Receivers(reports), std::vector<int>{71});
        auto report = ReadAlarm(reports[0].text);
        EXPECT_STREQ(report->ChannelID, c.channelId);
        EXPECT_STREQ(report->ChannelName, c.channelName);
        EXPECT_EQ(report->DevClass, c.deviceClass);
        EXPECT_EQ(report->AlarmType, c.alarmType);
        const std::vector<tagSent> texts = Sent({DORVAN_ALARM_TEXT});
        ASSERT_EQ(texts.size(), 2u);
        if (!c.spokenTail.empty()) {
            // Avoids writing "$" twice when the tail is already just the end mark. The message
            // pattern below gets the same care through ends_with.
            const std::string tail = c.spokenTail == "$" ? "$" : c.spokenTail + "$";
            EXPECT_TRUE(std::regex_search(Spoken(texts[0].request), std::regex(std::string(kSpokenClock) + tail)))
                << Spoken(texts[0].request);
            EXPECT_TRUE(std::regex_search(Message(texts[1].request),
                                          std::regex(std::string(kMessageClock) + c.messageTail +
                                                     (c.messageTail.ends_with("$") ? "" : "$"))))
                << Message(texts[1].request);
        }

        DorvanClearPostedRequests(StandIn(*m_context));
        // The CDS list is passed in directly, so this step does not depend on what ForwardAlarm
        // returned. The verification must name the same channel id and class as the report, or the
        // receiver could not match the two.
        m_dlg.SendAlarmVerify(c.deviceId, c.channel, c.deviceClass, c.alarmType, 1700000000, {71});
        const std::vector<tagSent> verifies = Sent({DORVAN_TUNNEL_ALARM_VERIFY});
        ASSERT_EQ(verifies.size(), 1u);
        auto verify = ReadVerify(verifies[0].text);
        EXPECT_STREQ(verify->ChannelID, c.channelId);
        EXPECT_EQ(verify->DevClass, c.deviceClass);
    }
}

// The engine's alarm event through the event window links the alarm's row
// once: its reports and texts go out on the first event only, and the row
// keeps the CDS ids for its confirmation.
TEST_F(AlarmOutwardTest, AnEngineAlarmThroughTheEventWindowIsForwardedOnce)
{
    Show();
    MotionRelation();
    m_context->SetWindow(SLOT_MANAGE, &m_panel);
    // One free wall screen is added so that the event also starts a TV-wall play. The relation
    // then produces two reports, two texts and one wall message.
    m_engine->hasTvWall = true;
    m_engine->tvScreens = {Screen(1, 0)};
    Deliver("D1", 0, 3, 1);
    ASSERT_FALSE(m_dlg.m_alarms.empty());
    // The highest key is the row that was just delivered. Its time text is copied, since the
    // routed events must carry exactly that text to find the row.
    const int key = m_dlg.m_alarms.rbegin()->first;
    const std::string time = m_dlg.m_alarms.at(key).timeTextA;
    DorvanClearPostedRequests(StandIn(*m_context));
    // The second round repeats the same event for a row that is already linked. The counts below
    // therefore stay at two reports, two texts and one wall message rather than doubling.
    for (int round = 0; round < 2; ++round)
        RouteEngineAlarm("D1", 3, time);
    EXPECT_EQ(Receivers(Sent({DORVAN_TUNNEL_ALARM})), (std::vector<int>{71, 73}));
    EXPECT_EQ(Posted(DORVAN_ALARM_TEXT).size(), 2u);
    std::vector<int> order;
    for (const tagSent& one : Sent({DORVAN_TUNNEL_ALARM, DORVAN_TV_WALL_OPERATE}))
        order.push_back(one.code);
    EXPECT_EQ(order, (std::vector<int>{DORVAN_TUNNEL_ALARM, DORVAN_TUNNEL_ALARM, DORVAN_TV_WALL_OPERATE}))
        << "the CDS reports before the wall";
    // The row keeps 72 although no report went there. Availability is checked when something is
    // sent, so the stored list stays the relation's own.
    EXPECT_EQ(m_dlg.m_alarms.at(key).forwards, (std::vector<int>{71, 72, 73}));
    EXPECT_EQ(m_dlg.m_alarms.at(key).tvPlays.size(), 1u);
}

// Four ways to get nothing: the output flag missing, no relation for the channel, a first setting
// without the flag, and a channel the device does not have. Each one alone has to stop the report
// and the texts.
TEST_F(AlarmOutwardTest, WithTheOutputSwitchOffOrNoRelationNothingIsSent)
{
    MotionRelation();
    m_engine->globals[0].flags = kGlobalLinkedVideo;
    EXPECT_TRUE(m_dlg.ForwardAlarm("D1", 0, 1, 3, 1).empty());
    m_engine->globals[0].flags = kGlobalAlarmOutput;
    EXPECT_TRUE(m_dlg.ForwardAlarm("D1", 1, 1, 3, 1).empty()) << "no relation for channel 1";
    // Two settings of the same kind that contradict each other. The search ends at the first,
    // whose flags are 0, so the second one's permission has no effect.
    m_engine->globals = {{3, 0}, {3, kGlobalAlarmOutput}};
    EXPECT_TRUE(m_dlg.ForwardAlarm("D1", 0, 1, 3, 1).empty()) << "the first setting of the kind decides";
    m_engine->globals = {{3, kGlobalAlarmOutput}};
    tagCentreRelation missing = CentreRelation("D1", 7, 3, 3);
    missing.cdsIds = {71};
    missing.talkOutputs = {Talk("10.1.1.1", 5000, 1)};
    m_engine->relations = {missing};
    EXPECT_TRUE(m_dlg.ForwardAlarm("D1", 7, 1, 3, 1).empty()) << "the DVR has no channel 7";
    // Nothing was cleared between the four calls, so this single check covers all of them, and
    // requests of every code, not just reports.
    EXPECT_TRUE(DorvanPostedRequests(StandIn(*m_context)).empty());
}

// Shows that the setting and the relation are looked up with different numbers. The external
// alarm, type 2, is kind 4 in the relation, but for a host the class rule turns the setting into
// 6, so setting 4 alone sends nothing.
TEST_F(AlarmOutwardTest, AHostsExternalAlarmUsesSettingSixAndARelationOfKindFour)
{
    tagCentreRelation relation = CentreRelation("H1", 1, 4, 5);
    relation.cdsIds = {71};
    m_engine->relations = {relation};
    m_engine->globals = {{4, kGlobalAlarmOutput}};
    EXPECT_TRUE(m_dlg.ForwardAlarm("H1", 1, 2, 2, 1).empty()) << "setting 4 is not the host's";

    m_engine->globals = {{6, kGlobalAlarmOutput}};
    EXPECT_EQ(m_dlg.ForwardAlarm("H1", 1, 2, 2, 1), std::vector<int>{71});
    const std::vector<tagSent> reports = Sent({DORVAN_TUNNEL_ALARM});
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].text.find("<ChannelID>501</ChannelID>"), std::string::npos);
    EXPECT_NE(reports[0].text.find("<ChannelName>Zone A</ChannelName>"), std::string::npos);
    EXPECT_NE(reports[0].text.find("<DevClass>2</DevClass>"), std::string::npos);
}

// An IP camera is reported as itself, not as its channel: channel id and name are the camera's.
// Its spoken text leaves out the channel part and ends in "Covere" where the DVR's says "Cover",
// so the two come from different text entries.
TEST_F(AlarmOutwardTest, AnIpcCoverAlarmNamesTheCameraAndClosesWithItsOwnKey)
{
    tagCentreRelation relation = CentreRelation("C9", 0, 2, 3);
    relation.cdsIds = {73};
    tagCentreRelation::tagTalkOutput talk;
    // A port is all this output has. Its address stays empty and the text is posted nevertheless,
    // which is enough to read the wording.
    talk.port = 1;
    relation.talkOutputs = {talk};
    m_engine->relations = {relation};
    m_engine->globals = {{2, kGlobalAlarmOutput}};
    m_dlg.ForwardAlarm("C9", 0, 1, 4, 1);

    const std::vector<tagSent> reports = Sent({DORVAN_TUNNEL_ALARM});
    ASSERT_EQ(reports.size(), 1u);
    for (const char* field : {"<ChannelID>C9</ChannelID>", "<ChannelName>Lobby cam</ChannelName>",
                              "<DeviceType>IPC</DeviceType>", "<VideoChannelNum>0</VideoChannelNum>"})
        EXPECT_NE(reports[0].text.find(field), std::string::npos) << field;
    const std::vector<tagLogicMsg> texts = Posted(DORVAN_ALARM_TEXT);
    ASSERT_EQ(texts.size(), 1u);
    const std::string spoken = texts[0].GetText(AlarmTextField::kSpoken, 764);
    EXPECT_NE(spoken.find("DeviceLobby camGo Down Video Covere"), std::string::npos) << spoken;
    EXPECT_EQ(spoken.find("Be long Channel"), std::string::npos);
}

// An IP camera's external alarm, arriving from the engine through the event
// window: the message names the alarm input, the spoken text the camera alone.
TEST_F(AlarmOutwardTest, AnIpcExternalAlarmsMessageNamesItsAlarmInput)
{
    std::shared_ptr<CSimWorld> world = DorvanWorld();
    tagSimDevice camera = *world->FindDevice("C9");
    // The input has number 0, the channel of the event below, so the alarm can be resolved to the
    // name "Lobby door". The directory learns of it only through the reload further down, after
    // the world's pending work has run.
    camera.alarmInputs = {{0, "Lobby door"}};
    world->SetDevice(camera);
    DorvanRunPending(StandIn(*m_context));
    m_context->m_msgWnd.DrainQueue();
    Directory().Reload();
    tagCentreRelation relation = CentreRelation("C9", 0, 4, 4);
    tagCentreRelation::tagTalkOutput talk;
    talk.port = 1;
    relation.talkOutputs = {talk};
    tagCentreRelation::tagMessageOutput message;
    message.port = 2;
    relation.messageOutputs = {message};
    m_engine->relations = {relation};
    m_engine->globals = {{4, kGlobalAlarmOutput}};
    Show();
    Deliver("C9", 0, 2, 1);
    ASSERT_FALSE(m_dlg.m_alarms.empty());
    const std::string time = m_dlg.m_alarms.rbegin()->second.timeTextA;
    DorvanClearPostedRequests(StandIn(*m_context));

    RouteEngineAlarm("C9", 2, time);

    const std::vector<tagLogicMsg> texts = Posted(DORVAN_ALARM_TEXT);
    ASSERT_EQ(texts.size(), 2u);
    const std::string spoken = texts[0].GetText(AlarmTextField::kSpoken, 764);
    EXPECT_NE(spoken.find("DeviceLobby camGo Down OuterAlarm"), std::string::npos) << spoken;
    const std::string sms = texts[1].GetText(AlarmTextField::kMessage, 736);
    EXPECT_NE(sms.find("Alarm(OuterAlarm)! Device: Lobby cam, Channel: Lobby door"), std::string::npos) << sms;
}

// Two kinds of verification: one for a single alarm, sent to the list kept with it, and one for a
// whole filter, sent to every available CDS without naming a device.
TEST_F(AlarmOutwardTest, VerificationsGoToTheAvailableCdsOfTheAlarmAndToAllCdsByTheFilter)
{
    m_dlg.SendAlarmVerify("D1", 0, 1, 3, 1700000000, {});
    EXPECT_TRUE(Sent({DORVAN_TUNNEL_ALARM_VERIFY}).empty()) << "a report that reached no CDS";

    // Type 2 is an external alarm, so channel 1 is looked up among the alarm inputs and reported
    // as "1"; for motion on the same channel number the id would be 102. The unavailable 72 is
    // skipped.
    m_dlg.SendAlarmVerify("D1", 1, 1, 2, 1700000000, {71, 72, 73});
    const std::vector<tagSent> verifies = Sent({DORVAN_TUNNEL_ALARM_VERIFY});
    ASSERT_EQ(Receivers(verifies), (std::vector<int>{71, 73}));
    for (const char* field : {"<CmdType>1002</CmdType>", "<DeviceID>D1</DeviceID>", "<ChannelID>1</ChannelID>",
                              "<AlarmType>2</AlarmType>", "<ChannelIndex>1</ChannelIndex>"})
        EXPECT_NE(verifies[0].text.find(field), std::string::npos) << field << " (the alarm input's number)";

    // To every CDS: the kind and class of the filter button pressed.
    struct FilterCase
    {
        UINT button;
        int alarmType;
        int devClass;
    };
    // Each filter button stands for a type and a class in the message. For example 1176 and 1179
    // both send type 2 and are told apart only by class 1 or 2, while 1180 and 1173 both send 0
    // and 0.
    for (const FilterCase& c : {FilterCase{1175, 1, 1}, FilterCase{1177, 4, 1}, FilterCase{1174, 3, 1},
                                FilterCase{1176, 2, 1}, FilterCase{1178, 7, 0}, FilterCase{1179, 2, 2},
                                FilterCase{1180, 0, 0}, FilterCase{1173, 0, 0}}) {
        SCOPED_TRACE(c.button);
        m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), 0);
        // Cleared after the button press, so that only what SendVerifyToAllCds itself posts is
        // counted.
        DorvanClearPostedRequests(StandIn(*m_context));
        m_dlg.SendVerifyToAllCds();
        const std::vector<tagSent> all = Sent({DORVAN_TUNNEL_ALARM_VERIFY});
        ASSERT_EQ(Receivers(all), (std::vector<int>{71, 73}));
        auto verify = ReadVerify(all[0].text);
        EXPECT_EQ(verify->AlarmType, c.alarmType);
        EXPECT_EQ(verify->DevClass, c.devClass);
        EXPECT_EQ(verify->ChannelIndex, 0);
        EXPECT_STREQ(verify->DeviceID, "");
        EXPECT_STREQ(verify->ChannelID, "");
    }
}

// The alarm type, with the source class, gives the index compared with the
// relations (before the class rule) and the index of the global setting
// (after it); an alarm type outside the table matches no global setting.
TEST_F(AlarmOutwardTest, TheKindAndClassPickTheGlobalSettingAndTheRelationOfAForwardedAlarm)
{
    struct Case
    {
        const char* name;
        const char* deviceId;
        int channel;
        int deviceClass;
        int alarmType;
        int globalKind;
        int relationKind;
        int relationType;
        bool sent;
    };
    // The iDms rows check the ranges with numbers: 150 - 93 = 57, 201 - 184 = 17, 301 - 272 = 29
    // and 401 - 370 = 31 for the relation, each with setting 7. Disconnection is the exception and
    // keeps 5 for both. The last two rows put -1 into the setting and the relation, so that even
    // an index of -1 for an unknown type would not find a match.
    const Case cases[] = {
        {"iDms 100..199: type - 93", "M1", 1, 3, 150, 7, 57, 8, true},
        {"iDms 200..299: type - 184", "M1", 1, 3, 201, 7, 17, 8, true},
        {"iDms 300..399: type - 272", "M1", 1, 3, 301, 7, 29, 8, true},
        {"iDms 400 and up: type - 370", "M1", 1, 3, 401, 7, 31, 8, true},
        {"iDms kind needs source type 8", "M1", 1, 3, 201, 7, 17, 3, false},
        {"iDms kind is not looked up under its own index", "M1", 1, 3, 201, 17, 17, 8, false},
        {"iDms disconnection keeps index 5", "M1", 1, 3, 7, 5, 5, 8, true},
        {"iDms disconnection is not index 7", "M1", 1, 3, 7, 7, 5, 8, false},
        {"iDms motion turns into 7", "M1", 1, 3, 3, 7, 3, 8, true},
        {"video cover is index 2", "D1", 0, 1, 4, 2, 2, 3, true},
        {"video cover of a device refuses source type 5", "D1", 0, 1, 4, 2, 2, 5, false},
        {"host motion: relation source type 5", "H1", 1, 2, 3, 3, 3, 5, true},
        {"host motion refuses another source type", "H1", 1, 2, 3, 3, 3, 3, false},
        {"alarm type outside the table", "D1", 0, 1, 5, -1, -1, 3, false},
        {"alarm type 99 outside the table", "D1", 0, 1, 99, -1, -1, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DorvanClearPostedRequests(StandIn(*m_context));
        m_engine->globals = {{c.globalKind, kGlobalAlarmOutput}};
        tagCentreRelation relation = CentreRelation(c.deviceId, c.channel, c.relationKind, c.relationType);
        relation.cdsIds = {71};
        m_engine->relations = {relation};
        const std::vector<int> ids = m_dlg.ForwardAlarm(c.deviceId, c.channel, c.deviceClass, c.alarmType, 1700000000);
        // The returned ids and the posted reports are checked separately, since ForwardAlarm could
        // return ids without sending, or send without returning them.
        EXPECT_EQ(ids, c.sent ? std::vector<int>{71} : std::vector<int>{});
        EXPECT_EQ(Receivers(Sent({DORVAN_TUNNEL_ALARM})), c.sent ? std::vector<int>{71} : std::vector<int>{});
    }
}

// Confirm-all's verification goes to every server whose type text is exactly
// "CDS" and whose availability flag is set; a per-alarm verification to each
// available id of its list, in the list's order, whatever the server's type.
TEST_F(AlarmOutwardTest, VerificationReceiversByTypeTextAndAvailability)
{
    std::shared_ptr<CSimWorld> world = DorvanWorld();
    // Near misses of the type text: lower case here and a trailing blank for 76 below. Both are
    // available, so only the exact comparison with "CDS" keeps them out of the confirm-all list.
    world->SetServer({"74", "Lower", "cds", "10.0.0.8", 9000, 1, true, {}, {}});
    world->SetServer({"75", "Off", "CDS", "10.0.0.10", 9000, 1, true, {}, {}});
    world->SetServer({"76", "Spaced", "CDS ", "10.0.0.11", 9000, 1, true, {}, {}});
    world->SetServer({"77", "Second", "CDS", "10.0.0.12", 9000, 1, true, {}, {}});
    DorvanRunPending(StandIn(*m_context));
    m_context->m_msgWnd.DrainQueue();
    Directory().Reload();
    // The reload above gave 72 its right back, so it is taken away again, together with that of
    // the new server 75.
    Directory().FindServer("72")->rights.serverListed = 0;
    Directory().FindServer("75")->rights.serverListed = 0;
    DorvanClearPostedRequests(StandIn(*m_context));
    m_dlg.SendVerifyToAllCds();
    std::vector<int> all = Receivers(Sent({DORVAN_TUNNEL_ALARM_VERIFY}));
    // Sorted because the order in which the directory lists its servers is not part of the rule.
    // The per-alarm check below is left unsorted, since there the order of the list counts.
    std::sort(all.begin(), all.end());
    EXPECT_EQ(all, (std::vector<int>{71, 73, 77}));

    DorvanClearPostedRequests(StandIn(*m_context));
    // 75 is dropped as unavailable and 9 because no such server exists. 74 stays in spite of its
    // lower-case type, as the type is not looked at for an alarm's own list.
    m_dlg.SendAlarmVerify("D1", 0, 1, 3, 1700000000, {77, 75, 74, 71, 9});
    EXPECT_EQ(Receivers(Sent({DORVAN_TUNNEL_ALARM_VERIFY})), (std::vector<int>{77, 74, 71}))
        << "the alarm's own list, available ones, any type";
}

// The short form of a confirmation: the row gets its CDS ids straight from ForwardAlarm, without
// an engine event, and the confirm command is sent as a message. Only the ids stored in the row
// decide where the verification goes.
TEST_F(AlarmOutwardTest, ConfirmingSelectedRowsVerifiesToTheirCds)
{
    MotionRelation();
    Show();
    Deliver("D1", 0, 3, 1);
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 1);
    tagAlarmInfo& row = m_dlg.m_alarms.begin()->second;
    row.forwards = m_dlg.ForwardAlarm("D1", 0, 1, 3, row.time);
    // Removes the reports and texts that ForwardAlarm has just posted, leaving only what the
    // confirmation sends.
    DorvanClearPostedRequests(StandIn(*m_context));

    m_dlg.m_alarmList.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CAlarmDlg::kConfirmCommand, BN_CLICKED), 0);
    EXPECT_EQ(Receivers(Sent({DORVAN_TUNNEL_ALARM_VERIFY})), (std::vector<int>{71, 73}));
}

// The manual send works on the selected rows and the ticked boxes, and needs no relation or global
// setting. Three alarms and one ticked CDS give three reports to the same receiver.
TEST_F(AlarmOutwardTest, AManualSendReportsEverySelectedAlarmToTheCheckedCds)
{
    Show();
    Deliver("D1", 0, 3, 1);
    Deliver("D1", 1, 3, 1);
    Deliver("C9", 0, 4, 1);
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 3);
    // The dialog knows nothing of the alarms; pressing Send just calls back into the alarm centre,
    // which reads the ticked boxes and the selected rows itself. The dialog is stored in m_sendCds
    // because that is where SendToCds finds it.
    m_dlg.m_sendCds = std::make_unique<CSendCDSDlg>([this] { m_dlg.SendToCds(); });
    ASSERT_TRUE(m_dlg.m_sendCds->Create(CSendCDSDlg::IDD, &m_dlg));
    m_dlg.m_sendCds->BuildCdsList();
    const auto& boxes = m_dlg.m_sendCds->GetCheckBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes.count(72), 0u) << "72 is not his: not offered";
    boxes.at(71)->SetCheck(BST_CHECKED);
    for (int item = 0; item < 3; ++item)
        m_dlg.m_alarmList.SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
    // A list item's data is the key of its alarm in m_alarms, so the item's position leads to the
    // record. The last item is looked up because the selected rows are sent from the bottom up.
    const tagAlarmInfo& lastRow = m_dlg.m_alarms.at(static_cast<int>(m_dlg.m_alarmList.GetItemData(2)));
    DorvanClearPostedRequests(StandIn(*m_context));

    m_dlg.m_sendCds->OnSend();
    const std::vector<tagSent> reports = Sent({DORVAN_TUNNEL_ALARM});
    EXPECT_EQ(Receivers(reports), (std::vector<int>{71, 71, 71}));
    ASSERT_FALSE(reports.empty());
    auto first = ReadAlarm(reports[0].text);
    EXPECT_EQ(std::string(first->DeviceID), std::string(lastRow.deviceId)) << "the last row goes first";
    EXPECT_EQ(first->ChannelIndex, lastRow.channel);
    // The send also records its receivers in each row, so a later confirmation is verified to 71.
    for (const auto& [key, alarm] : m_dlg.m_alarms)
        EXPECT_EQ(alarm.forwards, (std::vector<int>{71})) << alarm.deviceId << " " << alarm.channel;
}

// The confirmations and the manual send as the operator gives them: rows
// picked in the list, AlarmOK and AllAlarmOK pressed, and the send-to-CDS
// dialog's boxes ticked and its Send pressed.
TEST_F(AlarmOutwardTest, TheConfirmButtonsAndTheSendDialogReachTheCdsThroughTheirControls)
{
    MotionRelation();
    Show();
    Deliver("D1", 0, 3, 1);
    Deliver("D1", 1, 3, 1);
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 2);
    // Every row starts with three ids, so the check after the send can tell replacing from adding:
    // {73} alone must remain.
    for (auto& [key, row] : m_dlg.m_alarms)
        row.forwards = {71, 72, 73};

    // The manual send of both rows to the one available box ticked.
    m_dlg.m_sendCds = std::make_unique<CSendCDSDlg>([this] { m_dlg.SendToCds(); });
    ASSERT_TRUE(m_dlg.m_sendCds->Create(CSendCDSDlg::IDD, &m_dlg));
    m_dlg.m_sendCds->BuildCdsList();
    kavo::test::Click(m_dlg.m_sendCds->GetCheckBoxes().at(73)->GetSafeHwnd());
    for (int item = 0; item < 2; ++item)
        m_dlg.m_alarmList.SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
    DorvanClearPostedRequests(StandIn(*m_context));
    kavo::test::Click(m_dlg.m_sendCds->GetDlgItem(IDC_SEND_CDS_SEND)->GetSafeHwnd());
    EXPECT_EQ(Receivers(Sent({DORVAN_TUNNEL_ALARM})), (std::vector<int>{73, 73}));
    for (const auto& [key, row] : m_dlg.m_alarms)
        EXPECT_EQ(row.forwards, std::vector<int>{73});

    // AlarmOK on the first row verifies to its one CDS.
    for (int item = 0; item < 2; ++item)
        m_dlg.m_alarmList.SetItemState(item, 0, LVIS_SELECTED);
    CRect row;
    m_dlg.m_alarmList.GetItemRect(0, &row, LVIR_BOUNDS);
    kavo::test::Click(m_dlg.m_alarmList.GetSafeHwnd(), row.CenterPoint());
    DorvanClearPostedRequests(StandIn(*m_context));
    kavo::test::Click(m_dlg.ButtonOfId(CAlarmDlg::kConfirmCommand)->GetSafeHwnd());
    // The verification goes to 73, the CDS of the manual send, and not to 71, which the row held
    // before. The confirmed row leaves the list, so one row remains for the next step.
    EXPECT_EQ(Receivers(Sent({DORVAN_TUNNEL_ALARM_VERIFY})), std::vector<int>{73});
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 1);

    // AllAlarmOK outside the linkage view: the rows go without their own
    // verifications, and one verification by the filter reaches every available CDS.
    DorvanClearPostedRequests(StandIn(*m_context));
    kavo::test::Click(m_dlg.ButtonOfId(CAlarmDlg::kConfirmAllCommand)->GetSafeHwnd());
    const std::vector<tagSent> all = Sent({DORVAN_TUNNEL_ALARM_VERIFY});
    EXPECT_EQ(Receivers(all), (std::vector<int>{71, 73}));
    ASSERT_FALSE(all.empty());
    // An empty DeviceID marks the verification by the filter. One request per available CDS and no
    // named device show that the remaining row did not send a verification of its own.
    EXPECT_NE(all[0].text.find("<DeviceID />"), std::string::npos);
    EXPECT_EQ(m_dlg.m_alarmList.GetItemCount(), 0);
}

// Direct plays, one for each pair of linked channel and wall output: 3 channels on 2 outputs make
// 6. The caller gets the list of plays and needs it to stop them later.
TEST_F(AlarmOutwardTest, DirectPlaysGoToEachOutputWithConsecutiveSequencesAndStopAgain)
{
    LogInToWall();
    tagCentreRelation relation = CentreRelation("D1", 0, 3, 3);
    // Channel 0 is linked twice, in windows 1 and 3. Both entries are played; the duplicate is not
    // merged away, as the screen content below shows.
    relation.channels = {Linked("D1", 0, 101, 1), Linked("D1", 1, 102, 2), Linked("D1", 0, 101, 3)};
    relation.wallOutputs = {{kVmsAddress, 0, 0}, {kVmsAddress, 1, 0}};
    m_engine->relations = {relation};
    m_engine->hasTvWall = true;
    // Here the screen's server id holds the packed address instead of 9001, which is how a direct
    // play finds the configured screen it belongs to.
    m_engine->tvScreens = {{static_cast<int>(kVmsAddress), 1, 4, 0, {}}};

    const std::vector<tagAlarmTvPlay> plays = m_dlg.StartAlarmTvWall(3, "D1", 0, 1, "2026-12-12 10:00:00");
    ASSERT_EQ(plays.size(), 6u);
    for (size_t i = 0; i < plays.size(); ++i) {
        EXPECT_EQ(plays[i].sequence, static_cast<int>(i) + 1);
        EXPECT_EQ(plays[i].kind, TV_PLAY_DIRECT);
        // The outputs form the outer loop: plays 1 to 3 go to output 0 and plays 4 to 6 to output
        // 1.
        EXPECT_EQ(plays[i].output, i < 3 ? 0 : 1);
        ASSERT_NE(plays[i].deviceInfo, nullptr);
        EXPECT_STREQ(plays[i].deviceInfo->address, "10.0.0.20");
    }
    EXPECT_EQ(TolbexScreenContent("9001", 1), (std::vector<std::string>{"D1:0", "D1:1", "D1:0"}));
    EXPECT_EQ(TolbexRealPlays("9001").size(), 6u);
    // The map goes from play sequence to alarm type. Only output 1 is configured as a screen, so
    // it holds the sequences 4, 5 and 6, each with type 3, and the three plays of output 0 leave
    // no entry.
    EXPECT_EQ(m_engine->tvScreens[0].alarms, (std::map<int, int>{{4, 3}, {5, 3}, {6, 3}}))
        << "the configured screen of that address and output keeps its plays";

    m_dlg.StopAlarmTvWall(plays);
    EXPECT_TRUE(TolbexRealPlays("9001").empty());
    EXPECT_TRUE(TolbexScreenContent("9001", 1).empty());
    EXPECT_TRUE(m_engine->tvScreens[0].alarms.empty());

    // The returned list is not kept this time, so stop-all has to find the six plays without the
    // caller's help.
    ASSERT_EQ(m_dlg.StartAlarmTvWall(3, "D1", 0, 1, "2026-12-12 10:00:01").size(), 6u);
    m_dlg.StopAllAlarmTvWall();
    EXPECT_TRUE(TolbexRealPlays("9001").empty()) << "stop-all stops every play of every output";
}

// An engine alarm through the event window puts its linked channels on the
// relation's wall output; AlarmOK on its row takes them off again.
TEST_F(AlarmOutwardTest, AnEngineAlarmPlaysOnTheWallAndAlarmOkStopsIt)
{
    LogInToWall();
    Show();
    tagCentreRelation relation = CentreRelation("D1", 0, 3, 3);
    relation.channels = {Linked("D1", 0, 101, 1), Linked("D1", 1, 102, 2)};
    relation.wallOutputs = {{kVmsAddress, 1, 0}};
    m_engine->relations = {relation};
    // The setting has no flags at all. It would stop the reports and texts, but the wall play does
    // not depend on it.
    m_engine->globals = {{3, 0}};
    Deliver("D1", 0, 3, 1);
    ASSERT_FALSE(m_dlg.m_alarms.empty());
    const int key = m_dlg.m_alarms.rbegin()->first;
    RouteEngineAlarm("D1", 3, m_dlg.m_alarms.at(key).timeTextA);
    EXPECT_EQ(TolbexRealPlays("9001").size(), 2u);
    EXPECT_EQ(m_dlg.m_alarms.at(key).tvPlays.size(), 2u);

    // The row is looked up by its key and not by position, then clicked at its centre, so the
    // confirmation runs on a selection made as the operator makes it.
    const int item = m_dlg.m_alarmList.FindAlarmItem(key);
    ASSERT_GE(item, 0);
    CRect row;
    m_dlg.m_alarmList.GetItemRect(item, &row, LVIR_BOUNDS);
    kavo::test::Click(m_dlg.m_alarmList.GetSafeHwnd(), row.CenterPoint());
    kavo::test::Click(m_dlg.ButtonOfId(CAlarmDlg::kConfirmCommand)->GetSafeHwnd());
    EXPECT_TRUE(TolbexRealPlays("9001").empty());
    // Confirming removes the record as well, and with it the tvPlays list; the plays therefore
    // have to be stopped from that list before the record goes.
    EXPECT_EQ(m_dlg.m_alarms.count(key), 0u);
}

// The linkage preview of an iDms channel, chosen from its tile's menu, runs
// the linkage the device's preview runs: the report goes to the relation's
// CDS, the linked channel goes on the wall, and the alarm is the shown one,
// open, with what it started; it has no row.
TEST_F(AlarmOutwardTest, AnIdmsChannelsLinkagePreviewForwardsPlaysOnTheWallAndIsShown)
{
    LogInToWall();
    Show();
    constexpr int kType = 101;
    // Setting 7 is the one the class rule gives iDms alarms. The relation below uses the index of
    // the type instead, which for 101 is 101 - 93 = 8, and source type 8.
    m_engine->globals = {{7, kGlobalAlarmOutput | kGlobalLinkedVideo}};
    tagCentreRelation relation = CentreRelation("M1", 1, AlarmCodeToIndex(kType), 8);
    relation.cdsIds = {71};
    relation.channels = {Linked("D1", 0, 101, 1)};
    relation.wallOutputs = {{kVmsAddress, 1, 0}};
    m_engine->relations = {relation};

    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kIdmsButton);
    // Looks a tile up afresh in the current rows by row type, unit id and channel, where -1 stands
    // for the unit's own row. It returns null when the row does not exist, which the caller turns
    // into a clear failure.
    const auto tileOf = [this](int rowType, int channel, int key) -> CAlarmShowBtn* {
        for (tagDeviceInfoList& row : m_dlg.m_deviceRows->rows)
            if (row.rowType == rowType && std::strcmp(row.deviceId, "M1") == 0 && row.channel == channel)
                return row.cells[key].tile;
        return nullptr;
    };
    CAlarmShowBtn* unit = tileOf(GRID_ROW_IDMS, -1, 0);
    ASSERT_NE(unit, nullptr);
    // The double click on the unit's tile comes before the search for the channel's tile, because
    // that tile is found in a row of the channel and not in the unit's.
    unit->SendMessage(WM_LBUTTONDBLCLK, 0, 0);
    CAlarmShowBtn* kind = tileOf(GRID_ROW_IDMS_CHANNEL, 1, kType + 6);
    ASSERT_NE(kind, nullptr);
    DorvanClearPostedRequests(StandIn(*m_context));
    {
        // The answer is set up before the right click and lives until the end of this block, since
        // the menu opens and is answered inside SendMessage.
        kavo::test::CScopedMenuAnswer answer(CAlarmDlg::kIdmsRelatePreviewCommand);
        kind->SendMessage(WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
    }
    kavo::test::PumpEvents();
    // The menu choice only sends a command to the engine, which here just records it. Nothing has
    // been forwarded or played yet; that happens when the engine's report comes back.
    ASSERT_EQ(m_engine->events.size(), 1u);
    const tagAlarmCommand& preview = m_engine->events[0];
    EXPECT_STREQ(preview.tag, "yuyan");
    EXPECT_EQ(preview.deviceClass, ALARM_SOURCE_IDMS);
    // The engine reports the previewed alarm with its linked channel.
    const tagLogicMsg report = BuildAlarmEngineReport(DORVAN_ENGINE_ALARM, &preview, 0);
    m_context->m_msgWnd.PushMessage(&report);
    m_context->m_msgWnd.DrainQueue();

    EXPECT_EQ(Receivers(Sent({DORVAN_TUNNEL_ALARM})), std::vector<int>{71});
    EXPECT_EQ(TolbexRealPlays("9001").size(), 1u);
    EXPECT_STREQ(m_dlg.m_shownAlarm.deviceId, "M1");
    EXPECT_EQ(m_dlg.m_shownAlarm.channel, 1);
    EXPECT_EQ(m_dlg.m_shownAlarm.alarmType, kType);
    EXPECT_EQ(m_dlg.m_shownAlarm.sourceClass, ALARM_SOURCE_IDMS);
    EXPECT_EQ(m_dlg.m_shownAlarm.state, 0);
    EXPECT_EQ(m_dlg.m_shownAlarm.forwards, std::vector<int>{71});
    EXPECT_EQ(m_dlg.m_shownAlarm.tvPlays.size(), 1u);
    ASSERT_EQ(m_dlg.m_alarmVideoItems.size(), 1u);
    // A row key of -1 marks a video item without an alarm row. With m_alarms empty, the forwards
    // and the wall plays can only be kept in m_shownAlarm, which is why they are checked there.
    EXPECT_EQ(m_dlg.m_alarmVideoItems[0].rowKey, -1);
    EXPECT_TRUE(m_dlg.m_alarms.empty());
}

// Confirmed in the alarm video pop-up, an alarm leaves the wall and its CDS
// servers are told, as when it is confirmed in the alarm list.
TEST_F(AlarmOutwardTest, AnAlarmConfirmedInTheVideoPopUpLeavesTheWallAndVerifiesToItsCds)
{
    LogInToWall();
    Show();
    tagCentreRelation relation = CentreRelation("D1", 0, 3, 3);
    relation.channels = {Linked("D1", 0, 101, 1), Linked("D1", 1, 102, 2)};
    relation.wallOutputs = {{kVmsAddress, 1, 0}};
    relation.cdsIds = {71, 73};
    m_engine->relations = {relation};
    m_engine->globals = {{3, kGlobalAlarmOutput}};
    Deliver("D1", 0, 3, 1);
    ASSERT_FALSE(m_dlg.m_alarms.empty());
    const int key = m_dlg.m_alarms.rbegin()->first;
    RouteEngineAlarm("D1", 3, m_dlg.m_alarms.at(key).timeTextA);
    ASSERT_EQ(TolbexRealPlays("9001").size(), 2u);
    ASSERT_FALSE(m_dlg.m_alarms.at(key).forwards.empty());
    // Drops the reports of the engine event, so that only the confirmation's requests remain. The
    // row's forwards were checked just before, because the verification depends on them.
    DorvanClearPostedRequests(StandIn(*m_context));

    CAlarmVideoWndDlg popUp;
    ASSERT_TRUE(popUp.Create(CAlarmVideoWndDlg::IDD, nullptr));
    // The pop-up's item has no key of the alarm list. Device, kind, source class and time text
    // have to lead back to the row, so the time is copied from the row itself.
    tagAlarmVideoItem item;
    std::strcpy(item.deviceId, "D1");
    item.kind = 3;
    item.sourceClass = ALARM_SOURCE_DEVICE;
    std::strcpy(item.timeText, m_dlg.m_alarms.at(key).timeTextA);
    popUp.SetAlarms({item});
    popUp.Queue().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    popUp.SendMessage(WM_COMMAND, MAKEWPARAM(CAlarmVideo::IDC_AVW_CONFIRM, BN_CLICKED), 0);
    EXPECT_EQ(m_dlg.m_alarms.count(key), 0u);
    EXPECT_TRUE(TolbexRealPlays("9001").empty()) << "the wall plays of the confirmed alarm stop";
    EXPECT_EQ(Receivers(Sent({DORVAN_TUNNEL_ALARM_VERIFY})), (std::vector<int>{71, 73}));
    popUp.DestroyWindow();
}

// A wall output of a VMS whose walls are not the user's to use plays
// nothing, though the live view is logged in to it.
TEST_F(AlarmOutwardTest, DirectPlaysGoOnlyToAVmsTheUserMayUse)
{
    LogInToWall();
    tagCentreRelation relation = CentreRelation("D1", 0, 3, 3);
    relation.channels = {Linked("D1", 0, 101, 1)};
    relation.wallOutputs = {{kVmsAddress, 0, 0}};
    m_engine->relations = {relation};

    // This is a different right from serverListed: that one is cleared elsewhere to make a server
    // unavailable, while listed stands for the use of its walls. The login stays in place
    // throughout.
    Directory().FindServer("9001")->rights.listed = 0;
    EXPECT_TRUE(m_dlg.StartAlarmTvWall(3, "D1", 0, 1, "t").empty());
    EXPECT_TRUE(TolbexRealPlays("9001").empty());
    Directory().FindServer("9001")->rights.listed = 1;
    // With the right restored, the same call plays without a new login, so the right alone made
    // the difference.
    EXPECT_EQ(m_dlg.StartAlarmTvWall(3, "D1", 0, 1, "t").size(), 1u);
    EXPECT_EQ(TolbexRealPlays("9001").size(), 1u);
}

// Two failures that must not be confused: without a login nothing is tried and no sequence number
// is used, while with a dead login each channel is tried and the handle is then given up.
TEST_F(AlarmOutwardTest, AFailedDirectPlayMarksTheVmsLoggedOut)
{
    tagCentreRelation relation = CentreRelation("D1", 0, 3, 3);
    relation.channels = {Linked("D1", 0, 101, 1), Linked("D1", 1, 102, 2)};
    relation.wallOutputs = {{kVmsAddress, 0, 0}};
    m_engine->relations = {relation};
    m_context->SetWindow(SLOT_MANAGE, &m_panel);
    const int counter = m_dlg.m_tvPlayCounter;
    EXPECT_TRUE(m_dlg.StartAlarmTvWall(3, "D1", 0, 1, "t").empty());
    EXPECT_EQ(m_dlg.m_tvPlayCounter, counter) << "a VMS not logged in starts nothing";

    LogInToWall();
    // Logs out behind the back of the logins, which still hold the handle. The next play therefore
    // starts in good faith and fails at the VMS client.
    TOLBEX_Logout(m_panel.logins.LiveHandles().at(0));
    EXPECT_TRUE(m_dlg.StartAlarmTvWall(3, "D1", 0, 1, "t").empty());
    // Both linked channels used up a sequence number although neither play succeeded, so a failure
    // on the first does not end the loop.
    EXPECT_EQ(m_dlg.m_tvPlayCounter, counter + 2) << "the other channel is still tried";
    EXPECT_TRUE(m_panel.logins.LiveHandles().empty()) << "the re-login timer renews it";
}

// A screen is offered only while its server is available and the live view
// knows it; the channels of its message carry their ids, titles and vendors.
TEST_F(AlarmOutwardTest, ScreenMessagesGoOnlyToKnownAvailableScreensWithTheChannelsFields)
{
    m_context->SetWindow(SLOT_MANAGE, &m_panel);
    m_engine->hasTvWall = true;
    m_engine->tvScreens = {Screen(1, 0)};
    tagCentreRelation relation = CentreRelation("D1", 0, 3, 3);
    relation.channels = {Linked("D1", 1, 102, 1), Linked("5005", 0, 905, 2)};
    m_engine->relations = {relation};

    // The live view and the server's right are tested one at a time, each with the other in order.
    // Either refusal leaves the screen untouched: no message and no window counted as in use.
    m_panel.knowsScreens = false;
    EXPECT_TRUE(m_dlg.StartAlarmTvWall(3, "D1", 0, 1, "2026-01-01 10:00:00").empty());
    m_panel.knowsScreens = true;
    Directory().FindServer("9001")->rights.serverListed = 0;
    EXPECT_TRUE(m_dlg.StartAlarmTvWall(3, "D1", 0, 1, "2026-01-01 10:00:00").empty());
    EXPECT_TRUE(Sent({DORVAN_TV_WALL_OPERATE}).empty());
    EXPECT_EQ(m_engine->tvScreens[0].inUse, 0);

    Directory().FindServer("9001")->rights.serverListed = 1;
    // Two linked channels on one screen make one play and one message, with the channels in its
    // first two windows.
    ASSERT_EQ(m_dlg.StartAlarmTvWall(3, "D1", 0, 1, "2026-01-01 10:00:00").size(), 1u);
    const std::vector<tagSent> sent = Sent({DORVAN_TV_WALL_OPERATE});
    ASSERT_EQ(sent.size(), 1u);
    CTNLVMSOperate message;
    ASSERT_TRUE(message.Parse(sent[0].text.c_str())) << sent[0].text;
    ASSERT_TRUE(message.m_Windows[0] && message.m_Windows[1]);
    XMLProtocalChannel* dvr = message.m_Windows[0]->GetFirstChannel();
    XMLProtocalChannel* camera = message.m_Windows[1]->GetFirstChannel();
    ASSERT_TRUE(dvr && camera);
    // For a DVR the message carries the channel's id and title. For the IP camera below it carries
    // the device's id and name, 5005 and "Roof cam", not its channel's 905 and "Roof".
    EXPECT_EQ(dvr->id, 102);
    EXPECT_EQ(dvr->subStream, 0);
    EXPECT_EQ(dvr->timeSpan, 10);
    // The preset position is -1, which written as an unsigned 32-bit number is 4294967295. It is
    // looked for in the raw text to pin down the written form, not just the value after parsing.
    EXPECT_NE(sent[0].text.find("presetPos=\"4294967295\""), std::string::npos) << "-1 as the format writes it";
    EXPECT_STREQ(dvr->deviceId, "D1");
    EXPECT_EQ(dvr->no, 1);
    EXPECT_STREQ(dvr->chlTitle, "Gate 2");
    EXPECT_EQ(dvr->devType, 1);
    EXPECT_EQ(camera->id, 5005) << "an IP camera's id read as a number";
    EXPECT_STREQ(camera->chlTitle, "Roof cam") << "an IP camera's name";
    EXPECT_EQ(camera->devType, 12);
}

// A configured screen is offered only while the device service answers its
// wall server online, the server's flag for that output is set and the user
// may use the server's walls.
TEST_F(AlarmOutwardTest, AScreenIsOfferedOnlyWhileItsServerIsOnlineAndItsOutputUsable)
{
    m_context->SetWindow(SLOT_MANAGE, &m_panel);
    m_engine->hasTvWall = true;
    tagCentreRelation relation = CentreRelation("D1", 0, 3, 3);
    relation.channels = {Linked("D1", 1, 102, 1)};
    m_engine->relations = {relation};
    // Three conditions, each switched off alone against one row in which all hold, so every
    // refusal has exactly one cause.
    struct Case
    {
        const char* name;
        bool online;
        bool screenEnabled; // the wall's second screen, output 1
        bool use;           // the server's walls are the user's to use
        bool offered;
    };
    const Case cases[] = {
        {"online, output usable", true, true, true, true},
        {"offline", false, true, true, false},
        {"output switched off", true, false, true, false},
        {"listed without its use", true, true, false, false},
    };
    std::shared_ptr<CSimWorld> world = DorvanWorld();
    for (const Case& c : cases) {
        tagSimServer vms = *world->FindServer("9001");
        // Index 1 is the wall's second screen, the output used by the configured screen. The
        // server is a copy and takes effect only through SetServer.
        vms.tvWalls[0].screens[1].enabled = c.screenEnabled;
        world->SetServer(vms);
        world->SetServerOnline("9001", c.online);
        DorvanRunPending(StandIn(*m_context));
        m_context->m_msgWnd.DrainQueue();
        Directory().Reload();
        // Set after the reload, which fills in the rights again. The configured screen is also
        // renewed for each case, because an earlier offered case has already taken one of its
        // windows.
        Directory().FindServer("9001")->rights.listed = c.use ? 1 : 0;
        DorvanClearPostedRequests(StandIn(*m_context));
        m_engine->tvScreens = {Screen(1, 0)};
        const std::vector<tagAlarmTvPlay> plays = m_dlg.StartAlarmTvWall(3, "D1", 0, 1, "2026-01-01 10:00:00");
        EXPECT_EQ(!plays.empty(), c.offered) << c.name;
        EXPECT_EQ(Receivers(Sent({DORVAN_TV_WALL_OPERATE})), c.offered ? std::vector<int>{9001} : std::vector<int>{})
            << c.name;
    }
}

// Screen allocation, where the wall server is sent a message per screen instead of a play per
// channel. Five channels on two screens of four windows fill the first and put one channel on the
// second.
TEST_F(AlarmOutwardTest, ScreenAllocationSendsOneMessagePerScreenAndItsStopFreesThem)
{
    LogInToWall();
    tagCentreRelation relation = CentreRelation("D1", 0, 3, 3);
    // Alternates between the two channels: 101, 102, 101, 102, 101 in windows 1 to 5. The repeated
    // pattern makes it visible where the first screen ends.
    for (int i = 0; i < 5; ++i)
        relation.channels.push_back(Linked("D1", i % 2, 101 + i % 2, i + 1));
    m_engine->relations = {relation};
    m_engine->hasTvWall = true;
    m_engine->tvScreens = {{9001, 0, 4, 0, {}}, {9001, 1, 4, 0, {}}};

    const std::vector<tagAlarmTvPlay> plays = m_dlg.StartAlarmTvWall(3, "D1", 0, 1, "2026-12-12 10:00:00");
    DorvanRunPending(StandIn(*m_context));
    const std::vector<tagSent> messages = Sent({DORVAN_TV_WALL_OPERATE});
    ASSERT_EQ(Receivers(messages), (std::vector<int>{9001, 9001}));
    // The id is built from the alarm type, the play's sequence and the time, here type 3 with
    // sequence 1. The second screen's message has sequence 2, so each screen can be released on
    // its own.
    EXPECT_NE(messages[0].text.find("<AlarmId>|3|1|2026-12-12 10:00:00</AlarmId>"), std::string::npos)
        << messages[0].text;
    // The same message type both sets up and releases a screen: Alarm is 2 when the alarm goes on
    // the wall and 0 when it is taken off.
    EXPECT_NE(messages[0].text.find("<Alarm>2</Alarm>"), std::string::npos);
    EXPECT_NE(messages[1].text.find("<AlarmId>|3|2|2026-12-12 10:00:00</AlarmId>"), std::string::npos);
    EXPECT_EQ(TolbexScreenContent("9001", 1), (std::vector<std::string>{"D1:0", "D1:1", "D1:0", "D1:1"}));
    EXPECT_EQ(TolbexScreenContent("9001", 2), std::vector<std::string>{"D1:0"});
    // One play per screen, not per channel. Its target is the server's id, unlike the packed
    // address of a wall output in a relation.
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[1].kind, TV_PLAY_SCREEN);
    EXPECT_EQ(plays[1].target, 9001);
    EXPECT_EQ(plays[1].output, 1);
    EXPECT_EQ(m_engine->tvScreens[0].inUse, 4);
    EXPECT_EQ(m_engine->tvScreens[1].inUse, 1) << "kept for the next alarm";

    DorvanClearPostedRequests(StandIn(*m_context));
    m_dlg.StopAlarmTvWall(plays);
    DorvanRunPending(StandIn(*m_context));
    const std::vector<tagSent> releases = Sent({DORVAN_TV_WALL_OPERATE});
    ASSERT_EQ(releases.size(), 2u);
    EXPECT_NE(releases[1].text.find("<Alarm>0</Alarm>"), std::string::npos);
    EXPECT_TRUE(TolbexScreenContent("9001", 2).empty());
}

// Two rules of stop-all: the VMS client is not called while the logins are locked, since a call
// into it may take long and others need the logins; and the screens lose only the plays that the
// current filter covers.
TEST_F(AlarmOutwardTest, StopAllCallsTheVmsClientOutsideTheLoginsLockAndClearsTheFilteredKinds)
{
    LogInToWall();
    m_engine->hasTvWall = true;
    // Three plays on one screen: sequence 1 of type 3, sequence 2 of type 1 and sequence 3 of type
    // 8, so the maps below show by sequence which types each filter removed.
    m_engine->tvScreens = {{9001, 0, 4, 3, {{1, 3}, {2, 1}, {3, 8}}}};
    bool lockFree = false;
    TolbexSetStopHook([this, &lockFree] {
        // Another thread has to ask for the handles, because only a different thread shows whether
        // the lock is free. The async policy forces that thread; a deferred call would not run
        // during wait_for. As lockFree starts false, a stop that does not reach the hook fails the
        // test too.
        auto other = std::async(std::launch::async, [this] { return m_panel.logins.LiveHandles(); });
        lockFree = other.wait_for(std::chrono::milliseconds(kavo::test::kHangGuardMs)) == std::future_status::ready;
    });

    m_dlg.m_alarmFilter = 3;
    m_dlg.StopAllAlarmTvWall();
    EXPECT_TRUE(lockFree);
    EXPECT_EQ(m_engine->tvScreens[0].alarms, (std::map<int, int>{{2, 1}, {3, 8}}));

    // Filter 0 takes the type 1 play that filter 3 had left, but the play of type 8 stays on the
    // screen even then.
    m_dlg.m_alarmFilter = 0;
    m_dlg.StopAllAlarmTvWall();
    EXPECT_EQ(m_engine->tvScreens[0].alarms, (std::map<int, int>{{3, 8}}));
}

// Removal goes by server id and by a mask with one byte per output, indexed by the output number.
// With only byte 1 set, server 9001 loses the plays of output 1 and keeps those of output 0.
TEST_F(AlarmOutwardTest, RemovingATvEntryClearsTheFlaggedOutputsOfThatServer)
{
    m_engine->hasTvWall = true;
    m_engine->tvScreens = {{9001, 0, 4, 1, {{1, 3}}}, {9001, 1, 4, 1, {{2, 3}}}, {9002, 0, 4, 1, {{3, 3}}}};
    BYTE mask[32] = {};
    mask[1] = 1;
    m_dlg.RemoveAlarmTvEntry(9001, mask);
    EXPECT_EQ(m_engine->tvScreens[0].alarms.size(), 1u);
    EXPECT_TRUE(m_engine->tvScreens[1].alarms.empty());
    EXPECT_EQ(m_engine->tvScreens[2].alarms.size(), 1u);
}

// The application object as the send command asks it: ready once the
// first organisation load after the login has run.
class CSendCdsApp : public CTreeTestApp, public ILiveStripApp
{
public:
    RECT GetScreenRect() const override { return RECT{0, 0, 1600, 1000}; }
    void SetScreenRect(const RECT&) override {}
    CString GetRemoteSetting() const override { return L"1"; }
    bool IsLoginReady() const override { return loginReady; }
    bool HasAllRights() const override { return true; }
    CString GetOnlyRead() const override { return L"0"; }
    CString GetPicturePath() const override { return CString(); }
    // Set by the router's loginReady callback in the test below, in answer to the first
    // organisation load, and read back by the send command through IsLoginReady.
    bool loginReady = false;
};

// "SendCDS" (command 4711) through the window's message map: nothing before
// the login's organisation has loaded; then the dialog, a child of the alarm
// centre, lists the CDS servers and is hidden with the other pop-ups.
TEST_F(AlarmOutwardTest, SendCdsOpensByItsCommandOnceTheLoginsOrganisationHasLoaded)
{
    CSendCdsApp app;
    // firstOrgDone outlives this test, so its value is saved here and put back at the end. It is
    // set to false to make the coming load count as the first one after a login.
    const bool firstDone = firstOrgDone;
    firstOrgDone = false;
    tagRouterParts parts;
    // Performs the reload at once inside the event's handling, so draining the queue is enough to
    // have the organisation loaded.
    parts.startReload = ReloadAtOnce([this] { return Directory().Reload(); });
    parts.loginReady = [&app] { app.loginReady = true; };
    CEventRouting routing(*m_context, std::move(parts));
    m_context->m_msgWnd.SetRouter(&routing);
    Show();

    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kSendCdsCommand);
    EXPECT_FALSE(m_dlg.m_sendCds && m_dlg.m_sendCds->GetSafeHwnd()) << "before the first organisation load";

    const tagLogicMsg loaded = MakeLogicMsg(DORVAN_ORGANISATION_CHANGED);
    // Enters through the callback the service uses and then drains the queue, so the whole way
    // from event to router is covered. The load ends with loginReady set, and the same command
    // that did nothing before now opens the dialog.
    DorvanEventCallback(&loaded, m_context.get());
    m_context->m_msgWnd.DrainQueue();
    EXPECT_TRUE(app.loginReady);
    m_dlg.SendMessage(WM_COMMAND, CAlarmDlg::kSendCdsCommand);
    ASSERT_TRUE(m_dlg.m_sendCds && m_dlg.m_sendCds->GetSafeHwnd());
    CSendCDSDlg& send = *m_dlg.m_sendCds;
    EXPECT_TRUE(send.IsWindowVisible());
    EXPECT_EQ(send.GetParent(), &m_dlg);
    std::vector<int> listed;
    for (const auto& [id, box] : send.GetCheckBoxes())
        listed.push_back(id);
    // 72 is listed here, unlike in the other tests: the load triggered above renewed the rights
    // that SetUp had changed.
    EXPECT_EQ(listed, (std::vector<int>{71, 72, 73}));

    m_context->HideAllPopups();
    EXPECT_FALSE(send.IsWindowVisible()) << "registered as a pop-up";

    // The window holds a pointer to routing, a local of this test, so it is taken back before
    // routing is destroyed.
    m_context->m_msgWnd.SetRouter(nullptr);
    firstOrgDone = firstDone;
}

} // namespace
} // namespace alarmcentretest
