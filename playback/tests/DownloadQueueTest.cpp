/*
 * Drives a download job slot from raw search results to drawn day map, and checks the file names,
 * request messages and paced file copy that go with it. MergeSearchResults turns records into
 * queue entries with a key, a drawing class and a state; later calls address an entry by that key,
 * because its position can change with the next merge. The day map, the look-up by time and the
 * first record time also need slot.day, which a merge leaves at -1, so tests set it by hand. These
 * answers work in local time, so tests that depend on it pin a time zone first. The copy tests
 * work on real files in a temporary folder named after the process.
 */
#include "core/base/SharedUtils.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/win/CodePage.h"
#include "playback/DownloadQueue.h"
#include "playback/DownloadQueueCopy.h"
#include "playback/DownloadQueueNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr uint32_t kDay = 1774742400;   // 2026-03-29 00:00:00 UTC

// The default record type 6 becomes drawing class 3 in the queue. Source, type and length are the
// same unless a test changes them, so two records with equal times differ by name alone. A name
// too long for the field is cut and still terminated.
RecordFileInfo Record(uint32_t begin, uint32_t end, const char* name, int type = 6, int source = 2)
{
    RecordFileInfo info{};
    info.source = static_cast<uint8_t>(source);
    info.recordType = static_cast<uint8_t>(type);
    info.beginTime = begin;
    info.endTime = end;
    std::snprintf(info.fileName, sizeof(info.fileName), "%s", name);
    info.fileLength = 4096;
    return info;
}

// Gives the names in queue order, so one comparison checks order, duplicates and dropped records
// together.
std::vector<std::string> Names(const DownloadJobSlot& slot)
{
    std::vector<std::string> names;
    for (const DownloadQueueEntry& e : slot.entries)
        names.emplace_back(e.info.fileName);
    return names;
}

} // namespace

TEST(DownloadJobSlotTest, MergeDropsRecordsEndingBeforeTheStretchAndSortsByBegin)
{
    DownloadJobSlot slot;
    const RecordFileInfo batch[] = {Record(kDay + 7200, kDay + 7300, "late"), Record(kDay - 600, kDay - 10, "before"),
                                    Record(kDay + 60, kDay + 120, "early")};
    // The last argument is the earliest end a record may have. "before" ends at kDay - 10 and is
    // dropped, although the batch itself is unsorted and has it in the middle.
    slot.MergeSearchResults(batch, 3, 2, "D1", kDay);
    EXPECT_EQ(Names(slot), (std::vector<std::string>{"early", "late"}));
    EXPECT_EQ(slot.channel, 2);
    EXPECT_STREQ(slot.deviceId, "D1");
    EXPECT_EQ(slot.entries[0].state, DOWNLOAD_IDLE);
    EXPECT_EQ(slot.entries[0].type, 3);
}

