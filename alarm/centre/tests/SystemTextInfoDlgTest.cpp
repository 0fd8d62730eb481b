// The system message window: its tabs, columns and layout, the row of a
// message, the tabs' rows, the seen mark, the alarm events of its two
// commands and what hides it.

#include "AlarmCentreFixture.h"

#include "alarm/centre/SystemTextInfoDlg.h"
#include "platform/testing/Pump.h"

#include <functional>
#include <utility>

namespace alarmcentretest {
namespace {

// Builds a record with a fixed time and leaves seen as the type initialises it. Kind and tab are
// separate numbers: kind 4, for instance, belongs to tab 2.
tagSystemTextRecord Message(int key, const char* deviceId, int channel, int kind, int state, int tab)
{
    tagSystemTextRecord record;
    CopyAlarmText(record.deviceId, deviceId);
    record.channel = channel;
    record.alarmKind = kind;
    record.state = state;
    record.tab = tab;
    record.key = key;
    record.timeText = L"2026-12-12 10:00:00";
    return record;
}

// The window is created on its own and its records are put straight into m_messages.m_messages,
// keyed as the records themselves are. ShowTab() turns them into rows, and the tests act on those
// rows by message or mouse.
class SystemTextInfoDlgTest : public AlarmCentreFixture
{
protected:
    void SetUp() override
    {
        AlarmCentreFixture::SetUp();
        ASSERT_TRUE(m_messages.Create(CSystemTextInfoDlg::IDD, nullptr));
        // Three records come from known devices and the fourth from one the directory does not
        // hold. Two belong to tab 2, one with its alarm gone (state 0) and one still in alarm
        // (state 1).
        m_messages.m_messages = {{1, Message(1, "D1", 0, 1, 1, 1)},
                                 {2, Message(2, "D1", 1, 4, 0, 2)},
                                 {3, Message(3, "C9", 0, 4, 1, 2)},
                                 {4, Message(4, "GONE", 0, 3, 1, 3)}};
    }

    void TearDown() override
    {
        // Destroyed while the fixture is still set up, because the member object itself lives on
        // past TearDown().
        m_messages.DestroyWindow();
        AlarmCentreFixture::TearDown();
    }

