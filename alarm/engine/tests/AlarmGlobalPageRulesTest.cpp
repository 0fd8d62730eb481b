/*
 * Checks the rules that turn an alarm settings page into a stored setting and back, and the rules
 * that choose which tabs and controls are available. Most tests fill a page by hand, pass it to
 * GatherGlobalPage and inspect the setting it returns; the results then feed the load and compare
 * checks. Gathering also rewrites the page's number texts, so a page has to be read after the call
 * to see the clamped value. Each test builds its own pages and settings, so none depends on
 * another's order.
 */
#include "alarm/engine/AlarmGlobalPageRules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr int kMotion = 3;

// A typed duration or minutes text and the value stored and shown after the
// page was gathered.
struct ClampCase
{
    const char* label;
    std::wstring typed;
    int stored;
    std::wstring shown;
};

class SoundSecondsTest : public ::testing::TestWithParam<ClampCase>
{
};

TEST_P(SoundSecondsTest, FixSecondClampsAndShowsTheClampedValue)
{
    tagGlobalPage page;
    page.sound.on = true;
    page.sound.choice = kDurationFixSecond;
    page.sound.fixSecond = true;
    page.sound.seconds = GetParam().typed;
    const tagAlarmGlobal setting = GatherGlobalPage(kMotion, page);
    EXPECT_EQ(setting.soundDuration, GetParam().stored);
    // The mask isolates the two low bits, so other sound option bits may change without breaking
    // this check.
    EXPECT_EQ(setting.soundOptions & 0x3, 0x2);
    EXPECT_EQ(page.sound.seconds, GetParam().shown);
}

// The lower side isn't a plain clamp: -5 becomes 10, yet 0 is accepted as it stands. An empty text
// stores 2 and stays empty on the page, so stored and shown differ only there.
INSTANTIATE_TEST_SUITE_P(Cases, SoundSecondsTest,
                         ::testing::Values(ClampCase{"AboveTenThousand", L"20000", 10000, L"10000"},
                                           ClampCase{"BelowZero", L"-5", 10, L"10"},
                                           ClampCase{"ZeroStays", L"0", 0, L"0"},
                                           ClampCase{"InRange", L"30", 30, L"30"},
                                           ClampCase{"EmptyKeepsTheChoicesTwo", L"", 2, L""}),
                         [](const ::testing::TestParamInfo<ClampCase>& info) { return std::string(info.param.label); });

class RecordMinutesTest : public ::testing::TestWithParam<ClampCase>
{
};

TEST_P(RecordMinutesTest, MinutesAreClampedToOneToFive)
{
    tagGlobalPage page;
    page.record = true;
    page.recordMinutes = GetParam().typed;
    const tagAlarmGlobal setting = GatherGlobalPage(kMotion, page);
    EXPECT_EQ(setting.actions & 0x40, 0x40);
    EXPECT_EQ(setting.recordOptions, 0x2);
    EXPECT_EQ(setting.recordMinutes, GetParam().stored);
    EXPECT_EQ(page.recordMinutes, GetParam().shown);
}

// Unlike the sound seconds, zero is out of range here and is raised to 1, while 9 drops to 5.
INSTANTIATE_TEST_SUITE_P(Cases, RecordMinutesTest,
                         ::testing::Values(ClampCase{"Nine", L"9", 5, L"5"}, ClampCase{"Zero", L"0", 1, L"1"},
                                           ClampCase{"Three", L"3", 3, L"3"}),
                         [](const ::testing::TestParamInfo<ClampCase>& info) { return std::string(info.param.label); });

TEST(AlarmGlobalPageRules, OnlyWavAndMp3FilesAreKept)
{
    // std::pair deduces pointers from the literals, so paths of different lengths share one
    // element type. The cases show that the extension's case is ignored, and that it must match
    // whole: .MP3 passes, .wave doesn't.
    for (const auto& [file, kept] : {std::pair{L"/x/Sound/alarm.wav", true}, std::pair{L"/x/ring.MP3", true},
                                     std::pair{L"/x/alarm.wave", false}, std::pair{L"/x/alarm", false}}) {
        tagGlobalPage page;
        page.sound.on = true;
        page.soundFile = file;
        const tagAlarmGlobal setting = GatherGlobalPage(1, page);
        // The failure message narrows the wide path character by character, which is enough
        // because these paths are plain ASCII.
        EXPECT_EQ((setting.soundOptions & 0x10000) != 0, kept) << std::string(file, file + std::wcslen(file));
        EXPECT_EQ(setting.soundFile[0] != 0, kept);
    }
}

TEST(AlarmGlobalPageRules, StoredSettingLoadsBackIntoTheSamePage)
{
    tagGlobalPage page;
    page.sound.on = true;
    page.soundFile = L"/x/alarm.wav";
    page.sound.choice = kDurationAlarmTime;
    page.video.on = true;
    page.video.choice = kDurationFixSecond;
    page.video.fixSecond = true;
    page.video.seconds = L"45";
    page.relate = true;
    page.output = true;
    const tagAlarmGlobal stored = GatherGlobalPage(2, page);
    tagGlobalPage loaded = LoadGlobalPage(&stored);
    EXPECT_EQ(loaded.soundFile, L"/x/alarm.wav");
    EXPECT_EQ(loaded.sound.choice, kDurationAlarmTime);
    EXPECT_EQ(loaded.video.choice, kDurationFixSecond);
    EXPECT_EQ(loaded.video.seconds, L"45");
    // Gathering the loaded page again also covers fields not checked above, such as relate and
    // output.
    EXPECT_EQ(CompareGlobalSetting({stored}, GatherGlobalPage(2, loaded)), 0);
}

