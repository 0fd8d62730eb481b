/*
 * Computes request records, speeds, modes, control rectangles and window layouts from the
 * arguments and one constant table of page controls. The move, lens, position, output and keyboard
 * builders start from Request, which fills the fields they share, and then add their own values in
 * the two wide fields. An unfit code, id or window number is answered with an empty optional, a
 * zero or an empty list rather than an error.
 */
#include "liveview/PtzRules.h"

#include "res/resource.h"

#include <algorithm>
#include <array>

namespace {

// The meaning of value depends on code: a direction for a move, an operation for a lens, on or off
// for an output.
tagLogicMsg Request(int code, const tagChannelKey& target, int value)
{
    tagLogicMsg request = MakeLogicMsg(code);
    request.SetInt(PtzField::kValue, value);
    request.SetInt(PtzField::kChannel, target.channel);
    request.SetDeviceId(target.deviceId);
    return request;
}

struct tagPageControl
{
    UINT id;
    // May be negative, which puts a control above or left of the origin.
    int dx, dy;  // from the page origin
    int width, height;
};

// The page origin is (14, 398) docked and (21, 412) in full screen.
constexpr std::array<tagPageControl, 15> kPageControls = {{
    {IDC_PTZ_GOTO_PRESET, 0, 0, 60, 21},
    {IDC_PTZ_SET_PRESET, 82, 0, 60, 21},
    {IDC_PTZ_CRUISE_RUN, 0, 0, 60, 21},
    {IDC_PTZ_SET_CRUISE, 82, 0, 60, 21},
    {IDC_PTZ_LIGHT_ON, 0, -21, 60, 21},
    {IDC_PTZ_LIGHT_OFF, 82, -21, 60, 21},
    {IDC_PTZ_AUX1_ON, 0, 10, 60, 21},
    {IDC_PTZ_AUX1_OFF, 82, 10, 60, 21},
    {IDC_PTZ_AUX2_ON, 0, 41, 60, 21},
    {IDC_PTZ_AUX2_OFF, 82, 41, 60, 21},
    {IDC_PTZ_SCAN_AUTO, 0, 31, 60, 21},
    {IDC_PTZ_SCAN_LINE, 82, 31, 60, 21},
    {IDC_PTZ_SCAN_DESIGN, 0, 62, 60, 21},
    {IDC_PTZ_PRESET_COMBO, -8, -33, 157, 19},
    {IDC_PTZ_CRUISE_COMBO, -8, -33, 157, 19},
}};

} // namespace

bool IsPtzDirection(int command)
{
    return command >= 1 && command <= 8;
}

bool IsPtzLens(int command)
{
    return command >= 15 && command <= 20;
}

int PtzLensOperation(int command)
{
    return IsPtzLens(command) ? (command <= 17 ? 1 : 2) : 0;
}

int PtzLensPart(int command)
{
    // Both operations list the parts in the same order, so 16 and 19 both give 2.
    return IsPtzLens(command) ? (command - 15) % 3 + 1 : 0;
}

UINT_PTR PtzRepeatTimer(int command)
{
    return IsPtzDirection(command) ? kPtzDirectionTimer : IsPtzLens(command) ? kPtzLensTimer : 0;
}

std::optional<tagLogicMsg> BuildPtzButtonRequest(const tagChannelKey& target, int command, int speed)
{
    if (IsPtzDirection(command))
        return BuildMoveRequest(target, command, speed);
    if (IsPtzLens(command))
        return BuildLensRequest(target, command, PtzLensOperation(command), speed);
    return std::nullopt;
}

tagLogicMsg BuildMoveRequest(const tagChannelKey& target, int direction, int speed)
{
    tagLogicMsg request = Request(DORVAN_PTZ_MOVE, target, direction);
    request.SetInt64(PtzField::kWide1, speed);
    return request;
}

tagLogicMsg BuildLensRequest(const tagChannelKey& target, int command, int operation, int speed)
{
    tagLogicMsg request = Request(DORVAN_PTZ_LENS, target, operation);
    request.SetInt64(PtzField::kWide1, PtzLensPart(command));
    request.SetInt64(PtzField::kWide2, speed);
    return request;
}

