#pragma once

#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/LogicMsg.h"

// What the PTZ requests do to a dome's head (601, 602, 607).
void ApplyPtzRequest(tagDorvanChannelState& state, const tagLogicMsg& request);
// Preset operations: store the head's position and the name under a number,
// clear the number, go back to it.
void StorePtzPreset(tagDorvanChannelState& state, int number, const std::string& name);
void ClearPtzPreset(tagDorvanChannelState& state, int number);
void GoToPtzPreset(tagDorvanChannelState& state, int number);
// The figures a dome's test card shows: "P 12 T -3 Z 40 F 50 I 50 L on".
std::string PtzHeadText(const tagDorvanChannelState& state);
