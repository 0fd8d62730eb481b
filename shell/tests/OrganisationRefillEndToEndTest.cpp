// The refills of a login done a slice at a time: the operator logs in to a
// platform of two departments with the slice queue's share cut to one unit,
// so every tree and the device state list fill over many turns of the
// message loop. The queue is held, so the test steps the slices itself and
// acts between two. Once done they hold what a fill at once holds; a device
// that goes offline and a stream that opens while they fill are shown; an
// organisation changed while they fill leaves one tree of the new one, whose
// items not yet refilled meanwhile hold no freed node.

#include "shell/tests/PanelFixture.h"

#include "core/context/SliceQueue.h"
#include "core/events/VideoRequestQueue.h"
#include "liveview/ManageDlg.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/state/DeviceState.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "organisation/tree/DeviceTreeFill.h"
#include "organisation/tree/TreeImages.h"
#include "alarm/centre/AlarmDlg.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Cursor.h"
#include "shell/AppParts.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <vector>

using namespace kavo::test;

namespace {

// An item as a fill leaves it: depth, text, images, node and expansion.
using ItemLook = std::tuple<int, std::wstring, int, int, DWORD_PTR, bool>;

std::vector<ItemLook> LookOf(const CMyTreeCtrl& tree, HTREEITEM parent = HTREEITEM(), int depth = 0)
{
    std::vector<ItemLook> looks;
    for (HTREEITEM item = parent ? tree.GetChildItem(parent) : tree.GetRootItem(); item;
         item = tree.GetNextSiblingItem(item)) {
        int image = 0;
        int selected = 0;
        tree.GetItemImage(item, image, selected);
        looks.emplace_back(depth, tree.GetItemText(item).GetString(), image, selected, tree.GetItemData(item),
                           (tree.GetItemState(item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0);
        for (const ItemLook& below : LookOf(tree, item, depth + 1))
            looks.push_back(below);
    }
    return looks;
}

// Every cell of a list: its text and image, row by row.
std::vector<std::pair<std::wstring, int>> CellsOf(CListCtrl& list)
{
    std::vector<std::pair<std::wstring, int>> cells;
    const int columns = list.GetHeaderCtrl()->GetItemCount();
    for (int row = 0; row < list.GetItemCount(); ++row)
        for (int column = 0; column < columns; ++column) {
            LVITEM item{};
            item.mask = LVIF_IMAGE;
            item.iItem = row;
            item.iSubItem = column;
            list.GetItem(&item);
            cells.emplace_back(list.GetItemText(row, column).GetString(), item.iImage);
        }
    return cells;
}

tagSimDevice Recorder(const char* id, const char* name, int department, int channels, int firstChannelId)
{
    tagSimDevice device;
    device.id = id;
    device.name = name;
    device.type = "DVR";
    device.manufacturer = "dahua";
    device.departmentId = department;
    for (int n = 0; n < channels; ++n)
        device.channels.push_back({n, std::string(name) + " " + std::to_string(n + 1), firstChannelId + n, "1"});
    device.alarmInputs = {{0, std::string(name) + " door"}};
    return device;
}

class OrganisationRefill : public PanelFixture
{
protected:
    tagContextParts ContextParts() override
    {
        tagContextParts parts = PanelFixture::ContextParts();
        parts.peerWindows = MakePeerWindows();
        return parts;
    }

    void SetUp() override
    {
        LoginFixture::SetUp();
        // The fixture's world, which the context's module answers from.
        std::shared_ptr<CSimWorld> world = DorvanWorld();
        world->SetDepartment({2, 0, "North"});
        world->SetDevice(Recorder("D2", "Yard", 1, 2, 21));
        world->SetDevice(Recorder("D3", "Dock", 2, 2, 31));
        tagSimDevice lobby;
        lobby.id = "C1";
        lobby.name = "Lobby";
        lobby.type = "IPC";
        lobby.manufacturer = "hik";
        lobby.departmentId = 2;
        lobby.channels = {{0, "Lobby", 41, "2"}};
        world->SetDevice(lobby);
        OpenPanel();
        // Under the main window, as the program makes it.
        ASSERT_TRUE(m_context->GetSliceQueue().CreateHidden(&m_host));
        m_context->GetSliceQueue().SetUnitsPerSlice(1);
        m_context->GetSliceQueue().SetHeldForTest(true);
        ASSERT_TRUE(m_reference.Create(WS_CHILD, CRect(0, 0, 200, 400), &m_host, 1));
    }

    void TearDown() override
    {
        m_reference.DestroyWindow();
        ClosePanel();
        LoginFixture::TearDown();
    }

    void LogIn()
    {
        ASSERT_EQ(LogInThroughTheDialog(L"admin", L"admin"), IDOK);
        Answer();
    }

    // Lets the message loop run the slices left.
    void PumpUntilRefilled()
    {
        m_context->GetSliceQueue().SetHeldForTest(false);
        ASSERT_TRUE(PumpUntil([this] { return m_context->GetSliceQueue().IsEmpty(); }));
    }

    // Runs the queue's slices one at a time until the condition holds, as
    // the message loop would between other messages.
    bool RunSlicesUntil(const std::function<bool()>& done)
    {
        while (!done()) {
            if (m_context->GetSliceQueue().IsEmpty())
                return false;
            m_context->GetSliceQueue().RunNextSlice();
        }
        return true;
    }

    void OpenByDoubleClick(CMyTreeCtrl& tree, HTREEITEM item)
    {
        tree.EnsureVisible(item);
        tree.SelectItem(item);
        CRect row;
        ASSERT_TRUE(tree.GetItemRect(item, &row, TRUE));
        CPoint at = row.CenterPoint();
        tree.ClientToScreen(&at);
        SetCursorPos(at.x, at.y);
        DoubleClick(tree.GetSafeHwnd(), row.CenterPoint());
    }

    CMyTreeCtrl& DeviceTree() { return m_panel.GetDeviceTree()->Tree(); }
    CDeviceState& StateList()
    {
        auto* list = dynamic_cast<CDeviceState*>(m_context->GetWindow(SLOT_DEVICE_STATE));
        EXPECT_NE(list, nullptr);
        return *list;
    }
    CAlarmDlg& AlarmCentre()
    {
        auto* centre = dynamic_cast<CAlarmDlg*>(m_context->GetWindow(SLOT_ALARM));
        EXPECT_NE(centre, nullptr);
        return *centre;
    }

    // What the plain fill at once makes of the organisation with these settings.
    std::vector<ItemLook> FilledAtOnce(const TreeFillSettings& settings)
    {
        m_reference.ClearItemIndex();
        m_reference.DeleteAllItems();
        GetTreeFillSettings() = settings;
        GetTreeFillSettings().tree = &m_reference;
        FillDeviceTree();
        return LookOf(m_reference);
    }

    // The device tree and the alarm centre's tree are as a fill at once
    // leaves them, and the device state list as a reload at once does.
    void ExpectAsFilledAtOnce()
    {
        EXPECT_EQ(LookOf(DeviceTree()), FilledAtOnce(TreeFillSettings{nullptr, TREE_MODE_LIVE, 4, 5, -1, -1}));
        EXPECT_EQ(LookOf(AlarmCentre().m_deviceTree),
                  FilledAtOnce(TreeFillSettings{nullptr, TREE_MODE_ALARM, 2, 256, 0, 0}));
        const auto sliced = CellsOf(StateList().GetList());
        m_context->GetSliceQueue().SetUnitsPerSlice(CSliceQueue::kUnitsPerSlice);
        StateList().ReloadDeviceList();
        EXPECT_FALSE(StateList().IsFilling()) << "an idle queue runs a small reload through at once";
        EXPECT_EQ(sliced, CellsOf(StateList().GetList()));
    }

    CMyTreeCtrl m_reference;
};

} // namespace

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
