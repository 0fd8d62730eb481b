#pragma once

#include <string>
#include <vector>

class CFLXmlNode;
class IManageDlgTreeTarget;

// Opening organisation nodes of the device tree into the live view's video
// windows: where an open starts, which window it fills, the jobs it queues.
// The panel turns the outcomes into its messages and history entries.

// Where an open goes: the start window (the selected one when it lies after
// the first visible window), how many windows are left from it to the end of
// the layout, the target pane (0 when there is none) and the offset stepped
// past the running task's windows.
struct tagTreeOpenTarget
{
    int start = 0;
    int windowsLeft = 0;
    int pane = 0;
    int usedOffset = 0;
    // What plays in the target pane, empty when nothing does.
    std::string playingId;
    int playingChannel = -1;
};

// Steps 1.1 to 1.5; with stepPastTask and a task running, the target moves
// past the task's windows. False when every remaining window is the task's:
// the open then ends without a message.
bool FindOpenTarget(IManageDlgTreeTarget& live, bool stepPastTask, bool taskRunning, tagTreeOpenTarget& target);

enum TreeOpenResult
{
    TREE_OPEN_QUEUED,        // an open was queued
    TREE_OPEN_NOTHING,       // the node opens nothing (history only)
    TREE_OPEN_NO_RIGHT,      // the device is offline or the right is missing
    TREE_OPEN_NO_WINDOW,     // no usable video window
    TREE_OPEN_STOPPED,       // already playing, or the task holds every window
};

// A double-click (stream 0) or a sub-stream open (stream 1) of a node: an
// IPC device or a channel of a device opens into the target window, and the
// next window of the layout is selected.
TreeOpenResult OpenTreeNode(CFLXmlNode* node, IManageDlgTreeTarget& live, bool taskRunning, int stream);

// A drop of a department, device or channel: its channels go into successive
// windows from the selected one, skipping task windows, at most as many as
// windows are left. True when the node belongs in the history.
bool OpenTreeNodeInWindows(CFLXmlNode* node, const std::vector<std::string>& ids, const std::vector<int>& numbers,
                           IManageDlgTreeTarget& live);

// A zeroed open job (kind 1, phase 1, priority 1) for the pane, handed to the
// context's video request queue.
void QueueTreeOpen(int pane, const std::string& deviceId, int channel, int stream);
