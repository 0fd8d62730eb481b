#pragma once

// The per-window tool bar without its window: the rate figure it shows and
// where the panel puts it over a window.

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

// The strip's size as the panel places it.
inline constexpr int kWndToolBarWidth = 180;
inline constexpr int kWndToolBarHeight = 24;
// The rate figure's rectangle in the strip.
inline constexpr RECT kWndToolBarRateRect = {135, 0, 179, 24};

// A stream rate from the device service as the strip writes it: rate x 8 /
// 1024 in whole numbers with two zero decimals ("39.00" for 5000); empty for
// a negative rate, which shows nothing.
CString WndToolBarRateText(int rate);

// The strip over a window whose rectangle (screen) is given: one pixel in,
// below a title of `titleOffset` pixels (method 51; -1 for none).
RECT WndToolBarRect(const RECT& window, int titleOffset);

// The buttons' looks for the three states (1 active, 0 inactive, -1 not
// available): "Record" pressed at 1 and never disabled; "Talk" and "Face"
// pressed at 1 and disabled at -1.
struct tagWndToolBarLook
{
    bool recordPressed;
    bool talkPressed;
    bool talkEnabled;
    bool facePressed;
    bool faceEnabled;
};
tagWndToolBarLook WndToolBarLook(int talk, int record, int face);
