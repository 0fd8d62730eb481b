/*
 * Checks how what is typed and chosen in the local settings becomes a stored record, without
 * opening a window. Typed text is first tried against CheckLocalSetEntries, which accepts it or
 * names a message and a control. ApplyLocalSetChoices then changes the settings in place and
 * returns an outcome, and RunLocalSetSave carries that outcome to the targets, so Apply has to
 * come first. A recording target keeps the calls as strings and the record as packed bytes, which
 * lets the tests pin both the call order and the byte layout. Two last tests cover the choices
 * offered on loading.
 */
#include "shell/LocalConfig.h"
#include "shell/LocalSetLoad.h"
#include "shell/LocalSetSave.h"

#include "res/resource.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every entry here has to pass the check. The cases spoil one field at a time, so a second bad
// value could supply the rejection and hide the one under test.
tagLocalSetEntries GoodEntries()
{
    tagLocalSetEntries e;
    e.recordPath = L"/data/rec";
    e.picturePath = L"/data/pic";
    e.talkPath = L"/data/talk";
    e.downloadPath = L"/data/down";
    e.playbackMinutes = L"10";
    e.timeInterval = L"0";
    e.timeBound = L"0";
    e.recordMinutes = L"60";
    e.logCount = L"3000";
    e.treeLevel = L"0";
    return e;
}

// One changed field and the answer expected for it. The pointer to member lets a single test body
// write to whichever entry the row names.
struct tagCheckCase
{
    const char* name;
    CString tagLocalSetEntries::*field;
    // Null asks for a generated long folder instead of a literal: 256 characters if a message is
    // expected, 255 if not.
    const wchar_t* value;
    // null: accepted.
    const wchar_t* message;
    int control;
    // Expected focusAfterMessage. In the table it is true for record minutes, log count and tree
    // level, and false for the folders, playback, interval and bound.
    bool after;
};

// The two sides of the folder length limit: 255 characters still pass, 256 are refused.
const CString k255(L'a', 255);
const CString k256(L'a', 256);

// Limits are tried at their edges: playback takes 60 but not 0 or 61, and the log count refuses
// 499. "007" passes as a whole number while "-5" and "5.0" do not. The huge log count has more
// digits than a 32-bit int can hold and must still be refused as out of range. An empty tree level
// passes, unlike the other empty entries tried here.
const tagCheckCase kCheckCases[] = {
    {"FolderOf255Accepted", &tagLocalSetEntries::recordPath, nullptr, nullptr, 0, false},
    {"FolderOf256Refused", &tagLocalSetEntries::recordPath, nullptr,
     L"Save path is too long, please sure that is less than 255 char!", IDC_LOCALSET_RECORD_PATH, false},
    {"EmptyRecordFolder", &tagLocalSetEntries::recordPath, L"", L"Record Save Path can't be empty!",
     IDC_LOCALSET_RECORD_PATH, false},
    {"EmptyPictureFolder", &tagLocalSetEntries::picturePath, L"", L"Save PIC Path can't be empty!",
     IDC_LOCALSET_PIC_PATH, false},
    {"EmptyTalkFolder", &tagLocalSetEntries::talkPath, L"", L"Save Talk Path can't be empty!", IDC_LOCALSET_TALK_PATH,
     false},
    {"EmptyDownloadFolder", &tagLocalSetEntries::downloadPath, L"", L"Save Download Path can't be empty!",
     IDC_LOCALSET_DOWNLOAD_PATH, false},
    {"PlaybackZero", &tagLocalSetEntries::playbackMinutes, L"0", L"Pleace write int for playback!",
     IDC_LOCALSET_PLAYBACK_MIN, false},
    {"Playback61", &tagLocalSetEntries::playbackMinutes, L"61", L"Pleace write int for playback!",
     IDC_LOCALSET_PLAYBACK_MIN, false},
    {"Playback60", &tagLocalSetEntries::playbackMinutes, L"60", nullptr, 0, false},
    {"PlaybackEmpty", &tagLocalSetEntries::playbackMinutes, L"", L"Pleace write int for playback!",
     IDC_LOCALSET_PLAYBACK_MIN, false},
    {"Interval007", &tagLocalSetEntries::timeInterval, L"007", nullptr, 0, false},
    {"IntervalNegative", &tagLocalSetEntries::timeInterval, L"-5", L"Pleace write int for Interval!",
     IDC_LOCALSET_TIME_INTERVAL, false},
    {"IntervalDecimal", &tagLocalSetEntries::timeInterval, L"5.0", L"Pleace write int for Interval!",
     IDC_LOCALSET_TIME_INTERVAL, false},
    {"BoundEmpty", &tagLocalSetEntries::timeBound, L"", L"Pleace write int for Bound!", IDC_LOCALSET_TIME_BOUND,
     false},
    {"RecordMinutesEmpty", &tagLocalSetEntries::recordMinutes, L"", L"Pleace write the time between 10m and 120m!",
     IDC_LOCALSET_RECORD_MINUTES, true},
    {"RecordMinutes121", &tagLocalSetEntries::recordMinutes, L"121", L"Pleace write the time between 10m and 120m!",
     IDC_LOCALSET_RECORD_MINUTES, true},
    {"LogCount499", &tagLocalSetEntries::logCount, L"499", L"Pleace write lognum between 500 and 50000!",
     IDC_LOCALSET_LOG_COUNT, true},
    {"LogCountHuge", &tagLocalSetEntries::logCount, L"99999999999999", L"Pleace write lognum between 500 and 50000!",
     IDC_LOCALSET_LOG_COUNT, true},
    {"TreeLevelEmptyPasses", &tagLocalSetEntries::treeLevel, L"", nullptr, 0, false},
    {"TreeLevel10", &tagLocalSetEntries::treeLevel, L"10", L"Pleace write TreeLevel between 0 and 9!",
     IDC_LOCALSET_TREE_LEVEL, true},
};

