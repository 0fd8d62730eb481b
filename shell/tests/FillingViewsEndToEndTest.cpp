// Roads that read a view while it still fills a slice at a time: each sees
// the view whole. The task editor opened during the login of a generated
// world adds a whole department; the alarm centre's order buttons pressed
// while the grid's rows reach the list leave the tile board laid out, and a
// click on its tree picks a tile of the new board; a pane selected while
// the device tree refills selects its channel there and its device in the
// state list; a double click on an item the refill has not reached yet
// opens it.

#include "shell/tests/RefillFixture.h"

#include "alarm/centre/AlarmShowBtn.h"
#include "liveview/BottomToolDlg.h"
#include "organisation/model/TreeNodes.h"
#include "platform/dorvan/WorldGenerator.h"
#include "res/resource.h"
#include "platform/win/WinCrt.h"
#include "schemes/TaskDlg.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace kavo::test;

namespace {

int ChildCount(const CMyTreeCtrl& tree, HTREEITEM parent)
{
    int count = 0;
    for (HTREEITEM child = tree.GetChildItem(parent); child; child = tree.GetNextSiblingItem(child))
        ++count;
    return count;
}

struct tagAddCase
{
    const char* name;
    tagSimWorldShape shape;
    // The first department's Add lists channel ids 1 to rows, in order; 0 when refused.
    int rows;
    const wchar_t* warning;
};

tagSimWorldShape Shape(int departments, int devices)
{
    tagSimWorldShape shape;
    shape.departments = departments;
    shape.devices = devices;
    shape.channelsPerDevice = 4;
    shape.alarmInputsPerDevice = 0;
    return shape;
}

const tagAddCase kAddCases[] = {
    // Ten recorders of four channels in each of two departments.
    {"FortyChannels", Shape(2, 20), 40, nullptr},
    // Thirty recorders: over the limit once whole, under it while half filled.
    {"OverTheLimit", Shape(1, 30), 0, L"the window task cann't input more than 100 channel!"},
};

class TaskEditorAddWhileFilling : public OrganisationRefill, public ::testing::WithParamInterface<tagAddCase>
{
protected:
    void BuildWorld(CSimWorld& world) override { GenerateWorld(world, GetParam().shape); }

    // The user who logs in may edit tasks.
    void SetUp() override
    {
        OrganisationRefill::SetUp();
        theApp.m_Rights.bytes[2] = 1;
    }

    void TearDown() override
    {
        OrganisationRefill::TearDown();
        ResetRights();
    }

    CBottomToolDlg& Bar() { return *m_panel.GetBottomBar(); }
    CTaskDlg& Editor() { return Bar().m_TaskDlg; }
    CMyTreeCtrl& EditorTree() { return Editor().m_treeDevices; }

    void OpenEditor()
    {
        Bar().SendMessage(WM_COMMAND, ID_MONITOR_TASK);
        ASSERT_TRUE(Editor().IsWindowVisible());
    }

    // A new task, the selected department added: every channel of it, or
    // the limit's warning and none.
    void ExpectTheDepartmentAddedWhole()
    {
        Click(Editor().GetDlgItem(IDC_TASK_NEW)->GetSafeHwnd());
        const std::size_t before = m_ui.MessageBoxes().size();
        Click(Editor().GetDlgItem(IDC_TASK_ADD)->GetSafeHwnd());
        std::vector<int> ids;
        for (int row = 0; row < Editor().m_listChannels.GetItemCount(); ++row)
            ids.push_back(_wtoi(Editor().m_listChannels.GetItemText(row, TASK_COL_ID)));
        std::sort(ids.begin(), ids.end());
        std::vector<int> expected;
        for (int id = 1; id <= GetParam().rows; ++id)
            expected.push_back(id);
        EXPECT_EQ(ids, expected) << "every channel of the department";
        if (GetParam().warning)
            EXPECT_EQ(Boxes(before), std::vector<CString>{GetParam().warning});
        else
            EXPECT_TRUE(Boxes(before).empty());
        EXPECT_FALSE(EditorTree().IsFilling());
    }
};

} // namespace

// The operator opens the editor from the bottom bar while the login still
// fills the trees: it shows the first department picked, as it does once
// they are filled, and Add takes that department whole.
TEST_P(TaskEditorAddWhileFilling, OpenedDuringTheLoginItPicksTheFirstDepartmentAndAddsItWhole)
{
    LogIn();
    ASSERT_TRUE(EditorTree().IsFilling());
    ASSERT_FALSE(EditorTree().GetRootItem()) << "the editor's tree waits its turn behind the main tree";
    OpenEditor();
    const HTREEITEM department = EditorTree().GetRootItem();
    ASSERT_TRUE(department);
    EXPECT_EQ(EditorTree().GetSelectedItem(), department);
    EXPECT_EQ(ChildCount(EditorTree(), department), GetParam().shape.devices / GetParam().shape.departments);
    ExpectTheDepartmentAddedWhole();
}

