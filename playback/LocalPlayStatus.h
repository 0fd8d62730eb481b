#pragma once

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <functional>

// The local player's status line and the enabling of its controls.

// Shown factor of a speed state: ±1 -> 2 ... ±4 -> 5, otherwise 0.
int SpeedLevel(int speed);

using LocalTranslate = std::function<CString(LPCWSTR)>;

// The speed part of the status line: translated first, then formatted.
CString LocalSpeedText(int speed, int step, const LocalTranslate& translate);

struct tagLocalProgress
{
    float position = 0;        // 0..1
    DWORD played = 0;          // seconds
    DWORD total = 0;
    DWORD frame = 0;           // 0-based
    DWORD frames = 0;
};

// speed + 5 spaces + frame/frames + 5 spaces + played/total; played hours
// wrap at 24, the total's do not.
CString LocalStatusLine(const CString& speedText, const tagLocalProgress& progress);

enum LocalControl : int
{
    LOCAL_CTRL_PLAY,          // and play-all
    LOCAL_CTRL_STOP,
    LOCAL_CTRL_PAUSE,
    LOCAL_CTRL_FAST,
    LOCAL_CTRL_SLOW,
    LOCAL_CTRL_FRAME_BACK,
    LOCAL_CTRL_FRAME_FORWARD,
    LOCAL_CTRL_SNAPSHOT,
    LOCAL_CTRL_SLIDER,
    LOCAL_CTRL_COUNT,
};

struct tagLocalControls
{
    bool enabled[LOCAL_CTRL_COUNT] = {};
};

// Control state 1..7 with the speed, play state and file kind after it.
tagLocalControls LocalControlStates(int state, int speed, int playState, int fileKind);
