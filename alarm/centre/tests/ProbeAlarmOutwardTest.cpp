// Probes of the alarm centre's outward linkage read from its stated
// behaviour: the alarm report and texts to CDS servers and outputs, the
// verifications, and the TV-wall screen allocation.

#include "AlarmCentreFixture.h"

#include "alarm/centre/AlarmForwardRules.h"
#include "alarm/centre/AlarmTvWallRules.h"
#include "core/roles/LiveStripTargets.h"
#include "core/roles/LiveViewTargets.h"
#include "core/roles/WindowSlots.h"
#include "organisation/model/FLServer.h"
#include "platform/win/Button.h"
#include "platform/win/WinApp.h"
#include "platform/tolbex/Tolbex.h"
#include "platform/testing/Pump.h"
#include "platform/tolbex/TolbexTest.h"
#include "tvwall/TNLAlarm.h"
#include "tvwall/SendCDSDlg.h"
#include "tvwall/TNLVMSOperate.h"
#include "tvwall/VmsLogins.h"

#include <cstring>
#include <regex>

#include "core/events/IdmsAlarm.h"

namespace alarmcentretest {
namespace {

// The array size is deduced from the field, so the copy is bounded for any field length. strncpy
// writes no terminator when the text fills the space, so the last byte is set to 0 by hand; longer
// text is cut.
template <size_t N>
void Put(char (&field)[N], const char* text)
{
    std::strncpy(field, text, N - 1);
    field[N - 1] = 0;
}

// The preset is kept as text, as the relation stores it, and becomes a number only in the report.
// The channel is the index within the device, while channelId is its numeric id, such as index 1
// and id 102 for Gate 2 of D1.
tagCentreLinkedChannel Link(const char* deviceId, int channel, int channelId, int window, const char* preset = "0")
{
    tagCentreLinkedChannel linked;
    linked.window = window;
    Put(linked.deviceId, deviceId);
    linked.channel = channel;
    linked.channelId = channelId;
    Put(linked.preset, preset);
    return linked;
}

// A relation is matched by device, channel, kind and node type together. The kind is not the alarm
// type: a cover alarm of type 4 needs kind 2, and an external alarm of type 2 needs kind 4. The
// tests use node type 3 for video channels, 4 for alarm inputs, 5 for host zones, 6 for a host
// itself and 8 for iDms channels.
tagCentreRelation Rule(const char* deviceId, int channel, int kind, int nodeType)
{
    tagCentreRelation relation;
    Put(relation.deviceId, deviceId);
    relation.channel = channel;
    relation.kind = kind;
    relation.nodeType = nodeType;
    return relation;
}

tagCentreRelation::tagTalkOutput Talk(const char* ip, int port, int language)
{
    tagCentreRelation::tagTalkOutput talk;
    Put(talk.ip, ip);
    talk.port = port;
    talk.language = language;
    return talk;
}

tagCentreRelation::tagMessageOutput Sms(const char* ip, int port, const char* telephone)
{
    tagCentreRelation::tagMessageOutput message;
    Put(message.ip, ip);
    message.port = port;
    Put(message.telephone, telephone);
    return message;
}

// The live view as the wall linkage reaches it: VMS logins and every output known.
class CProbeWallPanel : public CWnd, public IManageDlgWallTarget
{
public:
    CVmsLogins& GetVmsLogins() override { return logins; }
    // The answer is the same for every server and output, and 0 means unknown. Clearing
    // knowsScreens therefore makes the whole wall unknown at once.
    int FindVmsServer(const char*, int) const override { return knowsScreens ? 1 : 0; }
    CVmsLogins logins;
    bool knowsScreens = true;
};

// The application object of a session whose organisation has loaded.
class CProbeReadyApp : public CWinApp, public ILiveStripApp
{
public:
    RECT GetScreenRect() const override { return RECT{0, 0, 1600, 1000}; }
    void SetScreenRect(const RECT&) override {}
    CString GetRemoteSetting() const override { return L"1"; }
    // The answer is read from a member, so a test can build the object and then take the session
    // back to not ready.
    bool IsLoginReady() const override { return ready; }
    bool HasAllRights() const override { return true; }
    CString GetOnlyRead() const override { return L"0"; }
    CString GetPicturePath() const override { return CString(); }
    bool ready = true;
};

// A request is paired with the text block posted along with it. Reports, verifications and screen
// messages are parsed from the text, whereas the spoken and message texts are read from the
// request itself.
struct tagPosted
{
    tagLogicMsg request;
    std::string text;
};

// "Y Year M Month D Day h Hour m Minute s Second", numbers unpadded.
const char* const kSpokenClock =
    "^[0-9]{4}Year([1-9]|1[0-2])Month([1-9]|[12][0-9]|3[01])Day([0-9]|1[0-9]|2[0-3])Hour([0-9]|[1-5][0-9])"
    "Minute([0-9]|[1-5][0-9])Second";
// Both clock patterns are anchored at the start. Tests that append a tail ending in $ therefore
// check the whole text, and nothing can stand before the clock or between it and the tail.
const char* const kMessageClock = "^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}";

class ProbeAlarmOutward : public AlarmCentreFixture
{
protected:
    // The base set-up must come first, since it creates the context and world used here. The world
    // is then extended with an NVR, a camera with a numeric id, an iDms unit, three CDS servers
    // and one wall VMS with three outputs.
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        std::shared_ptr<CSimWorld> world = DorvanWorld();
        tagSimDevice dvr = *world->FindDevice("D1");
        dvr.manufacturer = "dahua";
        world->SetDevice(dvr);
        tagSimDevice other;
        other.id = "D2";
        other.name = "Dock NVR";
        other.type = "NVR";
        other.manufacturer = "hikvision";
        other.departmentId = 1;
        other.channels = {{0, "Dock", 201, "1"}};
        world->SetDevice(other);
        tagSimDevice roof;
        roof.id = "5005";
        roof.name = "Roof cam";
        roof.type = "IPC";
        roof.manufacturer = "tvt";
        roof.departmentId = 1;
        roof.channels = {{0, "Roof", 905, "2"}};
        world->SetDevice(roof);
        world->SetIDms({"M1", "Bank ATM", 1, true, {{1, "Slot", "601"}}});
        for (const char* id : {"71", "72", "73"})
            world->SetServer({id, std::string("Centre ") + id, "CDS", "10.0.0.7", 9000, 1, true, {}, {}});
        tagSimServer vms{"9001", "Wall VMS", "VMS", "10.0.0.9", 9100, 1, true, {}, {}};
        vms.tvWalls.push_back({1, "Main", {{1, "Left"}, {2, "Right"}, {3, "Far"}}, "", 0, 0, 1});
        world->SetServer(vms);
        // The pending work and queued messages that the world changes caused are run before the
        // directory is reloaded, so that the reload works on the finished world.
        DorvanRunPending(m_context->m_dorvan);
        m_context->m_msgWnd.DrainQueue();
        Directory().Reload();
        // Server 72 stays in the directory but counts as unavailable, so the tests expect requests
        // for 71 and 73 only. It is changed after Reload() because the change is made to the
        // loaded directory entry.
        Directory().FindServer("72")->rights.serverListed = 0;
        m_context->SetWindow(SLOT_MANAGE, &m_panel);
        // Requests posted during set-up are dropped, so that a test counts only what it caused
        // itself.
        DorvanClearPostedRequests(m_context->m_dorvan);
    }

