/*
 * Checks the text form of the tunnel messages (CTNLAlarm, CTNLAlarmVerify and CTNLVMSOperate) in
 * both directions. To check writing, a test fills a message, calls Build, and parses the GetText
 * result again with TinyXML, so element order and values are judged by a separate parser. To check
 * reading, it hands literal XML to Parse and inspects the members, often presetting some first to
 * see which ones stay untouched. Each test creates its own messages and shares no mutable state
 * with the others; tests that depend on local time set a zone before they build or parse.
 */
#include "tvwall/TNLAlarm.h"
#include "tvwall/TNLVMSOperate.h"

#include "platform/testing/ScopedTimeZone.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The children of an element by name, in document order.
std::vector<std::string> ChildNames(const TiXmlElement* parent)
{
    std::vector<std::string> names;
    for (const TiXmlElement* e = parent->FirstChildElement(); e; e = e->NextSiblingElement())
        names.push_back(e->Value());
    return names;
}

// The attribute names of an element, in order.
std::vector<std::string> AttributeNames(const TiXmlElement* element)
{
    std::vector<std::string> names;
    for (const TiXmlAttribute* a = element->FirstAttribute(); a; a = a->Next())
        names.push_back(a->Name());
    return names;
}

// A missing element and an element without text both give "", so a test that must tell them apart
// has to look up the element itself or compare ChildNames.
std::string ChildText(const TiXmlElement* parent, const char* name)
{
    const TiXmlElement* e = parent->FirstChildElement(name);
    if (!e || !e->GetText())
        return "";
    return e->GetText();
}

// Parses a text and keeps the resulting document. The nodes belong to m_doc, so pointers from
// Tunnel() and Declaration() are valid only while this object lives; tests therefore hold it in a
// named local.
class ProbeTunnelText
{
public:
    explicit ProbeTunnelText(const char* text)
    {
        // The parse result is not reported here. Text that yields no Tunnel root makes Tunnel()
        // return null, which is why callers assert on it before going further.
        m_doc.Parse(text);
    }
    const TiXmlElement* Tunnel() const { return m_doc.FirstChildElement("Tunnel"); }
    const TiXmlDeclaration* Declaration() const
    {
        // Only the very first node counts as the declaration. An empty document, or one that
        // starts with something else, gives null.
        return m_doc.FirstChild() ? m_doc.FirstChild()->ToDeclaration() : nullptr;
    }

private:
    TiXmlDocument m_doc;
};

// A decimal number of the given count of digits (1 to 10).
int NumberOfDigits(int digits)
{
    // Starts at 1 and appends a zero per step, so 3 gives 100. The tenth digit is a 1, so 10 gives
    // 1000000001, which still fits a 32-bit int. The i < 10 bound stops the growth there, before
    // the value could overflow.
    int value = 1;
    for (int i = 1; i < digits && i < 10; ++i)
        value = value * 10 + (i == 9 ? 1 : 0);
    return value;
}

// Fills a VMS-operate message so that its printed text is exactly target bytes long.
void FillToLength(CTNLVMSOperate& message, size_t target)
{
    // One window is enough: its first channel is the adjustable one, and further channels only add
    // bulk. The ASSERT macros leave this function but not the calling test, so the caller measures
    // the length again.
    message.SetWindowNum(1);
    XMLProtocalWindow* window = message.m_Windows[0];
    XMLProtocalChannel* tune = window->AddChannel(1, 0, 0, 1, 0);
    const size_t titleOverhead = std::strlen(" chlTitle=\"\"");
    const size_t idOverhead = std::strlen(" deviceId=\"\"");
    // Each pass measures the text with the adjustable channel at its shortest, then looks for a
    // filling that closes the gap to target. If the gap is still too wide, another channel is
    // added and the next pass measures again.
    for (int n = 0; n < 100000; ++n) {
        // The baseline has one digit each in id and presetPos and no title or device id. The byte
        // count in the search below is relative to exactly this state.
        tune->id = 1;
        tune->presetPos = 1;
        tune->SetChlTitle("");
        tune->SetDeviceId("");
        ASSERT_TRUE(message.Build());
        const size_t base = std::strlen(message.GetText());
        // Text can only be added, never removed, so a baseline beyond target cannot be repaired.
        // This would happen if one extra channel printed longer than the widest gap the search can
        // close.
        ASSERT_LE(base, target) << "overshot the wanted length";
        const size_t delta = target - base;
        // Digits alone cover gaps of 0 to 18 bytes, a title with digits 13 to 93, and title plus
        // device id 26 to 136. The ranges overlap, so every gap from 0 to 136 has a solution.
        for (size_t title = 0; title <= 63; ++title) {
            for (size_t id = 0; id <= 31; ++id) {
                for (size_t digits = 0; digits <= 18; ++digits) {
                    // An empty title or device id leaves its whole attribute out, so the 12 bytes
                    // of name, quotes and leading space count only when the text is not empty. A
                    // title of 5 costs 17 bytes, for example.
                    const size_t added = (title ? titleOverhead + title : 0) + (id ? idOverhead + id : 0) + digits;
                    if (added != delta)
                        continue;
                    tune->SetChlTitle(std::string(title, 't').c_str());
                    tune->SetDeviceId(std::string(id, 'd').c_str());
                    // The extra digits go to id first, at most nine, and the rest to presetPos.
                    // With digits = 12, id gets 10 digits and presetPos gets 4, which is 12 more
                    // than the one digit each had in the baseline.
                    tune->id = NumberOfDigits(1 + static_cast<int>(std::min<size_t>(digits, 9)));
                    tune->presetPos = NumberOfDigits(1 + static_cast<int>(digits - std::min<size_t>(digits, 9)));
                    ASSERT_TRUE(message.Build());
                    ASSERT_EQ(std::strlen(message.GetText()), target);
                    return;
                }
            }
        }
        // Reached only when no filling matched. The new channel raises the baseline, bringing the
        // next pass nearer to target.
        window->AddChannel(2, 0, 0, 0, 0);
    }
    FAIL() << "no fill reached the length";
}

