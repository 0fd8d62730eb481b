// Blind probes: decoding the device service's raw log lines into log entries.

#include "core/context/CommonData.h"
#include "core/logs/LogDecoderContext.h"
#include "core/logs/LogEntry.h"
#include "core/logs/LogLineDecoder.h"
#include "core/logs/LogTables.h"
#include "core/roles/RoutedWindows.h"
#include "core/tests/LangTestFolder.h"
#include "core/tests/LogTestWorld.h"
#include "platform/testing/StringPrint.h"
#include "platform/win/Wnd.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// U+FF1A is the full-width colon, not the ASCII one. The decoder puts it between label and value,
// so an expectation written with a plain ':' would not match.
const CString kColon = L"\xFF1A";
using Panes = std::map<PaneHandle, int>;

// A video control that owns the listed panes at the listed indexes.
class PaneCtrl : public IVideoCtrlRouting
{
public:
    explicit PaneCtrl(std::map<PaneHandle, int> panes) : m_panes(std::move(panes)) {}
    // An unowned pane gives -1 because 0 is a real index here: pane 0x7C0 sits at index 0 and is
    // shown as window 1.
    int GetWndIndex(PaneHandle pane) override
    {
        auto it = m_panes.find(pane);
        return it == m_panes.end() ? -1 : it->second;
    }
    void SetWndStateIcon(PaneHandle, int, int, int) override {}
    void SetWndIdle(int, BOOL) override {}
    void RefreshWnd(int) override {}

private:
    std::map<PaneHandle, int> m_panes;
};

// Slots hold plain CWnd pointers, so the window and its pane interface have to be the same object.
// The control returned is a member and lives only as long as the window does.
class PaneOwnerWnd : public CWnd, public ILogPaneOwner
{
public:
    explicit PaneOwnerWnd(std::map<PaneHandle, int> panes) : m_ctrl(std::move(panes)) {}
    IVideoCtrlRouting* GetLogVideoCtrl() override { return &m_ctrl; }

private:
    PaneCtrl m_ctrl;
};

// Has two separate controls, so one window in one slot answers for two sets of panes. Pane 0x7C0
// is expected under the map label and pane 0x7E0 under the full map label.
class MapWnd : public PaneOwnerWnd, public IFullMapViewOwner
{
public:
    MapWnd(std::map<PaneHandle, int> panes, std::map<PaneHandle, int> full)
        : PaneOwnerWnd(std::move(panes)), m_full(std::move(full))
    {
    }
    IVideoCtrlRouting* GetFullMapVideoCtrl() override { return &m_full; }

private:
    PaneCtrl m_full;
};

class PlaybackWnd : public CWnd, public IPlaybackDlgRouting
{
public:
    explicit PlaybackWnd(std::map<PaneHandle, int> panes) : m_ctrl(std::move(panes)) {}
    void OnRecordQueryResult(tagLogicMsg&) override {}
    void OnStartPlaybackResult(tagLogicMsg&) override {}
    void OnPauseResult(tagLogicMsg&) override {}
    void OnStopPlaybackResult(tagLogicMsg&) override {}
    void OnPlayProgress(tagLogicMsg&) override {}
    IVideoCtrlRouting* GetVideoCtrl() override { return &m_ctrl; }

private:
    PaneCtrl m_ctrl;
};

class SliceWnd : public CWnd, public ISliceAnalyseDlgRouting
{
public:
    explicit SliceWnd(std::map<PaneHandle, int> panes) : m_panes(std::move(panes)) {}
    // Unlike GetWndIndex, a pane that is not owned gives 0. Indexes here count from 1 and are
    // shown unchanged: index 8 is expected as "8", whereas index 7 of the playback window is
    // expected as "8" too.
    int WindowIndexOf(PaneHandle pane) override
    {
        auto it = m_panes.find(pane);
        return it == m_panes.end() ? 0 : it->second;
    }
    void OnRecordQueryResult(tagLogicMsg&) override {}
    void OnStartPlaybackResult(tagLogicMsg&) override {}
    void OnPauseResult(tagLogicMsg&) override {}
    void OnStopPlaybackResult(tagLogicMsg&) override {}
    void OnPlayProgress(tagLogicMsg&) override {}
    void OnAnalyseStepResult(tagLogicMsg&) override {}
    void OnPlayControlResult(tagLogicMsg&) override {}

private:
    std::map<PaneHandle, int> m_panes;
};