    CSystemTextInfoDlg m_messages;
};

TEST_F(SystemTextInfoDlgTest, OpensWithItsTabsColumnsAndCaptionAndKeepsTheListInsideOnResize)
{
    CString caption;
    m_messages.GetWindowText(caption);
    EXPECT_EQ(caption, CString(L"消息"));
    const wchar_t* tabs[] = {L"所有信息", L"视频丢失", L"视频遮挡", L"移动侦测", L"外部报警"};
    ASSERT_EQ(m_messages.m_tabs.GetItemCount(), 5);
    for (int i = 0; i < 5; ++i) {
        // The buffer is cleared for each tab, so no text is left over from the one before;
        // cchTextMax counts the terminator.
        wchar_t text[64] = {};
        TCITEM item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        ASSERT_TRUE(m_messages.m_tabs.GetItem(i, &item));
        EXPECT_EQ(CString(text), CString(tabs[i])) << i;
    }
    EXPECT_EQ(m_messages.m_tabs.GetCurSel(), 0);
    const wchar_t* titles[] = {L"NO.", L"时间", L"事件描述"};
    const int widths[] = {80, 140, 330};
    for (int c = 0; c < 3; ++c) {
        wchar_t text[64] = {};
        LVCOLUMN column{};
        column.mask = LVCF_TEXT;
        column.pszText = text;
        column.cchTextMax = 64;
        ASSERT_TRUE(m_messages.m_list.GetColumn(c, &column));
        EXPECT_EQ(CString(text), CString(titles[c]));
        EXPECT_EQ(m_messages.m_list.GetColumnWidth(c), widths[c]);
    }
    EXPECT_TRUE(m_messages.m_list.GetExtendedStyle() & LVS_EX_FULLROWSELECT);

    m_messages.SetWindowPos(nullptr, 0, 0, 600, 400, SWP_NOZORDER | SWP_NOACTIVATE);
    // The expected places are worked out from the client area, which the frame makes smaller than
    // the 600 by 400 set above.
    CRect client;
    m_messages.GetClientRect(&client);
    // GetWindowRect() answers in screen coordinates, so the rectangle is converted to the window's
    // own before it is compared.
    auto place = [&](CWnd& control) {
        CRect rect;
        control.GetWindowRect(&rect);
        m_messages.ScreenToClient(&rect);
        return rect;
    };
    EXPECT_EQ(place(m_messages.m_tabs), CRect(0, 0, client.Width(), 25));
    // The tabs take the top 25 pixels and the list all the rest, with no gap or overlap between
    // them.
    EXPECT_EQ(place(m_messages.m_list), CRect(0, 25, client.Width(), client.Height()))
        << "the list ends at the window's bottom edge";
}

TEST_F(SystemTextInfoDlgTest, RowsNameTheSourceByKindAndColourIt)
{
    COrganizationDirectory& directory = *GetOrgDirectory(m_context.get());
    tagSystemTextRow row;
    ASSERT_TRUE(BuildSystemTextRow(directory, Message(1, "D1", 0, 1, 1, 1), row));
    // The sentence is split over two fields: state holds the opening word and description goes on
    // from the bracket with the kind, so the test joins them.
    EXPECT_EQ(row.state + row.description, CString(L"报警(视频丢失)! 设备: Yard DVR, 通道: Gate 1"));
    EXPECT_EQ(row.first, RGB(0, 94, 0));
    EXPECT_EQ(row.second, RGB(255, 255, 255));

    // For kind 2 the channel number counts alarm inputs: number 1 on D1 gives Door, where another
    // kind would name the video channel Gate 2.
    ASSERT_TRUE(BuildSystemTextRow(directory, Message(2, "D1", 1, 2, 0, 4), row));
    EXPECT_EQ(row.state + row.description, CString(L"报警消失(外部报警)! 设备: Yard DVR, 通道: Door"))
        << "an external alarm names its input";

    // A network camera appears under its own name both as device and as channel.
    ASSERT_TRUE(BuildSystemTextRow(directory, Message(3, "C9", 0, 4, 1, 2), row));
    EXPECT_EQ(row.description, CString(L"(视频遮挡)! 设备: Lobby cam, 通道: Lobby cam"));

    // An unknown kind still counts as a row: the call succeeds with an empty description, and
    // first holds the record's key, 9.
    ASSERT_TRUE(BuildSystemTextRow(directory, Message(9, "D1", 0, 7, 1, 1), row));
    EXPECT_TRUE(row.description.IsEmpty());
    EXPECT_EQ(row.first, 9u) << "an unknown kind keeps the key as its colours";

    // A row is refused when its device is not in the directory, or when the device is known but
    // the channel number is not.
    EXPECT_FALSE(BuildSystemTextRow(directory, Message(4, "GONE", 0, 3, 1, 3), row));
    EXPECT_FALSE(BuildSystemTextRow(directory, Message(5, "D1", 7, 1, 1, 1), row)) << "no such channel";
}

TEST_F(SystemTextInfoDlgTest, TabZeroListsEveryKnownSourceAndATabOnlyItsOwn)
{
    // Creating the window is enough to register it in its slot, where other code can look it up.
    EXPECT_EQ(CCommonData::PeekInstance()->GetWindow(SLOT_SYSTEM_TEXT_INFO), &m_messages);
    EXPECT_EQ(m_messages.m_list.GetItemCount(), 0) << "nothing fills it";
    m_messages.ShowTab();
    ASSERT_EQ(m_messages.m_list.GetItemCount(), 3) << "the message of a device gone has no row";
    // Rows follow the order of the keys, so the third row is message 3.
    EXPECT_EQ(m_messages.m_list.GetItemText(2, 0), CString(L"3"));

    // Sets the tab without a click; ShowTab() then keeps the records whose tab field is 2, which
    // are keys 2 and 3.
    m_messages.m_currentTab = 2;
    m_messages.ShowTab();
    ASSERT_EQ(m_messages.m_list.GetItemCount(), 2);
    // The item data of a row is the key of its message, which leads from a row back to its record.
    EXPECT_EQ(m_messages.m_list.GetItemData(0), 2u);
    EXPECT_EQ(m_messages.m_list.GetItemData(1), 3u);
    EXPECT_EQ(m_messages.m_list.GetItemText(1, 1), CString(L"2026-12-12 10:00:00"));
}

TEST_F(SystemTextInfoDlgTest, ARowSeenLosesItsMarkAndTheCommandsHandTheEngineItsAlarm)
{
    m_messages.ShowTab();
    // The parameter is a row index, not a key: row 1 is message 2, and that one alone is marked as
    // seen.
    m_messages.SendMessage(WM_USER + 311, 1);
    EXPECT_EQ(m_messages.m_messages.at(2).seen, 1);
    EXPECT_EQ(m_messages.m_messages.at(1).seen, 0);

    // Both commands work on the selected row, here row 2 with message 3 from C9.
    m_messages.m_list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    m_messages.SendMessage(WM_COMMAND, CSystemTextInfoDlg::kConfirmCommand);
    m_messages.SendMessage(WM_COMMAND, CSystemTextInfoDlg::kLinkageCommand);
    ASSERT_EQ(m_engine->events.size(), 2u);
    // Both events describe the same alarm, with its kind, 4, in param1; only param2 tells the
    // commands apart, 3 for confirming and 1 for the linkage.
    EXPECT_EQ(m_engine->events[0].type, 100);
    EXPECT_EQ(m_engine->events[0].param1, 4);
    EXPECT_EQ(m_engine->events[0].param2, 3);
    EXPECT_STREQ(m_engine->events[0].deviceId, "C9");
    EXPECT_EQ(m_engine->events[0].channel, 0);
    EXPECT_EQ(m_engine->events[1].param2, 1);
}

// From the mouse: a tab picks its records, a right click marks its row seen
// and offers the two commands only while the row's message is in alarm.
TEST_F(SystemTextInfoDlgTest, ATabClickShowsItsRowsAndARightClickOffersTheCommandsInAlarm)
{
    // The window is shown and sized first, so that the tabs and rows have real places to click on.
    m_messages.SetWindowPos(nullptr, 0, 0, 600, 300, SWP_NOZORDER | SWP_SHOWWINDOW);
    m_messages.ShowTab();
    CRect tab;
    ASSERT_TRUE(m_messages.m_tabs.GetItemRect(2, &tab));
    kavo::test::Click(m_messages.m_tabs.GetSafeHwnd(), tab.CenterPoint());
    ASSERT_EQ(m_messages.m_list.GetItemCount(), 2);
    EXPECT_EQ(m_messages.m_list.GetItemData(0), 2u);

    auto rowPoint = [&](int row) {
        CRect rect;
        m_messages.m_list.GetItemRect(row, &rect, LVIR_BOUNDS);
        return POINT(rect.CenterPoint());
    };
    // One answer object covers both right clicks: its list must be empty after the first and hold
    // a single menu after the second.
    kavo::test::CScopedMenuAnswer menu(CSystemTextInfoDlg::kConfirmCommand);
    // Row 0 is message 2 with state 0: it is marked as seen, but no menu comes up and no event is
    // sent.
    kavo::test::RightClick(m_messages.m_list.GetSafeHwnd(), rowPoint(0));
    EXPECT_EQ(m_messages.m_messages.at(2).seen, 1);
    EXPECT_TRUE(menu.Menus().empty()) << "the alarm has gone";
    EXPECT_TRUE(m_engine->events.empty());

    // Row 1 is message 3 with state 1, so the menu opens and the answer given above sends the
    // confirming event.
    kavo::test::RightClick(m_messages.m_list.GetSafeHwnd(), rowPoint(1));
    kavo::test::PumpEvents();
    EXPECT_EQ(m_messages.m_messages.at(3).seen, 1);
    ASSERT_EQ(menu.Menus().size(), 1u);
    EXPECT_EQ(menu.Menus()[0].texts, (std::vector<CString>{L"确认报警", L"执行联动"}));
    ASSERT_EQ(m_engine->events.size(), 1u);
    EXPECT_EQ(m_engine->events[0].param2, 3);
    EXPECT_STREQ(m_engine->events[0].deviceId, "C9");
}

// The bottom bar's stop-all and the window's own close.
TEST_F(SystemTextInfoDlgTest, StopAllAndCloseResetAndHideIt)
{
    // Each entry pairs a name for the failure text with one way of putting the window away; both
    // must leave the same state.
    const std::pair<const char*, std::function<void()>> roads[] = {
        {"stop-all", [&] { m_messages.ResetShown(); }},
        {"close", [&] { m_messages.SendMessage(WM_CLOSE); }},
    };
    for (const auto& [name, act] : roads) {
        // The flags and the window are set up anew in each round, or the second way would find
        // nothing left to reset.
        m_messages.m_shown = 1;
        m_messages.m_visible = 1;
        m_messages.ShowWindow(SW_SHOW);
        act();
        EXPECT_EQ(m_messages.m_shown, 0) << name;
        EXPECT_EQ(m_messages.m_visible, 0) << name;
        EXPECT_FALSE(m_messages.IsWindowVisible()) << name;
    }
}

} // namespace
} // namespace alarmcentretest
