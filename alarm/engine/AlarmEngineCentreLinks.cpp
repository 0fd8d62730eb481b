#include "alarm/engine/AlarmEngine.h"

#include "alarm/engine/SectionLock.h"

#include <cstddef>
#include <cstring>

static_assert(sizeof(tagRelateChannel) == LinkedChannelRecord::kSize);
static_assert(offsetof(tagRelateChannel, id) == LinkedChannelRecord::kWindow);
static_assert(offsetof(tagRelateChannel, devid) == LinkedChannelRecord::kDeviceId);
static_assert(offsetof(tagRelateChannel, chlindex) == LinkedChannelRecord::kChannel);
static_assert(offsetof(tagRelateChannel, chlid) == LinkedChannelRecord::kChannelId);
static_assert(offsetof(tagRelateChannel, point) == LinkedChannelRecord::kPreset);

void CAlarmEngine::GetCentreGlobals(std::vector<tagCentreGlobal>& globals)
{
    CSectionLock lock(m_csData);
    globals.clear();
    for (const tagAlarmGlobal& global : m_vecGlobal)
        globals.push_back({global.alarmtype, global.actions});
}

void CAlarmEngine::GetCentreRelations(std::vector<tagCentreRelation>& relations)
{
    CSectionLock lock(m_csData);
    relations.clear();
    for (const tagAlarmRelate& relation : m_vecRelate) {
        tagCentreRelation copy;
        std::memcpy(copy.deviceId, relation.devid, sizeof(copy.deviceId) - 1);
        copy.channel = relation.chlindex;
        copy.kind = relation.alarmtype;
        copy.nodeType = relation.devtype;
        for (const tagRelateChannel& linked : relation.channels)
            copy.channels.push_back(
                DecodeLinkedChannelRecord(reinterpret_cast<const uint8_t*>(&linked)));
        relations.push_back(std::move(copy));
    }
}
