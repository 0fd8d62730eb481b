#pragma once

// Which search a linked resource of an alarm starts in the playback window:
// an "IPC" device is located by its id text, any other device by the numeric
// id of its channel. A resource the user may not play back is skipped.

#include <string>

class IFLDevice;
class IFLChannel;

struct tagLinkedLocate
{
    std::string key;
    int kind = 0;   // 0 a channel's numeric id, 1 a device id text
};

// device and channel as the organisation directory found them (either may be
// null); false when the resource is skipped.
bool LinkedResourceLocate(const IFLDevice* device, const IFLChannel* channel, int channelNumber,
                          tagLinkedLocate* locate);
