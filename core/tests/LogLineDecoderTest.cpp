/*
 * Feeds raw log lines to the decoder and checks both the entry given to its store callback and the
 * flag it returns. A line holds Name=Value tokens parted by line feeds: Op picks the operation
 * text, class and type, Ret the result, and other known names add a label, a full-width colon and
 * a value to the event. Tokens work from left to right, so Chl is looked up in the device of an
 * earlier DevId, and an earlier AlarmType decides whether it is a camera or an alarm input. The
 * flag is false when an id or a channel has no name.
 */
#include "core/logs/LogLineDecoder.h"
#include "core/tests/LangTestFolder.h"
#include "core/tests/LogTestWorld.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The full-width colon between label and value, written as an escape so that the encoding of the
// source file does not matter. Items of an event are parted by a plain space.
const std::wstring kColon = L"\xFF1A";

class LogLineDecoderTest : public testing::Test
{
protected:
    // The parts call back into the fixture, so a test can change m_contextAlive or read m_stored
    // after the decoder was made. The decoder must not outlive the fixture.
    CLogLineDecoder MakeDecoder()
    {
        tagLogDecoderParts parts;
        parts.contextAlive = [this] { return m_contextAlive; };
        parts.directory = [this] { return m_world.Directory(); };
        parts.findPane = [](uint32_t pane, CString* label, CString* number) {
            // The pane number in a line is hexadecimal: "Wnd=2a" arrives here as 0x2a. Any other
            // pane is unknown.
            if (pane != 0x2a)
                return false;
            *label = L"Main window number";
            *number = L"3";
            return true;
        };
        parts.store = [this](const CLogEntry& entry) { m_stored.push_back(entry); };
        return CLogLineDecoder(parts);
    }

    CLogTestWorld m_world;
    bool m_contextAlive = true;
    // Entries in the order they were stored; a dropped line adds none.
    std::vector<CLogEntry> m_stored;
};

struct tagDecodeCase
{
    const char* line;
    const wchar_t* time;
    const wchar_t* operation;
    int logClass;
    int type;
    // "Par" is the text for success, used for Ret=0 and also when the line has no Ret.
    const wchar_t* result;
    std::wstring event;
    // Stays empty when the line names no known device or server; sourceKind is then 1.
    const wchar_t* sourceId;
    // Follows the kind of source found: in the table D1 and D2 give 2, S1 gives 5, H1 gives 6 and
    // I1 gives 8.
    int sourceKind;
    // The expected return value. Unknown ids and channels make it false; an unknown pane,
    // operation or enumerated value does not, as the row with Wnd=99 shows.
    bool allFound;
};