    // The panel is a member of this class and is destroyed before the base class's context, so its
    // window slot is emptied first. The base tear-down comes last because the context is still
    // needed here.
    void TearDown() override
    {
        m_context->SetWindow(SLOT_MANAGE, nullptr);
        if (m_wallUp)
            TOLBEX_CleanUp();
        AlarmCentreFixture::TearDown();
    }

    // The live view logged in to the wall's VMS at 10.0.0.9.
    int LogInToWall()
    {
        // Checks in this function are EXPECT and not ASSERT, because an ASSERT can only be used
        // where nothing is returned. A caller gets 0 when no login succeeded.
        EXPECT_EQ(TOLBEX_Init(), 0);
        m_wallUp = true;
        m_panel.logins.AddServer("10.0.0.9", 9100);
        const std::vector<int> handles = m_panel.logins.Relogin(&TOLBEX_Login);
        EXPECT_EQ(handles.size(), 1u);
        return handles.empty() ? 0 : handles[0];
    }
    bool m_wallUp = false;

    COrganizationDirectory& Directory() { return *GetOrgDirectory(m_context.get()); }

    // The outer loop runs over the posted requests, so the result keeps the posting order however
    // the codes are listed. Tests about what is sent first depend on this. Requests and texts are
    // parallel lists, and a request without a matching text gets an empty one.
    std::vector<tagPosted> Posted(std::initializer_list<int> codes)
    {
        const std::vector<tagLogicMsg> posted = DorvanPostedRequests(m_context->m_dorvan);
        const std::vector<std::string> texts = DorvanPostedBlockTexts(m_context->m_dorvan);
        std::vector<tagPosted> found;
        for (size_t i = 0; i < posted.size(); ++i)
            for (int code : codes)
                if (posted[i].code == code)
                    found.push_back({posted[i], i < texts.size() ? texts[i] : std::string()});
        return found;
    }

    // Text that cannot be parsed fails the test and is printed, but the object is returned all the
    // same, so a caller never receives a null pointer.
    static std::unique_ptr<CTNLAlarm> ReadAlarm(const std::string& text)
    {
        auto report = std::make_unique<CTNLAlarm>();
        EXPECT_TRUE(report->Parse(text.c_str())) << text;
        return report;
    }

    static std::unique_ptr<CTNLAlarmVerify> ReadVerify(const std::string& text)
    {
        auto verify = std::make_unique<CTNLAlarmVerify>();
        EXPECT_TRUE(verify->Parse(text.c_str())) << text;
        return verify;
    }

    // The text follows whatever stands at offset 304. For speech that is a 4-byte language, so the
    // text starts at 308; for a message it is a 32-byte telephone number, so it starts at 336.
    // Both text fields end at 1072.
    static std::string Spoken(const tagLogicMsg& request) { return request.GetText(308, 764); }
    static std::string Message(const tagLogicMsg& request) { return request.GetText(336, 736); }

    // Three screens of four windows of the one VMS, outputs 1 to 3.
    void Screens(std::vector<tagCentreTvScreen> screens)
    {
        m_engine->hasTvWall = true;
        m_engine->tvScreens = std::move(screens);
    }

    // The alarm map goes from the sequence number of a play to its alarm kind, so {{5, 3}} is play
    // 5 showing a motion alarm. inUse counts occupied windows, and a screen with 4 of 4 in use is
    // full.
    static tagCentreTvScreen Screen(int output, int inUse, std::map<int, int> alarms = {})
    {
        tagCentreTvScreen screen;
        screen.serverId = 9001;
        screen.output = output;
        screen.windowCount = 4;
        screen.inUse = inUse;
        screen.alarms = std::move(alarms);
        return screen;
    }

    // Motion relation of D1 channel 0 with the given number of linked channels.
    void WallRelation(int linked)
    {
        tagCentreRelation relation = Rule("D1", 0, 3, 3);
        for (int i = 0; i < linked; ++i)
            relation.channels.push_back(Link("D1", i % 2, 101 + i % 2, i % 4 + 1));
        m_engine->relations = {relation};
    }

    // The windows (0-based) of a screen message that carry a channel, with
    // "device:no" of their first channel.
    static std::map<int, std::string> WindowChannels(CTNLVMSOperate& message)
    {
        std::map<int, std::string> found;
        for (int i = 0; i < kVmsOperateWindows; ++i)
            if (message.m_Windows[i])
                if (XMLProtocalChannel* channel = message.m_Windows[i]->GetFirstChannel())
                    found[message.m_Windows[i]->index] =
                        std::string(channel->deviceId) + ":" + std::to_string(channel->no);
        return found;
    }

