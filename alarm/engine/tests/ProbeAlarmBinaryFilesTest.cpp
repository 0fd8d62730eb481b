/*
 * Checks the binary alarm files for tasks, plans, global settings and relations byte by byte, and
 * then what comes back when they are read. Save writes a container through one of the file classes
 * and returns the raw bytes, which the tests compare at fixed offsets; Load reads the file into a
 * container. Each file starts with a header of id slots and offset slots that point at the
 * records. Reading also updates global id tables shared by the whole process, so tests that touch
 * them clear them.
 */
#include "alarm/engine/tests/AlarmTestFixture.h"

#include "alarm/engine/AlarmFileInOut.h"
#include "alarm/engine/AlarmFileLayout.h"
#include "alarm/engine/AlarmGlobalFileInOut.h"
#include "alarm/engine/AlarmPlanFileInOut.h"
#include "alarm/engine/AlarmRelateFileInOut.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

int32_t At32(const std::string& bytes, std::size_t offset)
{
    return GetInt32(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(offset));
}

int64_t At64(const std::string& bytes, std::size_t offset)
{
    return GetInt64(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(offset));
}

// Cuts one fixed-width text field out of the bytes. The width is 32 unless given; the sound file
// path needs 256.
std::string TextAt(const std::string& bytes, std::size_t offset, std::size_t size = 32)
{
    return std::string(FieldView(bytes.data() + offset, size));
}

template <class File, class Container>
std::string Save(const std::filesystem::path& path, const Container& data, bool& result)
{
    File file;
    file.m_nMode = kFileModeWrite;
    EXPECT_TRUE(file.Open(path.wstring().c_str(), L"wb+"));
    // The data has to be staged before Save, and the file closed before its bytes are read, or
    // buffered output could be missing from the result.
    file.StageFrom(data);
    result = file.Save();
    file.Close();
    return ReadBytes(path);
}

template <class File, class Container>
bool Load(const std::filesystem::path& path, Container& data)
{
    File file;
    file.m_nMode = kFileModeRead;
    if (!file.Open(path.wstring().c_str(), L"rb+"))
        return false;
    const bool loaded = file.Load();
    // The container is touched only after a successful load, so a failed one leaves its contents
    // alone. The tests with a "Kept" task depend on this.
    if (loaded)
        file.CommitTo(data);
    file.Close();
    return loaded;
}

tagAlarmParam Source(int id, const char* device, int channel)
{
    tagAlarmParam source;
    source.id = id;
    SetText(source.devid, device);
    source.chlindex = channel;
    // The channel id and the idmsalarm entry are given non-zero values because the file does not
    // hold them: reading back 0 shows that they were dropped.
    source.chlid = 77;
    SetText(source.devname, "Hall");
    SetText(source.chlname, "Cam");
    source.devtype = 3;
    source.alarmtype = 0x10005;
    source.valid = 0x7;
    source.idmsalarm[3] = 1;
    return source;
}

tagAlarmTask Task(int id, const wchar_t* name, int used)
{
    tagAlarmTask task;
    task.id = id;
    SetName(task.name, name);
    task.used = used;
    task.show = 1;
    task.change = 3;
    // Times are derived from the id, so a misplaced record shows up: task 2 has 1002 and
    // 5000000002. The end is above 4294967295 and would be cut short in a 32-bit field.
    task.start = 1000 + id;
    task.end = 5000000000LL + id;
    return task;
}