// In the first row DevId=D1 gives "Gate" and source kind 2, Chl=1 is then looked up in that device
// and gives "Gate 1", and Wnd=2a adds the label and number from the pane search. Of the result
// codes, -2130706430 and -2130706410 are the outermost with a text of their own; the next number
// on either side gives "Error", as do 5 and -7.
const tagDecodeCase kCases[] = {
    {"Time=20130703_101530\nOp=RealPlay_Start\nRet=0\nDevId=D1\nChl=1\nWnd=2a", L"2013-07-03 10:15:30",
     L"Open video", 2, 12, L"Par",
     L"Device" + kColon + L"Gate Channel" + kColon + L"Gate 1 Main window number" + kColon + L"3", L"D1", 2, true},
    // Runs of line feeds are one separator; no Ret gives "Par".
    {"\n\nOp=CMS_Login\n\n\nUser=admin\nIp=10.0.0.1\n", L"", L"Start up CMS", 1, 11, L"Par",
     L"UserName" + kColon + L"admin IPAddress" + kColon + L"10.0.0.1", L"", 1, true},
    {"Op=RealPlay_Stop\nRet=5", L"", L"Stop video", 2, 12, L"Error", L"", L"", 1, true},
    {"Op=RealPlay_Stop\nRet=-2130706420", L"", L"Stop video", 2, 12, L"Window is used", L"", L"", 1, true},
    {"Op=RealPlay_Stop\nRet=-2130706430", L"", L"Stop video", 2, 12, L"Fail to new memory", L"", L"", 1, true},
    {"Op=RealPlay_Stop\nRet=-2130706409", L"", L"Stop video", 2, 12, L"Error", L"", L"", 1, true},
    {"Op=RealPlay_Stop\nRet=-7", L"", L"Stop video", 2, 12, L"Error", L"", L"", 1, true},
    // The IP camera's own name stands for its channel.
    {"Op=RealPlay_Start\nDevId=D2\nChl=3", L"", L"Open video", 2, 12, L"Par",
     L"Device" + kColon + L"Lobby Channel" + kColon + L"Lobby", L"D2", 2, true},
    // An external alarm names the alarm input.
    {"Op=Alarm_Generate\nAlarmType=2\nDevId=D1\nChl=4", L"", L"Alarm appear", 3, 17, L"Par",
     L"AlarmType" + kColon + L"OutAlarm Device" + kColon + L"Gate Channel" + kColon + L"Door", L"D1", 2, true},
    {"Op=Alarm_Generate\nDevId=H1\nChl=2", L"", L"Alarm appear", 3, 17, L"Par",
     L"Device" + kColon + L"Host Channel" + kColon + L"Window", L"H1", 6, true},
    {"Op=Alarm_Generate\nDevId=I1\nChl=1\nAlarmType=101", L"", L"Alarm appear", 3, 17, L"Par",
     L"Device" + kColon + L"Bank Channel" + kColon + L"ATM AlarmType" + kColon + L"InvalidCardAlarm", L"I1", 8, true},
    {"Op=VmsStat_Change\nSevId=S1", L"", L"VMS state change", 1, 11, L"Par", L"VMS" + kColon + L"Wall", L"S1", 5,
     true},
    // Unknown ids and a channel with nothing before it.
    {"Op=RealPlay_Start\nDevId=X9\nChl=0", L"", L"Open video", 2, 12, L"Par",
     L"Device" + kColon + L"Nothing Channel" + kColon + L"Nothing", L"", 1, false},
    {"Op=RealPlay_Start\nChl=2", L"", L"Open video", 2, 12, L"Par", L"Channel" + kColon + L"Nothing", L"", 1, false},
    {"Op=VmsStat_Change\nSevId=S9", L"", L"VMS state change", 1, 11, L"Par", L"VMS" + kColon + L"Nothing", L"", 1,
     false},
    {"Op=RealPlay_Start\nDevId=D1\nChl=7", L"", L"Open video", 2, 12, L"Par",
     L"Device" + kColon + L"Gate Channel" + kColon + L"Nothing", L"D1", 2, false},
    // An operation outside the table leaves the operation empty with class
    // and type 0; unknown names and enumerated values add nothing.
    {"Op=PTZ_Control\nNum=601\nZoom=3\nRecordType=9\nStatChange=1\nWnd=99", L"", L"", 0, 0, L"Par",
     L"Number" + kColon + L"601 Change info" + kColon + L"Device recon", L"", 1, true},
    // Names compare exactly; an unknown "Op" after a known one keeps the known one.
    {"Op=realplay_start", L"", L"", 0, 0, L"Par", L"", L"", 1, true},
    {"Op=Alarm_Arm\nOp=NotAnOp", L"", L"Host arm", 3, 17, L"Par", L"", L"", 1, true},
    {"Op=PlayBack_QueryRecord\nRecordSource=2\nRecordType=3\nFileLen=20\nTimeRange=20130701_000000--20130701_235959",
     L"", L"Query playback", 2, 15, L"Par",
     L"Record Source" + kColon + L"Device RecordType" + kColon + L"Dynamic Detect record filelength" + kColon +
         L"20Bite time" + kColon + L"2013-07-01 00:00:00Goto2013-07-01 23:59:59",
     L"", 1, true},
    // Malformed times and ranges are kept as they came.
    {"Time=2013\nOp=CMS_Login\nTimeRange=20130701", L"2013", L"Start up CMS", 1, 11, L"Par",
     L"time" + kColon + L"20130701", L"", 1, true},
    {"Time=201307_1\nTimeRange=20130701_000000-", L"201307_1", L"", 0, 0, L"Par",
     L"time" + kColon + L"2013-07-01 00:00:00Goto", L"", 1, true},
    // A token without "=" has an empty name and is skipped.
    {"Op=CMS_Logout\nnonsense", L"", L"Close CMS", 1, 11, L"Par", L"", L"", 1, true},
    // The bounds of the result table.
    {"Op=RealPlay_Stop\nRet=-2130706431", L"", L"Stop video", 2, 12, L"Error", L"", L"", 1, true},
    {"Op=RealPlay_Stop\nRet=-2130706410", L"", L"Stop video", 2, 12, L"Invalid oper", L"", L"", 1, true},
};

} // namespace

