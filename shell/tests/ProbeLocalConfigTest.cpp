// Blind probes of the workstation's local-configuration record: its 2788
// bytes field by field, the first-run defaults, the loading rules and the
// writer's zero byte in every text field.

#include "shell/LocalConfig.h"
#include "shell/LocalSettings.h"

#include "platform/sqlite/VLXSQLite.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Rebuilds a little-endian 32-bit integer from four single bytes, so the checks depend neither on
// the host's byte order nor on the struct's layout. The bytes 00 4B 00 00 give 0x4B00, which is
// 19200.
int32_t IntAt(const LocalConfigBytes& bytes, std::size_t offset)
{
    // Each byte is widened to unsigned before its shift. A plain BYTE would be promoted to int,
    // and a top byte of 0x80 or more shifted by 24 would run into the sign bit.
    return static_cast<int32_t>(static_cast<uint32_t>(bytes[offset]) | static_cast<uint32_t>(bytes[offset + 1]) << 8 |
                                static_cast<uint32_t>(bytes[offset + 2]) << 16 |
                                static_cast<uint32_t>(bytes[offset + 3]) << 24);
}

// Stops at the first zero byte or at the field's width, whichever comes first. A field that has
// lost its terminator therefore comes back one character longer than the writer allows, which is
// how the over-long text probes notice it.
std::string TextAt(const LocalConfigBytes& bytes, std::size_t offset, std::size_t width)
{
    std::string text;
    for (std::size_t i = 0; i < width && bytes[offset + i] != 0; ++i)
        text.push_back(static_cast<char>(bytes[offset + i]));
    return text;
}

// The inverse of IntAt: the lowest byte goes first, and the value is made unsigned so that the
// right shifts are plain for negative numbers too.
void PutInt(LocalConfigBytes& bytes, std::size_t offset, int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    bytes[offset] = static_cast<BYTE>(v);
    bytes[offset + 1] = static_cast<BYTE>(v >> 8);
    bytes[offset + 2] = static_cast<BYTE>(v >> 16);
    bytes[offset + 3] = static_cast<BYTE>(v >> 24);
}

// Copies the characters only and writes no terminator. The buffer must be zeroed beforehand, and
// the text must be shorter than its field so that a zero byte remains after it.
void PutText(LocalConfigBytes& bytes, std::size_t offset, const std::string& text)
{
    std::memcpy(bytes.data() + offset, text.data(), text.size());
}

} // namespace

TEST(ProbeLocalConfigRecord, WithoutARecordTheFirstRunDefaultsApply)
{
    CLocalSettings settings;
    // A null record stands for a workstation that has stored nothing yet. The folder is passed
    // with its trailing slash because the default folder names are joined straight onto it.
    LoadLocalSettings(settings, nullptr, L"/opt/kavo/");

    EXPECT_EQ(settings.m_strStartScreenCount, CString(L"4"));
    EXPECT_EQ(settings.m_strTreeLevel, CString(L"0"));
    EXPECT_EQ(settings.m_strAutoTaskName, CString(L""));
    EXPECT_EQ(settings.m_nAutoTaskId, 0);
    EXPECT_EQ(settings.m_strStartFullScreen, CString(L"0"));
    EXPECT_EQ(settings.m_strOnlyRead, CString(L"0"));
    EXPECT_EQ(settings.m_strRecordPath, CString(L"/opt/kavo/Record"));
    EXPECT_EQ(settings.m_strPicturePath, CString(L"/opt/kavo/PIC"));
    EXPECT_EQ(settings.m_strTalkPath, CString(L"/opt/kavo/Talk"));
    EXPECT_EQ(settings.m_strDownloadPath, CString(L"/opt/kavo/Download"));
    EXPECT_EQ(settings.m_strRecordMinutes, CString(L"60"));
    EXPECT_EQ(settings.m_strTalkRecord, CString(L"0"));
    EXPECT_EQ(settings.m_strWindowToolbar, CString(L"1"));
    EXPECT_EQ(settings.m_strShowDevName, CString(L"1"));
    EXPECT_EQ(settings.m_strMapShowMode, CString(L"0"));
    // The transfer mode is kept as text here; TransferModeOf turns this "2" into the number 2.
    EXPECT_EQ(settings.m_strTransferMode, CString(L"2"));
    EXPECT_EQ(settings.m_nGoToPlaybackBefore, 10);
    // Kept from the application object's construction.
    EXPECT_EQ(settings.m_nLogQueryMax, 3000);
    EXPECT_EQ(settings.m_nManagePage, 0);
    EXPECT_EQ(settings.m_nTimeInterval, 0);
    EXPECT_EQ(settings.m_nTimeBound, 0);
    EXPECT_EQ(settings.m_bDevRunRecord, 1);
    EXPECT_EQ(settings.m_bDevRunExternal, 1);
    EXPECT_EQ(settings.m_nOsdPosition, 0);
    EXPECT_EQ(settings.m_nOsdTextSize, 1);
    EXPECT_EQ(settings.m_nOsdState, 0);
    EXPECT_EQ(settings.m_clrOsdBack, COLORREF(0x323232));
    EXPECT_EQ(settings.m_clrOsdText, COLORREF(0xFFFFFF));
    EXPECT_EQ(settings.m_nBoardComm, 1);
    EXPECT_EQ(settings.m_nBoardBaudRate, 9600);
    EXPECT_EQ(settings.m_nBoardParity, 0);
    EXPECT_EQ(settings.m_nBoardByteSize, 8);
    EXPECT_EQ(settings.m_nBoardStopBits, 0);
}

