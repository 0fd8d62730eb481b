#pragma once

#include "platform/dorvan/LogicMsg.h"

#include <cstdint>

// One element of the event queue: 1848 bytes.
struct tagKavoMsgArea
{
    int32_t valid;     // 1 for a queued record
    int32_t reserved;  // 0
    tagLogicMsg msg;
};

static_assert(sizeof(tagKavoMsgArea) == 1848, "tagKavoMsgArea is 1848 bytes");
