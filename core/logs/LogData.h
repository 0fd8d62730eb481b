#pragma once

#include "core/logs/LogEntry.h"
#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <array>
#include <cstddef>
#include <cstdint>

// One log row of the storage module: 784 bytes, little-endian; texts in the
// ANSI code page, zero-terminated inside their fields. The log window's
// queries use the same layout. Packed and unpacked field by field.
struct tagLogData
{
    char time[32];
    char event[256];
    char operation[32];
    char result[256];
    int32_t logClass;
    int32_t type;
    char sourceId[64];
    int32_t sourceKind;
    char userName[64];
    int32_t language;   // 1..8
    char reserved[64];
};

inline constexpr std::size_t kLogDataSize = 784;
using LogDataBytes = std::array<BYTE, kLogDataSize>;

namespace LogDataOffset {
inline constexpr std::size_t time = 0;
inline constexpr std::size_t event = 32;
inline constexpr std::size_t operation = 288;
inline constexpr std::size_t result = 320;
inline constexpr std::size_t logClass = 576;
inline constexpr std::size_t type = 580;
inline constexpr std::size_t sourceId = 584;
inline constexpr std::size_t sourceKind = 648;
inline constexpr std::size_t userName = 652;
inline constexpr std::size_t language = 716;
inline constexpr std::size_t reserved = 720;
} // namespace LogDataOffset

// A zeroed record holding the entry, the login's user name and the language
// number; each text cut at a character boundary to fit its field.
tagLogData MakeLogData(const CLogEntry& entry, const CString& userName, int language);

LogDataBytes PackLogData(const tagLogData& record);
tagLogData UnpackLogData(const BYTE* bytes);