    CProbeWallPanel m_panel;
};

// ---- Forwarding to CDS servers and outputs ----

TEST_F(ProbeAlarmOutward, ACoverAlarmOfADvrReportsThenSpeaksThenMessagesInTheRelationsOrder)
{
    // The global setting is looked up by kind as well, so alarm type 4 needs an entry for kind 2
    // with the output flag before anything is forwarded.
    m_engine->globals = {{2, kGlobalAlarmOutput}};
    tagCentreRelation relation = Rule("D1", 0, 2, 3);
    // The links cover three cases: another channel of the same device, a device that does not
    // exist in the organisation, and a channel of a device from another vendor.
    relation.channels = {Link("D1", 1, 102, 2, "12"), Link("GONE", 0, 555, 3, "1"), Link("D2", 0, 201, 4, "7")};
    relation.cdsIds = {71};
    relation.talkOutputs = {Talk("10.1.1.1", 5000, 2), Talk("10.1.1.3", 5001, 4)};
    relation.messageOutputs = {Sms("10.1.1.2", 6000, "13800000000"), Sms("10.1.1.4", 6001, "13900000000")};
    m_engine->relations = {relation};

    const std::vector<int> ids = m_dlg.ForwardAlarm("D1", 0, 1, 4, 1700000000);

    EXPECT_EQ(ids, std::vector<int>{71});
    const std::vector<tagPosted> sent = Posted({DORVAN_TUNNEL_ALARM, DORVAN_ALARM_TEXT});
    ASSERT_EQ(sent.size(), 5u);
    // Each text is represented by its port and each report by its request code, which turns the
    // whole sequence into one list of numbers. Ports from 5000 are speech and ports from 6000 are
    // messages.
    std::vector<int> order;
    for (const tagPosted& one : sent)
        order.push_back(one.request.code == DORVAN_ALARM_TEXT ? one.request.GetInt(8) : one.request.code);
    EXPECT_EQ(order, (std::vector<int>{804, 5000, 5001, 6000, 6001})) << "804 first, then talk, then message outputs";

    auto report = ReadAlarm(sent[0].text);
    EXPECT_EQ(report->AlarmType, 4);
    EXPECT_STREQ(report->ChannelID, "101");
    EXPECT_STREQ(report->ChannelName, "Gate 1");
    EXPECT_STREQ(report->DeviceType, "");
    EXPECT_EQ(report->VideoChannelNum, 3) << "a linked channel outside the organisation still counts";
    EXPECT_EQ(report->m_Channels[0].PrePos, 12);
    EXPECT_STREQ(report->m_Channels[0].ChannelID, "102");
    EXPECT_STREQ(report->m_Channels[2].Manufacturer, "hikvisi") << "vendor text bounded to 7 characters";
    EXPECT_EQ(report->m_Channels[2].WndIndex, 4);

    // Entry 2 is the second speech output. The number at offset 12 tells the two sorts of text
    // apart: 1 for speech and 0 for a message.
    const tagLogicMsg& talk = sent[2].request;
    EXPECT_EQ(talk.GetInt(12), 1);
    EXPECT_EQ(talk.GetText(48, 32), "10.1.1.3");
    EXPECT_EQ(talk.GetInt(304), 4);
    const std::string spoken = Spoken(talk);
    EXPECT_TRUE(std::regex_search(spoken, std::regex(std::string(kSpokenClock) +
                                                     "DeviceYard DVRBe long ChannelGate 1Go Down Video Cover$")))
        << spoken;

    const tagLogicMsg& sms = sent[4].request;
    EXPECT_EQ(sms.GetInt(12), 0);
    EXPECT_EQ(sms.GetText(304, 32), "13900000000");
    const std::string message = Message(sms);
    EXPECT_TRUE(std::regex_search(
        message, std::regex(std::string(kMessageClock) + "Alarm\\(Video Cover\\)! Device: Yard DVR, Channel: Gate 1$")))
        << message;
}

// Type 7 maps to kind 5. A disconnection concerns the whole device, so the report puts the
// device's id and name into the channel fields, and both texts leave out the channel part.
TEST_F(ProbeAlarmOutward, ADisconnectionNamesTheDeviceAndItsTextsEndAfterTheDeviceName)
{
    m_engine->globals = {{5, kGlobalAlarmOutput}};
    tagCentreRelation relation = Rule("D1", 0, 5, 3);
    relation.cdsIds = {73};
    relation.talkOutputs = {Talk("10.1.1.1", 5000, 1)};
    relation.messageOutputs = {Sms("10.1.1.2", 6000, "555")};
    m_engine->relations = {relation};

    m_dlg.ForwardAlarm("D1", 0, 1, 7, 1700000000);

    const std::vector<tagPosted> reports = Posted({DORVAN_TUNNEL_ALARM});
    ASSERT_EQ(reports.size(), 1u);
    auto report = ReadAlarm(reports[0].text);
    EXPECT_STREQ(report->ChannelID, "D1");
    EXPECT_STREQ(report->ChannelName, "Yard DVR");
    EXPECT_STREQ(report->OrganiseName, "HQ");
    const std::vector<tagPosted> texts = Posted({DORVAN_ALARM_TEXT});
    ASSERT_EQ(texts.size(), 2u);
    const std::string spoken = Spoken(texts[0].request);
    EXPECT_TRUE(std::regex_search(spoken, std::regex(std::string(kSpokenClock) + "DeviceYard DVRGo Down Discon$")))
        << spoken;
    const std::string message = Message(texts[1].request);
    EXPECT_TRUE(std::regex_search(message,
                                  std::regex(std::string(kMessageClock) + "Alarm\\(Discon\\)! Device: Yard DVR$")))
        << message;
}

// The zone relation differs from the host relation only in its node type, 5 against 6, and must
// not match. In the second call it still stands first in the list, so the search has to pass over
// it to reach the host relation.
TEST_F(ProbeAlarmOutward, AHostDisconnectionMatchesOnlyARelationOfTheHostItself)
{
    m_engine->globals = {{5, kGlobalAlarmOutput}};
    tagCentreRelation zoneRule = Rule("H1", 0, 5, 5);
    zoneRule.cdsIds = {71};
    m_engine->relations = {zoneRule};

    EXPECT_TRUE(m_dlg.ForwardAlarm("H1", 0, 2, 7, 1700000000).empty()) << "source type 5 is no host relation";
    EXPECT_TRUE(Posted({DORVAN_TUNNEL_ALARM}).empty());

    tagCentreRelation hostRule = Rule("H1", 0, 5, 6);
    hostRule.cdsIds = {73};
    m_engine->relations = {zoneRule, hostRule};
    EXPECT_EQ(m_dlg.ForwardAlarm("H1", 0, 2, 7, 1700000000), std::vector<int>{73});
    const std::vector<tagPosted> reports = Posted({DORVAN_TUNNEL_ALARM});
    ASSERT_EQ(reports.size(), 1u);
    auto report = ReadAlarm(reports[0].text);
    EXPECT_STREQ(report->ChannelID, "H1");
    EXPECT_STREQ(report->ChannelName, "Vault host");
    EXPECT_EQ(report->DevClass, 2);
}

// The relation is stored under kind 4 with node type 5, yet both texts say HostAlarm and not
// OuterAlarm, because the source is a host. The zone is reported by its numeric id 501, unlike an
// alarm input.
TEST_F(ProbeAlarmOutward, AHostZoneAlarmIsNamedByItsZoneAndSpokenAsAHostAlarm)
{
    m_engine->globals = {{4, kGlobalAlarmOutput}, {6, kGlobalAlarmOutput}};
    tagCentreRelation relation = Rule("H1", 1, 4, 5);
    relation.cdsIds = {71};
    relation.talkOutputs = {Talk("10.1.1.1", 5000, 1)};
    relation.messageOutputs = {Sms("10.1.1.2", 6000, "555")};
    m_engine->relations = {relation};

    m_dlg.ForwardAlarm("H1", 1, 2, 2, 1700000000);

    const std::vector<tagPosted> reports = Posted({DORVAN_TUNNEL_ALARM});
    ASSERT_EQ(reports.size(), 1u);
    auto report = ReadAlarm(reports[0].text);
    EXPECT_STREQ(report->DeviceName, "Vault host");
    EXPECT_STREQ(report->ChannelID, "501");
    EXPECT_STREQ(report->ChannelName, "Zone A");
    const std::vector<tagPosted> texts = Posted({DORVAN_ALARM_TEXT});
    ASSERT_EQ(texts.size(), 2u);
    const std::string spoken = Spoken(texts[0].request);
    EXPECT_TRUE(std::regex_search(
        spoken, std::regex(std::string(kSpokenClock) + "DeviceVault hostBe long ChannelZone AGo Down HostAlarm$")))
        << spoken;
    const std::string message = Message(texts[1].request);
    EXPECT_TRUE(std::regex_search(
        message, std::regex(std::string(kMessageClock) + "Alarm\\(HostAlarm\\)! Device: Vault host, Channel: Zone A$")))
        << message;
}

TEST_F(ProbeAlarmOutward, AnAlarmInputsAlarmIsNamedByTheInput)
{
    m_engine->globals = {{4, kGlobalAlarmOutput}};
    tagCentreRelation relation = Rule("D1", 1, 4, 4);
    relation.cdsIds = {71};
    relation.messageOutputs = {Sms("10.1.1.2", 6000, "555")};
    m_engine->relations = {relation};

    m_dlg.ForwardAlarm("D1", 1, 1, 2, 1700000000);

    const std::vector<tagPosted> reports = Posted({DORVAN_TUNNEL_ALARM});
    ASSERT_EQ(reports.size(), 1u);
    auto report = ReadAlarm(reports[0].text);
    EXPECT_STREQ(report->ChannelID, "1") << "an alarm input is named by its number";
    EXPECT_STREQ(report->ChannelName, "Door");
    const std::vector<tagPosted> texts = Posted({DORVAN_ALARM_TEXT});
    ASSERT_EQ(texts.size(), 1u);
    const std::string message = Message(texts[0].request);
    EXPECT_TRUE(std::regex_search(
        message, std::regex(std::string(kMessageClock) + "Alarm\\(OuterAlarm\\)! Device: Yard DVR, Channel: Door$")))
        << message;
}

// Two settings exist for kind 3 and only the second has the output flag. The first one found
// decides, so its 0 blocks the report and the speech although the relation matches.
TEST_F(ProbeAlarmOutward, TheFirstGlobalSettingOfTheKindDecides)
{
    tagCentreRelation relation = Rule("D1", 0, 3, 3);
    relation.cdsIds = {71};
    relation.talkOutputs = {Talk("10.1.1.1", 5000, 1)};
    m_engine->relations = {relation};
    m_engine->globals = {{3, 0}, {3, kGlobalAlarmOutput}};

    EXPECT_TRUE(m_dlg.ForwardAlarm("D1", 0, 1, 3, 1700000000).empty());
    EXPECT_TRUE(Posted({DORVAN_TUNNEL_ALARM, DORVAN_ALARM_TEXT}).empty());
}

// The global setting and the relation both match channel 7, but D1 has no such channel. Without a
// node to name, nothing is posted, and the returned list is empty even though the relation names
// server 71.
TEST_F(ProbeAlarmOutward, AMissingChannelNodeSendsNothingAndKeepsNoIds)
{
    m_engine->globals = {{3, kGlobalAlarmOutput}};
    tagCentreRelation relation = Rule("D1", 7, 3, 3);
    relation.cdsIds = {71};
    relation.talkOutputs = {Talk("10.1.1.1", 5000, 1)};
    m_engine->relations = {relation};

    EXPECT_TRUE(m_dlg.ForwardAlarm("D1", 7, 1, 3, 1700000000).empty());
    EXPECT_TRUE(Posted({DORVAN_TUNNEL_ALARM, DORVAN_ALARM_TEXT}).empty());
}

// ---- Verifications ----

TEST_F(ProbeAlarmOutward, AVerificationNamesTheSourceByTheIndexAfterTheClassRule)
{
    // All three servers are asked for, but 72 is unavailable, so two requests are posted. The
    // server id stands at offset 8 of the request.
    m_dlg.SendAlarmVerify("D1", 1, 1, 2, 1700000000, {71, 72, 73});
    std::vector<tagPosted> sent = Posted({DORVAN_TUNNEL_ALARM_VERIFY});
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].request.GetInt(8), 71);
    EXPECT_EQ(sent[1].request.GetInt(8), 73);
    auto input = ReadVerify(sent[0].text);
    EXPECT_STREQ(input->ChannelID, "1") << "an encoding device's external alarm names its input by number";
    EXPECT_EQ(input->ChannelIndex, 1);
    EXPECT_EQ(input->AlarmType, 2);
    EXPECT_EQ(input->DevClass, 1);
    EXPECT_STREQ(input->DeviceID, "D1");

    // The posted requests accumulate, so they are cleared before each further case; otherwise
    // sent[0] would still be the first verification.
    DorvanClearPostedRequests(m_context->m_dorvan);
    m_dlg.SendAlarmVerify("C9", 0, 1, 3, 1700000000, {71});
    sent = Posted({DORVAN_TUNNEL_ALARM_VERIFY});
    ASSERT_EQ(sent.size(), 1u);
    auto ipc = ReadVerify(sent[0].text);
    EXPECT_STREQ(ipc->ChannelID, "C9");
    EXPECT_STREQ(ipc->DeviceType, "IPC");

    DorvanClearPostedRequests(m_context->m_dorvan);
    m_dlg.SendAlarmVerify("H1", 1, 2, 2, 1700000000, {73});
    sent = Posted({DORVAN_TUNNEL_ALARM_VERIFY});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_STREQ(ReadVerify(sent[0].text)->ChannelID, "501") << "a host zone by its numeric id";

    DorvanClearPostedRequests(m_context->m_dorvan);
    m_dlg.SendAlarmVerify("D1", 0, 1, 7, 1700000000, {71});
    sent = Posted({DORVAN_TUNNEL_ALARM_VERIFY});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_STREQ(ReadVerify(sent[0].text)->ChannelID, "D1") << "a disconnection by its device";

    DorvanClearPostedRequests(m_context->m_dorvan);
    // Class 3 marks an iDms unit, and the channel is looked up among that unit's own channels:
    // index 1 of M1 has the id 601.
    m_dlg.SendAlarmVerify("M1", 1, 3, 101, 1700000000, {71});
    sent = Posted({DORVAN_TUNNEL_ALARM_VERIFY});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_STREQ(ReadVerify(sent[0].text)->ChannelID, "601") << "an iDms channel by its numeric id";
    EXPECT_EQ(ReadVerify(sent[0].text)->DevClass, 3);

    DorvanClearPostedRequests(m_context->m_dorvan);
    m_dlg.SendAlarmVerify("D1", 9, 1, 3, 1700000000, {71});
    EXPECT_TRUE(Posted({DORVAN_TUNNEL_ALARM_VERIFY}).empty()) << "no channel node: nothing is sent";
}

