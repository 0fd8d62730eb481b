// The request door: the default operator of the shipped world, logged in
// through the device-service stand-in, reaches the module through the
// context's module pointer as every window does. What names a source he is
// not granted (camera 5007, host H-2's control, a server not his) never
// reaches the module: the refusal is logged as the module logs its own, and
// the asking window gets its "no right" answer. What names his own sources
// (camera 2001, his wall server 9001) goes through unchanged.

#include "core/context/RequestRules.h"
#include "core/tests/RequestDoorFixture.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/MemoryBlock.h"
#include "testsupport/TestContext.h"
#include "testsupport/WorldRoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int32_t kNoRight = kDorvanResultNoRight;

// A VMS-operate text putting the channel on screen 1 of the server, in a
// block handed over with the request as the client hands it.
tagLogicMsg WallRequest(int server, const std::string& deviceId, int channel)
{
    const std::string text = "<Tunnel><CmdType>1500</CmdType><SendType>1</SendType><ChannelIndex>\x01"
                             "000</ChannelIndex><LinkCfg><WindowNum>1</WindowNum><Window wndNO=\"1\">"
                             "<Channel id=\"0\" deviceId=\"" +
                             deviceId + "\" no=\"" + std::to_string(channel) + "\"/></Window></LinkCfg></Tunnel>";
    void* block = NewMemory(static_cast<int>(text.size() + 1));
    std::memcpy(block, text.c_str(), text.size() + 1);
    tagLogicMsg request = MakeLogicMsg(DORVAN_TV_WALL_OPERATE);
    request.SetInt(TunnelField::kReceiver, server);
    request.SetInt(TunnelField::kText, static_cast<int32_t>(DorvanBlockHandle(block)));
    return request;
}

// An alarm report of his camera 2001 to the receiver, linking the channel,
// in a block handed over with the request as the client hands it.
tagLogicMsg ForwardRequest(int code, int receiver, const std::string& linkedDevice, int channel)
{
    const std::string text = "<Tunnel><CmdType>" + std::string(code == DORVAN_TUNNEL_ALARM ? "1001" : "1002") +
                             "</CmdType><DeviceID>2001</DeviceID><ChannelIndex>0</ChannelIndex><AlarmType>3"
                             "</AlarmType><DevClass>1</DevClass><LinkCfg><VideoChannelNum>1</VideoChannelNum>"
                             "<Channel><WndIndex>1</WndIndex><DeviceID>" +
                             linkedDevice + "</DeviceID><ChannelIndex>" + std::to_string(channel) +
                             "</ChannelIndex></Channel></LinkCfg></Tunnel>";
    void* block = NewMemory(static_cast<int>(text.size() + 1));
    std::memcpy(block, text.c_str(), text.size() + 1);
    tagLogicMsg request = MakeLogicMsg(code);
    request.SetInt(TunnelField::kReceiver, receiver);
    request.SetInt(TunnelField::kText, static_cast<int32_t>(DorvanBlockHandle(block)));
    return request;
}

// The request of a rule naming a device's channel, a device or a server.
tagLogicMsg RequestOf(const tagRequestRule& rule, const std::string& id, int channel)
{
    if (rule.field == SourceField::WallText)
        return WallRequest(std::atoi(id.c_str()), id == "9001" ? "2001" : "5007", channel);
    // To his wall server 9001, which receives what he sends it.
    if (rule.field == SourceField::AlarmForward)
        return ForwardRequest(rule.code, 9001, id, channel);
    tagLogicMsg request = MakeLogicMsg(rule.code);
    request.SetDeviceId(id);
    if (rule.field == SourceField::DeviceChannel)
        request.SetInt(rule.channelOffset, channel);
    return request;
}

class RequestDoorTest : public CRequestDoorFixture
{
};

// Whether the answer carries the refusal at one of the places the module's
// answers give their result.
bool SaysNoRight(const tagLogicMsg& event)
{
    return event.result == kNoRight || event.arg1 == kNoRight;
}

