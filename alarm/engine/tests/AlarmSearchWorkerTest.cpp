/*
 * Checks how the search worker parses a record line and tests it against the conditions, how it
 * keys results, how it goes through kept records and day files, and which kept lookups each scope
 * asks for. The worker tests start from DayConditions(), adjust the copy and build a worker with
 * MakeWorker(), which adds what it finds to a results map owned by the test. A result key joins
 * time, device id, channel, kind and a counter, so that like records do not replace one another.
 * The lookup tests need no worker and call BuildKeptLookups with made-up source counts.
 */
#include "alarm/engine/AlarmSearchWorker.h"
#include "core/base/LocalHourCache.h"

#include "platform/win/Time.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <ostream>

namespace {

// Gives one kind a second name, so that a file written in another language can be matched; other
// keys come back unchanged.
std::wstring Translated(const wchar_t* key)
{
    if (std::wstring(key) == L"Video Lose")
        return L"Perte video";
    return key;
}

// The window runs from 09:00:00 to 11:00:00, so the 10:00:00 of kGood lies well inside it. Each
// caller gets its own copy to change.
tagAlarmSearchConditions DayConditions()
{
    tagAlarmSearchConditions c;
    c.scope = 1;
    c.sourceId = "D001";
    c.kindFilter = 0;
    c.statusFilter = kAlarmSearchAnyStatus;
    c.begin = SystemLocalTime(2020, 1, 1, 9, 0, 0);
    c.end = SystemLocalTime(2020, 1, 1, 11, 0, 0);
    return c;
}

CAlarmSearchWorker MakeWorker(const tagAlarmSearchConditions& c)
{
    return CAlarmSearchWorker(c, CAlarmSearchWorker::KindTexts({Translated}));
}

// The fields are device with id, channel with number, one the tests leave at x, kind, start time,
// end time and confirmation time. The last two are empty here, which makes the record an
// unconfirmed one.
const std::string kGood = "Cam1(D001)/tCh1(1)/tx/tVideo Lose/t2020-01-01 10:00:00/t/t/t";

struct LineCase
{
    const char* name;
    std::string line;
    int scope;
    int sourceNo;
    int kindFilter;
    int statusFilter;
    // 0 when no test turned the line down, -1 when a condition rejected it, -2 when the line is
    // damaged.
    int result;
    // Kept apart from result because 0 does not mean stored: a line with an empty or unreadable
    // start time gives 0 and no entry.
    bool found;
};

std::ostream& operator<<(std::ostream& out, const LineCase& c)
{
    return out << c.name;
}

class AlarmSearchLine : public testing::TestWithParam<LineCase>
{
};

TEST_P(AlarmSearchLine, TestsEveryFieldInOrder)
{
    const LineCase& p = GetParam();
    tagAlarmSearchConditions c = DayConditions();
    c.scope = p.scope;
    c.sourceNo = p.sourceNo;
    c.kindFilter = p.kindFilter;
    c.statusFilter = p.statusFilter;
    c.deptDevices = {"D001"};
    AlarmSearchResults results;
    EXPECT_EQ(MakeWorker(c).ParseRecordLine(p.line, results), p.result);
    EXPECT_EQ(results.size(), p.found ? 1u : 0u);
}

// 60 characters, a field of 1000 and its two-character end make 1062. The case expects the line to
// be refused as damaged rather than cut.
const std::string kLong = "Cam1(D001)/tCh1(1)/tx/tVideo Lose/t2020-01-01 10:00:00/t/t/t" + std::string(1000, 'x') + "/t";

// The cases pin the edges of each test. Both ends of the window are inside it: 09:00:00 and
// 11:00:00 are found, 11:00:01 is rejected. A channel number is compared whole, so (12) does not
// answer a search for 2. A test whose field is absent is skipped, not failed: a device without
// parentheses passes the source test, and a line that ends after the start time passes the
// confirmation test. The case names become part of the test names, so they must be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(
    Lines, AlarmSearchLine,
    testing::Values(
        LineCase{"NotConfirmedFoundAsNoConfirm", kGood, 1, 0, 1, kAlarmSearchNotConfirmed, 0, true},
        LineCase{"NotConfirmedRejectedAsAlarmOk", kGood, 1, 0, 1, kAlarmSearchConfirmed, -1, false},
        LineCase{"ConfirmedRejectedAsNoConfirm",
                 "Cam1(D001)/tCh1(1)/tx/tVideo Lose/t2020-01-01 10:00:00/t/t2020-01-01 10:05:00/t", 1, 0, 0,
                 kAlarmSearchNotConfirmed, -1, false},
        LineCase{"ShortLineSkipsTheConfirmationTest", "Cam1(D001)/tCh1(1)/tx/tVideo Lose/t2020-01-01 10:00:00/t",
                 1, 0, 0, kAlarmSearchConfirmed, 0, true},
        LineCase{"OtherDeviceRejected", "Cam2(D002)/tCh1(1)/tx/tVideo Lose/t2020-01-01 10:00:00/t/t/t", 1, 0, 0,
                 kAlarmSearchAnyStatus, -1, false},
        LineCase{"OtherDeviceOfAShortLineRejected", "C(D002)/t", 1, 0, 0, kAlarmSearchAnyStatus, -1, false},
        LineCase{"DeviceOfAShortLineRead", "C(D001)/t", 1, 0, 0, kAlarmSearchAnyStatus, 0, false},
        LineCase{"DepartmentHoldsTheDevice", kGood, 0, 0, 0, kAlarmSearchAnyStatus, 0, true},
        LineCase{"EmptyFirstFieldYieldsNothing", "/tCh1(1)/tx/tVideo Lose/t2020-01-01 10:00:00/t/t/t", 1, 0, 0,
                 kAlarmSearchAnyStatus, 0, false},
        LineCase{"NoFieldEndYieldsNothing", "Cam1(D001) Ch1(1)", 1, 0, 0, kAlarmSearchAnyStatus, 0, false},
        LineCase{"DeviceWithoutParenthesesSkipsTheSourceTest",
                 "Cam1/tCh1(1)/tx/tVideo Lose/t2020-01-01 10:00:00/t/t/t", 1, 0, 0, kAlarmSearchAnyStatus, 0, true},
        LineCase{"EmptyChannelFieldKept", "Cam1(D001)/t/tx/tVideo Lose/t2020-01-01 10:00:00/t/t/t", 1, 0, 0,
                 kAlarmSearchAnyStatus, 0, true},
        LineCase{"EmptyKindMatchesOnlyAllKinds", "Cam1(D001)/tCh1(1)/tx/t/t2020-01-01 10:00:00/t/t/t", 1, 0, 1,
                 kAlarmSearchAnyStatus, -1, false},
        LineCase{"EmptyAppearTimeNotStored", "Cam1(D001)/tCh1(1)/tx/tVideo Lose/t/t/t/t", 1, 0, 0,
                 kAlarmSearchAnyStatus, 0, false},
        LineCase{"ChannelTwelveRejectedForChannelTwo",
                 "Cam1(D001)/tCh(12)/tx/tVideo Lose/t2020-01-01 10:00:00/t/t/t", 3, 2, 0, kAlarmSearchAnyStatus, -1,
                 false},
        LineCase{"ChannelTwelveFoundForChannelTwelve",
                 "Cam1(D001)/tCh(12)/tx/tVideo Lose/t2020-01-01 10:00:00/t/t/t", 3, 12, 0, kAlarmSearchAnyStatus, 0,
                 true},
        LineCase{"TimeAtBeginFound", "Cam1(D001)/tCh1(1)/tx/tVideo Lose/t2020-01-01 09:00:00/t/t/t", 1, 0, 0,
                 kAlarmSearchAnyStatus, 0, true},
        LineCase{"TimeAtEndFound", "Cam1(D001)/tCh1(1)/tx/tVideo Lose/t2020-01-01 11:00:00/t/t/t", 1, 0, 0,
                 kAlarmSearchAnyStatus, 0, true},
        LineCase{"TimeAfterEndRejected", "Cam1(D001)/tCh1(1)/tx/tVideo Lose/t2020-01-01 11:00:01/t/t/t", 1, 0, 0,
                 kAlarmSearchAnyStatus, -1, false},
        LineCase{"UnreadableTimeCountsEmpty", "Cam1(D001)/tCh1(1)/tx/tVideo Lose/t2020-01-01/t/t/t", 1, 0, 0,
                 kAlarmSearchAnyStatus, 0, false},
        LineCase{"AnotherLanguagesKindFound", "Cam1(D001)/tCh1(1)/tx/tPerte video/t2020-01-01 10:00:00/t/t/t", 1, 0,
                 1, kAlarmSearchAnyStatus, 0, true},
        LineCase{"UnknownKindRejectedByKindFilter",
                 "Cam1(D001)/tCh1(1)/tx/tVerlust/t2020-01-01 10:00:00/t/t/t", 1, 0, 1, kAlarmSearchAnyStatus, -1,
                 false},
        LineCase{"CloseBeforeOpenIsDamaged", "Cam1)D001(/tCh1(1)/tx/tVideo Lose/t2020-01-01 10:00:00/t/t/t", 1, 0,
                 0, kAlarmSearchAnyStatus, -2, false},
        LineCase{"OverLongLineIsDamaged", kLong, 1, 0, 0, kAlarmSearchAnyStatus, -2, false}),
    [](const testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(AlarmSearchWorker, ReadsTheFieldsOfAFoundRecord)
{
    AlarmSearchResults results;
    tagAlarmSearchConditions c = DayConditions();
    const std::string line = "Cam1(D001)/tCh1(1)/tx/tVideo Lose/t2020-01-01 10:00:00/t2020-01-01 10:01:00/t/t"
                             "A(x)&B(3)&c&d&/tnolinks/t/t/t";
    ASSERT_EQ(MakeWorker(c).ParseRecordLine(line, results), 0);
    ASSERT_EQ(results.size(), 1u);
    const AlarmRecordEntry& r = results.begin()->second;
    EXPECT_STREQ(r.deviceName, "Cam1");
    EXPECT_STREQ(r.deviceId, "D001");
    EXPECT_STREQ(r.channelName, "Ch1");
    EXPECT_EQ(r.channel, 1);
    EXPECT_EQ(r.alarmType, 1);
    EXPECT_EQ(r.start, SystemLocalTime(2020, 1, 1, 10, 0, 0));
    EXPECT_EQ(r.end, SystemLocalTime(2020, 1, 1, 10, 1, 0));
    // The value is 1, not 0, although the confirmation field of this line is empty.
    EXPECT_EQ(r.confirm, 1);
    // The four parts ended by & make one link: A(x) gives title and device id, B(3) the channel.
    // The "nolinks" field after it adds none.
    ASSERT_EQ(r.links.size(), 1u);
    EXPECT_EQ(r.links[0].window, 1);
    EXPECT_STREQ(r.links[0].deviceTitle, "A");
    EXPECT_STREQ(r.links[0].deviceId, "x");
    EXPECT_EQ(r.links[0].channel, 3);
    // The channel and the kind are both 1 here, and the final 0 is the counter of the first record
    // with this key.
    EXPECT_EQ(results.begin()->first, L"2020-01-01 10:00:00_D001_1_1_0");
}

TEST(AlarmSearchWorker, CutsTextsToTheirFieldSize)
{
    AlarmSearchResults results;
    tagAlarmSearchConditions c = DayConditions();
    // The id in the line has 40 characters but is compared after the cut to 31, so the condition
    // has to hold 31 as well.
    c.sourceId = std::string(31, 'i');
    const std::string line = std::string(40, 'n') + "(" + std::string(40, 'i') +
                             ")/tCh1(1)/tx/tVideo Lose/t2020-01-01 10:00:00/t/t/t";
    ASSERT_EQ(MakeWorker(c).ParseRecordLine(line, results), 0);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(std::string(results.begin()->second.deviceName), std::string(31, 'n'));
}

TEST(AlarmSearchWorker, SameRecordFromFileAndKeptListedTwice)
{
    AlarmSearchResults results;
    const CAlarmSearchWorker worker = MakeWorker(DayConditions());
    ASSERT_EQ(worker.ParseRecordLine(kGood, results), 0);
    AlarmRecordEntry kept = results.begin()->second;
    // The two entries now differ in confirm alone, which is not part of the key, so both want the
    // same key and the second moves on to counter 1.
    kept.confirm = 0;
    const std::atomic<bool> stop{false};
    EXPECT_EQ(worker.CollectKeptRecords({kept}, stop, results), 0);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results.count(L"2020-01-01 10:00:00_D001_1_1_0"), 1u);
    EXPECT_EQ(results.count(L"2020-01-01 10:00:00_D001_1_1_1"), 1u);
}

TEST(AlarmSearchWorker, ARecordTakesTheFirstFreeCounterOfItsKey)
{
    AlarmSearchResults results;
    ASSERT_EQ(MakeWorker(DayConditions()).ParseRecordLine(kGood, results), 0);
    const AlarmRecordEntry record = results.begin()->second;
    const std::wstring base = L"2020-01-01 10:00:00_D001_1_1_";
    // The keys 02, 1x and 3_0 resemble counters without being ones. Counter 2 is taken by the
    // entry above, but 1 and 3 must still count as free, so the three stores get 1, 3 and 4.
    results.emplace(base + L"2", record);
    results.emplace(base + L"02", record);
    results.emplace(base + L"1x", record);
    results.emplace(base + L"3_0", record);

    EXPECT_EQ(CAlarmSearchWorker::StoreResult(results, record), base + L"1");
    EXPECT_EQ(CAlarmSearchWorker::StoreResult(results, record), base + L"3");
    EXPECT_EQ(CAlarmSearchWorker::StoreResult(results, record), base + L"4");
    // The first record, the four entries put in by hand and the three stored ones.
    EXPECT_EQ(results.size(), 8u);
}

TEST(AlarmSearchWorker, CountersPastSixtyFourFollowTheTakenOnes)
{
    AlarmSearchResults results;
    ASSERT_EQ(MakeWorker(DayConditions()).ParseRecordLine(kGood, results), 0);
    const AlarmRecordEntry record = results.begin()->second;
    const std::wstring base = L"2020-01-01 10:00:00_D001_1_1_";
    // With the parsed record at 0, counters 0 to 69 are taken except 65. The first store fills
    // that gap and the second goes past the whole run to 70.
    for (int counter = 1; counter < 70; ++counter)
        if (counter != 65)
            results.emplace(base + std::to_wstring(counter), record);
    EXPECT_EQ(CAlarmSearchWorker::StoreResult(results, record), base + L"65");
    EXPECT_EQ(CAlarmSearchWorker::StoreResult(results, record), base + L"70");
}

TEST(AlarmSearchWorker, SourceIdIsTheIdTextCutToItsField)
{
    // The id kept of "(...)" ends at a zero byte and after 31 bytes.
    struct
    {
        // Some of these ids hold a zero byte and are built with an explicit length, since a string
        // made from a plain literal would end at it.
        std::string inner;
        // Compared as it stands, without a cut: a wanted id of 32 characters finds nothing,
        // because an id read from a line keeps at most 31.
        std::string wanted;
        bool found;
    } const cases[] = {
        {"D001", "D001", true},
        {"D0012", "D001", false},
        {"D00", "D001", false},
        {std::string("D001\0x", 6), "D001", true},
        {std::string("D0\01", 4), "D001", false},
        {std::string(40, 'i'), std::string(31, 'i'), true},
        {std::string(31, 'i'), std::string(32, 'i'), false},
    };
    for (const auto& c : cases) {
        tagAlarmSearchConditions conditions = DayConditions();
        conditions.sourceId = c.wanted;
        AlarmSearchResults results;
        const std::string line = "Cam1(" + c.inner + ")/tCh1(1)/tx/tVideo Lose/t2020-01-01 10:00:00/t/t/t";
        MakeWorker(conditions).ParseRecordLine(line, results);
        EXPECT_EQ(results.size(), c.found ? 1u : 0u) << testing::PrintToString(c.inner);
    }
}

TEST(AlarmSearchWorker, KeptRecordsTestStatusAndTime)
{
    tagAlarmSearchConditions c = DayConditions();
    c.statusFilter = kAlarmSearchConfirmed;
    // No device id is set on these entries although the conditions ask for D001, and one is still
    // collected, so this call tests status and time but not the source.
    AlarmRecordEntry open;
    open.start = SystemLocalTime(2020, 1, 1, 10, 0, 0);
    AlarmRecordEntry confirmed = open;
    confirmed.confirm = open.start + 5;
    AlarmRecordEntry late = confirmed;
    late.start = SystemLocalTime(2020, 1, 1, 12, 0, 0);
    AlarmSearchResults results;
    std::atomic<bool> stop{false};
    EXPECT_EQ(MakeWorker(c).CollectKeptRecords({open, confirmed, late}, stop, results), 0);
    // The first entry fails the status test and the third starts at 12:00, an hour after the
    // window; the middle one is left.
    EXPECT_EQ(results.size(), 1u);
    stop = true;
    // The stop flag is already set, so the call gives -1 even though the record would match.
    EXPECT_EQ(MakeWorker(c).CollectKeptRecords({confirmed}, stop, results), -1);
}

// Binary mode keeps the line ends as given; line numbers and read positions in the tests depend on
// them.
void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

TEST(AlarmSearchWorker, WalksOnlyTheDayFilesOfTheLogin)
{
    CTestFolder folder("AlarmSearchWalk");
    const auto user = folder.Path() / "Alarm" / "admin";
    std::filesystem::create_directories(user);
    WriteFile(user / "10.0.0.1_admin_2020-01-01.txt",
              kGood + "\r\nCam1)x(/tbad/t\r\n\r\n" +
                  "Cam1(D001)/tCh2(2)/tx/tMotion Detect/t2020-01-01 10:30:00/t/t/t\r\n");
    // This file is of a day outside the window and the next has another prefix. Both hold a record
    // that meets the conditions, so opening either would raise the count above 2.
    WriteFile(user / "10.0.0.1_admin_2020-01-02.txt", kGood + "\r\n");
    WriteFile(user / "10.0.0.2_admin_2020-01-01.txt", kGood + "\r\n");
    tagAlarmSearchConditions c = DayConditions();
    c.folder = user.string();
    c.filePrefix = "10.0.0.1_admin";
    AlarmSearchResults results;
    std::vector<tagAlarmSearchError> errors;
    std::vector<std::string> files;
    const std::atomic<bool> stop{false};
    MakeWorker(c).SearchRecordFiles(stop, results, errors, [&files](const std::string& f) { files.push_back(f); });
    EXPECT_EQ(results.size(), 2u);
    ASSERT_EQ(files.size(), 1u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].line, 2);
    EXPECT_NE(errors[0].file.find("10.0.0.1_admin_2020-01-01.txt"), std::string::npos);
}

