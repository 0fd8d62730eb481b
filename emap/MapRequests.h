#pragma once

// What the map window sends to the device service and the choices it makes
// without a window: the request records, the safety check of picture names,
// the failure texts of the video pane and the tree images of cameras.

#include <map>
#include <optional>
#include <string>

#include "platform/dorvan/LogicMsg.h"

class XMLMaps;

// What the map's video pane (or the popup) shows.
struct tagMapPaneChannel
{
    char deviceId[128];
    int channel;
    int stream;
    int open;
};

// Request 201 into a window for a device's channel (0 for "IPC" devices).
tagLogicMsg MakeMapOpenRequest(uint32_t window, int channel, const std::string& deviceId);
// Request 201 into a free window of the main live view (priority 257).
tagLogicMsg MakeMapSendRequest(uint32_t window, int channel, int stream, const std::string& deviceId);
// Request 601: a camera command of the pane's channel with its value.
tagLogicMsg MakeMapPtzRequest(int command, int value, int channel, const std::string& deviceId);
// Request 602: the zoom lens of the pane's channel, direction 1 in or 2 out, by steps.
tagLogicMsg MakeMapLensRequest(int direction, int steps, int channel, const std::string& deviceId);
// The wheel's direction (1 forward, 2 back) and whole notches of 120.
void WheelToLens(int delta, int* direction, int* steps);
// The strip along the top of the map window whose double-click toggles the
// full view: 30 pixels down, up to 400 pixels short of the right edge.
bool InMapTitleStrip(int x, int y, int clientWidth);

// Request 203 for what the pane shows, into the pane's window (0 when it has none).
tagLogicMsg MakeMapCloseRequest(const tagMapPaneChannel& pane, uint32_t window);

// A picture name from map.xml may only name a file inside the picture folder:
// no separators, ":", "..", absolute names, nor more than 255 bytes.
bool IsSafePictureName(const std::string& name);
// Request 302 for a map's picture; nullopt for an unsafe name or a local
// path that does not fit its field.
std::optional<tagLogicMsg> MakePictureRequest(int mapId, const std::string& base, const std::string& file,
                                              const std::string& base2, const std::string& pictureFolder);

// The translation key of a failure of the video opening (1 to 4); null otherwise.
const wchar_t* MapOpenErrorKey(int number);

// Tree images of cameras: the first (online) image of a camera's family.
int CameraImageFamily(int cameraType, bool ipc);
// The image for a device state (1 online, 0 offline) and whether the channel plays.
int CameraStateImage(int family, int deviceState, bool playing);

// Alarm-host icon names of every map and sub-map, depth first, each listed
// once with the next index from 0.
std::map<std::string, int> BuildHostIconIndex(const XMLMaps& maps);
// The names in index order joined by "|".
std::string JoinHostIconNames(const std::map<std::string, int>& index);
