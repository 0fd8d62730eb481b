/*
 * Turns ids into the display names kept on organisation nodes. FindSourceName settles which kind
 * of source an id belongs to, and FindSourceChannelName takes such a kind to choose the lookup for
 * a channel, input or zone number. Where an id or number is not found, the two functions that
 * return text give a null pointer.
 */
#include "organisation/model/OrganizationDirectory.h"

#include <cstring>

// The names the log decoder shows for the ids of a line, answered through the
// context's directory interface so that core needs none of the node classes.

tagOrgSourceName COrganizationDirectory::FindSourceName(const char* id)
{
    tagOrgSourceName found;
    // The lookups run in a fixed order and the first hit ends the search, so an id held both as a
    // device and as an alarm host is reported as the device.
    if (CFLDevice* device = FindDevice(id)) {
        found.kind = ORG_SOURCE_DEVICE;
        found.name = device->deviceName;
        found.ipc = std::strcmp(device->deviceType, "IPC") == 0;
    } else if (CFLAlarmHost* host = FindAlarmHost(id)) {
        found.kind = ORG_SOURCE_ALARM_HOST;
        found.name = host->hostName;
    } else if (CFLiDms* unit = FindIDms(id)) {
        found.kind = ORG_SOURCE_IDMS;
        found.name = unit->iDmsName;
    }
    return found;
}

const char* COrganizationDirectory::FindServerName(const char* serverId)
{
    CFLServer* server = FindServer(serverId);
    // The pointer leads into the server node's own field, so it must not be used once that node is
    // gone.
    return server != nullptr ? server->serverName : nullptr;
}

const char* COrganizationDirectory::FindSourceChannelName(OrgSourceKind kind, const char* sourceId, int channel,
                                                          bool alarmInput)
{
    switch (kind) {
    case ORG_SOURCE_DEVICE:
        if (CFLDevice* device = FindDevice(sourceId)) {
            // Inputs and video channels are looked up apart, so number 3 can name one of each;
            // only devices heed this flag.
            if (alarmInput) {
                CFLAlarm* input = FindAlarmInput(device, channel);
                return input != nullptr ? input->alarmName : nullptr;
            }
            CFLChannel* video = FindChannel(device, channel);
            return video != nullptr ? video->channelName : nullptr;
        }
        return nullptr;
    case ORG_SOURCE_ALARM_HOST:
        if (CFLAlarmHost* host = FindAlarmHost(sourceId)) {
            CFLHostChannel* zone = FindHostChannel(host, channel);
            return zone != nullptr ? zone->channelName : nullptr;
        }
        return nullptr;
    case ORG_SOURCE_IDMS:
        if (CFLiDms* unit = FindIDms(sourceId)) {
            CFLiDmsChannel* unitChannel = FindIDmsChannel(unit, channel);
            return unitChannel != nullptr ? unitChannel->channelName : nullptr;
        }
        return nullptr;
    case ORG_SOURCE_NONE:
        break;
    }
    return nullptr;
}
