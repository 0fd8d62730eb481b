#pragma once

// One alarm queued for an alarm video area: the alarm centre's and the alarm
// video pop-up's. Kind: 1 video loss, 2 video cover, 3 motion detection,
// 4 external input, 5 disconnection; source class 2 an alarm host.

#include "core/roles/AlarmLinkSource.h"

#include <vector>

struct tagAlarmVideoItem
{
    char deviceId[32] = {};
    int channel = 0;
    int kind = 0;
    int sourceClass = 0;
    int done = 0;
    char timeText[32] = {};
    int rowKey = -1;
    int reserved = -1;
    std::vector<tagCentreLinkedChannel> channels;
};