// A new search must not disturb a download already asked for. The repeated "a" folds into the
// waiting entry, which keeps its key and state, while "b" differs in name and "c" in record type,
// so both become entries of their own.
TEST(DownloadJobSlotTest, RepeatOfAWaitingEntryKeepsItAndEqualTimesOfDifferentRecordsStayApart)
{
    DownloadJobSlot slot;
    const RecordFileInfo first[] = {Record(kDay + 60, kDay + 120, "a")};
    slot.MergeSearchResults(first, 1, 1, "D1", kDay);
    const int key = slot.entries[0].key;
    const CString target = L"/dl/admin/default.dad";
    slot.SetEntryState(key, DOWNLOAD_WAITING, &target);
    // The waiting entry survives this clean-up, so the second merge still finds something to match
    // "a" against.
    slot.RemoveIdleEntries();
    const RecordFileInfo second[] = {Record(kDay + 60, kDay + 120, "a"), Record(kDay + 60, kDay + 120, "b"),
                                     Record(kDay + 60, kDay + 120, "c", 3)};
    slot.MergeSearchResults(second, 3, 1, "D1", kDay);
    ASSERT_EQ(Names(slot), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(slot.entries[0].key, key);
    EXPECT_EQ(slot.entries[0].state, DOWNLOAD_WAITING);
    // Two idle entries beside one waiting entry still make the slot waiting.
    EXPECT_EQ(slot.GetStatus(), QUEUE_WAITING);
}

// A search's batches in time order go to the end of the queue; batches out of
// order, and a queue a clamp has put out of order, are sorted in: either way
// the queue is the one the batches give together.
TEST(DownloadJobSlotTest, BatchesInAnyOrderGiveTheQueueInBeginOrder)
{
    ScopedTimeZone zone{"UTC"};
    // Neighbouring batches overlap: "b" is in the first two and "c" in the last two, and each must
    // end up in the queue once. The last batch is also out of order in itself. "b" and "b2" begin
    // together and keep the order in which they arrived.
    const std::vector<std::vector<RecordFileInfo>> batches = {
        {Record(kDay + 60, kDay + 120, "a"), Record(kDay + 300, kDay + 360, "b")},
        {Record(kDay + 300, kDay + 360, "b"), Record(kDay + 300, kDay + 360, "b2"), Record(kDay + 600, kDay + 660, "c")},
        {Record(kDay + 900, kDay + 960, "d"), Record(kDay + 600, kDay + 660, "c")},
    };
    const std::vector<std::string> expected = {"a", "b", "b2", "c", "d"};
    for (const bool reversed : {false, true}) {
        SCOPED_TRACE(reversed ? "newest batch first" : "oldest batch first");
        DownloadJobSlot slot;
        for (size_t i = 0; i < batches.size(); ++i) {
            const std::vector<RecordFileInfo>& batch = batches[reversed ? batches.size() - 1 - i : i];
            slot.MergeSearchResults(batch.data(), static_cast<int>(batch.size()), 1, "D1", kDay);
        }
        EXPECT_EQ(Names(slot), expected);
    }
    // Second half: a clamp changes times but does not move the entry. "a" goes from begin 60 to
    // 400 and stays in front of "b" at 300, so the first record time has to come from a search
    // through the entries, not from the front one. The next merge then sorts the whole queue to
    // 300, 400, 600, 900.
    DownloadJobSlot slot;
    slot.MergeSearchResults(batches[0].data(), 2, 1, "D1", kDay);
    // Without a day GetFirstRecordTime answers -1, whatever the queue holds.
    slot.day = DaysSince2000(kDay + 60);
    __time64_t first = 0;
    ASSERT_EQ(slot.GetFirstRecordTime(&first), 1);
    EXPECT_EQ(first, kDay + 60);
    slot.ClampEntryTimes(slot.entries[0].key, kDay + 400, kDay + 1000);
    ASSERT_EQ(slot.GetFirstRecordTime(&first), 1);
    EXPECT_EQ(first, kDay + 300) << "the clamped entry starts after the other";
    slot.MergeSearchResults(batches[2].data(), 2, 1, "D1", kDay);
    EXPECT_EQ(Names(slot), (std::vector<std::string>{"b", "a", "c", "d"}));
}

// The slot's status is worked out from its entries: a running entry outranks a waiting one, and
// the finished status is checked here with both entries finished. An empty queue and one with idle
// entries alone give the same answer.
TEST(DownloadJobSlotTest, StatusFollowsTheStates)
{
    DownloadJobSlot slot;
    EXPECT_EQ(slot.GetStatus(), QUEUE_EMPTY_OR_IDLE);
    const RecordFileInfo batch[] = {Record(kDay + 60, kDay + 120, "a"), Record(kDay + 600, kDay + 700, "b")};
    slot.MergeSearchResults(batch, 2, 1, "D1", kDay);
    // Keys are taken once and used for the later state changes, since they name an entry
    // independently of its index.
    const int a = slot.entries[0].key, b = slot.entries[1].key;
    EXPECT_EQ(slot.GetStatus(), QUEUE_EMPTY_OR_IDLE);
    slot.SetEntryState(a, DOWNLOAD_WAITING, nullptr);
    EXPECT_EQ(slot.GetStatus(), QUEUE_WAITING);
    slot.SetEntryState(b, DOWNLOAD_RUNNING, nullptr);
    EXPECT_EQ(slot.GetStatus(), QUEUE_DOWNLOADING);
    slot.SetEntryState(a, DOWNLOAD_FINISHED, nullptr);
    slot.SetEntryState(b, DOWNLOAD_FINISHED, nullptr);
    EXPECT_EQ(slot.GetStatus(), QUEUE_ALL_FINISHED);
    // Finished entries go as well as idle ones, which is why the queue is empty here.
    slot.RemoveIdleEntries();
    EXPECT_TRUE(slot.entries.empty());
}

// The new begin is the later of the two begins and the new end the earlier of the two ends. From
// 600..1200, clamping to 0..900 gives 600..900, and clamping that to 700..2000 gives 700..900; a
// wider range never brings back time already cut off.
TEST(DownloadJobSlotTest, ClampNarrowsOnlyInward)
{
    DownloadJobSlot slot;
    const RecordFileInfo batch[] = {Record(kDay + 600, kDay + 1200, "a")};
    slot.MergeSearchResults(batch, 1, 1, "D1", kDay);
    const int key = slot.entries[0].key;
    slot.ClampEntryTimes(key, kDay, kDay + 900);
    EXPECT_EQ(slot.entries[0].info.beginTime, kDay + 600);
    EXPECT_EQ(slot.entries[0].info.endTime, kDay + 900);
    slot.ClampEntryTimes(key, kDay + 700, kDay + 2000);
    EXPECT_EQ(slot.entries[0].info.beginTime, kDay + 700);
    EXPECT_EQ(slot.entries[0].info.endTime, kDay + 900);
}

// Minutes are counted from local midnight and the end minute is included: 60 to 300 seconds marks
// minutes 1 to 5 with class 3. Record type 2 is class 5 and wins at minute 2. Record type 4 has
// class -1, which must leave minute 10 at 0 instead of writing the -1 into the map.
TEST(DownloadJobSlotTest, DayMapMarksMinutesWithTheHighestClassAndNeverMinusOne)
{
    ScopedTimeZone zone{"UTC"};
    DownloadJobSlot slot;
    const RecordFileInfo batch[] = {Record(kDay + 60, kDay + 300, "normal", 6), Record(kDay + 120, kDay + 180, "ext", 2),
                                    Record(kDay + 600, kDay + 700, "other", 4)};
    slot.MergeSearchResults(batch, 3, 1, "D1", kDay);
    DayRecordMap map;
    slot.BuildDayRecordMap(&map);
    EXPECT_EQ(map.minute[0], 0) << "no day searched yet";
    slot.day = DaysSince2000(kDay);
    slot.BuildDayRecordMap(&map);
    EXPECT_EQ(map.minute[1], 3);
    EXPECT_EQ(map.minute[2], 5);
    EXPECT_EQ(map.minute[5], 3);
    EXPECT_EQ(map.minute[10], 0);
    DownloadQueueEntry found;
    // 150 seconds lies in both "normal" and "ext"; the look-up prefers the higher class, as the
    // map does, so what is found matches what is drawn.
    ASSERT_EQ(slot.FindEntryAt(kDay + 150, &found), 1);
    EXPECT_STREQ(found.info.fileName, "ext");
    __time64_t first = 0;
    ASSERT_EQ(slot.GetFirstRecordTime(&first), 1);
    EXPECT_EQ(first, kDay + 60);
}

// One row of the naming table. The label becomes part of the test's name, so it must be unique and
// may hold only letters, digits and underscores.
struct NameCase
{
    const char* label;
    const wchar_t* department;
    const wchar_t* device;
    const wchar_t* deviceId;
    bool ipc;
    const wchar_t* channel;
    const wchar_t* expected;
};

class DownloadBaseNameTest : public testing::TestWithParam<NameCase>
{
};

// The numbers and times are the same for every row: department 3, channel 2, 01:00:00 to 01:30:00.
// A difference between expected names therefore comes from the texts and the ipc flag. The zone is
// pinned because the name carries local time.
TEST_P(DownloadBaseNameTest, NamesTheRecording)
{
    ScopedTimeZone zone{"UTC"};
    const NameCase& c = GetParam();
    tagDownloadNameParts parts;
    parts.departmentName = c.department;
    parts.departmentNumber = 3;
    parts.deviceName = c.device;
    parts.deviceId = c.deviceId;
    parts.ipc = c.ipc;
    parts.channelName = c.channel;
    parts.channelNumber = 2;
    parts.begin = kDay + 3600;
    parts.end = kDay + 5400;
    EXPECT_EQ(std::wstring(MakeDownloadBaseName(parts).GetString()), c.expected);
}

// With ipc set, the channel part repeats the device name with number 0, and the given channel name
// and number are left out. In the last row slash, backslash and colon each become an underscore,
// and ".." becomes "_.", so a name from outside cannot add a folder level or point to the parent
// folder.
INSTANTIATE_TEST_SUITE_P(
    Cases, DownloadBaseNameTest,
    testing::Values(
        NameCase{"Ordinary", L"North", L"Gate", L"D0042", false, L"Lane2",
                 L"North(3)_Gate(D0042)_Lane2(2)_20260329010000-20260329013000"},
        NameCase{"Ipc", L"North", L"Lobby", L"D7", true, L"ignored",
                 L"North(3)_Lobby(D7)_Lobby(0)_20260329010000-20260329013000"},
        NameCase{"Separators", L"a/b", L"..", L"x\\y", false, L"c:d",
                 L"a_b(3)__.(x_y)_c_d(2)_20260329010000-20260329013000"}),
    [](const testing::TestParamInfo<NameCase>& info) { return std::string(info.param.label); });

// The tag must match as a whole and in lower case: "HIK" and "hikx" get the fallback .dad, not
// .hik.
TEST(DownloadNamesTest, MakerExtensionsAreExactAndCaseSensitive)
{
    const std::pair<const char*, const wchar_t*> cases[] = {
        {"dahua", L".dh"}, {"hik", L".hik"}, {"zl", L".zl"}, {"xm", L".xm"},     {"bk", L".bk"},
        {"qy", L".qy"},    {"tvt", L".tvt"}, {"HIK", L".dad"}, {"hikx", L".dad"}, {"", L".dad"}};
    for (const auto& [tag, extension] : cases)
        EXPECT_EQ(std::wstring(MakerExtension(tag).GetString()), extension) << tag;
}

// Shanghai is eight hours ahead of UTC. kDay - 3600 is 23:00 UTC on the 28th but 07:00 local on
// the 29th, and kDay + 16 hours is exactly local midnight of the 30th. A folder named by the UTC
// date would be wrong for both.
TEST(DownloadNamesTest, DayFolderIsTheLocalBeginDate)
{
    ScopedTimeZone zone{"Asia/Shanghai"};
    EXPECT_EQ(std::wstring(DayFolderName(kDay - 3600).GetString()), L"20260329");
    EXPECT_EQ(std::wstring(DayFolderName(kDay + 16 * 3600).GetString()), L"20260330");
}

// The folder keeps its trailing slash and the extension its dot, so folder plus file gives the
// path back. A bare file name is refused, and so is a file directly under the root.
TEST(DownloadNamesTest, SplitNeedsAFolder)
{
    tagTargetSplit split;
    ASSERT_TRUE(SplitTargetPath(L"/dl/admin/default.dad", &split));
    EXPECT_EQ(std::wstring(split.folder.GetString()), L"/dl/admin/");
    EXPECT_EQ(std::wstring(split.file.GetString()), L"default.dad");
    EXPECT_EQ(std::wstring(split.extension.GetString()), L".dad");
    EXPECT_FALSE(SplitTargetPath(L"default.dad", &split));
    EXPECT_FALSE(SplitTargetPath(L"/default.dad", &split));
}

TEST(DownloadRequestsTest, StartRequestCarriesKeySlotBlockAndPathAndRefusesTooLongAPath)
{
    tagLogicMsg request{};
    // The key is wider than its 16-bit field, so just the low half travels: 0x1234A arrives as
    // 0x234A. Code that matches a message to an entry has to compare the low 16 bits.
    ASSERT_TRUE(BuildDownloadStartRequest(0x1234A, 2, "D1", 77, L"/dl/a.dad", &request));
    EXPECT_EQ(request.code, DORVAN_START_DOWNLOAD);
    EXPECT_EQ(static_cast<uint16_t>(request.GetInt16(DownloadField::kKey)), 0x234A);
    EXPECT_EQ(request.GetInt16(DownloadField::kSlot), 0);
    EXPECT_EQ(request.GetInt(DownloadField::kChannel), 2);
    EXPECT_EQ(request.GetInt(DownloadField::kInfoBlock), 77);
    EXPECT_EQ(request.GetDeviceId(), "D1");
    EXPECT_EQ(request.GetText(DownloadField::kPath, DownloadField::kPathBytes), "/dl/a.dad");
    // 1101 characters do not fit the path field; the builder must refuse instead of sending a cut
    // path, which would name a different file.
    CString longPath = L"/";
    for (int i = 0; i < 1100; ++i)
        longPath += L"x";
    EXPECT_FALSE(BuildDownloadStartRequest(11, 2, "D1", 77, longPath, &request));

    const RecordFileInfo info = Record(kDay, kDay + 60, "f");
    // Unlike the start request, which refers to the record by an info block number, the stop
    // request carries the record's bytes in the message itself.
    const tagLogicMsg stop = BuildDownloadStopRequest(12, 3, "D2", info);
    RecordFileInfo copied{};
    ASSERT_TRUE(stop.GetBytes(DownloadField::kInfo, &copied, sizeof(copied)));
    EXPECT_EQ(copied.beginTime, info.beginTime);
    EXPECT_EQ(stop.GetInt(DownloadField::kChannel), 3);
}

// Gives each test a fresh copier and a 5 MiB source, with a target path at which nothing exists
// yet. The folder name holds the process id, so test processes running side by side do not share
// files.
class DownloadCopyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_folder = std::filesystem::temp_directory_path() / ("kavo-copy-" + std::to_string(getpid()));
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        m_source = (m_folder / "centre.ts").string();
        m_target = (m_folder / "out.hik").string();
        // The stream closes when SetUp returns, so the whole source is on disk before a test
        // starts. The i / 1000 term shifts the pattern as it goes on; i * 7 alone would repeat
        // every 256 bytes, and 2 MiB blocks written in the wrong order would still compare equal.
        std::ofstream out(m_source, std::ios::binary);
        for (int i = 0; i < 5 * 1024 * 1024; ++i)
            out.put(static_cast<char>(i * 7 + i / 1000));
    }
    void TearDown() override
    {
        // Gives back the rights that the read-only test takes away. This overload throws when the
        // path is missing, so a test that removes the source has to put a file there again before
        // it ends.
        std::filesystem::permissions(m_source, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add);
        std::filesystem::remove_all(m_folder);
    }
    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::filesystem::path m_folder;
    std::string m_source;
    std::string m_target;
    CDownloadCopy m_copy;
};

