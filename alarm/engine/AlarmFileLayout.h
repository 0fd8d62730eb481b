#pragma once

#include "alarm/engine/AlarmRecords.h"
#include "core/base/ByteFields.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Byte layouts of the four ".kavoa" files. Little-endian integers, ANSI text
// terminated inside its field; every record is written and read field by
// field at these offsets, never by copying a struct.

constexpr int kSlotCount = 256;
constexpr int kSlotHeaderSize = 2084;     // magic[32], id[256], offset[256], count
constexpr int kSlotIdsOffset = 32;
constexpr int kSlotOffsetsOffset = 1056;
constexpr int kSlotCountOffset = 2080;

constexpr int kGlobalSlotCount = 32;
constexpr int kGlobalHeaderSize = 288;    // magic[32], kind[32], offset[32]
constexpr int kGlobalKindsOffset = 32;
constexpr int kGlobalOffsetsOffset = 160;

constexpr int kTaskRecordSize = 64;
constexpr int kChannelRecordSize = 116;
constexpr int kPlanRecordSize = 44;
constexpr int kGlobalRecordSize = 364;
constexpr int kRelateRecordSize = 124;
constexpr int kRelateChannelRecordSize = 148;

inline constexpr char kTaskMagic[] = "AlarmTask";
inline constexpr char kPlanMagic[] = "AlarmPlan";
inline constexpr char kGlobalMagic[] = "AlarmGlobal";
inline constexpr char kRelateMagic[] = "AlarmRelation";

// Text fields of a record's bytes (integers: core/base/ByteFields.h).
void PutText(uint8_t* bytes, int offset, int size, const char* field, std::size_t fieldBytes);
// Copies the stored text into the field, cut and terminated inside it.
void GetText(const uint8_t* bytes, int offset, int size, char* field, std::size_t fieldBytes);

// The slot header of the task, plan and relation files.
struct tagSlotHeader
{
    char magic[32] = {};
    int32_t id[kSlotCount] = {};
    int32_t offset[kSlotCount] = {};
    int32_t count = 0;
};
std::array<uint8_t, kSlotHeaderSize> EncodeSlotHeader(const tagSlotHeader& header);
tagSlotHeader DecodeSlotHeader(const uint8_t* bytes);
// Lowest slot whose id and offset are both 0, or -1.
int FreeSlot(const tagSlotHeader& header);

struct tagGlobalHeader
{
    char magic[32] = {};
    int32_t kind[kGlobalSlotCount] = {};
    int32_t offset[kGlobalSlotCount] = {};
};
std::array<uint8_t, kGlobalHeaderSize> EncodeGlobalHeader(const tagGlobalHeader& header);
tagGlobalHeader DecodeGlobalHeader(const uint8_t* bytes);

// Task record: also a plan's entry record, with count and used 0.
std::array<uint8_t, kTaskRecordSize> EncodeTaskRecord(const tagAlarmTask& task, int32_t count, int32_t used);
// The task's id, name, used, start and end; the count is returned.
int32_t DecodeTaskRecord(const uint8_t* bytes, tagAlarmTask& task);

std::array<uint8_t, kChannelRecordSize> EncodeChannelRecord(const tagAlarmParam& source);
tagAlarmParam DecodeChannelRecord(const uint8_t* bytes);

std::array<uint8_t, kPlanRecordSize> EncodePlanRecord(const tagAlarmPlan& plan, int32_t count);
int32_t DecodePlanRecord(const uint8_t* bytes, tagAlarmPlan& plan);

std::array<uint8_t, kGlobalRecordSize> EncodeGlobalRecord(const tagAlarmGlobal& setting);
tagAlarmGlobal DecodeGlobalRecord(const uint8_t* bytes);

std::array<uint8_t, kRelateRecordSize> EncodeRelateRecord(const tagAlarmRelate& relation, int32_t count);
int32_t DecodeRelateRecord(const uint8_t* bytes, tagAlarmRelate& relation);

std::array<uint8_t, kRelateChannelRecordSize> EncodeRelateChannelRecord(const tagRelateChannel& channel);
tagRelateChannel DecodeRelateChannelRecord(const uint8_t* bytes);