// ---- the envelope and the buffer ----

TEST(ProbeTunnelBase, EnvelopeHasDeclarationRootAndCmdTypeFirst)
{
    CTNLAlarmVerify verify;
    ASSERT_TRUE(verify.Build());
    const std::string text = verify.GetText();
    ProbeTunnelText doc(text.c_str());
    ASSERT_NE(doc.Declaration(), nullptr);
    EXPECT_STREQ(doc.Declaration()->Version(), "1.0");
    EXPECT_STREQ(doc.Declaration()->Encoding(), "UTF-8");
    EXPECT_STREQ(doc.Declaration()->Standalone(), "");
    ASSERT_NE(doc.Tunnel(), nullptr);
    ASSERT_FALSE(ChildNames(doc.Tunnel()).empty());
    EXPECT_EQ(ChildNames(doc.Tunnel())[0], "CmdType");
    EXPECT_EQ(ChildText(doc.Tunnel(), "CmdType"), "1002");
    ASSERT_FALSE(text.empty());
    // The text ends in a line break, which therefore counts towards every length measured with
    // strlen in these tests.
    EXPECT_EQ(text.back(), '\n');
}

TEST(ProbeTunnelBase, NeverBuiltTextIsEmptyAndNoBuffer)
{
    // Before the first Build the text pointer is already usable as an empty string, although the
    // reported size is 0. Callers need no null check, but must not take the size as proof of a
    // terminator.
    CTNLVMSOperate message;
    ASSERT_NE(message.GetText(), nullptr);
    EXPECT_STREQ(message.GetText(), "");
    EXPECT_EQ(message.GetTextSize(), 0);
}

TEST(ProbeTunnelBase, BufferGrowsByFourFromEightKilobytes)
{
    struct Case
    {
        size_t length;
        int capacity;
    };
    // The capacity must also hold the terminating zero. 8191 + 1 bytes just fit into 8192, while
    // 8192 + 1 do not and lead to 8192 * 4 = 32768. The same edge lies at 32767 and 32768, where
    // the next step is 131072.
    for (const Case c : {Case{8191, 8192}, Case{8192, 32768}, Case{32767, 32768}, Case{32768, 131072}}) {
        CTNLVMSOperate message;
        FillToLength(message, c.length);
        EXPECT_EQ(std::strlen(message.GetText()), c.length);
        EXPECT_EQ(message.GetTextSize(), c.capacity) << "text of " << c.length << " bytes";
    }
}

TEST(ProbeTunnelBase, SecondBuildGivesTheSameText)
{
    CTNLAlarm alarm;
    std::strcpy(alarm.DeviceID, "1001");
    alarm.VideoChannelNum = 1;
    std::strcpy(alarm.m_Channels[0].ChannelID, "100101");
    ASSERT_TRUE(alarm.Build());
    // Copied, because GetText returns a pointer into the message and the second Build may rewrite
    // what it points to.
    const std::string first = alarm.GetText();
    ASSERT_TRUE(alarm.Build());
    // Equality shows that a repeated Build replaces the text instead of appending to it, and the
    // capacity check shows that the buffer does not grow for it.
    EXPECT_EQ(std::string(alarm.GetText()), first);
    EXPECT_EQ(alarm.GetTextSize(), 8192);
}