// The editor is open with the first department picked when the organisation
// changes: its tree refills a slice at a time, and Add, pressed before the
// refill gives the department's recorders back their nodes, takes it whole.
TEST_P(TaskEditorAddWhileFilling, AddOfTheDepartmentPickedWhenTheOrganisationChangesTakesItWhole)
{
    LogIn();
    PumpUntilRefilled();
    OpenEditor();
    const HTREEITEM department = EditorTree().GetRootItem();
    ASSERT_EQ(EditorTree().GetSelectedItem(), department);

    DorvanWorld()->SetDepartment({99, 0, "Annex"});
    Answer();
    ASSERT_TRUE(EditorTree().IsFilling());
    ASSERT_EQ(EditorTree().GetSelectedItem(), department);
    ASSERT_EQ(EditorTree().GetItemData(EditorTree().GetChildItem(department)), 0u)
        << "the reload took the recorders' nodes";
    ExpectTheDepartmentAddedWhole();
}

INSTANTIATE_TEST_SUITE_P(GeneratedWorlds, TaskEditorAddWhileFilling, ::testing::ValuesIn(kAddCases),
                         [](const ::testing::TestParamInfo<tagAddCase>& info) { return info.param.name; });

namespace {

class AlarmGridRefill : public OrganisationRefill
{
protected:
    int LaidTiles()
    {
        int tiles = 0;
        for (tagDeviceInfoList& row : AlarmCentre().m_deviceRows->rows)
            for (auto& [key, cell] : row.cells)
                tiles += cell.tile != nullptr ? 1 : 0;
        return tiles;
    }
};

} // namespace

// The grid shows its sources as tiles. A reload rebuilds the grid in
// slices; the operator orders it by name, then by state, while the new rows
// still reach the list.
TEST_F(AlarmGridRefill, OrderingWhileTheRowsReachTheListLeavesTheTileBoardLaidOut)
{
    LogIn();
    PumpUntilRefilled();
    CAlarmDlg& centre = AlarmCentre();
    centre.ShowWindow(SW_SHOW);
    Click(centre.GetDlgItem(CAlarmDlg::kTilesOnCommand)->GetSafeHwnd());
    ASSERT_GT(LaidTiles(), 0) << "the tile board is laid out";

    for (const UINT button : {CAlarmDlg::kOrderByTreeButton + 1, CAlarmDlg::kOrderByTreeButton + 2}) {
            DorvanWorld()->SetDevice(Recorder(button == CAlarmDlg::kOrderByTreeButton + 1 ? "D4" : "D5", "Annex", 2, 1,
                                          static_cast<int>(button)));
        Answer();
        ASSERT_TRUE(RunSlicesUntil([&centre] {
            return centre.m_gridFill.IsFilling() && !centre.m_layingRows && centre.m_deviceGrid.GetItemCount() > 0;
        })) << "the new rows have taken the old ones' place and reach the list";
        ASSERT_EQ(LaidTiles(), 0) << "the old tiles went with the old rows";

        Click(centre.GetDlgItem(button)->GetSafeHwnd());
        EXPECT_FALSE(centre.m_gridFill.IsFilling());
        const int laid = LaidTiles();
        EXPECT_GT(centre.m_tilePageCount, 0);
        PumpUntilRefilled();
        // The board a rebuild at once lays out in the order chosen.
        centre.FillDeviceList();
        EXPECT_EQ(laid, LaidTiles()) << "button " << button;
    }
}

// A click on a device of the alarm centre's tree picks its tiles on the
// board. After an organisation change the grid's new rows are still being
// laid aside when the operator clicks Gate: the tile picked is one of the
// new board, which stays.
TEST_F(AlarmGridRefill, AClickOnTheTreeWhileTheGridRefillsPicksTheTileOfTheNewBoard)
{
    LogIn();
    PumpUntilRefilled();
    CAlarmDlg& centre = AlarmCentre();
    centre.ShowWindow(SW_SHOW);
    Click(centre.GetDlgItem(CAlarmDlg::kTilesOnCommand)->GetSafeHwnd());
    CMyTreeCtrl& tree = centre.m_deviceTree;

    AddSouth();
    Answer();
    ASSERT_TRUE(RunSlicesUntil([&tree] { return tree.FindItemById(FL_NODE_DEVICE, "D1") != HTREEITEM(); }));
    ASSERT_TRUE(centre.m_gridFill.IsFilling());
    ASSERT_TRUE(centre.m_layingRows) << "the new rows are laid aside while the old ones show";
    const HTREEITEM gate = tree.FindItemById(FL_NODE_DEVICE, "D1");
    tree.Expand(tree.GetParentItem(gate), TVE_EXPAND);
    tree.EnsureVisible(gate);
    CRect label;
    ASSERT_TRUE(tree.GetItemRect(gate, &label, TRUE));
    CPoint screen = label.CenterPoint();
    tree.ClientToScreen(&screen);
    SetCursorPos(screen.x, screen.y);
    Click(tree.GetSafeHwnd(), POINT{label.CenterPoint().x, label.CenterPoint().y});
    PumpUntilRefilled();

    int picked = 0;
    for (tagDeviceInfoList& row : centre.m_deviceRows->rows)
        for (auto& [key, cell] : row.cells)
            if (cell.tile && cell.alarmKind == kTileKindHead && std::string(row.deviceId) == "D1")
                picked += cell.tile->m_selected;
    EXPECT_EQ(picked, 1) << "Gate's head tile on the board shown now";
}

