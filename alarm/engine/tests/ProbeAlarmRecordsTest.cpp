/*
 * Checks the alarm records and their helpers: default field values, the id tables, copying of a
 * relation, text conversion, sound file names and the creation of folders. The id tables are
 * global and shared by the tests, so a test that uses them clears them before it starts and again
 * at its end. The folder tests work inside a temporary test folder and compare the return value
 * with what is really on disk.
 */
#include "alarm/engine/tests/AlarmTestFixture.h"

#include "alarm/engine/AlarmRecords.h"
#include "alarm/engine/AlarmText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

// A default task runs from 00:00:00 to 23:59:00 local time, 82800 + 3540 = 86340 seconds, one
// minute short of a full day. It starts marked as changed but neither used nor shown.
TEST(ProbeAlarmRecords, DefaultTaskSpansTheFirstDayOf2008)
{
    const tagAlarmTask task;
    EXPECT_EQ(task.change, 1);
    EXPECT_EQ(task.used, 0);
    EXPECT_EQ(task.show, 0);
    EXPECT_TRUE(task.channels.empty());
    EXPECT_EQ(task.start, static_cast<int64_t>(LocalTime(2008, 1, 1, 0, 0, 0)));
    EXPECT_EQ(task.end, static_cast<int64_t>(LocalTime(2008, 1, 1, 23, 59, 0)));
    EXPECT_EQ(task.end - task.start, 23 * 3600 + 59 * 60);

    const tagAlarmPlan plan;
    EXPECT_EQ(plan.used, 0);
    EXPECT_EQ(plan.change, 1);
    EXPECT_TRUE(plan.entries.empty());
}

// One id table with the function that allocates from it and the highest id it can give out, so one
// loop can test the three tables.
struct tagIdTableCase
{
    const char* name;
    CIdTable* table;
    int (*alloc)();
    int last;
};

TEST(ProbeAlarmRecords, EveryTableGivesOutItsLastIdThenMinusOne)
{
    const tagIdTableCase cases[] = {
        {"sources", &g_alarmSourceIds, &AllocAlarmSourceId, 9999},
        {"relations", &g_relationIds, &AllocRelationId, 1999},
        {"relate channels", &g_relateChannelIds, &AllocRelateChannelId, 9999},
    };
    for (const tagIdTableCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The table is global and may hold ids from an earlier test; the count below is right only
        // from an empty table.
        c.table->Clear();
        int last = 0;
        // Ids start at 1 and rise by one, so after c.last calls the last result equals c.last.
        for (int i = 1; i <= c.last; ++i)
            last = c.alloc();
        EXPECT_EQ(last, c.last);
        EXPECT_EQ(c.alloc(), -1);
        // Asked twice to show that a full table keeps answering -1 and does not start again from
        // the beginning.
        EXPECT_EQ(c.alloc(), -1);
        // 0 stays unused even when the table is full, so it is not an id that a record can be
        // given.
        EXPECT_FALSE(c.table->IsUsed(0));
        c.table->Clear();
    }
}

TEST(ProbeAlarmRecords, RebuiltTableGivesOutTheFirstFreeIdAgain)
{
    g_alarmSourceIds.Clear();
    EXPECT_EQ(AllocAlarmSourceId(), 1);
    EXPECT_EQ(AllocAlarmSourceId(), 2);
    EXPECT_EQ(AllocAlarmSourceId(), 3);
    AlarmTaskMap tasks;
    tagAlarmTask task;
    task.id = 4;
    tagAlarmParam source;
    // The source has id 2 inside a task with id 4. The rebuild forgets the three ids given out
    // above and marks the source's id, so the next calls give 1, skip 2 and give 3.
    source.id = 2;
    task.channels.push_back(source);
    tasks[4] = task;
    RebuildAlarmSourceIds(tasks);
    EXPECT_EQ(AllocAlarmSourceId(), 1);
    EXPECT_EQ(AllocAlarmSourceId(), 3);
    g_alarmSourceIds.Clear();
}