TEST(AlarmGlobalPageRules, CompareTellsMissingEqualAndDifferent)
{
    tagGlobalPage page;
    const tagAlarmGlobal gathered = GatherGlobalPage(kMotion, page);
    // The result is 2 when the list holds no setting for the kind, 0 when the stored one is equal
    // and 1 when it differs.
    EXPECT_EQ(CompareGlobalSetting({}, gathered), 2);
    EXPECT_EQ(CompareGlobalSetting({gathered}, gathered), 0);
    tagAlarmGlobal other = gathered;
    other.actions |= 0x8;
    EXPECT_EQ(CompareGlobalSetting({other}, gathered), 1);
    // An untouched page of a kind without a setting is no change worth asking about.
    EXPECT_FALSE(IsGlobalPageChanged({}, kMotion, gathered));
    EXPECT_TRUE(IsGlobalPageChanged({}, kMotion, other));
}

TEST(AlarmGlobalPageRules, ReplacingTheTvWallSettingKeepsTheRunTimeOfMatchingScreens)
{
    tagAlarmGlobal stored;
    stored.alarmtype = kGlobalTvWallKind;
    // The first two numbers identify the screen; wndnum 4, next 2 and the window entry 0 to 7
    // follow.
    tagAlarmTvScreen running{9001, 0, 4, 2, {{0, 7}}};
    stored.screens = {running};
    tagAlarmGlobal other;
    other.alarmtype = 1;
    AlarmGlobalList settings = {stored, other};
    tagAlarmGlobal gathered;
    gathered.alarmtype = kGlobalTvWallKind;
    // The first screen matches the stored one although its wndnum is 9 instead of 4. The second
    // differs only in its second number, which is enough to make it a new screen.
    gathered.screens = {{9001, 0, 9, 0, {}}, {9001, 1, 4, 0, {}}};
    ReplaceGlobalSetting(settings, gathered);
    ASSERT_EQ(settings.size(), 2u);
    // The replaced setting moves to the end of the list, so the untouched one is now first.
    EXPECT_EQ(settings[0].alarmtype, 1);
    ASSERT_EQ(settings[1].screens.size(), 2u);
    // The page decides wndnum, while next and windows carry over from the stored screen. An
    // unmatched screen keeps its gathered next of 0.
    EXPECT_EQ(settings[1].screens[0].wndnum, 9);
    EXPECT_EQ(settings[1].screens[0].next, 2);
    EXPECT_EQ(settings[1].screens[0].windows.at(0), 7);
    EXPECT_EQ(settings[1].screens[1].next, 0);
}

TEST(AlarmGlobalPageRules, TabsAddTheBankTerminalPageOnlyWithItsOption)
{
    const auto without = GlobalAlarmTabs(false);
    ASSERT_EQ(without.size(), 7u);
    EXPECT_EQ(std::wstring(without[5].text), L"Disconnect");
    EXPECT_EQ(without[5].kind, 5);
    EXPECT_EQ(without[6].kind, kGlobalTvWallKind);
    const auto with = GlobalAlarmTabs(true);
    ASSERT_EQ(with.size(), 8u);
    // The extra tab goes in at index 5 and pushes Disconnect to 6, so a tab's index can't stand in
    // for its kind.
    EXPECT_EQ(with[5].kind, kGlobalIdmsKind);
    EXPECT_EQ(with[6].kind, 5);
    // Kinds don't follow from a fixed offset: 145 gives 4, but 147 gives 5.
    EXPECT_EQ(KindOfGlobalCommand(145), 4);
    EXPECT_EQ(KindOfGlobalCommand(147), 5);
    EXPECT_EQ(KindOfGlobalCommand(1037), 0);
}

TEST(AlarmGlobalPageRules, BankTerminalPageLeavesOnlyChecksAndTheSoundFile)
{
    tagGlobalPage page;
    // Everything is switched on first, so a control disabled below can only be due to the kind.
    page.sound.on = page.video.on = page.assist.on = page.record = true;
    page.sound.fixSecond = page.video.fixSecond = page.assist.fixSecond = true;
    const tagGlobalControlStates idms = GlobalControlStates(kGlobalIdmsKind, page);
    EXPECT_TRUE(idms.browse);
    EXPECT_FALSE(idms.soundChoice || idms.soundSeconds || idms.soundFix);
    EXPECT_FALSE(idms.videoChoice || idms.videoSeconds || idms.videoFix);
    EXPECT_FALSE(idms.assistChoice || idms.assistSeconds);
    EXPECT_FALSE(idms.recordMinutes);
    const tagGlobalControlStates motion = GlobalControlStates(kMotion, page);
    EXPECT_TRUE(motion.soundChoice && motion.soundSeconds && motion.videoSeconds && motion.assistSeconds);
    EXPECT_TRUE(motion.recordMinutes);
    // The sound check is still on, so this shows that the seconds field also needs fixSecond.
    page.sound.fixSecond = false;
    EXPECT_FALSE(GlobalControlStates(kMotion, page).soundSeconds);
}

} // namespace
