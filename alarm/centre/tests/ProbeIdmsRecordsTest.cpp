// The alarm centre's iDms alarm records, read from what the window writes
// and sends: the stored record's bytes, the log request's fields, the seven
// days kept at reading, the order of the written records and the counts.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "core/events/IdmsAlarm.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/win/Clock.h"
#include "platform/win/CodePage.h"
#include "testsupport/TestFolder.h"

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace alarmcentretest {
namespace {

constexpr int64_t kDay = 86400;

// Copies the bytes because an offset need not be aligned for the type. The caller must make sure
// that offset + 4 lies within the data; the tests assert the file size before they read.
int32_t IntAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

int64_t Int64At(const std::vector<uint8_t>& bytes, size_t offset)
{
    int64_t value = 0;
    std::memcpy(&value, bytes.data() + offset, 8);
    return value;
}

// Stops at the first zero byte or at the width, so a field filled to its end does not run into the
// next one.
std::string TextAt(const std::vector<uint8_t>& bytes, size_t offset, size_t width)
{
    const char* start = reinterpret_cast<const char*>(bytes.data() + offset);
    return std::string(start, strnlen(start, width));
}

void PutInt(std::vector<uint8_t>& bytes, size_t offset, int32_t value)
{
    std::memcpy(bytes.data() + offset, &value, 4);
}

// Writes no terminating zero and cuts nothing: the zero-filled buffer ends the text, and a text
// longer than its field runs on into what follows, which InformationBlock uses on purpose.
void PutText(std::vector<uint8_t>& bytes, size_t offset, const std::string& text)
{
    std::memcpy(bytes.data() + offset, text.data(), text.size());
}

// One stored record as the file holds it, written byte by byte.
std::vector<uint8_t> StoredRecord(const char* unit, int channel, int type, int64_t handled, const char* timeText,
                                  int indexFlag = 0)
{
    // Fields not set below stay zero, among them the operation count at 4, the channel entry count
    // at 2208 and the record number at 3276.
    std::vector<uint8_t> record(3288, 0);
    // The handled time in seconds. The text at 2136 is passed separately and need not agree with
    // it.
    std::memcpy(record.data() + 2128, &handled, 8);
    PutText(record, 2136, timeText);
    PutInt(record, 2200, type);
    PutInt(record, 2204, indexFlag);
    PutText(record, 3240, unit);
    PutInt(record, 3272, channel);
    return record;
}

// Drives the alarm centre either by direct calls to AddIdmsAlarmInfo or by alarms started at the
// simulated service, then reads the result from three places: the saved file, the posted requests
// and the window's own members.
class ProbeIdmsRecordsTest : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        m_folder = std::make_unique<CTestFolder>("probe-idms");
        // Has to come before BeforeUnit, since a file written there is meant to be read through
        // this object. The address and the user given here reappear in the path that IdmsFile
        // builds.
        m_dlg.m_recordFile = std::make_unique<CAlarmRecordFile>(m_folder->Path().string(), L"127.0.0.1", L"admin");
        tagSimIDms unit;
        unit.id = "B1";
        unit.name = "Branch";
        unit.departmentId = 1;
        // Channels 9 and 10 are there for the test of the written order, where their numbers sort
        // differently as text.
        unit.channels = {{0, "ATM 1", "B1-0"}, {1, "ATM 2", "B1-1"}, {9, "ATM 10", "B1-9"}, {10, "ATM 11", "B1-10"}};
        BeforeUnit();
        DorvanWorld()->SetIDms(unit);
        Pump();
        // Drops the requests that the set-up caused, so Posted finds only those of the test
        // itself.
        DorvanClearPostedRequests(m_context->m_dorvan);
    }
    void TearDown() override
    {
        AlarmCentreFixture::TearDown();
        m_folder.reset();
    }
    // The order matters: the service's work runs first and the message window is drained after it,
    // so a report started just before reaches the alarm centre within one call.
    void Pump()
    {
        DorvanRunPending(m_context->m_dorvan);
        m_context->m_msgWnd.DrainQueue();
    }
    // Pumps before looking, so a test may call it straight after the action that should post the
    // request.
    std::vector<tagLogicMsg> Posted(int code)
    {
        Pump();
        std::vector<tagLogicMsg> found;
        for (const tagLogicMsg& request : DorvanPostedRequests(m_context->m_dorvan))
            if (request.code == code)
                found.push_back(request);
        return found;
    }
    // Runs before the unit joins the organisation, whose change may be the
    // run's first and so read the file.
    virtual void BeforeUnit() {}
    std::filesystem::path IdmsFile() const { return m_folder->Path() / "admin" / "127.0.0.1_admin.idms"; }
    std::vector<uint8_t> FileBytes() const
    {
        std::ifstream in(IdmsFile(), std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // The count is given apart from the records, so a test can announce more records than the file
    // holds. It takes four bytes, and the records follow it without gaps.
    void WriteFile(int32_t count, const std::vector<std::vector<uint8_t>>& records)
    {
        std::filesystem::create_directories(IdmsFile().parent_path());
        std::ofstream out(IdmsFile(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&count), 4);
        for (const auto& record : records)
            out.write(reinterpret_cast<const char*>(record.data()), static_cast<std::streamsize>(record.size()));
    }
    // An information block with one channel entry in channel block 1
    // (W 1, X 2, Y 3, Z 4) and operations in its operation blocks 0 and 2.
    std::vector<uint8_t> InformationBlock()
    {
        // Each channel block of 10396 bytes is 16 bytes of its own fields and five operation
        // blocks of 2076 bytes: 16 + 5 * 2076 = 10396.
        std::vector<uint8_t> block(288 + 5 * 10396, 0);
        // The second information number stands before the first in the block; in the stored record
        // the first is at 0 and the second at 3236.
        PutInt(block, 4, 222);
        PutInt(block, 12, 111);
        // Channel block 0 stays zero, so the entry is found only if an empty block is passed over
        // rather than ending the search.
        const size_t channelBlock = 288 + 10396;
        // Four different values, because the record stores them in another order: Y, W, Z, X from
        // offset 2212, which reads 3, 1, 4, 2.
        PutInt(block, channelBlock + 0, 1);
        PutInt(block, channelBlock + 4, 2);
        PutInt(block, channelBlock + 8, 3);
        PutInt(block, channelBlock + 12, 4);
        const size_t first = channelBlock + 16;
        PutInt(block, first + 0, 7);
        PutInt(block, first + 4, 5);
        PutText(block, first + 8, std::string(40, 'a'));
        // Must follow the text before it, whose 40 characters cover offsets 8 to 47 and would
        // overwrite this byte. The 36 characters left in front of it still exceed the 30 that are
        // stored.
        block[first + 44] = 0x42;
        PutText(block, first + 81, std::string(32, 'b'));
        PutText(block, first + 114, std::string(300, 'd'));
        // Written after the 300 characters from offset 114, which reach up to 413. This text
        // replaces their tail from 370 on, leaving a run of 256, still more than the 254 kept.
        PutText(block, first + 370, std::string(80, 'c'));
        // Operation block 1 stays zero between the two that are used, so the stored entries must
        // close up: block 2 becomes the second entry.
        const size_t third = channelBlock + 16 + 2 * 2076;
        PutInt(block, third + 0, 9);
        return block;
    }

    std::unique_ptr<CTestFolder> m_folder;
};

TEST_F(ProbeIdmsRecordsTest, TheStoredRecordHoldsEveryFieldAtItsOffset)
{
    const std::vector<uint8_t> block = InformationBlock();
    const int64_t handled = 1760000000;
    // The returned key is unit, channel and record number joined by bars, and numbering starts at
    // 0.
    const CString key = m_dlg.AddIdmsAlarmInfo(block.data(), block.size(), "B1", 1, 101, handled);
    EXPECT_EQ(CString(L"B1|1|0"), key);

    m_dlg.SaveIdmsRecords();
    const std::vector<uint8_t> file = FileBytes();
    ASSERT_EQ(4u + 3288u, file.size());
    EXPECT_EQ(1, IntAt(file, 0));
    // Skips the four-byte count, so the offsets below are those within the record.
    const size_t r = 4;
    EXPECT_EQ(111, IntAt(file, r + 0)) << "first information number";
    EXPECT_EQ(2, IntAt(file, r + 4)) << "operation entries";
    EXPECT_EQ(7, IntAt(file, r + 8));
    // The block holds the integer 5 at this operation's offset 4, while the record holds it as a
    // float, so the bytes are read back as one.
    float value = 0;
    std::memcpy(&value, file.data() + r + 12, 4);
    EXPECT_FLOAT_EQ(5.0f, value);
    EXPECT_EQ(0x42, file[r + 16]);
    EXPECT_EQ(std::string(30, 'a'), TextAt(file, r + 17, 31)) << "text A: at most 30 characters";
    EXPECT_EQ(std::string(31, 'b'), TextAt(file, r + 48, 32)) << "text B: at most 31 characters";
    EXPECT_EQ(std::string(31, 'b'), TextAt(file, r + 80, 32)) << "text B again";
    EXPECT_EQ(std::string(63, 'c'), TextAt(file, r + 112, 64)) << "text C: at most 63 characters";
    // The field is 256 bytes wide but takes 254 characters, unlike the texts above, which fill
    // their width less one.
    EXPECT_EQ(std::string(254, 'd'), TextAt(file, r + 176, 256)) << "text D: at most 254 characters";
    // Operation entries are 424 bytes each from offset 8. Room for five of them ends at 8 + 5 *
    // 424 = 2128, where the handled time begins.
    EXPECT_EQ(9, IntAt(file, r + 8 + 424)) << "second operation entry";
    EXPECT_EQ(handled, Int64At(file, r + 2128));
    EXPECT_EQ(IdmsTimeText(handled), TextAt(file, r + 2136, 64));
    EXPECT_EQ(101, IntAt(file, r + 2200));
    EXPECT_EQ(0, IntAt(file, r + 2204));
    EXPECT_EQ(1, IntAt(file, r + 2208)) << "channel entries";
    EXPECT_EQ(3, IntAt(file, r + 2212)) << "Y";
    EXPECT_EQ(1, IntAt(file, r + 2216)) << "W";
    EXPECT_EQ(4, IntAt(file, r + 2220)) << "Z";
    EXPECT_EQ(2, IntAt(file, r + 2224)) << "X";
    EXPECT_EQ(0, IntAt(file, r + 2228));
    EXPECT_EQ(222, IntAt(file, r + 3236)) << "second information number";
    EXPECT_EQ("B1", TextAt(file, r + 3240, 32));
    EXPECT_EQ(1, IntAt(file, r + 3272));
    EXPECT_EQ(0, IntAt(file, r + 3276)) << "record number";
    EXPECT_EQ(0, IntAt(file, r + 3280)) << "no row";
}

TEST_F(ProbeIdmsRecordsTest, TheLogRequestCarriesTheRecordsFieldsAndItsText)
{
    const std::vector<uint8_t> block = InformationBlock();
    const int64_t handled = 1760000000;
    m_dlg.AddIdmsAlarmInfo(block.data(), block.size(), "B1", 1, 101, handled);

    const auto logs = Posted(1041);
    ASSERT_EQ(1u, logs.size());
    const tagLogicMsg& log = logs[0];
    EXPECT_EQ(1, log.GetInt(8)) << "channel";
    EXPECT_EQ(101, log.GetInt(12)) << "alarm type";
    EXPECT_EQ(111, log.GetInt(16)) << "first information number";
    EXPECT_EQ(222, log.GetInt(20)) << "second information number";
    int64_t time = 0;
    ASSERT_TRUE(log.GetBytes(32, &time, 8));
    EXPECT_EQ(handled, time);
    EXPECT_EQ("B1", log.GetText(48, 32));
    // The numbers of the two operations in use, joined by a comma; the empty operation block
    // between them adds neither a number nor a comma.
    EXPECT_EQ("7,9", log.GetText(304, 768));
    // The alarm centre's test platform has no live view to name the unit
    // and channel: both are "Nothing".
    const std::string expected =
        kavo::ToNarrow(GetIDmsAlarmName(101).GetString(), CP_UTF8) + " Device:Nothing Channel:Nothing";
    EXPECT_EQ(expected, log.GetText(1072, 768));
}

TEST_F(ProbeIdmsRecordsTest, AnEmptyInformationBlockGivesAnEmptyOperationList)
{
    std::vector<uint8_t> block(288 + 5 * 10396, 0);
    m_dlg.AddIdmsAlarmInfo(block.data(), block.size(), "B1", 0, 101, 1760000000);
    const auto logs = Posted(1041);
    // The log request is posted even when there is no operation to name.
    ASSERT_EQ(1u, logs.size());
    EXPECT_EQ("", logs[0].GetText(304, 768));
    m_dlg.SaveIdmsRecords();
    const std::vector<uint8_t> file = FileBytes();
    ASSERT_EQ(4u + 3288u, file.size());
    EXPECT_EQ(0, IntAt(file, 4 + 4));
    EXPECT_EQ(0, IntAt(file, 4 + 2208));
}

// The file stands before the organisation's first change. That change reads
// it; when the unit was known already (an earlier test of the process) the
// organisation change the test gives reads it. Either way it is read once.
class ProbeIdmsReadingTest : public ProbeIdmsRecordsTest
{
protected:
    // SetUp runs before the test's body, so the file to write is chosen by the test's name.
    // Renaming one of these tests means changing its string here as well, or it starts with no
    // file.
    void BeforeUnit() override
    {
        m_now = static_cast<int64_t>(std::time(nullptr));
        // Sets the program's clock, in milliseconds, to the same moment from which the ages below
        // are counted.
        kavo::CClock::SetNowMs(m_now * 1000);
        const std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
        // The first record is 7 * 86400 + 82800 = 687600 seconds old and the second 691260.
        // Divided by 86400 without remainder they give 7 and 8 days, so a record well past seven
        // full days still counts as seven.
        if (test == "ReadingKeepsSevenDaysAndTwentyThreeHoursAndDropsEightDays")
            WriteFile(2, {StoredRecord("B1", 1, 101, m_now - 7 * kDay - 23 * 3600, "2026-01-01 00:00:00"),
                          StoredRecord("B1", 0, 101, m_now - 8 * kDay - 60, "2025-12-31 00:00:00")});
        else if (test == "ARecordReadWithItsIndexFlagSetIsKeptButNotCounted")
            WriteFile(1, {StoredRecord("B1", 1, 101, m_now - 60, "2026-01-01 00:00:00", 1)});
        else if (test == "ACountBeyondTheRecordsPresentDropsTheMissingOnes")
            WriteFile(3, {StoredRecord("B1", 1, 101, m_now - 60, "2026-01-01 00:00:00")});
    }
    int64_t m_now = 0;
};

TEST_F(ProbeIdmsReadingTest, ReadingKeepsSevenDaysAndTwentyThreeHoursAndDropsEightDays)
{
    // May be the second organisation change since the file was written. A count of 1 below
    // therefore also shows that the file was not read twice.
    m_dlg.AppendIdmsRecord();

    EXPECT_EQ(1u, m_dlg.m_idmsRecords.Count());
    EXPECT_EQ(1, m_dlg.GetAlarmCount("B1", 1, 101));
    EXPECT_EQ(0, m_dlg.GetAlarmCount("B1", 0, 101));
    m_dlg.SaveIdmsRecords();
    const std::vector<uint8_t> file = FileBytes();
    ASSERT_EQ(4u + 3288u, file.size()) << "the old record is missing from the next file";
    EXPECT_EQ(1, IntAt(file, 4 + 3272));
    EXPECT_EQ(0, IntAt(file, 4 + 3276)) << "renumbered from 0";
}

TEST_F(ProbeIdmsReadingTest, ARecordReadWithItsIndexFlagSetIsKeptButNotCounted)
{
    m_dlg.AppendIdmsRecord();

    // The record is in the store, while GetAlarmCount, which goes by the index, does not see it.
    EXPECT_EQ(1u, m_dlg.m_idmsRecords.Count());
    EXPECT_EQ(0, m_dlg.GetAlarmCount("B1", 1, 101));
}

TEST_F(ProbeIdmsReadingTest, ACountBeyondTheRecordsPresentDropsTheMissingOnes)
{
    m_dlg.AppendIdmsRecord();

    EXPECT_EQ(1u, m_dlg.m_idmsRecords.Count());
}

TEST_F(ProbeIdmsRecordsTest, ChannelTenIsWrittenBeforeChannelNine)
{
    std::vector<uint8_t> block(288 + 5 * 10396, 0);
    // This record gets number 0 and the next one 1, so the keys are "B1|9|0" and "B1|10|1".
    // Compared as text, "1" comes before "9", which puts channel 10 first in the file although it
    // was added last.
    m_dlg.AddIdmsAlarmInfo(block.data(), block.size(), "B1", 9, 101, 1760000000);
    m_dlg.AddIdmsAlarmInfo(block.data(), block.size(), "B1", 10, 101, 1760000001);

    m_dlg.SaveIdmsRecords();

    const std::vector<uint8_t> file = FileBytes();
    ASSERT_EQ(4u + 2 * 3288u, file.size());
    EXPECT_EQ(10, IntAt(file, 4 + 3272));
    EXPECT_EQ(1, IntAt(file, 4 + 3276));
    // The second record begins at 4 + 3288.
    EXPECT_EQ(9, IntAt(file, 4 + 3288 + 3272));
}

TEST_F(ProbeIdmsRecordsTest, CountsOfAUnitAndOfOneSecond)
{
    std::vector<uint8_t> block(288 + 5 * 10396, 0);
    // The first two calls are alike down to the second: both are stored, but they share one index
    // entry.
    m_dlg.AddIdmsAlarmInfo(block.data(), block.size(), "B1", 1, 101, 1760000000);
    m_dlg.AddIdmsAlarmInfo(block.data(), block.size(), "B1", 1, 101, 1760000000);
    m_dlg.AddIdmsAlarmInfo(block.data(), block.size(), "B1", 0, 102, 1760000005);

    EXPECT_EQ(3u, m_dlg.m_idmsRecords.Count()) << "two records of one second";
    EXPECT_EQ(1, m_dlg.GetAlarmCount("B1", 1, 101)) << "but one index entry";
    // With -1 for both channel and type the whole unit is counted: one entry of channel 1 and one
    // of channel 0.
    EXPECT_EQ(2, m_dlg.GetAlarmCount("B1", -1, -1));
    // A channel of -1 together with a real type does not stand for every channel: type 101 has an
    // entry, yet the count is 0.
    EXPECT_EQ(0, m_dlg.GetAlarmCount("B1", -1, 101));
    EXPECT_EQ(0, m_dlg.GetAlarmCount("B2", -1, -1));
}

// The device service's report (807) through the event window: the engine
// gets the alarm event of the unit before the record is made.
TEST_F(ProbeIdmsRecordsTest, AReportPushesTheUnitsAlarmEventWithItsFields)
{
    DorvanWorld()->StartAlarm({"B1", 1, 101});
    Pump();

    ASSERT_FALSE(m_engine->events.empty());
    const tagAlarmCommand& pushed = m_engine->events.front();
    // The event's own type is 100; the alarm type 101 travels in param1.
    EXPECT_EQ(100, pushed.type);
    EXPECT_EQ(101, pushed.param1);
    EXPECT_EQ(1, pushed.param2);
    EXPECT_STREQ("B1", pushed.deviceId);
    EXPECT_EQ(1, pushed.channel);
    EXPECT_EQ(1, pushed.valid);
    EXPECT_EQ(3, pushed.deviceClass);
    // Only the length is checked, since the time of the report is not fixed here. A text such as
    // "2026-01-01 00:00:00" has 19 characters.
    EXPECT_EQ(19u, std::strlen(pushed.timeText));
    EXPECT_EQ(1u, m_dlg.m_idmsRecords.Count());
}

// A row needs the iDms global setting with bit 0x2 or 0x20 and a relation of
// the source with node type 8; the row's fields are the Part's own.
TEST_F(ProbeIdmsRecordsTest, TheAlarmOutputSwitchAloneAllowsTheRowAndItsFieldsAreSet)
{
    m_engine->globals = {{kIdmsFirstSlot, 0x20}};
    tagCentreRelation relation;
    std::strcpy(relation.deviceId, "B1");
    relation.channel = 1;
    // A relation holds the index of the alarm code, not the code itself, so the raw 101 must be
    // converted first.
    relation.kind = AlarmCodeToIndex(101);
    relation.nodeType = 8;
    // Differs from the first relation only in channel and node type. The alarm on channel 0 thus
    // does have a relation, and the node type alone keeps it from getting a row.
    tagCentreRelation otherNode = relation;
    otherNode.channel = 0;
    otherNode.nodeType = 3;
    m_engine->relations = {relation, otherNode};
    const int devicesBefore = m_dlg.m_deviceAlarmCount;

    DorvanWorld()->StartAlarm({"B1", 0, 101});
    Pump();
    EXPECT_EQ(0u, m_dlg.m_alarms.size()) << "a relation of another node type";
    DorvanWorld()->StartAlarm({"B1", 1, 101});
    Pump();

    ASSERT_EQ(1u, m_dlg.m_alarms.size());
    const tagAlarmInfo& row = m_dlg.m_alarms.begin()->second;
    EXPECT_STREQ("B1", row.deviceId);
    EXPECT_EQ(1, row.channel);
    EXPECT_EQ(101, row.alarmType);
    EXPECT_EQ(1, row.state);
    EXPECT_EQ(7, row.kind);
    EXPECT_EQ(0, row.confirmed);
    EXPECT_EQ(3, row.sourceClass);
    EXPECT_EQ(0, row.linkage);
    EXPECT_EQ(devicesBefore, m_dlg.m_deviceAlarmCount) << "iDms types do not count as device alarms";
    // The alarm on channel 0 made no row but did make record 0, so the record of this alarm has
    // number 1.
    const tagIdmsRecord* record = m_dlg.m_idmsRecords.Find(L"B1|1|1");
    ASSERT_NE(nullptr, record);
    // The record keeps its row's key, which ties the two together.
    EXPECT_EQ(row.key, record->rowKey);
}

TEST_F(ProbeIdmsRecordsTest, WithoutEitherSwitchNoRowIsMade)
{
    // These bits make 0x15, which contains neither 0x2 nor 0x20. The relation below would allow a
    // row, so the setting alone is what prevents it.
    m_engine->globals = {{kIdmsFirstSlot, 0x1 | 0x4 | 0x10}};
    tagCentreRelation relation;
    std::strcpy(relation.deviceId, "B1");
    relation.channel = 1;
    relation.kind = AlarmCodeToIndex(101);
    relation.nodeType = 8;
    m_engine->relations = {relation};

    DorvanWorld()->StartAlarm({"B1", 1, 101});
    Pump();

    EXPECT_EQ(0u, m_dlg.m_alarms.size());
    EXPECT_EQ(1u, m_dlg.m_idmsRecords.Count()) << "the record is kept all the same";
}

} // namespace
} // namespace alarmcentretest
