/*
 * Checks the default values and the copying of alarm records, three id tables, and the text
 * helpers for sound names, folder paths and code page conversion. The id tables are globals shared
 * by the whole test program, so one parameterised fixture runs the same steps on each and clears
 * the table afterwards. The folder test works under a test folder and compares what is on disk
 * after each call. The conversion test holds a code page scope, because its narrow ANSI results
 * depend on it.
 */
#include "alarm/engine/tests/AlarmTestFixture.h"

#include "alarm/engine/AlarmRecords.h"
#include "alarm/engine/AlarmText.h"
#include "platform/win/CodePage.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>

namespace {

TEST(AlarmRecords, DefaultTaskRunsTheWholeFirstDayOf2008)
{
    const tagAlarmTask task;
    EXPECT_EQ(task.change, 1);
    EXPECT_EQ(task.used, 0);
    EXPECT_EQ(task.show, 0);
    EXPECT_TRUE(task.channels.empty());
    // Checks the span, not the two times themselves: 86340 seconds, 60 short of a full day.
    EXPECT_EQ(task.end - task.start, 23 * 3600 + 59 * 60);
    const tagAlarmPlan plan;
    EXPECT_EQ(plan.used, 0);
    EXPECT_EQ(plan.change, 1);
}

TEST(AlarmRecords, CopiedRelationIsIndependentOfItsSource)
{
    tagAlarmRelate source = MakeFixture().relations[0];
    source.channels.resize(4);
    source.cds = {11, 12};
    source.tvwall = {{0xC0A80001u, 2, 0}};
    // Each vector is then changed through the copy, so storage shared between the two would show
    // up in the source. The 3 and "Gate" expected from the source are not set in this test and
    // follow what MakeFixture() returns.
    tagAlarmRelate copy = source;
    copy.channels[0].chlindex = 77;
    copy.cds.push_back(13);
    copy.tvwall[0].chlindex = 5;
    SetText(copy.devname, "changed");
    EXPECT_EQ(source.channels[0].chlindex, 3);
    EXPECT_EQ(source.cds.size(), 2u);
    EXPECT_EQ(source.tvwall[0].chlindex, 2);
    EXPECT_STREQ(source.devname, "Gate");
}

struct IdTableCase
{
    const char* name;
    // Points at a global; alloc has to draw from this same table, or the ids checked against
    // Last() will not match.
    CIdTable* table;
    int (*alloc)();
};

// GoogleTest finds this by argument lookup and names the case in a failure instead of dumping its
// bytes.
void PrintTo(const IdTableCase& c, std::ostream* out)
{
    *out << c.name;
}

class IdTables : public ::testing::TestWithParam<IdTableCase>
{
protected:
    // The tables outlive the test, and ids left marked as used would change what later tests are
    // given.
    void TearDown() override { GetParam().table->Clear(); }
};

TEST_P(IdTables, HandOutTheLowestFreeIdUntilFullThenMinusOne)
{
    CIdTable& table = *GetParam().table;
    table.Clear();
    // Ids start at 1, so a cleared table gives exactly Last() of them before it is full.
    for (int id = 1; id <= table.Last(); ++id)
        ASSERT_EQ(GetParam().alloc(), id);
    EXPECT_EQ(GetParam().alloc(), -1);
    EXPECT_EQ(GetParam().alloc(), -1) << "a full table stays full";

    // Replaces the full table by one where just 2 is taken, so the next ids are 1 and then 3.
    table.Rebuild({2});
    EXPECT_EQ(GetParam().alloc(), 1);
    EXPECT_EQ(GetParam().alloc(), 3);
    EXPECT_FALSE(table.IsUsed(0)) << "id 0 is never handed out";
}

INSTANTIATE_TEST_SUITE_P(AlarmRecords, IdTables,
                         ::testing::Values(IdTableCase{"Sources", &g_alarmSourceIds, &AllocAlarmSourceId},
                                           IdTableCase{"Relations", &g_relationIds, &AllocRelationId},
                                           IdTableCase{"RelateChannels", &g_relateChannelIds, &AllocRelateChannelId}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SoundCase
{
    const wchar_t* path;
    bool sound;
};

TEST(AlarmText, SoundFileNamesAreWavOrMp3InAnyCase)
{
    // The bare text "mp3" counts, so no dot is required, while ".wave" shows that the ending is
    // compared whole.
    const SoundCase cases[] = {
        {L"/x/alarm.wav", true}, {L"/x/alarm.Mp3", true},   {L"C:\\x\\ALARM.WAV", true}, {L"/x/alarm.wave", false},
        {L"/x/alarm", false},    {L"/x/alarm.ogg", false},  {L"mp3", true},              {L"/x/a.b/alarm", false},
    };
    for (const SoundCase& c : cases)
        EXPECT_EQ(IsSoundFileName(c.path), c.sound) << testing::PrintToString(std::wstring(c.path));
}

TEST(AlarmText, EnsureFolderPathCreatesEveryMissingFolderOfAnAbsolutePath)
{
    CAlarmTestFolder folder;
    const std::filesystem::path root = folder.Path();
    struct Case
    {
        std::wstring path;
        bool result;
        std::vector<std::filesystem::path> made;
        // The "relative" entry is looked up in the current directory, so a leftover of that name
        // there would fail the test.
        std::vector<std::filesystem::path> notMade;
    };
    const Case cases[] = {
        // A doubled separator collapses; the last part with a dot is a file.
        {root.wstring() + L"/a//b/c.kavoa", true, {root / "a", root / "a/b"}, {root / "a/b/c.kavoa"}},
        // Without a dot the last part is a folder too; "\" from stored files is accepted.
        {root.wstring() + L"\\d\\e\\", true, {root / "d", root / "d/e"}, {}},
        {L"relative/f/g.kalarm", false, {}, {"relative"}},
        {L"", false, {}, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EnsureFolderPath(c.path.c_str()), c.result) << testing::PrintToString(c.path);
        for (const auto& made : c.made)
            EXPECT_TRUE(std::filesystem::is_directory(made)) << made;
        for (const auto& absent : c.notMade)
            EXPECT_FALSE(std::filesystem::exists(absent)) << absent;
    }
    WriteBytes(root / "file", "x");
    EXPECT_FALSE(EnsureFolderPath((root.wstring() + L"/file/sub/x.kalarm").c_str()))
        << "a file in the way of a folder fails the walk";
}

TEST(AlarmText, NarrowTextIsUtf8OrTheAnsiCodePageCutAtACharacterBoundary)
{
    const CCodePageScope gbk("GBK");
    char buffer[kAlarmTextBuffer];
    EXPECT_STREQ(WideToNarrow(L"\u62a5\u8b66", buffer, true), "\xe6\x8a\xa5\xe8\xad\xa6");
    EXPECT_STREQ(WideToNarrow(L"\u62a5\u8b66", buffer, false), "\xb1\xa8\xbe\xaf");
    wchar_t wide[kAlarmTextBuffer];
    EXPECT_STREQ(AnsiToWide("\xb1\xa8\xbe\xaf", wide), L"\u62a5\u8b66");

    // 1023 bytes of room: 511 two-byte characters fit, the 512th is not split.
    const std::wstring many(600, L'\u62a5');
    EXPECT_EQ(std::strlen(WideToNarrow(many.c_str(), buffer, false)), 1022u);
    EXPECT_EQ(std::wcslen(AnsiToWide(std::string(2000, 'a').c_str(), wide)), kAlarmTextBuffer - 1);

    char field[32];
    // 20 characters need 40 bytes. Fifteen take 30, and a sixteenth would fill all 32 and leave no
    // room for the terminator.
    SetWideAsAnsiField(field, sizeof(field), std::wstring(20, L'\u62a5'));
    EXPECT_EQ(std::strlen(field), 30u) << "a 32-byte field keeps 15 characters and its terminator";
}

} // namespace