tagLogicMsg BuildPositionRequest(const tagChannelKey& target, int xOffset, int yOffset, int zoomRatio)
{
    tagLogicMsg request = Request(DORVAN_PTZ_POSITION, target, zoomRatio);
    request.SetInt64(PtzField::kWide1, xOffset);
    request.SetInt64(PtzField::kWide2, yOffset);
    return request;
}

std::optional<tagLogicMsg> BuildOutputRequest(const tagChannelKey& target, UINT buttonId, int assist1, int assist2)
{
    if (buttonId < IDC_PTZ_LIGHT_ON || buttonId > IDC_PTZ_AUX2_OFF)
        return std::nullopt;
    // Relies on the six ids being consecutive, each on before its off: offset 3 gives on 0 and row
    // 1, so assist1 goes out as the auxiliary number.
    const UINT offset = buttonId - IDC_PTZ_LIGHT_ON;
    const int on = offset % 2 == 0 ? 1 : 0;
    const int row = static_cast<int>(offset / 2); // 0 light, 1 aux 1, 2 aux 2
    tagLogicMsg request = Request(DORVAN_SWITCH_OUTPUT, target, on);
    request.SetInt64(PtzField::kWide1, row == 0 ? 1 : 4);
    request.SetInt64(PtzField::kWide2, row == 0 ? 0 : row == 1 ? assist1 : assist2);
    return request;
}

int BoardSecondValue(int request, int value2)
{
    return request == DORVAN_PTZ_PRESET ? std::clamp(value2, 1, 128) : value2;
}

tagLogicMsg BuildPresetRequest(const tagChannelKey& target, int operation, int preset, const std::string& name)
{
    // Filled by hand because this record takes its offsets from PresetField, not from PtzField as
    // Request does.
    tagLogicMsg request = MakeLogicMsg(DORVAN_PTZ_PRESET);
    request.SetInt(PresetField::kOperation, operation);
    request.SetInt(PresetField::kChannel, target.channel);
    request.SetInt64(PresetField::kNumber, preset);
    request.SetDeviceId(target.deviceId);
    request.SetText(PresetField::kName, PresetField::kNameWidth, name);
    return request;
}

tagLogicMsg BuildBoardRequest(const tagChannelKey& target, int value1, int value2, int request, int speed)
{
    tagLogicMsg record = Request(request, target, value1);
    // Only a preset request is clamped, so 0 goes out as 1 and 200 as 128; other requests carry
    // value2 unchanged.
    record.SetInt64(PtzField::kWide1, BoardSecondValue(request, value2));
    record.SetInt64(PtzField::kWide2, speed);
    return record;
}

// The area is taken whatever the drag's direction, so that only the
// leftwards flag decides the zoom's sign.
tagPositionValues PositionRequestValues(int x1, int y1, int x2, int y2, int width, int height, bool leftwards)
{
    tagPositionValues values;
    // Leaves all three values at zero and keeps the divisions below from dividing by zero.
    if (width <= 0 || height <= 0)
        return values;
    // Widened before adding, so two large coordinates cannot overflow the sum.
    const int64_t cx = (static_cast<int64_t>(x1) + x2) / 2;
    const int64_t cy = (static_cast<int64_t>(y1) + y2) / 2;
    // For a width of 800 and x from 500 to 700 the centre is 600, and 200 * 16384 / 800 gives
    // 4096.
    values.x = static_cast<int>(((cx - width / 2) << 14) / width);
    values.y = static_cast<int>(((cy - height / 2) << 14) / height);
    // Signed: devices read the corner order from the sign, then the direction flag negates it.
    const int64_t area = (static_cast<int64_t>(x1) - x2) * (static_cast<int64_t>(y1) - y2);
    if (area != 0) {
        // In an 800 x 600 window, (100, 100) to (500, 400) gives 480000 / 120000 = 4. From (100,
        // 400) to (500, 100) the area is negative, giving -4 before leftwards is applied. A
        // rectangle larger than the window truncates to 0.
        const int64_t zoom = static_cast<int64_t>(width) * height / area;
        values.zoom = static_cast<int>(leftwards ? -zoom : zoom);
    }
    return values;
}

