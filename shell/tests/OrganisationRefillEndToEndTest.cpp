// The refills of a login done a slice at a time: the operator logs in to a
// platform of two departments with the slice queue's share cut to one unit,
// so every tree and the device state list fill over many turns of the
// message loop. Once done they hold what a fill at once holds.

#include "shell/tests/LoginFixture.h"

#include "core/context/SliceQueue.h"
#include "liveview/ManageDlg.h"
#include "organisation/state/DeviceState.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "organisation/tree/DeviceTreeFill.h"
#include "alarm/centre/AlarmDlg.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "shell/AppParts.h"
#include "shell/KavoVideoMonitorApp.h"
#include "toolkit/SkinImageCache.h"

#include <gtest/gtest.h>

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

class OrganisationRefill : public LoginFixture
{
protected:
    tagContextParts ContextParts() override
    {
        tagContextParts parts = LoginFixture::ContextParts();
        UseTheProgramsServices(parts);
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
        m_context->GetSliceQueue().CreateHidden(nullptr);
        m_context->GetSliceQueue().SetUnitsPerSlice(1);
        theApp.m_nMaxScreen = L"100";
        LayDefaultSkin();
        InitCommonControls();
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), L"main", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1280, 800),
                                    nullptr, 0));
        ASSERT_TRUE(m_panel.CreatePanel(&m_host));
        ASSERT_TRUE(m_reference.Create(WS_CHILD, CRect(0, 0, 200, 400), &m_host, 1));
    }

    void TearDown() override
    {
        m_reference.DestroyWindow();
        m_panel.DestroyWindow();
        m_host.DestroyWindow();
        SkinImageCache::Instance().Clear();
        SetSkinColorsFolder(CString());
        LoginFixture::TearDown();
    }

    void LogIn()
    {
        CLoginDlg dlg(m_app);
        ASSERT_EQ(RunDialog(dlg,
                            [&](CLoginDlg& d) {
                                d.GetSkin().m_cbxUser.SetWindowText(L"admin");
                                d.GetSkin().m_editPassword.SetWindowText(L"admin");
                                Click(d.GetSkin().m_btnOk.GetSafeHwnd());
                                Answer();
                            }),
                  IDOK);
        Answer();
    }

    void PumpUntilRefilled() { ASSERT_TRUE(PumpUntil([this] { return m_context->GetSliceQueue().IsEmpty(); })); }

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

    CWnd m_host;
    CManageDlg m_panel;
    CMyTreeCtrl m_reference;
};

} // namespace

TEST_F(OrganisationRefill, TreesAndListsFilledInSlicesHoldWhatAFillAtOnceHolds)
{
    LogIn();
    PumpUntilRefilled();

    EXPECT_EQ(StateList().GetList().GetItemCount(), 4 * CDeviceState::kRowsPerDevice);
    EXPECT_GT(AlarmCentre().m_deviceGrid.GetItemCount(), 0) << "the alarm centre's grid was rebuilt in its turn";
    ExpectAsFilledAtOnce();
    // The search index was made over the whole tree once it was filled.
    m_panel.GetDeviceTree()->SetSearchText(L"Lobby");
    m_panel.GetDeviceTree()->RunSearch();
    EXPECT_EQ(DeviceTree().GetSelectedItem(), DeviceTree().FindItemById(FL_NODE_DEVICE, "C1"));
    EXPECT_TRUE(Boxes().empty());
}