TEST(ProbeTunnelBase, CmdTypeProbe)
{
    struct Case
    {
        const char* text;
        int type;
    };
    // The number is read from the leading part of the text: blanks before it are skipped and
    // reading ends at the first other character. No digits, no CmdType or a root other than Tunnel
    // all give 0, so 0 does not tell which of them occurred. The declaration is optional, CmdType
    // need not come first, and the first of two wins.
    const Case cases[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-8\" ?><Tunnel><CmdType>abc</CmdType></Tunnel>", 0},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\" ?><Tunnel><CmdType>1500   </CmdType></Tunnel>", 1500},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\" ?><Tunnel><CmdType>1500abc</CmdType></Tunnel>", 1500},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\" ?><Tunnel><SendType>1</SendType></Tunnel>", 0},
        {"<?xml version=\"1.0\" encoding=\"UTF-8\" ?><Other><CmdType>1001</CmdType></Other>", 0},
        {"<Tunnel><Alarm>2</Alarm><CmdType>1002</CmdType><CmdType>1500</CmdType></Tunnel>", 1002},
        {"<Tunnel><CmdType>  1001</CmdType></Tunnel>", 1001},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetTunnelCmdType(c.text), c.type) << c.text;
}

TEST(ProbeTunnelBase, ParseWithoutTunnelFailsAndKeepsMembers)
{
    CTNLAlarmVerify verify;
    // The values differ from those in the text below, so a Parse that copied anything before
    // checking the root would be noticed.
    verify.AlarmLevel = 7;
    std::strcpy(verify.DeviceID, "keep");
    EXPECT_FALSE(verify.Parse("<Root><CmdType>1002</CmdType><AlarmLevel>3</AlarmLevel></Root>"));
    EXPECT_EQ(verify.AlarmLevel, 7);
    EXPECT_STREQ(verify.DeviceID, "keep");
    EXPECT_EQ(verify.m_nCmdType, 1002);
}

TEST(ProbeTunnelBase, ParseReadsSignedNumbersAndFirstOfTwinElements)
{
    CTNLAlarmVerify verify;
    // An element that is present but empty sets its number to 0, unlike a missing element, which
    // leaves the member as it was.
    ASSERT_TRUE(verify.Parse("<Tunnel><CmdType>1002</CmdType><ChannelIndex>-1</ChannelIndex>"
                             "<AlarmType>  12x</AlarmType><DevClass></DevClass>"
                             "<DeviceID>first</DeviceID><DeviceID>second</DeviceID></Tunnel>"));
    EXPECT_EQ(verify.ChannelIndex, -1);
    EXPECT_EQ(verify.AlarmType, 12);
    EXPECT_EQ(verify.DevClass, 0);
    EXPECT_STREQ(verify.DeviceID, "first");
}

// ---- the alarm messages ----

TEST(ProbeTunnelAlarm, ElementsInOrder)
{
    CTNLAlarm alarm;
    // A count of one is needed to get a Channel element into the text. The text fields stay unset
    // on purpose: their elements are expected even without content.
    alarm.VideoChannelNum = 1;
    ASSERT_TRUE(alarm.Build());
    ProbeTunnelText doc(alarm.GetText());
    ASSERT_NE(doc.Tunnel(), nullptr);
    const std::vector<std::string> expected = {"CmdType",     "ReportUserName", "AlarmTime",   "AlarmLevel",
                                               "DeviceID",    "DeviceName",     "ChannelID",   "ChannelName",
                                               "DeviceType",  "OrganiseName",   "ChannelIndex", "AlarmType",
                                               "DevClass",    "LinkCfg"};
    EXPECT_EQ(ChildNames(doc.Tunnel()), expected);
    EXPECT_EQ(ChildText(doc.Tunnel(), "CmdType"), "1001");
    const TiXmlElement* link = doc.Tunnel()->FirstChildElement("LinkCfg");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(ChildNames(link), (std::vector<std::string>{"VideoChannelNum", "Channel"}));
    const TiXmlElement* channel = link->FirstChildElement("Channel");
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(ChildNames(channel), (std::vector<std::string>{"WndIndex", "DeviceID", "ChannelID", "ChannelIndex",
                                                             "Manufacturer", "TimeSpan", "PrePos"}));
}

TEST(ProbeTunnelAlarm, VerifyElementsInOrderWithoutLinkCfg)
{
    CTNLAlarmVerify verify;
    ASSERT_TRUE(verify.Build());
    ProbeTunnelText doc(verify.GetText());
    ASSERT_NE(doc.Tunnel(), nullptr);
    // Compared with the alarm message, DeviceName, ChannelName, OrganiseName and LinkCfg are
    // absent; the others keep their relative order.
    const std::vector<std::string> expected = {"CmdType",    "ReportUserName", "AlarmTime",    "AlarmLevel",
                                               "DeviceID",   "ChannelID",      "DeviceType",   "ChannelIndex",
                                               "AlarmType",  "DevClass"};
    EXPECT_EQ(ChildNames(doc.Tunnel()), expected);
}

