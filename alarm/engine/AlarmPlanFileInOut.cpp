#include "alarm/engine/AlarmPlanFileInOut.h"

#include "alarm/engine/AlarmFileLayout.h"
#include "alarm/engine/AlarmText.h"

#include <algorithm>
#include <cstdio>
#include <string>

void CAlarmPlanFileInOut::StageFrom(const AlarmPlanMap& plans)
{
    if (m_nMode == kFileModeWrite)
        m_mapStaged = plans;
}

void CAlarmPlanFileInOut::CommitTo(AlarmPlanMap& plans) const
{
    if (m_nMode == kFileModeRead)
        plans = m_mapStaged;
}

bool CAlarmPlanFileInOut::Save()
{
    if (m_nMode != kFileModeWrite)
        return false;
    tagSlotHeader header;
    SetAnsiField(header.magic, sizeof(header.magic), kPlanMagic);
    if (Seek(kSlotHeaderSize, SEEK_SET) != 0)
        return false;
    header.count = std::min(static_cast<int32_t>(m_mapStaged.size()), static_cast<int32_t>(kSlotCount));

    bool ok = true;
    bool wrote = false;
    for (const auto& [id, plan] : m_mapStaged) {
        const int slot = FreeSlot(header);
        if (slot < 0) {
            ok = false;
            break;
        }
        header.id[slot] = plan.id;
        header.offset[slot] = Tell();
        const auto record = EncodePlanRecord(plan, static_cast<int32_t>(plan.entries.size()));
        if (Write(record.data(), kPlanRecordSize) != kPlanRecordSize) {
            ok = false;
            break;
        }
        for (const tagAlarmTask& entry : plan.entries) {
            const auto bytes = EncodeTaskRecord(entry, 0, 0);
            if (Write(bytes.data(), kTaskRecordSize) != kTaskRecordSize) {
                ok = false;
                break;
            }
        }
        if (!ok)
            break;
        wrote = true;
    }
    const auto bytes = EncodeSlotHeader(header);
    if (Seek(0, SEEK_SET) != 0 || Write(bytes.data(), kSlotHeaderSize) != kSlotHeaderSize)
        ok = false;
    return ok && wrote;
}

bool CAlarmPlanFileInOut::Load()
{
    m_mapStaged.clear();
    tagSlotHeader header;
    if (!ReadSlotHeader(header))
        return false;

    AlarmPlanMap plans;
    bool any = false;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const int64_t offset = header.offset[slot];
        if (offset == 0)
            continue;
        any = true;
        if (offset < kSlotHeaderSize)
            return Refuse("slot " + std::to_string(slot) + " points into the header");
        uint8_t record[kPlanRecordSize];
        if (!ReadAt(offset, record, kPlanRecordSize, "plan record"))
            return false;
        tagAlarmPlan plan;
        const int32_t count = DecodePlanRecord(record, plan);
        if (count < 0)
            return Refuse("plan " + std::to_string(plan.id) + " has a negative entry count");
        const int64_t first = offset + kPlanRecordSize;
        if (first + int64_t{count} * kTaskRecordSize > Size())
            return Refuse("the entries of plan " + std::to_string(plan.id) + " run past the end of the file");
        for (int32_t j = 0; j < count; ++j) {
            uint8_t bytes[kTaskRecordSize];
            if (!ReadAt(first + int64_t{j} * kTaskRecordSize, bytes, kTaskRecordSize, "entry record"))
                return false;
            tagAlarmTask entry;
            DecodeTaskRecord(bytes, entry);
            entry.used = 0;
            plan.entries.push_back(std::move(entry));
        }
        plans[plan.id] = std::move(plan);
    }
    if (!any)
        return false;
    m_mapStaged = std::move(plans);
    return true;
}