// The filter value is turned back into an alarm type and a device class. Filter 2 (button 1177)
// becomes type 4, and filter 4 (button 1176) becomes type 2. Button 1179 also gives type 2 and
// differs only by class 2. Filters with no single source leave the class at 0.
TEST_F(ProbeAlarmOutward, VerifyToAllCdsTakesKindAndClassFromTheFilterButton)
{
    struct tagCase
    {
        UINT button;
        int alarmType;
        int devClass;
    };
    const tagCase cases[] = {{1175, 1, 1}, {1177, 4, 1}, {1174, 3, 1}, {1176, 2, 1},
                             {1178, 7, 0}, {1179, 2, 2}, {1180, 0, 0}, {1173, 0, 0}};
    for (const tagCase& one : cases)
    {
        SCOPED_TRACE(one.button);
        m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(one.button, BN_CLICKED), 0);
        // The list is cleared after the button has been handled, so that only requests from
        // SendVerifyToAllCds() are counted.
        DorvanClearPostedRequests(m_context->m_dorvan);
        m_dlg.SendVerifyToAllCds();
        const std::vector<tagPosted> sent = Posted({DORVAN_TUNNEL_ALARM_VERIFY});
        ASSERT_EQ(sent.size(), 2u) << "every available CDS server";
        EXPECT_EQ(sent[0].request.GetInt(8), 71);
        EXPECT_EQ(sent[1].request.GetInt(8), 73);
        auto verify = ReadVerify(sent[0].text);
        EXPECT_EQ(verify->AlarmType, one.alarmType);
        EXPECT_EQ(verify->DevClass, one.devClass);
        EXPECT_EQ(verify->ChannelIndex, 0);
        EXPECT_STREQ(verify->DeviceID, "");
        EXPECT_STREQ(verify->ChannelID, "");
    }
}

TEST_F(ProbeAlarmOutward, AnEmptyCdsListVerifiesNothing)
{
    m_dlg.SendAlarmVerify("D1", 0, 1, 3, 1700000000, {});
    EXPECT_TRUE(Posted({DORVAN_TUNNEL_ALARM_VERIFY}).empty());
}

// ---- TV-wall screen allocation ----

