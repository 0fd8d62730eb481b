/*
 * Plays the client update through its answers: nothing on offer, an offer of files, a stop and a
 * failure. Each test posts UpdateRequest, with 1 to start or 0 to stop, and checks the events that
 * come back.
 */
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/tests/DorvanFixture.h"

using DorvanUpdate = DorvanFixture;

namespace {

tagLogicMsg UpdateRequest(int start)
{
    tagLogicMsg request = MakeLogicMsg(DORVAN_CLIENT_UPDATE);
    request.arg1 = start;
    return request;
}

} // namespace

TEST_F(DorvanUpdate, NothingOfferedAnswersNothingToUpdate)
{
    const std::vector<tagLogicMsg> events = Ask(UpdateRequest(1));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].code, DORVAN_CLIENT_UPDATE);
    // The code has its top bit set and arg1 is signed, so both are compared as unsigned.
    EXPECT_EQ(static_cast<uint32_t>(events[0].arg1), 0x81000018u);
}

TEST_F(DorvanUpdate, AnOfferReportsEveryFileThenSuccess)
{
    m_world->SetUpdateFiles(3);
    const std::vector<tagLogicMsg> events = Ask(UpdateRequest(1));
    // Three files give four events: one for each file, numbered 1 to 3 of 3, then the closing
    // result.
    ASSERT_EQ(events.size(), 4u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(events[i].code, DORVAN_CLIENT_UPDATE_FILES);
        EXPECT_EQ(events[i].arg1, i + 1);
        EXPECT_EQ(events[i].arg2, 3);
        EXPECT_FALSE(events[i].GetText(48, 256).empty());
    }
    EXPECT_EQ(events[3].code, DORVAN_CLIENT_UPDATE);
    EXPECT_EQ(events[3].arg1, 0);
    EXPECT_EQ(events[3].arg2, 1);
}

TEST_F(DorvanUpdate, StopAndFailure)
{
    const std::vector<tagLogicMsg> stopped = Ask(UpdateRequest(0));
    ASSERT_EQ(stopped.size(), 1u);
    EXPECT_EQ(stopped[0].arg1, 0);
    EXPECT_EQ(stopped[0].arg2, 0);

    DorvanSetUpdateFails(m_dorvan, true);
    const std::vector<tagLogicMsg> failed = Ask(UpdateRequest(1));
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_NE(failed[0].arg1, 0);
    // A failure must not look like the answer for nothing to update.
    EXPECT_NE(static_cast<uint32_t>(failed[0].arg1), 0x81000018u);
}
