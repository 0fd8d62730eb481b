/*
 * Checks how the local settings travel between three forms: a tagLocalConfig record, the fixed
 * block of 2788 bytes it is packed into, and the members of a CLocalSettings. The packing tests
 * fill a record with telling values and read the block back by byte offset, so a field that moves
 * or trades places with another one fails. The settings tests call LoadLocalSettings with a null
 * record for the first-run values, or with a filled record, and one of them goes back through
 * BuildLocalConfig. The last test works on the global theApp and has to put its settings back when
 * it is done.
 */
#include "shell/LocalConfig.h"
#include "shell/LocalSettings.h"
#include "shell/KavoVideoMonitorApp.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

// Rebuilds an int from four bytes stored lowest first, whatever the byte order of the machine. For
// example 19200 is 0x4B00 and is stored as 00 4B 00 00; 0x4B << 8 gives 19200 again.
int IntAt(const LocalConfigBytes& bytes, std::size_t offset)
{
    // The top byte is made unsigned before its shift, since a byte of 0x80 or more would otherwise
    // be shifted into the sign bit of an int.
    return static_cast<int>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
                            static_cast<unsigned>(bytes[offset + 3]) << 24);
}

// Reads up to the first zero byte, so the padding of a field does not show. It knows no field
// width: if a field held no zero, the text would run on into the next field.
std::string TextAt(const LocalConfigBytes& bytes, std::size_t offset)
{
    return std::string(reinterpret_cast<const char*>(bytes.data() + offset));
}

// The record shared by several tests. Neighbouring pages get different numbers (2, 7, 8, 9) so
// that a swap is noticed. Fields not set here, such as talkRecord or timeInterval, stay 0 through
// the empty braces.
tagLocalConfig Sample()
{
    tagLocalConfig r{};
    std::strcpy(r.startScreenCount, "16");
    r.treeLevel = 3;
    r.managePage = 2;
    r.playbackPage = 7;
    r.picPage = 8;
    r.alarmCPage = 9;
    r.autoTaskId = 11;
    std::strcpy(r.autoTaskName, "Lobby");
    r.startFullScreen = 1;
    r.onlyRead = 1;
    std::strcpy(r.recordPath, "/data/rec");
    std::strcpy(r.picturePath, "/data/pic");
    std::strcpy(r.talkPath, "/data/talk");
    std::strcpy(r.downloadPath, "/data/down");
    r.recordMinutes = 30;
    r.logQueryMax = 5000;
    r.transferMode = 1;
    r.goToPlaybackBefore = 15;
    r.devRunRecord = 1;
    // Neither 0 nor 1 on purpose: packing keeps the 5, while loading into the settings turns it
    // into 1.
    r.devRunExternal = 5;
    // Non-zero so that the tests can tell a field written as 0 from one copied out of the record.
    r.reserved = 77;
    r.osdPosition = 4;
    std::strcpy(r.osdBackColor, "ff");
    std::strcpy(r.osdTextColor, "ffffff");
    r.boardComm = 3;
    r.boardBaudRate = 19200;
    r.boardParity = 2;
    r.boardByteSize = 7;
    r.boardStopBits = 2;
    return r;
}

} // namespace

