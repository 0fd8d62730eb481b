#pragma once

#include "platform/dorvan/LogicCodes.h"

#include <cstdint>

// The local recording service's requests to the device service have their
// codes (212, 213, 215) and fields (RecordField) in LogicCodes.h.

// Recording kinds as the device service reports them: 0 a window's own
// recording (request 206), 2 a plan recording, 3 and above a recording with
// a time limit.
inline constexpr int32_t kRecordKindWindow = 0;
inline constexpr int32_t kRecordKindPlan = 2;
inline constexpr int32_t kRecordKindFirstLimited = 3;

// What the record-state question answers for a channel: not recorded; recorded
// by the recording service (a plan or an alarm's limited recording); recorded
// by a window's own request 206, the one recording its window menu offers to end.
inline constexpr int kRecordStateNone = 0;
inline constexpr int kRecordStateByService = 1;
inline constexpr int kRecordStateByWindow = 2;
