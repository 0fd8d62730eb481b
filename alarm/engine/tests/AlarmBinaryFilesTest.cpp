/*
 * Pins the byte layout of the task, plan, global and relation files and what their readers do with
 * odd or damaged content. SaveThrough stages a container, saves it and returns the file's bytes,
 * which the tests compare at fixed offsets; LoadThrough reads a file back and commits it to a
 * container only on success. A header holds a magic text, a row of ids and a row of record
 * offsets, and the records follow it, each with its own sub-records behind it. Saving and loading
 * also rebuild global id tables, which the fixture clears after each test.
 */
#include "alarm/engine/tests/AlarmTestFixture.h"

#include "alarm/engine/AlarmFileInOut.h"
#include "alarm/engine/AlarmFileLayout.h"
#include "alarm/engine/AlarmGlobalFileInOut.h"
#include "alarm/engine/AlarmPlanFileInOut.h"
#include "alarm/engine/AlarmRelateFileInOut.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <utility>
#include <vector>

namespace {

// Has no bounds check, since the length is not passed on: four bytes must exist from offset. The
// tests check the file size first where a wrong one would lead past the end.
int32_t Int32At(const std::string& bytes, std::size_t offset)
{
    return GetInt32(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(offset));
}

int64_t Int64At(const std::string& bytes, std::size_t offset)
{
    return GetInt64(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(offset));
}

// For the 32-byte text fields; the 256-byte sound path is read on its own.
std::string TextAt(const std::string& bytes, std::size_t offset)
{
    return std::string(FieldView(bytes.data() + offset, 32));
}

// Saves a container through a file object and answers the file's bytes.
template <class File, class Container>
std::string SaveThrough(const std::filesystem::path& path, const Container& data, bool* result = nullptr)
{
    // The calls depend on their order: mode before Open, StageFrom before Save.
    File file;
    file.m_nMode = kFileModeWrite;
    EXPECT_TRUE(file.Open(path.wstring().c_str(), L"wb+"));
    file.StageFrom(data);
    const bool saved = file.Save();
    if (result)
        *result = saved;
    // Closed before the commit result is asked for and the bytes are read, so that nothing is
    // still waiting to be written.
    file.Close();
    EXPECT_FALSE(file.CommitFailed());
    return ReadBytes(path);
}

// Commits only what loaded in full, so a refused file leaves data as the caller had it. The error
// text is copied after success and failure alike, but a file that cannot be opened returns before
// that and leaves error untouched.
template <class File, class Container>
bool LoadThrough(const std::filesystem::path& path, Container& data, std::string* error = nullptr)
{
    File file;
    file.m_nMode = kFileModeRead;
    if (!file.Open(path.wstring().c_str(), L"rb+"))
        return false;
    const bool loaded = file.Load();
    if (loaded)
        file.CommitTo(data);
    if (error)
        *error = file.LoadError();
    file.Close();
    return loaded;
}

class AlarmBinaryFiles : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // The id tables are global; ids left in them would carry over into the next test.
        g_alarmSourceIds.Clear();
        g_relationIds.Clear();
        g_relateChannelIds.Clear();
    }
    CAlarmTestFolder m_folder;
    tagAlarmFixture m_data = MakeFixture();
};