TEST(LocalConfig, PacksEveryFieldAtItsOffset)
{
    const LocalConfigBytes bytes = PackLocalConfig(Sample());
    // The last int starts at 2784 and takes four bytes, which gives 2788. The assertion stops the
    // test here, because the reads below rely on that size.
    ASSERT_EQ(bytes.size(), 2788u);
    namespace O = LocalConfigOffset;
    EXPECT_EQ(TextAt(bytes, O::StartScreenCount), "16");
    EXPECT_EQ(IntAt(bytes, O::TreeLevel), 3);
    EXPECT_EQ(IntAt(bytes, O::ManagePage), 2);
    // Offsets given as plain numbers pin the stored layout itself; a constant that moved together
    // with the packer would not be noticed.
    EXPECT_EQ(IntAt(bytes, 44), 7);
    EXPECT_EQ(IntAt(bytes, 48), 8);
    EXPECT_EQ(IntAt(bytes, 52), 9);
    EXPECT_EQ(IntAt(bytes, O::AutoTaskId), 11);
    EXPECT_EQ(TextAt(bytes, O::AutoTaskName), "Lobby");
    EXPECT_EQ(IntAt(bytes, O::StartFullScreen), 1);
    EXPECT_EQ(IntAt(bytes, O::OnlyRead), 1);
    EXPECT_EQ(TextAt(bytes, O::RecordPath), "/data/rec");
    EXPECT_EQ(TextAt(bytes, O::PicturePath), "/data/pic");
    EXPECT_EQ(TextAt(bytes, O::TalkPath), "/data/talk");
    EXPECT_EQ(TextAt(bytes, O::DownloadPath), "/data/down");
    EXPECT_EQ(IntAt(bytes, O::RecordMinutes), 30);
    EXPECT_EQ(IntAt(bytes, O::LogQueryMax), 5000);
    EXPECT_EQ(IntAt(bytes, O::TransferMode), 1);
    EXPECT_EQ(IntAt(bytes, 2208), 15);
    EXPECT_EQ(IntAt(bytes, O::DevRunRecord), 1);
    EXPECT_EQ(IntAt(bytes, 2236), 5);
    EXPECT_EQ(IntAt(bytes, O::Reserved), 0) << "the reserved int is always written 0";
    EXPECT_EQ(IntAt(bytes, O::OsdPosition), 4);
    EXPECT_EQ(TextAt(bytes, O::OsdBackColor), "ff");
    EXPECT_EQ(TextAt(bytes, O::OsdTextColor), "ffffff");
    EXPECT_EQ(IntAt(bytes, O::BoardComm), 3);
    EXPECT_EQ(IntAt(bytes, 2772), 19200);
    EXPECT_EQ(IntAt(bytes, 2776), 2);
    EXPECT_EQ(IntAt(bytes, 2780), 7);
    EXPECT_EQ(IntAt(bytes, O::BoardStopBits), 2);
}

TEST(LocalConfig, FullTextFieldKeepsItsZeroAndRoundTrips)
{
    tagLocalConfig r = Sample();
    // Fills the array to its last byte and leaves no terminator, so the packer has to stop at the
    // field width by itself: 35 characters are kept and byte 35 becomes the zero.
    std::memset(r.startScreenCount, '9', sizeof r.startScreenCount);
    const LocalConfigBytes bytes = PackLocalConfig(r);
    EXPECT_EQ(bytes[35], 0) << "the writer keeps one zero byte in every text field";
    EXPECT_EQ(TextAt(bytes, 0), std::string(35, '9'));

    // Packed bytes are compared instead of records, so the reserved 77, which does not survive
    // packing, makes no difference: both sides hold 0 there.
    const tagLocalConfig back = UnpackLocalConfig(PackLocalConfig(Sample()));
    EXPECT_EQ(PackLocalConfig(back), PackLocalConfig(Sample()));
}

TEST(LocalConfig, UnterminatedStoredTextIsCutAtItsField)
{
    LocalConfigBytes bytes{};
    // Covers the whole of the first text field, bytes 0 to 35, without a terminator. Unpacking has
    // to give up the 36th character for the zero, which leaves a length of 35.
    std::memset(bytes.data(), 'x', 36);
    // The lowest byte of treeLevel, directly behind the text. Reading 5 back shows that cutting
    // the text does not disturb the next field.
    bytes[36] = 5;
    const tagLocalConfig r = UnpackLocalConfig(bytes);
    EXPECT_EQ(std::strlen(r.startScreenCount), 35u);
    EXPECT_EQ(r.treeLevel, 5);
}