// Gives the settings telling values, packs them and reads each offset back. Neighbouring fields
// differ where that helps: the four page fields hold 2, 3, 4 and 5, so a swap of two of them
// cannot pass unnoticed.
TEST(ProbeLocalConfigRecord, EveryFieldLiesAtItsOffset)
{
    CLocalSettings settings;
    // The load has to come before the assignments below, since it writes the defaults into the
    // same members.
    LoadLocalSettings(settings, nullptr, L"/p/");
    settings.m_strStartScreenCount = L"16";
    settings.m_strTreeLevel = L"3";
    settings.m_nManagePage = 2;
    settings.m_nPlaybackPage = 3;
    settings.m_nPicPage = 4;
    settings.m_nAlarmCPage = 5;
    settings.m_nAutoTaskId = 77;
    settings.m_strAutoTaskName = L"Lobby";
    settings.m_strStartFullScreen = L"1";
    settings.m_strOnlyRead = L"1";
    settings.m_strRecordPath = L"/r";
    settings.m_strPicturePath = L"/s";
    settings.m_strTalkPath = L"/t";
    settings.m_strDownloadPath = L"/d";
    settings.m_strRecordMinutes = L"45";
    settings.m_strTalkRecord = L"1";
    settings.m_strWindowToolbar = L"0";
    settings.m_strShowDevName = L"0";
    settings.m_strMapShowMode = L"1";
    settings.m_nLogQueryMax = 700;
    settings.m_strTransferMode = L"1";
    settings.m_nGoToPlaybackBefore = 12;
    settings.m_nTimeInterval = 6;
    settings.m_nTimeBound = 9;
    // The five flags alternate 0, 1, 0, 1, 0, so a shift by one field would turn every one of
    // these reads wrong.
    settings.m_bDevRunRecord = 0;
    settings.m_bDevRunDetect = 1;
    settings.m_bDevRunCover = 0;
    settings.m_bDevRunLose = 1;
    settings.m_bDevRunExternal = 0;
    settings.m_nOsdPosition = 4;
    settings.m_nOsdTextSize = 2;
    settings.m_nOsdState = 1;
    settings.m_clrOsdBack = 0x0000FF;
    settings.m_clrOsdText = 0xABCDEF;
    settings.m_nBoardComm = 3;
    settings.m_nBoardBaudRate = 19200;
    settings.m_nBoardParity = 2;
    settings.m_nBoardByteSize = 7;
    settings.m_nBoardStopBits = 1;

    const LocalConfigBytes bytes = PackLocalConfig(BuildLocalConfig(settings));
    // Fatal on a wrong size, because the helpers index the bytes without a range check. The last
    // integer starts at 2784 and takes four bytes, which ends the record at 2788.
    ASSERT_EQ(bytes.size(), 2788u);
    EXPECT_EQ(TextAt(bytes, 0, 36), "16");
    // The tree level is text in the settings but a 32-bit number in the record, as are the
    // minutes, the transfer mode and the on/off texts. The start screen count above stays text in
    // both.
    EXPECT_EQ(IntAt(bytes, 36), 3);
    EXPECT_EQ(IntAt(bytes, 40), 2);
    EXPECT_EQ(IntAt(bytes, 44), 3);
    EXPECT_EQ(IntAt(bytes, 48), 4);
    EXPECT_EQ(IntAt(bytes, 52), 5);
    EXPECT_EQ(IntAt(bytes, 56), 77);
    EXPECT_EQ(TextAt(bytes, 60, 64), "Lobby");
    EXPECT_EQ(IntAt(bytes, 124), 1);
    EXPECT_EQ(IntAt(bytes, 128), 1);
    // The four folders take 512 bytes each, back to back: 132, 644, 1156 and 1668, with the next
    // integer at 2180.
    EXPECT_EQ(TextAt(bytes, 132, 512), "/r");
    EXPECT_EQ(TextAt(bytes, 644, 512), "/s");
    EXPECT_EQ(TextAt(bytes, 1156, 512), "/t");
    EXPECT_EQ(TextAt(bytes, 1668, 512), "/d");
    EXPECT_EQ(IntAt(bytes, 2180), 45);
    EXPECT_EQ(IntAt(bytes, 2184), 1);
    EXPECT_EQ(IntAt(bytes, 2188), 0);
    EXPECT_EQ(IntAt(bytes, 2192), 0);
    EXPECT_EQ(IntAt(bytes, 2196), 1);
    EXPECT_EQ(IntAt(bytes, 2200), 700);
    EXPECT_EQ(IntAt(bytes, 2204), 1);
    EXPECT_EQ(IntAt(bytes, 2208), 12);
    EXPECT_EQ(IntAt(bytes, 2212), 6);
    EXPECT_EQ(IntAt(bytes, 2216), 9);
    EXPECT_EQ(IntAt(bytes, 2220), 0);
    EXPECT_EQ(IntAt(bytes, 2224), 1);
    EXPECT_EQ(IntAt(bytes, 2228), 0);
    EXPECT_EQ(IntAt(bytes, 2232), 1);
    EXPECT_EQ(IntAt(bytes, 2236), 0);
    // These four bytes lie between the lamp flags and the display position and carry no setting,
    // so they must read as zero.
    EXPECT_EQ(IntAt(bytes, 2240), 0);
    EXPECT_EQ(IntAt(bytes, 2244), 4);
    EXPECT_EQ(IntAt(bytes, 2248), 2);
    EXPECT_EQ(IntAt(bytes, 2252), 1);
    // Colours are stored as lower-case hexadecimal text without leading zeros: 0x0000FF becomes
    // "ff" and not "0000ff".
    EXPECT_EQ(TextAt(bytes, 2256, 256), "ff");
    EXPECT_EQ(TextAt(bytes, 2512, 256), "abcdef");
    EXPECT_EQ(IntAt(bytes, 2768), 3);
    EXPECT_EQ(IntAt(bytes, 2772), 19200);
    EXPECT_EQ(IntAt(bytes, 2776), 2);
    EXPECT_EQ(IntAt(bytes, 2780), 7);
    EXPECT_EQ(IntAt(bytes, 2784), 1);
}

