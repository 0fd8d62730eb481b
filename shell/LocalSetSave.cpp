/*
 * Checks what the local settings dialog collected, copies it into the program's settings and puts
 * the result into effect. CheckLocalSetEntries walks three rule tables and stops at the first
 * entry that fails; the later steps read numbers without reporting errors, so it has to pass
 * first. ApplyLocalSetChoices then changes the settings and returns an outcome with the record,
 * the language and whether the serial port values changed. RunLocalSetSave takes that outcome
 * together with the same settings, calls the targets and stores the record and the language last.
 */
#include "shell/LocalSetSave.h"

#include "res/resource.h"

#include <cwchar>

namespace {

// Folders are refused from this many characters on.
constexpr int kFolderLimit = 256;

// A number of digits only, or nothing; values beyond any bound read as the bound plus one.
std::optional<long> DigitsValue(const CString& text)
{
    // An empty text skips the loop and gives 0, not nullopt, so a caller that needs an entry must
    // test for emptiness itself.
    long value = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        const wchar_t c = text[i];
        if (c < L'0' || c > L'9')
            return std::nullopt;
        // Further digits are dropped once the value has seven of them, which keeps the long from
        // overflowing: "123456789" gives 1234567, still above 50000, the highest limit in the rule
        // tables.
        if (value < 1000000)
            value = value * 10 + (c - L'0');
    }
    return value;
}

struct tagFolderRule
{
    const CString tagLocalSetEntries::*field;
    LPCTSTR emptyMessage;
    int control;
};

constexpr LPCTSTR kTooLong = L"Save path is too long, please sure that is less than 255 char!";

const tagFolderRule kFolderRules[] = {
    {&tagLocalSetEntries::recordPath, L"Record Save Path can't be empty!", IDC_LOCALSET_RECORD_PATH},
    {&tagLocalSetEntries::picturePath, L"Save PIC Path can't be empty!", IDC_LOCALSET_PIC_PATH},
    {&tagLocalSetEntries::talkPath, L"Save Talk Path can't be empty!", IDC_LOCALSET_TALK_PATH},
    {&tagLocalSetEntries::downloadPath, L"Save Download Path can't be empty!", IDC_LOCALSET_DOWNLOAD_PATH},
};

// Whole numbers that must be present (playback minutes, interval, tolerance).
struct tagIntRule
{
    const CString tagLocalSetEntries::*field;
    // Both ends are allowed values. A high below 0 switches the range check off in the kIntRules
    // loop, and low is then not looked at either; the kRangeRules loop has no such exception.
    long low;
    long high;
    LPCTSTR message;
    int control;
};

const tagIntRule kIntRules[] = {
    {&tagLocalSetEntries::playbackMinutes, 1, 60, L"Pleace write int for playback!", IDC_LOCALSET_PLAYBACK_MIN},
    {&tagLocalSetEntries::timeInterval, 0, -1, L"Pleace write int for Interval!", IDC_LOCALSET_TIME_INTERVAL},
    {&tagLocalSetEntries::timeBound, 0, -1, L"Pleace write int for Bound!", IDC_LOCALSET_TIME_BOUND},
};

// Numbers where an empty entry reads as 0; the focus comes after the message.
const tagIntRule kRangeRules[] = {
    {&tagLocalSetEntries::recordMinutes, 10, 120, L"Pleace write the time between 10m and 120m!",
     IDC_LOCALSET_RECORD_MINUTES},
    {&tagLocalSetEntries::logCount, 500, 50000, L"Pleace write lognum between 500 and 50000!", IDC_LOCALSET_LOG_COUNT},
    {&tagLocalSetEntries::treeLevel, 0, 9, L"Pleace write TreeLevel between 0 and 9!", IDC_LOCALSET_TREE_LEVEL},
};

// Text that is not a number becomes 0 here without notice. For the serial texts, 0 tells
// ApplyLocalSetChoices to keep the stored value.
int Number(const CString& text)
{
    return static_cast<int>(DigitsValue(text).value_or(0));
}

CString FlagText(BOOL on)
{
    return on ? CString(L"1") : CString(L"0");
}

