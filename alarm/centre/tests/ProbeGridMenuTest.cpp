// Blind probes of the device grid's context menu: which sub-menu a right
// click opens and what it remembers, the linkage preview event, and the new
// task that "SaveToConfig" prepares.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "alarm/centre/SaveToConfig.h"
#include "organisation/tests/TreeTestWorld.h"
#include "platform/testing/Pump.h"
#include "platform/win/Cursor.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/UiHook.h"

#include <algorithm>
#include <cwchar>

namespace alarmcentretest {
namespace {

using namespace kavo::test;

class ProbeGridMenu : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        m_app.allRights = true;
    }
    // A right click with the pointer at that client point of the grid.
    void RightClickAt(POINT point)
    {
        // The pointer is moved as well as the message sent, so that the cursor position and the
        // message name the same place. SetCursorPos needs screen coordinates; the message keeps
        // the client point.
        CPoint screen = point;
        m_dlg.m_deviceGrid.ClientToScreen(&screen);
        SetCursorPos(screen.x, screen.y);
        RightClick(m_dlg.m_deviceGrid.GetSafeHwnd(), point);
    }
    CTreeTestApp m_app;
    void Show()
    {
        m_dlg.ResetView();
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    // The result is in the grid's client coordinates, as RightClickAt expects them.
    POINT CellCentre(int item, int column)
    {
        CRect cell;
        m_dlg.m_deviceGrid.GetSubItemRect(item, column, LVIR_LABEL, cell);
        return cell.CenterPoint();
    }
    static bool Has(const CScopedMenuAnswer::Shown& menu, UINT id)
    {
        return std::find(menu.ids.begin(), menu.ids.end(), id) != menu.ids.end();
    }
    static tagAlarmTask Task(int id, const wchar_t* name)
    {
        tagAlarmTask task;
        task.id = id;
        // At most 31 characters are copied, and a shorter name is filled up with zeros to that
        // length.
        std::wcsncpy(task.name, name, 31);
        return task;
    }
};

// Rows: "Lobby cam" (IPC) 0..3, "Yard DVR" 4..7 with channels in columns 2 and 3.
TEST_F(ProbeGridMenu, ChannelCellOpensDeviceInfoAndPreviewPushesADrillEvent)
{
    Show();
    // Events from setting up are dropped, so that the single event expected below can only come
    // from the menu command.
    m_engine->events.clear();
    {
        // The answer has to be in place before the click, since the menu asks for a choice as soon
        // as it opens. It picks 32801 here and records each menu shown.
        CScopedMenuAnswer answer(32801u);
        RightClickAt(CellCentre(5, 3)); // video loss, channel 1
        PumpEvents();
        ASSERT_EQ(answer.Menus().size(), 1u);
        const auto& menu = answer.Menus()[0];
        EXPECT_TRUE(Has(menu, 32801));
        EXPECT_TRUE(Has(menu, 32828));
        EXPECT_TRUE(Has(menu, 32824));
        ASSERT_EQ(menu.texts.size(), 3u);
        EXPECT_EQ(menu.texts[0], CString(L"RelatePre"));
        EXPECT_EQ(menu.texts[1], CString(L"Linkage"));
    }
    // Events are pumped once more after the answer has gone, so that work the command left in the
    // queue is done before the events are counted.
    PumpEvents();
    ASSERT_EQ(m_engine->events.size(), 1u);
    const tagAlarmCommand& event = m_engine->events[0];
    EXPECT_EQ(event.type, 100);
    EXPECT_EQ(event.param1, 1);
    EXPECT_EQ(event.param2, 1);
    EXPECT_STREQ(event.deviceId, "D1");
    EXPECT_STREQ(event.tag, "yuyan");
    EXPECT_EQ(event.channel, 1);
    EXPECT_EQ(event.valid, 0);
    EXPECT_EQ(event.deviceClass, 1);
    // Only the length of the time text is checked, not its content.
    EXPECT_EQ(std::strlen(event.timeText), 19u);
}

TEST_F(ProbeGridMenu, OutsideEveryItemOpensAlarmInfoWithTheOrderChecked)
{
    Show();
    // Choosing an order first gives the menu a known item to tick: 32799 must be checked and 32798
    // not.
    m_dlg.SendMessage(WM_COMMAND, 32799, 0); // by name
    CScopedMenuAnswer answer(0u);
    CRect client;
    m_dlg.m_deviceGrid.GetClientRect(&client);
    // The point lies 3 above the grid's bottom edge, below the rows of the two devices, so the
    // click hits no item.
    RightClickAt(CPoint(client.left + 20, client.bottom - 3));
    PumpEvents();
    ASSERT_EQ(answer.Menus().size(), 1u);
    EXPECT_TRUE(Has(answer.Menus()[0], 32796)) << "SaveToConfig";
    // The order items sit one level deeper: they are the second entry of the grid menu's first
    // sub-menu. The state is read after the menu has been shown, when its check marks are set.
    CMenu* order = m_dlg.m_gridMenu.GetSubMenu(0)->GetSubMenu(1);
    ASSERT_NE(order, nullptr);
    EXPECT_NE(order->GetMenuState(32799, MF_BYCOMMAND) & MF_CHECKED, 0u);
    EXPECT_EQ(order->GetMenuState(32798, MF_BYCOMMAND) & MF_CHECKED, 0u);
}

TEST_F(ProbeGridMenu, ExternalRowOfAnIpcWithoutInputsOpensAlarmInfo)
{
    Show();
    CScopedMenuAnswer answer(0u);
    // Row 3 is the IPC's "OuterAlarm" row. Its cell in column 2 must not open the channel menu
    // with 32801 but the same one as a click outside every item.
    RightClickAt(CellCentre(3, 2));
    PumpEvents();
    ASSERT_EQ(answer.Menus().size(), 1u);
    EXPECT_TRUE(Has(answer.Menus()[0], 32796));
    EXPECT_FALSE(Has(answer.Menus()[0], 32801));
}

TEST_F(ProbeGridMenu, WholeRowClickOpensTheLinkageItem)
{
    Show();
    CScopedMenuAnswer answer(0u);
    RightClickAt(CellCentre(4, 1)); // recorder's motion row, "Type" column
    PumpEvents();
    ASSERT_EQ(answer.Menus().size(), 1u);
    // The whole id list is compared, so an additional item would fail the test too.
    ASSERT_EQ(answer.Menus()[0].ids, (std::vector<UINT>{32829}));
    EXPECT_EQ(answer.Menus()[0].texts[0], CString(L"Linkage"));
}

TEST_F(ProbeGridMenu, DeviceNameClickOpensDeviceDis)
{
    Show();
    CScopedMenuAnswer answer(0u);
    // Same row as in the test before, but column 0: the name column opens a menu of its own with
    // two items.
    RightClickAt(CellCentre(4, 0));
    PumpEvents();
    ASSERT_EQ(answer.Menus().size(), 1u);
    EXPECT_EQ(answer.Menus()[0].ids, (std::vector<UINT>{32841, 32825}));
}

TEST_F(ProbeGridMenu, SaveToConfigTakesTheLowestFreeIdAndAFreeSubzoneName)
{
    // Ids 0, 1, 3 and 4 are taken, so the lowest free one is 2. The name counts from 1, which
    // makes it "Subzone3" for id 2.
    for (int id : {0, 1, 3, 4})
        m_engine->tasks[id] = Task(id, L"T");
    Show();
    m_dlg.SendMessage(WM_COMMAND, 32796, 0);
    ASSERT_NE(m_dlg.m_saveToConfig, nullptr);
    EXPECT_EQ(m_dlg.m_saveToConfig->m_task.id, 2);
    EXPECT_STREQ(m_dlg.m_saveToConfig->m_task.name, L"Subzone3");
    EXPECT_EQ(m_dlg.m_saveToConfig->m_task.used, 0);
    EXPECT_EQ(m_dlg.m_saveToConfig->m_task.show, 0);
    EXPECT_TRUE(m_dlg.m_saveToConfig->IsWindowVisible());
    EXPECT_TRUE(m_boxes.MessageBoxes().empty());
}

TEST_F(ProbeGridMenu, SaveToConfigSkipsATakenName)
{
    for (int id : {0, 1, 3, 4})
        m_engine->tasks[id] = Task(id, L"T");
    // Task 4 now has the name that id 2 would get. The id stays 2 and only the name moves on to
    // "Subzone4", so the number in a name need not be the id plus one.
    m_engine->tasks[4] = Task(4, L"Subzone3");
    Show();
    m_dlg.SendMessage(WM_COMMAND, 1186, 0); // the button leads to the same command
    ASSERT_NE(m_dlg.m_saveToConfig, nullptr);
    EXPECT_EQ(m_dlg.m_saveToConfig->m_task.id, 2);
    EXPECT_STREQ(m_dlg.m_saveToConfig->m_task.name, L"Subzone4");
}

TEST_F(ProbeGridMenu, SaveToConfigRefusesBeyondTheIdTable)
{
    struct Case
    {
        const char* label;
        std::vector<int> ids;
    };
    std::vector<int> all(256);
    for (int id = 0; id < 256; ++id)
        all[id] = id;
    // The two cases reach the refusal differently: in the first only two tasks exist and id 1 is
    // free, but 256 lies above the table's last id 255; in the second every id from 0 to 255 is in
    // use.
    const Case cases[] = {{"id above 255", {0, 256}}, {"all 256 taken", all}};
    for (const Case& c : cases) {
        // Both cases share one engine, so the tasks of the first are removed before the second
        // sets its own.
        m_engine->tasks.clear();
        for (int id : c.ids)
            m_engine->tasks[id] = Task(id, L"T");
        Show();
        // The recorded boxes add up over the cases, so each case compares with the count taken
        // just before its command.
        const size_t before = m_boxes.MessageBoxes().size();
        m_dlg.SendMessage(WM_COMMAND, 32796, 0);
        const auto boxes = m_boxes.MessageBoxes();
        ASSERT_EQ(boxes.size(), before + 1) << c.label;
        EXPECT_EQ(boxes.back().text, CString(L"Config Number can not more than 256!")) << c.label;
        EXPECT_EQ(boxes.back().caption, CString(L"System Prompt")) << c.label;
        // The mask leaves only the icon bits of the box type, so the buttons chosen do not matter.
        EXPECT_EQ(boxes.back().type & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING)) << c.label;
        // Both outcomes are accepted: the dialog was never created, or it exists but is hidden.
        // The pointer is tested first because it may be null.
        EXPECT_FALSE(m_dlg.m_saveToConfig && m_dlg.m_saveToConfig->IsWindowVisible()) << c.label;
    }
}

} // namespace
} // namespace alarmcentretest