// A tick moves at most 2 MiB, so 5 MiB go as 2, 2 and 1. The third tick both copies the remainder
// and finishes the job; no extra tick is needed to report the end.
TEST_F(DownloadCopyTest, FiveMegabytesTakeThreeTicksAndCopyByteForByte)
{
    std::filesystem::permissions(m_source, std::filesystem::perms::owner_read,
                                 std::filesystem::perm_options::replace);
    ASSERT_TRUE(m_copy.Start(m_source, m_target, 11)) << "a read-only source copies";
    EXPECT_EQ(m_copy.SourceLength(), 5 * 1024 * 1024);
    EXPECT_EQ(m_copy.Tick(), CDownloadCopy::COPY_MORE);
    EXPECT_EQ(m_copy.BytesRead(), 2 * 1024 * 1024);
    EXPECT_EQ(m_copy.Tick(), CDownloadCopy::COPY_MORE);
    EXPECT_FALSE(std::filesystem::exists(m_target)) << "the target appears only once complete";
    EXPECT_EQ(m_copy.Tick(), CDownloadCopy::COPY_DONE);
    EXPECT_EQ(m_copy.BytesWritten(), 5 * 1024 * 1024);
    EXPECT_FALSE(m_copy.Running());
    EXPECT_EQ(Read(m_target), Read(m_source));
}

