/*
 * Checks how a TV-wall operate message is turned into XML by Build and read back by Parse: the
 * screen flags, the window entries and the channels inside them. A test either fills a message and
 * compares the built text, or gives hand-written XML to a fresh message and looks at its fields,
 * windows and error text. Parse can return true although a required attribute was missing, so
 * GetErrorText is checked beside the result. Windows are counted from 1 in the XML and from 0 in
 * m_Windows.
 */
#include "tvwall/TNLVMSOperate.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <cstdio>

namespace {

// Build puts this before the root element. The full-text comparison is byte for byte, so the blank
// before the closing mark and the line feed count too.
constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n";

// Nothing is set before Build, so this pins the defaults, the element order and the four-blank
// indent. ChannelIndex shows 63 characters because the last of its 64 bytes ends the string, and
// an empty AlarmId is written as a self-closed element.
TEST(VmsOperate, NewMessageBuildsSixtyThreeZerosAndNoWindows)
{
    CTNLVMSOperate message;
    ASSERT_TRUE(message.Build());
    EXPECT_EQ(std::string(message.GetText()),
              std::string(kDeclaration) + "<Tunnel>\n    <CmdType>1500</CmdType>\n    <SendType>0</SendType>\n"
                                          "    <Alarm>0</Alarm>\n    <ChannelIndex>" + std::string(63, '0') +
                  "</ChannelIndex>\n    <AlarmId />\n    <LinkCfg>\n        <WindowNum>0</WindowNum>\n"
                  "    </LinkCfg>\n</Tunnel>\n");
}

// A flagged screen is a byte of value 1 and an unflagged one the character '0'. Flags 0 and 62
// therefore enclose the 61 zeros of screens 1 to 61, which makes 63 characters. Flag 63 falls on
// the byte that ends the string and does not travel.
TEST(VmsOperate, ScreenFlagsTravelAsCharacterReferencesAndTheLastIsLost)
{
    CTNLVMSOperate message;
    message.SetScreenFlag(0, true);
    message.SetScreenFlag(62, true);
    message.SetScreenFlag(63, true);
    // A zero byte here would end the string after five characters, so the later screens depend on
    // Build replacing it with '0' first.
    message.ChannelIndex[5] = 0;
    ASSERT_TRUE(message.Build());
    const std::string text = message.GetText();
    // TinyXML writes the control character as a hexadecimal reference.
    const std::string expected = "<ChannelIndex>&#x01;" + std::string(61, '0') + "&#x01;</ChannelIndex>";
    EXPECT_NE(text.find(expected), std::string::npos) << text;
    // Building changed the member: zeros became "0", the last byte ends it.
    EXPECT_EQ(message.ChannelIndex[5], '0');
    EXPECT_EQ(message.ChannelIndex[63], 0);

    // Each reference is longer than one character in the text but comes back as a single byte, so
    // the parsed field has 63 characters again and every screen keeps its position.
    CTNLVMSOperate back;
    ASSERT_TRUE(back.Parse(text.c_str()));
    EXPECT_TRUE(back.IsScreenFlagged(0));
    EXPECT_TRUE(back.IsScreenFlagged(62));
    EXPECT_FALSE(back.IsScreenFlagged(63));
    EXPECT_FALSE(back.IsScreenFlagged(5));
    EXPECT_EQ(std::strlen(back.ChannelIndex), 63u);
}

// Follows one message through three window counts, then parses the text of the first. Windows
// without channels are still written, as empty elements, so the numbering up to WindowNum has no
// holes.
TEST(VmsOperate, WindowsWithGapsAndChannelAttributes)
{
    CTNLVMSOperate message;
    message.SendType = VMS_SEND_REPLACE;
    ASSERT_EQ(message.SetWindowNum(4), 0);
    // Index 2 is written as wndNO 3. The reference count is 1 with the channel in the window's
    // list, and the test releases nothing.
    XMLProtocalChannel* bare = message.m_Windows[2]->AddChannel(7, 0, 10, 0, 0);
    EXPECT_EQ(bare->GetRefCount(), 1);
    // The arguments are id, subStream, timeSpan, presetPos and devType. The two -1 values are
    // written unsigned, as 4294967295.
    XMLProtocalChannel* full = message.m_Windows[2]->AddChannel(8, 1, -1, -1, 2);
    full->SetDeviceId("D1");
    // Zero is a real value for this field and gets written; the channel above keeps its default
    // and has no such attribute in the text.
    full->no = 0;
    full->SetChlTitle("Gate");
    ASSERT_TRUE(message.Build());
    // A copy is needed because the message is built again below, while this four-window text is
    // parsed at the end.
    const std::string text = message.GetText();
    EXPECT_NE(text.find("    <LinkCfg>\n        <WindowNum>4</WindowNum>\n        <Window wndNO=\"1\" />\n"
                        "        <Window wndNO=\"2\" />\n        <Window wndNO=\"3\">\n"
                        "            <Channel id=\"7\" subStream=\"0\" timeSpan=\"10\" presetPos=\"0\" />\n"
                        "            <Channel id=\"8\" subStream=\"1\" timeSpan=\"4294967295\" presetPos=\"4294967295\" "
                        "deviceId=\"D1\" no=\"0\" devType=\"2\" chlTitle=\"Gate\" />\n"
                        "        </Window>\n        <Window wndNO=\"4\" />\n    </LinkCfg>\n"),
              std::string::npos)
        << text;

    // Window entries beyond WindowNum stay but are not written.
    message.SetWindowNum(2);
    ASSERT_TRUE(message.Build());
    EXPECT_EQ(std::string(message.GetText()).find("wndNO=\"3\""), std::string::npos);
    EXPECT_NE(message.m_Windows[3], nullptr);
    // 64 is the largest count accepted. A refused call returns -1 and leaves WindowNum at 2; the
    // accepted one fills the slots up to 63, each entry's index matching its slot as checked on
    // the last.
    EXPECT_EQ(message.SetWindowNum(65), -1);
    EXPECT_EQ(message.WindowNum, 2);
    EXPECT_EQ(message.m_Windows[63], nullptr) << "a refused count creates nothing";
    EXPECT_EQ(message.SetWindowNum(64), 0);
    ASSERT_NE(message.m_Windows[63], nullptr);
    EXPECT_EQ(message.m_Windows[63]->index, 63);

    CTNLVMSOperate back;
    ASSERT_TRUE(back.Parse(text.c_str()));
    EXPECT_EQ(back.SendType, VMS_SEND_REPLACE);
    EXPECT_EQ(back.WindowNum, 4);
    XMLProtocalChannel* first = back.m_Windows[2]->GetFirstChannel();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->id, 7);
    // The attribute was absent from the text, so the field reads as -1, its "not given" value.
    EXPECT_EQ(first->no, -1);
    XMLProtocalChannel* second = back.m_Windows[2]->GetNextChannel();
    ASSERT_NE(second, nullptr);
    EXPECT_STREQ(second->deviceId, "D1");
    EXPECT_STREQ(second->chlTitle, "Gate");
    EXPECT_EQ(second->devType, 2);
    // Asked twice on purpose: once past the last channel the walk must keep returning null and not
    // start over.
    EXPECT_EQ(back.m_Windows[2]->GetNextChannel(), nullptr);
    EXPECT_EQ(back.m_Windows[2]->GetNextChannel(), nullptr);
    EXPECT_STREQ(back.GetErrorText(), "");
}

