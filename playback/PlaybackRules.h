#pragma once

// The playback window's small decisions without its window: the width of
// the left page, the status text, the volume meter's bars, the control-bar
// row of a pane and what each row enables.

#include "platform/win/CString.h"
#include "platform/win/Geometry.h"

#include <vector>

namespace playback_rules {

// Tree and record list width for a window W pixels wide.
int LeftPageWidth(int windowWidth);

// "Window <n> " and the pane's state: speed while playing, "Pause",
// "Querying record" or "Wait play" while loaded; empty otherwise.
CString StatusText(int pane, int state, int speedStep, bool querying);

// Bars of 4 pixels every 6 from the meter's left edge up to left + level,
// the gap after the last bar filled up to left + level too.
std::vector<RECT> VolumeBars(const RECT& meter, int level);

// Record source and type codes of the "ReSource" and "ReType" choices by
// combo index: sources "device" 2 and "platform" 3, types "All" 1,
// "recordAlarm" 2, "move" 3 and "Common Record" 6; -1 for no choice.
int SourceCodeOfChoice(int index);
int TypeCodeOfChoice(int index);

// The control-bar row for a pane: 1 loaded with entries, 0 loaded without,
// 2 playing, 4 paused, 0 otherwise.
int ControlBarRow(int state, bool hasEntries);

// The buttons of a row, in this order.
enum ControlBarButton : int
{
    CB_PLAY = 0, // "play" and "Slice"
    CB_STOP,
    CB_PAUSE,
    CB_QUICK,
    CB_SLOW,
    CB_NEXT_FRAME,
    CB_RECORD,
    CB_SLIDER,
    CB_COUNT,
};
// 1 enabled, 0 disabled; a row outside 0..4 disables everything.
bool ControlBarEnables(int row, int button);

} // namespace playback_rules
