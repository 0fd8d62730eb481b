// The alarm records without the window: completion from start, end and
// confirmation in any order, the exact bytes of a line, the file of the start
// date, and a line that cannot be written kept for the next write.

#include "alarm/centre/AlarmRecordFile.h"

#include "platform/win/CodePage.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Reads the fields as local time, so an expected date such as 2026-12-12 09:00:00 holds in
// whatever time zone the tests run.
int64_t LocalTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm parts{};
    // tm counts years from 1900 and months from 0, so December 2026 goes in as 126 and 11.
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    // A negative value makes mktime work out daylight saving for that date; a fixed 0 or 1 could
    // shift the result by an hour.
    parts.tm_isdst = -1;
    return std::mktime(&parts);
}

// Passed to FormatAlarmRecordLine as its text lookup. It gives back the key in capitals, so the
// expected lines show which key was asked for without needing a text table.
CString Upper(const wchar_t* key)
{
    CString text(key);
    text.MakeUpper();
    return text;
}

// Device, channel and type match the key built from "D1", 2 and 3; the tests tell entries apart by
// their start time alone.
AlarmRecordEntry Entry(int64_t start)
{
    AlarmRecordEntry entry;
    std::strcpy(entry.deviceId, "D1");
    entry.channel = 2;
    entry.alarmType = 3;
    entry.start = start;
    return entry;
}

// Binary mode keeps \r\n as two bytes on Windows, so line endings are compared exactly. A file
// that cannot be opened reads as an empty string.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const int64_t kNine = LocalTime(2026, 12, 12, 9, 0, 0);

TEST(AlarmRecordBook, EndsCompleteTheOldestOpenRecordOfTheKey)
{
    CAlarmRecordBook book;
    const CString key = MakeAlarmRecordKey("D1", 2, 3);
    EXPECT_EQ(CString(L"D1&2&3"), key);
    book.Start(key, Entry(kNine));
    book.Start(key, Entry(kNine + 60));
    AlarmRecordEntry done;
    // Both confirmed first; the first end then completes the older one.
    EXPECT_FALSE(book.Confirm(key, kNine + 60, kNine + 70, done));
    EXPECT_FALSE(book.Confirm(key, kNine, kNine + 80, done));
    // End is given no start time, so the book picks the record. The confirmation of kNine arrived
    // second, at +80, yet belongs to this record because Confirm matches by start time.
    ASSERT_TRUE(book.End(key, kNine + 90, done));
    EXPECT_EQ(kNine, done.start);
    EXPECT_EQ(kNine + 80, done.confirm);
    ASSERT_TRUE(book.End(key, kNine + 95, done));
    EXPECT_EQ(kNine + 60, done.start);
    EXPECT_EQ(0u, book.PendingCount());
}

TEST(AlarmRecordBook, ConfirmationByStartTimeAndUnknownKeys)
{
    CAlarmRecordBook book;
    const CString key = MakeAlarmRecordKey("D1", 2, 3);
    book.Start(key, Entry(kNine));
    book.Start(key, Entry(kNine + 60));
    AlarmRecordEntry done;
    // Neither end completes a record, as nothing is confirmed yet. The first goes to kNine and the
    // second to kNine + 60, which is why the end found below is +110.
    EXPECT_FALSE(book.End(key, kNine + 100, done));
    EXPECT_FALSE(book.End(key, kNine + 110, done));
    // An alarm ended first is written at its confirmation, the one named.
    ASSERT_TRUE(book.Confirm(key, kNine + 60, kNine + 120, done));
    EXPECT_EQ(kNine + 110, done.end);
    // No record starts at kNine + 5, and a near start time is not accepted as a match.
    EXPECT_FALSE(book.Confirm(key, kNine + 5, kNine + 130, done));
    EXPECT_FALSE(book.End(MakeAlarmRecordKey("D2", 2, 3), kNine, done));
    // The vector starts with one element to show that Find appends: an unknown key leaves the size
    // at 1, and the one record still pending becomes found[1].
    std::vector<AlarmRecordEntry> found(1);
    book.Find(MakeAlarmRecordKey("D2", 2, 3), found);
    EXPECT_EQ(1u, found.size());
    book.Find(key, found);
    ASSERT_EQ(2u, found.size());
    EXPECT_EQ(kNine, found[1].start);
}

TEST(AlarmRecordLine, FieldsLinkSlotsByWindowNumberAndTheEnding)
{
    AlarmRecordEntry entry = Entry(kNine);
    std::strcpy(entry.deviceName, "Gate");
    std::strcpy(entry.channelName, "Cam2");
    std::strcpy(entry.department, "North");
    entry.alarmType = 4;
    entry.end = kNine + 61;
    tagAlarmRecordLink first;
    first.window = 1;
    std::strcpy(first.deviceId, "L1");
    first.channel = 0;
    std::strcpy(first.deviceTitle, "Hall");
    std::strcpy(first.channelName, "Door");
    std::strcpy(first.department, "South");
    std::strcpy(first.maker, "dahua");
    // The copy differs only in its window number, yet the expected line holds the link text once.
    tagAlarmRecordLink second = first;
    second.window = 3;
    entry.links = {first, second};
    const CString line = FormatAlarmRecordLine(entry, Upper);
    // The separator is a slash followed by the letter t, not a tab. The line has eleven of them,
    // and fields without a value stay empty between them. The end, 61 seconds after the start,
    // prints as 09:01:01.
    EXPECT_EQ(CString(L"Gate(D1)/tCam2(2)/tNorth/tVIDEOCOVER/t2026-12-12 09:00:00/t2026-12-12 09:01:01/t/t"
                      L"Hall(L1)&Door(0)&South&dahua/t/t/t/t\r\n"),
              line);
}

