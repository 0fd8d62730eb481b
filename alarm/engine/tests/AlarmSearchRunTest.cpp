/*
 * Runs whole searches through CAlarmSearchRun over record files in a test folder and checks the
 * batches it posts. The fixture supplies the worker, writes the files and collects the batches
 * under a mutex. Each test calls WaitFor before it looks at the batches, since it reads them
 * without taking that mutex.
 */
#include "alarm/engine/AlarmSearchRun.h"

#include "platform/win/Time.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>

namespace {

int64_t Local(int h, int mi)
{
    std::tm t{};
    // Years count from 1900 and months from 0, so this is 1 January 2020.
    t.tm_year = 120;
    t.tm_mon = 0;
    t.tm_mday = 1;
    t.tm_hour = h;
    t.tm_min = mi;
    // A negative value leaves it to the C library to decide whether daylight saving applies.
    t.tm_isdst = -1;
    return _mktime64(&t);
}

// Fields end with the two characters slash and t, not with a tab. The times after the first are
// left empty.
std::string Line(const char* device, int minute)
{
    char text[160];
    std::snprintf(text, sizeof(text), "Cam(%s)/tCh(1)/tx/tVideo Lose/t2020-01-01 10:%02d:00/t/t/t\r\n", device,
                  minute);
    return text;
}

class AlarmSearchRunTest : public testing::Test
{
protected:
    AlarmSearchRunTest() : m_folder("AlarmSearchRun"), m_user(m_folder.Path() / "admin")
    {
        std::filesystem::create_directories(m_user);
    }

    CAlarmSearchWorker Worker() const
    {
        tagAlarmSearchConditions c;
        c.scope = 1;
        c.sourceId = "D1";
        c.begin = Local(0, 0);
        c.end = Local(23, 59);
        c.folder = m_user.string();
        c.filePrefix = "srv_admin";
        return CAlarmSearchWorker(c, CAlarmSearchWorker::KindTexts({}));
    }

    void Write(const char* name, const std::string& text) const
    {
        std::ofstream(m_user / name, std::ios::binary) << text;
    }

    // The returned function refers to the fixture, so a run has to be over before the fixture goes
    // away.
    CAlarmSearchRun::PostFn Collect()
    {
        return [this](std::unique_ptr<tagAlarmSearchBatch> batch) {
            std::lock_guard lock(m_mutex);
            m_batches.push_back(std::move(*batch));
        };
    }

    // Declared before m_user, whose initialiser reads this folder's path; members are built in
    // declaration order.
    CTestFolder m_folder;
    std::filesystem::path m_user;
    std::mutex m_mutex;
    std::vector<tagAlarmSearchBatch> m_batches;
};

TEST_F(AlarmSearchRunTest, BatchesArriveFileByFileThenKeptRecords)
{
    Write("srv_admin_2020-01-01.a", Line("D1", 3) + Line("D2", 4));
    Write("srv_admin_2020-01-01.b", Line("D1", 1));
    Write("srv_admin_2020-01-01.c", Line("D1", 2));
    AlarmRecordEntry kept;
    std::strcpy(kept.deviceId, "D1");
    kept.channel = 1;
    kept.alarmType = 1;
    kept.start = Local(10, 1);
    CAlarmSearchRun run;
    ASSERT_TRUE(run.Start(Worker(), {{kept}}, Collect()));
    ASSERT_TRUE(run.WaitFor(5000));
    // Three files and the kept records give four batches. File order rules, not time order:
    // minutes 3, 1, 2. The D2 line is filtered out.
    ASSERT_EQ(m_batches.size(), 4u);
    EXPECT_EQ(m_batches[0].records.at(0).first, L"2020-01-01 10:03:00_D1_1_1_0");
    EXPECT_EQ(m_batches[1].records.at(0).first, L"2020-01-01 10:01:00_D1_1_1_0");
    EXPECT_EQ(m_batches[2].records.at(0).first, L"2020-01-01 10:02:00_D1_1_1_0");
    EXPECT_TRUE(m_batches[3].finished);
    EXPECT_TRUE(m_batches[3].fill);
    ASSERT_EQ(m_batches[3].records.size(), 1u);
    // The kept record has the same time, device, channel and kind as the one in file b, which took
    // counter 0, so it gets 1.
    EXPECT_EQ(m_batches[3].records[0].first, L"2020-01-01 10:01:00_D1_1_1_1");
}

TEST_F(AlarmSearchRunTest, StopEndsALongSearchWithinTheBound)
{
    std::string big;
    for (int i = 0; i < 400000; ++i)
        big += Line("D1", i % 60);
    Write("srv_admin_2020-01-01.txt", big);
    CAlarmSearchRun run;
    ASSERT_TRUE(run.Start(Worker(), {}, Collect()));
    run.RequestStop(true);
    // The bound is generous for a loaded machine; that the stop cut the
    // search short is told by what was read, not by the time taken.
    ASSERT_TRUE(run.WaitFor(10000));
    ASSERT_FALSE(m_batches.empty());
    // A stopped search still posts a closing batch, but with fill false, unlike one that ran to
    // its end.
    EXPECT_TRUE(m_batches.back().finished);
    EXPECT_FALSE(m_batches.back().fill);
    size_t read = 0;
    for (const tagAlarmSearchBatch& batch : m_batches)
        read += batch.records.size();
    EXPECT_LT(read, 400000u);
}

TEST_F(AlarmSearchRunTest, FailedThreadStartLeavesNothingRunning)
{
    CAlarmSearchRun run;
    // Stands in for a thread that cannot be started; a wait of 0 must then succeed at once.
    run.SetStartFn([](std::function<void()>) { return false; });
    EXPECT_FALSE(run.Start(Worker(), {}, Collect()));
    EXPECT_FALSE(run.Running());
    EXPECT_TRUE(run.WaitFor(0));
    EXPECT_TRUE(m_batches.empty());
}

} // namespace
