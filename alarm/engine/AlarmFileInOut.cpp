#include "alarm/engine/AlarmFileInOut.h"

#include "alarm/engine/AlarmFileLayout.h"
#include "alarm/engine/AlarmText.h"

#include <algorithm>
#include <cstdio>
#include <string>

void CAlarmFileInOut::StageFrom(const AlarmTaskMap& tasks)
{
    if (m_nMode == kFileModeWrite)
        m_mapStaged = tasks;
}

void CAlarmFileInOut::CommitTo(AlarmTaskMap& tasks) const
{
    if (m_nMode == kFileModeRead)
        tasks = m_mapStaged;
}

bool CAlarmFileInOut::Save()
{
    if (m_nMode != kFileModeWrite)
        return false;
    tagSlotHeader header;
    SetAnsiField(header.magic, sizeof(header.magic), kTaskMagic);
    if (Seek(kSlotHeaderSize, SEEK_SET) != 0)
        return false;
    // The readers of other versions ignore the count; it never claims more
    // records than the slots hold.
    header.count = std::min(static_cast<int32_t>(m_mapStaged.size()), static_cast<int32_t>(kSlotCount));

    bool ok = true;
    bool wrote = false;
    std::vector<int> ids;
    for (const auto& [id, task] : m_mapStaged) {
        const int slot = FreeSlot(header);
        if (slot < 0) {
            ok = false;
            break;
        }
        std::vector<const tagAlarmParam*> sources;
        for (const tagAlarmParam& source : task.channels)
            if (source.id >= 1 && source.id <= kLastAlarmSourceId)
                sources.push_back(&source);
        header.id[slot] = task.id;
        header.offset[slot] = Tell();
        const auto record = EncodeTaskRecord(task, static_cast<int32_t>(sources.size()), task.used);
        if (Write(record.data(), kTaskRecordSize) != kTaskRecordSize) {
            ok = false;
            break;
        }
        for (const tagAlarmParam* source : sources) {
            ids.push_back(source->id);
            const auto channel = EncodeChannelRecord(*source);
            if (Write(channel.data(), kChannelRecordSize) != kChannelRecordSize) {
                ok = false;
                break;
            }
        }
        if (!ok)
            break;
        wrote = true;
    }
    g_alarmSourceIds.Rebuild(ids);

    const auto bytes = EncodeSlotHeader(header);
    if (Seek(0, SEEK_SET) != 0 || Write(bytes.data(), kSlotHeaderSize) != kSlotHeaderSize)
        ok = false;
    return ok && wrote;
}

bool CAlarmFileInOut::Load()
{
    m_mapStaged.clear();
    tagSlotHeader header;
    if (!ReadSlotHeader(header))
        return false;

    AlarmTaskMap tasks;
    bool any = false;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const int64_t offset = header.offset[slot];
        if (offset == 0)
            continue;
        any = true;
        if (offset < kSlotHeaderSize)
            return Refuse("slot " + std::to_string(slot) + " points into the header");
        uint8_t record[kTaskRecordSize];
        if (!ReadAt(offset, record, kTaskRecordSize, "task record"))
            return false;
        tagAlarmTask task;
        const int32_t count = DecodeTaskRecord(record, task);
        if (count < 0)
            return Refuse("task " + std::to_string(task.id) + " has a negative source count");
        const int64_t first = offset + kTaskRecordSize;
        if (first + int64_t{count} * kChannelRecordSize > Size())
            return Refuse("the sources of task " + std::to_string(task.id) + " run past the end of the file");
        for (int32_t j = 0; j < count; ++j) {
            uint8_t channel[kChannelRecordSize];
            if (!ReadAt(first + int64_t{j} * kChannelRecordSize, channel, kChannelRecordSize, "source record"))
                return false;
            const tagAlarmParam source = DecodeChannelRecord(channel);
            if (source.id >= 1 && source.id <= kLastAlarmSourceId)
                task.channels.push_back(source);
        }
        tasks[task.id] = std::move(task);
    }
    if (!any)
        return false;
    m_mapStaged = std::move(tasks);
    RebuildAlarmSourceIds(m_mapStaged);
    return true;
}