TEST(ProbeAlarmBinaryFiles, TaskFileSlotsInIdOrderWithRecordBytes)
{
    CAlarmTestFolder folder;
    AlarmTaskMap tasks;
    // Inserted as 7, 2, 5, while the file must list the slots as 2, 5, 7.
    tasks[7] = Task(7, L"Seven", 1);
    tasks[2] = Task(2, L"Two", 1);
    tasks[2].channels = {Source(4, "DEV-A", 3), Source(6, "DEV-B", 5)};
    tasks[5] = Task(5, L"Five", 0);
    bool saved = false;
    const std::string bytes = Save<CAlarmFileInOut>(folder.Path() / "t.kavoa", tasks, saved);
    EXPECT_TRUE(saved);
    // Stops the test if the file is too short for the reads below. The sum is 2084 + 192 + 232 =
    // 2508 bytes.
    ASSERT_GE(bytes.size(), 2084u + 3 * 64 + 2 * 116);
    EXPECT_EQ(TextAt(bytes, 0), "AlarmTask");
    // The header holds a 32-byte name, 256 ids from 32, 256 offsets from 1056 and the count at
    // 2080, which makes 2084 bytes. An unused slot has 0 for both id and offset.
    EXPECT_EQ(At32(bytes, 32), 2);
    EXPECT_EQ(At32(bytes, 36), 5);
    EXPECT_EQ(At32(bytes, 40), 7);
    EXPECT_EQ(At32(bytes, 44), 0);
    EXPECT_EQ(At32(bytes, 1056), 2084);
    // Task 2 takes 64 bytes plus two channels of 116, so task 5 starts at 2084 + 296 = 2380 and
    // task 7 at 2444.
    EXPECT_EQ(At32(bytes, 1060), 2084 + 64 + 2 * 116);
    EXPECT_EQ(At32(bytes, 1064), 2084 + 64 + 2 * 116 + 64);
    EXPECT_EQ(At32(bytes, 1068), 0);
    EXPECT_EQ(At32(bytes, 2080), 3);
    // Task 2's record and its two channel records.
    EXPECT_EQ(At32(bytes, 2084), 2);
    EXPECT_EQ(TextAt(bytes, 2088), "Two");
    EXPECT_EQ(At32(bytes, 2084 + 36), 2);
    EXPECT_EQ(At32(bytes, 2084 + 40), 1);
    EXPECT_EQ(At32(bytes, 2084 + 44), 0);
    EXPECT_EQ(At64(bytes, 2084 + 48), 1002);
    EXPECT_EQ(At64(bytes, 2084 + 56), 5000000002LL);
    // Channel records follow their task directly, 116 bytes each, so the second one starts at 2148
    // + 116 = 2264.
    const std::size_t channel = 2084 + 64;
    EXPECT_EQ(TextAt(bytes, channel), "Hall");
    EXPECT_EQ(TextAt(bytes, channel + 32), "Cam");
    EXPECT_EQ(TextAt(bytes, channel + 64), "DEV-A");
    EXPECT_EQ(At32(bytes, channel + 96), 3);
    EXPECT_EQ(At32(bytes, channel + 100), 3);
    EXPECT_EQ(At32(bytes, channel + 104), 4);
    EXPECT_EQ(At32(bytes, channel + 108), 0x10005);
    EXPECT_EQ(At32(bytes, channel + 112), 0x7);
    EXPECT_EQ(TextAt(bytes, channel + 116 + 64), "DEV-B");
    EXPECT_EQ(bytes.size(), 2084u + 3 * 64 + 2 * 116);
}