CString NumberText(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

// The folder to store: the default folder when the edit shows its display form.
CString StoredFolder(const CString& shown, const CString& folder, const CString& label)
{
    // With the label "Default" and the folder "C:\App\PIC", the edit text "Default(C:\App\PIC)" is
    // stored as "C:\App\PIC"; a text that differs from the display form is stored as typed.
    return shown == DefaultFolderDisplay(label, folder) ? folder : shown;
}

// Sets changed but does not clear it, so one flag can gather the result of several calls.
void KeepWhenChanged(int& setting, int value, bool& changed)
{
    if (setting != value) {
        setting = value;
        changed = true;
    }
}

} // namespace

std::optional<tagLocalSetRejection> CheckLocalSetEntries(const tagLocalSetEntries& e)
{
    for (const tagFolderRule& rule : kFolderRules) {
        const CString& folder = e.*rule.field;
        if (folder.IsEmpty())
            return tagLocalSetRejection{rule.emptyMessage, rule.control, false};
        // A length of 255 passes and 256 is refused. It is the shown text that is measured, so a
        // default folder counts with its label and brackets.
        if (folder.GetLength() >= kFolderLimit)
            return tagLocalSetRejection{kTooLong, rule.control, false};
    }
    for (const tagIntRule& rule : kIntRules) {
        const CString& text = e.*rule.field;
        const std::optional<long> value = DigitsValue(text);
        // Emptiness needs its own test: DigitsValue reads an empty text as 0, which would pass for
        // the interval and the tolerance.
        if (text.IsEmpty() || !value || (rule.high >= 0 && (*value < rule.low || *value > rule.high)))
            return tagLocalSetRejection{rule.message, rule.control, false};
    }
    for (const tagIntRule& rule : kRangeRules) {
        const std::optional<long> value = DigitsValue(e.*rule.field);
        // An empty entry is 0 here: the tree level accepts it, while the record minutes and the
        // log count refuse it as below 10 and 500.
        if (!value || *value < rule.low || *value > rule.high)
            return tagLocalSetRejection{rule.message, rule.control, true};
    }
    return std::nullopt;
}

CString DefaultFolderDisplay(const CString& label, const CString& folder)
{
    return label + L"(" + folder + L")";
}

