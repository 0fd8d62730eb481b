// A recording an operator plays, when the platform takes the camera's grant
// away mid-session: the pane's play ends as refused, not as played to its
// end, so the window does not go on with the next recording; the bar tells
// why in one line and the pane stands ready with its records.

#include "playback/tests/PlaybackWindowFixture.h"

#include <algorithm>

using namespace pbwindow;

namespace {

class PlaybackWithdrawn : public PlaybackWindowRoads
{
protected:
    void SetUp() override
    {
        PlaybackWindowRoads::SetUp();
        DorvanWorld()->SetUser(tagSimUser{"operator", "operator", false, false, {{"D1"}, {"D2"}}});
        SendLogin(*m_context, "operator", "operator");
        Run();
        m_lines.clear();
        DorvanClearPostedRequests(StandIn(*m_context));
    }

    void TakeAway(const char* deviceId)
    {
        tagSimUser user = *DorvanWorld()->FindUser("operator");
        std::erase_if(user.grants, [&](const tagSimGrant& grant) { return grant.deviceId == deviceId; });
        DorvanWorld()->SetUser(user);
        Run();
    }
};

TEST_F(PlaybackWithdrawn, APlayWhoseGrantGoesEndsRefusedWithOneLineAndNoNextRecording)
{
    PlayFirstRecording();
    const int pane = Dlg().m_nCurPane;

    TakeAway("D2");
    EXPECT_EQ(Dlg().m_panes[pane].state, PANE_PLAYING) << "a grant of another camera changes nothing";
    EXPECT_TRUE(m_lines.empty());

    TakeAway("D1");
    EXPECT_EQ(Dlg().m_panes[pane].state, PANE_LOADED);
    EXPECT_EQ(m_lines, std::vector<std::string>{"No right"});
    EXPECT_TRUE(Requests(DORVAN_START_PLAYBACK).empty()) << "no next recording is asked for";
    EXPECT_EQ(Requests(DORVAN_STOP_PLAYBACK).size(), 1u) << "the module stops the pane's stream";

    // Later passes of the clock play nothing on in that pane.
    Advance(61 * 1000);
    EXPECT_EQ(m_lines, std::vector<std::string>{"No right"});
    EXPECT_TRUE(Requests(DORVAN_START_PLAYBACK).empty());
}

} // namespace
