#pragma once

#include <cstdint>

#include "platform/marlet/PaneGrid.h"

// On-screen title options of all panes (method 47): background colour, text colour,
// size (0 big, 1 middle, 2 small), position (0 left-up, 1 left-down, 2 middle,
// 3 right-up, 4 right-down), state (0 on, 1 off). Colours are 0x00BBGGRR.
struct tagOsdOptions
{
    uint32_t backColour = 0x323232;
    uint32_t textColour = 0xFFFFFF;
    int size = 1;
    int position = 0;
    int state = 0;

    bool On() const { return state == 0; }
    bool AtTop() const { return position == 0 || position == 3; }
    // Height in pixels of the band the title takes.
    int BandHeight() const;
};

// Everything the control's methods set: the panes and the settings for all of them.
struct tagMarletState
{
    CPaneGrid grid;
    uint32_t backColour = 0;  // method 22: grid background and empty panes, 0x00BBGGRR
    tagOsdOptions osd;
    int ptzSpeed = 5;         // method 35, 1..8: the value of event 9
    int zoomSelect = 0;       // method 52: 0 off, 1 and 2 a dragged rectangle in any pane raises event 7
};
