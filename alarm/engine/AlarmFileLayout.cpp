/*
 * Translates alarm records to and from fixed-size byte arrays, with an encoder and a decoder for
 * each kind of record. An encoder starts from a zeroed array and puts each field at its byte
 * offset; the decoder reads the same offsets, so the two must be changed together. Where a record
 * is followed by child records, their count is passed to the encoder and returned by the decoder
 * instead of being kept in the struct. The decoders return values as stored, without checking
 * ranges.
 */
#include "alarm/engine/AlarmFileLayout.h"

#include "alarm/engine/AlarmText.h"
#include "core/base/ByteFields.h"

#include <cstring>

// Stores a text in a field of size bytes. FieldView bounds the source by fieldBytes and
// SetAnsiField bounds the target by size, so the field in memory and the one in the file may
// differ in width.
void PutText(uint8_t* bytes, int offset, int size, const char* field, std::size_t fieldBytes)
{
    // Zeroing the full width gives the bytes behind a short text a fixed value, whatever the field
    // held there in memory.
    std::memset(bytes + offset, 0, static_cast<std::size_t>(size));
    const std::string_view text = FieldView(field, fieldBytes);
    char* out = reinterpret_cast<char*>(bytes + offset);
    SetAnsiField(out, static_cast<std::size_t>(size), text);
}

void GetText(const uint8_t* bytes, int offset, int size, char* field, std::size_t fieldBytes)
{
    // The whole field is cleared, not just terminated: SameSetting compares soundFile and
    // extraText with memcmp over their full size, so leftovers behind the terminator would count
    // as a difference.
    std::memset(field, 0, fieldBytes);
    SetAnsiField(field, fieldBytes, FieldView(reinterpret_cast<const char*>(bytes + offset), static_cast<std::size_t>(size)));
}

// Ids and offsets are two separate arrays, not pairs: slot 3 has its id at 32 + 12 = 44 and its
// offset at 1056 + 12 = 1068. The 256 offsets end at 2080, where the count sits.
std::array<uint8_t, kSlotHeaderSize> EncodeSlotHeader(const tagSlotHeader& header)
{
    std::array<uint8_t, kSlotHeaderSize> bytes{};
    PutText(bytes.data(), 0, 32, header.magic, sizeof(header.magic));
    for (int i = 0; i < kSlotCount; ++i) {
        PutInt32(bytes.data(), kSlotIdsOffset + 4 * i, header.id[i]);
        PutInt32(bytes.data(), kSlotOffsetsOffset + 4 * i, header.offset[i]);
    }
    PutInt32(bytes.data(), kSlotCountOffset, header.count);
    return bytes;
}

// Nothing is checked here: magic, count and offsets come back as the bytes give them, so whoever
// follows an offset has to check it first.
tagSlotHeader DecodeSlotHeader(const uint8_t* bytes)
{
    tagSlotHeader header;
    GetText(bytes, 0, 32, header.magic, sizeof(header.magic));
    for (int i = 0; i < kSlotCount; ++i) {
        header.id[i] = GetInt32(bytes, kSlotIdsOffset + 4 * i);
        header.offset[i] = GetInt32(bytes, kSlotOffsetsOffset + 4 * i);
    }
    header.count = GetInt32(bytes, kSlotCountOffset);
    return header;
}

int FreeSlot(const tagSlotHeader& header)
{
    // Both values must be 0, so a slot with id 0 but a real offset still counts as taken. The
    // header's count is not consulted.
    for (int i = 0; i < kSlotCount; ++i)
        if (header.id[i] == 0 && header.offset[i] == 0)
            return i;
    return -1;
}

// Same scheme as the slot header, but with 32 slots, kinds in place of ids and no count: slot 2
// has its kind at 40 and its offset at 168.
std::array<uint8_t, kGlobalHeaderSize> EncodeGlobalHeader(const tagGlobalHeader& header)
{
    std::array<uint8_t, kGlobalHeaderSize> bytes{};
    PutText(bytes.data(), 0, 32, header.magic, sizeof(header.magic));
    for (int i = 0; i < kGlobalSlotCount; ++i) {
        PutInt32(bytes.data(), kGlobalKindsOffset + 4 * i, header.kind[i]);
        PutInt32(bytes.data(), kGlobalOffsetsOffset + 4 * i, header.offset[i]);
    }
    return bytes;
}

tagGlobalHeader DecodeGlobalHeader(const uint8_t* bytes)
{
    tagGlobalHeader header;
    GetText(bytes, 0, 32, header.magic, sizeof(header.magic));
    for (int i = 0; i < kGlobalSlotCount; ++i) {
        header.kind[i] = GetInt32(bytes, kGlobalKindsOffset + 4 * i);
        header.offset[i] = GetInt32(bytes, kGlobalOffsetsOffset + 4 * i);
    }
    return header;
}

