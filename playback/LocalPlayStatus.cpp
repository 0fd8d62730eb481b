/*
 * Turns the local player's raw numbers into what the page shows: the speed wording, the status
 * line and the set of enabled controls. The functions keep no state of their own; LocalSpeedText
 * takes its factor from SpeedLevel.
 */
#include "playback/LocalPlayStatus.h"

#include "playback/LocalFilePlayer.h"

int SpeedLevel(int speed)
{
    switch (speed < 0 ? -speed : speed)
    {
    case 1: return 2;
    case 2: return 3;
    case 3: return 4;
    case 4: return 5;
    default: return 0;
    }
}

CString LocalSpeedText(int speed, int step, const LocalTranslate& translate)
{
    CString text;
    // A speed from -4 to 4 other than 0 wins over step. Untranslated, speed 2 gives "Speed 3X" and
    // -3 gives "Speed -4"; a translation has to keep the %d.
    if (speed >= 1 && speed <= 3)
        text.Format(translate(L"Speed %dX"), SpeedLevel(speed));
    else if (speed == 4)
        text = translate(L"Speed MAX");
    else if (speed <= -1 && speed >= -3)
        text.Format(translate(L"Speed -%d"), SpeedLevel(speed));
    else if (speed == -4)
        text = translate(L"Speed MIN");
    else if (step == 1)
        text = translate(L"FrameForward");
    else if (step == -1)
        text = translate(L"FrameBackward");
    else
        text = translate(L"Normal speed");
    return text;
}

CString LocalStatusLine(const CString& speedText, const tagLocalProgress& p)
{
    CString line;
    // 90061 played seconds show as 01:01:01, since 25 % 24 is 1, while the same total shows as
    // 25:01:01.
    line.Format(L"%s     %d/%d     %02d:%02d:%02d/%02d:%02d:%02d", speedText.GetString(),
                static_cast<int>(p.frame + 1), static_cast<int>(p.frames), static_cast<int>(p.played / 3600 % 24),
                static_cast<int>(p.played % 3600 / 60), static_cast<int>(p.played % 60),
                static_cast<int>(p.total / 3600), static_cast<int>(p.total % 3600 / 60),
                static_cast<int>(p.total % 60));
    return line;
}

tagLocalControls LocalControlStates(int state, int speed, int playState, int fileKind)
{
    // Rows are states 1 to 7 and columns follow the LocalControl order, so both must change
    // together.
    static const bool table[7][LOCAL_CTRL_COUNT] = {
        {1, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 1, 1, 1, 1, 1, 1, 1, 1},
        {1, 0, 0, 0, 0, 0, 0, 0, 0},
        {1, 1, 0, 0, 0, 1, 1, 1, 1},
        {0, 1, 1, 0, 0, 0, 0, 0, 1},
        {1, 1, 0, 0, 0, 0, 0, 0, 0},
        {1, 1, 1, 0, 0, 1, 1, 1, 0},
    };
    tagLocalControls controls;
    // An unknown state leaves every control disabled and keeps the index state - 1 inside the
    // table.
    if (state < 1 || state > 7)
        return controls;
    for (int i = 0; i < LOCAL_CTRL_COUNT; ++i)
        controls.enabled[i] = table[state - 1][i];
    if (speed == 4)
        controls.enabled[LOCAL_CTRL_FAST] = false;
    if (speed == -4)
        controls.enabled[LOCAL_CTRL_SLOW] = false;
    // The overrides must follow the table copy. State 2 playing at speed 4 has play off and fast
    // on in its row, and ends with play on and fast off.
    if (speed != 0 && playState == LOCAL_PLAY_PLAYING)
        controls.enabled[LOCAL_CTRL_PLAY] = true;
    if (playState == LOCAL_PLAY_PAUSED && (fileKind == 3 || fileKind == 4))
    {
        controls.enabled[LOCAL_CTRL_SNAPSHOT] = false;
        controls.enabled[LOCAL_CTRL_FRAME_BACK] = false;
        controls.enabled[LOCAL_CTRL_FRAME_FORWARD] = false;
    }
    return controls;
}