TEST(LocalSettings, EmptyDatabaseGivesTheFirstRunDefaults)
{
    CLocalSettings s;
    // The null record stands for a database with nothing stored. The folder already ends in a
    // slash, and the four default paths are that folder with a name appended.
    LoadLocalSettings(s, nullptr, L"/opt/kavo/");
    EXPECT_EQ(s.m_strStartScreenCount, L"4");
    EXPECT_EQ(s.m_strRecordPath, L"/opt/kavo/Record");
    EXPECT_EQ(s.m_strPicturePath, L"/opt/kavo/PIC");
    EXPECT_EQ(s.m_strTalkPath, L"/opt/kavo/Talk");
    EXPECT_EQ(s.m_strDownloadPath, L"/opt/kavo/Download");
    EXPECT_EQ(s.m_strRecordMinutes, L"60");
    EXPECT_EQ(s.m_strTransferMode, L"2");
    EXPECT_EQ(s.m_nLogQueryMax, 3000);
    EXPECT_EQ(s.m_nGoToPlaybackBefore, 10);
    EXPECT_EQ(s.m_strWindowToolbar, L"1");
    EXPECT_EQ(s.m_nBoardComm, 1);
    EXPECT_EQ(s.m_nBoardBaudRate, 9600);
    EXPECT_EQ(s.m_nBoardByteSize, 8);
    EXPECT_EQ(s.m_clrOsdBack, 0x323232u);
}

TEST(LocalSettings, StoredRecordFeedsTheMembers)
{
    const tagLocalConfig r = Sample();
    CLocalSettings s;
    LoadLocalSettings(s, &r, L"/opt/kavo/");
    EXPECT_EQ(s.m_strStartScreenCount, L"16");
    EXPECT_EQ(s.m_strTreeLevel, L"3");
    EXPECT_EQ(s.m_strStartFullScreen, L"1");
    EXPECT_EQ(s.m_strAutoTaskName, L"Lobby");
    EXPECT_EQ(s.m_strRecordPath, L"/data/rec");
    EXPECT_EQ(s.m_strTransferMode, L"1");
    EXPECT_EQ(s.m_clrOsdBack, 0x0000FFu) << "\"ff\" is pure red in 0x00BBGGRR";
    EXPECT_EQ(s.m_bDevRunExternal, 1) << "lamp flags become 1 when non-zero";
    EXPECT_EQ(s.m_bDevRunCover, 0);
    EXPECT_EQ(s.m_nBoardBaudRate, 19200);

    // The way back from settings to record. The colour has to return as the text "ff", not
    // "0000ff", because the text bytes are compared too.
    const tagLocalConfig rebuilt = BuildLocalConfig(s);
    tagLocalConfig expected = r;
    // The one difference the trip leaves in the packed bytes: the 5 was reduced to 1 on loading
    // and cannot be recovered. The reserved 77 needs no such line, as packing writes 0 for both
    // records.
    expected.devRunExternal = 1;
    EXPECT_EQ(PackLocalConfig(rebuilt), PackLocalConfig(expected));
}

// Three texts are known modes. Another digit and the empty text both give -1, so a caller can tell
// "no valid mode" from mode 0.
TEST(LocalSettings, TransferModeTexts)
{
    EXPECT_EQ(TransferModeOf(L"0"), 0);
    EXPECT_EQ(TransferModeOf(L"1"), 1);
    EXPECT_EQ(TransferModeOf(L"2"), 2);
    EXPECT_EQ(TransferModeOf(L"3"), -1);
    EXPECT_EQ(TransferModeOf(L""), -1);
}

