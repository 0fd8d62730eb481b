// The iDms alarm records without the window: the record made from a unit's
// information block, its stored layout, the count index, and the ".idms"
// file with its seven-day window and key order.

#include "alarm/centre/IdmsRecordFile.h"

#include "core/base/ByteFields.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <vector>

namespace {

// Times here are in whole seconds, so a day is 86400 of them.
constexpr int64_t kDay = 86400;
// A fixed present moment, handed to Load as its "now", so that the ages in these tests do not
// depend on the clock of the machine.
constexpr int64_t kNow = 1'800'000'000;

// An information block with the given channel blocks filled.
class InfoBlock
{
public:
    // Everything starts at zero, and a channel block that is left at zero counts as empty, so a
    // test fills just the blocks it wants to be taken.
    InfoBlock() : m_bytes(kIdmsInfoBlockSize, 0) {}
    // The first number lies at offset 12 and the second at offset 4, the reverse of their order in
    // the call: Numbers(7, 9) must come back as firstInfo 7 and secondInfo 9.
    InfoBlock& Numbers(int first, int second)
    {
        PutInt32(m_bytes.data(), 12, first);
        PutInt32(m_bytes.data(), 4, second);
        return *this;
    }
    InfoBlock& Channel(int block, int w, int x, int y, int z)
    {
        uint8_t* at = ChannelAt(block);
        PutInt32(at, 0, w);
        PutInt32(at, 4, x);
        PutInt32(at, 8, y);
        PutInt32(at, 12, z);
        return *this;
    }
    // The operations follow the four numbers of their channel block, hence the 16 bytes before
    // slot 0. The number goes in at offset 0 and ten times the number at offset 4, as an integer.
    // Texts are copied without a terminator and cut to their field, and the fields adjoin: textA
    // fills 8 to 44 and meets the 'K', textB 81 to 114, textD 114 to 370, textC 370 to 450. A text
    // of full width therefore has no zero after it, and the reader has to stop by length.
    InfoBlock& Operation(int block, int slot, int number, const std::string& textA, const std::string& textD = "",
                         const std::string& textB = "place", const std::string& textC = "note")
    {
        uint8_t* at = ChannelAt(block) + 16 + static_cast<size_t>(slot) * kIdmsOperationBlockSize;
        PutInt32(at, 0, number);
        PutInt32(at, 4, number * 10);
        at[44] = 'K';
        std::memcpy(at + 8, textA.data(), std::min<size_t>(textA.size(), 36));
        std::memcpy(at + 81, textB.data(), std::min<size_t>(textB.size(), 33));
        std::memcpy(at + 114, textD.data(), std::min<size_t>(textD.size(), 256));
        std::memcpy(at + 370, textC.data(), std::min<size_t>(textC.size(), 80));
        return *this;
    }
    const void* Data() const { return m_bytes.data(); }
    size_t Size() const { return m_bytes.size(); }

private:
    // Channel blocks lie one after another behind the header; the index is not checked, so callers
    // must stay within the blocks that kIdmsInfoBlockSize has room for.
    uint8_t* ChannelAt(int block)
    {
        return m_bytes.data() + kIdmsInfoHeaderSize + static_cast<size_t>(block) * kIdmsChannelBlockSize;
    }
    std::vector<uint8_t> m_bytes;
};

// The book and file tests need just the unit, channel, type and time, so no information block is
// given.
tagIdmsRecord RecordAt(const char* unit, int channel, int type, int64_t time)
{
    return MakeIdmsRecord(nullptr, 0, unit, channel, type, time);
}

TEST(IdmsRecordTest, ChannelAndOperationEntriesComeInBlockOrderSkippingEmptyBlocks)
{
    InfoBlock block;
    // Blocks 0 and 2 and slots 1 and 2 stay empty, so the entries must close up over gaps at both
    // levels. The four channel numbers all differ, so that a swapped pair would show.
    block.Numbers(7, 9).Channel(1, 1, 2, 3, 4).Operation(1, 0, 11, "first").Operation(1, 3, 12, "second");
    block.Channel(3, 5, 6, 7, 8).Operation(3, 1, 13, "third");
    // An empty channel block's operations are not taken.
    block.Operation(2, 0, 99, "orphan");

    const tagIdmsRecord record = MakeIdmsRecord(block.Data(), block.Size(), "U1", 2, 101, kNow);

    EXPECT_EQ(7, record.firstInfo);
    EXPECT_EQ(9, record.secondInfo);
    ASSERT_EQ(2u, record.channels.size());
    EXPECT_EQ(3, record.channels[0].y);
    EXPECT_EQ(1, record.channels[0].w);
    EXPECT_EQ(4, record.channels[0].z);
    EXPECT_EQ(2, record.channels[0].x);
    ASSERT_EQ(3u, record.operations.size());
    EXPECT_STREQ("first", record.operations[0].textA);
    EXPECT_STREQ("second", record.operations[1].textA);
    EXPECT_STREQ("third", record.operations[2].textA);
    // The block holds the integer 13 * 10 = 130, and the record gives it as a float.
    EXPECT_FLOAT_EQ(130.0f, record.operations[2].value);
    EXPECT_EQ("11,12,13", IdmsOperationList(record));
    EXPECT_EQ(IdmsTimeText(kNow), record.timeText);
}

TEST(IdmsRecordTest, OperationsBeyondFiveAreDroppedAndTextsAreCutToTheirLimits)
{
    InfoBlock block;
    // Two filled channels with five operations each offer ten operations. The first channel uses
    // up the limit of five, so none of the "late" ones is taken, yet the second channel still gets
    // its own channel entry.
    block.Channel(0, 1, 1, 1, 1).Channel(1, 2, 2, 2, 2);
    for (int slot = 0; slot < 5; ++slot) {
        // The texts fill their fields to the last byte, so nothing in the block ends them.
        block.Operation(0, slot, 1 + slot, std::string(36, 'a'), std::string(256, 'd'), std::string(33, 'b'),
                        std::string(80, 'c'));
        block.Operation(1, slot, 10 + slot, "late");
    }

    const tagIdmsRecord record = MakeIdmsRecord(block.Data(), block.Size(), "U1", 0, 101, kNow);

    ASSERT_EQ(5u, record.operations.size());
    EXPECT_EQ("1,2,3,4,5", IdmsOperationList(record));
    // The limits are one less than the room in the stored form, which leaves a byte for the
    // terminator: textA lies at 9 and the next text at 40, so 31 bytes hold 30 characters. In the
    // same way textB has 32 bytes for 31 and textC 64 for 63.
    EXPECT_EQ(30u, std::strlen(record.operations[0].textA));
    EXPECT_EQ(254u, std::strlen(record.operations[0].textD));
    EXPECT_EQ(31u, std::strlen(record.operations[0].textB));
    EXPECT_EQ(63u, std::strlen(record.operations[0].textC));
    EXPECT_EQ(2u, record.channels.size());
}

TEST(IdmsRecordTest, ABlockTooSmallOrAllZeroGivesNoEntriesAndAnEmptyOperationList)
{
    const InfoBlock empty;
    // One byte short of a whole block and filled with 0xFF: had any of it been read, the nonzero
    // bytes would have shown up as entries.
    const std::vector<uint8_t> shortBlock(kIdmsInfoBlockSize - 1, 0xFF);
    for (const auto& [data, size] : {std::pair{empty.Data(), empty.Size()},
                                     std::pair{static_cast<const void*>(shortBlock.data()), shortBlock.size()}}) {
        const tagIdmsRecord record = MakeIdmsRecord(data, size, "U1", 0, 101, kNow);
        EXPECT_TRUE(record.channels.empty());
        EXPECT_TRUE(record.operations.empty());
        EXPECT_EQ("", IdmsOperationList(record));
    }
}

TEST(IdmsRecordTest, StoredFormHasItsSizeAndOffsetsAndReadsBack)
{
    InfoBlock block;
    // The four bytes within each number differ, so a wrong byte order or a shifted offset cannot
    // pass by chance.
    block.Numbers(0x01020304, 0x0A0B0C0D).Channel(0, 1, 2, 3, 4).Operation(0, 0, 42, "alpha", "delta");
    tagIdmsRecord record = MakeIdmsRecord(block.Data(), block.Size(), "UNIT-7", 5, 203, kNow);
    // The record number and the row key are not among the arguments of MakeIdmsRecord, so they are
    // set by hand to give their stored fields a value to find.
    record.recordNumber = 17;
    record.rowKey = 99;

    const auto bytes = EncodeIdmsRecord(record);
    // The last field checked below ends at 3284; the size is 3288, a multiple of eight. These
    // offsets are the format of files already on disk, so a change to the record must not move
    // them.
    ASSERT_EQ(3288u, bytes.size());
    const uint8_t* b = bytes.data();
    EXPECT_EQ(0x01020304, GetInt32(b, 0));
    EXPECT_EQ(1, GetInt32(b, 4));
    EXPECT_EQ(42, GetInt32(b, 8));
    float value = 0;
    std::memcpy(&value, b + 12, 4);
    EXPECT_FLOAT_EQ(420.0f, value);
    EXPECT_EQ('K', b[16]);
    // The operation entries begin at byte 8, and the text offsets are written as 8 plus the place
    // within the entry. From there to the time at 2128 are 2120 bytes, which is 424 for each of
    // the five operations.
    EXPECT_STREQ("alpha", reinterpret_cast<const char*>(b + 8 + 9));
    EXPECT_STREQ("place", reinterpret_cast<const char*>(b + 8 + 40));
    // The same textB is stored a second time, 32 bytes after the first.
    EXPECT_STREQ("place", reinterpret_cast<const char*>(b + 8 + 72));
    EXPECT_STREQ("note", reinterpret_cast<const char*>(b + 8 + 104));
    EXPECT_STREQ("delta", reinterpret_cast<const char*>(b + 8 + 168));
    EXPECT_EQ(kNow, GetInt64(b, 2128));
    EXPECT_EQ(IdmsTimeText(kNow), reinterpret_cast<const char*>(b + 2136));
    EXPECT_EQ(203, GetInt32(b, 2200));
    // This is the index flag, 0 for a record that belongs in the count index.
    EXPECT_EQ(0, GetInt32(b, 2204));
    EXPECT_EQ(1, GetInt32(b, 2208));
    EXPECT_EQ(3, GetInt32(b, 2212));   // Y, W, Z, X
    EXPECT_EQ(1, GetInt32(b, 2216));
    EXPECT_EQ(4, GetInt32(b, 2220));
    EXPECT_EQ(2, GetInt32(b, 2224));
    EXPECT_EQ(0x0A0B0C0D, GetInt32(b, 3236));
    EXPECT_STREQ("UNIT-7", reinterpret_cast<const char*>(b + 3240));
    EXPECT_EQ(5, GetInt32(b, 3272));
    EXPECT_EQ(17, GetInt32(b, 3276));
    EXPECT_EQ(99, GetInt32(b, 3280));

    const tagIdmsRecord back = DecodeIdmsRecord(b);
    // Comparing the encoded bytes covers the whole record at once: a nonzero field lost in
    // decoding would come out as different bytes.
    EXPECT_EQ(EncodeIdmsRecord(back), bytes);
}

TEST(IdmsRecordBookTest, SameSecondGivesTwoRecordsButOneIndexEntryForTheLater)
{
    CIdmsRecordBook book;
    // The key is unit, channel and a running number, so two alarms of the same second and source
    // still get keys of their own.
    const CString first = book.Add(RecordAt("U1", 2, 101, kNow));
    const CString second = book.Add(RecordAt("U1", 2, 101, kNow));
    book.Add(RecordAt("U1", 3, 102, kNow + 5));

    EXPECT_EQ(CString(L"U1|2|0"), first);
    EXPECT_EQ(CString(L"U1|2|1"), second);
    EXPECT_EQ(3u, book.Count());
    // The index holds one entry for each time of a unit, channel and type. The second record of
    // the same second replaces the first there, while Count still sees both records.
    EXPECT_EQ(1, book.GetAlarmCount("U1", 2, 101));
    const auto entries = book.TimeEntries("U1", 2, 101);
    ASSERT_EQ(1u, entries.size());
    // The entry's second part is the number of the record it points to, here 1 from the key
    // "U1|2|1".
    EXPECT_EQ(1, entries[0].second);
    // With -1 for both channel and type the whole unit is counted: one entry for type 101 and one
    // for type 102, although the book holds three records.
    EXPECT_EQ(2, book.GetAlarmCount("U1", -1, -1));
    EXPECT_EQ(0, book.GetAlarmCount("U1", -1, 101)) << "channel -1 with a real type is no level";
    EXPECT_EQ(0, book.GetAlarmCount("U2", -1, -1));
}

class IdmsRecordFileTest : public testing::Test
{
protected:
    // This is just a name within the test folder; there is no file until a book is saved to it,
    // which the test of the missing file relies on.
    std::string Path() const { return (m_folder.Path() / "server_user.idms").string(); }
    std::vector<char> Bytes() const
    {
        std::ifstream file(Path(), std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    CTestFolder m_folder{"idms-records"};
};

TEST_F(IdmsRecordFileTest, RecordsComeBackInKeyOrderRenumberedAndOnlyTheLastSevenDays)
{
    CIdmsRecordBook run;
    run.Add(RecordAt("U1", 9, 101, kNow - 1));
    run.Add(RecordAt("U1", 10, 101, kNow - 2));
    // The age is 7 * 86400 + 82800 = 687600 seconds, still seven whole days, and is kept. The next
    // record is 691200 seconds old, exactly eight days, and is dropped.
    run.Add(RecordAt("U1", 9, 102, kNow - (7 * kDay + 23 * 3600)));
    run.Add(RecordAt("U1", 9, 103, kNow - 8 * kDay));
    ASSERT_TRUE(run.Save(Path()));
    // The file is a four-byte count followed by records of fixed size. All four are written, the
    // old one too, because the age is judged when loading and not when saving.
    EXPECT_EQ(4 + 4 * kIdmsRecordSize, Bytes().size());

    CIdmsRecordBook next;
    ASSERT_TRUE(next.Load(Path(), kNow));
    ASSERT_EQ(3u, next.Count()) << "eight days old is dropped, seven days 23 hours kept";
    // "U1|10|1" sorts before "U1|9|0": channel 10 was written first.
    EXPECT_NE(nullptr, next.Find(L"U1|10|0"));
    // The kept records are numbered afresh in file order, so the key "U1|9|0" of the first run is
    // "U1|9|1" here. A key must not be carried over from one run to the next.
    EXPECT_NE(nullptr, next.Find(L"U1|9|1"));
    EXPECT_NE(nullptr, next.Find(L"U1|9|2"));
    // The dropped record is missing from the count index as well as from the book.
    EXPECT_EQ(0, next.GetAlarmCount("U1", 9, 103));
    EXPECT_EQ(1, next.GetAlarmCount("U1", 9, 102));

    ASSERT_TRUE(next.Save(Path()));
    EXPECT_EQ(4 + 3 * kIdmsRecordSize, Bytes().size());
}

// The handling time is the file's own: one at either end of the time range
// is still dated by its distance from now (the farthest past is dropped, the
// farthest future kept), never by a difference that overflows.
TEST_F(IdmsRecordFileTest, HandlingTimesAtTheEndsOfTheRangeAreDatedWithoutOverflow)
{
    CIdmsRecordBook run;
    // The plain difference, now minus the lowest value, is beyond the largest 64-bit number.
    // Wrapped round it would be negative, look like a time in the future and keep the record.
    run.Add(RecordAt("U1", 0, 101, std::numeric_limits<int64_t>::min()));
    // This lies a little above the lowest value, yet the difference is still 900,000,000 above
    // 2^63. Treating the lowest value alone as a special case would not be enough.
    run.Add(RecordAt("U1", 1, 101, std::numeric_limits<int64_t>::min() + kNow / 2));
    run.Add(RecordAt("U1", 2, 101, std::numeric_limits<int64_t>::max()));
    run.Add(RecordAt("U1", 3, 101, kNow));
    ASSERT_TRUE(run.Save(Path()));

    CIdmsRecordBook next;
    ASSERT_TRUE(next.Load(Path(), kNow));
    EXPECT_EQ(2u, next.Count());
    EXPECT_EQ(0, next.GetAlarmCount("U1", 0, 101));
    EXPECT_EQ(0, next.GetAlarmCount("U1", 1, 101));
    EXPECT_EQ(1, next.GetAlarmCount("U1", 2, 101));
    EXPECT_EQ(1, next.GetAlarmCount("U1", 3, 101));
}

TEST_F(IdmsRecordFileTest, ACountBeyondTheRecordsPresentReadsOnlyThoseAndAFlaggedRecordIsNotIndexed)
{
    tagIdmsRecord flagged = RecordAt("U1", 1, 101, kNow);
    // A nonzero index flag keeps a record out of the counts but not out of the book, and it is
    // stored, so it holds after loading too.
    flagged.indexFlag = 1;
    CIdmsRecordBook run;
    run.Add(RecordAt("U1", 0, 101, kNow));
    run.Add(flagged);
    ASSERT_TRUE(run.Save(Path()));
    {
        // Opening for both reading and writing does not empty the file, so just the count in the
        // first four bytes is replaced and the two records stay.
        std::fstream file(Path(), std::ios::binary | std::ios::in | std::ios::out);
        const int32_t huge = 1'000'000;
        file.write(reinterpret_cast<const char*>(&huge), sizeof(huge));
    }

    CIdmsRecordBook next;
    ASSERT_TRUE(next.Load(Path(), kNow));
    // The count of a million is no more than an upper limit; reading ends with the last record
    // really there, and the load still succeeds.
    EXPECT_EQ(2u, next.Count());
    EXPECT_EQ(1, next.GetAlarmCount("U1", 0, 101));
    EXPECT_EQ(0, next.GetAlarmCount("U1", 1, 101));
}

// The first organisation change of a login reads the file: with none there,
// it finds nothing to change and writes nothing; the run's records are
// written by the save, and read back by the next run.
TEST_F(IdmsRecordFileTest, AMissingFileReadsAsEmptyIsWrittenOnlyByTheSaveAndAnUnreadableOneIsNeverOverwritten)
{
    CIdmsRecordBook fresh;
    // A missing file is no error: the load succeeds, the book counts as loaded, and it is empty.
    ASSERT_TRUE(fresh.Load(Path(), kNow));
    EXPECT_TRUE(fresh.IsLoaded());
    EXPECT_FALSE(std::filesystem::exists(Path())) << "a reading that found nothing wrote the file";
    EXPECT_EQ(0u, fresh.Count());
    fresh.Add(RecordAt("U1", 0, 101, kNow));
    ASSERT_TRUE(fresh.Save(Path()));
    CIdmsRecordBook next;
    ASSERT_TRUE(next.Load(Path(), kNow));
    EXPECT_EQ(1u, next.Count());

    // A folder in the file's place cannot be read as records.
    std::filesystem::remove(Path());
    std::filesystem::create_directory(Path());
    CIdmsRecordBook blocked;
    std::string error;
    EXPECT_FALSE(blocked.Load(Path(), kNow, &error));
    EXPECT_FALSE(error.empty());
    // A record can still be added in memory after the failed load. The save then answers false,
    // and the folder is still in its place.
    blocked.Add(RecordAt("U1", 0, 101, kNow));
    EXPECT_FALSE(blocked.Save(Path(), &error));
    EXPECT_TRUE(std::filesystem::is_directory(Path()));
}

} // namespace