TEST(ProbeTunnelAlarm, TimeZeroIsTheEpochInLocalTime)
{
    // With a fixed zone of UTC+8 the epoch reads 08:00:00. Without it the expected text would
    // depend on the machine running the test.
    ScopedTimeZone zone("Asia/Shanghai");
    CTNLAlarm alarm;
    alarm.AlarmTime = 0;
    ASSERT_TRUE(alarm.Build());
    ProbeTunnelText doc(alarm.GetText());
    ASSERT_NE(doc.Tunnel(), nullptr);
    EXPECT_EQ(ChildText(doc.Tunnel(), "AlarmTime"), "1970-01-01 08:00:00");
}

TEST(ProbeTunnelAlarm, NegativeTimeIsWrittenAsZeroText)
{
    ScopedTimeZone zone("UTC");
    CTNLAlarmVerify verify;
    // A negative time is not formatted as a date but written as a bare "0". Time 0 itself does get
    // a date, so the two remain distinguishable in the text.
    verify.AlarmTime = -1;
    ASSERT_TRUE(verify.Build());
    ProbeTunnelText doc(verify.GetText());
    ASSERT_NE(doc.Tunnel(), nullptr);
    EXPECT_EQ(ChildText(doc.Tunnel(), "AlarmTime"), "0");
}

TEST(ProbeTunnelAlarm, TimeReadAsLocalAndNormalisedByTheCalendar)
{
    ScopedTimeZone zone("Asia/Shanghai");
    CTNLAlarm alarm;
    // Month 13 of 2020 is not rejected; it rolls over into January 2021.
    ASSERT_TRUE(alarm.Parse("<Tunnel><CmdType>1001</CmdType><AlarmTime>2020-13-01 00:00:00</AlarmTime></Tunnel>"));
    // 2021-01-01 00:00:00 at UTC+8.
    EXPECT_EQ(alarm.AlarmTime, 1609430400);
    CTNLAlarm zero;
    // Starts at 55 so that the 0 can only come from the text. A bare "0" is accepted in place of a
    // date.
    zero.AlarmTime = 55;
    ASSERT_TRUE(zero.Parse("<Tunnel><CmdType>1001</CmdType><AlarmTime>0</AlarmTime></Tunnel>"));
    EXPECT_EQ(zero.AlarmTime, 0);
}

TEST(ProbeTunnelAlarm, TwentyLinkedChannelsWriteSixteen)
{
    CTNLAlarm alarm;
    alarm.VideoChannelNum = 20;
    for (int i = 0; i < kTunnelAlarmChannels; ++i)
        alarm.m_Channels[i].WndIndex = i;
    ASSERT_TRUE(alarm.Build());
    ProbeTunnelText doc(alarm.GetText());
    ASSERT_NE(doc.Tunnel(), nullptr);
    const TiXmlElement* link = doc.Tunnel()->FirstChildElement("LinkCfg");
    ASSERT_NE(link, nullptr);
    // The count is written as it was set, although only 16 channels follow. A reader has to count
    // the Channel elements rather than rely on this number.
    EXPECT_EQ(ChildText(link, "VideoChannelNum"), "20");
    int channels = 0;
    for (const TiXmlElement* c = link->FirstChildElement("Channel"); c; c = c->NextSiblingElement("Channel"))
        ++channels;
    EXPECT_EQ(channels, 16);
}

TEST(ProbeTunnelAlarm, NegativeChannelCountWritesNoChannel)
{
    CTNLAlarm alarm;
    alarm.VideoChannelNum = -3;
    ASSERT_TRUE(alarm.Build());
    ProbeTunnelText doc(alarm.GetText());
    ASSERT_NE(doc.Tunnel(), nullptr);
    const TiXmlElement* link = doc.Tunnel()->FirstChildElement("LinkCfg");
    ASSERT_NE(link, nullptr);
    // As with a count that is too large, the number goes out unchanged; only the channel loop is
    // affected, and LinkCfg itself is still written.
    EXPECT_EQ(ChildText(link, "VideoChannelNum"), "-3");
    EXPECT_EQ(link->FirstChildElement("Channel"), nullptr);
}

// Builds an alarm text whose stated count and actual number of Channel elements are independent,
// so tests can make them disagree. Channel i carries WndIndex i + 1 and a manufacturer name that
// is longer than its field.
std::string LinkText(int count, int channels)
{
    std::string text = "<Tunnel><CmdType>1001</CmdType><LinkCfg><VideoChannelNum>" + std::to_string(count) +
                       "</VideoChannelNum>";
    for (int i = 0; i < channels; ++i)
        text += "<Channel><WndIndex>" + std::to_string(i + 1) + "</WndIndex><Manufacturer>MAKER" +
                std::to_string(i) + "XYZ</Manufacturer></Channel>";
    return text + "</LinkCfg></Tunnel>";
}

