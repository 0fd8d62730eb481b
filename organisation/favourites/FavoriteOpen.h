#pragma once

#include <string>
#include <vector>

class CFLXmlNode;
class CFLDepartment;
class COrganizationDirectory;
class CVideoRequestQueue;
class IManageDlgTreeTarget;
class XMLFavorite;

// Opening a favourites or history entry into the live view's video windows:
// the entry names an organisation node, the node's channels that may be shown
// are collected, and one open job per channel is queued into successive
// windows. Plain functions over the directory, the live view's window
// queries and the video request queue. Interface thread only.

// The windows an opening may use: from `start` (the selected window, or the
// first visible one when that lies further on) to the end of the layout.
struct tagOpenRange
{
    int start = 0;
    int windowsLeft = 0;
};

tagOpenRange GetOpenRange(IManageDlgTreeTarget& view);

// The node the entry names: a department by its number; a device, or a
// channel of a device, only while the device is online and he may see it.
// Null otherwise.
CFLXmlNode* FindFavoriteNode(COrganizationDirectory& directory, const XMLFavorite& entry);

// Sub-departments first, then the channels of each online device, at most
// maximum pairs in all.
void CollectDepartmentChannels(COrganizationDirectory& directory, CFLDepartment& department,
                               std::vector<std::string>& ids, std::vector<int>& numbers, int maximum);

// Queues the pairs in order into the windows of the range, stepping past a
// window without a pane and past windows of a running task. With selectNext
// the live view's selection follows, so that the next opening continues in
// the following window. True when every pair was walked.
bool QueueChannelOpens(IManageDlgTreeTarget& view, CVideoRequestQueue& queue, const tagOpenRange& range,
                       const std::vector<std::string>& ids, const std::vector<int>& numbers, bool selectNext);

// The whole opening with the panel's two lists; answers the node to record in
// the history, or null when nothing is to be recorded.
CFLXmlNode* OpenFavoriteEntry(const XMLFavorite& entry, bool selectNext, std::vector<std::string>& ids,
                              std::vector<int>& numbers);