std::optional<int> NewPtzSpeed(LPARAM lParam, int current)
{
    // Tested before the cast to int, which could otherwise turn a wide value into a plausible
    // speed.
    if (lParam < 0 || lParam > 0xFFFF)
        return std::nullopt;
    const int speed = std::clamp(static_cast<int>(lParam), kMinPtzSpeed, kMaxPtzSpeed);
    // Compared after clamping, so a request for 20 at speed 8 counts as no change.
    if (speed == current)
        return std::nullopt;
    return speed;
}

tagPtzModes ToggleSimulate(tagPtzModes modes)
{
    // The other mode is cleared even when this one is switched off, so both can end at 0 but never
    // both at 1.
    return {modes.simulate ? 0 : 1, 0};
}

tagPtzModes TogglePositioning(tagPtzModes modes)
{
    return {0, modes.positioning ? 0 : 1};
}

std::vector<UINT> PtzPageControls(int page)
{
    switch (page) {
    case 0:
        return {IDC_PTZ_GOTO_PRESET, IDC_PTZ_SET_PRESET, IDC_PTZ_PRESET_COMBO};
    case 1:
        return {IDC_PTZ_CRUISE_RUN, IDC_PTZ_SET_CRUISE, IDC_PTZ_CRUISE_COMBO};
    case 2:
        return {IDC_PTZ_LIGHT_ON, IDC_PTZ_LIGHT_OFF, IDC_PTZ_AUX1_ON,
                IDC_PTZ_AUX1_OFF, IDC_PTZ_AUX2_ON, IDC_PTZ_AUX2_OFF};
    default:
        return {};
    }
}

const std::vector<UINT>& PtzAllPageControls()
{
    // Built on the first call from kPageControls, so an entry added to that table shows up here by
    // itself.
    static const std::vector<UINT> ids = [] {
        std::vector<UINT> all;
        for (const tagPageControl& control : kPageControls)
            all.push_back(control.id);
        return all;
    }();
    return ids;
}

RECT PtzPageControlRect(UINT id, bool fullScreen)
{
    const int x = fullScreen ? 21 : 14;
    const int y = fullScreen ? 412 : 398;
    // Docked, IDC_PTZ_LIGHT_OFF starts at 14 + 82 = 96 and 398 - 21 = 377, giving {96, 377, 156,
    // 398}. An id not in the table gets an empty rectangle.
    for (const tagPageControl& control : kPageControls)
        if (control.id == id)
            return {x + control.dx, y + control.dy, x + control.dx + control.width, y + control.dy + control.height};
    return {0, 0, 0, 0};
}

int PtzToggledHeight(int currentHeight)
{
    return currentHeight > 330 ? 330 : 630;
}

int RoundUpLayout(int count)
{
    if (count <= 1)
        return 1;
    // The list must stay ascending, since the first layout large enough wins: 10 gives 13, and 65
    // or more falls through to 100.
    for (int layout : {4, 6, 8, 9, 13, 16, 20, 25, 36, 64})
        if (layout >= count)
            return layout;
    return 100;
}

std::optional<tagBoardWndPlan> PlanBoardWnd(int n, int firstVisible, int layoutCount)
{
    if (n < 1)
        return std::nullopt;
    // Held to the largest layout RoundUpLayout can answer.
    n = std::min(n, 100);
    // From here on the page is counted from 1, like n: firstVisible 4 with 4 windows is the page 5
    // to 8.
    const int pageFirst = firstVisible + 1;
    const int pageLast = firstVisible + layoutCount;
    tagBoardWndPlan plan;
    plan.select = n - 1;
    if (n >= pageFirst && n <= pageLast) {
        // startWnd and layout stay 0 here, so a caller must check selectOnly before using them.
        plan.selectOnly = true;
        return plan;
    }
    int count = 0;
    int start = pageFirst;
    if (n < pageFirst) {
        // The new page reaches from n to the old page's end: for page 5 to 8, n = 2 needs 7
        // windows, so the layout is 8 and startWnd is 1.
        count = pageLast - n + 1;
        start = n;
    } else {
        // The page keeps its start and grows to include n: for page 5 to 8, n = 11 needs 7
        // windows, so the layout is 8 and startWnd stays 4.
        count = n - pageFirst + 1;
    }
    plan.startWnd = start - 1;
    plan.layout = RoundUpLayout(count);
    return plan;
}
