/*
 * Translates between the fixed-size record of the local configuration and the settings object the
 * program works with. LoadLocalSettings fills the settings from a record, or sets defaults when it
 * gets a null one; BuildLocalConfig goes the other way. The two mirror each other field by field,
 * so a new setting needs a line in both or its value is lost on the way. Numbers and flags held as
 * text pass through IntText and TextInt, colours through hexadecimal text.
 */
#include "shell/LocalSettings.h"

#include "platform/win/CodePage.h"

#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

// Texts of the record are read up to 1024 characters.
constexpr std::size_t kMaxTextChars = 1024;

CString FromField(const char* field, std::size_t width)
{
    // strnlen stops at the end of the field, so a text that fills it without a terminator is still
    // read within bounds.
    std::wstring text = kavo::ToWide(std::string_view(field, strnlen(field, width)));
    if (text.size() > kMaxTextChars)
        text.resize(kMaxTextChars);
    return CString(text);
}

// N is deduced from the array itself, so the limit passed on is the field's real size; a plain
// char pointer would not compile here.
template <std::size_t N>
void ToField(char (&field)[N], const CString& text)
{
    kavo::CopyToNarrowField(field, N, text.GetString());
}

CString IntText(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

// Reads the leading number and stops at the first other character. An empty text gives 0, which is
// how an unset transfer mode reaches the record.
int TextInt(const CString& text)
{
    return static_cast<int>(std::wcstol(text.GetString(), nullptr, 10));
}

COLORREF HexColour(const char* field, std::size_t width)
{
    // The copy supplies the terminator strtoul needs, which a completely filled field would lack.
    // An empty field reads as 0, black.
    const std::string text(field, strnlen(field, width));
    return static_cast<COLORREF>(std::strtoul(text.c_str(), nullptr, 16));
}

template <std::size_t N>
void ColourField(char (&field)[N], COLORREF colour)
{
    CString text;
    // Written without prefix or leading zeros: pure red, 0x0000FF as a COLORREF, becomes "ff", and
    // HexColour reads the same value back.
    text.Format(L"%x", colour);
    ToField(field, text);
}

} // namespace

void LoadLocalSettings(CLocalSettings& s, const tagLocalConfig* record, const CString& programFolder)
{
    // The defaults cover just the members named here. Others, such as the log limit and the serial
    // port values, keep what the object already holds, which for a new one are the initial values
    // of the struct.
    if (!record) {
        s.m_strStartScreenCount = L"4";
        s.m_strTreeLevel = L"0";
        s.m_strAutoTaskName.Empty();
        s.m_nAutoTaskId = 0;
        s.m_strStartFullScreen = L"0";
        s.m_strOnlyRead = L"0";
        s.m_strRecordPath = programFolder + L"Record";
        s.m_strPicturePath = programFolder + L"PIC";
        s.m_strTalkPath = programFolder + L"Talk";
        s.m_strDownloadPath = programFolder + L"Download";
        s.m_strRecordMinutes = L"60";
        s.m_strTalkRecord = L"0";
        s.m_strWindowToolbar = L"1";
        s.m_strShowDevName = L"1";
        s.m_strMapShowMode = L"0";
        s.m_strTransferMode = L"2";
        s.m_nGoToPlaybackBefore = 10;
        return;
    }
    const tagLocalConfig& r = *record;
    s.m_strStartScreenCount = FromField(r.startScreenCount, sizeof r.startScreenCount);
    s.m_strTreeLevel = IntText(r.treeLevel);
    s.m_nManagePage = r.managePage;
    s.m_nPlaybackPage = r.playbackPage;
    s.m_nPicPage = r.picPage;
    s.m_nAlarmCPage = r.alarmCPage;
    s.m_nAutoTaskId = r.autoTaskId;
    s.m_strAutoTaskName = FromField(r.autoTaskName, sizeof r.autoTaskName);
    s.m_strStartFullScreen = IntText(r.startFullScreen);
    s.m_strOnlyRead = IntText(r.onlyRead);
    s.m_strRecordPath = FromField(r.recordPath, sizeof r.recordPath);
    s.m_strPicturePath = FromField(r.picturePath, sizeof r.picturePath);
    s.m_strTalkPath = FromField(r.talkPath, sizeof r.talkPath);
    s.m_strDownloadPath = FromField(r.downloadPath, sizeof r.downloadPath);
    s.m_strRecordMinutes = IntText(r.recordMinutes);
    s.m_strTalkRecord = IntText(r.talkRecord);
    s.m_strWindowToolbar = IntText(r.windowToolbar);
    s.m_strShowDevName = IntText(r.showDevName);
    s.m_strMapShowMode = IntText(r.mapShowMode);
    s.m_nLogQueryMax = r.logQueryMax;
    s.m_strTransferMode = IntText(r.transferMode);
    s.m_nGoToPlaybackBefore = r.goToPlaybackBefore;
    s.m_nTimeInterval = r.timeInterval;
    s.m_nTimeBound = r.timeBound;
    // A nonzero value becomes 1, so a loaded lamp switch is written back as 0 or 1 whatever number
    // the record held.
    s.m_bDevRunRecord = r.devRunRecord != 0;
    s.m_bDevRunDetect = r.devRunDetect != 0;
    s.m_bDevRunCover = r.devRunCover != 0;
    s.m_bDevRunLose = r.devRunLose != 0;
    s.m_bDevRunExternal = r.devRunExternal != 0;
    s.m_nOsdPosition = r.osdPosition;
    s.m_nOsdTextSize = r.osdTextSize;
    s.m_nOsdState = r.osdState;
    s.m_clrOsdBack = HexColour(r.osdBackColor, sizeof r.osdBackColor);
    s.m_clrOsdText = HexColour(r.osdTextColor, sizeof r.osdTextColor);
    s.m_nBoardComm = r.boardComm;
    s.m_nBoardBaudRate = r.boardBaudRate;
    s.m_nBoardParity = r.boardParity;
    s.m_nBoardByteSize = r.boardByteSize;
    s.m_nBoardStopBits = r.boardStopBits;
}

