/*
 * Fills the row of one device, server, alarm host or iDms unit together with the rows below it.
 * Each function places its own item, enters it in the tree's index, then goes through the unit's
 * children, handing each filled item on as the previous of the next, and finally deletes the rows
 * left over. The settings are process-wide and their tree is used without a test, so it must be
 * set before any of these functions is called. Mode, content and the alarm filter decide which
 * children are listed.
 */
#include "organisation/tree/DeviceTreeFill.h"

#include "organisation/model/SourceAccess.h"
#include "organisation/model/TreeNodes.h"
#include "organisation/tree/DeviceTreeEnv.h"
#include "organisation/tree/TreeFillSteps.h"
#include "organisation/tree/TreeImages.h"

namespace {

// Numbers repeat from one unit to the next, so the key joins both parts. The bar keeps id 1 with
// number 23, "1|23", apart from id 12 with number 3, "12|3".
CString PairKey(const CString& id, int number)
{
    CString key;
    key.Format(L"%s|%d", id.GetString(), number);
    return key;
}

// Whether a channel may be listed in the mode: live view needs its live-view
// right, mode 4 tests nothing, the others need any of the three rights.
bool ChannelAllowed(const CFLDevice& device, int mode, int number)
{
    if (mode == TREE_MODE_LIVE)
        return CSourceAccess::Channel(device, number, SourceUse::Live);
    if (mode == TREE_MODE_NO_CHANNEL_RIGHTS)
        return true;
    return CSourceAccess::Channel(device, number, SourceUse::See);
}

// Without the device-service module the answer is 0, so a tree that lists only alarms leaves the
// input out.
char InputAlarmState(const char* deviceId, int number)
{
    char state = 0;
    if (IDorvan* module = TreeModule())
        module->GetAlarmState(deviceId, number, 2, &state, 1);
    return state;
}

} // namespace