class LocalSetCheck : public ::testing::TestWithParam<tagCheckCase>
{};

TEST_P(LocalSetCheck, AcceptsOrNamesMessageAndFocus)
{
    const tagCheckCase& c = GetParam();
    tagLocalSetEntries entries = GoodEntries();
    // The member c.field points to is replaced and the other entries stay good. A literal wins,
    // even an empty one, since only a null value selects the generated folders.
    entries.*c.field = c.value ? CString(c.value) : (c.message ? k256 : k255);
    const auto rejection = CheckLocalSetEntries(entries);
    if (!c.message) {
        // The streamed message is read only if the expectation fails, which is exactly when there
        // is a rejection to read it from.
        EXPECT_FALSE(rejection.has_value()) << rejection->message;
        return;
    }
    ASSERT_TRUE(rejection.has_value());
    EXPECT_EQ(CString(rejection->message), CString(c.message));
    EXPECT_EQ(rejection->control, c.control);
    EXPECT_EQ(rejection->focusAfterMessage, c.after);
}

// The row's name becomes part of the test's name, so names must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Entries, LocalSetCheck, ::testing::ValuesIn(kCheckCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Both the log count and the talk folder are bad here. The talk folder must be reported, so moving
// checks about changes which message the user sees first.
TEST(LocalSetCheck, FirstFailureInTheTableOrderWins)
{
    tagLocalSetEntries entries = GoodEntries();
    entries.logCount = L"1";
    entries.talkPath = L"";
    EXPECT_EQ(CheckLocalSetEntries(entries)->control, IDC_LOCALSET_TALK_PATH);
}

// The calls a save makes, in order.
class CRecordingTargets : public ILocalSetTargets
{
public:
    // Each call becomes one string, its name followed by its arguments in order, so a whole save
    // can be compared with a list of strings.
    void SetTransferMode(int mode) override { calls.push_back("transfer " + std::to_string(mode)); }
    void SetStartWithSystem(bool on) override { calls.push_back(on ? "start on" : "start off"); }
    void SetMapOptions(int names, int mode) override
    {
        calls.push_back("map " + std::to_string(names) + " " + std::to_string(mode));
    }
    void SyncDeviceTime(int interval, int bound) override
    {
        calls.push_back("time " + std::to_string(interval) + " " + std::to_string(bound));
    }
    void LayoutLampSections(const LampSwitchArray& s) override
    {
        std::string text = "lamps";
        for (int v : s) {
            text += ' ';
            text += std::to_string(v);
        }
        calls.push_back(text);
    }
    // Colours are written as decimal COLORREF values: 0xFF reads 255 and white, 0xFFFFFF, reads
    // 16777215.
    void SetVideoDisplayOptions(COLORREF back, COLORREF text, int size, int position, int state) override
    {
        calls.push_back("osd " + std::to_string(back) + " " + std::to_string(text) + " " + std::to_string(size) + " " +
                        std::to_string(position) + " " + std::to_string(state));
    }
    void ReopenBoard(int port, int baud, int parity, int bytes, int stop) override
    {
        calls.push_back("board " + std::to_string(port) + " " + std::to_string(baud) + " " + std::to_string(parity) +
                        " " + std::to_string(bytes) + " " + std::to_string(stop));
    }
    // The record is packed at once, so the tests read the bytes at their offsets and not the
    // struct's members. Returning no failure lets the save go on to the language.
    std::optional<tagStoreFailure> StoreRecord(const tagLocalConfig& r) override
    {
        stored = PackLocalConfig(r);
        calls.push_back("store");
        return std::nullopt;
    }
    std::optional<tagStoreFailure> WriteLanguage(int language) override
    {
        calls.push_back("language " + std::to_string(language));
        return std::nullopt;
    }

