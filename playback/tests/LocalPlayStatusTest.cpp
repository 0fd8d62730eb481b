/*
 * Checks the pure functions that turn playback state into what the page shows: speed texts, speed
 * factors, the status line and the enabled controls. Each test feeds literal rows to one function
 * and compares the result, so no window or player is needed. The translation function is passed in
 * as an argument, which lets a lambda stand in for the language table.
 */
#include "playback/LocalPlayStatus.h"

#include "playback/LocalFilePlayer.h"

#include <gtest/gtest.h>

TEST(LocalPlayStatusTest, SpeedTextsAreTranslatedThenFormatted)
{
    const LocalTranslate marked = [](LPCWSTR text) { return CString(L"[") + text + L"]"; };
    struct Case
    {
        int speed;
        int step;
        const wchar_t* text;
    };
    // A non-zero speed wins over the step: {-4, 1} gives MIN, not a frame text. Speeds outside
    // -4..4, such as 7, fall back to normal.
    const Case cases[] = {
        {1, 0, L"[Speed 2X]"},   {3, 0, L"[Speed 4X]"},     {-3, 0, L"[Speed -4]"},
        {2, 0, L"[Speed 3X]"},   {4, 0, L"[Speed MAX]"},    {-1, 0, L"[Speed -2]"},
        {-4, 1, L"[Speed MIN]"}, {0, 0, L"[Normal speed]"}, {0, 1, L"[FrameForward]"},
        {0, -1, L"[FrameBackward]"}, {7, 0, L"[Normal speed]"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.speed);
        EXPECT_EQ(LocalSpeedText(c.speed, c.step, marked), CString(c.text));
    }
    // Matches only the raw pattern, so formatting before translating would look up "Speed 3X" and
    // return it untranslated.
    const LocalTranslate german = [](LPCWSTR text) {
        return CString(text) == L"Speed %dX" ? CString(L"Tempo %dX") : CString(text);
    };
    EXPECT_EQ(LocalSpeedText(2, 0, german), CString(L"Tempo 3X")) << "the translated pattern is formatted";
}

TEST(LocalPlayStatusTest, SpeedFactorsOfTheSpeedStates)
{
    // The factor is the magnitude plus one, so -3 gives 4; 0 and anything beyond 4 either way give
    // 0.
    const int table[][2] = {{1, 2}, {-1, 2}, {2, 3}, {-2, 3}, {3, 4}, {-3, 4}, {4, 5}, {-4, 5}, {0, 0}, {5, 0}, {-5, 0}};
    for (const auto& row : table)
        EXPECT_EQ(SpeedLevel(row[0]), row[1]) << "speed " << row[0];
}

TEST(LocalPlayStatusTest, TimesWrapPlayedHoursButNotTheTotal)
{
    struct Case
    {
        DWORD played;
        DWORD total;
        const wchar_t* line;
    };
    // 90061 seconds is 25:01:01, shown as 01:01:01 after dropping a day, while the total of 90000
    // stays 25:00:00.
    const Case cases[] = {
        {0, 3725, L"S     1/5     00:00:00/01:02:05"},
        {25 * 3600 + 61, 25 * 3600, L"S     1/5     01:01:01/25:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LocalStatusLine(L"S", {0, c.played, c.total, 0, 5}), CString(c.line));
}

TEST(LocalPlayStatusTest, ControlStatesWithTheirAdjustments)
{
    struct Case
    {
        const char* name;
        int state;
        int speed;
        int playState;
        int kind;
        // One digit per control in array order, 1 meaning enabled.
        const char* enabled;   // play stop pause fast slow back forward snap slider
    };
    const Case cases[] = {
        {"shown", 1, 0, 0, 0, "100000000"},
        {"playing", 2, 0, 1, 1, "011111111"},
        {"fastest", 2, 4, 1, 1, "111011111"},
        {"stopped", 3, 0, 3, 8, "100000000"},
        {"slowest", 2, -4, 1, 1, "111101111"},
        {"paused", 4, 0, 2, 1, "110001111"},
        {"paused track", 4, 0, 2, 3, "110000001"},
        {"track file", 5, 0, 1, 3, "011000001"},
        {"picture", 6, 0, 3, 1, "110000000"},
        {"frame step", 7, 0, 1, 1, "111001110"},
        {"unknown", 9, 0, 0, 0, "000000000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const tagLocalControls controls = LocalControlStates(c.state, c.speed, c.playState, c.kind);
        std::string enabled;
        // Walks the whole array, so adding a control lengthens the string and fails every row
        // until the table is extended.
        for (bool on : controls.enabled)
            enabled += on ? '1' : '0';
        EXPECT_EQ(enabled, c.enabled);
    }
}