class ProbeLogLineDecoding : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A '#' in a value stands for a space, so "Video#oeffnen" is read back as "Video oeffnen".
        // Texts with no key in this list, such as "Start up CMS", show up in their own wording,
        // which is why many expectations below are English.
        m_lang.WriteLanguage("English", "[String]\nOpen video=Video#oeffnen\nDevice=Geraet\nChannel=Kanal\n"
                                        "Par=OK\nVMS=Wandserver\nNothing=Nichts\n");
        m_lang.Select(2);
        tagLogDecoderParts parts;
        // The callbacks capture the fixture and read its members at call time. A test can
        // therefore clear m_alive or fill slots after the decoder has been built and still affect
        // the next line.
        parts.contextAlive = [this] { return m_alive; };
        parts.directory = [this]() -> IOrgDirectoryService* { return m_world.Directory(); };
        parts.findPane = [this](uint32_t pane, CString* label, CString* number) {
            return FindLogPane([this](WindowSlot slot) { return Window(slot); }, pane, label, number);
        };
        parts.store = [this](const CLogEntry& entry) { m_stored.push_back(entry); };
        m_decoder = std::make_unique<CLogLineDecoder>(parts);
    }
    // An empty slot gives null, which the pane search has to accept, since most tests fill few
    // slots or none.
    CWnd* Window(WindowSlot slot)
    {
        auto it = m_windows.find(slot);
        return it == m_windows.end() ? nullptr : it->second;
    }
    // Stores the address without taking ownership, so the window must outlive each Decode that may
    // look it up. With create false the object is registered but has no window behind it. A failed
    // creation leaves the slot unfilled, because ASSERT_TRUE returns from this helper; the calling
    // test runs on.
    void Put(WindowSlot slot, CWnd& window, bool create = true)
    {
        if (create)
            ASSERT_TRUE(window.CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        m_windows[slot] = &window;
    }
    bool Decode(const std::string& line) { return m_decoder->DecodeLogLine(line); }
    // The reference points into m_stored, so the next Decode or clear() can invalidate it. Read it
    // at once instead of keeping it across lines.
    const CLogEntry& Last()
    {
        EXPECT_FALSE(m_stored.empty());
        return m_stored.back();
    }
    // Builds one piece of the event text without spaces around the colon. The decoder joins
    // several pieces with a single space, which the tests add by hand.
    static CString Pair(const wchar_t* label, const wchar_t* value) { return CString(label) + kColon + value; }

    CLangTestFolder m_lang;
    CLogTestWorld m_world;
    bool m_alive = true;
    std::map<WindowSlot, CWnd*> m_windows;
    std::vector<CLogEntry> m_stored;
    // Declared last so that it is destroyed first, while the state its callbacks refer to still
    // exists.
    std::unique_ptr<CLogLineDecoder> m_decoder;
};

