// Voice talk from the live view of the default operator on the shipped
// world, when the platform takes a grant away mid-session. A talk with
// Guard Room IPC 3 (2003) was refused by the device service (the camera was
// offline); he then talks with Gate IPC 1 (2001). Taking 2003 away must not
// end the talk he holds: the talk controls stay on, the device service goes
// on talking. Taking 2001 away ends it.

#include "shell/tests/OperatorWorldFixture.h"

#include "liveview/TalkRules.h"
#include "platform/dorvan/LogicCodes.h"

#include <string>
#include <vector>

namespace {

class TalkGrantsEndToEnd : public OperatorWorldFixture
{
protected:
    int TalkState()
    {
        std::string deviceId;
        const int state = m_panel.GetTalkState(&deviceId);
        return state == TALK_NONE || deviceId == "2001" ? state : -1;
    }

    size_t Stops()
    {
        size_t stops = 0;
        for (const tagLogicMsg& request : DorvanPostedRequests(StandIn(*m_context)))
            stops += request.code == DORVAN_STOP_TALK;
        return stops;
    }
};

TEST_F(TalkGrantsEndToEnd, ARefusedTalksGrantGoingLeavesTheTalkHeHoldsAndHisOwnEndsIt)
{
    ASSERT_NO_FATAL_FAILURE(LogInAsTheOperator());
    DorvanWorld()->SetDeviceOnline("2003", false);
    Settle();
    m_panel.ToggleVoiceTalk("2003", 0, 0);
    Settle();
    ASSERT_EQ(m_panel.GetTalkState(nullptr), TALK_NONE) << "the device service refused it";
    m_panel.ToggleVoiceTalk("2001", 0, 0);
    Settle();
    ASSERT_EQ(TalkState(), TALK_RUNNING);
    DorvanClearPostedRequests(StandIn(*m_context));

    TakeGrantAway("2003");
    EXPECT_EQ(Stops(), 0u);
    EXPECT_EQ(TalkState(), TALK_RUNNING) << "the talk controls still show his talk";
    EXPECT_EQ(StandIn(*m_context)->IsTalking("2001"), 1);

    TakeGrantAway("2001");
    EXPECT_GE(Stops(), 1u);
    EXPECT_EQ(TalkState(), TALK_NONE);
    EXPECT_EQ(StandIn(*m_context)->IsTalking("2001"), 0);
}

} // namespace
