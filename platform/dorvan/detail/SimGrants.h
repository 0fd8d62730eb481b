#pragma once

#include "platform/dorvan/World.h"

#include <string>

// What the platform lets a user do with a source of its world. It checks its
// sender as a real platform does: an alarm goes only to whom the source is
// given; a confirm, an arming and every request that names a source (its
// video, recordings, camera, talk, clock, a wall it goes to) are carried out
// only for whom the source allows it. An administrator holds every source; anyone else
// holds what his grants name, each as far as its channels, inputs and
// control go.

// Whether the platform lists the source (a device, server, alarm host or
// iDms unit) for the user: any grant of it.
bool SimSeesSource(const tagSimUser& user, const std::string& id);

// Whether the alarm of the source (a device's channel or input, a host's
// zone, an iDms channel; channel -1 the whole source) is the user's to
// receive and confirm. Disconnection and disk alarms are the whole device's.
bool SimSeesAlarm(const tagSimUser& user, const CSimWorld& world, const std::string& id, int channel, int kind);

// Whether the user may arm, disarm or by-pass the source: the arming record's
// device class (1 device, 2 alarm host, 3 iDms unit), its channel and its
// alarm code (2 names a device's alarm input). Arming needs control.
bool SimMayArm(const tagSimUser& user, const std::string& id, int channel, int alarmCode, int deviceClass);

// What a request puts a device channel to: watched live (recorded at the
// station too, shown magnified, shown on a wall), its recordings searched,
// played, saved or downloaded, or controlled (camera, lens, presets, cruise
// tours, outputs, voice talk).
enum class SimUse
{
    Live,
    Playback,
    Control,
};

// Whether the user may put the device's channel to that use: the use's right
// on the device and the channel among those its grant names.
bool SimMayUse(const tagSimUser& user, const std::string& deviceId, int channel, SimUse use);

// Whether the user may move a camera, work its lens, call its presets and
// switch its outputs: control of the device channel.
bool SimMayControl(const tagSimUser& user, const std::string& deviceId, int channel);

// Control of the device itself: reboot, clock, configuration, a talk with
// the device as a whole.
bool SimMayControlDevice(const tagSimUser& user, const std::string& deviceId);

// Whether the user may use a server's walls (send video, run tours) and stop
// its outputs: the platform gives a server's use with its live right, as it
// lists the server for him.
bool SimMayUseServer(const tagSimUser& user, const std::string& serverId);

// A channel a wall is told to show, as "device:channel" (its number on the
// device from 0) or as the platform's channel id (an IP camera's device id):
// whether the user may watch it live. A channel the world does not hold is
// nobody's but the administrator's.
bool SimMayShowOnWall(const tagSimUser& user, const CSimWorld& world, const std::string& channel);