TEST_F(AlarmBinaryFiles, TaskFilePinsSlotsOffsetsAndRecordFields)
{
    bool saved = false;
    const std::string bytes = SaveThrough<CAlarmFileInOut>(m_folder.Path() / "u.kavoa", m_data.tasks, &saved);
    EXPECT_TRUE(saved);
    // Tasks 2 (1 source), 5 (none), 7 (2 sources) in id order.
    ASSERT_EQ(bytes.size(), 2084u + 64 + 116 + 64 + 64 + 2 * 116);
    EXPECT_EQ(TextAt(bytes, 0), "AlarmTask");
    // The ids fill the slots from 32 on without gaps, and the first unused slot holds 0.
    EXPECT_EQ(Int32At(bytes, 32), 2);
    EXPECT_EQ(Int32At(bytes, 36), 5);
    EXPECT_EQ(Int32At(bytes, 40), 7);
    EXPECT_EQ(Int32At(bytes, 44), 0);
    // The offsets start at 1056, behind 256 ids of four bytes (32 + 1024). Another 1024 bytes lead
    // to the count at 2080, and with it the header ends at 2084.
    EXPECT_EQ(Int32At(bytes, 1056), 2084);
    EXPECT_EQ(Int32At(bytes, 1060), 2084 + 64 + 116);
    EXPECT_EQ(Int32At(bytes, 1064), 2084 + 64 + 116 + 64);
    EXPECT_EQ(Int32At(bytes, 1068), 0);
    EXPECT_EQ(Int32At(bytes, 2080), 3);

    // Task 2 takes 64 bytes and 116 for its source, task 5 only 64, so the record of task 7 starts
    // at 2328.
    const std::size_t night = 2084 + 64 + 116 + 64;
    const tagAlarmTask& task = m_data.tasks.at(7);
    EXPECT_EQ(Int32At(bytes, night + 0), 7);
    EXPECT_EQ(TextAt(bytes, night + 4), "Night");
    EXPECT_EQ(Int32At(bytes, night + 36), 2);
    EXPECT_EQ(Int32At(bytes, night + 40), task.used);
    EXPECT_EQ(Int32At(bytes, night + 44), 0);
    EXPECT_EQ(Int64At(bytes, night + 48), task.start);
    EXPECT_EQ(Int64At(bytes, night + 56), task.end);

    // Skips the 64-byte task record and its first source to reach the second, at 2508.
    const std::size_t source = night + 64 + 116;
    const tagAlarmParam& second = task.channels[1];
    EXPECT_EQ(TextAt(bytes, source + 0), "Gate");
    EXPECT_EQ(TextAt(bytes, source + 32), "Gate 1");
    EXPECT_EQ(TextAt(bytes, source + 64), "D1");
    EXPECT_EQ(Int32At(bytes, source + 96), second.chlindex);
    EXPECT_EQ(Int32At(bytes, source + 100), second.devtype);
    EXPECT_EQ(Int32At(bytes, source + 104), second.id);
    EXPECT_EQ(Int32At(bytes, source + 108), second.alarmtype);
    EXPECT_EQ(Int32At(bytes, source + 112), second.valid);
    EXPECT_TRUE(g_alarmSourceIds.IsUsed(71)) << "saving rebuilds the source ids from what it wrote";
}

TEST_F(AlarmBinaryFiles, PlanFilePinsItsRecordAndEntries)
{
    const std::string bytes = SaveThrough<CAlarmPlanFileInOut>(m_folder.Path() / "u-plan.kavoa", m_data.plans);
    ASSERT_EQ(bytes.size(), 2084u + 44 + 64);
    EXPECT_EQ(TextAt(bytes, 0), "AlarmPlan");
    EXPECT_EQ(Int32At(bytes, 32), 3);
    EXPECT_EQ(Int32At(bytes, 1056), 2084);
    EXPECT_EQ(Int32At(bytes, 2084 + 0), 3);
    EXPECT_EQ(TextAt(bytes, 2084 + 4), "Week");
    EXPECT_EQ(Int32At(bytes, 2084 + 36), 1);
    EXPECT_EQ(Int32At(bytes, 2084 + 40), 1);
    // An entry has the 64-byte shape of a task record without sources: id, name at 4, count at 36,
    // used at 40, start at 48.
    const std::size_t entry = 2084 + 44;
    EXPECT_EQ(Int32At(bytes, entry), 7);
    EXPECT_EQ(TextAt(bytes, entry + 4), "Night");
    EXPECT_EQ(Int32At(bytes, entry + 36), 0);
    EXPECT_EQ(Int32At(bytes, entry + 40), 0);
    EXPECT_EQ(Int64At(bytes, entry + 48), m_data.plans.at(3).entries[0].start);
}