TEST_F(LogLineDecoderTest, DecodesTheTableOfLines)
{
    for (const tagDecodeCase& c : kCases) {
        SCOPED_TRACE(c.line);
        m_stored.clear();
        // A new decoder for each row, so no row can depend on the one before it. The carrying over
        // of state has a test of its own.
        CLogLineDecoder decoder = MakeDecoder();
        EXPECT_EQ(decoder.DecodeLogLine(c.line), c.allFound);
        // Every line of the table is stored, including those that return false: a missing name is
        // reported but does not cost the entry.
        ASSERT_EQ(m_stored.size(), 1U);
        const CLogEntry& entry = m_stored[0];
        EXPECT_EQ(entry.time, c.time);
        EXPECT_EQ(entry.operation, c.operation);
        EXPECT_EQ(entry.logClass, c.logClass);
        EXPECT_EQ(entry.type, c.type);
        EXPECT_EQ(entry.result, c.result);
        EXPECT_EQ(entry.event.ToStd(), c.event);
        EXPECT_EQ(entry.sourceId, c.sourceId);
        EXPECT_EQ(entry.sourceKind, c.sourceKind);
    }
}

// These four operations leave no entry, wherever Op stands. In the second line an unknown device
// comes before it, so the decoder cannot report the failure as soon as it meets the id; the result
// must still be true.
TEST_F(LogLineDecoderTest, DropsTheModulesOwnStartAndEndWhereverOpStands)
{
    CLogLineDecoder decoder = MakeDecoder();
    for (const char* line : {"Op=Dorvan_Init\nRet=0", "Time=20130703_101530\nDevId=X9\nOp=DorvanObj_Uninit",
                             "Op=Dorvan_Uninit", "Op=DorvanObj_Init\nDevId=X9"}) {
        EXPECT_TRUE(decoder.DecodeLogLine(line)) << line;
    }
    EXPECT_TRUE(m_stored.empty());
    // The parse state of a dropped line does not reach the next one.
    EXPECT_FALSE(decoder.DecodeLogLine("Op=RealPlay_Start\nChl=0"));
    // The text has no device item, so the X9 of the dropped line was forgotten. The result is
    // false because a channel without a device has no name.
    EXPECT_EQ(m_stored.back().event, (L"Channel" + kColon + L"Nothing").c_str());
}

TEST_F(LogLineDecoderTest, DropsEveryLineOnceTheContextIsGone)
{
    CLogLineDecoder decoder = MakeDecoder();
    // Changed after the decoder was made: the check is asked again for each line, not once at
    // construction.
    m_contextAlive = false;
    // X9 would normally make the result false. A dropped line counts as having nothing missing.
    EXPECT_TRUE(decoder.DecodeLogLine("Op=RealPlay_Start\nDevId=X9"));
    EXPECT_TRUE(m_stored.empty());
}

TEST_F(LogLineDecoderTest, ParseStateLastsOneLine)
{
    CLogLineDecoder decoder = MakeDecoder();
    // Leaves both kinds of state behind: a device, and the alarm type that turns channels into
    // alarm inputs.
    EXPECT_TRUE(decoder.DecodeLogLine("Op=Alarm_Generate\nAlarmType=2\nDevId=D1"));
    // Neither the device nor the alarm kind of the line before is used.
    EXPECT_FALSE(decoder.DecodeLogLine("Op=Alarm_Generate\nChl=4"));
    // Here the device is given again but the alarm type is not. Were the 2 still in force, channel
    // 2 would be looked for among the alarm inputs, where Gate has only number 4.
    EXPECT_TRUE(decoder.DecodeLogLine("Op=Alarm_Generate\nDevId=D1\nChl=2"));
    EXPECT_EQ(m_stored.back().event, (L"Device" + kColon + L"Gate Channel" + kColon + L"Gate 2").c_str());
}

TEST_F(LogLineDecoderTest, LongLinesAreCutAndNotReadPastTheirEnd)
{
    CLogLineDecoder decoder = MakeDecoder();
    // Longer than the decoder's limit, so the value must be cut.
    const std::string text(3000, 'x');
    EXPECT_TRUE(decoder.DecodeLogLine("Op=CMS_Login\nText=" + text));
    ASSERT_EQ(m_stored.size(), 1U);
    // The limit counts the whole line. "Op=CMS_Login", the line feed and "Text=" take 18 bytes,
    // which leaves the limit less 18 for the value.
    const int kept = CLogLineDecoder::kMaxLineBytes - static_cast<int>(std::string("Op=CMS_Login\nText=").size());
    // The event is "Text info" (9), the colon (1) and the x characters kept, so it is 8 characters
    // shorter than the line limit.
    EXPECT_EQ(m_stored[0].event.GetLength(), static_cast<int>(std::wstring(L"Text info").size()) + 1 + kept);
}

