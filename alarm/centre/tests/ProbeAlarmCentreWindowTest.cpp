// Blind probes of the alarm centre window as a whole: what initialisation
// builds, closing and hiding, pop-up placement, the grid menu texts, and the
// keyboard and mouse filter in front of the window's controls.

#include "alarm/centre/tests/AlarmCentreFixture.h"

#include "platform/testing/Pump.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Menu.h"

namespace alarmcentretest {
namespace {

using namespace kavo::test;

// Drives the alarm centre window through WM_COMMAND ids, hand-built messages and direct calls,
// then checks its fields, menus, columns and rectangles. Show gives a test a visible 1024 x 768
// window with a reset view, Filter puts one message in front of the window's controls, and
// MenuText reads a menu item by position. Commands go through SendMessage and have run when the
// call returns; an action that posts a message needs PumpEvents before its result can be checked.
class ProbeAlarmCentreWindow : public AlarmCentreFixture
{
protected:
    void Show()
    {
        m_dlg.ResetView();
        m_dlg.SetWindowPos(nullptr, 0, 0, 1024, 768, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    }
    // Calls PreTranslateMessage directly, so the message is never dispatched to the target and
    // only the filter's own effect shows. A TRUE result means the filter consumed the message.
    BOOL Filter(HWND target, UINT message, WPARAM wParam, LPARAM lParam = 0)
    {
        MSG msg{};
        msg.hwnd = target;
        msg.message = message;
        msg.wParam = wParam;
        msg.lParam = lParam;
        return m_dlg.PreTranslateMessage(&msg);
    }
    // A null popup gives an empty string, so a missing submenu fails as a text mismatch instead of
    // ending the run.
    CString MenuText(CMenu* popup, int position)
    {
        CString text;
        if (popup)
            popup->GetMenuString(position, text, MF_BYPOSITION);
        return text;
    }
};

TEST_F(ProbeAlarmCentreWindow, TaskAndPlanAndGridColumnsHaveTheirTitlesAndWidths)
{
    struct Column
    {
        CListCtrl* list;
        int index;
        const wchar_t* title;
        int width;
    };
    // A numbered grid column stands one index above its title, because Devicelist and Type take 0
    // and 1: index 17 reads "16". The samples at 17 and 18 stand on both sides of the step in
    // width from 30 to 40.
    const Column columns[] = {
        {&m_dlg.m_alarmList, 0, L"NO.", 40},          {&m_dlg.m_alarmList, 1, L"flag", 40},
        {&m_dlg.m_alarmList, 2, L"time", 140},        {&m_dlg.m_alarmList, 3, L"Status", 60},
        {&m_dlg.m_taskList, 0, L"AlarmArea", 140},    {&m_dlg.m_taskList, 1, L"Show", 50},
        {&m_dlg.m_taskList, 2, L"AlarmArm", 50},      {&m_dlg.m_deviceGrid, 0, L"Devicelist", 90},
        {&m_dlg.m_deviceGrid, 1, L"Type", 130},       {&m_dlg.m_deviceGrid, 17, L"16", 30},
        {&m_dlg.m_deviceGrid, 18, L"17", 40},         {&m_dlg.m_deviceGrid, 33, L"32", 40},
    };
    for (const Column& column : columns) {
        LVCOLUMN info{};
        wchar_t text[64] = {};
        // Only the text is requested here; the width is read separately with GetColumnWidth.
        info.mask = LVCF_TEXT;
        info.pszText = text;
        info.cchTextMax = 64;
        ASSERT_TRUE(column.list->GetColumn(column.index, &info)) << CStringA(column.title).GetString();
        EXPECT_STREQ(text, column.title);
        EXPECT_EQ(column.list->GetColumnWidth(column.index), column.width) << CStringA(column.title).GetString();
    }
    EXPECT_EQ(m_dlg.m_deviceGrid.GetHeaderCtrl()->GetItemCount(), 34) << "Devicelist, Type and 1..32";
    EXPECT_EQ(m_dlg.m_planList.GetHeaderCtrl()->GetItemCount(), 2) << "ArmPlan and running";
}

TEST_F(ProbeAlarmCentreWindow, DefendItemsOfTheGridMenuReadLinkageAndHostAndIdmsMenusAreRetitled)
{
    // popup 1: "RelatePre", "Linkage", "ConfigRelate"; popup 2: "RelatePre", "ClearHost", "ConfigRelate"
    EXPECT_EQ(MenuText(m_dlg.m_gridMenu.GetSubMenu(1), 1), CString(L"Linkage"));
    EXPECT_EQ(MenuText(m_dlg.m_gridMenu.GetSubMenu(2), 1), CString(L"ClearHost"));
    EXPECT_EQ(MenuText(m_dlg.m_gridMenu.GetSubMenu(4), 0), CString(L"Linkage"));
    EXPECT_EQ(MenuText(m_dlg.m_gridMenu.GetSubMenu(0), 0), CString(L"SaveToConfig"));
    // Order is a popup nested at position 1 of popup 0. The outer null check lets a missing popup
    // 0 reach the ASSERT below as a null order.
    CMenu* order = m_dlg.m_gridMenu.GetSubMenu(0) ? m_dlg.m_gridMenu.GetSubMenu(0)->GetSubMenu(1) : nullptr;
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(MenuText(m_dlg.m_gridMenu.GetSubMenu(0), 1), CString(L"Order"));
    EXPECT_EQ(MenuText(order, 0), CString(L"ByTree"));
    EXPECT_EQ(MenuText(order, 2), CString(L"ByState"));
    const wchar_t* host[] = {L"RelatePre", L"Linkage", L"ClearHost", L"ConfigRelate"};
    // Compares just the first four positions, so items appended after them would not fail the
    // test.
    for (int position = 0; position < 4; ++position)
        EXPECT_EQ(MenuText(m_dlg.m_hostMenu.GetSubMenu(0), position), CString(host[position]));
    const wchar_t* idms[] = {L"DisRelatePre",    L"iDmsRelatePre",    L"Linkage",
                             L"DisRelateConfig", L"iDmsRelateConfig", L"AlarmDetailInfo"};
    for (int position = 0; position < 6; ++position)
        EXPECT_EQ(MenuText(m_dlg.m_idmsMenu.GetSubMenu(0), position), CString(idms[position]));
}

TEST_F(ProbeAlarmCentreWindow, CloseResetsTheViewStateWhileTheHideButtonKeepsIt)
{
    Show();
    m_dlg.SendMessage(WM_COMMAND, 1198, 0); // alarm hosts
    m_dlg.SendMessage(WM_COMMAND, 32799, 0); // order by name
    ASSERT_EQ(m_dlg.m_deviceKind, 1);
    ASSERT_EQ(m_dlg.m_deviceOrder, 1);

    // Hiding is finished when SendMessage returns, so no pump is needed before the checks.
    m_dlg.SendMessage(WM_COMMAND, 1099, 0);
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    EXPECT_EQ(m_dlg.m_isShown, FALSE);
    EXPECT_EQ(m_dlg.m_deviceKind, 1) << "the hide button only hides";
    EXPECT_EQ(m_dlg.m_deviceOrder, 1);

    Show();
    m_dlg.SendMessage(WM_COMMAND, 1098, 0); // posts WM_CLOSE
    // The close command only queues WM_CLOSE; without this pump the window would still be in its
    // state from before the close.
    PumpEvents();
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    EXPECT_EQ(m_dlg.m_isShown, FALSE);
    EXPECT_EQ(m_dlg.m_isPoppedUp, FALSE);
    EXPECT_EQ(m_dlg.m_deviceKind, 0);
    EXPECT_EQ(m_dlg.m_deviceOrder, 0);
    EXPECT_EQ(m_dlg.m_gridView, 0);
    EXPECT_EQ(m_dlg.m_infoSize, 0);
}

TEST_F(ProbeAlarmCentreWindow, PopUpOfAShownWindowChangesNeitherPlaceNorView)
{
    m_dlg.PopUpWindow();
    ASSERT_TRUE(m_dlg.m_isShown);
    EXPECT_TRUE(m_dlg.m_isPoppedUp);
    // The size differs from the 1024 x 768 of a freshly placed pop-up, so a second placement at
    // that size would show in the rectangle comparison.
    m_dlg.SetWindowPos(nullptr, 13, 17, 700, 500, SWP_NOZORDER | SWP_NOACTIVATE);
    m_dlg.SendMessage(WM_COMMAND, 1174, 0); // "Detect": filter 3
    ASSERT_EQ(m_dlg.m_alarmFilter, 3);
    CRect before;
    m_dlg.GetWindowRect(&before);

    m_dlg.PopUpWindow();
    CRect after;
    m_dlg.GetWindowRect(&after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(m_dlg.m_alarmFilter, 3) << "no ResetView on a shown window";
}

TEST_F(ProbeAlarmCentreWindow, PopUpPlaceFollowsMonitorThenFullScreenThenPanel)
{
    tagAlarmPopUpPlace place;
    place.monitorFound = true;
    place.monitor = {1600, 0, 3520, 1080};
    // Set although a monitor was found, so that the first expectation also proves that the monitor
    // outranks the full-screen panel.
    place.panelFullScreen = true;
    place.primaryScreen = {0, 0, 1600, 1000};
    place.panel = {5, 6, 805, 606};
    // Centred on the monitor: (1920 - 1024) / 2 = 448 from its left edge at 1600, and (1080 - 768)
    // / 2 = 156 from its top.
    EXPECT_EQ(AlarmPopUpRect(place), CRect(1600 + 448, 156, 1600 + 448 + 1024, 156 + 768));

    place.monitorFound = false;
    // Centred on the primary screen: (1600 - 1024) / 2 = 288 and (1000 - 768) / 2 = 116.
    EXPECT_EQ(AlarmPopUpRect(place), CRect(288, 116, 288 + 1024, 116 + 768));

    place.panelFullScreen = false;
    EXPECT_EQ(AlarmPopUpRect(place), CRect(5, 6, 805, 606)) << "exactly the panel, whatever its size";
}

TEST_F(ProbeAlarmCentreWindow, EnterAndListArrowsAreSwallowed)
{
    Show();
    // A dialog would normally turn Enter into its default command, which can close it, so the
    // filter has to consume the key first.
    EXPECT_TRUE(Filter(m_dlg.GetSafeHwnd(), WM_KEYDOWN, VK_RETURN));
    EXPECT_TRUE(Filter(m_dlg.m_alarmList.GetSafeHwnd(), WM_KEYDOWN, VK_RETURN));
    // The arrows are tested on the three lists only; the device grid is not part of this rule.
    for (HWND list : {m_dlg.m_alarmList.GetSafeHwnd(), m_dlg.m_taskList.GetSafeHwnd(), m_dlg.m_planList.GetSafeHwnd()}) {
        EXPECT_TRUE(Filter(list, WM_KEYDOWN, VK_UP));
        EXPECT_TRUE(Filter(list, WM_KEYDOWN, VK_DOWN));
    }
    EXPECT_TRUE(m_dlg.IsWindowVisible()) << "Enter never closes the window";
}

TEST_F(ProbeAlarmCentreWindow, EscIsSwallowedAndRestoresOnlyAMaximisedWindow)
{
    Show();
    // Esc normally cancels a dialog. On a window that is not maximised it must be consumed with no
    // effect at all.
    EXPECT_TRUE(Filter(m_dlg.GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE));
    EXPECT_FALSE(m_dlg.m_isMaximised);
    EXPECT_TRUE(m_dlg.IsWindowVisible());

    // Command 1100 maximises here, so the second Esc has something to restore.
    m_dlg.SendMessage(WM_COMMAND, 1100, 0);
    ASSERT_TRUE(m_dlg.m_isMaximised);
    EXPECT_TRUE(Filter(m_dlg.GetSafeHwnd(), WM_KEYDOWN, VK_ESCAPE));
    EXPECT_FALSE(m_dlg.m_isMaximised);
}

TEST_F(ProbeAlarmCentreWindow, WheelHidesTheSwitchAndKeepsOneTimerTwo)
{
    Show();
    // The high word of wParam holds the signed wheel distance, 120 for one notch; the low word
    // holds the key flags, here none.
    Filter(m_dlg.m_deviceGrid.GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, 120));
    EXPECT_EQ(m_dlg.m_wheelTimer, 2);
    Filter(m_dlg.m_deviceGrid.GetSafeHwnd(), WM_MOUSEWHEEL, MAKEWPARAM(0, -120));
    // A second notch in the other direction must leave the same timer id in place instead of
    // adding another timer.
    EXPECT_EQ(m_dlg.m_wheelTimer, 2);
    EXPECT_FALSE(IsVisible(FindChildById(m_dlg.m_deviceGrid.GetSafeHwnd(), 1181)));
}

TEST_F(ProbeAlarmCentreWindow, GridTooltipIsEmptyBelowTheLastRow)
{
    Show();
    CRect client;
    m_dlg.m_deviceGrid.GetClientRect(&client);
    // The point lies 3 pixels above the grid's bottom edge, which must be below the last row for
    // the test to mean anything.
    EXPECT_EQ(HoverTip(m_dlg.m_deviceGrid.GetSafeHwnd(), CPoint(client.left + 20, client.bottom - 3)), CString());
}

} // namespace
} // namespace alarmcentretest