tagLocalSetOutcome ApplyLocalSetChoices(CLocalSettings& s, const tagLocalSetChoices& c, const CString& programFolder,
                                        const CString& label, int currentLanguage)
{
    const tagLocalSetEntries& e = c.entries;
    s.m_strRecordPath = StoredFolder(e.recordPath, programFolder + L"Record", label);
    s.m_strPicturePath = StoredFolder(e.picturePath, programFolder + L"PIC", label);
    s.m_strTalkPath = StoredFolder(e.talkPath, programFolder + L"Talk", label);
    s.m_strDownloadPath = StoredFolder(e.downloadPath, programFolder + L"Download", label);
    s.m_strStartScreenCount = c.startScreen.IsEmpty() ? CString(L"60") : c.startScreen;
    // Going through a number normalises the text: "015" is stored as "15".
    s.m_strRecordMinutes = NumberText(Number(e.recordMinutes));
    // Without a selection the protocol is left unset: no mode is handed over
    // and the record holds 0.
    s.m_strTransferMode = c.transferEntry >= 0 && c.transferEntry <= 2 ? NumberText(c.transferEntry) : CString();
    s.m_strOnlyRead = FlagText(c.onlyRead);
    s.m_strStartFullScreen = FlagText(c.startFullScreen);
    s.m_strShowDevName = FlagText(c.showDevName);
    // The stored text is the reverse of the choice: "0" when full show is on.
    s.m_strMapShowMode = c.mapFullShow ? CString(L"0") : CString(L"1");
    s.m_nLogQueryMax = Number(e.logCount);
    s.m_strTreeLevel = NumberText(Number(e.treeLevel));
    // Entry 0 or below means no task. Name and id are cleared together, so no old id stays behind
    // without its name.
    if (c.autoTaskEntry > 0) {
        s.m_strAutoTaskName = c.autoTaskName;
        s.m_nAutoTaskId = c.autoTaskId;
    } else {
        s.m_strAutoTaskName.Empty();
        s.m_nAutoTaskId = 0;
    }
    s.m_strTalkRecord = FlagText(c.talkRecord);
    s.m_strWindowToolbar = FlagText(c.windowToolbar);
    s.m_nManagePage = c.managePage;
    s.m_nPlaybackPage = c.playbackPage;
    s.m_nPicPage = c.picPage;
    s.m_nAlarmCPage = c.alarmCPage;
    s.m_nGoToPlaybackBefore = Number(e.playbackMinutes);
    s.m_nTimeInterval = Number(e.timeInterval);
    s.m_nTimeBound = Number(e.timeBound);
    s.m_bDevRunRecord = c.lamps[0] ? 1 : 0;
    s.m_bDevRunDetect = c.lamps[1] ? 1 : 0;
    s.m_bDevRunCover = c.lamps[2] ? 1 : 0;
    s.m_bDevRunLose = c.lamps[3] ? 1 : 0;
    s.m_bDevRunExternal = c.lamps[4] ? 1 : 0;
    // -1 is a group without a selection and leaves the stored value as it was.
    if (c.osdTextSize >= 0)
        s.m_nOsdTextSize = c.osdTextSize;
    if (c.osdPosition >= 0)
        s.m_nOsdPosition = c.osdPosition;
    if (c.osdState >= 0)
        s.m_nOsdState = c.osdState;
    s.m_clrOsdBack = c.osdBack;
    s.m_clrOsdText = c.osdText;

    tagLocalSetOutcome outcome;
    // Entries count from 0 and ports from 1, so entry 2 is port 3.
    if (c.commEntry >= 0)
        KeepWhenChanged(s.m_nBoardComm, c.commEntry + 1, outcome.boardChanged);
    if (const int baud = Number(c.baudRate); baud > 0)
        KeepWhenChanged(s.m_nBoardBaudRate, baud, outcome.boardChanged);
    if (c.parityEntry >= 0)
        KeepWhenChanged(s.m_nBoardParity, c.parityEntry, outcome.boardChanged);
    if (const int bits = Number(c.byteSize); bits > 0)
        KeepWhenChanged(s.m_nBoardByteSize, bits, outcome.boardChanged);
    if (c.stopBitsEntry >= 0)
        KeepWhenChanged(s.m_nBoardStopBits, c.stopBitsEntry, outcome.boardChanged);
    outcome.language = c.languageEntry >= 0 ? c.languageEntry + 1 : currentLanguage;
    // The record is built from the settings, so this has to come after the last assignment above.
    outcome.record = BuildLocalConfig(s);
    return outcome;
}

std::vector<tagStoreFailure> RunLocalSetSave(ILocalSetTargets& t, const CLocalSettings& s,
                                             const tagLocalSetOutcome& outcome)
{
    t.SetTransferMode(TransferModeOf(s.m_strTransferMode));
    t.SetStartWithSystem(s.m_strOnlyRead != L"0");
    t.SetMapOptions(s.m_strShowDevName == L"1" ? 1 : 0, s.m_strMapShowMode == L"1" ? 1 : 0);
    t.SyncDeviceTime(s.m_nTimeInterval, s.m_nTimeBound);
    t.LayoutLampSections(
        LampSwitchArray{s.m_bDevRunRecord, s.m_bDevRunDetect, s.m_bDevRunCover, s.m_bDevRunLose, s.m_bDevRunExternal});
    t.SetVideoDisplayOptions(s.m_clrOsdBack, s.m_clrOsdText, s.m_nOsdTextSize, s.m_nOsdPosition, s.m_nOsdState);
    // When the serial values are unchanged the port is left alone, so saving other settings does
    // not interrupt it.
    if (outcome.boardChanged)
        t.ReopenBoard(s.m_nBoardComm, s.m_nBoardBaudRate, s.m_nBoardParity, s.m_nBoardByteSize, s.m_nBoardStopBits);
    std::vector<tagStoreFailure> failures;
    // Both are tried: what one of them could not store is still told with the other.
    if (std::optional<tagStoreFailure> failure = t.StoreRecord(outcome.record))
        failures.push_back(*failure);
    if (std::optional<tagStoreFailure> failure = t.WriteLanguage(outcome.language))
        failures.push_back(*failure);
    return failures;
}