// Writes the used argument and ignores task.used, so a plan's entry can be stored with 0 without
// changing the task it comes from.
std::array<uint8_t, kTaskRecordSize> EncodeTaskRecord(const tagAlarmTask& task, int32_t count, int32_t used)
{
    std::array<uint8_t, kTaskRecordSize> bytes{};
    char name[32] = {};
    // The name is wide in memory and ANSI in the file, so it is converted into a 32-byte buffer
    // first. wcslen needs task.name to be terminated.
    SetWideAsAnsiField(name, sizeof(name), std::wstring_view(task.name, std::wcslen(task.name)));
    PutInt32(bytes.data(), 0, task.id);
    PutText(bytes.data(), 4, 32, name, sizeof(name));
    PutInt32(bytes.data(), 36, count);
    PutInt32(bytes.data(), 40, used);
    // Bytes 44..47 are written as 0 and skipped by DecodeTaskRecord; the 64-bit times follow at 48
    // and 56, which fills the 64 bytes.
    PutInt32(bytes.data(), 44, 0);
    PutInt64(bytes.data(), 48, task.start);
    PutInt64(bytes.data(), 56, task.end);
    return bytes;
}

// Fills only the task's own fields. task.channels is left alone: the caller reads as many child
// records as the returned count says and adds them itself.
int32_t DecodeTaskRecord(const uint8_t* bytes, tagAlarmTask& task)
{
    char name[32] = {};
    task.id = GetInt32(bytes, 0);
    GetText(bytes, 4, 32, name, sizeof(name));
    SetWideField(task.name, 32, FieldView(name, sizeof(name)));
    task.used = GetInt32(bytes, 40);
    task.start = GetInt64(bytes, 48);
    task.end = GetInt64(bytes, 56);
    return GetInt32(bytes, 36);
}

// Three 32-byte texts take bytes 0..95 and five integers the rest: 96 + 5 * 4 = 116. The id at 104
// is the value CAlarmFileInOut::Load filters on.
std::array<uint8_t, kChannelRecordSize> EncodeChannelRecord(const tagAlarmParam& source)
{
    std::array<uint8_t, kChannelRecordSize> bytes{};
    PutText(bytes.data(), 0, 32, source.devname, sizeof(source.devname));
    PutText(bytes.data(), 32, 32, source.chlname, sizeof(source.chlname));
    PutText(bytes.data(), 64, 32, source.devid, sizeof(source.devid));
    PutInt32(bytes.data(), 96, source.chlindex);
    PutInt32(bytes.data(), 100, source.devtype);
    PutInt32(bytes.data(), 104, source.id);
    PutInt32(bytes.data(), 108, source.alarmtype);
    PutInt32(bytes.data(), 112, source.valid);
    return bytes;
}

tagAlarmParam DecodeChannelRecord(const uint8_t* bytes)
{
    tagAlarmParam source;
    GetText(bytes, 0, 32, source.devname, sizeof(source.devname));
    GetText(bytes, 32, 32, source.chlname, sizeof(source.chlname));
    GetText(bytes, 64, 32, source.devid, sizeof(source.devid));
    source.chlindex = GetInt32(bytes, 96);
    source.devtype = GetInt32(bytes, 100);
    source.id = GetInt32(bytes, 104);
    source.alarmtype = GetInt32(bytes, 108);
    source.valid = GetInt32(bytes, 112);
    return source;
}

// Id, name, count and used lie at the same offsets as in a task record, but the record ends at 44
// because a plan stores no times. Unlike there, used is taken from the struct.
std::array<uint8_t, kPlanRecordSize> EncodePlanRecord(const tagAlarmPlan& plan, int32_t count)
{
    std::array<uint8_t, kPlanRecordSize> bytes{};
    char name[32] = {};
    SetWideAsAnsiField(name, sizeof(name), std::wstring_view(plan.name, std::wcslen(plan.name)));
    PutInt32(bytes.data(), 0, plan.id);
    PutText(bytes.data(), 4, 32, name, sizeof(name));
    PutInt32(bytes.data(), 36, count);
    PutInt32(bytes.data(), 40, plan.used);
    return bytes;
}

// The plan's entries are not filled here; the returned count tells how many were stored with it.
int32_t DecodePlanRecord(const uint8_t* bytes, tagAlarmPlan& plan)
{
    char name[32] = {};
    plan.id = GetInt32(bytes, 0);
    GetText(bytes, 4, 32, name, sizeof(name));
    SetWideField(plan.name, 32, FieldView(name, sizeof(name)));
    plan.used = GetInt32(bytes, 40);
    return GetInt32(bytes, 36);
}

// The sound file fills 16..271, eleven integers fill 272..315 and the extra text ends at 347. The
// setting's screens have no place in this record, so they do not survive a trip through these
// bytes.
std::array<uint8_t, kGlobalRecordSize> EncodeGlobalRecord(const tagAlarmGlobal& s)
{
    std::array<uint8_t, kGlobalRecordSize> bytes{};
    uint8_t* b = bytes.data();
    PutInt32(b, 0, s.alarmtype);
    PutInt32(b, 4, s.actions);
    PutInt32(b, 8, s.soundOptions);
    PutInt32(b, 12, s.soundDuration);
    PutText(b, 16, 256, s.soundFile, sizeof(s.soundFile));
    PutInt32(b, 272, s.videoOptions);
    PutInt32(b, 276, s.videoDuration);
    PutInt32(b, 280, s.videoExtra);
    PutInt32(b, 284, s.assistOptions);
    PutInt32(b, 288, s.assistDuration);
    PutInt32(b, 292, s.assistExtra);
    PutInt32(b, 296, s.recordOptions);
    PutInt32(b, 300, s.recordMinutes);
    PutInt32(b, 304, s.recordExtra);
    PutInt32(b, 308, s.popupLimit);
    PutInt32(b, 312, s.extra);
    PutText(b, 316, 32, s.extraText, sizeof(s.extraText));
    // 348..363 reserved: left zero.
    return bytes;
}