// A pipe named as a day file would hold the search's thread for good: it is
// named among the errors and passed over.
TEST(AlarmSearchWorker, APipeAmongTheDayFilesIsNamedAndPassedOver)
{
    CTestFolder folder("AlarmSearchPipe");
    const auto user = folder.Path() / "Alarm" / "admin";
    std::filesystem::create_directories(user);
    // Opening a pipe for reading normally blocks until a writer opens it, so without the check for
    // a regular file this test would hang rather than fail.
    ASSERT_EQ(::mkfifo((user / "10.0.0.1_admin_2020-01-01.txt").c_str(), 0600), 0);
    tagAlarmSearchConditions c = DayConditions();
    c.folder = user.string();
    c.filePrefix = "10.0.0.1_admin";
    AlarmSearchResults results;
    std::vector<tagAlarmSearchError> errors;
    const std::atomic<bool> stop{false};
    MakeWorker(c).SearchRecordFiles(stop, results, errors);
    EXPECT_TRUE(results.empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].reason, "the file is not a regular file");
}

TEST(AlarmSearchWorker, LinesCutByTheFileReadsAreReadWhole)
{
    // Lines of many lengths and ends (a lone CR starts no new line number),
    // a CR and its LF on both sides of the first read's end, and lines
    // longer than a read: each is read as the single-line parse reads it.
    const tagAlarmSearchConditions day = DayConditions();
    // Parses each line on its own as the text is built, which gives the records and damaged line
    // numbers that the file search must reproduce.
    const CAlarmSearchWorker single = MakeWorker(day);
    AlarmSearchResults expected;
    std::vector<int> damaged;
    std::string text;
    int number = 1;
    auto add = [&](const std::string& line, const char* end) {
        std::string reason;
        // Empty lines are left out of the parse, but their ends still go into the text and the
        // line count.
        if (!line.empty() && single.ParseRecordLine(line, expected, &reason) == kAlarmLineDamaged)
            damaged.push_back(number);
        text += line + end;
        const std::string_view ending(end);
        // Counts the LFs of the ending: a lone CR adds 0, and "\r\n\r\n" adds 2.
        number += static_cast<int>(std::count(ending.begin(), ending.end(), '\n'));
    };
    const char* ends[] = {"\r\n", "\n", "\r", "\r\n\r\n"};
    for (int i = 0; i < 3000; ++i) {
        char time[16];
        std::snprintf(time, sizeof(time), "%02d:%02d", i / 60 % 60, i % 60);
        const std::string line = "Cam1(D001)/tCh1(1)/tx/tVideo Lose/t2020-01-01 10:" + std::string(time) + "/t" +
                                 std::string(static_cast<size_t>(i % 97), 'p') + "/t/t";
        // Near the 65536-byte mark lines get a CR LF end until one no longer fits. That one is cut
        // so that the text is 65535 bytes long, which puts the CR at offset 65535 and the LF at
        // 65536, one on each side of the boundary. Changing the line layout or the endings shifts
        // these positions.
        if (text.size() < 65536 && text.size() + line.size() + 300 > 65536) {
            add(line.substr(0, 65535 - text.size()), "\r\n");
            continue;
        }
        // These two lines are longer than three reads of 65536 bytes, and the second one is the
        // last line of the file.
        if (i == 1500 || i == 2999)
            add(std::string(200000, 'q'), ends[i % 4]);
        else if (i == 2000)
            add("Cam1)x(/tbad/t", ends[i % 4]);
        else
            add(line, ends[i % 4]);
    }
    CTestFolder folder("AlarmSearchBlocks");
    WriteFile(folder.Path() / "10.0.0.1_admin_2020-01-01.txt", text);
    tagAlarmSearchConditions c = day;
    c.folder = folder.Path().string();
    c.filePrefix = "10.0.0.1_admin";
    AlarmSearchResults results;
    std::vector<tagAlarmSearchError> errors;
    const std::atomic<bool> stop{false};
    MakeWorker(c).SearchRecordFiles(stop, results, errors);
    std::vector<int> lines;
    for (const tagAlarmSearchError& error : errors)
        lines.push_back(error.line);
    EXPECT_EQ(lines, damaged);
    // The two 200000-character lines and the one with reversed parentheses. The line cut at the
    // boundary is not among them: it has no field end, which yields nothing but is no damage.
    ASSERT_EQ(damaged.size(), 3u);
    ASSERT_EQ(results.size(), expected.size());
    // Guards against a comparison that would pass because both sides found next to nothing.
    EXPECT_GT(results.size(), 2000u);
    // Both maps are walked side by side; the sizes asserted equal above keep want from running
    // past its end.
    for (auto found = results.begin(), want = expected.begin(); found != results.end(); ++found, ++want) {
        EXPECT_EQ(found->first, want->first);
        EXPECT_EQ(found->second.start, want->second.start);
    }
}