// Goes the other way from the offset probe: bytes are written by hand, unpacked and loaded, so an
// error shared by the packer and the loader cannot cancel itself out.
TEST(ProbeLocalConfigRecord, AStoredRecordIsLoadedByItsRules)
{
    // Zeroing the whole record supplies the terminators that PutText leaves out and gives the
    // fields not set below a known value of zero.
    LocalConfigBytes bytes{};
    PutText(bytes, 0, "9");
    PutInt(bytes, 36, 3);
    PutInt(bytes, 40, 2);
    PutInt(bytes, 56, 5);
    PutText(bytes, 60, "Night");
    PutInt(bytes, 124, 1);
    PutText(bytes, 132, "/rec");
    PutInt(bytes, 2180, 90);
    PutInt(bytes, 2200, 800);
    PutInt(bytes, 2204, 1);
    PutInt(bytes, 2208, 7);
    PutInt(bytes, 2220, 5); // non-zero lamp flag becomes 1
    PutInt(bytes, 2224, 0);
    PutInt(bytes, 2244, 3);
    PutText(bytes, 2256, "ff");
    PutText(bytes, 2512, "ff00");
    PutInt(bytes, 2768, 4);
    PutInt(bytes, 2772, 4800);
    // Kept in a named object because LoadLocalSettings takes the record's address.
    const tagLocalConfig record = UnpackLocalConfig(bytes);

    CLocalSettings settings;
    LoadLocalSettings(settings, &record, L"/opt/kavo/");
    EXPECT_EQ(settings.m_strStartScreenCount, CString(L"9"));
    // The stored number 3 returns as the text "3", the reverse of what the packing probe expects.
    EXPECT_EQ(settings.m_strTreeLevel, CString(L"3"));
    EXPECT_EQ(settings.m_nManagePage, 2);
    EXPECT_EQ(settings.m_nAutoTaskId, 5);
    EXPECT_EQ(settings.m_strAutoTaskName, CString(L"Night"));
    EXPECT_EQ(settings.m_strStartFullScreen, CString(L"1"));
    EXPECT_EQ(settings.m_strRecordPath, CString(L"/rec"));
    EXPECT_EQ(settings.m_strRecordMinutes, CString(L"90"));
    EXPECT_EQ(settings.m_nLogQueryMax, 800);
    EXPECT_EQ(settings.m_strTransferMode, CString(L"1"));
    EXPECT_EQ(settings.m_nGoToPlaybackBefore, 7);
    // The stored 5 is reduced to 1, so later comparisons with 1 hold for any non-zero flag.
    EXPECT_EQ(settings.m_bDevRunRecord, 1);
    EXPECT_EQ(settings.m_bDevRunDetect, 0);
    EXPECT_EQ(settings.m_nOsdPosition, 3);
    // "ff" is 0x0000FF in 0x00BBGGRR: pure red.
    EXPECT_EQ(settings.m_clrOsdBack, COLORREF(0x0000FF));
    // "ff00" is parsed as hexadecimal 0x00FF00, where the middle byte is green.
    EXPECT_EQ(settings.m_clrOsdText, COLORREF(0x00FF00));
    EXPECT_EQ(settings.m_nBoardComm, 4);
    EXPECT_EQ(settings.m_nBoardBaudRate, 4800);
}

