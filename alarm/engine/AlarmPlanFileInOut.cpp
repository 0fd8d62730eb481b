/*
 * Writes the staged plans to the plan file and reads them back, one slot per plan. A slot holds
 * the plan record followed directly by its entries as task records, and the entry count inside the
 * plan record tells Load how many to read. Load builds a separate map and hands it to m_staged
 * only when every slot was read.
 */
#include "alarm/engine/AlarmPlanFileInOut.h"

#include "alarm/engine/AlarmFileLayout.h"

#include <string>

bool CAlarmPlanFileInOut::Save()
{
    if (m_nMode != kFileModeWrite)
        return false;
    std::vector<tagSlotItem> items;
    for (const auto& [id, plan] : m_staged) {
        tagSlotItem& item = items.emplace_back();
        item.id = plan.id;
        // The plan record must come first in the item, since Load looks for the entries right
        // behind it.
        AppendRecord(item, EncodePlanRecord(plan, static_cast<int32_t>(plan.entries.size())));
        for (const tagAlarmTask& entry : plan.entries)
            AppendRecord(item, EncodeTaskRecord(entry, 0, 0));
    }
    return WriteSlots(kPlanMagic, m_staged.size(), items);
}

bool CAlarmPlanFileInOut::Load()
{
    // Emptied before reading, so a failed load leaves no plans staged rather than the previous
    // ones.
    m_staged.clear();
    constexpr tagSlotChildren kEntries{kTaskRecordSize, "entry", "entries", "entry record"};
    AlarmPlanMap plans;
    const bool read = ReadSlots([this, &plans, &kEntries](int64_t offset) {
        uint8_t record[kPlanRecordSize];
        if (!ReadAt(offset, record, kPlanRecordSize, "plan record"))
            return false;
        tagAlarmPlan plan;
        const int32_t count = DecodePlanRecord(record, plan);
        const bool children = ReadChildren(offset + kPlanRecordSize, count, kEntries, "plan " + std::to_string(plan.id),
                                           [&plan](const uint8_t* bytes, int32_t) {
                                               tagAlarmTask entry;
                                               DecodeTaskRecord(bytes, entry);
                                               // A loaded entry starts as not running, whatever the
                                               // record held.
                                               entry.used = 0;
                                               plan.entries.push_back(std::move(entry));
                                           });
        if (!children)
            return false;
        // If two slots carry the same plan id, the later one replaces the earlier.
        plans[plan.id] = std::move(plan);
        return true;
    });
    if (!read)
        return false;
    m_staged = std::move(plans);
    return true;
}