TEST_F(RequestDoorTest, EveryRuleThatNamesASourceRefusesWhatIsNotHisAndPassesWhatIs)
{
    for (const tagRequestRule& rule : RequestRules()) {
        if (rule.field == SourceField::None)
            continue;
        SCOPED_TRACE("request " + std::to_string(rule.code));
        const bool server = rule.field == SourceField::Server || rule.field == SourceField::WallText;
        // Server 9002 is another site's VMS; 5007 is a camera of the warehouse.
        const tagLogicMsg refused = RequestOf(rule, server ? "9002" : "5007", 0);
        EXPECT_EQ(m_context->m_dorvan->PostRequest(&refused), kNoRight);
        EXPECT_TRUE(Posted().empty()) << "nothing reaches the module";
        const std::vector<std::string> lines = Refusals();
        // A refusal's line names an operation of the log's table: the rule's,
        // else the change of the device's state the request asked.
        ASSERT_EQ(lines.size(), 1u);
        const DorvanLogOp operation = rule.logOperation.value_or(DorvanLogOp::DevStatChange);
        EXPECT_NE(lines[0].find(std::string("Op=") + DorvanLogOpName(operation) + "\n"), std::string::npos)
            << lines[0];
        EXPECT_NE(lines[0].find("Ret=" + std::to_string(kNoRight)), std::string::npos) << lines[0];
        const std::vector<tagLogicMsg> events = Events();
        if (rule.answer) {
            ASSERT_EQ(events.size(), 1u);
            EXPECT_TRUE(SaysNoRight(events[0]));
        } else {
            EXPECT_TRUE(events.empty());
        }
        Forget();

        const tagLogicMsg granted = RequestOf(rule, server ? "9001" : "2001", 0);
        m_context->m_dorvan->PostRequest(&granted);
        EXPECT_EQ(Posted(), std::vector<int32_t>{rule.code}) << "his own source goes through";
        EXPECT_TRUE(Refusals().empty());
        Forget();
    }
}

TEST_F(RequestDoorTest, AWallSendNamingOneChannelNotHisAmongHisIsRefusedWholeAndItsTextFreed)
{
    const size_t freedBefore = DorvanBlockCounts().freed;
    const std::string text = "<Tunnel><CmdType>1500</CmdType><SendType>1</SendType><ChannelIndex>\x01"
                             "</ChannelIndex><LinkCfg><Window wndNO=\"1\"><Channel deviceId=\"2001\" no=\"0\"/>"
                             "<Channel deviceId=\"5007\" no=\"0\"/></Window></LinkCfg></Tunnel>";
    void* block = NewMemory(static_cast<int>(text.size() + 1));
    std::memcpy(block, text.c_str(), text.size() + 1);
    tagLogicMsg request = MakeLogicMsg(DORVAN_TV_WALL_OPERATE);
    request.SetInt(TunnelField::kReceiver, 9001);
    request.SetInt(TunnelField::kText, static_cast<int32_t>(DorvanBlockHandle(block)));
    m_context->m_dorvan->PostRequest(&request);
    EXPECT_TRUE(Posted().empty());
    EXPECT_EQ(DorvanBlockCounts().freed, freedBefore + 1);
    ASSERT_EQ(Refusals().size(), 1u);
    EXPECT_NE(Refusals()[0].find("DevId=5007"), std::string::npos);
}

// A forward of his alarm goes only to a receiver of his (office VMS 9002 is
// not), and carries only channels he may watch: refused whole otherwise, its
// text freed. A confirmation of every alarm names no source but its receiver.
TEST_F(RequestDoorTest, AnAlarmForwardGoesOnlyToHisReceiverWithOnlyHisChannels)
{
    struct tagCase
    {
        int code;
        int receiver;
        const char* linked;
        bool passes;
    };
    const tagCase cases[] = {
        {DORVAN_TUNNEL_ALARM, 9001, "2002", true},
        {DORVAN_TUNNEL_ALARM, 9002, "2002", false},
        {DORVAN_TUNNEL_ALARM, 9001, "5007", false},
        {DORVAN_TUNNEL_ALARM_VERIFY, 9001, "", true},
        {DORVAN_TUNNEL_ALARM_VERIFY, 9002, "", false},
    };
    for (const tagCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " to " + std::to_string(c.receiver) + " linking " + c.linked);
        const size_t freedBefore = DorvanBlockCounts().freed;
        const tagLogicMsg request = ForwardRequest(c.code, c.receiver, c.linked, 0);
        m_context->m_dorvan->PostRequest(&request);
        EXPECT_EQ(Posted().size(), c.passes ? 1u : 0u);
        EXPECT_EQ(Refusals().size(), c.passes ? 0u : 1u);
        if (!c.passes) {
            EXPECT_EQ(DorvanBlockCounts().freed, freedBefore + 1) << "the text handed over is freed";
        }
        Forget();
    }
    tagLogicMsg unreadable = MakeLogicMsg(DORVAN_TUNNEL_ALARM);
    unreadable.SetInt(TunnelField::kReceiver, 9001);
    m_context->m_dorvan->PostRequest(&unreadable);
    EXPECT_TRUE(Posted().empty()) << "a forward without its text is no forward";
}