TEST_F(AlarmBinaryFiles, GlobalFilePinsKindsOffsetsAndEveryField)
{
    const std::string bytes = SaveThrough<CAlarmGlobalFileInOut>(m_folder.Path() / "u-global.kavoa", m_data.globals);
    ASSERT_EQ(bytes.size(), 288u + 2 * 364);
    EXPECT_EQ(TextAt(bytes, 0), "AlarmGlobal");
    EXPECT_EQ(Int32At(bytes, 32), 3);
    EXPECT_EQ(Int32At(bytes, 36), 1);
    // There is room for 32 settings, so the offsets start at 160 (32 + 32 * 4) and the records at
    // 288. The second record follows 364 bytes later, at 652.
    EXPECT_EQ(Int32At(bytes, 160), 288);
    EXPECT_EQ(Int32At(bytes, 164), 652);
    const tagAlarmGlobal& g = m_data.globals[0];
    // Offsets within one record. The jump from 12 to 272 leaves room for the 256-byte sound path
    // at 16, and the text at 316 is checked apart from the numbers.
    const std::pair<std::size_t, int32_t> ints[] = {
        {0, g.alarmtype},      {4, g.actions},         {8, g.soundOptions},   {12, g.soundDuration},
        {272, g.videoOptions}, {276, g.videoDuration}, {280, g.videoExtra},   {284, g.assistOptions},
        {288, g.assistDuration}, {292, g.assistExtra}, {296, g.recordOptions}, {300, g.recordMinutes},
        {304, g.recordExtra},  {308, g.popupLimit},    {312, g.extra},
    };
    for (const auto& [offset, value] : ints)
        EXPECT_EQ(Int32At(bytes, 288 + offset), value) << "offset " << offset;
    EXPECT_EQ(std::string(FieldView(bytes.data() + 288 + 16, 256)), "/snd/alarm.wav");
    EXPECT_EQ(TextAt(bytes, 288 + 316), "x");
    // The last 16 bytes of the 364 are written as zeros.
    EXPECT_EQ(bytes.substr(288 + 348, 16), std::string(16, '\0'));
}

TEST_F(AlarmBinaryFiles, RelationFilePinsRecordsAndRenumbersChannelsOnRead)
{
    const auto path = m_folder.Path() / "u-Relation.kavoa";
    const std::string bytes = SaveThrough<CAlarmRelateFileInOut>(path, m_data.relations);
    ASSERT_EQ(bytes.size(), 2084u + 2 * (124 + 2 * 148));
    EXPECT_EQ(TextAt(bytes, 0), "AlarmRelation");
    EXPECT_EQ(Int32At(bytes, 32), 4);
    EXPECT_EQ(Int32At(bytes, 36), 9);
    // The first relation takes 124 bytes and 148 for each of its two channels, so the second
    // starts at 2504.
    EXPECT_EQ(Int32At(bytes, 1060), 2084 + 124 + 2 * 148);
    const tagAlarmRelate& r = m_data.relations[0];
    EXPECT_EQ(Int32At(bytes, 2084 + 0), 4);
    EXPECT_EQ(TextAt(bytes, 2084 + 4), "D1");
    EXPECT_EQ(Int32At(bytes, 2084 + 36), r.chlindex);
    EXPECT_EQ(Int32At(bytes, 2084 + 40), r.chlid);
    EXPECT_EQ(TextAt(bytes, 2084 + 44), "Gate");
    EXPECT_EQ(TextAt(bytes, 2084 + 76), "Gate 2");
    EXPECT_EQ(Int32At(bytes, 2084 + 108), r.devtype);
    EXPECT_EQ(Int32At(bytes, 2084 + 112), r.alarmtype);
    EXPECT_EQ(Int32At(bytes, 2084 + 116), r.nparam2);
    EXPECT_EQ(Int32At(bytes, 2084 + 120), 2);
    // The second channel of the first relation: past the 124-byte record and one channel.
    const std::size_t channel = 2084 + 124 + 148;
    EXPECT_EQ(Int32At(bytes, channel + 0), 9);
    EXPECT_EQ(TextAt(bytes, channel + 4), "D2");
    EXPECT_EQ(Int32At(bytes, channel + 36), 9);
    EXPECT_EQ(Int32At(bytes, channel + 40), 59);
    EXPECT_EQ(TextAt(bytes, channel + 44), "Yard");
    EXPECT_EQ(TextAt(bytes, channel + 76), "Yard cam");
    EXPECT_EQ(TextAt(bytes, channel + 108), "p2");
    EXPECT_EQ(Int32At(bytes, channel + 140), 3);
    EXPECT_EQ(Int32At(bytes, channel + 144), 8);

    AlarmRelateList read;
    ASSERT_TRUE(LoadThrough<CAlarmRelateFileInOut>(path, read));
    ASSERT_EQ(read.size(), 2u);
    ASSERT_EQ(read[0].channels.size(), 2u);
    // The file holds 9 for the second channel, but reading numbers the channels 1, 2 in their
    // order. Relation ids are kept as written, which is why 9 is in use below as a relation and
    // not as a channel.
    EXPECT_EQ(read[0].channels[0].id, 1);
    EXPECT_EQ(read[0].channels[1].id, 2);
    EXPECT_STREQ(read[0].channels[1].point, "p2");
    EXPECT_TRUE(g_relationIds.IsUsed(9));
    EXPECT_TRUE(g_relateChannelIds.IsUsed(2));
    EXPECT_FALSE(g_relateChannelIds.IsUsed(9));
}

