#include "shell/LocalConfig.h"
#include "shell/LocalSettings.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

int IntAt(const LocalConfigBytes& bytes, std::size_t offset)
{
    return static_cast<int>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
                            static_cast<unsigned>(bytes[offset + 3]) << 24);
}

std::string TextAt(const LocalConfigBytes& bytes, std::size_t offset)
{
    return std::string(reinterpret_cast<const char*>(bytes.data() + offset));
}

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
    r.devRunExternal = 5;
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
    ASSERT_EQ(bytes.size(), 2788u);
    namespace O = LocalConfigOffset;
    EXPECT_EQ(TextAt(bytes, O::StartScreenCount), "16");
    EXPECT_EQ(IntAt(bytes, O::TreeLevel), 3);
    EXPECT_EQ(IntAt(bytes, O::ManagePage), 2);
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
    std::memset(r.startScreenCount, '9', sizeof r.startScreenCount);
    const LocalConfigBytes bytes = PackLocalConfig(r);
    EXPECT_EQ(bytes[35], 0) << "the writer keeps one zero byte in every text field";
    EXPECT_EQ(TextAt(bytes, 0), std::string(35, '9'));

    const tagLocalConfig back = UnpackLocalConfig(PackLocalConfig(Sample()));
    EXPECT_EQ(PackLocalConfig(back), PackLocalConfig(Sample()));
}

TEST(LocalConfig, UnterminatedStoredTextIsCutAtItsField)
{
    LocalConfigBytes bytes{};
    std::memset(bytes.data(), 'x', 36);
    bytes[36] = 5;
    const tagLocalConfig r = UnpackLocalConfig(bytes);
    EXPECT_EQ(std::strlen(r.startScreenCount), 35u);
    EXPECT_EQ(r.treeLevel, 5);
}

TEST(LocalSettings, EmptyDatabaseGivesTheFirstRunDefaults)
{
    CLocalSettings s;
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

    const tagLocalConfig rebuilt = BuildLocalConfig(s);
    tagLocalConfig expected = r;
    expected.devRunExternal = 1;
    EXPECT_EQ(PackLocalConfig(rebuilt), PackLocalConfig(expected));
}

TEST(LocalSettings, TransferModeTexts)
{
    EXPECT_EQ(TransferModeOf(L"0"), 0);
    EXPECT_EQ(TransferModeOf(L"1"), 1);
    EXPECT_EQ(TransferModeOf(L"2"), 2);
    EXPECT_EQ(TransferModeOf(L"3"), -1);
    EXPECT_EQ(TransferModeOf(L""), -1);
}
