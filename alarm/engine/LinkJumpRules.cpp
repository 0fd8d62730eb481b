/*
 * Checks the user's playback right on the device first, then picks the key, and writes jump only
 * once every check has passed.
 */
#include "alarm/engine/LinkJumpRules.h"

#include "organisation/model/SourceAccess.h"
#include "organisation/model/TreeNodes.h"

bool PlaybackJumpOf(const CFLDevice* device, const CFLChannel* channel, tagPlaybackJump& jump)
{
    if (!device || !CSourceAccess::Device(*device, SourceUse::Playback))
        return false;
    // Returns before the channel is looked at, so channel may be null here.
    if (IsIpcDevice(device)) {
        jump = {FieldText(device->deviceId), 1};
        return true;
    }
    if (!channel || !CSourceAccess::Channel(*device, channel->channelNumber, SourceUse::Playback))
        return false;
    jump = {std::to_string(channel->channelId), 0};
    return true;
}
