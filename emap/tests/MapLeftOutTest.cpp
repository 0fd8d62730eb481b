// The map of the operator who may see channel 0 of the DVR only: the tree
// build hides the camera of its channel 1 and the alarm device of an input
// the DVR does not have. The world raises their alarms through the program's
// routing: the hidden icons stay hidden, so their flashing is drawn nowhere,
// and the tree gains no item, while the operator's own camera flashes.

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
        DorvanRunPending(m_context->m_dorvan);
        m_context->m_msgWnd.DrainQueue();
    }
};

TEST_F(MapLeftOutTest, AlarmsOfIconsTheBuildHidLeaveThemHidden)
{
    const std::string tree = TreeText();
    ASSERT_FALSE(QuindoIconInfo(Ctrl(), "12").visible) << "channel 1 is not his";
    ASSERT_FALSE(QuindoIconInfo(Ctrl(), "5").visible) << "the DVR has no input 1";
    m_world->StartAlarm({"D1", 1, 3});
    m_world->StartAlarm({"D1", 1, 2});
    m_world->StartAlarm({"D1", 0, 3});
    RunWorld();
    EXPECT_GT(QuindoIconInfo(Ctrl(), "11").flashHandle, 0) << "his camera flashes";
    EXPECT_FALSE(QuindoIconInfo(Ctrl(), "12").visible);
    EXPECT_FALSE(QuindoIconInfo(Ctrl(), "5").visible);
    m_world->SetDeviceOnline("D1", false);
    RunWorld();
    EXPECT_EQ(QuindoIconInfo(Ctrl(), "11").state, 2) << "his camera offline";
    EXPECT_FALSE(QuindoIconInfo(Ctrl(), "12").visible);
    EXPECT_FALSE(QuindoIconInfo(Ctrl(), "5").visible);
    EXPECT_EQ(TreeText(), tree);
}

} // namespace