// The stored record, read at start-up: each field fills its own setting.
TEST(LocalSettings, EachFieldFillsItsOwnSetting)
{
    tagLocalConfig r{};
    std::strcpy(r.startScreenCount, "16");
    r.treeLevel = 3;
    r.managePage = 1;
    r.playbackPage = 2;
    r.picPage = 3;
    r.alarmCPage = 4;
    r.autoTaskId = 9;
    std::strcpy(r.autoTaskName, "Gate");
    r.startFullScreen = 1;
    r.onlyRead = 1;
    std::strcpy(r.recordPath, "/r");
    std::strcpy(r.picturePath, "/p");
    std::strcpy(r.talkPath, "/t");
    std::strcpy(r.downloadPath, "/d");
    r.recordMinutes = 30;
    r.talkRecord = 1;
    // Zero differs from the first-run value "1" here, so a loader that took a stored 0 for "not
    // set" would fail.
    r.windowToolbar = 0;
    r.showDevName = 0;
    r.mapShowMode = 1;
    r.logQueryMax = 800;
    r.transferMode = 1;
    // The first-run value 10 belongs to a missing record; a stored 0 has to stay 0.
    r.goToPlaybackBefore = 0;
    r.timeInterval = 5;
    r.timeBound = 6;
    r.devRunRecord = 0;
    r.devRunDetect = 5;
    r.devRunCover = 0;
    r.devRunLose = 1;
    r.devRunExternal = 0;
    r.osdPosition = 4;
    r.osdTextSize = 2;
    r.osdState = 1;
    std::strcpy(r.osdBackColor, "ff");
    std::strcpy(r.osdTextColor, "ff0000");
    r.boardComm = 3;
    r.boardBaudRate = 4800;
    r.boardParity = 2;
    r.boardByteSize = 7;
    r.boardStopBits = 2;
    CLocalSettings s;
    LoadLocalSettings(s, &r, L"/opt/kavo/");
    EXPECT_EQ(s.m_strStartScreenCount, L"16");
    EXPECT_EQ(s.m_strTreeLevel, L"3");
    // Comparing the four pages as one list, with four different values, shows at once which two
    // were exchanged.
    EXPECT_EQ((std::vector<int>{s.m_nManagePage, s.m_nPlaybackPage, s.m_nPicPage, s.m_nAlarmCPage}),
              (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(s.m_nAutoTaskId, 9);
    EXPECT_EQ(s.m_strAutoTaskName, L"Gate");
    EXPECT_EQ(s.m_strStartFullScreen, L"1");
    EXPECT_EQ(s.m_strOnlyRead, L"1");
    EXPECT_EQ((std::vector<CString>{s.m_strRecordPath, s.m_strPicturePath, s.m_strTalkPath, s.m_strDownloadPath}),
              (std::vector<CString>{L"/r", L"/p", L"/t", L"/d"}));
    EXPECT_EQ(s.m_strRecordMinutes, L"30");
    EXPECT_EQ(s.m_strTalkRecord, L"1");
    EXPECT_EQ(s.m_strWindowToolbar, L"0");
    EXPECT_EQ(s.m_strShowDevName, L"0");
    EXPECT_EQ(s.m_strMapShowMode, L"1");
    EXPECT_EQ(s.m_nLogQueryMax, 800);
    EXPECT_EQ(s.m_strTransferMode, L"1");
    EXPECT_EQ(s.m_nGoToPlaybackBefore, 0) << "an int other than a text member is copied as it is";
    EXPECT_EQ(s.m_nTimeInterval, 5);
    EXPECT_EQ(s.m_nTimeBound, 6);
    // The stored flags are 0, 5, 0, 1, 0. The 5 arrives as 1, and the alternating pattern reveals
    // two neighbours that were swapped.
    EXPECT_EQ((std::vector<int>{s.m_bDevRunRecord, s.m_bDevRunDetect, s.m_bDevRunCover, s.m_bDevRunLose,
                                s.m_bDevRunExternal}),
              (std::vector<int>{0, 1, 0, 1, 0}));
    EXPECT_EQ(s.m_nOsdPosition, 4);
    EXPECT_EQ(s.m_nOsdTextSize, 2);
    EXPECT_EQ(s.m_nOsdState, 1);
    EXPECT_EQ(s.m_clrOsdBack, COLORREF(0xFF)) << "\"ff\" is pure red in 0x00BBGGRR";
    // The hexadecimal text is taken as the number itself, so "ff0000" is 0xFF0000, which is blue
    // in this byte order.
    EXPECT_EQ(s.m_clrOsdText, COLORREF(0xFF0000));
    EXPECT_EQ((std::vector<int>{s.m_nBoardComm, s.m_nBoardBaudRate, s.m_nBoardParity, s.m_nBoardByteSize,
                                s.m_nBoardStopBits}),
              (std::vector<int>{3, 4800, 2, 7, 2}));
}

// Every int field at its own offset of the 2788 bytes.
TEST(LocalConfig, EachIntFieldAtItsOwnOffset)
{
    tagLocalConfig r{};
    // Pairs a pointer to each int member with its offset, so one loop can write the fields and
    // another can check them. The offsets step by 4 except where text lies between, as from 56 to
    // 124, or the reserved int at 2240. A new int field needs its own row here.
    const std::vector<std::pair<int tagLocalConfig::*, std::size_t>> fields = {
        {&tagLocalConfig::treeLevel, 36},         {&tagLocalConfig::managePage, 40},
        {&tagLocalConfig::playbackPage, 44},      {&tagLocalConfig::picPage, 48},
        {&tagLocalConfig::alarmCPage, 52},        {&tagLocalConfig::autoTaskId, 56},
        {&tagLocalConfig::startFullScreen, 124},  {&tagLocalConfig::onlyRead, 128},
        {&tagLocalConfig::recordMinutes, 2180},   {&tagLocalConfig::talkRecord, 2184},
        {&tagLocalConfig::windowToolbar, 2188},   {&tagLocalConfig::showDevName, 2192},
        {&tagLocalConfig::mapShowMode, 2196},     {&tagLocalConfig::logQueryMax, 2200},
        {&tagLocalConfig::transferMode, 2204},    {&tagLocalConfig::goToPlaybackBefore, 2208},
        {&tagLocalConfig::timeInterval, 2212},    {&tagLocalConfig::timeBound, 2216},
        {&tagLocalConfig::devRunRecord, 2220},    {&tagLocalConfig::devRunDetect, 2224},
        {&tagLocalConfig::devRunCover, 2228},     {&tagLocalConfig::devRunLose, 2232},
        {&tagLocalConfig::devRunExternal, 2236},  {&tagLocalConfig::osdPosition, 2244},
        {&tagLocalConfig::osdTextSize, 2248},     {&tagLocalConfig::osdState, 2252},
        {&tagLocalConfig::boardComm, 2768},       {&tagLocalConfig::boardBaudRate, 2772},
        {&tagLocalConfig::boardParity, 2776},     {&tagLocalConfig::boardByteSize, 2780},
        {&tagLocalConfig::boardStopBits, 2784},
    };
    // The numbers run from 1000 to 1030, one for each of the 31 rows. They exceed 255, so the
    // second byte counts as well: 1000 is stored as E8 03 00 00.
    int value = 1000;
    for (const auto& [field, offset] : fields)
        r.*field = value++;
    r.reserved = 77;
    std::strcpy(r.osdBackColor, "abc");
    std::strcpy(r.osdTextColor, "def");
    std::strcpy(r.autoTaskName, "Gate");
    const LocalConfigBytes bytes = PackLocalConfig(r);
    // Starts again at 1000 and walks the same list in the same order, so every row expects the
    // number it was given.
    value = 1000;
    for (const auto& [field, offset] : fields) {
        const int stored = static_cast<int>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
                                            static_cast<unsigned>(bytes[offset + 3]) << 24);
        EXPECT_EQ(stored, value++) << "offset " << offset;
    }
    EXPECT_EQ(bytes[2240], 0) << "the reserved field is always written 0";
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 2256), "abc");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 2512), "def");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes.data() + 60), "Gate");
    // Two samples of the way back: playbackPage holds 1002 and boardStopBits, the last field of
    // the block, holds 1030.
    const tagLocalConfig back = UnpackLocalConfig(bytes);
    EXPECT_EQ(back.boardStopBits, r.boardStopBits);
    EXPECT_EQ(back.playbackPage, r.playbackPage);
}

// The windows the bottom bar places read their monitors from the local
// settings: 0 the playback window, 1 the map, 2 the alarm centre.
TEST(LocalConfig, EachPlacedWindowReadsItsOwnMonitorSetting)
{
    // Copies just the CLocalSettings part of theApp, which is all this test changes.
    const CLocalSettings kept = theApp;
    theApp.m_nManagePage = 1;
    theApp.m_nPlaybackPage = 2;
    theApp.m_nPicPage = 3;
    theApp.m_nAlarmCPage = 4;
    // Index 3 names no placed window and gives 0. The value 1 of m_nManagePage must not turn up in
    // the list, as none of these windows uses the main window's monitor.
    EXPECT_EQ((std::vector<int>{theApp.GetWindowMonitor(0), theApp.GetWindowMonitor(1), theApp.GetWindowMonitor(2),
                                theApp.GetWindowMonitor(3)}),
              (std::vector<int>{2, 3, 4, 0}));
    // Assigns through the base class so that the settings alone are put back. The check above is
    // an EXPECT, which lets the test go on to this line after a failure; an ASSERT would return
    // first and leave the changed pages to later tests.
    static_cast<CLocalSettings&>(theApp) = kept;
}