    std::vector<std::string> calls;
    LocalConfigBytes stored{};
};

// Reads four bytes, lowest first: 88 13 00 00 (hex) gives 0x1388, which is 5000. The top byte is
// made unsigned before the shift, because a value of 0x80 or more would not fit a signed int when
// moved up by 24 bits.
int IntAt(const LocalConfigBytes& bytes, std::size_t offset)
{
    return static_cast<int>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
                            static_cast<unsigned>(bytes[offset + 3]) << 24);
}

// Reads up to the first zero byte, so the field must hold its terminator; without one the text
// would run on into the next field.
std::string TextAt(const LocalConfigBytes& bytes, std::size_t offset)
{
    return std::string(reinterpret_cast<const char*>(bytes.data() + offset));
}

// The closing slash is needed, as folder names such as "Record" are appended directly.
const CString kProgram = L"/opt/kavo/";
const CString kLabel = L"DefaulPath";

CLocalSettings StoredSettings()
{
    CLocalSettings s;
    LoadLocalSettings(s, nullptr, kProgram);
    return s;
}

// Choices that leave the serial values as they are. Take them after changing the settings, since
// several are copied from s at the time of the call.
tagLocalSetChoices ChoicesOf(const CLocalSettings& s)
{
    tagLocalSetChoices c;
    c.entries = GoodEntries();
    // The folder is given as the box displays it, label included, so that a save has to turn it
    // back into the plain path.
    c.entries.recordPath = DefaultFolderDisplay(kLabel, kProgram + L"Record");
    c.startScreen = s.m_strStartScreenCount;
    c.transferEntry = 2;
    c.showDevName = TRUE;
    c.mapFullShow = TRUE;
    c.windowToolbar = TRUE;
    c.lamps = {TRUE, TRUE, TRUE, TRUE, TRUE};
    c.osdTextSize = s.m_nOsdTextSize;
    c.osdPosition = s.m_nOsdPosition;
    c.osdState = s.m_nOsdState;
    c.osdBack = s.m_clrOsdBack;
    c.osdText = s.m_clrOsdText;
    // The list counts from 0 and ports from 1, so port 1 is entry 0.
    c.commEntry = s.m_nBoardComm - 1;
    // The baud rate, parity, byte size and stop bits are literals that must agree with
    // StoredSettings. If those defaults change, the test for an unchanged port fails until these
    // follow.
    c.baudRate = L"9600";
    c.parityEntry = 0;
    c.byteSize = L"8";
    c.stopBitsEntry = 0;
    c.languageEntry = 1;
    return c;
}

} // namespace

TEST(LocalSetSave, StoresTheChangedFieldsAndAppliesInOrder)
{
    CLocalSettings s = StoredSettings();
    tagLocalSetChoices c = ChoicesOf(s);
    c.transferEntry = 1;
    c.onlyRead = TRUE;
    c.mapFullShow = FALSE;
    c.entries.logCount = L"5000";
    c.entries.timeInterval = L"007";
    c.osdBack = 0xFF;
    c.osdPosition = 4;
    c.autoTaskEntry = 2;
    c.autoTaskName = L"Lobby";
    c.autoTaskId = 11;
    c.baudRate = L"19200";

    CRecordingTargets targets;
    const tagLocalSetOutcome outcome = ApplyLocalSetChoices(s, c, kProgram, kLabel, 2);
    RunLocalSetSave(targets, s, outcome);

    // "map 1 1" holds the device names switched on and mode 1, which stands for full show switched
    // off. "007" arrives as the number 7. The board line appears because the baud rate went from
    // 9600 to 19200.
    const std::vector<std::string> expected = {"transfer 1",
                                               "start on",
                                               "map 1 1",
                                               "time 7 0",
                                               "lamps 1 1 1 1 1",
                                               "osd 255 16777215 1 4 0",
                                               "board 1 19200 0 8 0",
                                               "store",
                                               "language 2"};
    EXPECT_EQ(targets.calls, expected);
    const LocalConfigBytes& r = targets.stored;
    EXPECT_EQ(TextAt(r, LocalConfigOffset::RecordPath), "/opt/kavo/Record") << "never the display form";
    EXPECT_EQ(IntAt(r, LocalConfigOffset::TransferMode), 1);
    EXPECT_EQ(IntAt(r, LocalConfigOffset::OnlyRead), 1);
    EXPECT_EQ(IntAt(r, LocalConfigOffset::LogQueryMax), 5000);
    EXPECT_EQ(IntAt(r, LocalConfigOffset::AutoTaskId), 11);
    EXPECT_EQ(TextAt(r, LocalConfigOffset::AutoTaskName), "Lobby");
    EXPECT_EQ(IntAt(r, LocalConfigOffset::OsdPosition), 4);
    // Colours are stored as hex text without leading zeros, so 0xFF becomes "ff".
    EXPECT_EQ(TextAt(r, LocalConfigOffset::OsdBackColor), "ff");
    EXPECT_EQ(IntAt(r, LocalConfigOffset::Reserved), 0);
    EXPECT_EQ(s.m_strMapShowMode, L"1");
    EXPECT_EQ(s.m_nTimeInterval, 7);
}