TEST(ProbeTunnelAlarm, ReadsAtMostTheCountOfChannelsAndKeepsTheRest)
{
    CTNLAlarm three;
    // The text holds five channels but states three. Were the fourth read as well, this 99 would
    // turn into 4.
    three.m_Channels[3].WndIndex = 99;
    ASSERT_TRUE(three.Parse(LinkText(3, 5).c_str()));
    EXPECT_EQ(three.VideoChannelNum, 3);
    EXPECT_EQ(three.m_Channels[2].WndIndex, 3);
    EXPECT_EQ(three.m_Channels[3].WndIndex, 99);
    // "MAKER0XYZ" cut to its 8-byte width.
    EXPECT_STREQ(three.m_Channels[0].Manufacturer, "MAKER0X");

    CTNLAlarm five;
    // The opposite case: five stated, two present. The stated count is stored, and slots without
    // an element keep their old contents instead of being cleared.
    five.m_Channels[2].WndIndex = 77;
    ASSERT_TRUE(five.Parse(LinkText(5, 2).c_str()));
    EXPECT_EQ(five.VideoChannelNum, 5);
    EXPECT_EQ(five.m_Channels[1].WndIndex, 2);
    EXPECT_EQ(five.m_Channels[2].WndIndex, 77);
}

TEST(ProbeTunnelAlarm, MissingLinkCfgKeepsCountAndChannels)
{
    CTNLAlarm alarm;
    alarm.VideoChannelNum = 4;
    alarm.m_Channels[0].PrePos = 8;
    // Parse updates just what the text contains. A message object that is reused therefore carries
    // over the link data of its previous use when LinkCfg is missing.
    ASSERT_TRUE(alarm.Parse("<Tunnel><CmdType>1001</CmdType><AlarmLevel>2</AlarmLevel></Tunnel>"));
    EXPECT_EQ(alarm.VideoChannelNum, 4);
    EXPECT_EQ(alarm.m_Channels[0].PrePos, 8);
    EXPECT_EQ(alarm.AlarmLevel, 2);
}

TEST(ProbeTunnelAlarm, LongDeviceNameCutTo63)
{
    const std::string name(70, 'n');
    CTNLAlarm alarm;
    ASSERT_TRUE(alarm.Parse(("<Tunnel><CmdType>1001</CmdType><DeviceName>" + name + "</DeviceName></Tunnel>").c_str()));
    EXPECT_EQ(std::string(alarm.DeviceName), name.substr(0, 63));
}

// ---- the VMS-operate message ----

TEST(ProbeTunnelVmsOperate, FreshMessageBuildsSixtyThreeZerosAndEmptyLinkCfg)
{
    CTNLVMSOperate message;
    ASSERT_TRUE(message.Build());
    ProbeTunnelText doc(message.GetText());
    ASSERT_NE(doc.Tunnel(), nullptr);
    EXPECT_EQ(ChildNames(doc.Tunnel()),
              (std::vector<std::string>{"CmdType", "SendType", "Alarm", "ChannelIndex", "AlarmId", "LinkCfg"}));
    EXPECT_EQ(ChildText(doc.Tunnel(), "CmdType"), "1500");
    // The flags are the character '0', not zero bytes, so the field prints as a string of 63
    // characters even when no screen is flagged.
    EXPECT_EQ(ChildText(doc.Tunnel(), "ChannelIndex"), std::string(63, '0'));
    const TiXmlElement* link = doc.Tunnel()->FirstChildElement("LinkCfg");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(ChildNames(link), (std::vector<std::string>{"WindowNum"}));
    EXPECT_EQ(ChildText(link, "WindowNum"), "0");
}

TEST(ProbeTunnelVmsOperate, FlagOfScreen63IsLostAndScreen62Kept)
{
    CTNLVMSOperate message;
    message.ChannelIndex[62] = 1;
    message.ChannelIndex[63] = 1;
    // A zero byte in the middle would end the string at position 5, so Build turns it into the
    // character '0'.
    message.ChannelIndex[5] = 0;
    ASSERT_TRUE(message.Build());
    // Build changes the message itself: the last position is needed for the terminator, which
    // overwrites the flag set there. Screen 62 is the last one whose flag survives.
    EXPECT_EQ(message.ChannelIndex[63], '\0');
    EXPECT_EQ(message.ChannelIndex[5], '0');
    CTNLVMSOperate read;
    ASSERT_TRUE(read.Parse(message.GetText()));
    ASSERT_EQ(std::strlen(read.ChannelIndex), 63u);
    // The flag is the byte value 1, not the character '1', and it comes back from the text as that
    // same byte.
    EXPECT_EQ(read.ChannelIndex[62], '\x01');
    EXPECT_EQ(read.ChannelIndex[61], '0');
    EXPECT_EQ(read.ChannelIndex[5], '0');
}

