/*
 * Chooses the search key and its kind for one linked resource, after asking CSourceAccess whether
 * it may be played back. The output is written only once those checks pass.
 */
#include "playback/LinkedResources.h"

#include "organisation/model/SourceAccess.h"
#include "platform/dorvan/OrgNode.h"

#include <cstring>
#include <string>

namespace {

std::string FieldString(const char* field, size_t width)
{
    // strnlen stops at the field's width, so a text filling the whole field without a terminator
    // is not read past its end.
    return std::string(field, strnlen(field, width));
}

} // namespace

bool LinkedResourceLocate(const IFLDevice* device, const IFLChannel* channel, int channelNumber,
                          tagLinkedLocate* locate)
{
    if (!device || !locate)
        return false;
    // Decided before channel is looked at, so an "IPC" device is located even with a null channel.
    // The comparison is case-sensitive.
    if (FieldString(device->deviceType, sizeof(device->deviceType)) == "IPC") {
        if (!CSourceAccess::Device(*device, SourceUse::Playback))
            return false;
        locate->key = FieldString(device->deviceId, sizeof(device->deviceId));
        locate->kind = 1;
        return true;
    }
    if (!channel || !CSourceAccess::Device(*device, SourceUse::Playback) ||
        !CSourceAccess::Channel(*device, channelNumber, SourceUse::Playback))
        return false;
    locate->key = std::to_string(channel->channelId);
    locate->kind = 0;
    return true;
}