TEST_F(AlarmBinaryFiles, EveryFileReadsBackToTheSameBytes)
{
    // tag is passed only for its type, which selects the file class. Relations are not among the
    // calls: their channels are renumbered on reading, so the bytes written again would differ.
    const auto round = [&](auto tag, const std::string& name, const auto& data) {
        using File = decltype(tag);
        const auto first = m_folder.Path() / name;
        const std::string bytes = SaveThrough<File>(first, data);
        std::decay_t<decltype(data)> read;
        // Inside the lambda a failed ASSERT leaves only the lambda; the test goes on with the next
        // file.
        ASSERT_TRUE(LoadThrough<File>(first, read)) << name;
        EXPECT_EQ(SaveThrough<File>(m_folder.Path() / ("again" + name), read), bytes) << name;
    };
    round(CAlarmFileInOut{}, "u.kavoa", m_data.tasks);
    round(CAlarmPlanFileInOut{}, "u-plan.kavoa", m_data.plans);
    round(CAlarmGlobalFileInOut{}, "u-global.kavoa", m_data.globals);

    AlarmTaskMap tasks;
    ASSERT_TRUE(LoadThrough<CAlarmFileInOut>(m_folder.Path() / "u.kavoa", tasks));
    ASSERT_EQ(tasks.size(), 3u);
    const tagAlarmTask& night = tasks.at(7);
    EXPECT_STREQ(night.name, L"Night");
    EXPECT_EQ(night.start, m_data.tasks.at(7).start);
    ASSERT_EQ(night.channels.size(), 2u);
    EXPECT_EQ(night.channels[1].id, 71);
    EXPECT_EQ(night.channels[1].chlid, 0) << "not kept by the binary file";
    EXPECT_EQ(night.channels[1].idmsalarm[0], 0) << "not kept by the binary file";
}

TEST_F(AlarmBinaryFiles, MoreThan256TasksWriteTheFirst256AndReportFailure)
{
    AlarmTaskMap many;
    // One task more than the 256 slots of the header.
    for (int id = 1; id <= 257; ++id)
        many[id] = MakeTask(id, L"t", 0);
    bool saved = true;
    const std::string bytes = SaveThrough<CAlarmFileInOut>(m_folder.Path() / "u.kavoa", many, &saved);
    EXPECT_FALSE(saved);
    EXPECT_EQ(bytes.size(), 2084u + 256 * 64);
    // The last slot, number 255, holds id 256; task 257 has none.
    EXPECT_EQ(Int32At(bytes, 32 + 255 * 4), 256);
    EXPECT_EQ(Int32At(bytes, 2080), 257) << "the count of tasks held, not of those written";
    AlarmTaskMap read;
    // The count of 257 in the header does not upset the reader, which takes the 256 filled slots.
    EXPECT_TRUE(LoadThrough<CAlarmFileInOut>(m_folder.Path() / "u.kavoa", read));
    EXPECT_EQ(read.size(), 256u);
}

TEST_F(AlarmBinaryFiles, GlobalFileHoldsAtMost32Settings)
{
    AlarmGlobalList globals(33);
    for (int i = 0; i < 33; ++i)
        globals[static_cast<std::size_t>(i)].alarmtype = i + 1;
    const std::string bytes = SaveThrough<CAlarmGlobalFileInOut>(m_folder.Path() / "u-global.kavoa", globals);
    EXPECT_EQ(bytes.size(), 288u + 32 * 364);
    // The last slot points at 11572 (288 + 31 * 364), so setting 33 is left out.
    EXPECT_EQ(Int32At(bytes, 160 + 31 * 4), 288 + 31 * 364);
}

