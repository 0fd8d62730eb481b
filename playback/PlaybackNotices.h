#pragma once

// What the playback window reports and names, shared by its search and its
// panes: a device-service failure on its message bar, and the display names
// of a device and channel as the live view shows them.

#include "platform/dorvan/LogicMsg.h"
#include "platform/win/CString.h"

void ShowPlaybackEventFailure(const tagLogicMsg* event);
// "Nothing" for each name the live view does not know.
void PlaybackDisplayNames(const char* deviceId, int channel, CString* device, CString* name);