// Walks one complete line through each kind of field: the time is reformatted from
// 20130703_101530, the operation supplies text, class and type, and the device and channel supply
// the event text and the source.
TEST_F(ProbeLogLineDecoding, FiveTokenLine)
{
    EXPECT_TRUE(Decode("Time=20130703_101530\nOp=RealPlay_Start\nRet=0\nDevId=D1\nChl=1"));
    ASSERT_EQ(m_stored.size(), 1u);
    const CLogEntry& entry = m_stored[0];
    EXPECT_EQ(entry.time, CString(L"2013-07-03 10:15:30"));
    EXPECT_EQ(entry.operation, CString(L"Video oeffnen"));
    EXPECT_EQ(entry.logClass, 2);
    EXPECT_EQ(entry.type, 12);
    EXPECT_EQ(entry.result, CString(L"OK"));
    // The pieces come in the order of the tokens, DevId before Chl. The ids are replaced by names
    // from the directory: D1 is "Gate" and its channel 1 is "Gate 1".
    EXPECT_EQ(entry.event, Pair(L"Geraet", L"Gate") + L" " + Pair(L"Kanal", L"Gate 1"));
    EXPECT_EQ(entry.sourceId, CString(L"D1"));
    EXPECT_EQ(entry.sourceKind, 2);
}

// Leading, doubled and trailing line feeds must not yield empty tokens, which could otherwise
// count as unknown parameters or add to the event.
TEST_F(ProbeLogLineDecoding, RunsOfLineFeedsAreOneSeparator)
{
    EXPECT_TRUE(Decode("\n\nOp=CMS_Login\n\n\nRet=0\n\n"));
    ASSERT_EQ(m_stored.size(), 1u);
    EXPECT_EQ(Last().operation, CString(L"Start up CMS"));
    EXPECT_EQ(Last().logClass, 1);
    EXPECT_EQ(Last().type, 11);
    // Op and Ret fill their own fields, so without another parameter the event stays empty.
    EXPECT_EQ(Last().event, CString(L""));
}

// A dropped line returns true even though the unknown device and channel 9 would make an ordinary
// line return false. Op comes third in the first form, so the drop has to work after other tokens
// were already handled.
TEST_F(ProbeLogLineDecoding, ModuleStartAndEndLinesAreDroppedWhereverOpStands)
{
    for (const char* op : {"Dorvan_Init", "Dorvan_Uninit", "DorvanObj_Init", "DorvanObj_Uninit"}) {
        EXPECT_TRUE(Decode(std::string("DevId=UNKNOWN\nChl=9\nOp=") + op + "\nRet=0")) << op;
        EXPECT_TRUE(Decode(std::string("Op=") + op)) << op;
    }
    EXPECT_TRUE(m_stored.empty());
    // The parse state was cleared: a later line does not see the dropped device.
    EXPECT_FALSE(Decode("Chl=1"));
    // Only the channel piece appears. Had the device of a dropped line survived, a device would
    // have been in force for this lookup. The line is stored despite the false return.
    EXPECT_EQ(Last().event, Pair(L"Kanal", L"Nichts"));
}

// The flag changes after the decoder was built, so the decoder has to ask again for each line.
// Dropping counts as handled, hence true.
TEST_F(ProbeLogLineDecoding, LinesAfterTheContextIsGoneAreDropped)
{
    m_alive = false;
    EXPECT_TRUE(Decode("Op=RealPlay_Start\nRet=0"));
    EXPECT_TRUE(m_stored.empty());
}

// Ret is a signed decimal holding a 32-bit code. 0x81000002 is 2164260866 unsigned, and
// subtracting 4294967296 gives -2130706430. Nonzero codes without a text of their own, such as 5,
// -1 or 0x81000017, become "Error".
TEST_F(ProbeLogLineDecoding, ResultTexts)
{
    struct Case
    {
        const char* ret;
        const wchar_t* text;
    } cases[] = {
        {"0", L"OK"},
        {"5", L"Error"},
        {"-2130706430", L"Fail to new memory"},       // 0x81000002
        {"-2130706429", L"Request timeout"},          // 0x81000003
        {"-2130706424", L"Device type is not exist"}, // 0x81000008
        {"-2130706421", L"The user has no right"},    // 0x8100000B
        {"-2130706420", L"Window is used"},           // 0x8100000C
        {"-2130706417", L"Playback video has been recorded"}, // 0x8100000F
        {"-2130706413", L"VMS discon"},               // 0x81000013
        {"-2130706410", L"Invalid oper"},             // 0x81000016
        {"-2130706409", L"Error"},                    // 0x81000017
        {"-2130706431", L"Error"},                    // 0x81000001
        {"-1", L"Error"},
    };
    for (const Case& c : cases) {
        m_stored.clear();
        Decode(std::string("Op=RealPlay_Stop\nRet=") + c.ret);
        ASSERT_EQ(m_stored.size(), 1u) << c.ret;
        EXPECT_EQ(Last().result, CString(c.text)) << c.ret;
    }
    // A line without Ret counts as successful, so the result is never left empty here.
    m_stored.clear();
    Decode("Op=RealPlay_Stop");
    EXPECT_EQ(Last().result, CString(L"OK")) << "no Ret";
}

