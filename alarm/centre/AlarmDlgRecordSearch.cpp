#include "alarm/centre/AlarmDlg.h"

#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/MemoryBlock.h"

namespace {

// The routing word of a result addressed to the alarm centre.
constexpr uint16_t kAlarmCentreRouting = 4;

} // namespace

// Every record search result passes here after the playback windows. The
// alarm centre asks for none itself; a result addressed to it only has its
// descriptor array released, others are left to their owners.
void CAlarmDlg::OnRecordSearchResult(tagLogicMsg& record)
{
    if (static_cast<uint16_t>(record.GetInt16(RecordSearchField::kRouting)) != kAlarmCentreRouting)
        return;
    if (void* block = DorvanBlockFromHandle(static_cast<uint32_t>(record.GetInt(RecordSearchField::kBlock))))
        DeleteMemory(block);
}
