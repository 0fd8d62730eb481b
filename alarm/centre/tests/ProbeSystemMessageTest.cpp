// The system message window as the operator uses it: its tabs and columns,
// the places of tab control and list, the rows of a tab with their texts and
// colours, the context menu only for a message in alarm, and the alarm
// events its two commands hand to the engine.

#include "AlarmCentreFixture.h"

#include "alarm/centre/SystemTextInfoDlg.h"
#include "platform/testing/Pump.h"

#include <cstring>

// A rectangle as left, top, right, bottom, so a failure shows it.
static std::string Box(const CRect& rect)
{
    return "(" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ", " + std::to_string(rect.right) +
           ", " + std::to_string(rect.bottom) + ")";
}

namespace alarmcentretest {
namespace {

// The copy stops one byte short of the buffer, so the last byte is left for the terminator. All
// records share one time text, which lets a test check the time column with a fixed string.
tagSystemTextRecord Message(int key, const char* deviceId, int channel, int kind, int state, int tab, int seen = 0)
{
    tagSystemTextRecord record;
    std::strncpy(record.deviceId, deviceId, sizeof(record.deviceId) - 1);
    record.channel = channel;
    record.alarmKind = kind;
    record.state = state;
    record.tab = tab;
    record.seen = seen;
    record.key = key;
    record.timeText = L"2026-12-12 10:00:00";
    return record;
}

// The messages are put straight into the window's map, and a test then calls SelectTab to get the
// rows built. Clicks and tab changes are sent as the notifications the controls would send, so the
// window's own handlers do the work.
class ProbeSystemMessageTest : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        // A failed assertion in the set-up makes the test framework skip the test body, so no test
        // runs against a window that was not created.
        ASSERT_TRUE(m_window.Create(CSystemTextInfoDlg::IDD, nullptr));
        // Each case has its record: 1 is in alarm and unseen, 2 is no longer in alarm and already
        // seen, 3 comes from a camera, and 4 names a device that is not in the tree. The map key
        // and the record's own key agree.
        m_window.m_messages = {{1, Message(1, "D1", 0, 1, 1, 1)},
                               {2, Message(2, "D1", 1, 4, 0, 2, 1)},
                               {3, Message(3, "C9", 0, 4, 1, 2)},
                               {4, Message(4, "GONE", 0, 3, 1, 3)}};
    }
    // The window goes first, while the fixture it was created under is still in place.
    void TearDown() override
    {
        m_window.DestroyWindow();
        AlarmCentreFixture::TearDown();
    }
    // Setting the selection from code does not make a tab control send TCN_SELCHANGE, so the
    // notification is sent by hand. The selection is set before it, so a handler that asks the
    // control finds the new tab.
    void SelectTab(int tab)
    {
        m_window.m_tabs.SetCurSel(tab);
        NMHDR header{};
        header.hwndFrom = m_window.m_tabs.GetSafeHwnd();
        header.idFrom = CSystemTextInfoDlg::kTabsId;
        header.code = TCN_SELCHANGE;
        m_window.SendMessage(WM_NOTIFY, CSystemTextInfoDlg::kTabsId, reinterpret_cast<LPARAM>(&header));
    }
    // Selects the row before the notification, as a real right click would. It does not deselect
    // other rows, so a second click in one test has to clear the earlier selection itself.
    void RightClick(int row)
    {
        NMITEMACTIVATE click{};
        click.hdr.hwndFrom = m_window.m_list.GetSafeHwnd();
        click.hdr.idFrom = CSystemTextInfoDlg::kListId;
        click.hdr.code = NM_RCLICK;
        click.iItem = row;
        click.iSubItem = 0;
        m_window.m_list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        m_window.SendMessage(WM_NOTIFY, CSystemTextInfoDlg::kListId, reinterpret_cast<LPARAM>(&click));
    }

    CSystemTextInfoDlg m_window;
};