TEST(ProbeAlarmBinaryFiles, TaskFileDropsSourcesOutsideTheIdRangeAndReadsDefaults)
{
    CAlarmTestFolder folder;
    AlarmTaskMap tasks;
    tasks[1] = Task(1, L"One", 1);
    // Puts ids on both sides of the limits: 0 and 10000 are dropped, 9999 is kept. The stored
    // count must be 1, the number written, or a reader would run past the record.
    tasks[1].channels = {Source(0, "D0", 1), Source(10000, "DX", 2), Source(9999, "D9", 3)};
    bool saved = false;
    const std::string bytes = Save<CAlarmFileInOut>(folder.Path() / "t.kavoa", tasks, saved);
    EXPECT_TRUE(saved);
    EXPECT_EQ(At32(bytes, 2084 + 36), 1);
    EXPECT_EQ(bytes.size(), 2084u + 64 + 116);

    g_alarmSourceIds.Clear();
    // Marks an id that the file does not contain, so that finding it unused after the load proves
    // the table was emptied first.
    g_alarmSourceIds.Mark(5);
    AlarmTaskMap read;
    ASSERT_TRUE(Load<CAlarmFileInOut>(folder.Path() / "t.kavoa", read));
    ASSERT_EQ(read.size(), 1u);
    const tagAlarmTask& task = read.at(1);
    // The task was saved with change 3 and show 1, but reading sets them to 1 and 0 whatever was
    // saved.
    EXPECT_EQ(task.change, 1);
    EXPECT_EQ(task.show, 0);
    EXPECT_EQ(task.used, 1);
    ASSERT_EQ(task.channels.size(), 1u);
    EXPECT_EQ(task.channels[0].id, 9999);
    EXPECT_EQ(task.channels[0].chlid, 0);
    EXPECT_EQ(task.channels[0].idmsalarm[3], 0);
    EXPECT_STREQ(task.channels[0].devid, "D9");
    // Reading rebuilds the table from the sources read.
    EXPECT_TRUE(g_alarmSourceIds.IsUsed(9999));
    EXPECT_FALSE(g_alarmSourceIds.IsUsed(5));
    g_alarmSourceIds.Clear();
}

TEST(ProbeAlarmBinaryFiles, The257thTaskGetsNoSlotButTheHeaderIsWritten)
{
    CAlarmTestFolder folder;
    AlarmTaskMap tasks;
    for (int id = 1; id <= 257; ++id)
        tasks[id] = Task(id, L"T", 0);
    // Starts as true, so the false expected below can only come from Save.
    bool saved = true;
    const std::string bytes = Save<CAlarmFileInOut>(folder.Path() / "t.kavoa", tasks, saved);
    EXPECT_FALSE(saved);
    ASSERT_GE(bytes.size(), 2084u + 256 * 64);
    EXPECT_EQ(TextAt(bytes, 0), "AlarmTask");
    // Slot 255 is the last one: its id sits at 1052, just before the offsets, and its offset at
    // 2076, just before the count. Writing a 257th slot would overwrite the neighbouring field.
    EXPECT_EQ(At32(bytes, 32 + 255 * 4), 256);
    EXPECT_EQ(At32(bytes, 1056 + 255 * 4), 2084 + 255 * 64);
    // The count is the number of tasks held, not of those written.
    EXPECT_EQ(At32(bytes, 2080), 257);
    EXPECT_EQ(bytes.size(), 2084u + 256 * 64);
}

TEST(ProbeAlarmBinaryFiles, EmptyTaskListWritesAHeaderAndReportsFalse)
{
    CAlarmTestFolder folder;
    bool saved = true;
    const std::string bytes = Save<CAlarmFileInOut>(folder.Path() / "t.kavoa", AlarmTaskMap{}, saved);
    // A false result does not mean that nothing was written: the file exists with its full header,
    // but loading it fails too and leaves the map as it was.
    EXPECT_FALSE(saved);
    ASSERT_EQ(bytes.size(), 2084u);
    EXPECT_EQ(TextAt(bytes, 0), "AlarmTask");
    AlarmTaskMap read;
    read[3] = Task(3, L"Kept", 1);
    EXPECT_FALSE(Load<CAlarmFileInOut>(folder.Path() / "t.kavoa", read));
    EXPECT_EQ(read.size(), 1u);
}

