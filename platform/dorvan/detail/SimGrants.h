#pragma once

#include "platform/dorvan/World.h"

#include <string>

// What the platform lets a user do with a source of its world. It checks its
// sender as a real platform does: an alarm goes only to whom the source is
// given, a confirm, an arming or a camera move is carried out only for whom
// the source allows it. An administrator holds every source; anyone else
// holds what his grants name, each as far as its channels, inputs and
// control go.

// Whether the alarm of the source (a device's channel or input, a host's
// zone, an iDms channel; channel -1 the whole source) is the user's to
// receive and confirm. Disconnection and disk alarms are the whole device's.
bool SimSeesAlarm(const tagSimUser& user, const CSimWorld& world, const std::string& id, int channel, int kind);

// Whether the user may arm, disarm or by-pass the source: the arming record's
// device class (1 device, 2 alarm host, 3 iDms unit), its channel and its
// alarm code (2 names a device's alarm input). Arming needs control.
bool SimMayArm(const tagSimUser& user, const std::string& id, int channel, int alarmCode, int deviceClass);

// Whether the user may move a camera, work its lens, call its presets and
// switch its outputs: control of the device channel.
bool SimMayControl(const tagSimUser& user, const std::string& deviceId, int channel);