TEST_F(RequestDoorTest, ACodeMissingFromTheTableIsRefused)
{
    tagLogicMsg request = MakeLogicMsg(999);
    request.SetDeviceId("2001");
    EXPECT_EQ(m_context->m_dorvan->PostRequest(&request), kNoRight);
    EXPECT_TRUE(Posted().empty());
    EXPECT_TRUE(Refusals().empty()) << "the log's table has no operation for it";
}

TEST_F(RequestDoorTest, EveryRequestCodeOfTheModuleHasItsRule)
{
    // The codes LogicCodes.h gives as requests (R or R/E).
    const int32_t requests[] = {101, 201, 203, 206, 207, 210, 211, 212, 213, 214, 215, 216, 217, 301, 302, 304,
                                408, 410, 416, 417, 418, 420, 501, 502, 503, 504, 505, 507, 508, 509, 510, 513,
                                514, 516, 517, 518, 519, 601, 602, 603, 604, 605, 606, 607, 608, 701, 702, 703,
                                704, 802, 804, 805, 901, 902, 903, 904, 907, 908, 1101, 1102};
    for (int32_t code : requests)
        EXPECT_NE(FindRequestRule(code), nullptr) << code;
    for (int32_t code = DORVAN_OPERATION_LOG_FIRST; code <= DORVAN_OPERATION_LOG_LAST; ++code)
        EXPECT_NE(FindRequestRule(code), nullptr) << code;
}

// The operations the client calls directly ask the same rule: camera 5007 is
// not his, host H-2 is his without control.
TEST_F(RequestDoorTest, DirectOperationsOnSourcesNotHisAreRefusedAndLogged)
{
    IDorvan& module = *m_context->m_dorvan;
    TreeArmRecord arm{};
    std::strcpy(arm.deviceId, "5007");
    arm.channel = 0;
    arm.alarmCode = 3;
    arm.deviceClass = 1;
    arm.on = true;
    EXPECT_EQ(module.SetArming(&arm, 1), kNoRight);
    TreeArmRecord host{};
    std::strcpy(host.deviceId, "H-2");
    host.channel = 0;
    host.alarmCode = -1;
    host.deviceClass = 2;
    host.on = true;
    EXPECT_EQ(module.SetDefend(&host, 1), kNoRight);
    EXPECT_EQ(module.ClearAlarmHost("H-2"), kNoRight);
    EXPECT_EQ(module.SetVideoColor("5007", 0, 1, 2, 3, 4), kNoRight);
    tagRecordStatus status{};
    EXPECT_EQ(module.StartRecord("5007", 0, 0, &status), kNoRight);
    EXPECT_EQ(module.LoginDevice("5007", 0), kNoRight);
    EXPECT_EQ(module.AlarmCentreCall("5007", 0, 1), kNoRight);
    // The colour and the device's login have no operation in the log's table: refused without a line.
    EXPECT_EQ(Refusals().size(), 5u);
    int brightness = 0, contrast = 0, saturation = 0, hue = 0;
    module.GetVideoColor("5007", 0, &brightness, &contrast, &saturation, &hue);
    EXPECT_NE(brightness, 1) << "the colour of a camera not his is left as it was";

    std::strcpy(arm.deviceId, "2001");
    EXPECT_EQ(module.SetArming(&arm, 1), 0);
    EXPECT_EQ(module.SetVideoColor("2001", 0, 1, 2, 3, 4), 0);
    EXPECT_EQ(Refusals().size(), 5u);
}

// A switch of an output of Barrier IPC 2 (2002), channel 0: on or off, the
// light (kind 1) or an auxiliary output (kind 4, number 1 or 2).
struct tagSwitch
{
    int on;
    int64_t kind;
    int64_t number;
};

const wchar_t kRefusedNotice[] =
    L"What was asked of a device you may not use now was refused; the program's log names it.";

constexpr tagSwitch kLightOn{1, 1, 0};
constexpr tagSwitch kLightOff{0, 1, 0};
constexpr tagSwitch kFirstAuxiliaryOn{1, 4, 1};
constexpr tagSwitch kSecondAuxiliaryOff{0, 4, 2};

tagLogicMsg OutputSwitch(const tagSwitch& output)
{
    tagLogicMsg request = MakeLogicMsg(DORVAN_SWITCH_OUTPUT);
    request.SetInt(OutputField::kOn, output.on);
    request.SetInt(OutputField::kChannel, 0);
    request.SetInt64(OutputField::kKind, output.kind);
    request.SetInt64(OutputField::kNumber, output.number);
    request.SetDeviceId("2002");
    return request;
}

// The switches he asked while 2002 was his, the one he asks after the
// platform took it from him, and whether that one passes.
struct tagOwnEndCase
{
    const char* name;
    std::vector<tagSwitch> before;
    tagSwitch after;
    bool passes;
};