// Only the store part is set. A missing context check counts as alive, since the entry is stored;
// a missing directory makes each id and channel "Nothing"; and a missing pane search lets Wnd add
// no text at all.
TEST_F(LogLineDecoderTest, WorksWithoutADirectory)
{
    tagLogDecoderParts parts;
    parts.store = [this](const CLogEntry& entry) { m_stored.push_back(entry); };
    CLogLineDecoder decoder(parts);
    EXPECT_FALSE(decoder.DecodeLogLine("Op=RealPlay_Start\nDevId=D1\nChl=0\nSevId=S1\nWnd=2a"));
    EXPECT_EQ(m_stored.back().event,
              (L"Device" + kColon + L"Nothing Channel" + kColon + L"Nothing VMS" + kColon + L"Nothing").c_str());
}

// Each value of the enumerated parameters, and each parameter shown as it
// came, with its label.
TEST_F(LogLineDecoderTest, EachParameterValueHasItsText)
{
    // Adds to the table above, which already has RecordSource=2, RecordType=3, StatChange=1 and
    // AlarmType=101. The texts are also the keys of the language files, so their odd spellings
    // must stay as they are.
    const std::pair<const char*, std::wstring> cases[] = {
        {"AlarmType=0", L"AlarmType" + kColon + L"Unknow"},
        {"AlarmType=1", L"AlarmType" + kColon + L"VideoLose"},
        {"AlarmType=2", L"AlarmType" + kColon + L"OutAlarm"},
        {"AlarmType=3", L"AlarmType" + kColon + L"Dynamic Detect"},
        {"AlarmType=4", L"AlarmType" + kColon + L"Video Cover"},
        {"AlarmType=5", L"AlarmType" + kColon + L"Full disk"},
        {"AlarmType=6", L"AlarmType" + kColon + L"Disk bug"},
        {"AlarmType=7", L"AlarmType" + kColon + L"Discon"},
        {"AlarmType=8", L"AlarmType" + kColon + L"HostAlarm"},
        {"AlarmType=200", L"AlarmType" + kColon + L"BaggageAlarm"},
        {"RecordSource=1", L"Record Source" + kColon + L"Device and platform"},
        {"RecordSource=3", L"Record Source" + kColon + L"Platform"},
        {"RecordType=1", L"RecordType" + kColon + L"All record source"},
        {"RecordType=2", L"RecordType" + kColon + L"Alarm Record"},
        {"RecordType=4", L"RecordType" + kColon + L"hand"},
        {"RecordType=5", L"RecordType" + kColon + L"Card Record"},
        {"RecordType=6", L"RecordType" + kColon + L"TimeRecord"},
        {"RecordType=7", L"RecordType" + kColon + L"VideoLose record"},
        {"RecordType=8", L"RecordType" + kColon + L"Video Cover record"},
        {"StatChange=0", L"Change info" + kColon + L"Device Dicon"},
        {"File=a.dav", L"FileName" + kColon + L"a.dav"},
        {"Port=37777", L"Port" + kColon + L"37777"},
        {"Url=rtsp://x", L"Url" + kColon + L"rtsp://x"},
        {"Card=6222", L"cardNo" + kColon + L"6222"},
        {"RecordFile=r.dav", L"Record file name" + kColon + L"r.dav"},
        {"Text=hello", L"Text info" + kColon + L"hello"},
        {"Telephone=110", L"Telephone" + kColon + L"110"},
        {"TaskName=T1", L"TaskName" + kColon + L"T1"},
        {"PlanName=P1", L"PlanName" + kColon + L"P1"},
        {"ConfigName=C1", L"ConfigName" + kColon + L"C1"},
        {"ProjectName=J1", L"LinkProjectName" + kColon + L"J1"},
    };
    CLogLineDecoder decoder = MakeDecoder();
    for (const auto& [token, event] : cases) {
        m_stored.clear();
        // CMS_Login adds nothing to the event itself, so the event must equal the one item under
        // test, with no separator before or after it.
        decoder.DecodeLogLine(std::string("Op=CMS_Login\n") + token);
        ASSERT_EQ(m_stored.size(), 1U) << token;
        EXPECT_EQ(m_stored[0].event.ToStd(), event) << token;
    }
}