TEST(ProbeTunnelVmsOperate, SetWindowNumBounds)
{
    CTNLVMSOperate message;
    // A count above 64 is refused as a whole: neither the number nor any window changes.
    EXPECT_EQ(message.SetWindowNum(65), -1);
    EXPECT_EQ(message.WindowNum, 0);
    EXPECT_EQ(message.m_Windows[0], nullptr);
    EXPECT_EQ(message.SetWindowNum(64), 0);
    EXPECT_EQ(message.WindowNum, 64);
    ASSERT_NE(message.m_Windows[63], nullptr);
    EXPECT_EQ(message.m_Windows[63]->index, 63);
    EXPECT_EQ(message.SetWindowNum(2), 0);
    EXPECT_EQ(message.WindowNum, 2);
    // Lowering the count does not remove windows created earlier, so a non-null entry does not
    // mean that its index is below WindowNum.
    EXPECT_NE(message.m_Windows[10], nullptr);
    // Only the upper bound is checked. A negative count is accepted and stored as it is, so loops
    // over WindowNum have to cope with it.
    EXPECT_EQ(message.SetWindowNum(-4), 0);
    EXPECT_EQ(message.WindowNum, -4);
}

TEST(ProbeTunnelVmsOperate, FourWindowsWithChannelsOnlyInTheThird)
{
    CTNLVMSOperate message;
    ASSERT_EQ(message.SetWindowNum(4), 0);
    // The arguments are id, subStream, timeSpan, presetPos and devType. The negative values show
    // which fields print as unsigned: -1 becomes 4294967295 (2^32 - 1) and -3 becomes 4294967293.
    XMLProtocalChannel* full = message.m_Windows[2]->AddChannel(-1, -2, -3, 7, 9);
    full->SetDeviceId("1001");
    // Zero is a real value for this field and gets written; a channel that never had it set leaves
    // the attribute out, as the second one below shows.
    full->no = 0;
    full->SetChlTitle("Gate");
    message.m_Windows[2]->AddChannel(1000101, 1, 10, 0, 0);
    ASSERT_TRUE(message.Build());
    ProbeTunnelText doc(message.GetText());
    ASSERT_NE(doc.Tunnel(), nullptr);
    const TiXmlElement* link = doc.Tunnel()->FirstChildElement("LinkCfg");
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(ChildNames(link), (std::vector<std::string>{"WindowNum", "Window", "Window", "Window", "Window"}));
    int number = 1;
    for (const TiXmlElement* w = link->FirstChildElement("Window"); w; w = w->NextSiblingElement("Window"), ++number) {
        ASSERT_NE(w->Attribute("wndNO"), nullptr);
        // The written number is the array index plus one, so m_Windows[2] appears as window 3.
        // Windows without channels are still written, just without children.
        EXPECT_EQ(std::string(w->Attribute("wndNO")), std::to_string(number));
        EXPECT_EQ(w->FirstChildElement() != nullptr, number == 3) << "window " << number;
    }
    const TiXmlElement* third = link->FirstChildElement("Window")->NextSiblingElement()->NextSiblingElement();
    const TiXmlElement* first = third->FirstChildElement("Channel");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AttributeNames(first), (std::vector<std::string>{"id", "subStream", "timeSpan", "presetPos", "deviceId",
                                                               "no", "devType", "chlTitle"}));
    // id, timeSpan and presetPos are unsigned decimal; subStream is signed.
    EXPECT_STREQ(first->Attribute("id"), "4294967295");
    EXPECT_STREQ(first->Attribute("subStream"), "-2");
    EXPECT_STREQ(first->Attribute("timeSpan"), "4294967293");
    EXPECT_STREQ(first->Attribute("presetPos"), "7");
    EXPECT_STREQ(first->Attribute("no"), "0");
    EXPECT_STREQ(first->Attribute("devType"), "9");
    const TiXmlElement* second = first->NextSiblingElement("Channel");
    ASSERT_NE(second, nullptr);
    // The optional attributes deviceId, no, devType and chlTitle disappear when unset, while the
    // first four are written even when they are 0.
    EXPECT_EQ(AttributeNames(second), (std::vector<std::string>{"id", "subStream", "timeSpan", "presetPos"}));
}

