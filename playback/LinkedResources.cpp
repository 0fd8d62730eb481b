#include "playback/LinkedResources.h"

#include "platform/dorvan/OrgNode.h"

#include <cstring>
#include <string>

namespace {

std::string FieldString(const char* field, size_t width)
{
    return std::string(field, strnlen(field, width));
}

} // namespace

bool LinkedResourceLocate(const IFLDevice* device, const IFLChannel* channel, int channelNumber,
                          tagLinkedLocate* locate)
{
    if (!device || !locate)
        return false;
    if (FieldString(device->deviceType, sizeof(device->deviceType)) == "IPC") {
        if (device->rights.playbackRight == 0)
            return false;
        locate->key = FieldString(device->deviceId, sizeof(device->deviceId));
        locate->kind = 1;
        return true;
    }
    const int rightCount = static_cast<int>(sizeof(device->rights.channelPlayback));
    if (!channel || device->rights.playbackRight == 0 || channelNumber < 0 || channelNumber >= rightCount ||
        device->rights.channelPlayback[channelNumber] == 0)
        return false;
    locate->key = std::to_string(channel->channelId);
    locate->kind = 0;
    return true;
}