// Types without a kind text, such as 5 and 101, leave that field empty but keep its separators, so
// later fields do not move. Unset times are also written as empty fields.
TEST(AlarmRecordLine, KindFieldOfEachType)
{
    const struct
    {
        int type;
        const wchar_t* kind;
    } cases[] = {{1, L"VIDEO LOSE"}, {2, L"OUTERALARM"}, {3, L"MOTION DETECT"}, {4, L"VIDEOCOVER"},
                 {7, L"DISCONALARM"}, {8, L"HOSTALARM"}, {5, L""}, {101, L""}};
    for (const auto& c : cases) {
        AlarmRecordEntry entry;
        entry.alarmType = c.type;
        const CString expected = CString(L"()/t(0)/t/t") + c.kind + L"/t/t/t/t/t/t/t/t\r\n";
        EXPECT_EQ(expected, FormatAlarmRecordLine(entry, Upper)) << c.type;
    }
}

class AlarmRecordFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test name in the path keeps tests out of each other's files. The folder is only
        // cleared here, not created, so leftovers of an aborted run cannot add lines.
        m_folder = std::filesystem::temp_directory_path() /
                   ("alarmrecords-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(m_folder);
    }
    void TearDown() override
    {
        std::filesystem::remove_all(m_folder);
    }
    std::filesystem::path m_folder;
};

TEST_F(AlarmRecordFileTest, LinesGoToTheFileOfTheStartDateWithCleanedNames)
{
    CAlarmRecordFile file(m_folder.string(), L"10.0.0.1", L"op/1");
    const int64_t late = LocalTime(2026, 12, 12, 23, 59, 0);
    EXPECT_TRUE(file.Append(late, L"a/t\r\n"));
    EXPECT_TRUE(file.Append(late, L"b/t\r\n"));
    // The slash in the user name becomes an underscore in both folder and file name, where it
    // would otherwise add a folder level; dots stay.
    const std::string path = (m_folder / "op_1" / "10.0.0.1_op_1_2026-12-12.txt").string();
    EXPECT_EQ(path, file.PathFor(late));
    EXPECT_EQ("a/t\r\nb/t\r\n", ReadAll(path));
    // 23:59:00 plus 120 seconds is 00:01:00 on the 13th, which belongs to another file.
    EXPECT_NE(path, file.PathFor(late + 120));
}

TEST_F(AlarmRecordFileTest, AFailedLineIsKeptReportedOnceAndWrittenFirstNextTime)
{
    CAlarmRecordFile file(m_folder.string(), L"srv", L"op");
    int reports = 0;
    file.SetFailureReport([&reports](const std::string&, const std::string&, bool) { ++reports; });
    // A plain file where the user's folder belongs stops every write.
    std::filesystem::create_directories(m_folder);
    // The temporary stream closes at the end of this statement, so the file can be removed later
    // in the test.
    std::ofstream(m_folder / "op") << "x";
    EXPECT_FALSE(file.Append(kNine, L"one\r\n"));
    EXPECT_FALSE(file.Append(kNine, L"two\r\n"));
    EXPECT_EQ(2u, file.KeptCount());
    // Two failed writes in a row give one report.
    EXPECT_EQ(1, reports);
    std::filesystem::remove(m_folder / "op");
    EXPECT_TRUE(file.Append(kNine, L"three\r\n"));
    EXPECT_EQ(0u, file.KeptCount());
    EXPECT_EQ("one\r\ntwo\r\nthree\r\n", ReadAll(file.PathFor(kNine)));
}

// Queued lines wait for the flush, which writes each file's lines in the
// order queued; a file that cannot be written keeps only its own lines.
TEST_F(AlarmRecordFileTest, AFlushWritesEachFilesQueuedLinesAndKeepsOnlyAFailedFilesLines)
{
    CAlarmRecordFile file(m_folder.string(), L"srv", L"op");
    // Counting from nine in the morning, even an hour's clock change would leave this on the next
    // date.
    const int64_t nextDay = kNine + 24 * 3600;
    file.Queue(kNine, L"a\r\n");
    file.Queue(nextDay, L"b\r\n");
    file.Queue(kNine, L"c\r\n");
    // Queue leaves the disk alone, and KeptCount includes lines still waiting for their first
    // write.
    EXPECT_FALSE(std::filesystem::exists(file.PathFor(kNine)));
    EXPECT_EQ(3u, file.KeptCount());
    EXPECT_TRUE(file.Flush());
    EXPECT_EQ("a\r\nc\r\n", ReadAll(file.PathFor(kNine)));
    EXPECT_EQ("b\r\n", ReadAll(file.PathFor(nextDay)));
    EXPECT_EQ(0u, file.KeptCount());

    int reports = 0;
    file.SetFailureReport([&reports](const std::string&, const std::string&, bool) { ++reports; });
    // A folder where the next day's file belongs refuses it.
    const std::string blocked = file.PathFor(nextDay + 24 * 3600);
    std::filesystem::create_directories(blocked);
    file.Queue(nextDay + 24 * 3600, L"d\r\n");
    file.Queue(kNine, L"e\r\n");
    EXPECT_FALSE(file.Flush());
    // The second flush retries only the d line: it fails again without a new report, and e,
    // already written, is not written twice.
    EXPECT_FALSE(file.Flush());
    EXPECT_EQ(1, reports);
    EXPECT_EQ(1u, file.KeptCount());
    EXPECT_EQ("a\r\nc\r\ne\r\n", ReadAll(file.PathFor(kNine)));
    std::filesystem::remove(blocked);
    EXPECT_TRUE(file.Flush());
    EXPECT_EQ("d\r\n", ReadAll(blocked));
}

} // namespace