TEST(LocalSetSave, UnchangedSerialValuesDoNotReopenThePort)
{
    CLocalSettings s = StoredSettings();
    CRecordingTargets targets;
    RunLocalSetSave(targets, s, ApplyLocalSetChoices(s, ChoicesOf(s), kProgram, kLabel, 2));
    // Searching backwards from position 0 can match only at the start, so a result of 0 means the
    // call begins with "board".
    for (const std::string& call : targets.calls)
        EXPECT_NE(call.rfind("board", 0), 0u) << call;
}

// An entry of -1 or an empty text means nothing is selected. Serial values then keep what the
// settings held, while the start screen falls back to "60" and the protocol becomes unset, which
// the record stores as 0.
TEST(LocalSetSave, MissingSelectionsKeepTheSerialValuesAndSetTheStartScreenAndProtocol)
{
    CLocalSettings s = StoredSettings();
    s.m_strStartScreenCount = L"9";
    s.m_strTransferMode = L"1";
    s.m_nBoardComm = 3;
    s.m_nBoardParity = 2;
    tagLocalSetChoices c = ChoicesOf(s);
    c.startScreen.Empty();
    c.transferEntry = -1;
    c.commEntry = -1;
    c.parityEntry = -1;
    c.baudRate.Empty();
    c.osdState = -1;
    c.languageEntry = -1;
    const tagLocalSetOutcome outcome = ApplyLocalSetChoices(s, c, kProgram, kLabel, 4);
    EXPECT_EQ(s.m_strStartScreenCount, L"60");
    EXPECT_EQ(s.m_strTransferMode, L"");
    EXPECT_EQ(s.m_nBoardComm, 3) << "never port 0";
    EXPECT_EQ(s.m_nBoardParity, 2) << "never parity -1";
    EXPECT_EQ(s.m_nBoardBaudRate, 9600);
    EXPECT_FALSE(outcome.boardChanged);
    // With no language selected, the outcome carries the language passed as the last argument.
    EXPECT_EQ(outcome.language, 4);
    EXPECT_EQ(TextAt(PackLocalConfig(outcome.record), LocalConfigOffset::StartScreenCount), "60");
    EXPECT_EQ(IntAt(PackLocalConfig(outcome.record), LocalConfigOffset::TransferMode), 0);
}

// Entry 0 stands for no task: it wipes the id 5 and the name "Gate" from the record, and the name
// from the settings too.
TEST(LocalSetSave, AutoTaskEntryZeroClearsTheTask)
{
    CLocalSettings s = StoredSettings();
    s.m_nAutoTaskId = 5;
    s.m_strAutoTaskName = L"Gate";
    tagLocalSetChoices c = ChoicesOf(s);
    c.autoTaskEntry = 0;
    const LocalConfigBytes r = PackLocalConfig(ApplyLocalSetChoices(s, c, kProgram, kLabel, 2).record);
    EXPECT_EQ(IntAt(r, LocalConfigOffset::AutoTaskId), 0);
    EXPECT_EQ(TextAt(r, LocalConfigOffset::AutoTaskName), "");
    EXPECT_TRUE(s.m_strAutoTaskName.IsEmpty());
}

// The limit keeps the counts up to and including itself: 16 leaves eight of them, and 70, not a
// count itself, ends at 64. A limit of 0 does not empty the list but offers all thirteen, as 100
// does.
TEST(LocalSetLoad, StartScreensFollowMaxScreen)
{
    EXPECT_EQ(StartScreenChoices(16), (std::vector<int>{1, 4, 6, 8, 9, 10, 13, 16}));
    EXPECT_EQ(StartScreenChoices(70).back(), 64);
    EXPECT_EQ(StartScreenChoices(0).size(), 13u);
    EXPECT_EQ(StartScreenChoices(100).size(), 13u);
}

// The arguments are the stored monitor and the number found. Monitor 2 of 2 keeps entry 2, while 3
// of 2 falls back to entry 0, the one for not configured.
TEST(LocalSetLoad, MonitorBeyondTheFoundOnesIsNotConfigured)
{
    EXPECT_EQ(MonitorEntry(2, 2), 2);
    EXPECT_EQ(MonitorEntry(3, 2), 0);
    EXPECT_EQ(MonitorEntry(0, 2), 0);
}