TEST(ProbeTunnelVmsOperate, WindowsWithoutEntriesAreLeftOut)
{
    CTNLVMSOperate message;
    ASSERT_EQ(message.SetWindowNum(3), 0);
    delete message.m_Windows[1];
    // Build must find null here rather than a pointer to freed memory; a null entry is what makes
    // it skip the window.
    message.m_Windows[1] = nullptr;
    ASSERT_TRUE(message.Build());
    ProbeTunnelText doc(message.GetText());
    ASSERT_NE(doc.Tunnel(), nullptr);
    const TiXmlElement* link = doc.Tunnel()->FirstChildElement("LinkCfg");
    ASSERT_NE(link, nullptr);
    std::vector<std::string> numbers;
    for (const TiXmlElement* w = link->FirstChildElement("Window"); w; w = w->NextSiblingElement("Window"))
        numbers.push_back(w->Attribute("wndNO") ? w->Attribute("wndNO") : "?");
    // The remaining windows keep the numbers of their slots instead of being renumbered, so a
    // receiver can still place them correctly.
    EXPECT_EQ(numbers, (std::vector<std::string>{"1", "3"}));
}

// Only the last window has a usable number. 0 and 65 lie outside 1 to 64, "x" is no number, and 3
// exceeds the stated WindowNum of 2. The channel in window 2 also has a leading blank and a
// trailing letter in its numbers.
const char* kWindowsText =
    "<Tunnel><CmdType>1500</CmdType><SendType>3</SendType><Alarm>2</Alarm><AlarmId>A-7</AlarmId>"
    "<LinkCfg><WindowNum>2</WindowNum>"
    "<Window wndNO=\"0\"><Channel id=\"1\" subStream=\"0\" timeSpan=\"1\" presetPos=\"0\"/></Window>"
    "<Window wndNO=\"65\"><Channel id=\"2\" subStream=\"0\" timeSpan=\"1\" presetPos=\"0\"/></Window>"
    "<Window wndNO=\"x\"><Channel id=\"3\" subStream=\"0\" timeSpan=\"1\" presetPos=\"0\"/></Window>"
    "<Window wndNO=\"3\"><Channel id=\"4\" subStream=\"0\" timeSpan=\"1\" presetPos=\"0\"/></Window>"
    "<Window wndNO=\"2\"><Channel id=\" -5\" subStream=\"-1\" timeSpan=\"12s\" presetPos=\"3\" deviceId=\"1000\" "
    "no=\"4\" devType=\"2\" chlTitle=\"Hall\"/>"
    "<Channel id=\"6\" subStream=\"0\" timeSpan=\"5\" presetPos=\"0\"/></Window>"
    "</LinkCfg></Tunnel>";

TEST(ProbeTunnelVmsOperate, ParseSkipsWindowsOutOfRangeAndReadsAttributes)
{
    CTNLVMSOperate message;
    ASSERT_TRUE(message.Parse(kWindowsText));
    EXPECT_EQ(message.SendType, 3);
    EXPECT_EQ(message.Alarm, 2);
    EXPECT_STREQ(message.AlarmId, "A-7");
    EXPECT_EQ(message.WindowNum, 2);
    ASSERT_NE(message.m_Windows[0], nullptr);
    ASSERT_NE(message.m_Windows[1], nullptr);
    // This window exists because WindowNum is 2, and it is empty because no channel from the
    // rejected windows was put into it.
    EXPECT_EQ(message.m_Windows[0]->GetChannelCount(), 0);
    EXPECT_EQ(message.m_Windows[2], nullptr);
    ASSERT_EQ(message.m_Windows[1]->GetChannelCount(), 2);
    XMLProtocalChannel* channel = message.m_Windows[1]->GetFirstChannel();
    ASSERT_NE(channel, nullptr);
    EXPECT_EQ(channel->id, -5);
    EXPECT_EQ(channel->subStream, -1);
    EXPECT_EQ(channel->timeSpan, 12);
    EXPECT_EQ(channel->presetPos, 3);
    EXPECT_STREQ(channel->deviceId, "1000");
    EXPECT_EQ(channel->no, 4);
    EXPECT_EQ(channel->devType, 2);
    EXPECT_STREQ(channel->chlTitle, "Hall");
    // The window remembers its position in the list, so GetFirstChannel has to come before
    // GetNextChannel. Past the end, further calls keep returning null instead of starting over.
    XMLProtocalChannel* next = message.m_Windows[1]->GetNextChannel();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->id, 6);
    // An absent attribute leaves -1 here, which keeps "not given" apart from a real 0.
    EXPECT_EQ(next->no, -1);
    EXPECT_EQ(message.m_Windows[1]->GetNextChannel(), nullptr);
    EXPECT_EQ(message.m_Windows[1]->GetNextChannel(), nullptr);
    // Skipped windows are not treated as errors, so a caller gets no hint that some were dropped.
    EXPECT_STREQ(message.GetErrorText(), "");
}