// The reserved tail is not read, and screens stays as a newly made tagAlarmGlobal has it.
tagAlarmGlobal DecodeGlobalRecord(const uint8_t* b)
{
    tagAlarmGlobal s;
    s.alarmtype = GetInt32(b, 0);
    s.actions = GetInt32(b, 4);
    s.soundOptions = GetInt32(b, 8);
    s.soundDuration = GetInt32(b, 12);
    GetText(b, 16, 256, s.soundFile, sizeof(s.soundFile));
    s.videoOptions = GetInt32(b, 272);
    s.videoDuration = GetInt32(b, 276);
    s.videoExtra = GetInt32(b, 280);
    s.assistOptions = GetInt32(b, 284);
    s.assistDuration = GetInt32(b, 288);
    s.assistExtra = GetInt32(b, 292);
    s.recordOptions = GetInt32(b, 296);
    s.recordMinutes = GetInt32(b, 300);
    s.recordExtra = GetInt32(b, 304);
    s.popupLimit = GetInt32(b, 308);
    s.extra = GetInt32(b, 312);
    GetText(b, 316, 32, s.extraText, sizeof(s.extraText));
    return s;
}

// The count of related channels is the last field, at 120, not at 36 as in the task and plan
// records.
std::array<uint8_t, kRelateRecordSize> EncodeRelateRecord(const tagAlarmRelate& r, int32_t count)
{
    std::array<uint8_t, kRelateRecordSize> bytes{};
    uint8_t* b = bytes.data();
    PutInt32(b, 0, r.id);
    PutText(b, 4, 32, r.devid, sizeof(r.devid));
    PutInt32(b, 36, r.chlindex);
    PutInt32(b, 40, r.chlid);
    PutText(b, 44, 32, r.devname, sizeof(r.devname));
    PutText(b, 76, 32, r.chlname, sizeof(r.chlname));
    PutInt32(b, 108, r.devtype);
    PutInt32(b, 112, r.alarmtype);
    PutInt32(b, 116, r.nparam2);
    PutInt32(b, 120, count);
    return bytes;
}

// Fills the relation's own fields only; the channels that belong to it are separate records, as
// many as the returned count.
int32_t DecodeRelateRecord(const uint8_t* b, tagAlarmRelate& r)
{
    r.id = GetInt32(b, 0);
    GetText(b, 4, 32, r.devid, sizeof(r.devid));
    r.chlindex = GetInt32(b, 36);
    r.chlid = GetInt32(b, 40);
    GetText(b, 44, 32, r.devname, sizeof(r.devname));
    GetText(b, 76, 32, r.chlname, sizeof(r.chlname));
    r.devtype = GetInt32(b, 108);
    r.alarmtype = GetInt32(b, 112);
    r.nparam2 = GetInt32(b, 116);
    return GetInt32(b, 120);
}

// The first 108 bytes are laid out like a relation record. The point text is then inserted at
// 108..139, which moves devtype to 140, and there is no alarmtype or count.
std::array<uint8_t, kRelateChannelRecordSize> EncodeRelateChannelRecord(const tagRelateChannel& c)
{
    std::array<uint8_t, kRelateChannelRecordSize> bytes{};
    uint8_t* b = bytes.data();
    PutInt32(b, 0, c.id);
    PutText(b, 4, 32, c.devid, sizeof(c.devid));
    PutInt32(b, 36, c.chlindex);
    PutInt32(b, 40, c.chlid);
    PutText(b, 44, 32, c.devname, sizeof(c.devname));
    PutText(b, 76, 32, c.chlname, sizeof(c.chlname));
    PutText(b, 108, 32, c.point, sizeof(c.point));
    PutInt32(b, 140, c.devtype);
    PutInt32(b, 144, c.nparam2);
    return bytes;
}

// Must mirror the offsets above, not those of DecodeRelateRecord: devtype is at 140 here and at
// 108 there.
tagRelateChannel DecodeRelateChannelRecord(const uint8_t* b)
{
    tagRelateChannel c;
    c.id = GetInt32(b, 0);
    GetText(b, 4, 32, c.devid, sizeof(c.devid));
    c.chlindex = GetInt32(b, 36);
    c.chlid = GetInt32(b, 40);
    GetText(b, 44, 32, c.devname, sizeof(c.devname));
    GetText(b, 76, 32, c.chlname, sizeof(c.chlname));
    GetText(b, 108, 32, c.point, sizeof(c.point));
    c.devtype = GetInt32(b, 140);
    c.nparam2 = GetInt32(b, 144);
    return c;
}