TEST(ProbeLocalConfigRecord, TheWriterKeepsAZeroByteInEveryTextField)
{
    CLocalSettings settings;
    LoadLocalSettings(settings, nullptr, L"/p/");
    // Forty characters are meant for a field of 36 bytes, so 35 survive and the last byte stays
    // zero. The 70 and 600 characters below are cut to 63 and 511 in the same way.
    settings.m_strStartScreenCount = CString(L'7', 40);
    settings.m_strAutoTaskName = CString(L'n', 70);
    settings.m_strRecordPath = CString(L'r', 600);
    settings.m_strDownloadPath = CString(L'd', 511);

    tagLocalConfig record = BuildLocalConfig(settings);
    // A non-zero value is planted so that the zero expected at offset 2240 proves the packer
    // ignores this member.
    record.reserved = 9;
    const LocalConfigBytes bytes = PackLocalConfig(record);

    EXPECT_EQ(TextAt(bytes, 0, 36), std::string(35, '7'));
    EXPECT_EQ(bytes[35], 0);
    EXPECT_EQ(TextAt(bytes, 60, 64), std::string(63, 'n'));
    EXPECT_EQ(bytes[60 + 63], 0);
    EXPECT_EQ(TextAt(bytes, 132, 512), std::string(511, 'r'));
    EXPECT_EQ(bytes[132 + 511], 0);
    // 511 bytes fit exactly with their zero.
    EXPECT_EQ(TextAt(bytes, 1668, 512), std::string(511, 'd'));
    EXPECT_EQ(IntAt(bytes, 2240), 0);
}

// The three known texts map to their own numbers; any other tried here, the empty text included,
// gives -1 and not a default mode.
TEST(ProbeLocalConfigRecord, TransferModeTextsHandedToTheDeviceService)
{
    EXPECT_EQ(TransferModeOf(L"0"), 0);
    EXPECT_EQ(TransferModeOf(L"1"), 1);
    EXPECT_EQ(TransferModeOf(L"2"), 2);
    EXPECT_EQ(TransferModeOf(L"3"), -1);
    EXPECT_EQ(TransferModeOf(L""), -1);
}

TEST(ProbeLocalConfigRecord, AReadAfterAWriteGivesBackTheWrittenBytes)
{
    CTestFolder folder("probe_localcfg");
    // The calls build on each other: the library is initialised, then the database connected, then
    // the tables created, before a record can be read or added. Negative results mean failure.
    ASSERT_GE(kavo_SQLite_Initialize(), 0);
    HANDLE db{};
    const std::string path = (folder.Path() / "KSoft_Sqlite.db").string();
    ASSERT_GE(kavo_SQLite_Connect(path.c_str(), &db), 0);
    ASSERT_GE(kavo_SQLite_CreateTab(db), 0);

    LocalConfigBytes none{};
    // Has to run before the record is added. With no row stored the select must not report a
    // positive result, which is what tells a first run from a stored record.
    EXPECT_LE(kavo_SQLite_SelectLocalConfigData(db, none.data()), 0);

    CLocalSettings settings;
    LoadLocalSettings(settings, nullptr, L"/p/");
    settings.m_strStartScreenCount = L"25";
    // 115200 is 0x1C200, stored as 00 C2 01 00. It puts zero bytes and a byte above 0x7F into the
    // record, which would expose storage that treats the record as text.
    settings.m_nBoardBaudRate = 115200;
    const LocalConfigBytes written = PackLocalConfig(BuildLocalConfig(settings));
    kavo_SQLite_AddLocalConfigData(db, written.data());

    LocalConfigBytes read{};
    EXPECT_GT(kavo_SQLite_SelectLocalConfigData(db, read.data()), 0);
    // Compares the whole record byte for byte, so the unused tails of the text fields count as
    // well.
    EXPECT_EQ(read, written);

    kavo_SQLite_DisConnect(db);
    kavo_SQLite_UnInitialize();
}