// One Parse input with what it must leave behind. The link part is pasted into a fixed message
// whose other elements are valid, so a difference in outcome comes from linkCfg alone.
struct ParseCase
{
    const char* name;
    std::string linkCfg;
    const char* error;
    int windowNum;
    // Channel ids per window entry 0..3, "-" for no entry.
    const char* channels;
};

// GoogleTest finds this overload through the parameter's namespace and prints the case name in a
// failure instead of the bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.name;
}

// Turns the first four window slots into one comparable string, each slot closed by a bar.
// "|4,|-|-|" means an entry without channels, an entry with channel 4, then two slots without an
// entry.
std::string Describe(CTNLVMSOperate& message)
{
    std::string out;
    for (int i = 0; i < 4; ++i) {
        XMLProtocalWindow* window = message.m_Windows[i];
        if (!window) {
            out += "-|";
            continue;
        }
        // The walk moves a read position kept in the window, so it has to begin with
        // GetFirstChannel and cannot be nested on the same window.
        for (XMLProtocalChannel* c = window->GetFirstChannel(); c; c = window->GetNextChannel())
            out += std::to_string(c->id) + ",";
        out += "|";
    }
    return out;
}

// Holds no state; it only ties the parameter type to the suite, and each case parses into a
// message of its own.
class VmsOperateParse : public ::testing::TestWithParam<ParseCase>
{
};