// One operation of each class and type group, the two with spaces among them.
TEST_F(LogLineDecoderTest, EachOperationGroupSetsItsClassAndType)
{
    // In these rows the types 11, 13 and 18 belong to class 1, the types 12, 14, 15 and 16 to
    // class 2, and 17 to class 3. "Real Capture Pic" and "Pb Capture Pic" share the text
    // "CapturePic" and differ only in type, 12 and 15, so the type cannot be worked out from the
    // text.
    const struct
    {
        const char* op;
        const wchar_t* text;
        int logClass;
        int type;
    } cases[] = {{"User_Locked", L"Lock user", 1, 11},
                 {"Face_Stop", L"FaceStop", 2, 12},
                 {"Real Capture Pic", L"CapturePic", 2, 12},
                 {"EPic_DownMapXml", L"Download map xml file", 1, 13},
                 {"VMS_Packet", L"Packet tvwall", 1, 13},
                 {"RealPlay_StartRecord", L"Start record", 2, 14},
                 {"RealPlay_RecordError", L"Error record", 2, 14},
                 {"PlayBack_StreamStop", L"Stop playback stream", 2, 15},
                 {"Pb Capture Pic", L"CapturePic", 2, 15},
                 {"AudioTalk_Open", L"Open talk", 2, 16},
                 {"AudioTalk_StreamStop", L"Stop talk stream", 2, 16},
                 {"Alarm_Confirm", L"Alarm confirm", 3, 17},
                 {"Alarm_Output_TTS", L"TalkOut", 3, 17},
                 {"AppUpdate_Notify", L"Update file", 1, 18},
                 {"AppUpdate_Progress", L"Progress update", 1, 18}};
    CLogLineDecoder decoder = MakeDecoder();
    for (const auto& c : cases) {
        m_stored.clear();
        decoder.DecodeLogLine(std::string("Op=") + c.op);
        ASSERT_EQ(m_stored.size(), 1U) << c.op;
        EXPECT_EQ(m_stored[0].operation, c.text) << c.op;
        EXPECT_EQ(m_stored[0].logClass, c.logClass) << c.op;
        EXPECT_EQ(m_stored[0].type, c.type) << c.op;
    }
}

// Only an AlarmType of 2 before "Chl" makes the channel an alarm input of
// the device (Gate has channels 0-2 and alarm input 4 "Door").
TEST_F(LogLineDecoderTest, OnlyAlarmTypeTwoNamesAnAlarmInput)
{
    // Each channel number is tried with both alarm types. Number 4 exists only as an alarm input
    // and number 1 only as a channel, so a lookup that fell back to the other list would find a
    // name where "Nothing" is expected.
    const struct
    {
        int alarmType;
        int channel;
        const wchar_t* name;
        bool found;
    } cases[] = {{2, 4, L"Door", true}, {3, 4, L"Nothing", false}, {2, 1, L"Nothing", false}, {3, 1, L"Gate 1", true}};
    CLogLineDecoder decoder = MakeDecoder();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.alarmType) + "/" + std::to_string(c.channel));
        m_stored.clear();
        // AlarmType stands before Chl on purpose: the channel is looked up when its token is
        // reached, with what is known by then.
        EXPECT_EQ(decoder.DecodeLogLine("Op=Alarm_Generate\nAlarmType=" + std::to_string(c.alarmType) +
                                        "\nDevId=D1\nChl=" + std::to_string(c.channel)),
                  c.found);
        ASSERT_EQ(m_stored.size(), 1U);
        const std::wstring event = m_stored[0].event.ToStd();
        // The channel is the last item, so whatever follows the last colon is its name.
        EXPECT_EQ(event.substr(event.rfind(kColon) + 1), c.name);
    }
}

