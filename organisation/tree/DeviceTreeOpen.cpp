/*
 * Turns a double-click or a drop into open jobs on the video request queue; no video is started
 * here. OpenTreeNode finds one target with FindOpenTarget, checks what plays there, then the
 * device state and the right, queues the job and moves the selection on. OpenTreeNodeInWindows
 * takes only the start and the room from FindOpenTarget and walks the windows itself. Start and
 * offsets are window numbers, while a pane is the handle GetWndHandle gives for such a number, and
 * the two must not be mixed.
 */
#include "organisation/tree/DeviceTreeOpen.h"

#include "core/events/VideoRequestQueue.h"
#include "organisation/model/SourceAccess.h"
#include "organisation/model/TreeNodes.h"
#include "organisation/tree/DeviceTreeEnv.h"

#include <cstring>

namespace {

constexpr int kTaskPaneMode = 2;

void ReadWhatPlays(int pane, tagTreeOpenTarget& target)
{
    // Cleared first, so that each early return below leaves "nothing plays" instead of the values
    // of an earlier pane. The first entry in state 1 wins.
    target.playingId.clear();
    target.playingChannel = -1;
    COrganizationDirectory* directory = TreeDirectory();
    std::vector<tagPlayInfo> entries;
    if (directory == nullptr || pane == 0 || directory->GetWndPlayInfo(pane, entries) != 0)
        return;
    for (const tagPlayInfo& entry : entries) {
        if (entry.state == 1) {
            target.playingId = FieldText(entry.deviceId);
            target.playingChannel = entry.channel;
            return;
        }
    }
}

bool Plays(const tagTreeOpenTarget& target, const std::string& id, int channel)
{
    // An empty playing id means the pane is free, so it matches no node, not even one whose own id
    // is empty.
    return !target.playingId.empty() && target.playingId == id && target.playingChannel == channel;
}

void SelectNext(IManageDlgTreeTarget& live, const tagTreeOpenTarget& target)
{
    // The step counts from the window actually filled. With start 2, offset 1 and 3 windows left,
    // window 3 was filled and window 4 is selected; after the last window the selection stays
    // where it is.
    if (target.usedOffset + 1 < target.windowsLeft)
        live.SelectWnd(target.start + target.usedOffset + 1);
}

} // namespace

void QueueTreeOpen(int pane, const std::string& deviceId, int channel, int stream)
{
    CVideoRequestQueue* queue = GetVideoRequestQueue(CCommonData::PeekInstance());
    if (queue == nullptr)
        return;
    tagVideoRequest job;
    // Zeroing covers the fields not set below and also ends the device id: strncpy copies at most
    // one byte less than the field, so a longer id is cut but still terminated.
    std::memset(&job, 0, sizeof(job));
    job.kind = 1;
    job.phase = 1;
    job.priority = 1;
    job.windowKey = pane;
    std::strncpy(job.deviceId, deviceId.c_str(), sizeof(job.deviceId) - 1);
    job.channel = channel;
    job.stream = stream;
    queue->Append(job);
}

bool FindOpenTarget(IManageDlgTreeTarget& live, bool stepPastTask, bool taskRunning, tagTreeOpenTarget& target)
{
    const int selected = live.GetSelectedWnd();
    const int first = live.GetFirstVisibleWnd();
    const int count = live.GetLayoutWndCount();
    // With first window 4 and 4 windows in the layout, a selection of 6 leaves 4 + 4 - 6 = 2
    // windows. A selection of 1 starts at 4 with all 4 left, and one past the layout would go
    // negative, hence the clamp to 0.
    target.start = selected > first ? selected : first;
    target.windowsLeft = first + count - target.start;
    if (target.windowsLeft < 0)
        target.windowsLeft = 0;
    target.pane = live.GetWndHandle(target.start);
    target.usedOffset = 0;
    if (stepPastTask && taskRunning && live.GetWndMode(target.pane) == kTaskPaneMode) {
        // Starts at 1 because the start window has just been found to be the task's. On a false
        // return the target still holds that task pane, so callers must not use it.
        for (int offset = 1;; ++offset) {
            if (offset >= target.windowsLeft)
                return false;
            const int pane = live.GetWndHandle(target.start + offset);
            if (pane == 0)
                return false;
            if (live.GetWndMode(pane) != kTaskPaneMode) {
                target.pane = pane;
                target.usedOffset = offset;
                break;
            }
        }
    }
    // Read only after the stepping, so that it describes the pane that will really be filled.
    ReadWhatPlays(target.pane, target);
    return true;
}

