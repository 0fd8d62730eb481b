#pragma once

// What the PTZ panel and the control keyboard decide without a window: the
// request records for the device service, the commands of the repeating
// buttons, the speed control, the two exclusive picture modes, the pages of
// the panel and where their controls sit, and the window choice and layout of
// a keyboard window number.

#include "liveview/PtzChannelKey.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/win/WinTypes.h"

#include <optional>
#include <vector>

// Command codes of the repeating buttons: directions 1-8, lens 15-20.
inline constexpr int kPtzSimulateCommand = 11;
inline constexpr int kMinPtzSpeed = 1;
inline constexpr int kMaxPtzSpeed = 8;
inline constexpr int kPtzRepeatMs = 60;
inline constexpr UINT_PTR kPtzDirectionTimer = 1;
inline constexpr UINT_PTR kPtzLensTimer = 2;

// Fields of the PTZ requests beyond the common ones (code at 0, channel at 12,
// device id at 48).
namespace PtzField {
inline constexpr size_t kValue = 8;     // direction, lens operation, zoom ratio, on/off, keyboard value
inline constexpr size_t kChannel = 12;
inline constexpr size_t kWide1 = 32;    // 64-bit: speed (601), lens part (602), x (607), output kind (608)
inline constexpr size_t kWide2 = 40;    // 64-bit: speed (602), y (607), auxiliary number (608)
} // namespace PtzField

bool IsPtzDirection(int command);
bool IsPtzLens(int command);
// 1 add (15-17), 2 reduce (18-20); 0 for other commands.
int PtzLensOperation(int command);
// 1 zoom, 2 focus, 3 iris; 0 for other commands.
int PtzLensPart(int command);
// The repeat timer of a button's command: 1 directions, 2 lens, 0 none.
UINT_PTR PtzRepeatTimer(int command);

// The request a button's command sends at the speed in force, or none for a
// code that is neither a direction nor a lens command.
std::optional<tagLogicMsg> BuildPtzButtonRequest(const tagChannelKey& target, int command, int speed);
tagLogicMsg BuildMoveRequest(const tagChannelKey& target, int direction, int speed);
tagLogicMsg BuildLensRequest(const tagChannelKey& target, int command, int operation, int speed);
tagLogicMsg BuildPositionRequest(const tagChannelKey& target, int xOffset, int yOffset, int zoomRatio);
// Light and auxiliary buttons 1429-1434; none for another id.
std::optional<tagLogicMsg> BuildOutputRequest(const tagChannelKey& target, UINT buttonId, int assist1, int assist2);
// Request 603: operation 1 (go to), 2 (set) or 3 (delete) of a preset; the
// name in the code page, empty for a tour's step.
tagLogicMsg BuildPresetRequest(const tagChannelKey& target, int operation, int preset, const std::string& name);
inline tagLogicMsg BuildGotoPresetRequest(const tagChannelKey& target, int preset, const std::string& name)
{
    return BuildPresetRequest(target, 1, preset, name);
}
// The keyboard's request 601, 602 or 603: the values at 8 and 32, the panel's
// speed at 40.
tagLogicMsg BuildBoardRequest(const tagChannelKey& target, int value1, int value2, int request, int speed);
// The keyboard's values for its request: a preset number is held to 1..128.
int BoardSecondValue(int request, int value2);

// Request 607's values for a rectangle (x1, y1)-(x2, y2) drawn on a window
// of width x height: the centre's offsets from the window's centre in
// 1/16384 of the window, and the zoom ratio, the window's area over
// (x1 - x2) x (y1 - y2), 0 for an empty rectangle, negated when drawn
// leftwards.
struct tagPositionValues
{
    int x = 0;
    int y = 0;
    int zoom = 0;
};
tagPositionValues PositionRequestValues(int x1, int y1, int x2, int y2, int width, int height, bool leftwards);

// WM_USER+300: the new speed from the lparameter, or none when the value is
// not a low word or equals the current position.
std::optional<int> NewPtzSpeed(LPARAM lParam, int current);

// The picture modes of the selected window: simulated PTZ and positioning
// exclude each other.
struct tagPtzModes
{
    int simulate = 0;
    int positioning = 0;
    bool operator==(const tagPtzModes&) const = default;
};
// Pressing "Simulate" or "Sit": the modes afterwards.
tagPtzModes ToggleSimulate(tagPtzModes modes);
tagPtzModes TogglePositioning(tagPtzModes modes);

// Pages: 0 presets, 1 cruise, 2 aux. The page controls shown on a page.
std::vector<UINT> PtzPageControls(int page);
// The ids of every page control (buttons, scan buttons, combo boxes).
const std::vector<UINT>& PtzAllPageControls();
// Where a page control sits in the docked or the full-screen look.
RECT PtzPageControlRect(UINT id, bool fullScreen);
// The size button: the next height of the panel.
int PtzToggledHeight(int currentHeight);

// The keyboard's window number.
int RoundUpLayout(int count);
struct tagBoardWndPlan
{
    bool selectOnly = false; // the number lies on the visible page
    int startWnd = 0;        // 0-based window the page starts at
    int layout = 0;          // windows of the new layout
    int select = 0;          // 0-based window selected at the end
};
// n (1-based) against the page that starts at firstVisible (0-based) with
// layoutCount windows; none when n is below 1.
std::optional<tagBoardWndPlan> PlanBoardWnd(int n, int firstVisible, int layoutCount);