TEST(ProbeAlarmBinaryFiles, PlanFileRecordsAndEntries)
{
    CAlarmTestFolder folder;
    AlarmPlanMap plans;
    tagAlarmPlan plan;
    plan.id = 4;
    SetName(plan.name, L"Week");
    plan.used = 1;
    plan.change = 3;
    tagAlarmTask entry = Task(9, L"Nine", 1);
    // Gives the entry a source, although a plan file keeps none. The stored channel count must be
    // 0, or a reader would take the next entry for a channel record.
    entry.channels = {Source(3, "D", 1)};
    plan.entries = {entry, Task(8, L"Eight", 1)};
    plans[4] = plan;
    bool saved = false;
    const std::string bytes = Save<CAlarmPlanFileInOut>(folder.Path() / "p.kavoa", plans, saved);
    EXPECT_TRUE(saved);
    EXPECT_EQ(TextAt(bytes, 0), "AlarmPlan");
    EXPECT_EQ(At32(bytes, 32), 4);
    EXPECT_EQ(At32(bytes, 1056), 2084);
    EXPECT_EQ(At32(bytes, 2080), 1);
    EXPECT_EQ(At32(bytes, 2084), 4);
    EXPECT_EQ(TextAt(bytes, 2088), "Week");
    EXPECT_EQ(At32(bytes, 2084 + 36), 2);
    EXPECT_EQ(At32(bytes, 2084 + 40), 1);
    // The plan's own record is 44 bytes, so entries start at 2128. Each uses the 64-byte layout of
    // a task record, with the channel count and the used flag written as 0.
    const std::size_t first = 2084 + 44;
    EXPECT_EQ(At32(bytes, first), 9);
    EXPECT_EQ(TextAt(bytes, first + 4), "Nine");
    EXPECT_EQ(At32(bytes, first + 36), 0);
    EXPECT_EQ(At32(bytes, first + 40), 0);
    EXPECT_EQ(At64(bytes, first + 48), 1009);
    EXPECT_EQ(At64(bytes, first + 56), 5000000009LL);
    EXPECT_EQ(At32(bytes, first + 64), 8);
    EXPECT_EQ(bytes.size(), 2084u + 44 + 2 * 64);

    AlarmPlanMap read;
    ASSERT_TRUE(Load<CAlarmPlanFileInOut>(folder.Path() / "p.kavoa", read));
    const tagAlarmPlan& back = read.at(4);
    EXPECT_EQ(back.used, 1);
    EXPECT_EQ(back.change, 1);
    ASSERT_EQ(back.entries.size(), 2u);
    EXPECT_EQ(back.entries[0].id, 9);
    // The entry was saved with used 1, but entries in a plan file do not carry that flag, so it
    // reads back as 0.
    EXPECT_EQ(back.entries[0].used, 0);
    EXPECT_TRUE(back.entries[0].channels.empty());
    EXPECT_EQ(back.entries[1].end, 5000000008LL);
}

TEST(ProbeAlarmBinaryFiles, GlobalFileSlotsInVectorOrder)
{
    CAlarmTestFolder folder;
    AlarmGlobalList globals(2);
    // The kinds are 3 and then 1, so a file sorted by kind would fail: the slots follow the order
    // of the vector.
    globals[0].alarmtype = 3;
    globals[0].actions = 0x41;
    globals[0].soundOptions = 0x10002;
    globals[0].soundDuration = 30;
    SetText(globals[0].soundFile, "C:\\s\\a.wav");
    globals[0].videoExtra = 17;
    globals[0].recordMinutes = 4;
    globals[0].popupLimit = 6;
    globals[0].extra = 21;
    SetText(globals[0].extraText, "carried");
    tagAlarmTvScreen screen;
    screen.devid = 5;
    globals[0].screens.push_back(screen);
    globals[1].alarmtype = 1;
    bool saved = false;
    const std::string bytes = Save<CAlarmGlobalFileInOut>(folder.Path() / "g.kavoa", globals, saved);
    // This header has 32 slots and no count: 32 + 32 * 4 + 32 * 4 = 288. Records are 364 bytes,
    // which puts the second at 652.
    ASSERT_EQ(bytes.size(), 288u + 2 * 364);
    EXPECT_EQ(TextAt(bytes, 0), "AlarmGlobal");
    EXPECT_EQ(At32(bytes, 32), 3);
    EXPECT_EQ(At32(bytes, 36), 1);
    EXPECT_EQ(At32(bytes, 160), 288);
    EXPECT_EQ(At32(bytes, 164), 652);
    EXPECT_EQ(At32(bytes, 168), 0);
    EXPECT_EQ(At32(bytes, 288), 3);
    EXPECT_EQ(At32(bytes, 288 + 4), 0x41);
    EXPECT_EQ(At32(bytes, 288 + 8), 0x10002);
    EXPECT_EQ(At32(bytes, 288 + 12), 30);
    EXPECT_EQ(TextAt(bytes, 288 + 16, 256), "C:\\s\\a.wav");
    EXPECT_EQ(At32(bytes, 288 + 280), 17);
    EXPECT_EQ(At32(bytes, 288 + 300), 4);
    EXPECT_EQ(At32(bytes, 288 + 308), 6);
    EXPECT_EQ(At32(bytes, 288 + 312), 21);
    EXPECT_EQ(TextAt(bytes, 288 + 316), "carried");
    EXPECT_EQ(At32(bytes, 652), 1);

    AlarmGlobalList read;
    ASSERT_TRUE(Load<CAlarmGlobalFileInOut>(folder.Path() / "g.kavoa", read));
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].alarmtype, 3);
    EXPECT_EQ(read[1].alarmtype, 1);
    // The list of screens is not stored, so the one added above is gone after reading.
    EXPECT_TRUE(read[0].screens.empty());
    EXPECT_STREQ(read[0].extraText, "carried");
}