TreeOpenResult OpenTreeNode(CFLXmlNode* node, IManageDlgTreeTarget& live, bool taskRunning, int stream)
{
    const int kind = NodeKind(node);
    if (kind != FL_NODE_DEVICE && kind != FL_NODE_CHANNEL)
        return TREE_OPEN_NOTHING;
    auto* device = dynamic_cast<CFLDevice*>(kind == FL_NODE_DEVICE ? node : node->parent);
    if (kind == FL_NODE_DEVICE && !IsIpcDevice(device))
        return TREE_OPEN_NOTHING;

    tagTreeOpenTarget target;
    if (!FindOpenTarget(live, true, taskRunning, target))
        return TREE_OPEN_STOPPED;
    if (target.pane == 0)
        return TREE_OPEN_NO_WINDOW;
    COrganizationDirectory* directory = TreeDirectory();
    // A channel whose parent is a server has no device and stops here, after the window tests, so
    // a missing window is reported first.
    if (device == nullptr || directory == nullptr)
        return TREE_OPEN_STOPPED;
    const std::string id = FieldText(device->deviceId);
    int channel = 0;
    bool allowed;
    if (kind == FL_NODE_DEVICE) {
        // An IPC device is opened as channel 0 and is also refused on its own play state. A
        // channel is refused only when the target pane already plays it, so it can be queued for
        // another pane.
        if (Plays(target, id, 0) || directory->GetChannelPlayState(1, 0, id.c_str()) == 1)
            return TREE_OPEN_STOPPED;
        allowed = CSourceAccess::Device(*device, SourceUse::Live);
    } else {
        channel = dynamic_cast<CFLChannel*>(node)->channelNumber;
        if (Plays(target, id, channel))
            return TREE_OPEN_STOPPED;
        allowed = CSourceAccess::Channel(*device, channel, SourceUse::Live);
    }
    if (directory->GetDeviceState(id.c_str()) != 1 || !allowed)
        return TREE_OPEN_NO_RIGHT;
    QueueTreeOpen(target.pane, id, channel, stream);
    SelectNext(live, target);
    return TREE_OPEN_QUEUED;
}

// Queues the pairs as given, asking neither rights nor device state; CollectOpenChannels builds
// lists with both already checked. With three channels and two windows left, two jobs are queued
// and the result is false: earlier jobs are not taken back.
bool OpenTreeNodeInWindows(CFLXmlNode* node, const std::vector<std::string>& ids, const std::vector<int>& numbers,
                           IManageDlgTreeTarget& live)
{
    if (node == nullptr)
        return false;
    if (ids.empty())
        return true;
    tagTreeOpenTarget target;
    // The result can be ignored, since FindOpenTarget only fails while stepping past task windows,
    // which is switched off here.
    FindOpenTarget(live, false, false, target);
    int offset = 0;
    for (size_t i = 0; i < ids.size() && i < numbers.size(); ++i) {
        if (offset >= target.windowsLeft)
            return false;
        int pane = live.GetWndHandle(target.start + offset);
        if (pane == 0)
            continue;
        // Skipped windows use up room like filled ones. The window mode alone decides, without
        // asking whether a task is running.
        while (live.GetWndMode(pane) == kTaskPaneMode) {
            ++offset;
            if (offset >= target.windowsLeft)
                return false;
            pane = live.GetWndHandle(target.start + offset);
            if (pane == 0)
                return false;
        }
        QueueTreeOpen(pane, ids[i], numbers[i], 0);
        ++offset;
        if (offset < target.windowsLeft)
            live.SelectWnd(target.start + offset);
    }
    return true;
}
