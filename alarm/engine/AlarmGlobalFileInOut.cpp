/*
 * Writes the staged global settings behind a table of slots and reads them back. Save writes the
 * records first and the header last, because a slot's offset is known only once its record's
 * position is reached. Load goes the other way, from the header to each used slot, and replaces
 * the staged list only when every record was read.
 */
#include "alarm/engine/AlarmGlobalFileInOut.h"

#include "alarm/engine/AlarmFileLayout.h"
#include "alarm/engine/AlarmText.h"

#include <cstdio>
#include <string>

bool CAlarmGlobalFileInOut::Save()
{
    if (m_nMode != kFileModeWrite)
        return false;
    tagGlobalHeader header;
    SetAnsiField(header.magic, sizeof(header.magic), kGlobalMagic);
    // Skipping the header's space puts the first record at 288, so no real record has offset 0,
    // the value Load takes for an empty slot.
    if (Seek(kGlobalHeaderSize, SEEK_SET) != 0)
        return false;
    bool ok = true;
    for (std::size_t i = 0; i < m_staged.size() && i < kGlobalSlotCount; ++i) {
        header.kind[i] = m_staged[i].alarmtype;
        header.offset[i] = Tell();
        const auto record = EncodeGlobalRecord(m_staged[i]);
        if (Write(record.data(), kGlobalRecordSize) != kGlobalRecordSize) {
            ok = false;
            break;
        }
    }
    const auto bytes = EncodeGlobalHeader(header);
    if (Seek(0, SEEK_SET) != 0 || Write(bytes.data(), kGlobalHeaderSize) != kGlobalHeaderSize)
        ok = false;
    return ok;
}

bool CAlarmGlobalFileInOut::Load()
{
    m_staged.clear();
    ClearLoadError();
    if (m_nMode != kFileModeRead)
        return false;
    // An empty file gives false with no load error set, unlike a damaged one.
    if (Size() == 0)
        return false;
    uint8_t headerBytes[kGlobalHeaderSize];
    if (!ReadAt(0, headerBytes, kGlobalHeaderSize, "header"))
        return false;
    const tagGlobalHeader header = DecodeGlobalHeader(headerBytes);
    AlarmGlobalList settings;
    bool any = false;
    for (int slot = 0; slot < kGlobalSlotCount; ++slot) {
        const int64_t offset = header.offset[slot];
        if (offset == 0)
            continue;
        any = true;
        // Also catches negative offsets, since the smallest valid one is 288.
        if (offset < kGlobalHeaderSize)
            return Refuse("slot " + std::to_string(slot) + " points into the header");
        uint8_t record[kGlobalRecordSize];
        if (!ReadAt(offset, record, kGlobalRecordSize, "setting record"))
            return false;
        settings.push_back(DecodeGlobalRecord(record));
    }
    if (!any)
        return false;
    m_staged = std::move(settings);
    return true;
}