// Checks a sample of rows for text, class and type together. The same text can belong to different
// types: "CapturePic" is type 12 for "Real Capture Pic" and 15 for "Pb Capture Pic". Those names
// also contain spaces, so a token must end at the line feed and not at a blank.
TEST_F(ProbeLogLineDecoding, OperationTable)
{
    struct Case
    {
        const char* op;
        const wchar_t* text;
        int logClass, type;
    } cases[] = {
        {"CMS_Discon", L"Stop CMS", 1, 11},            {"User_Locked", L"Lock user", 1, 11},
        {"RealPlay_RenewTask", L"Renew task", 2, 12},  {"Real Capture Pic", L"CapturePic", 2, 12},
        {"Face_Stop", L"FaceStop", 2, 12},             {"EPic_DownMapXml", L"Download map xml file", 1, 13},
        {"VMS_Packet", L"Packet tvwall", 1, 13},       {"RealPlay_RecordError", L"Error record", 2, 14},
        {"PlayBack_StopDown", L"Stop download playback", 2, 15}, {"Pb Capture Pic", L"CapturePic", 2, 15},
        {"AudioTalk_Close", L"Hide talk", 2, 16},      {"Alarm_Generate", L"Alarm appear", 3, 17},
        {"Alarm_Output_TTS", L"TalkOut", 3, 17},       {"Alarm_Confirm", L"Alarm confirm", 3, 17},
        {"AppUpdate_Progress", L"Progress update", 1, 18},
    };
    for (const Case& c : cases) {
        m_stored.clear();
        Decode(std::string("Op=") + c.op + "\nRet=0");
        ASSERT_EQ(m_stored.size(), 1u) << c.op;
        EXPECT_EQ(Last().operation, CString(c.text)) << c.op;
        EXPECT_EQ(Last().logClass, c.logClass) << c.op;
        EXPECT_EQ(Last().type, c.type) << c.op;
    }
    // The table reports its length through the pointer. Adding or removing a row means changing
    // this number too.
    int count = 0;
    LogOperations(&count);
    EXPECT_EQ(count, 89);

    m_stored.clear();
    Decode("Op=realplay_start\nRet=0");
    // No table row matches (names compare exactly); the row is named by the
    // operation's own wording, as for any operation outside the table.
    EXPECT_EQ(Last().operation, CString(L"realplay_start")) << "names compare exactly";
    // Class and type 0 mark an operation that matched no row; the rows sampled above have classes
    // 1 to 3 and types from 11 up.
    EXPECT_EQ(Last().logClass, 0);
    EXPECT_EQ(Last().type, 0);

    m_stored.clear();
    Decode("Op=Alarm_Arm\nOp=NotAnOp\nRet=0");
    EXPECT_EQ(Last().operation, CString(L"Host arm")) << "an unknown Op keeps the earlier one";
    EXPECT_EQ(Last().logClass, 3);
}

// Channel 3 of D2 is shown as "Lobby", the name of the device itself, where a channel of D1 has
// its own name such as "Gate 1".
TEST_F(ProbeLogLineDecoding, IpCameraChannelCarriesTheDevicesName)
{
    EXPECT_TRUE(Decode("Op=RealPlay_Start\nDevId=D2\nChl=3"));
    EXPECT_EQ(Last().event, Pair(L"Geraet", L"Lobby") + L" " + Pair(L"Kanal", L"Lobby"));
}