tagLocalConfig BuildLocalConfig(const CLocalSettings& s)
{
    // The braces value-initialise the record, so no number or text field starts out with an
    // indeterminate value.
    tagLocalConfig r{};
    ToField(r.startScreenCount, s.m_strStartScreenCount);
    r.treeLevel = TextInt(s.m_strTreeLevel);
    r.managePage = s.m_nManagePage;
    r.playbackPage = s.m_nPlaybackPage;
    r.picPage = s.m_nPicPage;
    r.alarmCPage = s.m_nAlarmCPage;
    r.autoTaskId = s.m_nAutoTaskId;
    ToField(r.autoTaskName, s.m_strAutoTaskName);
    r.startFullScreen = TextInt(s.m_strStartFullScreen);
    r.onlyRead = TextInt(s.m_strOnlyRead);
    ToField(r.recordPath, s.m_strRecordPath);
    ToField(r.picturePath, s.m_strPicturePath);
    ToField(r.talkPath, s.m_strTalkPath);
    ToField(r.downloadPath, s.m_strDownloadPath);
    r.recordMinutes = TextInt(s.m_strRecordMinutes);
    r.talkRecord = TextInt(s.m_strTalkRecord);
    r.windowToolbar = TextInt(s.m_strWindowToolbar);
    r.showDevName = TextInt(s.m_strShowDevName);
    r.mapShowMode = TextInt(s.m_strMapShowMode);
    r.logQueryMax = s.m_nLogQueryMax;
    r.transferMode = TextInt(s.m_strTransferMode);
    r.goToPlaybackBefore = s.m_nGoToPlaybackBefore;
    r.timeInterval = s.m_nTimeInterval;
    r.timeBound = s.m_nTimeBound;
    r.devRunRecord = s.m_bDevRunRecord;
    r.devRunDetect = s.m_bDevRunDetect;
    r.devRunCover = s.m_bDevRunCover;
    r.devRunLose = s.m_bDevRunLose;
    r.devRunExternal = s.m_bDevRunExternal;
    r.osdPosition = s.m_nOsdPosition;
    r.osdTextSize = s.m_nOsdTextSize;
    r.osdState = s.m_nOsdState;
    ColourField(r.osdBackColor, s.m_clrOsdBack);
    ColourField(r.osdTextColor, s.m_clrOsdText);
    r.boardComm = s.m_nBoardComm;
    r.boardBaudRate = s.m_nBoardBaudRate;
    r.boardParity = s.m_nBoardParity;
    r.boardByteSize = s.m_nBoardByteSize;
    r.boardStopBits = s.m_nBoardStopBits;
    return r;
}

// Compares the whole text, unlike TextInt: "02" or an empty text gives -1 here, where TextInt
// would read 2 and 0.
int TransferModeOf(const CString& text)
{
    if (text == L"0")
        return 0;
    if (text == L"1")
        return 1;
    if (text == L"2")
        return 2;
    return -1;
}
