#pragma once

// The operator's login to a platform whose views fill a slice at a time:
// the slice queue's share cut to one unit, so every tree, the device state
// list and the alarm centre's grid fill over many turns of the message loop;
// a test delivers the queue's slice messages one at a time and acts between
// two.

#include "shell/tests/PanelFixture.h"

#include "core/context/SliceQueue.h"
#include "core/events/RoutingMessages.h"
#include "core/events/VideoRequestQueue.h"
#include "liveview/ManageDlg.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/state/DeviceState.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "organisation/tree/DeviceTreeFill.h"
#include "alarm/centre/AlarmDlg.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Cursor.h"
#include "platform/win/MessageQueue.h"
#include "shell/AppParts.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

// An item as a fill leaves it: depth, text, images, node and expansion.
using ItemLook = std::tuple<int, std::wstring, int, int, DWORD_PTR, bool>;

inline std::vector<ItemLook> LookOf(const CMyTreeCtrl& tree, HTREEITEM parent = HTREEITEM(), int depth = 0)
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
inline std::vector<std::pair<std::wstring, int>> CellsOf(CListCtrl& list)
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

inline tagSimDevice Recorder(const char* id, const char* name, int department, int channels, int firstChannelId)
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
        BuildWorld(*DorvanWorld());
        OpenPanel();
        // Under the main window, as the program makes it.
        ASSERT_TRUE(m_context->GetSliceQueue().CreateHidden(&m_host));
        m_context->GetSliceQueue().SetUnitsPerSlice(1);
        ASSERT_TRUE(m_reference.Create(WS_CHILD, CRect(0, 0, 200, 400), &m_host, 1));
    }

    // Two departments: HQ with Gate and Yard, North with Dock and the camera Lobby.
    virtual void BuildWorld(CSimWorld& world)
    {
        world.SetDepartment({2, 0, "North"});
        world.SetDevice(Recorder("D2", "Yard", 1, 2, 21));
        world.SetDevice(Recorder("D3", "Dock", 2, 2, 31));
        tagSimDevice lobby;
        lobby.id = "C1";
        lobby.name = "Lobby";
        lobby.type = "IPC";
        lobby.manufacturer = "hik";
        lobby.departmentId = 2;
        lobby.channels = {{0, "Lobby", 41, "2"}};
        world.SetDevice(lobby);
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

    // An organisation change after every item the trees show (a department
    // South with the recorder Annex), so a refill keeps each item in its place.
    void AddSouth()
    {
        DorvanWorld()->SetDepartment({3, 0, "South"});
        DorvanWorld()->SetDevice(Recorder("D4", "Annex", 3, 1, 51));
    }

    // Lets the message loop run the slices left.
    void PumpUntilRefilled()
    {
        ASSERT_TRUE(kavo::test::PumpUntil([this] { return m_context->GetSliceQueue().IsEmpty(); }));
    }

    // Delivers the slice messages the queue posts, one at a time, until the
    // condition holds; other messages wait, as the loop would deliver them
    // after. False when the queue ran dry first.
    bool RunSlicesUntil(const std::function<bool()>& done)
    {
        CSliceQueue& queue = m_context->GetSliceQueue();
        while (!done()) {
            MSG slice{};
            if (queue.IsEmpty() ||
                !PeekMessage(&slice, queue.GetSafeHwnd(), WM_KAVO_RUN_SLICE, WM_KAVO_RUN_SLICE, PM_REMOVE))
                return false;
            DispatchMessageW(&slice);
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
        kavo::test::DoubleClick(tree.GetSafeHwnd(), row.CenterPoint());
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