// Tokens take effect in order. An AlarmType of 2 seen before Chl turns the channel number into an
// alarm input number, so 4 is found as "Door".
TEST_F(ProbeLogLineDecoding, ExternalInputNamesTheAlarmInput)
{
    EXPECT_TRUE(Decode("Op=Alarm_Generate\nAlarmType=2\nDevId=D1\nChl=4"));
    EXPECT_EQ(Last().event,
              Pair(L"AlarmType", L"OutAlarm") + L" " + Pair(L"Geraet", L"Gate") + L" " + Pair(L"Kanal", L"Door"));
    // After Chl the alarm type no longer counts.
    m_stored.clear();
    // With Chl first, 4 is looked up as an ordinary channel of D1, which has none, so the name is
    // "Nichts" and the result false. The later AlarmType still adds its own text.
    EXPECT_FALSE(Decode("Op=Alarm_Generate\nDevId=D1\nChl=4\nAlarmType=2"));
    EXPECT_EQ(Last().event,
              Pair(L"Geraet", L"Gate") + L" " + Pair(L"Kanal", L"Nichts") + L" " + Pair(L"AlarmType", L"OutAlarm"));
}

// The device named before Chl decides where the number is looked up: 2 on H1 is the zone "Window",
// 1 on I1 is the channel "ATM". The source kind follows the device as well, 6 and 8 here against 2
// for D1.
TEST_F(ProbeLogLineDecoding, AlarmHostZonesAndIdmsChannels)
{
    EXPECT_TRUE(Decode("Op=Alarm_Arm\nDevId=H1\nChl=2"));
    EXPECT_EQ(Last().event, Pair(L"Geraet", L"Host") + L" " + Pair(L"Kanal", L"Window"));
    EXPECT_EQ(Last().sourceId, CString(L"H1"));
    EXPECT_EQ(Last().sourceKind, 6);

    EXPECT_TRUE(Decode("Op=Alarm_Generate\nDevId=I1\nChl=1\nAlarmType=100"));
    EXPECT_EQ(Last().event,
              Pair(L"Geraet", L"Bank") + L" " + Pair(L"Kanal", L"ATM") + L" " + Pair(L"AlarmType", L"PasteAlarm"));
    EXPECT_EQ(Last().sourceKind, 8);
}

// A failed lookup writes the translated "Nothing" in place of the name and makes the return value
// false, but the entry is still stored. Callers must not read false as "not logged".
TEST_F(ProbeLogLineDecoding, UnknownIdsGiveNothingAndReturnFalseButAreStored)
{
    EXPECT_FALSE(Decode("Op=RealPlay_Start\nChl=2"));
    ASSERT_EQ(m_stored.size(), 1u);
    EXPECT_EQ(Last().event, Pair(L"Kanal", L"Nichts"));

    EXPECT_FALSE(Decode("Op=RealPlay_Start\nDevId=NOPE\nChl=1"));
    EXPECT_EQ(Last().event, Pair(L"Geraet", L"Nichts") + L" " + Pair(L"Kanal", L"Nichts"));
    EXPECT_EQ(Last().sourceKind, 1) << "no source found";

    // The device is found and keeps its name; the missing channel alone is enough for false.
    EXPECT_FALSE(Decode("Op=RealPlay_Start\nDevId=D1\nChl=9"));
    EXPECT_EQ(Last().event, Pair(L"Geraet", L"Gate") + L" " + Pair(L"Kanal", L"Nichts"));
    // Nothing was cleared in between, so each of the three failing lines has left one entry.
    EXPECT_EQ(m_stored.size(), 3u);
}

