#pragma once

#include "platform/win/WinTypes.h"

#include <string>
#include <vector>

class CFLXmlNode;
class CFLDepartment;
class CFLDevice;
class CFLServer;
class CFLAlarmHost;
class CFLiDms;
class CMyTreeCtrl;

// Filling an organisation tree from the directory, kept in place: a refill
// reuses the items it finds where a node's item belongs (their selection and
// expansion stay), updates texts and images from live state, and deletes only
// what is left over. What a user may not use in the tree's window is left out.
// Interface thread only.

// What a tree is for and which node kinds it lists.
enum TreeFillMode : int
{
    TREE_MODE_LIVE = 1,
    TREE_MODE_ALARM = 2,
    TREE_MODE_NO_CHANNEL_RIGHTS = 4,
    TREE_MODE_PLAYBACK = 8,
    TREE_MODE_LOG = 16,
};

// The one process-wide set of fill settings; a window sets all of them and
// then fills or refreshes at once.
struct TreeFillSettings
{
    CMyTreeCtrl* tree = nullptr;
    int mode = TREE_MODE_LIVE;
    // 1 departments, devices, channels; 2 with alarm inputs, alarm hosts with
    // zones, iDms units with channels; 4 with servers and their channels; 8 as
    // 2 but alarm hosts without zones; 16 every unit without children.
    int content = 1;
    // Handed to the play-state question; 256 for any stream.
    int streamMask = 256;
    // 0 encoding devices only, 1 alarm hosts only, 2 iDms units only, other: all.
    int family = -1;
    // 1: only what reports an alarm now.
    int alarmOnly = -1;
};

TreeFillSettings& GetTreeFillSettings();

// The fill generation shared by every tree filled this way: 10 to 65534,
// advanced by each refill so that a drag begun before it is dropped.
int CurrentFillGeneration();
int NextFillGeneration();

// Fills the settings' tree from the directory's root. The owner empties the
// tree's item indexes first (CMyTreeCtrl::ClearItemIndex).
void FillDeviceTree();
// The same fill done in slices on the context's slice queue (the refill after
// an organisation reload): the first slice now, the others on later turns of
// the message loop, so a large organisation never holds the windows. Until
// the fill reaches them, the items of the tree keep their texts and images
// but no node (a reload freed it), and the indexes do not find them; what
// changes meanwhile is shown as the fill reaches it. A new fill of the tree
// replaces the one under way (CMyTreeCtrl::WhenFilled, FinishFilling).
void FillDeviceTreeInSlices();
void RefreshDeviceTreeItem(int mode, int content, int streamMask, CMyTreeCtrl* tree, const char* deviceId);
void RefreshServerTreeItem(CMyTreeCtrl* tree, const char* serverId);
bool IsNodeShown(CFLXmlNode* node, int content, int mode, int family, int alarmOnly);
// The first non-zero alarm state the module reports for the class (0 video
// alarms of a channel, 1 and 2 external inputs, 3 iDms alarms).
BYTE QueryAlarmState(int alarmClass, int channel, const char* id);
// Appends (device id, channel) pairs to open for a node, never more ids than maximum.
void CollectOpenChannels(CFLXmlNode* node, std::vector<std::string>& ids, std::vector<int>& numbers,
                         int maximum);
void DeleteTreeItem(HTREEITEM item);

// Fill steps, each returning the item it filled (or previous when the node got none).
HTREEITEM FillDeviceItem(CFLDevice* device, HTREEITEM parent, HTREEITEM previous);
HTREEITEM FillServerItem(CFLServer* server, HTREEITEM previous, HTREEITEM parent);
HTREEITEM FillAlarmHostItem(CFLAlarmHost* host, HTREEITEM parent, HTREEITEM previous);
HTREEITEM FillIDmsItem(CFLiDms* unit, HTREEITEM parent, HTREEITEM previous);
