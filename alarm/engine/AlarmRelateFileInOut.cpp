/*
 * Writes the staged relations with their channels to the relation file and reads them back. Save
 * first builds one slot item per relation, so that WriteSlots gets finished records, and renumbers
 * the global id tables from what was placed. Load fills a local list, and only a complete read
 * replaces m_staged and rebuilds the relation ids.
 */
#include "alarm/engine/AlarmRelateFileInOut.h"

#include "alarm/engine/AlarmFileLayout.h"

#include <string>

bool CAlarmRelateFileInOut::Save()
{
    if (m_nMode != kFileModeWrite)
        return false;
    std::vector<tagSlotItem> items;
    std::vector<std::vector<int>> channelIds;
    for (const tagAlarmRelate& relation : m_staged) {
        // Ids outside 1 to kLastRelationId are left out here and again in Load, so both sides
        // agree on the range.
        if (relation.id < 1 || relation.id > kLastRelationId)
            continue;
        // Channels are filtered before the relation record is encoded, because that record takes
        // their count: with 3 channels of which one has id 0 it must say 2, or a reader would look
        // for a third channel record.
        std::vector<const tagRelateChannel*> channels;
        for (const tagRelateChannel& channel : relation.channels)
            if (channel.id >= 1 && channel.id <= kLastRelateChannelId)
                channels.push_back(&channel);
        tagSlotItem& item = items.emplace_back();
        item.id = relation.id;
        AppendRecord(item, EncodeRelateRecord(relation, static_cast<int32_t>(channels.size())));
        std::vector<int>& ids = channelIds.emplace_back();
        for (const tagRelateChannel* channel : channels) {
            AppendRecord(item, EncodeRelateChannelRecord(*channel));
            ids.push_back(channel->id);
        }
    }
    // The id tables number the relations written and their channels.
    return WriteSlots(kRelateMagic, m_staged.size(), items, [&items, &channelIds](std::size_t placed) {
        std::vector<int> relations;
        std::vector<int> channels;
        // channelIds runs parallel to items, so the same index in both belongs to one relation.
        for (std::size_t i = 0; i < placed; ++i) {
            relations.push_back(items[i].id);
            channels.insert(channels.end(), channelIds[i].begin(), channelIds[i].end());
        }
        g_relationIds.Rebuild(relations);
        g_relateChannelIds.Rebuild(channels);
    });
}

bool CAlarmRelateFileInOut::Load()
{
    // Cleared up front, so a failed read leaves an empty list and not the former one.
    m_staged.clear();
    constexpr tagSlotChildren kChannels{kRelateChannelRecordSize, "channel", "channels", "relation channel record"};
    AlarmRelateList relations;
    const bool read = ReadSlots([this, &relations, &kChannels](int64_t offset) {
        uint8_t record[kRelateRecordSize];
        if (!ReadAt(offset, record, kRelateRecordSize, "relation record"))
            return false;
        tagAlarmRelate relation;
        const int32_t count = DecodeRelateRecord(record, relation);
        if (relation.id < 1 || relation.id > kLastRelationId)
            return true;
        // Channels read back numbered 1..n by their position.
        const bool children =
            ReadChildren(offset + kRelateRecordSize, count, kChannels, "relation " + std::to_string(relation.id),
                         [&relation](const uint8_t* bytes, int32_t index) {
                             tagRelateChannel channel = DecodeRelateChannelRecord(bytes);
                             channel.id = index + 1;
                             if (channel.id <= kLastRelateChannelId)
                                 relation.channels.push_back(channel);
                         });
        if (!children)
            return false;
        relations.push_back(std::move(relation));
        return true;
    });
    if (!read)
        return false;
    m_staged = std::move(relations);
    RebuildRelationIds(m_staged);
    return true;
}