TEST(ProbeTunnelVmsOperate, MissingTimeSpanEndsTheReadButReturnsTrue)
{
    CTNLVMSOperate message;
    ASSERT_TRUE(message.Parse("<Tunnel><CmdType>1500</CmdType><LinkCfg><WindowNum>3</WindowNum>"
                              "<Window wndNO=\"1\"><Channel id=\"1\" subStream=\"0\" timeSpan=\"1\" presetPos=\"0\"/>"
                              "<Channel id=\"2\" subStream=\"0\" presetPos=\"0\"/>"
                              "<Channel id=\"3\" subStream=\"0\" timeSpan=\"1\" presetPos=\"0\"/></Window>"
                              "<Window wndNO=\"2\"><Channel id=\"4\" subStream=\"0\" timeSpan=\"1\" presetPos=\"0\"/>"
                              "</Window></LinkCfg></Tunnel>"));
    // The return value alone does not reveal an incomplete read; the error text does. The channel
    // lacking the attribute is not added, and everything after it, including window 2, stays
    // unread.
    EXPECT_STREQ(message.GetErrorText(), "Not Found Attribute=[timeSpan]");
    ASSERT_NE(message.m_Windows[0], nullptr);
    ASSERT_EQ(message.m_Windows[0]->GetChannelCount(), 1);
    EXPECT_EQ(message.m_Windows[0]->GetFirstChannel()->id, 1);
    ASSERT_NE(message.m_Windows[1], nullptr);
    EXPECT_EQ(message.m_Windows[1]->GetChannelCount(), 0);
}

TEST(ProbeTunnelVmsOperate, MissingWndNoStopsReadingWindows)
{
    CTNLVMSOperate message;
    ASSERT_TRUE(message.Parse("<Tunnel><CmdType>1500</CmdType><LinkCfg><WindowNum>2</WindowNum>"
                              "<Window><Channel id=\"1\" subStream=\"0\" timeSpan=\"1\" presetPos=\"0\"/></Window>"
                              "<Window wndNO=\"2\"><Channel id=\"4\" subStream=\"0\" timeSpan=\"1\" presetPos=\"0\"/>"
                              "</Window></LinkCfg></Tunnel>"));
    EXPECT_STREQ(message.GetErrorText(), "Not Found Attribute=[wndNO]");
    // Both windows were created from WindowNum before the Window elements were read, so the entry
    // exists although its own element was never reached.
    ASSERT_NE(message.m_Windows[1], nullptr);
    EXPECT_EQ(message.m_Windows[1]->GetChannelCount(), 0);
}

TEST(ProbeTunnelVmsOperate, HundredWindowsKeepsTheCountWithoutEntries)
{
    CTNLVMSOperate message;
    ASSERT_TRUE(message.Parse("<Tunnel><CmdType>1500</CmdType><LinkCfg><WindowNum>100</WindowNum>"
                              "<Window wndNO=\"1\"><Channel id=\"1\" subStream=\"0\" timeSpan=\"1\" presetPos=\"0\"/>"
                              "</Window></LinkCfg></Tunnel>"));
    // Unlike SetWindowNum(65), which leaves the count alone, Parse stores the 100 but creates no
    // window, not even for the valid number 1. Code that walks m_Windows must therefore check the
    // index against the array size and each entry for null.
    EXPECT_EQ(message.WindowNum, 100);
    for (XMLProtocalWindow* window : message.m_Windows)
        EXPECT_EQ(window, nullptr);
}

TEST(ProbeTunnelVmsOperate, RoundTripOfAWindowList)
{
    CTNLVMSOperate sent;
    sent.SendType = VMS_SEND_ADD_ROUND;
    sent.SetScreenFlag(3, true);
    ASSERT_EQ(sent.SetWindowNum(2), 0);
    XMLProtocalChannel* channel = sent.m_Windows[1]->AddChannel(1000203, 1, 30, 2, 4);
    channel->SetDeviceId("10002");
    channel->no = 2;
    // Contains characters with a meaning in XML, so the title only returns intact if it is escaped
    // on writing and unescaped on reading.
    channel->SetChlTitle("A<B & \"C\"");
    ASSERT_TRUE(sent.Build());
    CTNLVMSOperate read;
    ASSERT_TRUE(read.Parse(sent.GetText()));
    EXPECT_EQ(read.SendType, 2);
    EXPECT_TRUE(read.IsScreenFlagged(3));
    // The neighbouring screen is checked too, so a flag shifted by one position would not pass.
    EXPECT_FALSE(read.IsScreenFlagged(2));
    ASSERT_NE(read.m_Windows[1], nullptr);
    XMLProtocalChannel* got = read.m_Windows[1]->GetFirstChannel();
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->id, 1000203);
    EXPECT_EQ(got->timeSpan, 30);
    EXPECT_EQ(got->presetPos, 2);
    EXPECT_EQ(got->devType, 4);
    EXPECT_STREQ(got->chlTitle, "A<B & \"C\"");
}

} // namespace