TEST(ProbeAlarmBinaryFiles, GlobalFileHoldsAtMost32Settings)
{
    CAlarmTestFolder folder;
    AlarmGlobalList globals(33);
    for (int i = 0; i < 33; ++i)
        globals[i].alarmtype = i + 1;
    bool saved = false;
    const std::string bytes = Save<CAlarmGlobalFileInOut>(folder.Path() / "g.kavoa", globals, saved);
    // The 33rd setting is left out. The last record starts at 288 + 31 * 364 = 11572 and ends the
    // file at 11936.
    EXPECT_EQ(bytes.size(), 288u + 32 * 364);
    EXPECT_EQ(At32(bytes, 160 + 31 * 4), 288 + 31 * 364);
}

TEST(ProbeAlarmBinaryFiles, RelationChannelsReadBackNumberedByPosition)
{
    CAlarmTestFolder folder;
    AlarmRelateList relations;
    tagAlarmRelate skipped;
    // This id gets no slot. The relation comes first in the list, so rule 12 landing in slot 0
    // shows that a skipped one leaves no gap.
    skipped.id = 2000;
    relations.push_back(skipped);
    tagAlarmRelate rule;
    rule.id = 12;
    SetText(rule.devid, "DEV-R");
    rule.chlindex = 2;
    rule.chlid = 55;
    SetText(rule.devname, "Door");
    SetText(rule.chlname, "Door 2");
    rule.devtype = 3;
    rule.alarmtype = 4;
    rule.nparam2 = 0x9;
    rule.cds = {1};
    // Ids 3 and 9 have a gap and do not start at 1, which makes the numbering by position visible.
    // The same number is used as chlindex, which must survive unchanged.
    for (int id : {3, 9}) {
        tagRelateChannel channel;
        channel.id = id;
        SetText(channel.devid, "DEV-C");
        channel.chlindex = id;
        channel.chlid = 600 + id;
        SetText(channel.depname, "Dept");
        SetText(channel.point, "Preset 1");
        channel.devtype = 3;
        channel.nparam2 = 0x8;
        rule.channels.push_back(channel);
    }
    tagRelateChannel outside;
    outside.id = 10000;
    rule.channels.push_back(outside);
    relations.push_back(rule);
    bool saved = false;
    const std::string bytes = Save<CAlarmRelateFileInOut>(folder.Path() / "r.kavoa", relations, saved);
    EXPECT_TRUE(saved);
    EXPECT_EQ(TextAt(bytes, 0), "AlarmRelation");
    EXPECT_EQ(At32(bytes, 32), 12);
    EXPECT_EQ(At32(bytes, 36), 0);
    EXPECT_EQ(At32(bytes, 1056), 2084);
    // Counts the relations held, including the skipped one, so it can exceed the number of slots
    // in use.
    EXPECT_EQ(At32(bytes, 2080), 2);
    EXPECT_EQ(At32(bytes, 2084), 12);
    EXPECT_EQ(TextAt(bytes, 2084 + 4), "DEV-R");
    EXPECT_EQ(At32(bytes, 2084 + 36), 2);
    EXPECT_EQ(At32(bytes, 2084 + 40), 55);
    EXPECT_EQ(TextAt(bytes, 2084 + 44), "Door");
    EXPECT_EQ(TextAt(bytes, 2084 + 76), "Door 2");
    EXPECT_EQ(At32(bytes, 2084 + 108), 3);
    EXPECT_EQ(At32(bytes, 2084 + 112), 4);
    EXPECT_EQ(At32(bytes, 2084 + 116), 0x9);
    EXPECT_EQ(At32(bytes, 2084 + 120), 2);
    const std::size_t channel = 2084 + 124;
    // The file still stores the original id 3; the new numbers 1 and 2 are given on reading.
    EXPECT_EQ(At32(bytes, channel), 3);
    EXPECT_EQ(At32(bytes, channel + 40), 603);
    EXPECT_EQ(TextAt(bytes, channel + 108), "Preset 1");
    EXPECT_EQ(At32(bytes, channel + 140), 3);
    EXPECT_EQ(At32(bytes, channel + 144), 0x8);
    EXPECT_EQ(bytes.size(), 2084u + 124 + 2 * 148);

    // Empties both tables before the load, so the ids found used afterwards come from this file
    // alone.
    g_relationIds.Clear();
    g_relateChannelIds.Clear();
    AlarmRelateList read;
    ASSERT_TRUE(Load<CAlarmRelateFileInOut>(folder.Path() / "r.kavoa", read));
    ASSERT_EQ(read.size(), 1u);
    ASSERT_EQ(read[0].channels.size(), 2u);
    EXPECT_EQ(read[0].channels[0].id, 1);
    EXPECT_EQ(read[0].channels[1].id, 2);
    EXPECT_EQ(read[0].channels[1].chlindex, 9);
    // The department name was set to "Dept" but is not part of the 148-byte channel record, so it
    // comes back empty.
    EXPECT_STREQ(read[0].channels[0].depname, "");
    EXPECT_TRUE(read[0].cds.empty());
    EXPECT_TRUE(g_relationIds.IsUsed(12));
    EXPECT_TRUE(g_relateChannelIds.IsUsed(1));
    EXPECT_TRUE(g_relateChannelIds.IsUsed(2));
    // Reading marks the new number and not the stored one, so 3 stays free.
    EXPECT_FALSE(g_relateChannelIds.IsUsed(3));
    g_relationIds.Clear();
    g_relateChannelIds.Clear();
}

