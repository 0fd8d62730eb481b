/*
 * Drives a CWndRecorder through CheckDay with made-up times, so midnight is crossed without
 * waiting and, except in the thread test, without starting the thread. The fixture stands in for
 * the recorder's surroundings: sent collects the messages, files answers the lookup of file names,
 * and failures counts reported errors. A last test checks the stop request built without a
 * recorder.
 */
#include "liveview/WndRecorder.h"

#include "platform/dorvan/LogicCodes.h"
#include "platform/win/CodePage.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <vector>

namespace {

class WndRecorderTest : public ::testing::Test
{
protected:
    CTestFolder m_folder{"kavo_wndrecorder"};
    std::vector<tagLogicMsg> sent;
    int failures = 0;
    // An empty optional means the node is gone, which is not the same as a list without files.
    std::optional<std::vector<CString>> files = std::vector<CString>{L"North(12)_Gate(7701)_Door(3)_000001.dav"};

    std::unique_ptr<CWndRecorder> Make(const CTime& start)
    {
        // The callbacks capture the fixture, so a recorder must not outlive its test.
        auto recorder = std::make_unique<CWndRecorder>(start, 3, 30, "7701", 77);
        recorder->SetUserFolder(m_folder.Folder() + L"/op");
        recorder->SetCallbacks([this](const tagLogicMsg& record) { sent.push_back(record); },
                               [this](const CTime&) { return files; }, [this] { ++failures; });
        return recorder;
    }
};

TEST_F(WndRecorderTest, CrossingMidnightStopsAndStartsInTheNewDayFolder)
{
    std::filesystem::create_directories(m_folder.Path() / "op");
    auto recorder = Make(CTime(2013, 7, 3, 23, 59, 58));
    EXPECT_TRUE(recorder->CheckDay(CTime(2013, 7, 3, 23, 59, 59)));
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(recorder->CheckDay(CTime(2013, 7, 4, 0, 0, 1)));
    // The stop comes before the start, and both name the file in the new day's folder.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].code, DORVAN_STOP_RECORDING);
    EXPECT_EQ(sent[1].code, DORVAN_START_RECORDING);
    const std::string path = kavo::ToNarrow((m_folder.Folder() + L"/op/20130704/North(12)_Gate(7701)_Door(3)_000001.dav")
                                                .GetString());
    for (const tagLogicMsg& record : sent) {
        EXPECT_EQ(record.GetInt(8), 3);
        EXPECT_EQ(record.GetDeviceId(), "7701");
        EXPECT_EQ(record.GetText(304, 1024), path);
    }
    EXPECT_TRUE(std::filesystem::is_directory(m_folder.Path() / "op" / "20130704"));
    sent.clear();
    EXPECT_TRUE(recorder->CheckDay(CTime(2013, 7, 4, 0, 0, 2))) << "the new day is the recorder's day now";
    EXPECT_TRUE(sent.empty());
}

TEST_F(WndRecorderTest, AMissingNodeEndsTheRecorderWithoutSending)
{
    std::filesystem::create_directories(m_folder.Path() / "op");
    files.reset();
    auto recorder = Make(CTime(2013, 7, 3, 23, 59, 58));
    EXPECT_FALSE(recorder->CheckDay(CTime(2013, 7, 4, 0, 0, 1)));
    EXPECT_TRUE(sent.empty());
}

// A plain file named op takes the place of the user folder, so no day folder can be created
// beneath it. Not even the stop is sent then.
TEST_F(WndRecorderTest, ADayFolderThatCannotBeMadeIsReportedThroughTheCallback)
{
    std::FILE* file = std::fopen((m_folder.Path() / "op").string().c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    auto recorder = Make(CTime(2013, 7, 3, 23, 59, 58));
    EXPECT_FALSE(recorder->CheckDay(CTime(2013, 7, 4, 0, 0, 1)));
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(sent.empty());
}

TEST_F(WndRecorderTest, StopWakesAndJoinsTheThread)
{
    auto recorder = Make(CTime::GetCurrentTime());
    recorder->Start();
    EXPECT_TRUE(recorder->IsRunning());
    recorder->Stop();
    EXPECT_FALSE(recorder->IsRunning());
    // A stopped recorder can be started again.
    recorder->Start();
    EXPECT_TRUE(recorder->IsRunning());
}

TEST(WndRecordRequest, StopOnCloseCarriesNoPath)
{
    const tagLogicMsg request = BuildWndRecordRequest(DORVAN_STOP_RECORDING, 0, 0, "5001", CString());
    // The literal pins the value of DORVAN_STOP_RECORDING as it goes into the message.
    EXPECT_EQ(request.code, 207);
    EXPECT_EQ(request.GetInt64(40), 0);
    EXPECT_EQ(request.GetText(304, 1024), "");
}

} // namespace