TEST_F(ProbeAlarmOutward, AFreeScreenWithoutAlarmsIsTakenBeforeAScreenThatShowsAlarms)
{
    Screens({Screen(1, 2, {{5, 3}}), Screen(2, 0)});
    WallRelation(3);

    const std::vector<tagAlarmTvPlay> plays = m_dlg.StartAlarmTvWall(3, "D1", 0, 1, "2026-01-01 10:00:00");

    const std::vector<tagPosted> sent = Posted({DORVAN_TV_WALL_OPERATE});
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].request.GetInt(8), 9001);
    CTNLVMSOperate message;
    ASSERT_TRUE(message.Parse(sent[0].text.c_str())) << sent[0].text;
    EXPECT_EQ(message.WindowNum, 4);
    EXPECT_EQ(message.SendType, 0);
    EXPECT_EQ(message.Alarm, 2);
    EXPECT_EQ(WindowChannels(message), (std::map<int, std::string>{{0, "D1:0"}, {1, "D1:1"}, {2, "D1:0"}}));
    ASSERT_EQ(plays.size(), 1u);
    // A play of kind 2 was placed by a screen message and its target is the server id. Plays of
    // kind 1 are started directly and use an address as target.
    EXPECT_EQ(plays[0].kind, 2);
    EXPECT_EQ(plays[0].target, 9001);
    EXPECT_EQ(plays[0].output, 2);
    EXPECT_TRUE(std::string(message.AlarmId).ends_with("|3|" + std::to_string(plays[0].sequence) + "|2026-01-01 10:00:00"))
        << message.AlarmId;

    ASSERT_EQ(m_engine->tvScreens.size(), 2u);
    EXPECT_EQ(m_engine->tvScreens[0].inUse, 2);
    EXPECT_EQ(m_engine->tvScreens[1].inUse, 3);
    EXPECT_TRUE(m_engine->tvScreens[1].alarms.empty()) << "a screen message does not touch the alarm map";
    EXPECT_EQ(m_engine->tvScreens[0].alarms, (std::map<int, int>{{5, 3}}));
}

// Screen 1 has room for both channels, yet the full screen 2 is chosen because it shows no alarm.
// Its count restarts at 0 and ends at 2. Marking the screen before it full and the one after it
// empty makes later allocations carry on from here.
TEST_F(ProbeAlarmOutward, AFullScreenWithoutAlarmsIsPreferredAndRefilledFromWindowZero)
{
    Screens({Screen(1, 2, {{1, 3}}), Screen(2, 4), Screen(3, 3, {{2, 3}})});
    WallRelation(2);

    m_dlg.StartAlarmTvWall(3, "D1", 0, 1, "2026-01-01 10:00:00");

    const std::vector<tagPosted> sent = Posted({DORVAN_TV_WALL_OPERATE});
    ASSERT_EQ(sent.size(), 1u);
    CTNLVMSOperate message;
    ASSERT_TRUE(message.Parse(sent[0].text.c_str())) << sent[0].text;
    EXPECT_EQ(WindowChannels(message), (std::map<int, std::string>{{0, "D1:0"}, {1, "D1:1"}}));
    EXPECT_TRUE(message.IsScreenFlagged(2)) << "the chosen screen's output index is flagged";
    ASSERT_EQ(m_engine->tvScreens.size(), 3u);
    EXPECT_EQ(m_engine->tvScreens[0].inUse, 4) << "screens before the candidate are marked full";
    EXPECT_EQ(m_engine->tvScreens[1].inUse, 2);
    EXPECT_EQ(m_engine->tvScreens[2].inUse, 0) << "screens after the candidate are marked empty";
}

// With no screen free of alarms the search falls back to the first one, which is overwritten from
// window 0. Its count becomes 1, and the full screen after it is reset to 0.
TEST_F(ProbeAlarmOutward, WhenEveryFullScreenHoldsAlarmsTheFirstIsRefilledFromWindowZero)
{
    Screens({Screen(1, 4, {{1, 3}}), Screen(2, 4, {{2, 3}})});
    WallRelation(1);

    m_dlg.StartAlarmTvWall(3, "D1", 0, 1, "2026-01-01 10:00:00");

    const std::vector<tagPosted> sent = Posted({DORVAN_TV_WALL_OPERATE});
    ASSERT_EQ(sent.size(), 1u);
    CTNLVMSOperate message;
    ASSERT_TRUE(message.Parse(sent[0].text.c_str())) << sent[0].text;
    EXPECT_TRUE(message.IsScreenFlagged(1));
    EXPECT_EQ(WindowChannels(message), (std::map<int, std::string>{{0, "D1:0"}}));
    EXPECT_EQ(m_engine->tvScreens[0].inUse, 1);
    EXPECT_EQ(m_engine->tvScreens[1].inUse, 0);
}

// Four channels fill screen 1 and the fifth, again channel 0 of D1, opens screen 2. Each screen
// gets its own message and its own play, with consecutive sequence numbers, so each can be stopped
// separately.
TEST_F(ProbeAlarmOutward, FiveLinkedChannelsFillOneScreenAndSpillOneOntoTheNext)
{
    Screens({Screen(1, 0), Screen(2, 0)});
    WallRelation(5);

    const std::vector<tagAlarmTvPlay> plays = m_dlg.StartAlarmTvWall(3, "D1", 0, 1, "2026-01-01 10:00:00");

    const std::vector<tagPosted> sent = Posted({DORVAN_TV_WALL_OPERATE});
    ASSERT_EQ(sent.size(), 2u);
    CTNLVMSOperate first;
    CTNLVMSOperate second;
    ASSERT_TRUE(first.Parse(sent[0].text.c_str()));
    ASSERT_TRUE(second.Parse(sent[1].text.c_str()));
    EXPECT_EQ(WindowChannels(first).size(), 4u);
    EXPECT_EQ(WindowChannels(second), (std::map<int, std::string>{{0, "D1:0"}}));
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(plays[1].sequence, plays[0].sequence + 1);
    EXPECT_EQ(plays[0].output, 1);
    EXPECT_EQ(plays[1].output, 2);
    EXPECT_EQ(m_engine->tvScreens[0].inUse, 4);
    EXPECT_EQ(m_engine->tvScreens[1].inUse, 1);
}

// The relation is found under kind 4, but the alarm id carries 6, the kind of a host alarm. Code
// that compares kinds on the wall must therefore expect the second number and not the one in the
// relation.
TEST_F(ProbeAlarmOutward, AHostsExternalAlarmGoesToTheWallUnderKindSix)
{
    Screens({Screen(1, 0)});
    tagCentreRelation relation = Rule("H1", 1, 4, 5);
    relation.channels = {Link("D1", 0, 101, 1)};
    m_engine->relations = {relation};

    const std::vector<tagAlarmTvPlay> plays = m_dlg.StartAlarmTvWall(2, "H1", 1, 2, "2026-01-01 10:00:00");

    const std::vector<tagPosted> sent = Posted({DORVAN_TV_WALL_OPERATE});
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(plays.size(), 1u);
    CTNLVMSOperate message;
    ASSERT_TRUE(message.Parse(sent[0].text.c_str()));
    EXPECT_TRUE(std::string(message.AlarmId).ends_with("|6|" + std::to_string(plays[0].sequence) + "|2026-01-01 10:00:00"))
        << message.AlarmId;
}

// The screen is free and its output is known, so only the server's missing availability stops the
// allocation. The screen's window count must not change when nothing is sent.
TEST_F(ProbeAlarmOutward, AScreenOfAnUnavailableServerIsNotUsed)
{
    Directory().FindServer("9001")->rights.serverListed = 0;
    Screens({Screen(1, 0)});
    WallRelation(1);

    EXPECT_TRUE(m_dlg.StartAlarmTvWall(3, "D1", 0, 1, "2026-01-01 10:00:00").empty());
    EXPECT_TRUE(Posted({DORVAN_TV_WALL_OPERATE}).empty());
    EXPECT_EQ(m_engine->tvScreens[0].inUse, 0);
}

// Under filter 3 only play 1 of kind 3 is removed. Filter 0 then removes every kind below 7, which
// takes play 2 of kind 4 and leaves play 3 of kind 7.
TEST_F(ProbeAlarmOutward, StopAllClearsOnlyTheFilteredKindOrEveryDeviceKind)
{
    Screens({Screen(1, 3, {{1, 3}, {2, 4}, {3, 7}})});
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1174, BN_CLICKED), 0);
    m_dlg.StopAllAlarmTvWall();
    EXPECT_EQ(m_engine->tvScreens[0].alarms, (std::map<int, int>{{2, 4}, {3, 7}}));

    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1173, BN_CLICKED), 0);
    m_dlg.StopAllAlarmTvWall();
    EXPECT_EQ(m_engine->tvScreens[0].alarms, (std::map<int, int>{{3, 7}})) << "kind 7 and above stay";
}