// The language file does translate VMS as "Wandserver", yet the label must stay "VMS". The
// placeholder for the unknown server S9 is translated as usual.
TEST_F(ProbeLogLineDecoding, ServerIsLabelledVmsInEveryLanguage)
{
    EXPECT_TRUE(Decode("Op=VmsStat_Change\nSevId=S1"));
    EXPECT_EQ(Last().event, Pair(L"VMS", L"Wall"));
    EXPECT_EQ(Last().sourceId, CString(L"S1"));
    EXPECT_EQ(Last().sourceKind, 5);
    EXPECT_FALSE(Decode("Op=VmsStat_Change\nSevId=S9"));
    EXPECT_EQ(Last().event, Pair(L"VMS", L"Nichts"));
}

TEST_F(ProbeLogLineDecoding, TimeRangeAndPlainParameters)
{
    // The range is split at the double hyphen, each half is formatted like Time, and the halves
    // are joined by "Goto" without spaces.
    EXPECT_TRUE(Decode("Op=PlayBack_QueryRecord\nTimeRange=20130701_000000--20130701_235959"));
    EXPECT_EQ(Last().event, Pair(L"time", L"2013-07-01 00:00:00Goto2013-07-01 23:59:59"));

    // Most of these values are copied as they stand; the file length gets the suffix "Bite"
    // directly after the number. Labels and suffixes have to match letter for letter.
    EXPECT_TRUE(Decode("Op=PlayBack_DownRecord\nFile=a.dav\nFileLen=1024\nIp=10.0.0.1\nPort=37777\nUser=admin"));
    EXPECT_EQ(Last().event, Pair(L"FileName", L"a.dav") + L" " + Pair(L"filelength", L"1024Bite") + L" "
                                + Pair(L"IPAddress", L"10.0.0.1") + L" " + Pair(L"Port", L"37777") + L" "
                                + Pair(L"UserName", L"admin"));

    // The first three are numeric codes replaced by texts, 3 giving "Platform" and 8 "Video Cover
    // record". Card and Num look alike but are printed as numbers.
    EXPECT_TRUE(Decode("Op=PlayBack_QueryRecord\nRecordSource=3\nRecordType=8\nStatChange=0\nCard=77\nNum=5"));
    EXPECT_EQ(Last().event, Pair(L"Record Source", L"Platform") + L" " + Pair(L"RecordType", L"Video Cover record")
                                + L" " + Pair(L"Change info", L"Device Dicon") + L" " + Pair(L"cardNo", L"77")
                                + L" " + Pair(L"Number", L"5"));

    EXPECT_TRUE(Decode("Op=RealPlay_StartTask\nTaskName=Night\nPlanName=Week\nConfigName=C\nProjectName=P"));
    EXPECT_EQ(Last().event, Pair(L"TaskName", L"Night") + L" " + Pair(L"PlanName", L"Week") + L" "
                                + Pair(L"ConfigName", L"C") + L" " + Pair(L"LinkProjectName", L"P"));

    // A repeated parameter adds another piece each time and does not overwrite the earlier one.
    // Code 0 has a text as well, so zero is not treated as absent.
    EXPECT_TRUE(Decode("Op=Alarm_Generate\nAlarmType=0\nAlarmType=5\nAlarmType=8\nText=hi\nTelephone=110"));
    EXPECT_EQ(Last().event, Pair(L"AlarmType", L"Unknow") + L" " + Pair(L"AlarmType", L"Full disk") + L" "
                                + Pair(L"AlarmType", L"HostAlarm") + L" " + Pair(L"Text info", L"hi") + L" "
                                + Pair(L"Telephone", L"110"));
}