TEST_F(ProbeSystemMessageTest, TabsColumnsAndTheirPlaces)
{
    // A fatal check, because the loop below reads the tabs by index.
    ASSERT_EQ(5, m_window.m_tabs.GetItemCount());
    const wchar_t* tabs[] = {L"所有信息", L"视频丢失", L"视频遮挡", L"移动侦测", L"外部报警"};
    for (int i = 0; i < 5; ++i) {
        wchar_t text[64] = {};
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        ASSERT_TRUE(m_window.m_tabs.GetItem(i, &item));
        EXPECT_EQ(CString(tabs[i]), CString(text)) << i;
    }
    EXPECT_EQ(0, m_window.m_tabs.GetCurSel());
    const wchar_t* titles[] = {L"NO.", L"时间", L"事件描述"};
    const int widths[] = {80, 140, 330};
    for (int c = 0; c < 3; ++c) {
        wchar_t text[64] = {};
        LVCOLUMN column{};
        column.mask = LVCF_TEXT;
        column.pszText = text;
        column.cchTextMax = 64;
        ASSERT_TRUE(m_window.m_list.GetColumn(c, &column));
        EXPECT_EQ(CString(titles[c]), CString(text));
        EXPECT_EQ(widths[c], m_window.m_list.GetColumnWidth(c));
    }
    EXPECT_TRUE(m_window.m_list.GetExtendedStyle() & LVS_EX_FULLROWSELECT);
    CString caption;
    m_window.GetWindowText(caption);
    EXPECT_EQ(CString(L"消息"), caption);

    // The given size is that of the whole window, while the controls are placed in the client
    // area. The expected places are therefore worked out from the client rectangle, with 25 pixels
    // for the tabs and the rest for the list.
    m_window.SetWindowPos(nullptr, 0, 0, 600, 400, SWP_NOZORDER | SWP_NOACTIVATE);
    CRect client;
    m_window.GetClientRect(&client);
    CRect tabsRect;
    m_window.m_tabs.GetWindowRect(&tabsRect);
    // GetWindowRect answers in screen coordinates, so the rectangle is moved into the window's own
    // before comparing.
    m_window.ScreenToClient(&tabsRect);
    EXPECT_EQ(Box(CRect(0, 0, client.Width(), 25)), Box(tabsRect));
    CRect listRect;
    m_window.m_list.GetWindowRect(&listRect);
    m_window.ScreenToClient(&listRect);
    // Noted mend: the list ends at the window's bottom edge, not 25 pixels below it.
    EXPECT_EQ(Box(CRect(0, 25, client.Width(), client.Height())), Box(listRect));
}

TEST_F(ProbeSystemMessageTest, TabZeroListsEveryShownRecordAndTabTwoOnlyItsOwn)
{
    SelectTab(0);
    ASSERT_EQ(3, m_window.m_list.GetItemCount()) << "the record of a device gone gives no row";
    EXPECT_EQ(CString(L"1"), m_window.m_list.GetItemText(0, 0));
    EXPECT_EQ(CString(L"3"), m_window.m_list.GetItemText(2, 0));
    EXPECT_EQ(CString(L"2026-12-12 10:00:00"), m_window.m_list.GetItemText(0, 1));
    EXPECT_EQ(CString(L"报警(视频丢失)! 设备: Yard DVR, 通道: Gate 1"), m_window.m_list.GetItemText(0, 2));
    // Message 2 has state 0, so its text takes the form for an alarm that has gone, while the rows
    // in alarm use the plain form.
    EXPECT_EQ(CString(L"报警消失(视频遮挡)! 设备: Yard DVR, 通道: Gate 2"), m_window.m_list.GetItemText(1, 2));
    // The item data holds the message key, not the row number. On tab 2 rows 0 and 1 carry keys 2
    // and 3, so code that works on a row must go through this value.
    EXPECT_EQ(1u, m_window.m_list.GetItemData(0));
    // Colours are looked up by row and follow the kind of alarm: row 0 with kind 1 is green, row 2
    // with kind 4 is blue.
    const tagRowColor* colour = m_window.m_list.FindColor(0);
    ASSERT_NE(nullptr, colour);
    EXPECT_EQ(RGB(0, 94, 0), colour->textColor[2]);
    EXPECT_EQ(RGB(255, 255, 255), colour->backColor[2]);
    const tagRowColor* cover = m_window.m_list.FindColor(2);
    ASSERT_NE(nullptr, cover);
    EXPECT_EQ(RGB(0, 0, 255), cover->textColor[0]);

    SelectTab(2);
    EXPECT_EQ(2, m_window.m_currentTab);
    ASSERT_EQ(2, m_window.m_list.GetItemCount());
    EXPECT_EQ(2u, m_window.m_list.GetItemData(0));
    EXPECT_EQ(3u, m_window.m_list.GetItemData(1));
    EXPECT_EQ(CString(L"报警(视频遮挡)! 设备: Lobby cam, 通道: Lobby cam"), m_window.m_list.GetItemText(1, 2))
        << "an IPC's channel is named by the device";
}

