#pragma once

// Test API of the map control; for tests only.

#include <string>

#include "platform/quindo/QuindoArg.h"
#include "platform/win/WinTypes.h"

struct tagQuindoIconInfo
{
    bool found = false;       // on some map of the description
    bool visible = false;
    int state = 0;            // last SetIconState value (0 when none)
    int flashHandle = 0;      // running flashing, 0 when none
    int flashKind = 0;        // the kind, mode and flag it was started with
    int flashMode = 0;
    int flashFlag = 0;
    int x = 0;                // control client coordinates of the icon's centre
    int y = 0;
};

// What the control holds for a camera or alarm-device id.
tagQuindoIconInfo QuindoIconInfo(HWND hWnd, const std::string& id);
// The map shown (0 none) and whether its picture is drawn.
int QuindoCurrentMap(HWND hWnd);
bool QuindoPictureShown(HWND hWnd);
// Fires an event as the control would.
void QuindoFireEvent(HWND hWnd, int eventId, const CQuindoArgs& args);
// Acts on an icon as the mouse would: "click", "double", "right" or "hover".
// The hover answers the text the host wrote into the tip buffer.
std::string QuindoActOnIcon(HWND hWnd, const std::string& id, const std::string& action);

// What the host last told the control about its view: the icon it located
// and the kind it passed (-1 before any), and the settings it applied.
struct tagQuindoViewInfo
{
    std::string located;
    int locateKind = -1;
    int showDeviceName = 0;
    int fullShow = 0;
    bool fullMode = false;
};
tagQuindoViewInfo QuindoViewInfo(HWND hWnd);
// Makes the control refuse (answer 0) or accept again the flashing of an icon.
void QuindoRefuseFlashing(HWND hWnd, const std::string& id, bool refuse);
