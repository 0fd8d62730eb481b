/*
 * Turns the staged map of alarm tasks into the task file and back. Saving flattens each task into
 * one slot item, its task record followed by its source records, and hands the items to
 * WriteSlots. Loading decodes the slots into a local map that replaces the staged one only after
 * the whole read succeeded. Both directions drop sources with ids outside 1..kLastAlarmSourceId
 * and rebuild the alarm source ids from what was written or read.
 */
#include "alarm/engine/AlarmFileInOut.h"

#include "alarm/engine/AlarmFileLayout.h"

#include <string>

bool CAlarmFileInOut::Save()
{
    if (m_nMode != kFileModeWrite)
        return false;
    std::vector<tagSlotItem> items;
    std::vector<std::vector<int>> sourceIds;
    for (const auto& [id, task] : m_staged) {
        // Filtering comes first because the task record stores the number of sources, which must
        // equal the number of channel records appended behind it.
        std::vector<const tagAlarmParam*> sources;
        for (const tagAlarmParam& source : task.channels)
            if (source.id >= 1 && source.id <= kLastAlarmSourceId)
                sources.push_back(&source);
        tagSlotItem& item = items.emplace_back();
        item.id = task.id;
        AppendRecord(item, EncodeTaskRecord(task, static_cast<int32_t>(sources.size()), task.used));
        std::vector<int>& ids = sourceIds.emplace_back();
        for (const tagAlarmParam* source : sources) {
            AppendRecord(item, EncodeChannelRecord(*source));
            ids.push_back(source->id);
        }
    }
    // The id table numbers the sources of the tasks written.
    return WriteSlots(kTaskMagic, m_staged.size(), items, [&sourceIds](std::size_t placed) {
        // sourceIds runs parallel to items, so its first entries belong to the tasks placed: with
        // 2, 1 and 4 sources and two tasks placed, 3 ids are numbered.
        std::vector<int> ids;
        for (std::size_t i = 0; i < placed; ++i)
            ids.insert(ids.end(), sourceIds[i].begin(), sourceIds[i].end());
        g_alarmSourceIds.Rebuild(ids);
    });
}

bool CAlarmFileInOut::Load()
{
    m_staged.clear();
    constexpr tagSlotChildren kSources{kChannelRecordSize, "source", "sources", "source record"};
    AlarmTaskMap tasks;
    const bool read = ReadSlots([this, &tasks, &kSources](int64_t offset) {
        uint8_t record[kTaskRecordSize];
        if (!ReadAt(offset, record, kTaskRecordSize, "task record"))
            return false;
        tagAlarmTask task;
        const int32_t count = DecodeTaskRecord(record, task);
        const bool children = ReadChildren(offset + kTaskRecordSize, count, kSources, "task " + std::to_string(task.id),
                                           [&task](const uint8_t* bytes, int32_t) {
                                               const tagAlarmParam source = DecodeChannelRecord(bytes);
                                               if (source.id >= 1 && source.id <= kLastAlarmSourceId)
                                                   task.channels.push_back(source);
                                           });
        if (!children)
            return false;
        // Keyed by id, so a later slot with the same task id replaces the earlier one.
        tasks[task.id] = std::move(task);
        return true;
    });
    if (!read)
        return false;
    m_staged = std::move(tasks);
    RebuildAlarmSourceIds(m_staged);
    return true;
}
