// The device state list and the lamp panel on the simulated platform,
// logged in as an operator whose grant withholds an alarm input of a camera
// and one of a recorder: the world raises their external alarms, the arming
// refresh runs and the platform reports the recorder's state, and what the
// list left out at its build stays empty, the withheld input's lamp dark.

#include "organisation/state/DevStateShowDlg.h"
#include "organisation/state/DeviceState.h"
#include "organisation/tests/TreeTestWorld.h"
#include "platform/dorvan/DorvanRecords.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/World.h"
#include "platform/testing/WinTest.h"
#include "testsupport/TestContext.h"
#include "testsupport/WorldRoad.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <utility>

namespace {

constexpr int kExternalAlarm = 2;
constexpr int kMotion = 3;
constexpr int kExternalArmed = 11;
constexpr int kExternalOff = 5;

class DeviceStateWorldTest : public testing::Test
{
protected:
    void SetUp() override
    {
        auto world = std::make_shared<CSimWorld>();
        world->SetDepartment({1, 0, "HQ"});
        // The camera's one input and the recorder's input 1 are not his.
        world->SetDevice({.id = "C7", .name = "Bell cam", .type = "IPC", .departmentId = 1,
                          .channels = {{0, "Bell", 701, "2"}}, .alarmInputs = {{0, "Bell in"}}});
        world->SetDevice({.id = "D1", .name = "Yard DVR", .type = "DVR", .departmentId = 1,
                          .channels = {{0, "Gate 1", 101, "1"}}, .alarmInputs = {{0, "Door"}, {1, "Window"}}});
        tagSimGrant camera;
        camera.deviceId = "C7";
        camera.inputs = 0;
        tagSimGrant recorder;
        recorder.deviceId = "D1";
        recorder.inputs = 0b01;
        world->SetUser({"operator", "operator", false, false, {camera, recorder}});
        m_world = world;
        m_context = CTestContextBuilder().World(world).Directory().Routing(&RoutingThatReloadsTheDirectory).Build();
        m_context->CreateMsgWnd(nullptr);
        SendLogin(*m_context, "operator", "operator");
        AnswerAndRoute(*m_context);
        ASSERT_TRUE(m_dialog.Create(IDD_DEVICE_STATE, nullptr));
        m_dialog.ReloadDeviceList();
    }
    void TearDown() override
    {
        m_dialog.DestroyWindow();
        m_context.reset();
    }

    int Image(int row, int column) { return ListCellImage(m_dialog.GetList(), row, column); }