void PrintTo(const tagOwnEndCase& c, std::ostream* os)
{
    *os << c.name;
}

const tagOwnEndCase kOwnEndCases[] = {
    {"HisLightSwitchedOff", {kLightOn}, kLightOff, true},
    {"ALightHeNeverSwitchedOn", {}, kLightOff, false},
    {"ALightHeSwitchedOffAlready", {kLightOn, kLightOff}, kLightOff, false},
    {"AnOutputOtherThanTheOneHeSwitchedOn", {kFirstAuxiliaryOn}, kSecondAuxiliaryOff, false},
    {"HisLightSwitchedOnAgain", {kLightOn}, kLightOn, false},
};

class RequestDoorOwnEnds : public CRequestDoorFixture, public ::testing::WithParamInterface<tagOwnEndCase>
{
};

// What his own request switched on, his request switches off whatever his
// grants say now; anything else of a device no longer his is refused, in
// the program's log and told to him, never on the error stream alone.
TEST_P(RequestDoorOwnEnds, AnOutputOfADeviceNoLongerHis)
{
    std::vector<std::wstring> told;
    m_context->GetRequestDoor().SetNotice([&told](const wchar_t* text) { told.emplace_back(text); });
    for (const tagSwitch& output : GetParam().before) {
        const tagLogicMsg request = OutputSwitch(output);
        ASSERT_EQ(Door().PostRequest(&request), 0);
    }
    Settle();
    TakeAway("2002");
    Forget();

    const tagLogicMsg request = OutputSwitch(GetParam().after);
    EXPECT_EQ(Door().PostRequest(&request), GetParam().passes ? 0 : kNoRight);
    Settle();
    m_context->GetRequestDoor().DoWork();
    EXPECT_EQ(Posted(DORVAN_SWITCH_OUTPUT).size(), GetParam().passes ? 1u : 0u);
    if (GetParam().passes) {
        EXPECT_FALSE(DorvanChannelState(Module(), "2002", 0).light) << "the light went off";
        EXPECT_TRUE(Refusals().empty());
        EXPECT_TRUE(told.empty());
        return;
    }
    const std::vector<std::string> lines = Refusals();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Op=DevStat_Change\nRet=" + std::to_string(kNoRight)), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("DevId=2002"), std::string::npos) << lines[0];
    EXPECT_EQ(told, std::vector<std::wstring>{kRefusedNotice});
}

INSTANTIATE_TEST_SUITE_P(Switches, RequestDoorOwnEnds, ::testing::ValuesIn(kOwnEndCases),
                         [](const ::testing::TestParamInfo<tagOwnEndCase>& info) { return info.param.name; });

} // namespace

// The alarm engine rearms its sources as the login is answered, before the
// organisation (and with it the user's grants) arrives: the door holds those
// armings and carries them out once the grants are known, refusing then what
// they do not cover.
TEST(RequestDoorGrantsNotYetKnown, ArmingAskedBeforeTheOrganisationIsCarriedOutUnderItsGrants)
{
    std::vector<std::string> refusals;
    CTestContext context = CTestContextBuilder()
                               .World(ShippedWorld())
                               .Directory()
                               .Routing(&RoutingThatReloadsTheDirectory)
                               .Parts([&refusals](tagContextParts& parts) {
                                   parts.refusalLog = [&refusals](const std::string& line) { refusals.push_back(line); };
                               })
                               .Build();
    context->CreateMsgWnd(nullptr);
    SendLogin(*context, "operator", "operator");
    DorvanRunPending(StandIn(*context));
    const auto arm = [&context](const char* deviceId) {
        TreeArmRecord record{};
        std::strcpy(record.deviceId, deviceId);
        record.channel = 0;
        record.alarmCode = 3;
        record.deviceClass = 1;
        record.on = true;
        return context->m_dorvan->SetArming(&record, 1);
    };
    const auto armed = [&context](const char* deviceId) {
        char state = 0;
        StandIn(*context)->GetAlarmState(deviceId, 0, 3, &state, 1);
        return state != 0;
    };
    EXPECT_EQ(arm("2001"), 0);
    EXPECT_EQ(arm("5007"), 0);
    EXPECT_FALSE(armed("2001")) << "nothing reaches the module before the grants are known";
    EXPECT_TRUE(refusals.empty());

    AnswerAndRoute(*context);
    EXPECT_TRUE(armed("2001")) << "his camera is armed once his organisation came";
    EXPECT_FALSE(armed("5007"));
    ASSERT_EQ(refusals.size(), 1u);
    EXPECT_NE(refusals[0].find("DevId=5007"), std::string::npos);
}
