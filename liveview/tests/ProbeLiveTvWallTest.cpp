// Probes of sending live windows to TV walls: the "sendtomatrix" operation
// the panel fills from its windows, the follow state, and a send without a
// usable screen.

#include "liveview/MenuDlg.h"
#include "liveview/tests/ProbeLiveWorld.h"

using namespace probe;

namespace {

tagTvWallTarget Target(const char* server, int screen)
{
    tagTvWallTarget target{};
    std::snprintf(target.serverId, sizeof(target.serverId), "%s", server);
    target.screen = screen;
    return target;
}

std::vector<XMLChannel*> Channels(CSchemeWindow* window)
{
    std::vector<XMLChannel*> channels;
    if (!window)
        return channels;
    for (XMLChannel* channel = window->GetFirstChannel(); channel; channel = window->GetNextChannel())
        channels.push_back(channel);
    return channels;
}

} // namespace

class ProbeLiveTvWall : public ProbeLiveFixture
{
protected:
    void SetUp() override
    {
        ProbeLiveFixture::SetUp();
        CreatePanel();
    }
    CMonitorScheme scheme;
};

TEST_F(ProbeLiveTvWall, AllWindowsGoInWindowOrderWithIdsPositionsAndMakerCodes)
{
    Play(0, "7701", 3);
    Play(5, "7702", 0);
    Play(7, "8801", 0, /*state*/ 0);
    int followed = -1;
    EXPECT_EQ(panel.FillTvWallOperation(scheme, 1, &followed, 2, 0), 1);
    CSchemeTask* task = scheme.FindTask("sendtomatrix");
    ASSERT_NE(task, nullptr);
    ASSERT_EQ(task->windows, 2);
    std::vector<XMLChannel*> first = Channels(task->m_Windows[0]);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->id, 303);
    EXPECT_EQ(first[0]->subStream, 0);
    EXPECT_EQ(first[0]->timeSpan, 10);
    EXPECT_EQ(first[0]->presetPos, -1);
    EXPECT_EQ(first[0]->devType, 1);  // "dahua"
    EXPECT_STREQ(first[0]->deviceId, "7701");
    EXPECT_EQ(first[0]->no, 3);
    std::vector<XMLChannel*> second = Channels(task->m_Windows[1]);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0]->id, 7702);   // an "IPC" camera: its device id as a number
    EXPECT_EQ(second[0]->devType, 5); // "axhk"
    EXPECT_STREQ(second[0]->deviceId, "7702");
    EXPECT_EQ(second[0]->no, 0);
}

TEST_F(ProbeLiveTvWall, AllWindowsWithNothingPlayingTakeThePageCount)
{
    int followed = -1;
    EXPECT_EQ(panel.FillTvWallOperation(scheme, 1, &followed, 2, 0), 1);
    CSchemeTask* task = scheme.FindTask("sendtomatrix");
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->windows, 4);

    CMonitorScheme other;
    EXPECT_EQ(panel.FillTvWallOperation(other, 1, &followed, 0, 0), -1);
}

TEST_F(ProbeLiveTvWall, FollowedWindowChoiceTakesTheSelectedWindowWhenNoneIsFollowed)
{
    Play(2, "8801", 0);
    panel.SelectWnd(2);
    int followed = -1;
    EXPECT_EQ(panel.FillTvWallOperation(scheme, 0, &followed, 2, 0), 1);
    EXPECT_EQ(followed, 2);
    CSchemeTask* task = scheme.FindTask("sendtomatrix");
    ASSERT_NE(task, nullptr);
    ASSERT_EQ(task->windows, 1);
    std::vector<XMLChannel*> channels = Channels(task->m_Windows[0]);
    ASSERT_EQ(channels.size(), 1u);
    EXPECT_EQ(channels[0]->id, 500);
    EXPECT_EQ(channels[0]->devType, 2);  // "hik"
}

TEST_F(ProbeLiveTvWall, FollowedWindowForAnotherPurposeFillsOnlyTheLastOfItsPagePosition)
{
    Play(2, "7701", 3);
    panel.SelectWnd(2);
    int followed = -1;
    panel.FillTvWallOperation(scheme, 0, &followed, 0, 0);
    CSchemeTask* task = scheme.FindTask("sendtomatrix");
    ASSERT_NE(task, nullptr);
    ASSERT_EQ(task->windows, 3);
    EXPECT_TRUE(Channels(task->m_Windows[0]).empty());
    EXPECT_TRUE(Channels(task->m_Windows[1]).empty());
    ASSERT_EQ(Channels(task->m_Windows[2]).size(), 1u);
    EXPECT_EQ(Channels(task->m_Windows[2])[0]->id, 303);
}

TEST_F(ProbeLiveTvWall, FollowStateDecidesWhetherTargetsAreSet)
{
    struct Case
    {
        int mode;
        int followed;
        size_t targets;
        bool set;
    } cases[] = {{-1, -1, 1, false}, {0, -1, 1, false}, {0, 3, 1, true},
                 {1, -1, 1, true},   {1, -1, 0, false}, {2, -1, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.followed) + "/" + std::to_string(c.targets));
        std::vector<tagTvWallTarget> targets;
        for (size_t i = 0; i < c.targets; ++i)
            targets.push_back(Target("9001", static_cast<int>(i)));
        panel.SetTvWallTargets(c.mode, c.followed, targets);
        EXPECT_EQ(panel.HasTvWallTargets(), c.set);
    }
}

TEST_F(ProbeLiveTvWall, WallSynchronisationItemFollowsTheTargets)
{
    Play(1, "7701", 3);
    panel.SelectWnd(1);
    panel.SetTvWallTargets(1, -1, {Target("9001", 0)});
    panel.OnVideoCtrlEvent(1, {CMarletArg::I4(1), CMarletArg::I4(200), CMarletArg::I4(200)});
    ASSERT_TRUE(panel.GetWndMenu() && panel.GetWndMenu()->GetSafeHwnd());
    EXPECT_TRUE(panel.GetWndMenu()->IsItemEnabled(4969));
    panel.SetTvWallTargets(-1, -1, {});
    panel.OnVideoCtrlEvent(1, {CMarletArg::I4(1), CMarletArg::I4(200), CMarletArg::I4(200)});
    EXPECT_FALSE(panel.GetWndMenu()->IsItemEnabled(4969));
}

TEST_F(ProbeLiveTvWall, SendWithoutAUsableScreenSendsAndShowsNothing)
{
    Play(1, "7701", 3);
    panel.SetTvWallTargets(1, -1, {Target("9001", 0), Target("424242", 1)});
    kavo::CRecordingResponder responder;
    kavo::CScopedUiResponder scope(responder);
    module.ClearRequests();
    panel.SendToTvWallTargets(0);
    EXPECT_TRUE(module.OfCode(901).empty());
    EXPECT_TRUE(responder.MessageBoxes().empty());
}