HTREEITEM FillDeviceItem(CFLDevice* device, HTREEITEM parent, HTREEITEM previous)
{
    CMyTreeCtrl& tree = *GetTreeFillSettings().tree;
    // A copy, so the same settings hold for the whole device; only the tree is used by reference.
    const TreeFillSettings s = GetTreeFillSettings();
    COrganizationDirectory* directory = TreeDirectory();
    const std::string idText = FieldText(device->deviceId);

    // The alarm and log trees show every device online and none playing or
    // recording, the playback trees none playing or recording: what those
    // modes override is not asked.
    const bool showsOnline = s.mode != TREE_MODE_ALARM && s.mode != TREE_MODE_LOG;
    const bool askModule = s.mode != TREE_MODE_ALARM && s.mode != TREE_MODE_NO_CHANNEL_RIGHTS &&
                           s.mode != TREE_MODE_PLAYBACK;
    int online = 1;
    // Without a directory the device is shown offline.
    if (showsOnline)
        online = directory ? directory->GetDeviceState(idText.c_str()) : 0;
    int playing = 0;
    int recording = 0;
    // Only an IPC device takes the play and recording state of its own row from channel 0. For
    // other devices the row starts with neither, and the channel loop below may still change it.
    if (showsOnline && askModule && IsIpcDevice(device) && directory) {
        playing = directory->GetChannelPlayState(s.streamMask, 0, idText.c_str());
        recording = directory->IsChannelRecording(0, idText.c_str());
    }
    const char* type = device->deviceType;
    HTREEITEM item = PlaceTreeItem(tree, parent, previous, FieldWide(device->deviceName),
                                   GetDeviceImage(recording, playing, online, type), device);
    if (!item)
        return HTREEITEM();
    const CString wideId = FieldWide(device->deviceId);
    tree.SetIndexEntry(TREE_INDEX_DEVICES, wideId, item);
    // The row may have had children from a fill with other content, so they are removed even
    // though none are listed now.
    if (s.content == 16) {
        DeleteLeftoverItems(tree, item, HTREEITEM());
        return item;
    }

    HTREEITEM last;
    for (const auto& [index, channel] : device->channels) {
        const int n = channel->channelNumber;
        // A channel that is skipped leaves last as it was, so the next one listed takes the row.
        // With channels 1, 2, 3 and no right to 2, channel 3 goes into the second row.
        if (s.alarmOnly == 1 && QueryAlarmState(0, n, idText.c_str()) == 0)
            continue;
        if (!ChannelAllowed(*device, s.mode, n))
            continue;
        int channelRecording = 0;
        int channelPlaying = 0;
        if (n >= 0 && askModule && directory) {
            channelRecording = directory->IsChannelRecording(n, idText.c_str());
            channelPlaying = directory->GetChannelPlayState(s.streamMask, n, idText.c_str());
        }
        // One recording channel is enough to give the device's row the recording image. With
        // several, the last one listed decides whether it also shows playing.
        if ((s.mode == TREE_MODE_LIVE || s.mode == TREE_MODE_LOG) && channelRecording) {
            const int image = GetDeviceImage(1, channelPlaying, 1, type);
            tree.SetItemImage(item, image, image);
        }
        HTREEITEM filled =
            PlaceTreeItem(tree, item, last, FieldWide(channel->channelName),
                          GetChannelImage(channelRecording, channelPlaying, 1, channel->channelType), channel);
        if (!filled)
            continue;
        tree.SetChannelEntry(channel->channelId, filled);
        // A reused row can still have children: when a department's row becomes a device, the rows
        // of its former devices become channels and must lose theirs.
        DeleteLeftoverItems(tree, filled, HTREEITEM());
        last = filled;
    }
    // The alarm inputs continue with the same last, so they follow the channels as siblings under
    // the device.
    if (s.content == 2 || s.content == 8) {
        for (const auto& [index, input] : device->alarmInputs) {
            const int n = input->alarmNumber;
            if (s.alarmOnly == 1 && InputAlarmState(idText.c_str(), n) == 0)
                continue;
            if (!CSourceAccess::AlarmInput(*device, n, SourceUse::See))
                continue;
            HTREEITEM filled =
                PlaceTreeItem(tree, item, last, FieldWide(input->alarmName), TREE_IMAGE_ALARM_POINT, input);
            if (!filled)
                continue;
            tree.SetIndexEntry(TREE_INDEX_ALARM_INPUTS, PairKey(wideId, n), filled);
            DeleteLeftoverItems(tree, filled, HTREEITEM());
            last = filled;
        }
    }
    // Runs once after both loops; an earlier call would delete rows that the alarm inputs could
    // still reuse.
    DeleteLeftoverItems(tree, item, last);
    return item;
}

// The order here is previous before parent, the reverse of the other fill functions. Both have the
// same type, so swapped arguments would compile without a warning.
HTREEITEM FillServerItem(CFLServer* server, HTREEITEM previous, HTREEITEM parent)
{
    CMyTreeCtrl& tree = *GetTreeFillSettings().tree;
    const TreeFillSettings s = GetTreeFillSettings();
    IDorvan* module = TreeModule();
    const std::string idText = FieldText(server->serverId);
    int state = 0;
    // A server whose state cannot be read gets no row. Returning previous keeps the chain whole,
    // so the next unit is placed where this one would have been.
    if (module == nullptr || module->GetServerState(idText.c_str(), &state) != 0)
        return previous;
    // The alarm and log trees show every server online; elsewhere only state 1 counts as online.
    const bool online = s.mode == TREE_MODE_ALARM || s.mode == TREE_MODE_LOG || state == 1;
    HTREEITEM item = PlaceTreeItem(tree, parent, previous, FieldWide(server->serverName),
                                   online ? TREE_IMAGE_SERVER_ONLINE : TREE_IMAGE_SERVER_OFFLINE, server);
    if (!item)
        return previous;
    const CString wideId = FieldWide(server->serverId);
    tree.SetIndexEntry(TREE_INDEX_SERVERS, wideId, item);

    HTREEITEM last;
    if (s.content != 16) {
        for (const auto& [index, channel] : server->channels) {
            const int n = channel->channelNumber;
            if (!CSourceAccess::ServerChannel(*server, n))
                continue;
            HTREEITEM filled = PlaceTreeItem(tree, item, last, FieldWide(channel->channelName),
                                             TREE_IMAGE_SERVER_CHANNEL, channel);
            if (!filled)
                continue;
            tree.SetIndexEntry(TREE_INDEX_SERVER_CHANNELS, PairKey(wideId, n), filled);
            DeleteLeftoverItems(tree, filled, HTREEITEM());
            last = filled;
        }
    }
    DeleteLeftoverItems(tree, item, last);
    // A server's row ends each fill collapsed, even if it was open before.
    tree.Expand(item, TVE_COLLAPSE);
    return item;
}