// The operator clicks a pane while the device tree and the device state
// list refill after an organisation change: the tree selects the pane's
// channel, which the refill had not reached, and the list its device.
TEST_F(OrganisationRefill, APaneSelectedWhileTheTreeRefillsSelectsItsChannel)
{
    LogIn();
    PumpUntilRefilled();
    CFLDevice* dock = GetOrgDirectory(m_context)->FindDevice("D3");
    OpenByDoubleClick(DeviceTree(), DeviceTree().FindDeviceSubItem(0, dock, FL_NODE_CHANNEL));
    auto* queue = dynamic_cast<CSteppedVideoQueue*>(GetVideoRequestQueue(m_context));
    ASSERT_NE(queue, nullptr);
    for (int cycle = 0; cycle < 20; ++cycle) {
        queue->RunCycle();
        Answer();
    }
    char playing[33] = {};
    int channel = -1;
    m_panel.GetWndChannel(0, playing, &channel);
    ASSERT_EQ(std::string(playing), "D3") << "Dock's first channel plays in the first pane";
    DeviceTree().SelectItem(DeviceTree().GetRootItem());

    AddSouth();
    Answer();
    ASSERT_TRUE(DeviceTree().IsFilling());
    ASSERT_FALSE(DeviceTree().FindItemById(FL_NODE_DEVICE, "D3")) << "the refill has not reached Dock";

    Click(HWND::FromValue(static_cast<uint32_t>(m_panel.m_VideoCtrl.GetWndHandle(0))));
    dock = GetOrgDirectory(m_context)->FindDevice("D3");
    const HTREEITEM dockChannel = DeviceTree().FindDeviceSubItem(0, dock, FL_NODE_CHANNEL);
    ASSERT_TRUE(dockChannel);
    EXPECT_EQ(DeviceTree().GetSelectedItem(), dockChannel);
    EXPECT_EQ(DeviceTree().GetItemData(dockChannel), DataOfNode(GetOrgDirectory(m_context)->FindChannel(dock, 0)));
    // The device state list, still waiting its turn, shows Dock's block picked.
    EXPECT_FALSE(StateList().IsFilling());
    bool dockPicked = false;
    for (const tagDeviceStateList& record : StateList().Rows())
        if (std::string(record.deviceId) == "D3" && record.recordType == CDeviceState::RECORD_RECORDER)
            dockPicked = (StateList().GetList().GetItemState(record.firstRow, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    EXPECT_TRUE(dockPicked);
}

// A double click on an item whose node the refill has not given back yet
// opens what it shows.
TEST_F(OrganisationRefill, ADoubleClickOnAnItemTheRefillHasNotReachedOpensIt)
{
    LogIn();
    PumpUntilRefilled();
    const HTREEITEM dockChannel =
        DeviceTree().FindDeviceSubItem(0, GetOrgDirectory(m_context)->FindDevice("D3"), FL_NODE_CHANNEL);
    ASSERT_TRUE(dockChannel);

    AddSouth();
    Answer();
    ASSERT_TRUE(DeviceTree().IsFilling());
    ASSERT_EQ(DeviceTree().GetItemData(dockChannel), 0u) << "the reload took the item's node";

    OpenByDoubleClick(DeviceTree(), dockChannel);
    auto* queue = dynamic_cast<CSteppedVideoQueue*>(GetVideoRequestQueue(m_context));
    ASSERT_NE(queue, nullptr);
    for (int cycle = 0; cycle < 20; ++cycle) {
        queue->RunCycle();
        Answer();
    }
    char playing[33] = {};
    int channel = -1;
    m_panel.GetWndChannel(0, playing, &channel);
    EXPECT_EQ(std::string(playing), "D3");
    EXPECT_EQ(channel, 0);
}
