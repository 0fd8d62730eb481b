/*
 * Feeds literal inputs to the free functions behind the local player's display and compares the
 * results with tables; no window or player is created. Speed runs from -4 to 4 with 0 as normal,
 * and its factor, its text and the fast and slow buttons are checked separately. Results come back
 * as CString, so they pass through Narrow before they meet plain literals.
 */
#include "playback/LocalPlayStatus.h"

#include <gtest/gtest.h>

#include <string>

// The local player's status line and control states, as the operator reads them.

namespace {

// Keeps one char per character, which is enough for the ASCII texts compared here. Wider
// characters would lose their high bits.
std::string Narrow(const CString& text)
{
    std::string out;
    for (int i = 0; i < text.GetLength(); ++i)
        out.push_back(static_cast<char>(text[i]));
    return out;
}

// Translator that changes nothing, so the English texts come through as they are.
CString Same(LPCWSTR text) { return CString(text); }

TEST(ProbeLocalPlayStatus, SpeedFactors)
{
    // Within -4 to 4 the factor is the distance from normal plus one, so -3 gives 4. Normal speed
    // and values beyond the range, such as 5, give 0.
    const int table[][2] = {{1, 2}, {-1, 2}, {2, 3}, {-2, 3}, {3, 4}, {-3, 4}, {4, 5}, {-4, 5}, {0, 0}, {5, 0}, {-5, 0}};
    for (const auto& row : table)
        EXPECT_EQ(SpeedLevel(row[0]), row[1]) << "speed " << row[0];
}

TEST(ProbeLocalPlayStatus, SpeedTexts)
{
    struct Case
    {
        int speed;
        int step;
        const char* text;
    };
    // The two ends show MAX and MIN in place of a number, and slow speeds carry no X. At speed 0
    // the sign of the step picks the text.
    const Case cases[] = {{1, 0, "Speed 2X"},  {2, 0, "Speed 3X"},  {3, 0, "Speed 4X"},       {4, 0, "Speed MAX"},
                          {-1, 0, "Speed -2"}, {-3, 0, "Speed -4"}, {-4, 0, "Speed MIN"},      {0, 0, "Normal speed"},
                          {0, 1, "FrameForward"}, {0, -1, "FrameBackward"}};
    for (const Case& c : cases)
        EXPECT_EQ(Narrow(LocalSpeedText(c.speed, c.step, Same)), c.text) << c.speed << "/" << c.step;
}

TEST(ProbeLocalPlayStatus, SpeedTextIsTranslatedBeforeItIsFormatted)
{
    // Knows only the pattern with %d in it. Had the number been put in first, "Speed 3X" would
    // miss this lookup and stay English.
    const LocalTranslate german = [](LPCWSTR text) {
        return CString(text) == L"Speed %dX" ? CString(L"Tempo %dX") : CString(text);
    };
    EXPECT_EQ(Narrow(LocalSpeedText(2, 0, german)), "Tempo 3X");
}

TEST(ProbeLocalPlayStatus, StatusLineTimesAndFrames)
{
    tagLocalProgress progress;
    progress.frame = 9;
    progress.frames = 100;
    // 90005 seconds: the played time wraps at a day and shows 01:00:05. Frame 9 shows as 10
    // because frames count from zero.
    progress.played = 25 * 3600 + 5;
    progress.total = 3725;
    EXPECT_EQ(Narrow(LocalStatusLine(L"Normal speed", progress)), "Normal speed     10/100     01:00:05/01:02:05");
    progress.played = 3725;
    // The total does not wrap, so the same 25 hours show as 25:00:00.
    progress.total = 25 * 3600;
    EXPECT_EQ(Narrow(LocalStatusLine(L"Speed MAX", progress)), "Speed MAX     10/100     01:02:05/25:00:00");
}

TEST(ProbeLocalPlayStatus, ControlStateTable)
{
    // Play+play-all, Stop, Pause, Fast, Slow, Frame back, Frame forward, Snapshot, Slider.
    const bool rows[7][9] = {
        {1, 0, 0, 0, 0, 0, 0, 0, 0}, {0, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 0, 0, 0, 0, 0, 0, 0, 0},
        {1, 1, 0, 0, 0, 1, 1, 1, 1}, {0, 1, 1, 0, 0, 0, 0, 0, 1}, {1, 1, 0, 0, 0, 0, 0, 0, 0},
        {1, 1, 1, 0, 0, 1, 1, 1, 0},
    };
    // Play states that go with each state and leave the rules after the table quiet.
    const int playState[7] = {0, 1, 3, 2, 1, 3, 1};
    for (int state = 1; state <= 7; ++state)
    {
        // States count from 1 but the arrays from 0, hence the minus one.
        const tagLocalControls controls = LocalControlStates(state, 0, playState[state - 1], 8);
        for (int c = 0; c < LOCAL_CTRL_COUNT; ++c)
            EXPECT_EQ(controls.enabled[c], rows[state - 1][c]) << "state " << state << " control " << c;
    }
}

TEST(ProbeLocalPlayStatus, RulesAfterTheTable)
{
    // Row 2 of the table has Fast on and Play off; speed 4 turns both round.
    const tagLocalControls fastest = LocalControlStates(2, 4, 1, 8);
    EXPECT_FALSE(fastest.enabled[LOCAL_CTRL_FAST]);
    EXPECT_TRUE(fastest.enabled[LOCAL_CTRL_SLOW]);
    EXPECT_TRUE(fastest.enabled[LOCAL_CTRL_PLAY]) << "Play returns to normal speed";

    const tagLocalControls slowest = LocalControlStates(2, -4, 1, 8);
    EXPECT_FALSE(slowest.enabled[LOCAL_CTRL_SLOW]);
    EXPECT_TRUE(slowest.enabled[LOCAL_CTRL_FAST]);

    // Same state, speed and play state as pausedVideo below; only the last argument, 3 against 8,
    // takes the snapshot and frame buttons away.
    const tagLocalControls pausedTrack = LocalControlStates(4, 0, 2, 3);
    EXPECT_FALSE(pausedTrack.enabled[LOCAL_CTRL_SNAPSHOT]);
    EXPECT_FALSE(pausedTrack.enabled[LOCAL_CTRL_FRAME_BACK]);
    EXPECT_FALSE(pausedTrack.enabled[LOCAL_CTRL_FRAME_FORWARD]);
    EXPECT_TRUE(pausedTrack.enabled[LOCAL_CTRL_PLAY]);

    const tagLocalControls pausedVideo = LocalControlStates(4, 0, 2, 8);
    EXPECT_TRUE(pausedVideo.enabled[LOCAL_CTRL_SNAPSHOT]);
}

} // namespace