HTREEITEM FillAlarmHostItem(CFLAlarmHost* host, HTREEITEM parent, HTREEITEM previous)
{
    CMyTreeCtrl& tree = *GetTreeFillSettings().tree;
    const TreeFillSettings s = GetTreeFillSettings();
    HTREEITEM item =
        PlaceTreeItem(tree, parent, previous, FieldWide(host->hostName), TREE_IMAGE_ALARM_HOST, host);
    if (!item)
        return HTREEITEM();
    const CString wideId = FieldWide(host->hostId);
    tree.SetIndexEntry(TREE_INDEX_ALARM_HOSTS, wideId, item);

    HTREEITEM last;
    // Zones are listed only for content 2. With the alarm filter on, the module is asked once for
    // the host as a whole, so either all its zones appear or none do.
    bool listZones = s.content == 2;
    if (listZones && s.alarmOnly == 1) {
        char state = 0;
        if (IDorvan* module = TreeModule())
            module->GetAlarmState(FieldText(host->hostId).c_str(), -2, 2, &state, 2);
        listZones = state != 0;
    }
    if (listZones) {
        // No right is tested per zone here, unlike the channels of the other units.
        for (const auto& [index, zone] : host->channels) {
            HTREEITEM filled =
                PlaceTreeItem(tree, item, last, FieldWide(zone->channelName), TREE_IMAGE_ALARM_POINT, zone);
            if (!filled)
                continue;
            tree.SetIndexEntry(TREE_INDEX_HOST_CHANNELS, PairKey(wideId, zone->channelNumber), filled);
            DeleteLeftoverItems(tree, filled, HTREEITEM());
            last = filled;
        }
    }
    DeleteLeftoverItems(tree, item, last);
    return item;
}

// With the filter at 1, a channel must report an alarm before its right is even tested; any other
// value leaves the decision to the right alone.
bool IDmsChannelListed(const CFLiDms& unit, const CFLiDmsChannel& channel, int alarmOnly)
{
    const int n = channel.channelNumber;
    if (alarmOnly == 1 && QueryAlarmState(3, n, FieldText(unit.iDmsId).c_str()) == 0)
        return false;
    return CSourceAccess::IDmsChannel(unit, n, SourceUse::See);
}

HTREEITEM FillIDmsItem(CFLiDms* unit, HTREEITEM parent, HTREEITEM previous)
{
    CMyTreeCtrl& tree = *GetTreeFillSettings().tree;
    const TreeFillSettings s = GetTreeFillSettings();
    HTREEITEM item = PlaceTreeItem(tree, parent, previous, FieldWide(unit->iDmsName), TREE_IMAGE_IDMS, unit);
    if (!item)
        return HTREEITEM();
    tree.SetIndexEntry(TREE_INDEX_IDMS, FieldWide(unit->iDmsId), item);

    HTREEITEM last;
    // Other contents skip the loop, and the final cleanup then removes any channels an earlier
    // fill had listed.
    if (s.content == 2 || s.content == 8) {
        for (const auto& [index, channel] : unit->channels) {
            if (!IDmsChannelListed(*unit, *channel, s.alarmOnly))
                continue;
            HTREEITEM filled = PlaceTreeItem(tree, item, last, FieldWide(channel->channelName),
                                             TREE_IMAGE_ALARM_POINT, channel);
            if (!filled)
                continue;
            // These channels are indexed by their own id, not by a pair of unit id and number as
            // alarm inputs and zones are.
            tree.SetIndexEntry(TREE_INDEX_IDMS_CHANNELS, FieldWide(channel->channelId), filled);
            DeleteLeftoverItems(tree, filled, HTREEITEM());
            last = filled;
        }
    }
    DeleteLeftoverItems(tree, item, last);
    return item;
}