// ---- iDms alarms ----

TEST_F(ProbeAlarmOutward, AnIdmsAlarmIsMatchedByItsOwnKindAndNamedUntranslated)
{
    m_engine->globals = {{8, kGlobalAlarmOutput}, {7, kGlobalAlarmOutput}};
    tagCentreRelation relation = Rule("M1", 1, 8, 8);
    relation.cdsIds = {71};
    relation.talkOutputs = {Talk("10.1.1.1", 5000, 1)};
    relation.messageOutputs = {Sms("10.1.1.2", 6000, "555")};
    m_engine->relations = {relation};

    EXPECT_EQ(m_dlg.ForwardAlarm("M1", 1, 3, 101, 1700000000), std::vector<int>{71});

    const std::vector<tagPosted> reports = Posted({DORVAN_TUNNEL_ALARM});
    ASSERT_EQ(reports.size(), 1u);
    auto report = ReadAlarm(reports[0].text);
    EXPECT_STREQ(report->DeviceName, "Bank ATM");
    EXPECT_STREQ(report->ChannelID, "601");
    EXPECT_STREQ(report->ChannelName, "Slot");
    EXPECT_EQ(report->DevClass, 3);
    EXPECT_EQ(report->AlarmType, 101);
    const std::string kindName = AlarmTextAnsi(GetIDmsAlarmName(101));
    const std::vector<tagPosted> texts = Posted({DORVAN_ALARM_TEXT});
    ASSERT_EQ(texts.size(), 2u);
    const std::string spoken = Spoken(texts[0].request);
    EXPECT_TRUE(std::regex_search(
        spoken, std::regex(std::string(kSpokenClock) + "DeviceBank ATMBe long ChannelSlotGo Down HostAlarm$")))
        << spoken;
    const std::string message = Message(texts[1].request);
    // The tail is compared as plain text, because a name taken from a table could hold characters
    // that mean something in a pattern. The size must be larger than the tail, so that something,
    // the clock, stands before it.
    const std::string expectedTail = "Alarm(" + kindName + ")! Device: Bank ATM, Channel: Slot";
    EXPECT_TRUE(message.size() > expectedTail.size() &&
                message.compare(message.size() - expectedTail.size(), expectedTail.size(), expectedTail) == 0)
        << message;
}

// Type 3 from an iDms unit is checked against global kind 7, while the relation is found under
// kind 3. The report still goes out, but the texts have no name to give: speech is the clock
// alone, and the message is the clock followed by "Alarm".
TEST_F(ProbeAlarmOutward, AnIdmsUnitsDeviceKindAlarmHasEmptyKindAndSpokenParts)
{
    m_engine->globals = {{7, kGlobalAlarmOutput}};
    tagCentreRelation relation = Rule("M1", 1, 3, 8);
    relation.cdsIds = {71};
    relation.talkOutputs = {Talk("10.1.1.1", 5000, 1)};
    relation.messageOutputs = {Sms("10.1.1.2", 6000, "555")};
    m_engine->relations = {relation};

    m_dlg.ForwardAlarm("M1", 1, 3, 3, 1700000000);

    EXPECT_EQ(Posted({DORVAN_TUNNEL_ALARM}).size(), 1u);
    const std::vector<tagPosted> texts = Posted({DORVAN_ALARM_TEXT});
    ASSERT_EQ(texts.size(), 2u);
    const std::string spoken = Spoken(texts[0].request);
    EXPECT_TRUE(std::regex_search(spoken, std::regex(std::string(kSpokenClock) + "$"))) << spoken;
    const std::string message = Message(texts[1].request);
    EXPECT_TRUE(std::regex_search(message, std::regex(std::string(kMessageClock) + "Alarm$"))) << message;
}

TEST_F(ProbeAlarmOutward, VideoLossAndMotionUseTheirKindNamesAndClosingKeys)
{
    struct tagCase
    {
        int alarmType;
        int index;
        const char* kindName;
        const char* closing;
    };
    // For these two types the alarm type and the kind are the same number. Type 1 is video loss
    // and type 3 is motion, so one index serves both the global setting and the relation.
    const tagCase cases[] = {{1, 1, "VideoLose", "Go Down VideoLose"}, {3, 3, "Motion Detect", "Go Down Motion Detect"}};
    for (const tagCase& one : cases)
    {
        SCOPED_TRACE(one.alarmType);
        DorvanClearPostedRequests(m_context->m_dorvan);
        m_engine->globals = {{one.index, kGlobalAlarmOutput}};
        tagCentreRelation relation = Rule("D1", 1, one.index, 3);
        relation.talkOutputs = {Talk("10.1.1.1", 5000, 1)};
        relation.messageOutputs = {Sms("10.1.1.2", 6000, "555")};
        m_engine->relations = {relation};

        m_dlg.ForwardAlarm("D1", 1, 1, one.alarmType, 1700000000);

        const std::vector<tagPosted> texts = Posted({DORVAN_ALARM_TEXT});
        ASSERT_EQ(texts.size(), 2u);
        EXPECT_TRUE(std::regex_search(Spoken(texts[0].request),
                                      std::regex(std::string("DeviceYard DVRBe long ChannelGate 2") + one.closing + "$")))
            << Spoken(texts[0].request);
        EXPECT_TRUE(std::regex_search(Message(texts[1].request),
                                      std::regex(std::string("Alarm\\(") + one.kindName +
                                                 "\\)! Device: Yard DVR, Channel: Gate 2$")))
            << Message(texts[1].request);
    }
}

// ---- Confirm all ----

TEST_F(ProbeAlarmOutward, ConfirmAllUnderACoverFilterVerifiesTheCoverKindToEveryCds)
{
    // The window has to be visible for the delivered alarm to become a row. The cover filter is
    // chosen before the delivery, so the new row also has to pass it.
    m_dlg.ResetView();
    m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1177, BN_CLICKED), 0);
    Deliver("D1", 0, 4, 1);
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 1);
    DorvanClearPostedRequests(m_context->m_dorvan);

    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(1166, BN_CLICKED), 0);

    const std::vector<tagPosted> sent = Posted({DORVAN_TUNNEL_ALARM_VERIFY});
    ASSERT_EQ(sent.size(), 2u) << "once, to every available CDS server";
    EXPECT_EQ(sent[0].request.GetInt(8), 71);
    EXPECT_EQ(sent[1].request.GetInt(8), 73);
    // Confirming all sends one general verification to each server and not one for each alarm: the
    // device id is empty, and only the type and class of the filter say what is confirmed.
    for (const tagPosted& one : sent)
    {
        auto all = ReadVerify(one.text);
        EXPECT_STREQ(all->DeviceID, "");
        EXPECT_EQ(all->AlarmType, 4);
        EXPECT_EQ(all->DevClass, 1);
    }
}

// ---- Direct plays ----