// The queue gives a copy a free name; a file that has the name all the same
// is never replaced.
TEST_F(DownloadCopyTest, AnExistingTargetIsNeverReplaced)
{
    // The temporary stream is closed at the end of this statement, so the old content is on disk
    // before Start looks at the target.
    std::ofstream(m_target) << "an older download of a different length";
    EXPECT_FALSE(m_copy.Start(m_source, m_target, 11));
    EXPECT_EQ(Read(m_target), "an older download of a different length");
    EXPECT_FALSE(std::filesystem::exists(m_target + ".part"));
}

TEST_F(DownloadCopyTest, RefusesMissingSourcesFoldersAndTheTargetItself)
{
    EXPECT_FALSE(m_copy.Start((m_folder / "gone.ts").string(), m_target, 11));
    EXPECT_FALSE(m_copy.Start(m_folder.string(), m_target, 11));
    EXPECT_FALSE(m_copy.Start(m_source, m_source, 11));
    EXPECT_FALSE(m_copy.Start(m_source, (m_folder / "no" / "such" / "x.hik").string(), 11));
    // A refused Start must leave no job behind; after four refusals the copier is still idle.
    EXPECT_EQ(m_copy.Tick(), CDownloadCopy::COPY_IDLE);
}

TEST_F(DownloadCopyTest, ASourceGoneMidwayFailsAndLeavesNoTarget)
{
    ASSERT_TRUE(m_copy.Start(m_source, m_target, 11));
    EXPECT_EQ(m_copy.Tick(), CDownloadCopy::COPY_MORE);
    // On POSIX a handle opened earlier can go on reading a removed file, so reading on through it
    // would not produce the failure expected here.
    std::filesystem::remove(m_source);
    EXPECT_EQ(m_copy.Tick(), CDownloadCopy::COPY_FAILED);
    EXPECT_FALSE(std::filesystem::exists(m_target));
    // A failed copy also removes its partial file, not just the final name.
    EXPECT_FALSE(std::filesystem::exists(m_target + ".part"));
    // Puts a file back for TearDown, whose permissions call would throw without one.
    std::ofstream(m_source) << "x";
}