TEST(ProbeAlarmBinaryFiles, HeaderOnlyFileLoadsNothing)
{
    CAlarmTestFolder folder;
    std::string header(2084, '\0');
    // Replaces nine zero bytes with nine letters, so the length stays 2084. Every id and offset
    // slot is 0, which leaves the reader no record to load.
    header.replace(0, 9, "AlarmTask");
    WriteBytes(folder.Path() / "t.kavoa", header);
    AlarmTaskMap read;
    read[1] = Task(1, L"Kept", 1);
    EXPECT_FALSE(Load<CAlarmFileInOut>(folder.Path() / "t.kavoa", read));
    EXPECT_EQ(read.size(), 1u);
}

// A task file built by hand: the header's slots point at the given records.
std::string TaskFile(const char* magic, const std::vector<std::pair<int, std::string>>& slots)
{
    std::string bytes(2084, '\0');
    bytes.replace(0, std::strlen(magic), magic);
    int slot = 0;
    for (const auto& [id, record] : slots) {
        PutInt32(reinterpret_cast<uint8_t*>(bytes.data()), 32 + slot * 4, id);
        // The current size is the place where the next record will begin, so the offset has to be
        // stored before the record is appended. The count at 2080 is left at 0, and these files
        // still load.
        PutInt32(reinterpret_cast<uint8_t*>(bytes.data()), 1056 + slot * 4, static_cast<int32_t>(bytes.size()));
        bytes += record;
        ++slot;
    }
    return bytes;
}