    std::shared_ptr<CSimWorld> m_world;
    CTreeTestApp m_app;
    CTestContext m_context;
    CDeviceState m_dialog;
};

// Blocks: the camera (rows 0-4) and the recorder (rows 5-9); external alarms on each block's first row.
constexpr int kCamera = 0;
constexpr int kRecorder = 5;

TEST_F(DeviceStateWorldTest, ExternalAlarmsOfWithheldInputsPaintNoCell)
{
    ASSERT_EQ(m_dialog.GetList().GetItemCount(), 10);
    ASSERT_EQ(m_dialog.GetList().GetItemText(kCamera, 0), L"Bell cam");
    const int none = Image(kCamera, 2);
    ASSERT_EQ(Image(kRecorder, 2), kExternalOff) << "input 0 is his";
    ASSERT_EQ(Image(kRecorder, 3), none) << "input 1 is not";

    const struct
    {
        const char* id;
        int input;
        int row;
    } withheld[] = {{"C7", 0, kCamera}, {"D1", 1, kRecorder}};
    for (const auto& source : withheld) {
        SCOPED_TRACE(source.id);
        m_world->StartAlarm({source.id, source.input, kExternalAlarm});
        AnswerAndRoute(*m_context);
        EXPECT_EQ(Image(source.row, source.input + 2), none) << "alarm";
        RouteArmingChanged(*m_context);
        EXPECT_EQ(Image(source.row, source.input + 2), none) << "arming refresh";
        m_world->EndAlarm({source.id, source.input, kExternalAlarm});
        AnswerAndRoute(*m_context);
        EXPECT_EQ(Image(source.row, source.input + 2), none) << "end";
    }

    // His input's alarm shows, and its end the arming.
    m_world->StartAlarm({"D1", 0, kExternalAlarm});
    AnswerAndRoute(*m_context);
    EXPECT_EQ(Image(kRecorder, 2), 4);
    TreeArmRecord arm{};
    std::strcpy(arm.deviceId, "D1");
    arm.channel = 0;
    arm.alarmCode = kExternalAlarm;
    arm.deviceClass = 1;
    arm.on = 1;
    m_context->m_dorvan->SetArming(&arm, 1);
    m_world->EndAlarm({"D1", 0, kExternalAlarm});
    AnswerAndRoute(*m_context);
    EXPECT_EQ(Image(kRecorder, 2), kExternalArmed);
}

TEST_F(DeviceStateWorldTest, TheLampOfAWithheldInputStaysDarkThroughItsAlarm)
{
    CWnd live;
    ASSERT_TRUE(live.CreateEx(0, AfxRegisterWndClass(0), L"live", WS_POPUP, CRect(0, 0, 200, 600), nullptr, 0));
    CDevStateShowDlg lamps;
    ASSERT_TRUE(lamps.Create(IDD_DEV_STATE_SHOW, &live));
    m_world->StartAlarm({"D1", 0, kExternalAlarm});
    m_world->StartAlarm({"D1", 1, kExternalAlarm});
    AnswerAndRoute(*m_context);
    lamps.RefreshDevice("D1");
    AnswerAndRoute(*m_context);
    CxSkinButton* external = lamps.Skin().channelLamps[4];
    EXPECT_TRUE(external[0].IsWindowEnabled() && external[0].m_bChecked) << "his input, in alarm";
    EXPECT_FALSE(external[1].IsWindowEnabled() || external[1].m_bChecked) << "withheld: not available";
    lamps.DestroyWindow();
    live.DestroyWindow();
}

// A poll of every device whose batch is made across a change of D1 (the
// change comes while the batch is held between its making and its queueing):
// the report of D1 comes last and tells the change, so the lamp panel ends
// as the world is, not as it was before the event of the change.
TEST_F(DeviceStateWorldTest, APollMadeAcrossAChangeLeavesTheLampsAsTheWorldIs)
{
    CWnd live;
    ASSERT_TRUE(live.CreateEx(0, AfxRegisterWndClass(0), L"live", WS_POPUP, CRect(0, 0, 200, 600), nullptr, 0));
    CDevStateShowDlg lamps;
    ASSERT_TRUE(lamps.Create(IDD_DEV_STATE_SHOW, &live));
    CxSkinButton& motion = lamps.Skin().channelLamps[1][0];
    const struct
    {
        const char* what;
        std::function<void(CSimWorld&)> change;
        bool available;
    } cases[] = {
        {"motion ended", [](CSimWorld& world) { world.EndAlarm({"D1", 0, kMotion}); }, true},
        {"gone offline", [](CSimWorld& world) { world.SetDeviceOnline("D1", false); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_world->SetDeviceOnline("D1", true);
        m_world->StartAlarm({"D1", 0, kMotion});
        AnswerAndRoute(*m_context);
        lamps.RefreshDevice("D1");
        AnswerAndRoute(*m_context);
        ASSERT_TRUE(motion.IsWindowEnabled() && motion.m_bChecked) << "D1 in motion before the poll";

        bool changed = false;
        DorvanWhilePollBatchIsMade(StandIn(*m_context), [&] {
            if (!std::exchange(changed, true))
                c.change(*m_world);
        });
        lamps.RefreshDevice(nullptr);
        AnswerAndRoute(*m_context);
        DorvanWhilePollBatchIsMade(StandIn(*m_context), nullptr);
        ASSERT_TRUE(changed) << "the poll made a batch";
        EXPECT_EQ(lamps.Skin().titleLabel.GetText(), L"Yard DVR") << "D1's report came last";
        EXPECT_EQ(motion.IsWindowEnabled() != FALSE, c.available);
        EXPECT_FALSE(motion.m_bChecked) << "no motion shown after its end or the device's loss";
    }
    lamps.DestroyWindow();
    live.DestroyWindow();
}

// A poll of every device whose batch is made across a grant change: the
// platform takes channel 0 of D1 from him while channel 1 stays his, both in
// motion. The report of D1 comes behind the change's event and tells motion
// only on the channel still his.
TEST_F(DeviceStateWorldTest, APollMadeAcrossAGrantChangeShowsMotionOnlyWhereHeMayStillSee)
{
    ASSERT_TRUE(m_world->SetChannel("D1", {1, "Gate 2", 102, "1"}));
    AnswerAndRoute(*m_context);
    CWnd live;
    ASSERT_TRUE(live.CreateEx(0, AfxRegisterWndClass(0), L"live", WS_POPUP, CRect(0, 0, 200, 600), nullptr, 0));
    CDevStateShowDlg lamps;
    ASSERT_TRUE(lamps.Create(IDD_DEV_STATE_SHOW, &live));
    CxSkinButton* motion = lamps.Skin().channelLamps[1];
    m_world->StartAlarm({"D1", 0, kMotion});
    m_world->StartAlarm({"D1", 1, kMotion});
    AnswerAndRoute(*m_context);
    lamps.RefreshDevice("D1");
    AnswerAndRoute(*m_context);
    ASSERT_TRUE(motion[0].m_bChecked && motion[1].m_bChecked) << "both in motion before the poll";

    bool changed = false;
    DorvanWhilePollBatchIsMade(StandIn(*m_context), [&] {
        if (std::exchange(changed, true))
            return;
        tagSimUser user = *m_world->FindUser("operator");
        for (tagSimGrant& grant : user.grants)
            if (grant.deviceId == "D1")
                grant.channels = 0b10;
        m_world->SetUser(user);
    });
    lamps.RefreshDevice(nullptr);
    AnswerAndRoute(*m_context);
    DorvanWhilePollBatchIsMade(StandIn(*m_context), nullptr);
    ASSERT_TRUE(changed) << "the poll made a batch";
    EXPECT_EQ(lamps.Skin().titleLabel.GetText(), L"Yard DVR") << "D1's report came last";
    EXPECT_FALSE(motion[0].IsWindowEnabled() || motion[0].m_bChecked) << "channel 0 is his no more";
    EXPECT_TRUE(motion[1].IsWindowEnabled() && motion[1].m_bChecked) << "channel 1 is still his";
    lamps.DestroyWindow();
    live.DestroyWindow();
}

} // namespace
