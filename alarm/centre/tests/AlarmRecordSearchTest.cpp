// Record search results reach the alarm centre after the playback windows:
// only one addressed to it (routing word 4) has its descriptor array
// released; another window's result is left untouched for its owner.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/MemoryBlock.h"

namespace alarmcentretest {
namespace {

class AlarmRecordSearchTest : public AlarmCentreFixture
{
protected:
    tagLogicMsg Result(uint16_t routing, void* block)
    {
        tagLogicMsg result = MakeLogicMsg(DORVAN_RECORD_SEARCH);
        result.SetInt16(RecordSearchField::kRouting, static_cast<int16_t>(routing));
        result.SetInt(RecordSearchField::kBlock, static_cast<int32_t>(DorvanBlockHandle(block)));
        result.SetInt(RecordSearchField::kCount, 1);
        return result;
    }
};

TEST_F(AlarmRecordSearchTest, OnlyAResultAddressedToTheCentreIsReleased)
{
    void* own = NewMemory(640);
    void* others = NewMemory(640);
    const tagDorvanBlockCounts before = DorvanBlockCounts();

    tagLogicMsg mine = Result(4, own);
    m_dlg.OnRecordSearchResult(mine);
    // The playback window's query of day 1 (routing (1 << 2) | 1).
    tagLogicMsg playback = Result(5, others);
    m_dlg.OnRecordSearchResult(playback);

    const tagDorvanBlockCounts after = DorvanBlockCounts();
    EXPECT_EQ(after.freed - before.freed, 1u);
    EXPECT_EQ(after.badFrees, before.badFrees);
    EXPECT_NE(DorvanBlockSize(DorvanBlockHandle(others)), 0u) << "left for its owner";
    DeleteMemory(others);
}

} // namespace
} // namespace alarmcentretest
