/*
 * Brings single items of an already filled tree up to date, and gathers the channels below a node
 * that may be opened. The two refresh functions look an item up by id, set its image from the
 * current state and collapse it when its content should not be open; they never add or remove
 * items. Both write to the shared fill settings as they go. CollectOpenChannels walks departments
 * recursively and appends to two parallel lists, where entry i of one belongs to entry i of the
 * other.
 */
#include "organisation/tree/DeviceTreeFill.h"
#include "organisation/tree/MyTreeCtrl.h"

#include "organisation/model/SourceAccess.h"
#include "organisation/model/TreeNodes.h"
#include "organisation/tree/DeviceTreeEnv.h"
#include "organisation/tree/TreeImages.h"

#include <algorithm>

void RefreshDeviceTreeItem(int mode, int content, int streamMask, CMyTreeCtrl* tree, const char* deviceId)
{
    // The shared settings are written before the checks, so they change even when the tree is
    // missing or the device is not in it.
    TreeFillSettings& s = GetTreeFillSettings();
    s.mode = mode;
    s.content = content;
    s.streamMask = streamMask;
    s.tree = tree;
    COrganizationDirectory* directory = TreeDirectory();
    if (tree == nullptr || !tree->GetSafeHwnd() || deviceId == nullptr || directory == nullptr ||
        tree->GetCount() == 0)
        return;
    HTREEITEM item = tree->FindItemById(FL_NODE_DEVICE, deviceId);
    if (!item)
        return;
    auto* device = dynamic_cast<CFLDevice*>(NodeOfData(tree->GetItemData(item)));
    if (device == nullptr)
        return;
    int online = directory->GetDeviceState(deviceId);
    int playing = 0;
    int recording = 0;
    // Only an IPC device shows playing and recording on its own item, taken from channel 0. For
    // other devices both stay 0 and the image tells just the online state.
    if (IsIpcDevice(device)) {
        playing = directory->GetChannelPlayState(streamMask, 0, deviceId);
        recording = directory->IsChannelRecording(0, deviceId);
    }
    // Has to come before the image is chosen. The alarm tree draws each device as online, and
    // because the forced value is also used below, an offline device is not collapsed there for
    // its state, only for a missing live right.
    if (mode == TREE_MODE_ALARM) {
        online = 1;
        playing = recording = 0;
    } else if (mode == TREE_MODE_NO_CHANNEL_RIGHTS || mode == TREE_MODE_PLAYBACK) {
        playing = recording = 0;
    }
    const int image = GetDeviceImage(recording, playing, online, device->deviceType);
    tree->SetItemImage(item, image, image);
    // Collapsing hides the channels of a device that is offline or may not be viewed live; nothing
    // expands it again here.
    if (online != 1 || !CSourceAccess::Device(*device, SourceUse::Live))
        tree->Expand(item, TVE_COLLAPSE);
}

void RefreshServerTreeItem(CMyTreeCtrl* tree, const char* serverId)
{
    // Only the tree is replaced; mode, content and stream mask keep what the last device refresh
    // or other writer set.
    GetTreeFillSettings().tree = tree;
    IDorvan* module = TreeModule();
    if (tree == nullptr || !tree->GetSafeHwnd() || serverId == nullptr || module == nullptr)
        return;
    HTREEITEM item = tree->FindItemById(FL_NODE_SERVER, serverId);
    if (!item)
        return;
    int state = 0;
    // A failed query leaves the item as it was instead of drawing it offline.
    if (module->GetServerState(serverId, &state) != 0)
        return;
    const int image = state == 1 ? TREE_IMAGE_SERVER_ONLINE : TREE_IMAGE_SERVER_OFFLINE;
    tree->SetItemImage(item, image, image);
    auto* server = dynamic_cast<CFLServer*>(NodeOfData(tree->GetItemData(item)));
    if (state == 0 || server == nullptr || !CSourceAccess::Server(*server, SourceUse::Live))
        tree->Expand(item, TVE_COLLAPSE);
}

namespace {

bool Full(const std::vector<std::string>& ids, int maximum)
{
    // Compared as int on purpose of the sign: a maximum of 0 or below is full at once, whereas an
    // unsigned comparison would turn -1 into a huge limit.
    return static_cast<int>(ids.size()) >= maximum;
}

void Append(std::vector<std::string>& ids, std::vector<int>& numbers, int maximum, const std::string& id,
            int number)
{
    // Both lists grow together or not at all, which keeps them parallel.
    if (Full(ids, maximum))
        return;
    ids.push_back(id);
    numbers.push_back(number);
}

void CollectDevice(CFLDevice& device, std::vector<std::string>& ids, std::vector<int>& numbers, int maximum)
{
    COrganizationDirectory* directory = TreeDirectory();
    const std::string id = FieldText(device.deviceId);
    if (directory == nullptr || directory->GetDeviceState(id.c_str()) != 1)
        return;
    // An IPC device counts as one entry with channel 0 and is judged by the device right; its
    // channel map is not looked at.
    if (IsIpcDevice(&device)) {
        if (CSourceAccess::Device(device, SourceUse::Live))
            Append(ids, numbers, maximum, id, 0);
        return;
    }
    // Gathered and sorted before appending, so that the limit keeps the lowest channel numbers
    // whatever order the map has. With channels 3, 1 and 2 allowed and room for two, 1 and 2 are
    // taken.
    std::vector<int> allowed;
    for (const auto& [index, channel] : device.channels) {
        if (CSourceAccess::Channel(device, channel->channelNumber, SourceUse::Live))
            allowed.push_back(channel->channelNumber);
    }
    std::sort(allowed.begin(), allowed.end());
    for (int number : allowed)
        Append(ids, numbers, maximum, id, number);
}

} // namespace

// The lists are not cleared, so entries the caller already put in count towards the maximum.
// Channels come out depth first.
void CollectOpenChannels(CFLXmlNode* node, std::vector<std::string>& ids, std::vector<int>& numbers,
                         int maximum)
{
    if (node == nullptr || Full(ids, maximum))
        return;
    switch (NodeKind(node)) {
    case FL_NODE_DEVICE:
        if (auto* device = dynamic_cast<CFLDevice*>(node))
            CollectDevice(*device, ids, numbers, maximum);
        break;
    case FL_NODE_CHANNEL: {
        auto* channel = dynamic_cast<CFLChannel*>(node);
        // A server's channel has no device as parent and adds nothing.
        auto* device = dynamic_cast<CFLDevice*>(node->parent);
        COrganizationDirectory* directory = TreeDirectory();
        if (channel == nullptr || device == nullptr || directory == nullptr)
            break;
        const std::string id = FieldText(device->deviceId);
        if (directory->GetDeviceState(id.c_str()) == 1 &&
            CSourceAccess::Channel(*device, channel->channelNumber, SourceUse::Live))
            Append(ids, numbers, maximum, id, channel->channelNumber);
        break;
    }
    case FL_NODE_ORGANIZATION:
    case FL_NODE_DEPARTMENT:
        // Departments below come before the node's own devices, so when room is short their
        // channels win. The check before each child ends the walk early; servers and alarm hosts
        // of the department are not visited.
        for (const auto& [index, child] : node->departments) {
            if (Full(ids, maximum))
                return;
            CollectOpenChannels(child, ids, numbers, maximum);
        }
        for (const auto& [index, child] : node->devices) {
            if (Full(ids, maximum))
                return;
            CollectOpenChannels(child, ids, numbers, maximum);
        }
        break;
    default:
        break;
    }
}