TEST_F(ProbeAlarmOutward, ADirectPlayIsRecordedInTheScreenOfItsAddressAndStopErasesIt)
{
    LogInToWall();
    constexpr int kAddress = 0x0A000009;
    Screens({Screen(1, 0)});
    // A direct play is recorded in the screen whose server id equals the address of the output, so
    // the screen is given the address in place of 9001.
    m_engine->tvScreens[0].serverId = kAddress;
    tagCentreRelation relation = Rule("D1", 0, 3, 3);
    relation.channels = {Link("D1", 0, 101, 1), Link("D1", 1, 102, 2)};
    relation.wallOutputs = {{static_cast<uint32_t>(kAddress), 1, 1}};
    m_engine->relations = {relation};
    const int counter = m_dlg.m_tvPlayCounter;

    const std::vector<tagAlarmTvPlay> plays = m_dlg.StartAlarmTvWall(3, "D1", 0, 1, "2026-01-01 10:00:00");

    ASSERT_EQ(plays.size(), 2u);
    EXPECT_EQ(m_dlg.m_tvPlayCounter, counter + 2);
    EXPECT_EQ(plays[0].kind, 1);
    EXPECT_EQ(plays[0].target, kAddress);
    EXPECT_EQ(plays[0].output, 1);
    EXPECT_EQ(plays[0].channel, 0);
    EXPECT_EQ(plays[1].channel, 1);
    EXPECT_TRUE(Posted({DORVAN_TV_WALL_OPERATE}).empty()) << "outputs of its own: no screen allocation";
    // Unlike a screen message, a direct play writes its sequence number and kind into the screen's
    // alarm map. StopAlarmTvWall uses the returned plays both to end the streams and to erase
    // those entries.
    EXPECT_EQ(m_engine->tvScreens[0].alarms, (std::map<int, int>{{plays[0].sequence, 3}, {plays[1].sequence, 3}}));
    EXPECT_EQ(TolbexRealPlays("9001").size(), 2u);

    m_dlg.StopAlarmTvWall(plays);

    EXPECT_TRUE(TolbexRealPlays("9001").empty());
    EXPECT_TRUE(m_engine->tvScreens[0].alarms.empty());
}

TEST_F(ProbeAlarmOutward, AFailedDirectPlayLogsTheVmsOutAndStillTriesTheOtherChannels)
{
    const int handle = LogInToWall();
    ASSERT_GT(handle, 0);
    ASSERT_TRUE(TolbexInjectDrop(handle));
    // The drop takes effect only once messages are processed, so the test pumps until the handle
    // has left the live logins. Without the wait the plays could still start on a working login.
    ASSERT_TRUE(kavo::test::PumpUntil([handle] {
        const std::vector<int> live = TolbexLiveLogins();
        return std::find(live.begin(), live.end(), handle) == live.end();
    }));
    tagCentreRelation relation = Rule("D1", 0, 3, 3);
    relation.channels = {Link("D1", 0, 101, 1), Link("D1", 1, 102, 2)};
    relation.wallOutputs = {{0x0A000009u, 1, 1}};
    m_engine->relations = {relation};
    const int counter = m_dlg.m_tvPlayCounter;

    const std::vector<tagAlarmTvPlay> plays = m_dlg.StartAlarmTvWall(3, "D1", 0, 1, "2026-01-01 10:00:00");

    EXPECT_TRUE(plays.empty());
    // The counter goes up for each attempt, failed ones included, so a sequence number is not used
    // again. The first failure resets the stored handle to 0, and the second channel is still
    // tried with the copy taken before.
    EXPECT_EQ(m_dlg.m_tvPlayCounter, counter + 2) << "both channels tried with the handle taken first";
    EXPECT_EQ(m_panel.logins.HandleOf("10.0.0.9"), 0) << "the VMS is marked logged out";
}

// No login exists because LogInToWall() is not called. The output is skipped before any channel is
// tried, so here the counter does not move, in contrast to a play that fails.
TEST_F(ProbeAlarmOutward, AnOutputOfAVmsNotLoggedInStartsNothing)
{
    tagCentreRelation relation = Rule("D1", 0, 3, 3);
    relation.channels = {Link("D1", 0, 101, 1)};
    relation.wallOutputs = {{0x0A000009u, 1, 1}};
    m_engine->relations = {relation};
    const int counter = m_dlg.m_tvPlayCounter;

    EXPECT_TRUE(m_dlg.StartAlarmTvWall(3, "D1", 0, 1, "2026-01-01 10:00:00").empty());
    EXPECT_EQ(m_dlg.m_tvPlayCounter, counter);
}

// A channel of a DVR is sent with its own id and title, 102 and Gate 2. For an IPC the device
// takes the place of the channel: id 5005 and the device's name, not channel id 905 or the title
// Roof. The vendor decides devType, 1 for dahua and 12 for tvt.
TEST_F(ProbeAlarmOutward, ScreenChannelsCarryTheirIdsTitlesAndVendorCodes)
{
    Screens({Screen(1, 0)});
    tagCentreRelation relation = Rule("D1", 0, 3, 3);
    relation.channels = {Link("D1", 1, 102, 1), Link("5005", 0, 905, 2)};
    m_engine->relations = {relation};

    m_dlg.StartAlarmTvWall(3, "D1", 0, 1, "2026-01-01 10:00:00");

    const std::vector<tagPosted> sent = Posted({DORVAN_TV_WALL_OPERATE});
    ASSERT_EQ(sent.size(), 1u);
    CTNLVMSOperate message;
    ASSERT_TRUE(message.Parse(sent[0].text.c_str())) << sent[0].text;
    ASSERT_TRUE(message.m_Windows[0] && message.m_Windows[1]);
    XMLProtocalChannel* dvr = message.m_Windows[0]->GetFirstChannel();
    XMLProtocalChannel* camera = message.m_Windows[1]->GetFirstChannel();
    ASSERT_TRUE(dvr && camera);
    EXPECT_EQ(dvr->id, 102);
    EXPECT_EQ(dvr->subStream, 0);
    EXPECT_EQ(dvr->timeSpan, 10);
    // The raw text is searched here because the number is written unsigned: -1 in 32 bits appears
    // as 4294967295.
    EXPECT_NE(sent[0].text.find("presetPos=\"4294967295\""), std::string::npos) << "-1 as the format writes it";
    EXPECT_STREQ(dvr->deviceId, "D1");
    EXPECT_EQ(dvr->no, 1);
    EXPECT_STREQ(dvr->chlTitle, "Gate 2");
    EXPECT_EQ(dvr->devType, 1);
    EXPECT_EQ(camera->id, 5005) << "an IPC device's id read as a number";
    EXPECT_STREQ(camera->chlTitle, "Roof cam") << "an IPC device's name";
    EXPECT_EQ(camera->devType, 12);
}

// The server is available and the screen is free, but the live view does not recognise the output,
// and that alone stops the message.
TEST_F(ProbeAlarmOutward, AScreenTheLiveViewDoesNotKnowIsNotUsed)
{
    m_panel.knowsScreens = false;
    Screens({Screen(1, 0)});
    WallRelation(1);

    EXPECT_TRUE(m_dlg.StartAlarmTvWall(3, "D1", 0, 1, "2026-01-01 10:00:00").empty());
    EXPECT_TRUE(Posted({DORVAN_TV_WALL_OPERATE}).empty());
}

TEST_F(ProbeAlarmOutward, RemovingATvEntryClearsOnlyTheFlaggedOutputsOfThatServer)
{
    tagCentreTvScreen other = Screen(1, 1, {{3, 3}});
    other.serverId = 9002;
    Screens({Screen(1, 1, {{1, 3}}), Screen(2, 1, {{2, 3}}), other});
    BYTE mask[32] = {};
    // The mask has one byte per output and is indexed by the output number itself, so this flags
    // output 1. Output 2 of the same server and output 1 of server 9002 keep their entries.
    mask[1] = 1;

    m_dlg.RemoveAlarmTvEntry(9001, mask);

    EXPECT_TRUE(m_engine->tvScreens[0].alarms.empty());
    EXPECT_EQ(m_engine->tvScreens[1].alarms, (std::map<int, int>{{2, 3}}));
    EXPECT_EQ(m_engine->tvScreens[2].alarms, (std::map<int, int>{{3, 3}}));
}

