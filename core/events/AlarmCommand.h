#pragma once

#include <cstdint>

// The alarm engine's 128-byte command record. The dispatcher builds one for
// device and iDms alarms; the engine hands one back as the report behind the
// events 1536, 1545, 1551 and 1552.
struct tagAlarmCommand
{
    int32_t type;          // 100 = alarm event
    int32_t param1;        // alarm type code
    int32_t param2;        // event kind; in batches the count of attached records
    char deviceId[32];
    char timeText[32];     // "%04d-%02d-%02d %02d:%02d:%02d"
    char tag[32];          // free tag ("yuyan", "Last")
    int32_t channel;
    int32_t valid;
    int32_t deviceClass;   // 1 encoder, 2 alarm host, 3 bank-terminal unit
    uint32_t data;         // handle of a block of the block table (180-byte records)
    int32_t extra;
};

static_assert(sizeof(tagAlarmCommand) == 128, "tagAlarmCommand is 128 bytes");

// Size of one attached alarm record inside a report's block.
constexpr int kAlarmRecordSize = 180;