// A task file built by hand: the header's slots, in order, point at the given records.
std::string TaskFile(const char* magic, const std::vector<std::pair<int, std::string>>& slots)
{
    // The count at 2080 stays 0. The tests that read such a file still find its records, so the
    // reader goes by the slots.
    std::string bytes(2084, '\0');
    bytes.replace(0, std::strlen(magic), magic);
    int slot = 0;
    for (const auto& [id, record] : slots) {
        PutInt32(reinterpret_cast<uint8_t*>(bytes.data()), 32 + slot * 4, id);
        // The present size is the offset of the record about to be appended, so it has to be taken
        // before the append.
        PutInt32(reinterpret_cast<uint8_t*>(bytes.data()), 1056 + slot * 4, static_cast<int32_t>(bytes.size()));
        bytes += record;
        ++slot;
    }
    return bytes;
}

// sources is only the count written into the record. The caller appends that many source records,
// or a different number to build a file that does not fit.
std::string TaskRecord(int id, const wchar_t* name, int sources)
{
    tagAlarmTask task;
    task.id = id;
    SetName(task.name, name);
    const auto record = EncodeTaskRecord(task, sources, 1);
    return std::string(reinterpret_cast<const char*>(record.data()), record.size());
}

std::string SourceRecord(int id)
{
    const auto record = EncodeChannelRecord(MakeSource(id, "D", id));
    return std::string(reinterpret_cast<const char*>(record.data()), record.size());
}

TEST_F(AlarmBinaryFiles, SourcesOutsideTheIdRangeAreNeitherWrittenNorRead)
{
    AlarmTaskMap tasks;
    tasks[1] = MakeTask(1, L"One", 0);
    // Ids run from 1 to 9999: 0 and 10000 fall just outside, 9999 just inside.
    tasks[1].channels = {MakeSource(0, "D0", 1), MakeSource(10000, "DX", 2), MakeSource(9999, "D9", 3)};
    const std::string bytes = SaveThrough<CAlarmFileInOut>(m_folder.Path() / "u.kavoa", tasks);
    EXPECT_EQ(Int32At(bytes, 2084 + 36), 1) << "only the source in range is counted";
    EXPECT_EQ(bytes.size(), 2084u + 64 + 116);

    // The count of 3 covers all source records on file. The two out of range are stepped over, and
    // the third is still found at its place.
    WriteBytes(m_folder.Path() / "v.kavoa",
               TaskFile("AlarmTask", {{3, TaskRecord(3, L"T", 3) + SourceRecord(0) + SourceRecord(12000) +
                                              SourceRecord(7)}}));
    AlarmTaskMap read;
    ASSERT_TRUE(LoadThrough<CAlarmFileInOut>(m_folder.Path() / "v.kavoa", read));
    ASSERT_EQ(read.at(3).channels.size(), 1u);
    EXPECT_EQ(read.at(3).channels[0].id, 7);
}