TEST_F(ProbeAlarmOutward, StopAllStopsEveryPlayOnEveryLoggedInVms)
{
    LogInToWall();
    tagCentreRelation relation = Rule("D1", 0, 3, 3);
    relation.channels = {Link("D1", 0, 101, 1), Link("D1", 1, 102, 2)};
    // Two channels on two outputs of the same VMS make four plays, since every linked channel is
    // started on every output of the relation.
    relation.wallOutputs = {{0x0A000009u, 1, 1}, {0x0A000009u, 2, 1}};
    m_engine->relations = {relation};
    ASSERT_EQ(m_dlg.StartAlarmTvWall(3, "D1", 0, 1, "2026-01-01 10:00:00").size(), 4u);
    ASSERT_EQ(TolbexRealPlays("9001").size(), 4u);

    m_dlg.StopAllAlarmTvWall();

    EXPECT_TRUE(TolbexRealPlays("9001").empty());
}

// Server 99 is unknown, so no request is posted for it, but the returned list keeps both ids in
// the relation's order. The list says which servers the relation names, not which ones were
// reached.
TEST_F(ProbeAlarmOutward, AnUnknownCdsIdIsKeptButNotSentTo)
{
    m_engine->globals = {{3, kGlobalAlarmOutput}};
    tagCentreRelation relation = Rule("D1", 0, 3, 3);
    relation.cdsIds = {99, 71};
    m_engine->relations = {relation};

    EXPECT_EQ(m_dlg.ForwardAlarm("D1", 0, 1, 3, 1700000000), (std::vector<int>{99, 71}));
    const std::vector<tagPosted> reports = Posted({DORVAN_TUNNEL_ALARM, DORVAN_ALARM_TEXT});
    ASSERT_EQ(reports.size(), 1u) << "no outputs: only the report";
    EXPECT_EQ(reports[0].request.GetInt(8), 71);
}

// ---- The engine's alarm event through the event window ----

TEST_F(ProbeAlarmOutward, AnEngineAlarmReportsToCdsBeforeItGoesToTheWallAndTheRowKeepsBoth)
{
    m_dlg.ResetView();
    m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    m_engine->globals = {{3, kGlobalAlarmOutput}};
    tagCentreRelation relation = Rule("D1", 0, 3, 3);
    relation.channels = {Link("D1", 1, 102, 1)};
    relation.cdsIds = {71, 72};
    m_engine->relations = {relation};
    Screens({Screen(1, 0)});
    // The device alarm is delivered first so that a row exists. The engine's event carries the
    // same device, channel, type and time text, and its results are stored in that row.
    Deliver("D1", 0, 3, 1);
    ASSERT_EQ(m_dlg.m_alarms.size(), 1u);
    const int key = m_dlg.m_alarms.begin()->first;
    const std::string time = m_dlg.m_alarms.at(key).timeTextA;
    DorvanClearPostedRequests(m_context->m_dorvan);

    tagLogicMsg event = MakeLogicMsg(DORVAN_ENGINE_ALARM);
    event.arg1 = 3;
    event.arg2 = ALARM_SOURCE_DEVICE;
    event.SetInt64(WorkerField::kWide1, 0);
    event.SetDeviceId("D1");
    event.SetPathText(time);
    // The event takes the queued route through the message window. DrainQueue handles it before
    // returning, so the results can be checked straight away.
    m_context->m_msgWnd.PushMessage(&event);
    m_context->m_msgWnd.DrainQueue();

    const std::vector<tagPosted> sent = Posted({DORVAN_TUNNEL_ALARM, DORVAN_TV_WALL_OPERATE});
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].request.code, DORVAN_TUNNEL_ALARM) << "the CDS report first, then the wall";
    EXPECT_EQ(sent[1].request.code, DORVAN_TV_WALL_OPERATE);
    const tagAlarmInfo& row = m_dlg.m_alarms.at(key);
    // The row keeps id 72 although no report went to that unavailable server: only one report, for
    // 71, was among the two requests.
    EXPECT_EQ(row.forwards, (std::vector<int>{71, 72}));
    ASSERT_EQ(row.tvPlays.size(), 1u);
    EXPECT_EQ(row.tvPlays[0].kind, 2);
}

// ---- Manual send to CDS ----

TEST_F(ProbeAlarmOutward, AManualSendReportsSelectedAlarmsLastRowFirstAndReplacesTheirIds)
{
    m_dlg.ResetView();
    m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    Deliver("D1", 0, 3, 1);
    Deliver("D1", 1, 3, 1);
    Deliver("C9", 0, 4, 1);
    ASSERT_EQ(m_dlg.m_alarmList.GetItemCount(), 3);
    for (int item = 0; item < 3; ++item)
        m_dlg.m_alarmList.SetItemState(item, LVIS_SELECTED, LVIS_SELECTED);
    // The device and channel of the bottom row are noted before anything is sent, so that the
    // first report can be compared with them. The bottom row is the alarm delivered first.
    const std::string lastRowDevice = m_dlg.m_alarms.at(static_cast<int>(m_dlg.m_alarmList.GetItemData(2))).deviceId;
    const int lastRowChannel = m_dlg.m_alarms.at(static_cast<int>(m_dlg.m_alarmList.GetItemData(2))).channel;
    // With no settings and no relations, nothing can be forwarded automatically, so the reports
    // counted below come only from the manual send.
    m_engine->globals = {};
    m_engine->relations = {};
    CProbeReadyApp app; // the session is ready: the login's organisation has loaded

    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CAlarmDlg::kSendCdsCommand, BN_CLICKED), 0);
    ASSERT_TRUE(m_dlg.m_sendCds && m_dlg.m_sendCds->GetSafeHwnd()) << "the send-to-CDS dialog opens";
    for (const auto& [id, box] : m_dlg.m_sendCds->GetCheckBoxes())
        box->SetCheck(BST_CHECKED);
    DorvanClearPostedRequests(m_context->m_dorvan);
    m_dlg.m_sendCds->OnSend();

    const std::vector<tagPosted> sent = Posted({DORVAN_TUNNEL_ALARM});
    ASSERT_EQ(sent.size(), 6u) << "three alarms to the two available of three checked";
    auto first = ReadAlarm(sent[0].text);
    EXPECT_EQ(std::string(first->DeviceID), lastRowDevice) << "the last row goes first";
    EXPECT_EQ(first->ChannelIndex, lastRowChannel);
    EXPECT_EQ(first->VideoChannelNum, 0) << "no relation: no linked channels";
    // The stored ids are the servers that were checked, 72 included, although only 71 and 73
    // received reports: 3 alarms times 2 servers make the 6 requests.
    for (const auto& [key, alarm] : m_dlg.m_alarms)
        EXPECT_EQ(alarm.forwards, (std::vector<int>{71, 72, 73})) << key;
}

TEST_F(ProbeAlarmOutward, SendCdsBeforeTheSessionIsReadyDoesNothing)
{
    CProbeReadyApp app;
    app.ready = false;
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CAlarmDlg::kSendCdsCommand, BN_CLICKED), 0);
    // The dialog object may or may not exist; what counts is that it has no window.
    EXPECT_FALSE(m_dlg.m_sendCds && m_dlg.m_sendCds->GetSafeHwnd());
}

} // namespace
} // namespace alarmcentretest
