#include "playback/PlayRecordEntries.h"

#include "core/base/SharedUtils.h"
#include "playback/PlayRecordList.h"

#include <cstring>

void CPlayRecordEntries::clear()
{
    m_entries.clear();
    m_renew = false;
}

void CPlayRecordEntries::RenewAll(int firstKey, int channel, const char* deviceId)
{
    m_renew = true;
    m_firstKey = firstKey;
    m_channel = channel;
    std::memset(m_deviceId, 0, sizeof(m_deviceId));
    if (deviceId)
        std::strncpy(m_deviceId, deviceId, sizeof(m_deviceId) - 1);
}

std::vector<PlayRecordEntry>& CPlayRecordEntries::Fresh() const
{
    if (!m_renew)
        return m_entries;
    m_renew = false;
    int key = m_firstKey;
    for (PlayRecordEntry& e : m_entries) {
        e.channel = m_channel;
        std::memcpy(e.deviceId, m_deviceId, sizeof(e.deviceId));
        e.key = key;
        e.type = EntryTypeOfRecordType(e.info.recordType);
        e.playState = ENTRY_NOT_PLAYED;
        key = SequenceIdAfter(key);
    }
    return m_entries;
}