TEST(AlarmSearchWorker, MissingFolderIsCreatedAndFindsNothing)
{
    CTestFolder folder("AlarmSearchMissing");
    tagAlarmSearchConditions c = DayConditions();
    c.folder = (folder.Path() / "Alarm" / "nobody").string();
    AlarmSearchResults results;
    std::vector<tagAlarmSearchError> errors;
    const std::atomic<bool> stop{false};
    MakeWorker(c).SearchRecordFiles(stop, results, errors);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(std::filesystem::is_directory(c.folder));
}

// Stands in for the lookup of a source's counts. An unknown id gets value-initialised counts. A
// device has two channels and one input, a host two zones.
const auto kCounts = [](const std::string& id, bool host) {
    if (id == "GONE")
        return tagSearchSourceCounts{};
    return host ? tagSearchSourceCounts{true, 0, 0, 2} : tagSearchSourceCounts{true, 2, 1, 0};
};

TEST(AlarmSearchLookups, DepartmentHostsLookUpDisconnectionThenEveryZone)
{
    tagAlarmSearchConditions c;
    c.scope = 0;
    c.deptHosts = {"H1"};
    c.deptDevices = {"GONE"};
    // The host is asked once as a whole, with index -1 and kind 7, and then once per zone with
    // kind 8. GONE has no counts and adds nothing.
    const std::vector<tagKeptLookup> expected = {{"H1", -1, 7}, {"H1", 0, 8}, {"H1", 1, 8}};
    EXPECT_EQ(BuildKeptLookups(c, kCounts), expected);
}

