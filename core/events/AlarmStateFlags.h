#pragma once

#include <cstdint>

// The alarm-state flags of one source (a cell of the alarm centre's device
// grid), each 0 or 1, written only where the device service answered.
struct tagAlarmStateFlags
{
    uint8_t videoLoss;
    uint8_t videoCover;
    uint8_t motion;
    uint8_t externalInput;
    uint8_t anyAlarm;
    uint8_t idmsBand1[9];   // codes 100-108
    uint8_t idmsBand2[12];  // codes 200-211
    uint8_t idmsBand3[2];   // codes 300-301
    uint8_t idmsBand4[2];   // codes 400-401
};