// The count is written as given, without any channels being added. The caller must append that
// many channel records after this one.
std::string TaskRecord(int id, const char* name, int count)
{
    tagAlarmTask task;
    task.id = id;
    SetName(task.name, std::wstring(name, name + std::strlen(name)).c_str());
    const auto record = EncodeTaskRecord(task, count, 1);
    return std::string(reinterpret_cast<const char*>(record.data()), record.size());
}

// Encodes a single source directly, which goes around the id check made on saving and so lets ids
// such as 0 or 12000 into a file.
std::string ChannelRecord(int id)
{
    const auto record = EncodeChannelRecord(Source(id, "D", id));
    return std::string(reinterpret_cast<const char*>(record.data()), record.size());
}

TEST(ProbeAlarmBinaryFiles, ReadingIgnoresTheMagicAndALaterSlotReplacesAnEarlier)
{
    CAlarmTestFolder folder;
    // Two slots share id 3 and the name in the header is not a known one. The load still succeeds,
    // and the record of the second slot wins.
    WriteBytes(folder.Path() / "t.kavoa",
               TaskFile("NotATaskFile", {{3, TaskRecord(3, "First", 0)}, {3, TaskRecord(3, "Second", 0)}}));
    AlarmTaskMap read;
    ASSERT_TRUE(Load<CAlarmFileInOut>(folder.Path() / "t.kavoa", read));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(std::wstring(read.at(3).name), L"Second");
}

TEST(ProbeAlarmBinaryFiles, StoredSourcesOutsideTheIdRangeAreSkippedOnReading)
{
    CAlarmTestFolder folder;
    WriteBytes(folder.Path() / "t.kavoa",
               TaskFile("AlarmTask", {{3, TaskRecord(3, "T", 3) + ChannelRecord(0) + ChannelRecord(12000) +
                                              ChannelRecord(7)}}));
    AlarmTaskMap read;
    ASSERT_TRUE(Load<CAlarmFileInOut>(folder.Path() / "t.kavoa", read));
    // The unusable ids come first on purpose: the reader has to step over both 116-byte records to
    // reach the source with id 7.
    ASSERT_EQ(read.at(3).channels.size(), 1u);
    EXPECT_EQ(read.at(3).channels[0].id, 7);
    g_alarmSourceIds.Clear();
}

TEST(ProbeAlarmBinaryFiles, PlanEntryIdsAreNotChecked)
{
    CAlarmTestFolder folder;
    AlarmPlanMap plans;
    tagAlarmPlan plan;
    plan.id = 1;
    // Both ids would be refused for a source, whose range is 1 to 9999, but plan entries keep them
    // on writing and on reading.
    plan.entries = {Task(0, L"Zero", 0), Task(50000, L"Big", 0)};
    plans[1] = plan;
    bool saved = false;
    const std::string bytes = Save<CAlarmPlanFileInOut>(folder.Path() / "p.kavoa", plans, saved);
    EXPECT_EQ(At32(bytes, 2084 + 36), 2);
    AlarmPlanMap read;
    ASSERT_TRUE(Load<CAlarmPlanFileInOut>(folder.Path() / "p.kavoa", read));
    ASSERT_EQ(read.at(1).entries.size(), 2u);
    EXPECT_EQ(read.at(1).entries[0].id, 0);
    EXPECT_EQ(read.at(1).entries[1].id, 50000);
}

}  // namespace