TEST_F(ProbeSystemMessageTest, TheMenuIsTrackedOnlyForAMessageInAlarmAndItsCommandsPushTheAlarm)
{
    SelectTab(0);
    {
        // The scoped answer stands in for the operator's choice and must live until the pump is
        // done, so each half of the test has its own block and its own record of menus.
        kavo::test::CScopedMenuAnswer menu(CSystemTextInfoDlg::kConfirmCommand);
        RightClick(1);
        kavo::test::PumpEvents();
        EXPECT_TRUE(menu.Menus().empty()) << "a message no longer in alarm";
        EXPECT_EQ(1, m_window.m_messages[2].seen);
    }
    {
        kavo::test::CScopedMenuAnswer menu(CSystemTextInfoDlg::kConfirmCommand);
        // Row 1 is still selected from the first right click. Without this both rows would be
        // selected when row 0 is clicked.
        m_window.m_list.SetItemState(1, 0, LVIS_SELECTED);
        RightClick(0);
        kavo::test::PumpEvents();
        ASSERT_EQ(1u, menu.Menus().size());
        // This record started unseen, so the right click itself marks it as seen.
        EXPECT_EQ(1, m_window.m_messages[1].seen);
        const std::vector<UINT> ids = {10014, 10015};
        EXPECT_EQ(ids, menu.Menus()[0].ids);
        const std::vector<CString> texts = {L"确认报警", L"执行联动"};
        EXPECT_EQ(texts, menu.Menus()[0].texts);
    }
    // Just one event after both clicks: the row without a menu pushed nothing, although its answer
    // was prepared too.
    ASSERT_EQ(1u, m_engine->events.size());
    const tagAlarmCommand& confirm = m_engine->events[0];
    EXPECT_EQ(100, confirm.type);
    EXPECT_EQ(1, confirm.param1);
    EXPECT_EQ(3, confirm.param2);
    EXPECT_STREQ("D1", confirm.deviceId);
    EXPECT_EQ(0, confirm.channel);
    EXPECT_STREQ("", confirm.timeText);
    EXPECT_STREQ("", confirm.tag);
    EXPECT_EQ(0, confirm.valid);
    EXPECT_EQ(0, confirm.deviceClass);

    // Sent without a new right click, so it acts on the message chosen before. The two commands
    // differ in param2, which is 3 for confirming and 1 for the linkage.
    m_window.SendMessage(WM_COMMAND, CSystemTextInfoDlg::kLinkageCommand, 0);
    ASSERT_EQ(2u, m_engine->events.size());
    EXPECT_EQ(1, m_engine->events[1].param2);
    EXPECT_EQ(1, m_engine->events[1].param1);
}

// Both flags and the window are switched on first, so the zeros and the hidden state can only come
// from the close message.
TEST_F(ProbeSystemMessageTest, ClosingClearsTheShownFlagsAndHidesIt)
{
    m_window.m_shown = 1;
    m_window.m_visible = 1;
    m_window.ShowWindow(SW_SHOW);
    m_window.SendMessage(WM_CLOSE);
    EXPECT_EQ(0, m_window.m_shown);
    EXPECT_EQ(0, m_window.m_visible);
    EXPECT_FALSE(m_window.IsWindowVisible());
}

} // namespace
} // namespace alarmcentretest
