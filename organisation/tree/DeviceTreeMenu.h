#pragma once

#include "platform/dorvan/LogicMsg.h"
#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"
#include "res/resource.h"

#include <optional>
#include <string>
#include <vector>

class CFLXmlNode;
class IDeviceTreeApp;
class IManageDlgTreeTarget;
class IPictureDlgTreeTarget;

// The device tree's context menu: which popup a node gets and, entry by
// entry, its command, text key and whether it can be chosen. The panel shows
// it; the tests read it without a window.

enum TreeMenuPopup : int
{
    TREE_POPUP_RECORD = 0,   // departments
    TREE_POPUP_DEVICE = 1,   // channels of devices
    TREE_POPUP_IPC = 2,      // devices of type "IPC"
    TREE_POPUP_DEPART = 3,   // other devices
    TREE_POPUP_ALARM = 4,    // servers and their channels
};

struct tagTreeMenuEntry
{
    UINT command;
    LPCTSTR textKey;   // translated when shown
    bool enabled;
};

struct tagTreeMenu
{
    int popup;
    std::vector<tagTreeMenuEntry> entries;
};

// What the menu asks besides the node: the module, the live view's talk
// state, the map and the application's rights (any may be absent).
struct tagTreeMenuSources
{
    IManageDlgTreeTarget* live = nullptr;
    IPictureDlgTreeTarget* map = nullptr;
    IDeviceTreeApp* app = nullptr;
};

// The popup for a node, none when its preconditions are not met.
std::optional<tagTreeMenu> BuildTreeMenu(CFLXmlNode* node, const tagTreeMenuSources& sources);

// Requests 416 (reboot), 417 (read the clock) and 418 (set it): the device id at 48.
tagLogicMsg MakeDeviceRequest(int code, const std::string& deviceId);
// Request 902: the server id at 48, the 32 output bytes at 304.
tagLogicMsg MakeStopOutputRequest(const std::string& serverId, const BYTE (&mask)[32]);
// A server id that is a plain decimal number; none for anything else.
std::optional<int> ParseServerId(const std::string& serverId);
// The device's clock (seconds since 1970) as local time
// "%04d-%02d-%02d %02d:%02d:%02d"; a time that cannot be converted prints
// 0 for the date and -1 for the time of day.
CString FormatDeviceTime(int64_t seconds);
