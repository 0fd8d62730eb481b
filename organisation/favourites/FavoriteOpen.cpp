/*
 * Turns a favourite into video requests for the panel's windows. OpenFavoriteEntry finds the
 * entry's node, collects the node's channels as parallel lists of device ids and channel numbers,
 * and queues one request per channel. The free windows are counted before collecting, because that
 * count limits how many channels are gathered.
 */
#include "organisation/favourites/FavoriteOpen.h"

#include "core/events/VideoRequestQueue.h"
#include "organisation/favourites/WithheldEntry.h"
#include "organisation/favourites/XMLFavorite.h"
#include "organisation/model/TreeNodes.h"
#include "organisation/tree/DeviceTreeEnv.h"
#include "organisation/tree/DeviceTreeFill.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kTaskWindowMode = 2;

bool Online(COrganizationDirectory& directory, const char* deviceId)
{
    // Only state 1 counts as online; every other value keeps the device from being opened.
    return directory.GetDeviceState(deviceId) == 1;
}

} // namespace

// Opening starts at the selected window, or at the first visible one if the selection lies before
// it. With first 4, nine windows and window 6 selected, start is 6 and windowsLeft is 4 + 9 - 6 =
// 7. A selection past the layout leaves 0.
tagOpenRange GetOpenRange(IManageDlgTreeTarget& view)
{
    const int first = view.GetFirstVisibleWnd();
    tagOpenRange range;
    range.start = std::max(view.GetSelectedWnd(), first);
    range.windowsLeft = std::max(0, first + view.GetLayoutWndCount() - range.start);
    return range;
}

CFLXmlNode* FindFavoriteNode(COrganizationDirectory& directory, const XMLFavorite& entry)
{
    // Neither opened nor recorded as opened, by whichever road it comes.
    if (IsEntryWithheld(directory, entry))
        return nullptr;
    const std::string id = FieldText(entry.id);
    switch (entry.favtype) {
    case FAV_DEPARTMENT:
        // A department is returned without an online check; its offline devices are left out when
        // its channels are collected.
        return directory.FindDepartment(std::atoi(id.c_str()));
    case FAV_DEVICE:
    case FAV_IPC: {
        CFLDevice* device = directory.FindDevice(id.c_str());
        return device && Online(directory, id.c_str()) ? device : nullptr;
    }
    case FAV_CHANNEL: {
        CFLDevice* device = directory.FindDevice(id.c_str());
        if (!device)
            return nullptr;
        // A channel is looked up within its device, and it is the device's state that decides
        // whether it can be opened.
        CFLChannel* channel = directory.FindChannel(device, entry.chlnum);
        return channel && Online(directory, id.c_str()) ? channel : nullptr;
    }
    default:
        return nullptr;
    }
}

// Goes depth first: the channels of subdepartments come before those of the department's own
// devices, and so get the earlier windows.
void CollectDepartmentChannels(COrganizationDirectory& directory, CFLDepartment& department,
                               std::vector<std::string>& ids, std::vector<int>& numbers, int maximum)
{
    for (const auto& [index, child] : department.departments) {
        if (auto* sub = dynamic_cast<CFLDepartment*>(child))
            CollectDepartmentChannels(directory, *sub, ids, numbers, maximum);
    }
    for (const auto& [index, child] : department.devices) {
        auto* device = dynamic_cast<CFLDevice*>(child);
        if (device && Online(directory, FieldText(device->deviceId).c_str()))
            CollectOpenChannels(device, ids, numbers, maximum);
    }
}

// Here i counts windows, not channels, since task windows are passed over. With three windows
// left, the second a task window, and three channels, the first and third windows are used and the
// result is false. Requests already queued stay queued.
bool QueueChannelOpens(IManageDlgTreeTarget& view, CVideoRequestQueue& queue, const tagOpenRange& range,
                       const std::vector<std::string>& ids, const std::vector<int>& numbers, bool selectNext)
{
    int i = 0;
    for (std::size_t pair = 0; pair < ids.size() && pair < numbers.size(); ++pair) {
        if (i >= range.windowsLeft)
            return false;
        auto pane = view.GetWndHandle(range.start + i);
        if (pane == 0)
            continue;
        while (view.GetWndMode(pane) == kTaskWindowMode) {
            if (++i >= range.windowsLeft)
                return false;
            pane = view.GetWndHandle(range.start + i);
            if (pane == 0)
                return false;
        }
        tagVideoRequest job{};
        job.kind = 1;
        job.phase = 1;
        job.priority = 1;
        job.windowKey = static_cast<int32_t>(pane);
        kavo::CopyNarrowToField(job.deviceId, sizeof(job.deviceId), ids[pair]);
        job.channel = numbers[pair];
        job.stream = 0;
        queue.Append(job);
        // Moves the selection on, so that the next open begins behind this one; after the last
        // window it stays.
        if (++i < range.windowsLeft && selectNext)
            view.SelectWnd(range.start + i);
    }
    return true;
}

CFLXmlNode* OpenFavoriteEntry(const XMLFavorite& entry, bool selectNext, std::vector<std::string>& ids,
                              std::vector<int>& numbers)
{
    COrganizationDirectory* directory = TreeDirectory();
    if (!directory)
        return nullptr;
    CFLXmlNode* node = FindFavoriteNode(*directory, entry);
    if (!node)
        return nullptr;
    // Cleared only once a node is found, so an earlier null return leaves the caller's lists
    // untouched.
    ids.clear();
    numbers.clear();
    auto* view = TreeTarget<IManageDlgTreeTarget>(SLOT_MANAGE);
    const tagOpenRange range = view ? GetOpenRange(*view) : tagOpenRange{};
    if (auto* department = dynamic_cast<CFLDepartment*>(node))
        CollectDepartmentChannels(*directory, *department, ids, numbers, range.windowsLeft);
    else
        CollectOpenChannels(node, ids, numbers, range.windowsLeft);
    // A node without channels to open still counts as opened, even without a panel or queue.
    if (ids.empty())
        return node;
    CVideoRequestQueue* queue = GetVideoRequestQueue(CCommonData::PeekInstance());
    if (!view || !queue)
        return nullptr;
    // Null here can also mean that only some of the channels found a window.
    return QueueChannelOpens(*view, *queue, range, ids, numbers, selectNext) ? node : nullptr;
}
