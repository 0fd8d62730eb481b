#pragma once

#include <cstdint>

// One job of the video request queue: 26 integer-sized fields, 104 bytes.
// The report of a refused job copies some of them into a 1524 event.
struct tagVideoRequest
{
    int32_t kind;          // 1 open/close one stream, 4 tour item, 256 close and leave the tours
    int32_t phase;         // 0 close at once, 1 open after the priority check
    int32_t unused1[2];
    uint32_t startTick;    // tour item: tick at which it is due
    uint32_t cycleLength;  // tour item: one full turn of its window, ms
    int32_t priority;      // 1 user, 4 tour or task
    int32_t windowKey;     // pane window handle
    char deviceId[32];
    int32_t channel;
    int32_t stream;        // 0 main, 1 sub
    int32_t unused2[2];
    int32_t preset;        // 1..128, 0 none
    int32_t active;
    int32_t dwellMs;
    int32_t preOpened;
    int32_t preOpenMark;
    int32_t opened;
};

static_assert(sizeof(tagVideoRequest) == 104, "tagVideoRequest is 104 bytes");
