// The map of the operator who may see channel 0 of the DVR only: the tree
// build hides the camera of its channel 1. The world raises its alarms and
// takes the DVR offline, through the program's routing: the hidden camera
// stays hidden, so its flashing and state are drawn nowhere, and the tree
// gains no item, while the operator's own camera and the DVR's input flash.

#include "emap/tests/MapTestWorld.h"

namespace {

class MapLeftOutTest : public MapControlFixture
{
protected:
    void SetUp() override
    {
        Start("operator", "op");
        m_context->CreateMsgWnd(nullptr);
        WriteMaps();
        m_map.ShowMap();
    }
    void AddParts(tagContextParts& parts) override { parts.createRouter = &RoutingThatReloadsTheDirectory; }

    void RunWorld()
    {
        DorvanRunPending(StandIn(*m_context));
        m_context->m_msgWnd.DrainQueue();
    }
};

TEST_F(MapLeftOutTest, AlarmsOfIconsTheBuildHidLeaveThemHidden)
{
    const std::string tree = TreeText();
    ASSERT_FALSE(QuindoIconInfo(Ctrl(), "12").visible) << "channel 1 is not his";
    for (const tagSimAlarm& alarm : {tagSimAlarm{"D1", 1, 3}, tagSimAlarm{"D1", 1, 1}, tagSimAlarm{"D1", 0, 3},
                                     tagSimAlarm{"D1", 0, 2}})
        m_world->StartAlarm(alarm);
    RunWorld();
    EXPECT_GT(QuindoIconInfo(Ctrl(), "11").flashHandle, 0) << "his camera";
    EXPECT_GT(QuindoIconInfo(Ctrl(), "5").flashHandle, 0) << "the DVR's input";
    EXPECT_FALSE(QuindoIconInfo(Ctrl(), "12").visible);
    m_world->SetDeviceOnline("D1", false);
    RunWorld();
    EXPECT_EQ(QuindoIconInfo(Ctrl(), "11").state, 2) << "his camera offline";
    EXPECT_FALSE(QuindoIconInfo(Ctrl(), "12").visible);
    EXPECT_EQ(TreeText(), tree);
}

} // namespace
