#pragma once

#include <optional>
#include <vector>

#include "platform/marlet/MarletArg.h"
#include "platform/marlet/MarletState.h"

// Method ids of the video-window control, as its hosts call them.
enum EMarletMethod
{
    kMethodSetCount = 6,         // I4 n -> BOOL: show n panes (1..100)
    kMethodFullPane = 17,        // BOOL: the current pane alone / the grid again
    kMethodGetCurrent = 19,      // -> I4 current pane, -1 when none
    kMethodSelect = 20,          // I4 i -> BOOL
    kMethodGetHandle = 21,       // I4 i -> I4 handle, 0 when none
    kMethodBackColour = 22,      // I4 colour -> BOOL: back colour of the grid
    kMethodSetIdle = 23,         // I4 i, BOOL idle: idle drops the picture; either way the pane's text goes
    kMethodIsRectMode = 24,      // I4 i -> I2
    kMethodInit = 28,            // BSTR -> I4 (0); nothing to initialise here
    kMethodRectMode = 30,        // I4 i, I2 on
    kMethodRepaint = 32,         // I4 i
    kMethodPtzMode = 33,         // I4 i, I2 on
    kMethodPtzSpeed = 35,        // I2 speed, clamped to 1..8
    kMethodIsPtzMode = 36,       // I4 i -> I2
    kMethodText = 38,            // I4 i, BSTR: text in the middle of the pane (empty clears it)
    kMethodStartOption = 39,     // BOOL: accepted; no option of this control depends on it
    kMethodStateIcon = 40,       // I4 handle, I4 action, I4 image, I4 show: see StateIcons.h
    kMethodIndexOf = 41,         // I4 handle -> I4 index, -1 when not ours
    kMethodMaxCount = 42,        // I4 n: panes beyond n do not exist
    kMethodArrange = 43,         // re-arrange after a resize
    kMethodWantedWidth = 44,     // -> I4
    kMethodWantedHeight = 45,    // -> I4
    kMethodTitle = 46,           // I4 handle, BSTR, I4 show
    kMethodOsd = 47,             // 5 x I4: tagOsdOptions in field order
    kMethodMode = 48,            // I4 handle -> I4: 2 task window, 0 other pane, -1 not ours
    kMethodTaskIndex = 49,       // I4 handle -> I4: 0..63 for a task window, else -1
    kMethodOwner = 50,           // I4 host: accepted; events go to the registered sink
    kMethodToolStripOffset = 51, // I4 handle -> I4: height of a title shown at the top, else -1
    kMethodZoomSelect = 52,      // I4 mode: 0 off, 1 or 2 digital-zoom rectangles on
};

// What a call changed, so that the window redraws only that.
struct tagMarletChange
{
    bool layout = false;        // pane places changed: re-arrange the panes
    bool paneSet = false;       // panes were removed (method 42)
    bool all = false;           // every pane looks different
    std::vector<int> panes;     // panes to repaint
};

// The control's client area: its size (methods 43..45) and where it lies on the screen.
struct tagMarletClient
{
    int width = 0;
    int height = 0;
    int originX = 0;
    int originY = 0;
};

// Runs one method on the state. nullopt for an unknown id or arguments of the wrong
// number or kind (nothing changes then); otherwise the result, empty for methods without one.
std::optional<CMarletArg> MarletDispatch(tagMarletState& state, const tagMarletClient& client, int dispId,
                                         const CMarletArgs& args, tagMarletChange& change);