TEST(AlarmSearchLookups, DeviceByKindUsesInputsForExternalAlarms)
{
    tagAlarmSearchConditions c;
    c.scope = 1;
    c.sourceId = "D1";
    c.kindFilter = 2;
    // Kind 2 is asked per input, so the one input gives a single lookup although the device has
    // two channels.
    EXPECT_EQ(BuildKeptLookups(c, kCounts), (std::vector<tagKeptLookup>{{"D1", 0, 2}}));
    c.kindFilter = 0;
    EXPECT_EQ(BuildKeptLookups(c, kCounts).size(), 2u + 2u + 1u + 2u + 2u + 1u);
    c.scope = 5;
    c.sourceNo = 3;
    // Zone 3 is asked for although kCounts reports no more than two of anything, so the given
    // number is not checked against the counts.
    EXPECT_EQ(BuildKeptLookups(c, kCounts), (std::vector<tagKeptLookup>{{"D1", 3, 8}}));
}

TEST(AlarmSearchLookups, IpcZoneInputHostAndChannelScopesAskTheirOwnKinds)
{
    const auto lookups = [](int scope, int sourceNo, int kind) {
        tagAlarmSearchConditions c;
        c.scope = scope;
        // Scopes 4 and 5 concern an alarm host and its zones, so they get the host's id.
        c.sourceId = scope == 4 || scope == 5 ? "H1" : "D1";
        c.sourceNo = sourceNo;
        c.kindFilter = kind;
        return BuildKeptLookups(c, kCounts);
    };
    using Lookups = std::vector<tagKeptLookup>;
    // The extra parentheses keep the commas inside the braces from being read as further macro
    // arguments. Without a filter this scope asks seven kinds, with index -1 for kind 7 and the
    // given number for the others.
    EXPECT_EQ(lookups(2, 0, 0),
              (Lookups{{"D1", 0, 0}, {"D1", 0, 1}, {"D1", 0, 2}, {"D1", 0, 3}, {"D1", 0, 4}, {"D1", -1, 7}, {"D1", 0, 8}}));
    EXPECT_EQ(lookups(2, 0, 7), (Lookups{{"D1", -1, 7}}));
    EXPECT_EQ(lookups(2, 0, 3), (Lookups{{"D1", 0, 3}}));
    EXPECT_EQ(lookups(5, 1, 3), (Lookups{{"H1", 1, 8}})) << "a zone asks kind 8 whatever the filter";
    EXPECT_EQ(lookups(6, 0, 1), (Lookups{{"D1", 0, 2}})) << "an input asks kind 2 whatever the filter";
    EXPECT_EQ(lookups(4, 0, 3), Lookups{}) << "a host with another kind asks nothing";
    // A channel asks the same kinds as scope 2 except 7, which is asked of a whole source and not
    // of one channel.
    EXPECT_EQ(lookups(3, 1, 0),
              (Lookups{{"D1", 1, 0}, {"D1", 1, 1}, {"D1", 1, 2}, {"D1", 1, 3}, {"D1", 1, 4}, {"D1", 1, 8}}));
}

} // namespace
