/*
 * Applies control requests to a camera head held as plain numbers in the channel state, and saves,
 * clears and restores preset positions there. Moves keep pan within 0 to 359, tilt within -90 to
 * 90 and the lens values within 0 to 100, whatever the request holds. A preset lives in three
 * containers, which are filled and cleared together; its number counts from 1 and must fit the
 * presets table, as it is not checked here.
 */
#include "platform/dorvan/detail/PtzHead.h"

#include <algorithm>

namespace {

// Directions 1 up, 2 down, 3 left, 4 right, 5 left-up, 6 left-down,
// 7 right-up, 8 right-down: the pan and tilt steps of each.
constexpr int kPanStep[9] = {0, 0, 0, -1, 1, -1, -1, 1, 1};
constexpr int kTiltStep[9] = {0, 1, -1, 0, 0, 1, -1, 1, -1};

int Lens(int value, int step)
{
    return std::clamp(value + step, 0, 100);
}

} // namespace

void ApplyPtzRequest(tagDorvanChannelState& state, const tagLogicMsg& request)
{
    switch (request.code) {
    case DORVAN_PTZ_MOVE: {
        const int direction = request.arg1;
        // Clamped as 64 bits before the cast, so a huge value cannot wrap and a negative one
        // cannot reverse the direction.
        const int speed = static_cast<int>(std::clamp<int64_t>(request.GetInt64(32), 0, 8));
        if (direction < 1 || direction > 8)
            return;
        // C++ keeps the sign in a remainder, hence the added 360: pan 2 moved left by 5 gives -3,
        // then 357.
        state.pan = ((state.pan + kPanStep[direction] * speed) % 360 + 360) % 360;
        state.tilt = std::clamp(state.tilt + kTiltStep[direction] * speed, -90, 90);
        return;
    }
    case DORVAN_PTZ_LENS: {
        // Any other argument gives sign 0, so the lens stays where it is.
        const int sign = request.arg1 == 1 ? 1 : request.arg1 == 2 ? -1 : 0;
        const int step = sign * static_cast<int>(std::clamp<int64_t>(request.GetInt64(40), 0, 8));
        switch (request.GetInt64(32)) {
        case 1:
            state.zoom = Lens(state.zoom, step);
            break;
        case 2:
            state.focus = Lens(state.focus, step);
            break;
        case 3:
            state.iris = Lens(state.iris, step);
            break;
        default:
            break;
        }
        return;
    }
    case DORVAN_PTZ_POSITION: {
        // Half the picture's width turns the head 30 degrees, half its
        // height 20; the zoom ratio steps the lens (negative: out).
        const int64_t x = std::clamp<int64_t>(request.GetInt64(32), -16384, 16384);
        const int64_t y = std::clamp<int64_t>(request.GetInt64(40), -16384, 16384);
        state.pan = ((state.pan + static_cast<int>(x * 30 / 8192)) % 360 + 360) % 360;
        // Positive y lowers the head: 4096 * 20 / 8192 takes 10 degrees off the tilt.
        state.tilt = std::clamp(state.tilt - static_cast<int>(y * 20 / 8192), -90, 90);
        state.zoom = Lens(state.zoom, std::clamp(request.arg1, -100, 100));
        return;
    }
    default:
        return;
    }
}

void StorePtzPreset(tagDorvanChannelState& state, int number, const std::string& name)
{
    state.presets[number - 1] = 1;
    state.presetHeads[number] = {state.pan, state.tilt, state.zoom};
    state.presetNames[number] = name;
}

void ClearPtzPreset(tagDorvanChannelState& state, int number)
{
    state.presets[number - 1] = 0;
    state.presetHeads.erase(number);
    state.presetNames.erase(number);
}

void GoToPtzPreset(tagDorvanChannelState& state, int number)
{
    // Noted even for a number with no stored head, in which case the head stays where it is.
    state.lastPreset = number;
    const auto it = state.presetHeads.find(number);
    if (it == state.presetHeads.end())
        return;
    state.pan = it->second[0];
    state.tilt = it->second[1];
    state.zoom = it->second[2];
}

std::string PtzHeadText(const tagDorvanChannelState& state)
{
    return "P " + std::to_string(state.pan) + " T " + std::to_string(state.tilt) + " Z " + std::to_string(state.zoom) +
           " F " + std::to_string(state.focus) + " I " + std::to_string(state.iris) + " L " +
           (state.light ? "on" : "off");
}
