/*
 * Copies caller text into the channel's fixed-size fields, a null pointer being stored as empty
 * text.
 */
#include "schemes/XMLChannel.h"

#include "platform/win/CodePage.h"

void XMLChannel::SetDeviceId(const char* text)
{
    kavo::CopyNarrowToField(deviceId, sizeof(deviceId), text ? text : "");
}

void XMLChannel::SetChlTitle(const char* text)
{
    kavo::CopyNarrowToField(chlTitle, sizeof(chlTitle), text ? text : "");
}
