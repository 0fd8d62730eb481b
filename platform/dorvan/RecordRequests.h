#pragma once

#include <cstdint>

// Codes and fields of the local recording service's requests to the device
// service: start and stop a recording of a channel, and the storage-low notice.
inline constexpr int32_t kDorvanRequestStartRecord = 212;
inline constexpr int32_t kDorvanRequestStopRecord = 213;
inline constexpr int32_t kDorvanRequestStorageLow = 215;

// Fields of requests 212 and 213 (device id at 48, file at 304, time text at 1072).
inline constexpr int kRecordRequestChannelOffset = 8;
inline constexpr int kRecordRequestKindOffset = 12;
inline constexpr int kRecordRequestReservedOffset = 32;
inline constexpr int kRecordRequestMinutesOffset = 40;
inline constexpr int kRecordRequestTimeWidth = 32;

// Recording kinds as the device service reports them: 2 a plan recording,
// 3 and above a recording with a time limit.
inline constexpr int32_t kRecordKindPlan = 2;
inline constexpr int32_t kRecordKindFirstLimited = 3;
