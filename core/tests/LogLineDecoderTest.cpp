#include "core/logs/LogLineDecoder.h"
#include "core/tests/LogTestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::wstring kColon = L"\xFF1A";

class LogLineDecoderTest : public testing::Test
{
protected:
    CLogLineDecoder MakeDecoder()
    {
        tagLogDecoderParts parts;
        parts.contextAlive = [this] { return m_contextAlive; };
        parts.directory = [this] { return m_world.Directory(); };
        parts.findPane = [](uint32_t pane, CString* label, CString* number) {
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
    std::vector<CLogEntry> m_stored;
};

struct tagDecodeCase
{
    const char* line;
    const wchar_t* time;
    const wchar_t* operation;
    int logClass;
    int type;
    const wchar_t* result;
    std::wstring event;
    const wchar_t* sourceId;
    int sourceKind;
    bool allFound;
};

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
    // An operation outside the table names the row by its own wording (the
    // language file's, here none); unknown names and enumerated values add nothing.
    {"Op=PTZ_Control\nNum=601\nZoom=3\nRecordType=9\nStatChange=1\nWnd=99", L"", L"PTZ_Control", 0, 0, L"Par",
     L"Number" + kColon + L"601 Change info" + kColon + L"Device recon", L"", 1, true},
    // Names compare exactly; an unknown "Op" after a known one keeps the known one.
    {"Op=realplay_start", L"", L"realplay_start", 0, 0, L"Par", L"", L"", 1, true},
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
};

} // namespace

TEST_F(LogLineDecoderTest, DecodesTheTableOfLines)
{
    for (const tagDecodeCase& c : kCases) {
        SCOPED_TRACE(c.line);
        m_stored.clear();
        CLogLineDecoder decoder = MakeDecoder();
        EXPECT_EQ(decoder.DecodeLogLine(c.line), c.allFound);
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
    EXPECT_EQ(m_stored.back().event, (L"Channel" + kColon + L"Nothing").c_str());
}

TEST_F(LogLineDecoderTest, DropsEveryLineOnceTheContextIsGone)
{
    CLogLineDecoder decoder = MakeDecoder();
    m_contextAlive = false;
    EXPECT_TRUE(decoder.DecodeLogLine("Op=RealPlay_Start\nDevId=X9"));
    EXPECT_TRUE(m_stored.empty());
}

TEST_F(LogLineDecoderTest, ParseStateLastsOneLine)
{
    CLogLineDecoder decoder = MakeDecoder();
    EXPECT_TRUE(decoder.DecodeLogLine("Op=Alarm_Generate\nAlarmType=2\nDevId=D1"));
    // Neither the device nor the alarm kind of the line before is used.
    EXPECT_FALSE(decoder.DecodeLogLine("Op=Alarm_Generate\nChl=4"));
    EXPECT_TRUE(decoder.DecodeLogLine("Op=Alarm_Generate\nDevId=D1\nChl=2"));
    EXPECT_EQ(m_stored.back().event, (L"Device" + kColon + L"Gate Channel" + kColon + L"Gate 2").c_str());
}

TEST_F(LogLineDecoderTest, LongLinesAreCutAndNotReadPastTheirEnd)
{
    CLogLineDecoder decoder = MakeDecoder();
    const std::string text(3000, 'x');
    EXPECT_TRUE(decoder.DecodeLogLine("Op=CMS_Login\nText=" + text));
    ASSERT_EQ(m_stored.size(), 1U);
    const int kept = CLogLineDecoder::kMaxLineBytes - static_cast<int>(std::string("Op=CMS_Login\nText=").size());
    EXPECT_EQ(m_stored[0].event.GetLength(), static_cast<int>(std::wstring(L"Text info").size()) + 1 + kept);
}

TEST_F(LogLineDecoderTest, WorksWithoutADirectory)
{
    tagLogDecoderParts parts;
    parts.store = [this](const CLogEntry& entry) { m_stored.push_back(entry); };
    CLogLineDecoder decoder(parts);
    EXPECT_FALSE(decoder.DecodeLogLine("Op=RealPlay_Start\nDevId=D1\nChl=0\nSevId=S1\nWnd=2a"));
    EXPECT_EQ(m_stored.back().event,
              (L"Device" + kColon + L"Nothing Channel" + kColon + L"Nothing VMS" + kColon + L"Nothing").c_str());
}
