// The device grid's context menu as the operator reaches it: a right click
// on a cell, a row, a name or nothing opens the sub-menu of what was hit,
// and "RelatePre" hands the engine a drill event for the remembered source.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "organisation/tests/TreeTestWorld.h"
#include "platform/testing/Pump.h"
#include "platform/win/Cursor.h"

#include <algorithm>
#include <cstring>
#include <ostream>

namespace alarmcentretest {
namespace {

struct GridMenuCase
{
    const char* name;
    int item;    // -1: below the last row
    int column;
    UINT chosen; // the command picked from the menu, 0 none
    std::vector<UINT> items;
    // The drill event, when one is expected.
    const char* deviceId;
    int channel;
    int kind;
};

void PrintTo(const GridMenuCase& c, std::ostream* out)
{
    *out << c.name;
}

class AlarmGridMenuWindowTest : public AlarmCentreFixture, public ::testing::WithParamInterface<GridMenuCase>
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        m_app.allRights = true;
        m_dlg.ResetView();
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        // Lobby cam (IPC without inputs) rows 0-3, Yard DVR rows 4-7.
        ASSERT_EQ(m_dlg.m_deviceGrid.GetItemCount(), 8);
        m_engine->events.clear();
    }

    // A right click with the pointer on the cell, or below the rows.
    void RightClickCell(int item, int column)
    {
        CListCtrl& grid = m_dlg.m_deviceGrid;
        CRect cell;
        if (item >= 0) {
            grid.GetSubItemRect(item, column, LVIR_LABEL, cell);
        } else {
            grid.GetSubItemRect(grid.GetItemCount() - 1, 1, LVIR_LABEL, cell);
            cell.OffsetRect(0, cell.Height() * 3);
        }
        CPoint point = cell.CenterPoint();
        CPoint screen = point;
        grid.ClientToScreen(&screen);
        SetCursorPos(screen.x, screen.y);
        kavo::test::RightClick(grid.GetSafeHwnd(), POINT{point.x, point.y});
    }

    CTreeTestApp m_app;
};

TEST_P(AlarmGridMenuWindowTest, OpensTheSubMenuOfWhatWasHitAndPreviewsItsSource)
{
    const GridMenuCase& c = GetParam();
    {
        kavo::test::CScopedMenuAnswer answer(c.chosen);
        RightClickCell(c.item, c.column);
        ASSERT_EQ(answer.Menus().size(), 1u);
        std::vector<UINT> ids = answer.Menus()[0].ids;
        ids.erase(std::remove(ids.begin(), ids.end(), 0u), ids.end());
        EXPECT_EQ(ids, c.items);
    }
    kavo::test::PumpEvents();
    if (c.deviceId == nullptr) {
        EXPECT_TRUE(m_engine->events.empty());
        return;
    }
    ASSERT_EQ(m_engine->events.size(), 1u);
    const tagAlarmCommand& event = m_engine->events[0];
    EXPECT_EQ(event.type, 100);
    EXPECT_EQ(event.param1, c.kind);
    EXPECT_EQ(event.param2, 1);
    EXPECT_STREQ(event.deviceId, c.deviceId);
    EXPECT_EQ(event.channel, c.channel);
    EXPECT_STREQ(event.tag, "yuyan");
    EXPECT_EQ(event.valid, 0) << "a drill shows the linkage without acting on it";
    EXPECT_EQ(event.deviceClass, 1);
    EXPECT_EQ(std::strlen(event.timeText), 19u);
}

// "SaveToConfig", then the "Order" sub-menu (no command of its own).
const std::vector<UINT> kAlarmInfo = {32796};
const std::vector<UINT> kDeviceInfo = {32801, 32828, 32824};
const std::vector<UINT> kDeviceDis = {32841, 32825};
const std::vector<UINT> kDefend = {32829};