TEST_F(ProbeLogLineDecoding, WindowPanesAreNamedByTheWindowThatOwnsThem)
{
    PaneOwnerWnd live(Panes{{0x7A0, 2}});
    PlaybackWnd playback(Panes{{0x7B0, 7}});
    // Pane 0x7A0 is also owned by the live window, at index 2. The expected "Main window number" 3
    // shows that the live window wins over the map, which would have given 6.
    MapWnd map(Panes{{0x7A0, 5}, {0x7C0, 0}}, Panes{{0x7E0, 1}});
    PaneOwnerWnd alarm(Panes{{0x7D0, 0}});
    // These three indexes straddle a limit: 8 is still printed as a number, while 9 and 21 are
    // both shown as "Play window".
    SliceWnd slice(Panes{{0x7F0, 8}, {0x7F1, 9}, {0x7F2, 21}});
    Put(SLOT_MANAGE, live);
    Put(SLOT_PLAYBACK, playback);
    Put(SLOT_PICTURE, map);
    Put(SLOT_ALARM, alarm);
    Put(SLOT_SLICE_ANALYSE, slice);

    const std::pair<const char*, CString> cases[] = {
        {"7A0", Pair(L"Main window number", L"3")},
        {"7B0", Pair(L"Playback window number", L"8")},
        {"7C0", Pair(L"Map window number", L"1")},
        {"7D0", Pair(L"Relate window number", L"1")},
        {"7F0", Pair(L"Slice window", L"8")},
        {"7F1", Pair(L"Slice window", L"Play window")},
        {"7F2", Pair(L"Slice window", L"Play window")},
        {"7E0", Pair(L"Full map window number", L"2")},
    };
    for (const auto& [wnd, text] : cases) {
        m_stored.clear();
        // Wnd is hexadecimal without a prefix, so "7A0" means handle 0x7A0.
        Decode(std::string("Op=RealPlay_Start\nWnd=") + wnd);
        ASSERT_EQ(m_stored.size(), 1u) << wnd;
        EXPECT_EQ(Last().event, text) << wnd;
    }
    // The windows are locals whose addresses stay in m_windows, so no line may be decoded after
    // this point.
    live.DestroyWindow();
    playback.DestroyWindow();
    map.DestroyWindow();
    alarm.DestroyWindow();
    slice.DestroyWindow();
}

TEST_F(ProbeLogLineDecoding, APaneOfTheLiveViewIsFoundWithoutTheOtherWindows)
{
    PaneOwnerWnd live(Panes{{0x7A0, 2}});
    PaneOwnerWnd mapNotCreated(Panes{{0x7A0, 9}});
    Put(SLOT_MANAGE, live);
    // The object claims the pane but has no window. The live view must answer with 2 + 1 = 3, not
    // the map with 9 + 1 = 10.
    Put(SLOT_PICTURE, mapNotCreated, false);
    Decode("Op=RealPlay_Start\nWnd=7A0");
    EXPECT_EQ(Last().event, Pair(L"Main window number", L"3"));

    // A window that is not created is skipped.
    PaneOwnerWnd liveNotCreated(Panes{{0x7A1, 0}});
    PaneOwnerWnd map(Panes{{0x7A1, 4}});
    m_windows.clear();
    // The owner in the first slot was never created, so the search has to pass over it and go on
    // to the map, where index 4 is shown as 5. Without the skip the answer would be main window 1.
    Put(SLOT_MANAGE, liveNotCreated, false);
    Put(SLOT_PICTURE, map);
    m_stored.clear();
    Decode("Op=RealPlay_Start\nWnd=7A1");
    EXPECT_EQ(Last().event, Pair(L"Map window number", L"5"));
    live.DestroyWindow();
    map.DestroyWindow();
}

// Uses no fixture, because the parts come from the global context and not from test callbacks. The
// assertion comes first since an instance left behind by another test in the same process would
// make the rest meaningless.
TEST(ProbeLogLineDecodingContext, WithoutAContextLinesAreDropped)
{
    ASSERT_EQ(CCommonData::PeekInstance(), nullptr);
    std::vector<CLogEntry> stored;
    CLogLineDecoder decoder(ContextLogDecoderParts([&](const CLogEntry& entry) { stored.push_back(entry); }));
    EXPECT_TRUE(decoder.DecodeLogLine("Op=RealPlay_Start\nRet=0"));
    EXPECT_TRUE(stored.empty());
}

} // namespace
