// The device tree panel on the simulated platform, refilled after an
// organisation change while the device service polls every device's state:
// the fill asks the play and record state of each device and channel as it
// goes, and the poll, held while a batch of its reports is made, does not
// hold the fill. The icons show the states as the service has them.

#include "core/events/MsgWnd.h"
#include "organisation/tests/TreeTestWorld.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "organisation/tree/TreeImages.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/World.h"
#include "platform/dorvan/tests/HeldPoll.h"
#include "platform/testing/Pump.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class DeviceTreeFillWorldTest : public testing::Test
{
protected:
    void SetUp() override
    {
        auto world = std::make_shared<CSimWorld>();
        world->SetUser({"admin", "admin", true, false, {}});
        world->SetDepartment({1, 0, "HQ"});
        world->SetDevice({.id = "C1", .name = "Lobby cam", .type = "IPC", .departmentId = 1,
                          .channels = {{0, "Lobby", 21, "1"}}});
        world->SetDevice({.id = "D1", .name = "Yard DVR", .type = "DVR", .departmentId = 1,
                          .channels = {{0, "Gate 1", 101, "1"}, {1, "Gate 2", 102, "1"}}});
        m_context = CTestContextBuilder().World(world).Directory().Routing(&RoutingThatReloadsTheDirectory).Build();
        m_context->CreateMsgWnd(nullptr);
        SendAdminLogin(*m_context);
        Run();
        InitCommonControls();
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), L"parent", WS_POPUP, CRect(0, 0, 300, 700),
                                      nullptr, 0));
        ASSERT_TRUE(m_panel.Create(CDeviceTreeDlg::IDD, &m_parent));
    }

    void TearDown() override
    {
        m_panel.DestroyWindow();
        m_parent.DestroyWindow();
        m_context.reset();
    }

    IDorvan* Module() { return StandIn(*m_context); }

    // Lets the service answer and routes its events, as the event window's timer does.
    void Run()
    {
        for (int i = 0; i < 3; ++i) {
            DorvanRunPending(Module());
            m_context->m_msgWnd.DrainQueue();
        }
    }

    int ImageOf(HTREEITEM item)
    {
        int image = -1;
        int selected = -1;
        m_panel.Tree().GetItemImage(item, image, selected);
        return image;
    }

    CTreeTestApp m_app;
    CTestContext m_context;
    CWnd m_parent;
    CDeviceTreeDlg m_panel;
};

TEST_F(DeviceTreeFillWorldTest, ARefillDuringAPollOfEveryDeviceDoesNotWaitForIt)
{
    tagLogicMsg open = MakeLogicMsg(DORVAN_OPEN_VIDEO);
    open.SetInt(VideoField::kPriority, 1);
    open.SetInt(VideoField::kWindow, 0x101);
    open.arg2 = 1;
    open.SetInt64(VideoField::kPriority64, 1);
    open.SetDeviceId("D1");
    m_context->SendLogicCommand(&open);
    Run();
    DorvanSetRecording(Module(), "C1", 0, 1, 0, 0);

    CHeldPoll poll(Module());
    ASSERT_TRUE(poll.Start());
    ASSERT_TRUE(poll.WaitHeld());
    // The platform tells of a change of its organisation meanwhile: the
    // dispatcher reloads the directory and the panel refills its tree.
    tagLogicMsg changed = MakeLogicMsg(DORVAN_ORGANISATION_CHANGED);
    m_context->m_msgWnd.PushMessage(&changed);
    m_context->m_msgWnd.DrainQueue();
    kavo::test::PumpUntil([this] { return !m_panel.Tree().IsFilling(); });
    const bool filledWhileHeld = !m_panel.Tree().IsFilling() && poll.IsHeld();
    poll.Release();
    EXPECT_TRUE(filledWhileHeld) << "the fill waited for the poll";

    CMyTreeCtrl& tree = m_panel.Tree();
    const HTREEITEM camera = tree.FindItemById(FL_NODE_DEVICE, "C1");
    const HTREEITEM gate1 = tree.FindChannelItemByKey(L"101");
    const HTREEITEM gate2 = tree.FindChannelItemByKey(L"102");
    ASSERT_TRUE(camera && gate1 && gate2);
    EXPECT_EQ(ImageOf(camera), GetDeviceImage(1, 0, 1, "IPC")) << "recording";
    EXPECT_EQ(ImageOf(gate1), GetChannelImage(0, 0, 1, "1"));
    EXPECT_EQ(ImageOf(gate2), GetChannelImage(0, 1, 1, "1")) << "playing";
    Run();
}

} // namespace