namespace {

// Devices typed "ipc" and "IPC " (neither exactly "IPC"), each with its
// channel 0, filled as the device service fills them.
class CIpcLookalikeWorld
{
public:
    CIpcLookalikeWorld()
    {
        // Must be set before Reload(), which builds the directory from the tree this function
        // fills.
        m_module.fill = [](IFLXmlNode* root) {
            // The root also makes the nodes: each one is created by kind and then cast to the
            // interface that has the fields to fill in.
            auto* factory = dynamic_cast<IFLOrganization*>(root);
            IFLXmlNode* department = factory->CreateNode(FL_NODE_DEPARTMENT);
            dynamic_cast<IFLDepartment*>(department)->departmentId = 1;
            root->AddDepartment(0, department);
            // Device id, type and name. One type differs from "IPC" only in case, the other only
            // by a trailing space, so a comparison that ignores case or trims would take one of
            // them for a camera.
            const char* const kinds[][3] = {{"D3", "ipc", "Hall"}, {"D4", "IPC ", "Yard"}};
            for (const auto& kind : kinds) {
                IFLXmlNode* node = factory->CreateNode(FL_NODE_DEVICE);
                IFLDevice& device = *dynamic_cast<IFLDevice*>(node);
                // The fields are fixed character arrays; snprintf with their size cuts a longer
                // text and still ends it with a zero.
                std::snprintf(device.deviceId, sizeof(device.deviceId), "%s", kind[0]);
                std::snprintf(device.deviceType, sizeof(device.deviceType), "%s", kind[1]);
                std::snprintf(device.deviceName, sizeof(device.deviceName), "%s", kind[2]);
                IFLXmlNode* channelNode = factory->CreateNode(FL_NODE_CHANNEL);
                IFLChannel& channel = *dynamic_cast<IFLChannel*>(channelNode);
                channel.channelNumber = 0;
                // Gives the two channels different ids, 301 for D3 and 401 for D4, as both have
                // channel number 0.
                channel.channelId = kind[0][1] == '3' ? 301 : 401;
                // The channel's name differs from the device's, "Hall cam" against "Hall";
                // otherwise the test could not tell which of the two was shown.
                std::snprintf(channel.channelName, sizeof(channel.channelName), "%s cam", kind[2]);
                device.AddChannel(0, channelNode);
                department->AddDevice(0, node);
            }
        };
        // After this the directory can answer lookups; a decoder given it earlier would find no
        // devices.
        m_directory.Reload();
    }
    COrganizationDirectory* Directory() { return &m_directory; }

private:
    // Stands above m_directory, which reaches it through a function, so it is made before the
    // directory and destroyed after it.
    CFakeDorvan m_module;
    COrganizationDirectory m_directory{[this] { return &m_module; }};
};

} // namespace

TEST_F(LogLineDecoderTest, OnlyTheTypeIpcNamesTheChannelAfterItsDevice)
{
    CIpcLookalikeWorld lookalikes;
    // The fixture's own world is left out, since its camera D2 has the exact type. There the
    // device name takes the place of the channel name.
    tagLogDecoderParts parts;
    parts.directory = [&lookalikes] { return lookalikes.Directory(); };
    parts.store = [this](const CLogEntry& entry) { m_stored.push_back(entry); };
    CLogLineDecoder decoder(parts);
    const std::pair<const char*, std::wstring> cases[] = {{"D3", L"Hall"}, {"D4", L"Yard"}};
    for (const auto& [id, name] : cases) {
        m_stored.clear();
        EXPECT_TRUE(decoder.DecodeLogLine(std::string("Op=RealPlay_Start\nDevId=") + id + "\nChl=0")) << id;
        ASSERT_EQ(m_stored.size(), 1U);
        // Taken for an IP camera, D3 would show "Hall" for its channel; the expected text is "Hall
        // cam".
        EXPECT_EQ(m_stored[0].event.ToStd(), L"Device" + kColon + name + L" Channel" + kColon + name + L" cam") << id;
    }
}

// The labels, values and words are the language's, except "VMS".
TEST_F(LogLineDecoderTest, WordsFollowTheLanguageExceptVms)
{
    CLangTestFolder folder;
    // VMS has a translation here so that its absence from the result means something: without the
    // entry the label would stay "VMS" in any case.
    folder.WriteLanguage("Chinese", "[String]\nDevice=Dev-T\nVMS=Vms-T\nNothing=None-T\nOpen video=Open-T\nPar=Par-T\n");
    folder.Select(1);
    CLogLineDecoder decoder = MakeDecoder();
    // S1 is known and S9 is not. Both SevId tokens add an item of their own, the second with the
    // translated word for "Nothing".
    decoder.DecodeLogLine("Op=RealPlay_Start\nDevId=D1\nSevId=S1\nSevId=S9");
    ASSERT_EQ(m_stored.size(), 1U);
    // Names from the organisation, "Gate" and "Wall", are data and are not translated.
    EXPECT_EQ(m_stored[0].event.ToStd(), L"Dev-T" + kColon + L"Gate VMS" + kColon + L"Wall VMS" + kColon + L"None-T");
    EXPECT_EQ(m_stored[0].operation, L"Open-T");
    EXPECT_EQ(m_stored[0].result, L"Par-T");
}
