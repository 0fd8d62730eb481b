#pragma once

#include "platform/dorvan/LogicCodes.h"

#include <cstdint>

// The local recording service's requests to the device service have their
// codes (212, 213, 215) and fields (RecordField) in LogicCodes.h.

// Recording kinds as the device service reports them: 2 a plan recording,
// 3 and above a recording with a time limit.
inline constexpr int32_t kRecordKindPlan = 2;
inline constexpr int32_t kRecordKindFirstLimited = 3;
