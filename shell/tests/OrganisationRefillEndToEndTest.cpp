// The refills of a login done a slice at a time: the operator logs in to a
// platform of two departments with the slice queue's share cut to one unit,
// so every tree and the device state list fill over many turns of the
// message loop. The queue is held, so the test steps the slices itself and
// acts between two. Once done they hold what a fill at once holds; a device
// that goes offline and a stream that opens while they fill are shown; an
// organisation changed while they fill leaves one tree of the new one, whose
// items not yet refilled meanwhile hold no freed node.

#include "shell/tests/RefillFixture.h"

#include "organisation/tree/TreeImages.h"

using namespace kavo::test;

TEST_F(OrganisationRefill, TreesAndListsFilledInSlicesHoldWhatAFillAtOnceHolds)
{
    LogIn();
    EXPECT_TRUE(DeviceTree().IsFilling()) << "the login's routing leaves the rest of the fill to later turns";
    EXPECT_FALSE(DeviceTree().FindItemById(FL_NODE_DEVICE, "C1"));
    EXPECT_EQ(StateList().GetList().GetItemCount(), 0) << "the state list waits its turn behind the trees";
    PumpUntilRefilled();

    EXPECT_EQ(StateList().GetList().GetItemCount(), 4 * CDeviceState::kRowsPerDevice);
    EXPECT_GT(AlarmCentre().m_deviceGrid.GetItemCount(), 0) << "the alarm centre's grid was rebuilt in its turn";
    ExpectAsFilledAtOnce();
    // The search index was made over the whole tree once it was filled.
    const std::size_t before = m_ui.MessageBoxes().size();
    m_panel.GetDeviceTree()->SetSearchText(L"Lobby");
    m_panel.GetDeviceTree()->RunSearch();
    EXPECT_EQ(DeviceTree().GetSelectedItem(), DeviceTree().FindItemById(FL_NODE_DEVICE, "C1"));
    EXPECT_TRUE(Boxes(before).empty());
}

TEST_F(OrganisationRefill, ASearchWhileTheTreeFillsFindsAnItemNotYetReached)
{
    LogIn();
    ASSERT_FALSE(DeviceTree().FindItemById(FL_NODE_DEVICE, "C1"));
    const std::size_t before = m_ui.MessageBoxes().size();
    m_panel.GetDeviceTree()->SetSearchText(L"Lobby");
    m_panel.GetDeviceTree()->RunSearch();
    EXPECT_EQ(DeviceTree().GetSelectedItem(), DeviceTree().FindItemById(FL_NODE_DEVICE, "C1"));
    EXPECT_TRUE(DeviceTree().GetSelectedItem());
    EXPECT_TRUE(Boxes(before).empty());
}

TEST_F(OrganisationRefill, ADeviceGoingOfflineAndAStreamOpeningWhileTheyFillAreShown)
{
    LogIn();
    ASSERT_TRUE(RunSlicesUntil([this] { return DeviceTree().FindItemById(FL_NODE_DEVICE, "D1") != HTREEITEM(); }));
    ASSERT_FALSE(DeviceTree().FindItemById(FL_NODE_DEVICE, "D3")) << "Dock is still to come";
    DorvanWorld()->SetDeviceOnline("D1", false);
    DorvanWorld()->SetDeviceOnline("D3", false);
    Answer();
    ASSERT_TRUE(RunSlicesUntil([this] { return !DeviceTree().IsFilling(); }));
    int image = 0;
    int selected = 0;
    for (const char* id : {"D1", "D3"}) {
        DeviceTree().GetItemImage(DeviceTree().FindItemById(FL_NODE_DEVICE, id), image, selected);
        EXPECT_EQ(image, GetDeviceImage(0, 0, 0, "DVR")) << id << " went offline before or after its item came";
    }

    // The state list has not begun: a channel of Dock opened now reaches
    // the list before Dock's rows do.
    ASSERT_TRUE(StateList().Rows().empty());
    DorvanWorld()->SetDeviceOnline("D3", true);
    Answer();
    const HTREEITEM dock = DeviceTree().FindDeviceSubItem(0, GetOrgDirectory(m_context)->FindDevice("D3"),
                                                          FL_NODE_CHANNEL);
    ASSERT_TRUE(dock);
    OpenByDoubleClick(DeviceTree(), dock);
    auto* queue = dynamic_cast<CSteppedVideoQueue*>(GetVideoRequestQueue(m_context));
    ASSERT_NE(queue, nullptr);
    for (int cycle = 0; cycle < 20; ++cycle) {
        queue->RunCycle();
        Answer();
    }
    ASSERT_TRUE(StateList().Rows().empty());
    // The operator folds Dock, which the opening unfolded, as the fill leaves it.
    DeviceTree().Expand(DeviceTree().GetParentItem(dock), TVE_COLLAPSE);
    PumpUntilRefilled();

    bool dockPlays = false;
    for (const tagDeviceStateList& record : StateList().Playing())
        dockPlays = dockPlays || (std::string(record.deviceId) == "D3" && record.index == 0);
    EXPECT_TRUE(dockPlays) << "the stream opened before Dock's rows came is kept for its rates";
    ExpectAsFilledAtOnce();
}

TEST_F(OrganisationRefill, AnOrganisationChangedWhileTheTreesFillLeavesOneTreeOfTheNewOne)
{
    LogIn();
    ASSERT_TRUE(RunSlicesUntil([this] { return DeviceTree().FindItemById(FL_NODE_DEVICE, "D2") != HTREEITEM(); }));
    ASSERT_TRUE(DeviceTree().IsFilling());
    const HTREEITEM oldYard = DeviceTree().FindItemById(FL_NODE_DEVICE, "D2");
    DorvanWorld()->RemoveDevice("D2");
    DorvanWorld()->SetDevice(Recorder("D4", "Annex", 2, 1, 51));
    Answer();

    // The reload freed the nodes: the items the new fill has not reached
    // hold none until it does.
    ASSERT_TRUE(DeviceTree().IsFilling());
    EXPECT_EQ(DeviceTree().GetItemData(oldYard), 0u);
    PumpUntilRefilled();

    EXPECT_FALSE(DeviceTree().FindItemById(FL_NODE_DEVICE, "D2"));
    EXPECT_TRUE(DeviceTree().FindItemById(FL_NODE_DEVICE, "D4"));
    EXPECT_EQ(StateList().GetList().GetItemCount(), 4 * CDeviceState::kRowsPerDevice);
    ExpectAsFilledAtOnce();
}