TEST_P(VmsOperateParse, WindowsAndChannels)
{
    const ParseCase& c = GetParam();
    const std::string text = "<Tunnel><CmdType>1500</CmdType><SendType>3</SendType>" + c.linkCfg + "</Tunnel>";
    CTNLVMSOperate message;
    // True is expected in every case, also in those with an error text: a missing attribute stops
    // the reading but does not make Parse fail, and what was read before it stays.
    EXPECT_TRUE(message.Parse(text.c_str()));
    EXPECT_STREQ(message.GetErrorText(), c.error);
    EXPECT_EQ(message.WindowNum, c.windowNum);
    EXPECT_EQ(Describe(message), c.channels);
}

const char kChannel[] = "<Channel id=\"%d\" subStream=\"0\" timeSpan=\"5\" presetPos=\"0\"/>";

// Builds a complete channel element in which only the id varies. The text has 57 characters
// besides the id and a 32-bit id adds at most 11, so 128 bytes are enough.
std::string Channel(int id)
{
    char text[128];
    std::snprintf(text, sizeof(text), kChannel, id);
    return text;
}

// Within a case the channel ids differ, so the result shows which elements were read. When
// timeSpan is missing, channel 6 is kept, 7 sets the error, and 8 and 9 are not reached; window 2
// has an entry because the count created it, which gives "6,||-|-|". Window numbers 0, 65 and "x"
// are passed over without an error. A count of 100 stays in WindowNum although it creates no
// entry.
INSTANTIATE_TEST_SUITE_P(
    Cases, VmsOperateParse,
    ::testing::Values(
        ParseCase{"NoLinkCfg", "", "", 0, "-|-|-|-|"},
        ParseCase{"BadWindowNumbersAreSkipped",
                  "<LinkCfg><WindowNum>2</WindowNum><Window wndNO=\"0\">" + Channel(1) + "</Window><Window wndNO=\"65\">" +
                      Channel(2) + "</Window><Window wndNO=\"x\">" + Channel(3) + "</Window><Window wndNO=\"2\">" +
                      Channel(4) + "</Window></LinkCfg>",
                  "", 2, "|4,|-|-|"},
        ParseCase{"WindowAboveTheCountHasNoEntry",
                  "<LinkCfg><WindowNum>1</WindowNum><Window wndNO=\"2\">" + Channel(5) + "</Window></LinkCfg>", "", 1,
                  "|-|-|-|"},
        ParseCase{"MissingTimeSpanEndsTheRead",
                  "<LinkCfg><WindowNum>2</WindowNum><Window wndNO=\"1\">" + Channel(6) +
                      "<Channel id=\"7\" subStream=\"0\" presetPos=\"0\"/>" + Channel(8) +
                      "</Window><Window wndNO=\"2\">" + Channel(9) + "</Window></LinkCfg>",
                  "Not Found Attribute=[timeSpan]", 2, "6,||-|-|"},
        ParseCase{"WindowWithoutNumberStopsTheWindows",
                  "<LinkCfg><WindowNum>2</WindowNum><Window>" + Channel(1) + "</Window><Window wndNO=\"2\">" +
                      Channel(2) + "</Window></LinkCfg>",
                  "Not Found Attribute=[wndNO]", 2, "||-|-|"},
        ParseCase{"TooManyWindowsCreateNoEntries",
                  "<LinkCfg><WindowNum>100</WindowNum><Window wndNO=\"1\">" + Channel(1) + "</Window></LinkCfg>", "",
                  100, "-|-|-|-|"}),
    [](const auto& info) { return std::string(info.param.name); });

// The "Channel" element of a message with one window holding one channel.
std::string ChannelElement(int id, int subStream, int timeSpan, int presetPos, int no, int devType,
                           const char* deviceId, const char* title)
{
    CTNLVMSOperate message;
    message.SetWindowNum(1);
    XMLProtocalChannel* channel = message.m_Windows[0]->AddChannel(id, subStream, timeSpan, presetPos, devType);
    channel->no = no;
    channel->SetDeviceId(deviceId);
    channel->SetChlTitle(title);
    message.Build();
    const std::string text = message.GetText();
    // The blank after the name matters: without it the search would stop at the ChannelIndex
    // element, which comes earlier in the text.
    const size_t begin = text.find("<Channel ");
    const size_t end = text.find("/>", begin);
    // The cut ends before the closing "/>", so each expected string below ends with a blank.
    // Without a channel the whole text is returned, which then shows up in the failed comparison.
    return begin == std::string::npos ? text : text.substr(begin, end - begin);
}