TEST_F(AlarmBinaryFiles, ReadingIgnoresTheMagicAndALaterSlotReplacesAnEarlier)
{
    // Both slots carry id 3. The map holds one task per id, and the record read last stays.
    WriteBytes(m_folder.Path() / "u.kavoa",
               TaskFile("NotATaskFile", {{3, TaskRecord(3, L"First", 0)}, {3, TaskRecord(3, L"Second", 0)}}));
    AlarmTaskMap read;
    ASSERT_TRUE(LoadThrough<CAlarmFileInOut>(m_folder.Path() / "u.kavoa", read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_STREQ(read.at(3).name, L"Second");
}

TEST_F(AlarmBinaryFiles, PlanEntryIdsAreWrittenAndReadUnchecked)
{
    tagAlarmPlan plan;
    plan.id = 1;
    // Neither id would be accepted for a source, but entry ids name tasks and pass through both
    // ways as they are.
    plan.entries = {MakeTask(0, L"Zero", 0), MakeTask(50000, L"Big", 0)};
    const std::string bytes = SaveThrough<CAlarmPlanFileInOut>(m_folder.Path() / "u-plan.kavoa", AlarmPlanMap{{1, plan}});
    EXPECT_EQ(Int32At(bytes, 2084 + 36), 2);
    AlarmPlanMap read;
    ASSERT_TRUE(LoadThrough<CAlarmPlanFileInOut>(m_folder.Path() / "u-plan.kavoa", read));
    ASSERT_EQ(read.at(1).entries.size(), 2u);
    EXPECT_EQ(read.at(1).entries[0].id, 0);
    EXPECT_EQ(read.at(1).entries[1].id, 50000);
}

TEST_F(AlarmBinaryFiles, AHeaderWithoutRecordsLoadsNothing)
{
    const auto path = m_folder.Path() / "u.kavoa";
    bool saved = true;
    SaveThrough<CAlarmFileInOut>(path, AlarmTaskMap{}, &saved);
    EXPECT_FALSE(saved) << "an empty list is a valid file but no success";
    AlarmTaskMap kept = m_data.tasks;
    std::string error;
    // A false result alone does not mean damage: with an empty error text the file merely held
    // nothing. The container keeps its three tasks because LoadThrough commits only after success.
    EXPECT_FALSE(LoadThrough<CAlarmFileInOut>(path, kept, &error));
    EXPECT_EQ(kept.size(), 3u);
    EXPECT_TRUE(error.empty()) << "an empty file is not a damaged one";
}

// A well-formed file and the change that breaks it.
struct DamageCase
{
    const char* name;
    const char* file;  // which of the saved files is damaged
    // Edits the saved bytes in place before they are written back.
    std::function<void(std::string&)> damage;
};

// GoogleTest finds this by its name and uses it to print the parameter, where it would otherwise
// dump the bytes of the struct.
void PrintTo(const DamageCase& c, std::ostream* out)
{
    *out << c.name << " in " << c.file;
}

class DamagedFiles : public AlarmBinaryFiles, public ::testing::WithParamInterface<DamageCase>
{
};

TEST_P(DamagedFiles, AreRefusedWholeAndTheContainerIsLeftAsItWas)
{
    const auto path = m_folder.Path() / GetParam().file;
    std::string bytes;
    const std::string file = GetParam().file;
    if (file == "u.kavoa")
        bytes = SaveThrough<CAlarmFileInOut>(path, m_data.tasks);
    else if (file == "u-plan.kavoa")
        bytes = SaveThrough<CAlarmPlanFileInOut>(path, m_data.plans);
    else if (file == "u-global.kavoa")
        bytes = SaveThrough<CAlarmGlobalFileInOut>(path, m_data.globals);
    else
        bytes = SaveThrough<CAlarmRelateFileInOut>(path, m_data.relations);
    // The file is first saved in good order and then broken in one place, so a refusal can be put
    // down to that change.
    GetParam().damage(bytes);
    WriteBytes(path, bytes);
    // A marker that no fixture file contains. It is set after saving, because saving rebuilds this
    // table, and it must outlive the refused load.
    g_alarmSourceIds.Rebuild({4242});

    std::string error;
    // A fresh fixture is the target, so the counts checked below are known: 3 tasks, 1 plan entry,
    // 2 settings, 2 relations.
    tagAlarmFixture kept = MakeFixture();
    bool loaded = false;
    if (file == "u.kavoa")
        loaded = LoadThrough<CAlarmFileInOut>(path, kept.tasks, &error);
    else if (file == "u-plan.kavoa")
        loaded = LoadThrough<CAlarmPlanFileInOut>(path, kept.plans, &error);
    else if (file == "u-global.kavoa")
        loaded = LoadThrough<CAlarmGlobalFileInOut>(path, kept.globals, &error);
    else
        loaded = LoadThrough<CAlarmRelateFileInOut>(path, kept.relations, &error);
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(error.empty()) << "a damaged file says why";
    EXPECT_EQ(kept.tasks.size(), 3u);
    EXPECT_EQ(kept.plans.at(3).entries.size(), 1u);
    EXPECT_EQ(kept.globals.size(), 2u);
    EXPECT_EQ(kept.relations.size(), 2u);
    EXPECT_TRUE(g_alarmSourceIds.IsUsed(4242)) << "the id tables are not touched by a refused file";
}

// Overwrites four bytes and leaves the length alone, so a case changes one header or record field.
void PutAt(std::string& bytes, std::size_t offset, int32_t value)
{
    PutInt32(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<int>(offset), value);
}

// Offsets 1056 and 164 are slots of the header: 100 points back into the 2084-byte header, and 900
// lies inside the 1016-byte global file but leaves no room for a record of 364. The counts at 36
// and 120 of the first record claim more sub-records than the file has, or fewer than none.
// Cutting ten bytes off the end leaves the last channel incomplete while its relation still counts
// two.
INSTANTIATE_TEST_SUITE_P(
    AlarmBinaryFiles, DamagedFiles,
    ::testing::Values(
        DamageCase{"ShortHeader", "u.kavoa", [](std::string& b) { b.resize(2000); }},
        DamageCase{"ShortGlobalHeader", "u-global.kavoa", [](std::string& b) { b.resize(100); }},
        DamageCase{"OffsetPastTheEnd", "u.kavoa", [](std::string& b) { PutAt(b, 1056, 1 << 20); }},
        DamageCase{"OffsetIntoTheHeader", "u-plan.kavoa", [](std::string& b) { PutAt(b, 1056, 100); }},
        DamageCase{"GlobalOffsetPastTheEnd", "u-global.kavoa", [](std::string& b) { PutAt(b, 164, 900); }},
        DamageCase{"NegativeSourceCount", "u.kavoa", [](std::string& b) { PutAt(b, 2084 + 36, -1); }},
        DamageCase{"SourcesPastTheEnd", "u.kavoa", [](std::string& b) { PutAt(b, 2084 + 36, 1000); }},
        DamageCase{"NegativeEntryCount", "u-plan.kavoa", [](std::string& b) { PutAt(b, 2084 + 36, -5); }},
        DamageCase{"ChannelsPastTheEnd", "u-Relation.kavoa", [](std::string& b) { PutAt(b, 2084 + 120, 99); }},
        DamageCase{"TruncatedLastRecord", "u-Relation.kavoa", [](std::string& b) { b.resize(b.size() - 10); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

// Relations outside 1..1999 get no slot (the header still counts every staged
// one), channels outside 1..9999 are neither written nor counted, and a read
// relation outside the range is dropped while reading goes on.
TEST_F(AlarmBinaryFiles, RelationAndChannelIdsOutsideTheirRangesAreLeftOut)
{
    const std::filesystem::path path = m_folder.Path() / "u-Relation.kavoa";
    AlarmRelateList relations(3);
    relations[0].id = 0;
    relations[1].id = 5;
    relations[2].id = 2000;
    // Of these three only channel 3 is in range, so the record must count one channel.
    for (int id : {0, 3, 10000}) {
        tagRelateChannel channel;
        channel.id = id;
        relations[1].channels.push_back(channel);
    }
    {
        // The inner scope ends the writer before the file is read back.
        CAlarmRelateFileInOut file;
        file.m_nMode = kFileModeWrite;
        ASSERT_TRUE(file.Open(path.wstring().c_str(), L"wb+"));
        file.StageFrom(relations);
        EXPECT_TRUE(file.Save());
        file.Close();
    }
    std::string bytes = ReadBytes(path);
    // One relation with one channel: everything out of range takes no space. Relation 5 was staged
    // second but sits in slot 0, so skipped relations leave no gap.
    ASSERT_EQ(bytes.size(), 2084u + 124 + 148);
    EXPECT_EQ(Int32At(bytes, 32), 5) << "slot 0";
    EXPECT_EQ(Int32At(bytes, 36), 0) << "slot 1 empty";
    EXPECT_EQ(Int32At(bytes, 2080), 3) << "the count of staged relations";
    EXPECT_EQ(Int32At(bytes, 2084 + 120), 1) << "one channel counted";

    // Only the id in the record changes, while the slot in the header still says 5. The relation
    // is dropped all the same, so the record's own id is the one checked.
    const int32_t outside = 2500;
    std::memcpy(bytes.data() + 2084, &outside, sizeof outside);
    WriteBytes(path, bytes);
    CAlarmRelateFileInOut reader;
    reader.m_nMode = kFileModeRead;
    ASSERT_TRUE(reader.Open(path.wstring().c_str(), L"rb+"));
    EXPECT_TRUE(reader.Load()) << "a slot was read";
    // Starts with three relations, so finding it empty shows that committing replaces the list
    // instead of adding to it.
    AlarmRelateList read = relations;
    reader.CommitTo(read);
    reader.Close();
    EXPECT_TRUE(read.empty());
}

} // namespace