INSTANTIATE_TEST_SUITE_P(
    Cases, AlarmGridMenuWindowTest,
    ::testing::Values(
        GridMenuCase{"NothingHit", -1, 1, 0, kAlarmInfo, nullptr, 0, 0},
        GridMenuCase{"CameraMotionCell", 0, 2, 32801, kDeviceInfo, "C9", 0, 3},
        GridMenuCase{"ExternalRowOfACameraWithoutInputs", 3, 2, 0, kAlarmInfo, nullptr, 0, 0},
        GridMenuCase{"RecorderLossCell", 5, 3, 32801, kDeviceInfo, "D1", 1, 1},
        // The device's own preview is its disconnection, which its rules keep on channel 0.
        GridMenuCase{"RecorderName", 4, 0, 32841, kDeviceDis, "D1", 0, 7},
        GridMenuCase{"RecorderCoverRow", 6, 1, 0, kDefend, nullptr, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlarmGridMenuWindowTest, TheOrderItemsAndButtonsReorderTheGridAndTheMenuShowsTheOrder)
{
    const auto orderChecked = [](HMENU shown) {
        CMenu* menu = CMenu::FromHandle(shown);
        CMenu* order = menu ? menu->GetSubMenu(1) : nullptr;
        std::vector<UINT> checked;
        for (UINT id = CAlarmDlg::kOrderByTreeCommand; order && id <= CAlarmDlg::kOrderByStateCommand; ++id)
            if (order->GetMenuState(id, MF_BYCOMMAND) & MF_CHECKED)
                checked.push_back(id);
        return checked;
    };
    std::vector<UINT> checked;
    {
        kavo::test::CScopedMenuAnswer answer([&](HMENU shown) -> UINT {
            checked = orderChecked(shown);
            return CAlarmDlg::kOrderByNameCommand;
        });
        RightClickCell(-1, 1);
    }
    kavo::test::PumpEvents();
    EXPECT_EQ(checked, std::vector<UINT>{CAlarmDlg::kOrderByTreeCommand});
    EXPECT_EQ(m_dlg.m_deviceOrder, 1);
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemText(0, 0), CString(L"Lobby cam"));
    {
        kavo::test::CScopedMenuAnswer answer([&](HMENU shown) -> UINT {
            checked = orderChecked(shown);
            return 0;
        });
        RightClickCell(-1, 1);
    }
    EXPECT_EQ(checked, std::vector<UINT>{CAlarmDlg::kOrderByNameCommand});
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CAlarmDlg::kOrderByStateButton, BN_CLICKED), 0);
    EXPECT_EQ(m_dlg.m_deviceOrder, 2);
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CAlarmDlg::kOrderByTreeButton, BN_CLICKED), 0);
    EXPECT_EQ(m_dlg.m_deviceOrder, 0);
    EXPECT_EQ(m_dlg.m_deviceGrid.GetItemCount(), 8);
}

// The check mark of a cell's "Defend" item reads the state of that cell's
// source: a host's arm-row switch the host's arming, a zone's cell on the
// by-pass row the zone's by-pass, a channel's cell that kind on that channel.
TEST_F(AlarmGridMenuWindowTest, TheDefendCheckMarkReadsTheArmingOrByPassOfTheCell)
{
    struct Case
    {
        const char* name;
        bool hosts;         // the grid shows the alarm hosts
        bool hostArmed;     // H1 armed for its inputs
        bool zoneBypassed;  // H1's zone 1 by-passed
        int motionChannel;  // D1's channel armed for motion, -2 none
        int item;
        int column;
        bool checked;
    };
    const Case cases[] = {
        {"host arm switch, host armed", true, true, false, -2, 0, 1, true},
        {"host arm switch, only its zone by-passed", true, false, true, -2, 0, 1, false},
        {"zone by-pass cell, zone by-passed", true, false, true, -2, 1, 3, true},
        {"zone by-pass cell, host armed, zone not by-passed", true, true, false, -2, 1, 3, false},
        {"motion cell of channel 1, motion armed there", false, false, false, 1, 4, 3, true},
        {"loss cell of channel 1, motion armed there", false, false, false, 1, 5, 3, false},
        {"motion cell of channel 1, motion armed on channel 0", false, false, false, 0, 4, 3, false},
    };
    IDorvan* module = StandIn(*m_context);
    for (const Case& c : cases) {
        module->ResetArming();
        TreeArmRecord record{};
        std::strcpy(record.deviceId, "H1");
        record.channel = -1;
        record.alarmCode = 2;
        record.deviceClass = 2;
        record.on = true;
        if (c.hostArmed)
            module->SetArming(&record, 1);
        record.channel = 1;
        record.alarmCode = -1;
        if (c.zoneBypassed)
            module->SetDefend(&record, 1);
        std::strcpy(record.deviceId, "D1");
        record.channel = c.motionChannel;
        record.alarmCode = 3;
        record.deviceClass = 1;
        if (c.motionChannel != -2)
            module->SetArming(&record, 1);
        DorvanRunPending(module);
        m_context->m_msgWnd.DrainQueue();
        m_dlg.SendMessage(WM_COMMAND, c.hosts ? CAlarmDlg::kHostsButton : CAlarmDlg::kDevicesButton);
        bool checked = false;
        bool shown = false;
        {
            kavo::test::CScopedMenuAnswer answer([&](HMENU menu) -> UINT {
                CMenu* popup = CMenu::FromHandle(menu);
                for (int position = 0; popup && position < popup->GetMenuItemCount(); ++position)
                    checked = checked || (popup->GetMenuState(position, MF_BYPOSITION) & MF_CHECKED) != 0;
                shown = true;
                return 0;
            });
            RightClickCell(c.item, c.column);
        }
        ASSERT_TRUE(shown) << c.name;
        EXPECT_EQ(checked, c.checked) << c.name;
    }
}

} // namespace
} // namespace alarmcentretest
