/*
 * Builds and parses the Tunnel XML messages and compares text and members with fixed expectations.
 * A message is filled through its public members, Build turns them into the text that GetText
 * returns, and Parse reads such a text back into members; GetTunnelCmdType takes the command
 * number straight from a text, without a message object. Boundary cases drive the growth of the
 * text buffer, the caps on strings and alarm channels, and the places where an element is
 * accepted. Alarm times pass through local time, so the tests that check them set a time zone
 * first.
 */
#include "tvwall/TNLAlarm.h"
#include "tvwall/TNLProtocolBase.h"
#include "tvwall/TNLVMSOperate.h"

#include "platform/testing/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <memory>
#include <ostream>
#include <string>

namespace {

// Expected at the front of a built text, line break included; the tests that compare a whole text
// put it before their own XML.
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";

TEST(TunnelBase, PlainMessageIsTheEnvelopeWithItsCmdType)
{
    CTNLProtocolBase message;
    // Before the first Build the text is an empty string, not a null pointer, and no buffer size
    // is reported yet.
    EXPECT_STREQ(message.GetText(), "");
    EXPECT_EQ(message.GetTextSize(), 0);
    message.m_nCmdType = 77;
    ASSERT_TRUE(message.Build());
    EXPECT_EQ(std::string(message.GetText()),
              std::string(kDeclaration) + "<Tunnel>\n    <CmdType>77</CmdType>\n</Tunnel>\n");
    // The size is the capacity of the buffer, not the length of the text: the XML above is 85
    // bytes long, the buffer 8192.
    EXPECT_EQ(message.GetTextSize(), 8192);
    // Building again replaces the text with the same one.
    const std::string first = message.GetText();
    ASSERT_TRUE(message.Build());
    EXPECT_EQ(message.GetText(), first);
}

// A VMS-operate message whose text is exactly length bytes long: titled
// channels to come near, the AlarmId for the last bytes.
std::unique_ptr<CTNLVMSOperate> MessageOfLength(std::size_t length)
{
    auto message = std::make_unique<CTNLVMSOperate>();
    message->SetWindowNum(1);
    // One character is set before anything is measured, because an empty string is written as a
    // self-closing element. From here on each further character of AlarmId makes the text exactly
    // one byte longer.
    std::strcpy(message->AlarmId, "a");
    const std::string title(63, 't');
    // Measures with strlen after a fresh Build, since GetTextSize would give the capacity instead
    // of the length.
    auto measure = [&message] {
        EXPECT_TRUE(message->Build());
        return std::strlen(message->GetText());
    };
    message->m_Windows[0]->AddChannel(1, 0, 0, 0, 0)->SetChlTitle(title.c_str());
    const std::size_t one = measure();
    message->m_Windows[0]->AddChannel(1, 0, 0, 0, 0)->SetChlTitle(title.c_str());
    // The second channel is identical to the first, so the difference between the two measures is
    // the cost of one more channel.
    const std::size_t step = measure() - one;
    // The division rounds down, so the channels never overshoot the wanted length. If one channel
    // gave 900 bytes and each further one 300, a length of 8191 would need 1 + 7291 / 300 = 25
    // channels, or 8100 bytes, leaving 91 for AlarmId. A length below the first measure would wrap
    // around, as the values are unsigned.
    const std::size_t channels = 1 + (length - one) / step;
    while (static_cast<std::size_t>(message->m_Windows[0]->GetChannelCount()) < channels)
        message->m_Windows[0]->AddChannel(1, 0, 0, 0, 0)->SetChlTitle(title.c_str());
    const std::size_t rest = length - measure();
    // Overwrites the first 'a' and adds rest more. No terminator is written, so AlarmId must have
    // room for them and hold a zero right behind them.
    std::memset(message->AlarmId, 'a', 1 + rest);
    // Confirms the arithmetic; without this a wrong length would show up as a misleading capacity
    // failure in the buffer test.
    EXPECT_EQ(measure(), length);
    return message;
}

// A text length and the buffer capacity that Build must end up with for it.
struct BufferCase
{
    // Counted without the terminating zero, which needs one more byte of the buffer.
    std::size_t length;
    int capacity;
};

// GoogleTest finds this overload by argument type and uses it to describe the parameter in its
// output, instead of dumping the raw bytes.
void PrintTo(const BufferCase& c, std::ostream* os)
{
    *os << "Text" << c.length;
}

class TunnelBuffer : public ::testing::TestWithParam<BufferCase>
{
};

TEST_P(TunnelBuffer, GrowsFourfoldUntilTextAndZeroFit)
{
    std::unique_ptr<CTNLVMSOperate> message = MessageOfLength(GetParam().length);
    EXPECT_EQ(message->GetTextSize(), GetParam().capacity);
    // The terminator must be inside the buffer as well, directly behind the last character.
    EXPECT_EQ(message->GetText()[GetParam().length], 0);
}

// Each pair stands on both sides of a limit. 8191 characters and the zero fill 8192 bytes exactly;
// 8192 characters need 8193 bytes, so the buffer becomes 4 * 8192 = 32768. The same step at 32768
// leads to 131072.
INSTANTIATE_TEST_SUITE_P(Boundaries, TunnelBuffer,
                         ::testing::Values(BufferCase{8191, 8192}, BufferCase{8192, 32768},
                                           BufferCase{32767, 32768}, BufferCase{32768, 131072}),
                         [](const auto& info) { return "Text" + std::to_string(info.param.length); });

// A peer's text nested far deeper than any Tunnel message.
const std::string kDeepTunnel = [] {
    // The command number stands in front of the nesting and could be read, yet the case using this
    // text expects 0: the depth makes the whole text count as unreadable. Missing end tags alone
    // do not, as the BrokenAfterTheType case shows.
    std::string text = "<Tunnel><CmdType>1500</CmdType>";
    for (int i = 0; i < 5000; ++i)
        text += "<a>";
    return text;
}();

// Holds bare pointers, so the texts must outlive the test run; string literals do, and so does the
// namespace-level kDeepTunnel.
struct CmdTypeCase
{
    const char* name;
    const char* text;
    // 0 stands for every kind of failure, so a caller cannot tell a missing element from an
    // unreadable text.
    int expected;
};

void PrintTo(const CmdTypeCase& c, std::ostream* os)
{
    *os << c.name;
}

class TunnelCmdType : public ::testing::TestWithParam<CmdTypeCase>
{
};

TEST_P(TunnelCmdType, ReadsTheLeadingNumber)
{
    EXPECT_EQ(GetTunnelCmdType(GetParam().text), GetParam().expected);
}

// Blanks before the number are skipped and reading stops at the first character that is no digit,
// so " 1500 abc" gives 1500. CmdType may follow other children, but the root must be Tunnel.
INSTANTIATE_TEST_SUITE_P(
    Cases, TunnelCmdType,
    ::testing::Values(CmdTypeCase{"Plain", "<Tunnel><CmdType>1500</CmdType></Tunnel>", 1500},
                      CmdTypeCase{"WithDeclaration", "<?xml version=\"1.0\"?><Tunnel><CmdType>1001</CmdType></Tunnel>",
                                  1001},
                      CmdTypeCase{"FollowedByBlanksAndLetters", "<Tunnel><CmdType> 1500 abc</CmdType></Tunnel>", 1500},
                      CmdTypeCase{"LettersOnly", "<Tunnel><CmdType>abc</CmdType></Tunnel>", 0},
                      CmdTypeCase{"NoCmdType", "<Tunnel><SendType>1</SendType></Tunnel>", 0},
                      CmdTypeCase{"NotFirstChild", "<Tunnel><A/><CmdType>1002</CmdType></Tunnel>", 1002},
                      CmdTypeCase{"OtherRoot", "<Other><CmdType>1500</CmdType></Other>", 0},
                      CmdTypeCase{"BrokenAfterTheType", "<Tunnel><CmdType>1002</CmdType><Open>", 1002},
                      CmdTypeCase{"NotXml", "hello", 0},
                      CmdTypeCase{"NestedTooDeep", kDeepTunnel.c_str(), 0},
                      CmdTypeCase{"Null", nullptr, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TunnelAlarm, BuildWritesEveryElementAndAtMostSixteenChannels)
{
    // The sign of a POSIX zone text is reversed: CST-8 is eight hours ahead of UTC. The unset
    // AlarmTime of 0 therefore appears as 08:00:00 in the expected text.
    ScopedTimeZone zone("CST-8");
    CTNLAlarm alarm;
    EXPECT_EQ(alarm.GetCmdType(), TUNNEL_CMD_ALARM);
    std::strcpy(alarm.ReportUserName, "admin");
    std::strcpy(alarm.DeviceID, "D1");
    std::strcpy(alarm.ChannelName, "Gate <1>");
    alarm.ChannelIndex = 2;
    alarm.AlarmType = 3;
    alarm.DevClass = 1;
    // Deliberately more than the 16 channels the message can carry. The number itself is written
    // unchanged as 20, while the Channel elements stop at 16.
    alarm.VideoChannelNum = 20;
    for (int i = 0; i < kTunnelAlarmChannels; ++i) {
        alarm.m_Channels[i].WndIndex = i;
        std::strcpy(alarm.m_Channels[i].Manufacturer, "dahua");
    }
    ASSERT_TRUE(alarm.Build());
    const std::string text = alarm.GetText();
    // Fixes the order of the elements and their indentation, the escaping of < and > and the short
    // form of empty strings, from CmdType to the end of the first channel.
    EXPECT_NE(text.find("<CmdType>1001</CmdType>\n    <ReportUserName>admin</ReportUserName>\n"
                        "    <AlarmTime>1970-01-01 08:00:00</AlarmTime>\n    <AlarmLevel>0</AlarmLevel>\n"
                        "    <DeviceID>D1</DeviceID>\n    <DeviceName />\n    <ChannelID />\n"
                        "    <ChannelName>Gate &lt;1&gt;</ChannelName>\n    <DeviceType />\n    <OrganiseName />\n"
                        "    <ChannelIndex>2</ChannelIndex>\n    <AlarmType>3</AlarmType>\n    <DevClass>1</DevClass>\n"
                        "    <LinkCfg>\n        <VideoChannelNum>20</VideoChannelNum>\n        <Channel>\n"
                        "            <WndIndex>0</WndIndex>\n            <DeviceID />\n            <ChannelID />\n"
                        "            <ChannelIndex>0</ChannelIndex>\n            <Manufacturer>dahua</Manufacturer>\n"
                        "            <TimeSpan>0</TimeSpan>\n            <PrePos>0</PrePos>\n        </Channel>\n"),
              std::string::npos)
        << text;
    std::size_t channels = 0;
    // The closing bracket in the search text keeps ChannelID, ChannelIndex and ChannelName out of
    // the count.
    for (std::size_t at = text.find("<Channel>"); at != std::string::npos; at = text.find("<Channel>", at + 1))
        ++channels;
    EXPECT_EQ(channels, 16u);
}

TEST(TunnelAlarm, ParseReadsMembersAndTheCountedChannels)
{
    ScopedTimeZone zone("CST-8");
    // Longer than DeviceName can hold: of the 70 characters 63 are kept, followed by the zero.
    const std::string longName(70, 'n');
    const std::string text =
        "<Tunnel><CmdType>1001</CmdType><ReportUserName>op</ReportUserName>"
        "<AlarmTime>2024-01-02 03:04:05</AlarmTime><AlarmLevel>-1</AlarmLevel><DeviceName>" + longName +
        "</DeviceName><ChannelIndex>4</ChannelIndex>"
        "<LinkCfg><VideoChannelNum>3</VideoChannelNum>"
        "<Channel><WndIndex>1</WndIndex><Manufacturer>verylongmaker</Manufacturer><PrePos>9</PrePos></Channel>"
        "<Channel><WndIndex>2</WndIndex></Channel><Channel><WndIndex>3</WndIndex></Channel>"
        "<Channel><WndIndex>4</WndIndex></Channel><Channel><WndIndex>5</WndIndex></Channel></LinkCfg></Tunnel>";
    CTNLAlarm alarm;
    // A marker in the fourth slot. The text holds five Channel elements but announces three, so
    // the parse must leave this slot alone.
    alarm.m_Channels[3].WndIndex = 99;
    ASSERT_TRUE(alarm.Parse(text.c_str()));
    EXPECT_STREQ(alarm.ReportUserName, "op");
    // 03:04:05 on 2 January at UTC+8 is 19:04:05 UTC on 1 January: 1704067200 for the start of
    // that day plus 68645 seconds.
    EXPECT_EQ(alarm.AlarmTime, 1704135845);
    EXPECT_EQ(alarm.AlarmLevel, -1);
    EXPECT_EQ(std::string(alarm.DeviceName), std::string(63, 'n'));
    EXPECT_EQ(alarm.ChannelIndex, 4);
    EXPECT_EQ(alarm.VideoChannelNum, 3);
    EXPECT_EQ(alarm.m_Channels[0].WndIndex, 1);
    // Cut to seven characters and the zero, like the longer DeviceName above.
    EXPECT_STREQ(alarm.m_Channels[0].Manufacturer, "verylon");
    EXPECT_EQ(alarm.m_Channels[0].PrePos, 9);
    EXPECT_EQ(alarm.m_Channels[2].WndIndex, 3);
    EXPECT_EQ(alarm.m_Channels[3].WndIndex, 99);

    CTNLAlarm fewer;
    ASSERT_TRUE(fewer.Parse("<Tunnel><CmdType>1001</CmdType><LinkCfg><VideoChannelNum>5</VideoChannelNum>"
                            "<Channel><WndIndex>7</WndIndex></Channel></LinkCfg></Tunnel>"));
    // The announced number is kept even though one Channel element follows, so it does not tell
    // how many slots the parse filled.
    EXPECT_EQ(fewer.VideoChannelNum, 5);
    EXPECT_EQ(fewer.m_Channels[0].WndIndex, 7);

    CTNLAlarm untouched;
    // Set beforehand to show that neither a refused text nor an accepted one without LinkCfg
    // changes the member.
    untouched.VideoChannelNum = 2;
    EXPECT_FALSE(untouched.Parse("<Other><CmdType>1001</CmdType></Other>"));
    ASSERT_TRUE(untouched.Parse("<Tunnel><CmdType>1001</CmdType></Tunnel>"));
    EXPECT_EQ(untouched.VideoChannelNum, 2);
    EXPECT_EQ(untouched.AlarmTime, 0);
}

// One time, the text it is written as in the given zone, and the value that reading this text
// gives, which need not be the time it came from.
struct AlarmTimeCase
{
    const char* name;
    const char* zone;
    int64_t time;
    const char* text;
    int64_t readBack;
};

void PrintTo(const AlarmTimeCase& c, std::ostream* os)
{
    *os << c.name;
}

class TunnelAlarmTime : public ::testing::TestWithParam<AlarmTimeCase>
{
};

TEST_P(TunnelAlarmTime, WrittenInLocalTimeReadAsStandardTime)
{
    const AlarmTimeCase& c = GetParam();
    // Must be in place before both conversions, since each of them works with the local zone.
    ScopedTimeZone zone(c.zone);
    EXPECT_EQ(TunnelAlarmTimeText(c.time), c.text);
    EXPECT_EQ(TunnelAlarmTimeValue(c.text), c.readBack);
}

// 1704067200 is midnight UTC on 1 January 2024, so five hours behind it is 19:00 on the day
// before. 1719835200 is 12:00 UTC in July, written as 08:00 in summer time; read as standard time,
// that is 13:00 UTC, hence the added 3600. A negative time is written as a bare 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, TunnelAlarmTime,
    ::testing::Values(AlarmTimeCase{"EpochAtUtcPlus8", "CST-8", 0, "1970-01-01 08:00:00", 0},
                      AlarmTimeCase{"NegativeTimeIsZero", "CST-8", -5, "0", 0},
                      AlarmTimeCase{"WinterKeepsTheTime", "EST5EDT,M3.2.0,M11.1.0", 1704067200,
                                    "2023-12-31 19:00:00", 1704067200},
                      // Summer time is written with its extra hour and read
                      // without it: one hour later, as the peer does.
                      AlarmTimeCase{"SummerReadsAnHourLater", "EST5EDT,M3.2.0,M11.1.0", 1719835200,
                                    "2024-07-01 08:00:00", 1719835200 + 3600}),
    [](const auto& info) { return std::string(info.param.name); });

// Fields out of range carry over: month 13 of 2023 is January 2024, and 40 January is 9 February,
// as 40 - 31 = 9. A text without a time of day means midnight, and one without a date gives 0.
TEST(TunnelAlarmTime, ReadingNormalisesAndAcceptsPartialTexts)
{
    ScopedTimeZone zone("UTC0");
    EXPECT_EQ(TunnelAlarmTimeValue("2023-13-01 00:00:00"), TunnelAlarmTimeValue("2024-01-01 00:00:00"));
    EXPECT_EQ(TunnelAlarmTimeValue("2024-01-40 00:00:00"), TunnelAlarmTimeValue("2024-02-09 00:00:00"));
    EXPECT_EQ(TunnelAlarmTimeValue("0"), 0);
    EXPECT_EQ(TunnelAlarmTimeValue(""), 0);
    EXPECT_EQ(TunnelAlarmTimeValue("2024-01-02"), TunnelAlarmTimeValue("2024-01-02 00:00:00"));
}

TEST(TunnelAlarmVerify, BuildAndParseItsNineMembers)
{
    ScopedTimeZone zone("UTC0");
    CTNLAlarmVerify verify;
    EXPECT_EQ(verify.GetCmdType(), TUNNEL_CMD_ALARM_VERIFY);
    std::strcpy(verify.ReportUserName, "op");
    // One day after the epoch, so the text shows 2 January 1970 at midnight in UTC.
    verify.AlarmTime = 86400;
    std::strcpy(verify.DeviceID, "D9");
    std::strcpy(verify.ChannelID, "3");
    std::strcpy(verify.DeviceType, "DVR");
    verify.ChannelIndex = 3;
    verify.AlarmType = 2;
    verify.DevClass = 1;
    ASSERT_TRUE(verify.Build());
    const std::string text = verify.GetText();
    // The whole text is compared, so an added, missing or reordered element fails here.
    EXPECT_EQ(text, std::string(kDeclaration) +
                        "<Tunnel>\n    <CmdType>1002</CmdType>\n    <ReportUserName>op</ReportUserName>\n"
                        "    <AlarmTime>1970-01-02 00:00:00</AlarmTime>\n    <AlarmLevel>0</AlarmLevel>\n"
                        "    <DeviceID>D9</DeviceID>\n    <ChannelID>3</ChannelID>\n    <DeviceType>DVR</DeviceType>\n"
                        "    <ChannelIndex>3</ChannelIndex>\n    <AlarmType>2</AlarmType>\n    <DevClass>1</DevClass>\n"
                        "</Tunnel>\n");
    CTNLAlarmVerify back;
    ASSERT_TRUE(back.Parse(text.c_str()));
    EXPECT_EQ(back.AlarmTime, 86400);
    EXPECT_STREQ(back.DeviceType, "DVR");
    EXPECT_EQ(back.DevClass, 1);
    EXPECT_EQ(back.GetCmdType(), TUNNEL_CMD_ALARM_VERIFY);
}

// Where the elements stand, alone: "Tunnel" only at the top level, values
// wherever they stand among their siblings, the first of a pair.
TEST(TunnelBase, TunnelOnlyAtTheTopAndValuesWhereverTheyStand)
{
    struct
    {
        const char* what;
        const char* text;
        bool parsed;
        int sendType;
        int alarm;
    } cases[] = {
        {"in order", "<Tunnel><CmdType>1500</CmdType><SendType>2</SendType><Alarm>2</Alarm></Tunnel>", true, 2, 2},
        {"values before CmdType", "<Tunnel><Alarm>2</Alarm><SendType>3</SendType><CmdType>1500</CmdType></Tunnel>", true, 3, 2},
        {"the first of two", "<Tunnel><CmdType>1500</CmdType><SendType>1</SendType><SendType>6</SendType></Tunnel>", true, 1, 0},
        {"Tunnel after another top-level element", "<Other/><Tunnel><CmdType>1500</CmdType><SendType>7</SendType></Tunnel>",
         true, 7, 0},
        {"Tunnel below another element", "<Outer><Tunnel><CmdType>1500</CmdType><SendType>7</SendType></Tunnel></Outer>",
         false, 9, 9},
        {"empty value", "<Tunnel><CmdType>1500</CmdType><SendType></SendType><Alarm/></Tunnel>", true, 0, 0},
    };
    // Both members start at 9, a value absent from the texts, to tell apart what Parse did. A
    // refused text leaves the 9, while an accepted text with an empty or missing element sets 0.
    for (const auto& c : cases) {
        CTNLVMSOperate message;
        message.SendType = 9;
        message.Alarm = 9;
        EXPECT_EQ(message.Parse(c.text), c.parsed) << c.what;
        EXPECT_EQ(message.SendType, c.sendType) << c.what;
        EXPECT_EQ(message.Alarm, c.alarm) << c.what;
        // The free function must accept and refuse the same texts as Parse.
        EXPECT_EQ(GetTunnelCmdType(c.text), c.parsed ? 1500 : 0) << c.what;
    }
}

} // namespace