// The queue read against local days: entries of other days and across
// midnight, key numbers and look-ups, in a zone east of UTC.
namespace {

// Turns a local wall-clock time into epoch seconds, so the result depends on the zone in force at
// the call; in Shanghai 2026-03-29 00:00 is kDay - 28800. The -1 leaves it to the library to
// decide whether daylight saving applies.
__time64_t Local(int year, int month, int day, int hour, int minute, int second = 0)
{
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::mktime(&t);
}

RecordFileInfo Info(__time64_t begin, __time64_t end, int recordType, const char* name = "f", int length = 100)
{
    RecordFileInfo info{};
    info.source = 2;
    info.recordType = static_cast<uint8_t>(recordType);
    info.beginTime = static_cast<uint32_t>(begin);
    info.endTime = static_cast<uint32_t>(end);
    std::snprintf(info.fileName, sizeof(info.fileName), "%s", name);
    info.fileLength = length;
    return info;
}

// Builds a queue entry directly, without a merge. The drawing class is given as it is, while the
// record type inside stays 6, so the two need not agree; tests of the map and look-ups go by the
// class.
DownloadQueueEntry Entry(__time64_t begin, __time64_t end, int type, int state = DOWNLOAD_IDLE, int key = 0)
{
    DownloadQueueEntry e;
    e.info = Info(begin, end, 6);
    e.type = type;
    e.state = state;
    e.key = key;
    return e;
}

// In a zone eight hours east of UTC, local midnight falls at 16:00 UTC of the day before, so day
// arithmetic done in UTC gives wrong answers here. The zone member is set up before a test body
// runs, which the calls to Local rely on.
class DownloadJobSlotDayTest : public testing::Test
{
protected:
    ScopedTimeZone m_zone{"Asia/Shanghai"};
    DownloadJobSlot slot;
};

// Four record types have a drawing class; the others tried here give -1, meaning not drawn. The
// class numbers do not follow the order of the record types: 2 gives the highest, 5.
TEST_F(DownloadJobSlotDayTest, TheRecordTypeByteGivesTheDrawingClass)
{
    const int expected[][2] = {{2, 5}, {3, 4}, {5, 2}, {6, 3}, {1, -1}, {4, -1}, {7, -1}, {8, -1}, {0, -1}};
    for (const auto& c : expected)
        EXPECT_EQ(DownloadTypeOfRecordType(c[0]), c[1]) << "record type " << c[0];
}

TEST_F(DownloadJobSlotDayTest, ARecordEndingBeforeTheStretchIsDroppedButUsesUpItsKey)
{
    const __time64_t stretch = Local(2026, 3, 29, 10, 0);
    const RecordFileInfo batch[] = {
        Info(stretch - 600, stretch, 6, "a"),        // ends at the stretch begin: kept
        Info(stretch - 600, stretch - 1, 6, "b"),    // ends before: dropped
        Info(stretch + 60, stretch + 600, 3, "c"),
    };
    slot.MergeSearchResults(batch, 3, 4, "D7", static_cast<uint32_t>(stretch));
    ASSERT_EQ(slot.entries.size(), 2u);
    EXPECT_EQ(slot.channel, 4);
    EXPECT_STREQ(slot.deviceId, "D7");
    EXPECT_STREQ(slot.entries[0].info.fileName, "a");
    EXPECT_STREQ(slot.entries[1].info.fileName, "c");
    EXPECT_EQ(slot.entries[1].key, SequenceIdAfter(SequenceIdAfter(slot.entries[0].key)))
        << "the dropped record's key number is used up all the same";
    // Record type 3 is drawing class 4. The channel and device of the search are written to the
    // slot and to the entries as well.
    EXPECT_EQ(slot.entries[1].type, 4);
    EXPECT_EQ(slot.entries[0].state, DOWNLOAD_IDLE);
    EXPECT_EQ(slot.entries[0].channel, 4);
    EXPECT_STREQ(slot.entries[0].deviceId, "D7");
}

// A merge also folds twins already in the queue, even when the new record has nothing to do with
// them. The front entry keeps its place but takes key 200 and the waiting state, so whoever holds
// the waiting entry's key can still reach it.
TEST_F(DownloadJobSlotDayTest, AnIdleEntryTakesOverTheStateAndKeyOfAWaitingTwinBehindIt)
{
    const __time64_t t = Local(2026, 3, 29, 8, 0);
    DownloadQueueEntry idle = Entry(t, t + 600, 3, DOWNLOAD_IDLE, 100);
    DownloadQueueEntry waiting = Entry(t, t + 600, 3, DOWNLOAD_WAITING, 200);
    slot.entries = {idle, waiting};
    const RecordFileInfo other[] = {Info(t + 3600, t + 4000, 6, "other")};
    slot.MergeSearchResults(other, 1, 0, "", 0);
    ASSERT_EQ(slot.entries.size(), 2u);
    EXPECT_EQ(slot.entries[0].key, 200);
    EXPECT_EQ(slot.entries[0].state, DOWNLOAD_WAITING);
}

TEST_F(DownloadJobSlotDayTest, TheDayMapCutsEntriesCrossingMidnightAtTheDayEdges)
{
    slot.day = DaysSince2000(Local(2026, 3, 29, 12, 0));
    // In minutes of the day these are 0..90 with class 3, 1430..1439 with class 4, 600..605 with
    // class 5, an undrawn one at 60..70, and 80..100 with class 2. The last overlaps the first at
    // 80..90, where class 3 wins although class 2 comes later in the queue.
    slot.entries = {
        Entry(Local(2026, 3, 28, 23, 0), Local(2026, 3, 29, 1, 30), 3, DOWNLOAD_IDLE, 1),
        Entry(Local(2026, 3, 29, 23, 50), Local(2026, 3, 30, 0, 10), 4, DOWNLOAD_IDLE, 2),
        Entry(Local(2026, 3, 31, 10, 0), Local(2026, 3, 31, 10, 5), 5, DOWNLOAD_IDLE, 3),
        Entry(Local(2026, 3, 29, 1, 0), Local(2026, 3, 29, 1, 10), -1, DOWNLOAD_IDLE, 4),
        Entry(Local(2026, 3, 29, 1, 20), Local(2026, 3, 29, 1, 40), 2, DOWNLOAD_IDLE, 5),
    };
    DayRecordMap map;
    slot.BuildDayRecordMap(&map);
    EXPECT_EQ(map.minute[0], 3) << "begins the day before: from minute 0";
    EXPECT_EQ(map.minute[90], 3);
    EXPECT_EQ(map.minute[91], 2) << "type 2 where the greater type 3 does not lie";
    EXPECT_EQ(map.minute[100], 2);
    EXPECT_EQ(map.minute[101], 0);
    EXPECT_EQ(map.minute[1429], 0);
    EXPECT_EQ(map.minute[1430], 4);
    EXPECT_EQ(map.minute[1439], 4) << "ends the day after: to minute 1439";
    EXPECT_EQ(map.minute[600], 5) << "an entry of another day keeps its times of day";
    EXPECT_EQ(map.minute[605], 5);
    EXPECT_EQ(map.minute[606], 0);

    slot.day = -1;
    DayRecordMap none;
    // The stale value shows that the map is cleared even when there is no day to draw.
    none.minute[5] = 9;
    slot.BuildDayRecordMap(&none);
    EXPECT_EQ(none.minute[5], 0) << "day -1: all zeros";
}

// 10:35 lies in all three entries; keys 2 and 3 share the greatest class 4, and the one earlier in
// the queue is taken. At 10:50 both have ended and the class 3 entry is left.
TEST_F(DownloadJobSlotDayTest, FindEntryAtTakesTheFirstOfTheGreatestTypeByTimeOfDay)
{
    slot.day = DaysSince2000(Local(2026, 3, 29, 12, 0));
    slot.entries = {
        Entry(Local(2026, 3, 29, 10, 0), Local(2026, 3, 29, 11, 0), 3, DOWNLOAD_IDLE, 1),
        Entry(Local(2026, 3, 29, 10, 30), Local(2026, 3, 29, 10, 45), 4, DOWNLOAD_IDLE, 2),
        Entry(Local(2026, 3, 29, 10, 31), Local(2026, 3, 29, 10, 40), 4, DOWNLOAD_IDLE, 3),
    };
    DownloadQueueEntry found;
    ASSERT_EQ(slot.FindEntryAt(Local(2026, 5, 1, 10, 35), &found), 1) << "only the time of day counts";
    EXPECT_EQ(found.key, 2);
    ASSERT_EQ(slot.FindEntryAt(Local(2026, 3, 29, 10, 50), &found), 1);
    EXPECT_EQ(found.key, 1);
    EXPECT_EQ(slot.FindEntryAt(Local(2026, 3, 29, 12, 0), &found), -1);
    slot.day = -1;
    EXPECT_EQ(slot.FindEntryAt(Local(2026, 3, 29, 10, 35), &found), -1);
}

// The entry from 23:00 the day before is cut to the day's start, so midnight beats 09:00 although
// that entry stands second in the queue. Once it is popped, 09:00 is the answer.
TEST_F(DownloadJobSlotDayTest, FirstRecordTimeOfAnEntryFromTheDayBeforeIsMidnight)
{
    __time64_t first = 0;
    slot.day = DaysSince2000(Local(2026, 3, 29, 12, 0));
    EXPECT_EQ(slot.GetFirstRecordTime(&first), -1) << "empty queue";
    slot.entries = {
        Entry(Local(2026, 3, 29, 9, 0), Local(2026, 3, 29, 9, 30), 3, DOWNLOAD_IDLE, 1),
        Entry(Local(2026, 3, 28, 23, 0), Local(2026, 3, 29, 1, 0), 3, DOWNLOAD_IDLE, 2),
    };
    ASSERT_EQ(slot.GetFirstRecordTime(&first), 1);
    EXPECT_EQ(first, Local(2026, 3, 29, 0, 0, 0));
    slot.entries.pop_back();
    ASSERT_EQ(slot.GetFirstRecordTime(&first), 1);
    EXPECT_EQ(first, Local(2026, 3, 29, 9, 0));
    slot.day = -1;
    EXPECT_EQ(slot.GetFirstRecordTime(&first), -1);
}

TEST_F(DownloadJobSlotDayTest, KeyLookUpsAnswerMinusOneForAnUnknownKey)
{
    DownloadQueueEntry out;
    EXPECT_EQ(slot.GetEntryByKey(5, &out), -1);
    EXPECT_EQ(slot.GetEntryState(5), -1);
    slot.entries = {Entry(0, 60, 3, DOWNLOAD_IDLE, 5)};
    slot.SetEntryState(5, DOWNLOAD_WAITING, nullptr);
    EXPECT_EQ(slot.GetEntryState(5), DOWNLOAD_WAITING);
    EXPECT_TRUE(slot.entries[0].targetPath.IsEmpty()) << "no path given: the target stays";
}

// Overload for the identity tests: a ten-minute record whose name field holds a maker tag. The
// other Info needs at least three arguments, so a call with one always lands here.
RecordFileInfo Info(uint32_t begin)
{
    RecordFileInfo info{};
    info.source = 2;
    info.recordType = 6;
    info.beginTime = begin;
    info.endTime = begin + 600;
    std::snprintf(info.fileName, sizeof info.fileName, "dahua");
    info.fileLength = 100;
    return info;
}

// Two records are the same when begin, end, source, record type, length, name, channel and device
// all agree. Each row changes one of these and expects two entries; the first changes nothing and
// expects one. If a field were left out of the comparison, a search could swallow a different
// recording.
TEST(DownloadJobSlotTest, EveryFieldOfTheIdentityKeepsTwoRecordsApart)
{
    const uint32_t t = static_cast<uint32_t>(kDay + 3 * 3600);
    struct Case
    {
        const char* name;
        void (*change)(RecordFileInfo&);
        int channel;
        const char* device;
        size_t entries;
    } cases[] = {
        {"identical", [](RecordFileInfo&) {}, 1, "D1", 1},
        {"begin", [](RecordFileInfo& i) { i.beginTime -= 1; }, 1, "D1", 2},
        {"end", [](RecordFileInfo& i) { i.endTime += 1; }, 1, "D1", 2},
        {"source", [](RecordFileInfo& i) { i.source = 3; }, 1, "D1", 2},
        {"record type", [](RecordFileInfo& i) { i.recordType = 3; }, 1, "D1", 2},
        {"file length", [](RecordFileInfo& i) { i.fileLength = 101; }, 1, "D1", 2},
        {"maker tag", [](RecordFileInfo& i) { std::snprintf(i.fileName, sizeof i.fileName, "hik"); }, 1, "D1", 2},
        {"channel", [](RecordFileInfo&) {}, 2, "D1", 2},
        {"device", [](RecordFileInfo&) {}, 1, "D9", 2},
    };
    for (const Case& c : cases) {
        DownloadJobSlot slot;
        const RecordFileInfo first = Info(t);
        // The stretch begins 100 seconds before the record, so nothing is dropped for its end and
        // the count depends on the comparison alone.
        slot.MergeSearchResults(&first, 1, 1, "D1", t - 100);
        RecordFileInfo second = Info(t);
        c.change(second);
        slot.MergeSearchResults(&second, 1, c.channel, c.device, t - 100);
        EXPECT_EQ(slot.entries.size(), c.entries) << c.name;
    }
}

// The merge fills the queue but sets no day, so the entry is there and the three answers that
// depend on the day still stay empty.
TEST(DownloadJobSlotTest, NoDaySearchedAnswersNothing)
{
    DownloadJobSlot slot;
    const RecordFileInfo info = Info(static_cast<uint32_t>(kDay + 3 * 3600));
    slot.MergeSearchResults(&info, 1, 1, "D1", 0);
    ASSERT_EQ(slot.entries.size(), 1u);
    ASSERT_EQ(slot.day, -1);
    DayRecordMap map;
    // Filled with 7 beforehand, so the zeros checked below must have been written by
    // BuildDayRecordMap.
    std::fill(std::begin(map.minute), std::end(map.minute), static_cast<int8_t>(7));
    slot.BuildDayRecordMap(&map);
    EXPECT_TRUE(std::all_of(std::begin(map.minute), std::end(map.minute), [](int8_t m) { return m == 0; }))
        << "day -1: all zeros";
    DownloadQueueEntry entry;
    EXPECT_EQ(slot.FindEntryAt(kDay + 3 * 3600 + 60, &entry), -1);
    __time64_t first = 0;
    EXPECT_EQ(slot.GetFirstRecordTime(&first), -1);
}

TEST(DownloadJobSlotTest, ARecordEndingAtTheStretchBeginIsKept)
{
    const uint32_t t = static_cast<uint32_t>(kDay + 3 * 3600);
    struct Case
    {
        uint32_t minEnd;
        // The record ends at t + 600, so a limit equal to that keeps it and one second more drops
        // it. 0x80000000 checks that the limit is compared as unsigned: read as a signed 32-bit
        // number it would be negative and the record would wrongly stay.
        size_t kept;
    } cases[] = {{t + 599, 1}, {t + 600, 1}, {t + 601, 0}, {0x80000000u, 0}};
    for (const Case& c : cases) {
        DownloadJobSlot slot;
        const RecordFileInfo info = Info(t);   // ends at t + 600
        slot.MergeSearchResults(&info, 1, 1, "D1", c.minEnd);
        EXPECT_EQ(slot.entries.size(), c.kept) << c.minEnd;
    }
}

} // namespace
