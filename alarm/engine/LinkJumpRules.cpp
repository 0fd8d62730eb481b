#include "alarm/engine/LinkJumpRules.h"

#include "organisation/model/TreeNodes.h"

bool PlaybackJumpOf(const CFLDevice* device, const CFLChannel* channel, tagPlaybackJump& jump)
{
    if (!device || device->rights.playbackRight == 0)
        return false;
    if (IsIpcDevice(device)) {
        jump = {FieldText(device->deviceId), 1};
        return true;
    }
    if (!channel || !RightAt(device->rights.channelPlayback, channel->channelNumber))
        return false;
    jump = {std::to_string(channel->channelId), 0};
    return true;
}