TEST(ProbeAlarmRecords, CopiedRelationIsIndependentOfItsSource)
{
    tagAlarmRelate source;
    source.id = 5;
    for (int i = 1; i <= 4; ++i) {
        tagRelateChannel channel;
        channel.id = i;
        SetText(channel.point, "P1");
        source.channels.push_back(channel);
    }
    source.cds = {11, 12};
    tagRelateTvWall wall;
    wall.devid = 0xC0A80101u;
    wall.chlindex = 2;
    source.tvwall.push_back(wall);

    tagAlarmRelate copy = source;
    // Each kind of change is tried on the copy: a number in an element, a text buffer in an
    // element, a longer vector and a TV-wall entry. The source has to keep its old values for all
    // four.
    copy.channels[0].id = 99;
    SetText(copy.channels[1].point, "P9");
    copy.cds.push_back(13);
    copy.tvwall[0].chlindex = 7;

    EXPECT_EQ(source.channels.size(), 4u);
    EXPECT_EQ(source.channels[0].id, 1);
    EXPECT_STREQ(source.channels[1].point, "P1");
    EXPECT_EQ(source.cds.size(), 2u);
    EXPECT_EQ(source.tvwall[0].chlindex, 2);
    EXPECT_EQ(source.tvwall[0].devid, 0xC0A80101u);
}

TEST(ProbeAlarmRecords, WideToNarrowGivesUtf8OrAnsiBytes)
{
    // Fixes the ANSI code page to GBK for this test, so the expected bytes do not depend on the
    // machine's own setting.
    CCodePageScope gbk("GBK");
    char buffer[kAlarmTextBuffer];
    const wchar_t text[] = L"\u4E2D";
    // The third argument chooses UTF-8, three bytes for this character, or the ANSI code page, two
    // bytes. Each result is copied into a std::string at once because the next call writes to the
    // same buffer.
    EXPECT_EQ(std::string(WideToNarrow(text, buffer, true)), std::string("\xE4\xB8\xAD"));
    EXPECT_EQ(std::string(WideToNarrow(text, buffer, false)), std::string("\xD6\xD0"));
    wchar_t wide[kAlarmTextBuffer];
    EXPECT_EQ(std::wstring(AnsiToWide("\xD6\xD0", wide)), std::wstring(text));
}

TEST(ProbeAlarmRecords, SoundFileNamesByTheirThreeLetterExtension)
{
    // Case does not matter, but the length does: "wave" fails. A ".wav" in a folder name does not
    // count, and the bare text "wav" passes although it has no dot.
    const std::pair<const wchar_t*, bool> cases[] = {
        {L"C:\\x\\alarm.wav", true},  {L"C:\\x\\alarm.Mp3", true}, {L"C:\\x\\alarm.WAV", true},
        {L"C:\\x\\alarm.wave", false}, {L"C:\\x\\alarm", false},   {L"C:\\x\\alarm.wma", false},
        {L"wav", true},                {L"C:\\x.wav\\alarm", false}, {L"alarm.", false},
    };
    for (const auto& [path, sound] : cases) {
        SCOPED_TRACE(std::filesystem::path(path).string());
        EXPECT_EQ(IsSoundFileName(path), sound);
    }
}

TEST(ProbeAlarmRecords, EnsureFolderPathCreatesTheFoldersOfAFilePath)
{
    CAlarmTestFolder folder;
    const std::wstring root = folder.Path().wstring();
    // Contains a doubled backslash, which must not stop the walk or add a folder. The last part
    // has a dot, so a and b are created and c.kavoa is not.
    const std::wstring path = root + L"\\a\\\\b\\c.kavoa";
    EXPECT_TRUE(EnsureFolderPath(path.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "a"));
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "a" / "b"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "a" / "b" / "c.kavoa"));

    // Forward slashes work too, and without a dot the last part is created as a folder.
    const std::wstring plain = root + L"/d/e";
    EXPECT_TRUE(EnsureFolderPath(plain.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "d" / "e"));

    // A dotted last part is taken for a file name.
    const std::wstring dotted = root + L"/f/g.d";
    EXPECT_TRUE(EnsureFolderPath(dotted.c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(folder.Path() / "f"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "f" / "g.d"));
}

TEST(ProbeAlarmRecords, EnsureFolderPathRefusesARelativePath)
{
    CAlarmTestFolder folder;
    const std::filesystem::path old = std::filesystem::current_path();
    // Makes the test folder the current one, so a folder created by mistake from a relative path
    // would appear there and be noticed.
    std::filesystem::current_path(folder.Path());
    EXPECT_FALSE(EnsureFolderPath(L"probe_a\\probe_b\\c.kavoa"));
    EXPECT_FALSE(EnsureFolderPath(L"probe_a/probe_b"));
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / "probe_a"));
    // Put back so that later tests do not run from the test folder, which Windows would also
    // refuse to remove while it is current. The checks above are EXPECT and not ASSERT, so a
    // failure still reaches this line.
    std::filesystem::current_path(old);
}

}  // namespace
