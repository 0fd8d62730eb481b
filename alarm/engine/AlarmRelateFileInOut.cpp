#include "alarm/engine/AlarmRelateFileInOut.h"

#include "alarm/engine/AlarmFileLayout.h"
#include "alarm/engine/AlarmText.h"

#include <algorithm>
#include <cstdio>
#include <string>

void CAlarmRelateFileInOut::StageFrom(const AlarmRelateList& relations)
{
    if (m_nMode == kFileModeWrite)
        m_vecStaged = relations;
}

void CAlarmRelateFileInOut::CommitTo(AlarmRelateList& relations) const
{
    if (m_nMode == kFileModeRead)
        relations = m_vecStaged;
}

bool CAlarmRelateFileInOut::Save()
{
    if (m_nMode != kFileModeWrite)
        return false;
    tagSlotHeader header;
    SetAnsiField(header.magic, sizeof(header.magic), kRelateMagic);
    if (Seek(kSlotHeaderSize, SEEK_SET) != 0)
        return false;
    header.count = std::min(static_cast<int32_t>(m_vecStaged.size()), static_cast<int32_t>(kSlotCount));

    bool ok = true;
    bool wrote = false;
    std::vector<int> relationIds;
    std::vector<int> channelIds;
    for (const tagAlarmRelate& relation : m_vecStaged) {
        if (relation.id < 1 || relation.id > kLastRelationId)
            continue;
        const int slot = FreeSlot(header);
        if (slot < 0) {
            ok = false;
            break;
        }
        std::vector<const tagRelateChannel*> channels;
        for (const tagRelateChannel& channel : relation.channels)
            if (channel.id >= 1 && channel.id <= kLastRelateChannelId)
                channels.push_back(&channel);
        header.id[slot] = relation.id;
        header.offset[slot] = Tell();
        relationIds.push_back(relation.id);
        const auto record = EncodeRelateRecord(relation, static_cast<int32_t>(channels.size()));
        if (Write(record.data(), kRelateRecordSize) != kRelateRecordSize) {
            ok = false;
            break;
        }
        for (const tagRelateChannel* channel : channels) {
            channelIds.push_back(channel->id);
            const auto bytes = EncodeRelateChannelRecord(*channel);
            if (Write(bytes.data(), kRelateChannelRecordSize) != kRelateChannelRecordSize) {
                ok = false;
                break;
            }
        }
        if (!ok)
            break;
        wrote = true;
    }
    g_relationIds.Rebuild(relationIds);
    g_relateChannelIds.Rebuild(channelIds);

    const auto bytes = EncodeSlotHeader(header);
    if (Seek(0, SEEK_SET) != 0 || Write(bytes.data(), kSlotHeaderSize) != kSlotHeaderSize)
        ok = false;
    return ok && wrote;
}

bool CAlarmRelateFileInOut::Load()
{
    m_vecStaged.clear();
    tagSlotHeader header;
    if (!ReadSlotHeader(header))
        return false;

    AlarmRelateList relations;
    bool any = false;
    for (int slot = 0; slot < kSlotCount; ++slot) {
        const int64_t offset = header.offset[slot];
        if (offset == 0)
            continue;
        any = true;
        if (offset < kSlotHeaderSize)
            return Refuse("slot " + std::to_string(slot) + " points into the header");
        uint8_t record[kRelateRecordSize];
        if (!ReadAt(offset, record, kRelateRecordSize, "relation record"))
            return false;
        tagAlarmRelate relation;
        const int32_t count = DecodeRelateRecord(record, relation);
        if (relation.id < 1 || relation.id > kLastRelationId)
            continue;
        if (count < 0)
            return Refuse("relation " + std::to_string(relation.id) + " has a negative channel count");
        const int64_t first = offset + kRelateRecordSize;
        if (first + int64_t{count} * kRelateChannelRecordSize > Size())
            return Refuse("the channels of relation " + std::to_string(relation.id) +
                          " run past the end of the file");
        for (int32_t j = 1; j <= count; ++j) {
            uint8_t bytes[kRelateChannelRecordSize];
            if (!ReadAt(first + int64_t{j - 1} * kRelateChannelRecordSize, bytes, kRelateChannelRecordSize,
                        "relation channel record"))
                return false;
            tagRelateChannel channel = DecodeRelateChannelRecord(bytes);
            channel.id = j;
            if (j <= kLastRelateChannelId)
                relation.channels.push_back(channel);
        }
        relations.push_back(std::move(relation));
    }
    if (!any)
        return false;
    m_vecStaged = std::move(relations);
    RebuildRelationIds(m_vecStaged);
    return true;
}