// Each attribute of a sent channel by its own rule: the four required ones
// always (id, timeSpan and presetPos unsigned, subStream signed), the others
// only when given, in their order.
TEST(VmsOperate, SentChannelAttributesEachByItsOwnRule)
{
    // "Not given" is -1 for no, 0 for devType and empty text for the two strings. That is why no
    // is written for 0 and -2, and devType for -1.
    struct
    {
        const char* what;
        std::string element;
        const char* expected;
    } cases[] = {
        {"defaults", ChannelElement(5, 0, 0, 0, -1, 0, "", ""),
         "<Channel id=\"5\" subStream=\"0\" timeSpan=\"0\" presetPos=\"0\" "},
        {"no 0 is given", ChannelElement(5, 0, 0, 0, 0, 0, "", ""),
         "<Channel id=\"5\" subStream=\"0\" timeSpan=\"0\" presetPos=\"0\" no=\"0\" "},
        {"no -2 is given", ChannelElement(5, 0, 0, 0, -2, 0, "", ""),
         "<Channel id=\"5\" subStream=\"0\" timeSpan=\"0\" presetPos=\"0\" no=\"-2\" "},
        {"devType -1 is given", ChannelElement(5, 0, 0, 0, -1, -1, "", ""),
         "<Channel id=\"5\" subStream=\"0\" timeSpan=\"0\" presetPos=\"0\" devType=\"-1\" "},
        {"subStream signed", ChannelElement(5, -1, 0, 0, -1, 0, "", ""),
         "<Channel id=\"5\" subStream=\"-1\" timeSpan=\"0\" presetPos=\"0\" "},
        {"id unsigned", ChannelElement(-1, 0, 0, 0, -1, 0, "", ""),
         "<Channel id=\"4294967295\" subStream=\"0\" timeSpan=\"0\" presetPos=\"0\" "},
        {"timeSpan unsigned", ChannelElement(5, 0, -1, 0, -1, 0, "", ""),
         "<Channel id=\"5\" subStream=\"0\" timeSpan=\"4294967295\" presetPos=\"0\" "},
        {"presetPos unsigned", ChannelElement(5, 0, 0, -1, -1, 0, "", ""),
         "<Channel id=\"5\" subStream=\"0\" timeSpan=\"0\" presetPos=\"4294967295\" "},
        {"deviceId then chlTitle", ChannelElement(5, 0, 0, 0, -1, 0, "1001", "Lobby"),
         "<Channel id=\"5\" subStream=\"0\" timeSpan=\"0\" presetPos=\"0\" deviceId=\"1001\" chlTitle=\"Lobby\" "},
        {"all, in order", ChannelElement(5, 1, 10, 2, 3, 7, "1001", "Lobby"),
         "<Channel id=\"5\" subStream=\"1\" timeSpan=\"10\" presetPos=\"2\" deviceId=\"1001\" no=\"3\" devType=\"7\" "
         "chlTitle=\"Lobby\" "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.element, c.expected) << c.what;
}

// The alarm fields and send type travel as given; a flagged screen reads back.
TEST(VmsOperate, SendTypeAlarmAndAlarmIdReadBack)
{
    for (int sendType : {0, 1, 2, 3, 6, 7}) {
        CTNLVMSOperate sent;
        sent.SendType = sendType;
        // Only send type 0 carries alarm data here, so the same loop covers a filled and an empty
        // AlarmId.
        sent.Alarm = sendType == 0 ? 2 : 0;
        std::snprintf(sent.AlarmId, sizeof sent.AlarmId, "%s", sendType == 0 ? "A-17" : "");
        sent.SetScreenFlag(5, true);
        sent.Build();
        CTNLVMSOperate read;
        ASSERT_TRUE(read.Parse(sent.GetText())) << sendType;
        EXPECT_EQ(read.m_nCmdType, 1500);
        EXPECT_EQ(read.SendType, sendType);
        EXPECT_EQ(read.Alarm, sent.Alarm) << sendType;
        EXPECT_STREQ(read.AlarmId, sent.AlarmId) << sendType;
        EXPECT_TRUE(read.IsScreenFlagged(5)) << sendType;
        EXPECT_FALSE(read.IsScreenFlagged(4)) << sendType;
    }
}

// Each attribute of a received channel, alone: the field it fills.
TEST(VmsOperate, ReceivedChannelAttributesAndEachMissingRequiredOne)
{
    // Both texts are longer than their fields can take: 40 characters come back as 31 and 70 as
    // 63, cut at the end without an error.
    const std::string longId(40, 'd');
    const std::string longTitle(70, 'c');
    struct
    {
        const char* what;
        std::string extra;   // attributes after the four required ones
        int id;
        int no;
        int devType;
        std::string deviceId;
        std::string title;
    } cases[] = {
        {"none", "", 5, -1, 0, "", ""},
        {"no 0", " no=\"0\"", 5, 0, 0, "", ""},
        {"no with blanks and sign", " no=\" -3\"", 5, -3, 0, "", ""},
        {"devType", " devType=\"12x\"", 5, -1, 12, "", ""},
        {"deviceId cut to 31", " deviceId=\"" + longId + "\"", 5, -1, 0, longId.substr(0, 31), ""},
        {"chlTitle cut to 63", " chlTitle=\"" + longTitle + "\"", 5, -1, 0, "", longTitle.substr(0, 63)},
    };
    for (const auto& c : cases) {
        // The window number has a leading blank and must still be read as 1. The numbers in the
        // cases are read as leniently: " -3" gives -3 and "12x" gives 12.
        const std::string text = "<Tunnel><CmdType>1500</CmdType><LinkCfg><WindowNum>1</WindowNum>"
                                 "<Window wndNO=\" 1\"><Channel id=\"5\" subStream=\"1\" timeSpan=\"10\" presetPos=\"2\"" +
                                 c.extra + "/></Window></LinkCfg></Tunnel>";
        CTNLVMSOperate message;
        ASSERT_TRUE(message.Parse(text.c_str())) << c.what;
        ASSERT_NE(message.m_Windows[0], nullptr) << c.what;
        XMLProtocalChannel* channel = message.m_Windows[0]->GetFirstChannel();
        ASSERT_NE(channel, nullptr) << c.what;
        EXPECT_EQ(channel->id, c.id) << c.what;
        EXPECT_EQ(channel->subStream, 1) << c.what;
        EXPECT_EQ(channel->timeSpan, 10) << c.what;
        EXPECT_EQ(channel->presetPos, 2) << c.what;
        EXPECT_EQ(channel->no, c.no) << c.what;
        EXPECT_EQ(channel->devType, c.devType) << c.what;
        EXPECT_EQ(std::string(channel->deviceId), c.deviceId) << c.what;
        EXPECT_EQ(std::string(channel->chlTitle), c.title) << c.what;
        EXPECT_STREQ(message.GetErrorText(), "") << c.what;
    }
    // Each required attribute missing alone names itself.
    for (const char* missing : {"id", "subStream", "timeSpan", "presetPos"}) {
        // Builds the second channel with three of the four required attributes. The complete
        // channel before it must survive, and window 2 after it must stay empty.
        std::string attributes;
        for (const char* name : {"id", "subStream", "timeSpan", "presetPos"})
            if (std::string(name) != missing)
                attributes += std::string(" ") + name + "=\"1\"";
        const std::string text = "<Tunnel><CmdType>1500</CmdType><LinkCfg><WindowNum>2</WindowNum>"
                                 "<Window wndNO=\"1\"><Channel id=\"7\" subStream=\"0\" timeSpan=\"0\" presetPos=\"0\"/>"
                                 "<Channel" + attributes + "/></Window>"
                                 "<Window wndNO=\"2\"><Channel id=\"8\" subStream=\"0\" timeSpan=\"0\" presetPos=\"0\"/>"
                                 "</Window></LinkCfg></Tunnel>";
        CTNLVMSOperate message;
        EXPECT_TRUE(message.Parse(text.c_str())) << missing;
        EXPECT_EQ(std::string(message.GetErrorText()), std::string("Not Found Attribute=[") + missing + "]");
        // Both slots can be used without a null check because the window count of 2 creates their
        // entries before any window is read.
        EXPECT_EQ(message.m_Windows[0]->GetChannelCount(), 1) << missing;
        EXPECT_EQ(message.m_Windows[1]->GetChannelCount(), 0) << missing << ": later windows are not read";
    }
}

// A count of 0 or less only sets WindowNum: no "Window" is written.
TEST(VmsOperate, ANegativeWindowCountWritesNoWindows)
{
    CTNLVMSOperate message;
    ASSERT_EQ(message.SetWindowNum(2), 0);
    // Accepted with 0, unlike a count above 64, and stored as it is. The two entries made before
    // do not reach the text.
    EXPECT_EQ(message.SetWindowNum(-1), 0);
    EXPECT_EQ(message.WindowNum, -1);
    ASSERT_TRUE(message.Build());
    const std::string text = message.GetText();
    // The trailing blank keeps the WindowNum element, which is present, from matching.
    EXPECT_EQ(text.find("<Window "), std::string::npos) << text;
    EXPECT_NE(text.find("<WindowNum>-1</WindowNum>"), std::string::npos) << text;
}

} // namespace
