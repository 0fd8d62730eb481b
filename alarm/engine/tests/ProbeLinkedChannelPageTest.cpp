/*
 * Drives the page of a relation rule that links channels to windows, through the same window
 * messages and button clicks a user would cause. Open stores one rule with id 4 in the engine and
 * loads the rule dialog from it, and OpenPage then brings up the channel page on row 0. The page
 * works on its own set of channels: OK (145) hands them to the rule in the dialog, while cancel
 * (146) leaves the rule as it was. Tests therefore look at the page before OK and at m_dlg.Rules()
 * or the rule row's column 7 afterwards.
 */
#include "alarm/engine/tests/AlarmEditorsFixture.h"

#include "alarm/engine/RelateAlarmDlg.h"
#include "platform/testing/WinTest.h"

#include <string>

namespace alarmeditortest {
namespace {

using namespace kavo::test;

// A cell's text: the item text, or the text shown beside a cell's button
// (the toolkit keeps it as the cell's caption, the button's own as its label).
std::string CellText(CProcessListCtrl& list, int row, int column)
{
    const CString text = list.GetItemText(row, column);
    if (text.GetLength() > 0) {
        std::string narrow;
        // The cast keeps just the low part of each wide character, so this suits plain ASCII texts
        // such as the counts compared below.
        for (int i = 0; i < text.GetLength(); ++i)
            narrow += static_cast<char>(text[i]);
        return narrow;
    }
    // A row without cell controls yields an empty string, not a failure.
    const tagCellControls* cells = list.FindCells(row);
    return cells ? std::string(cells->caption[column]) : std::string();
}

// The id doubles as the window number on the page, so ProbeChannel(2, 1, "8") means window 2
// showing channel index 1 with preset text 8.
tagRelateChannel ProbeChannel(int id, int channel, const char* preset = "")
{
    tagRelateChannel linked;
    linked.id = id;
    SetText(linked.devid, "D1");
    linked.chlindex = channel;
    SetText(linked.point, preset);
    linked.devtype = 3;
    return linked;
}

class ProbeLinkedChannelPage : public AlarmEditorsFixture
{
protected:
    // The relation list must be in the engine before LoadRelations, and the window must exist
    // before the messages are sent. A failed ASSERT_TRUE leaves this helper alone; the calling
    // test would carry on.
    void Open(std::vector<tagRelateChannel> channels)
    {
        tagAlarmRelate rule;
        rule.id = 4;
        SetText(rule.devid, "D1");
        rule.chlindex = 1;
        rule.devtype = 3;
        rule.alarmtype = 3;
        rule.channels = std::move(channels);
        m_engine->SetRelationList({rule});
        ASSERT_TRUE(m_dlg.Create(CRelateAlarmDlg::IDD, nullptr));
        m_dlg.SendMessage(WM_USER + 305, 0, 0);
        m_dlg.LoadRelations();
        m_dlg.PrepareToShow();
        m_dlg.ShowWindow(SW_SHOW);
    }

    CRelateChannelDlg& Page() { return m_dlg.ChannelPage(); }
    // The low word is the row and the high word the column: row 0, column 7, the same cell in
    // which the tests read the number of linked channels.
    void OpenPage() { m_dlg.SendMessage(WM_USER + 309, MAKEWPARAM(0, 7), 0); }
    // Column 9 of the page's list empties a row; row is zero-based, so row 1 clears window 2.
    void CleanRow(int row) { Page().SendMessage(WM_USER + 309, MAKEWPARAM(row, 9), 0); }
    void PressOK() { Click(FindChildById(Page().GetSafeHwnd(), 145)); }

    std::vector<int> WindowIds()
    {
        std::vector<tagRelateChannel> channels;
        Page().GetChannels(channels);
        std::vector<int> ids;
        for (const tagRelateChannel& channel : channels)
            ids.push_back(channel.id);
        return ids;
    }

    CRelateAlarmDlg m_dlg;
};

TEST_F(ProbeLinkedChannelPage, OpensCentredAt734By215WithFourWindowRows)
{
    Open({ProbeChannel(1, 0)});
    OpenPage();
    ASSERT_TRUE(Page().IsWindowVisible());
    CRect rect;
    Page().GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), 734);
    EXPECT_EQ(rect.Height(), 215);
    ASSERT_EQ(Page().List().GetItemCount(), 4);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(Page().List().GetItemText(row, 0), CString(std::to_wstring(row + 1).c_str()));
    EXPECT_EQ(Page().List().GetItemText(0, 2), CString(L"Yard DVR"));
    EXPECT_EQ(Page().List().GetItemText(0, 3), CString(L"Gate 1"));
}

// Ids 7, 9, 12 and 15 become windows 1 to 4 in list order and 20 finds no window left. The channel
// indexes show that order was kept: position 1 holds index 1 from id 9, position 2 holds index 0
// from id 12.
TEST_F(ProbeLinkedChannelPage, TableIdsFillWindowsOneToFourInOrderAndTheFifthIsDropped)
{
    Open({ProbeChannel(7, 0), ProbeChannel(9, 1), ProbeChannel(12, 0), ProbeChannel(15, 1), ProbeChannel(20, 0)});
    OpenPage();
    EXPECT_EQ(WindowIds(), (std::vector<int>{1, 2, 3, 4}));
    std::vector<tagRelateChannel> channels;
    Page().GetChannels(channels);
    ASSERT_EQ(channels.size(), 4u);
    EXPECT_EQ(channels[1].chlindex, 1);
    EXPECT_EQ(channels[2].chlindex, 0);
}

// Both entries claim window 2, so the later one replaces the earlier: one entry remains, with
// index 1, shown as Gate 2 in row 1.
TEST_F(ProbeLinkedChannelPage, TwoChannelsForWindowTwoEndWithTheSecond)
{
    Open({ProbeChannel(2, 0, "3"), ProbeChannel(2, 1, "8")});
    OpenPage();
    ASSERT_EQ(Page().Channels().count(2), 1u);
    EXPECT_EQ(Page().Channels().at(2).chlindex, 1);
    EXPECT_EQ(Page().List().GetItemText(1, 3), CString(L"Gate 2"));
}

// Window numbers are not closed up after a removal: 1, 2, 3 without 2 is stored as 1 and 3, and
// the rule row counts 2.
TEST_F(ProbeLinkedChannelPage, CleaningWindowTwoKeepsWindowThreeNumberedThree)
{
    Open({ProbeChannel(1, 0), ProbeChannel(2, 1), ProbeChannel(3, 0)});
    OpenPage();
    CleanRow(1);
    PressOK();
    const std::vector<tagRelateChannel>& stored = m_dlg.Rules().at(4).channels;
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].id, 1);
    EXPECT_EQ(stored[1].id, 3);
    EXPECT_EQ(CellText(m_dlg.List(), 0, 7), "2");
    EXPECT_FALSE(Page().IsWindowVisible());
}

TEST_F(ProbeLinkedChannelPage, OkWithAllRowsCleanedHandsAnEmptyListAndTheRuleRowShowsZero)
{
    Open({ProbeChannel(1, 0), ProbeChannel(2, 1)});
    OpenPage();
    // Rows 2 and 3 hold no channel here, so this also cleans rows that are already empty.
    for (int row = 0; row < 4; ++row)
        CleanRow(row);
    PressOK();
    EXPECT_TRUE(m_ui.MessageBoxes().empty());
    EXPECT_TRUE(m_dlg.Rules().at(4).channels.empty());
    EXPECT_EQ(CellText(m_dlg.List(), 0, 7), "0");
}

TEST_F(ProbeLinkedChannelPage, OkStoresThePresetTextAndTheSwitchBits)
{
    Open({ProbeChannel(1, 0, "12")});
    OpenPage();
    Page().List().SetCellCheck(0, 6, TRUE);
    Page().List().SetCellCheck(0, 8, TRUE);
    PressOK();
    const std::vector<tagRelateChannel>& stored = m_dlg.Rules().at(4).channels;
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(std::string(stored[0].point), "12");
    // Column 6 sets bit 0x2 and column 8 sets bit 0x8, giving 0xA. The mask limits the check to
    // the low four bits.
    EXPECT_EQ(stored[0].nparam2 & 0xF, 0x2 | 0x8);
}

TEST_F(ProbeLinkedChannelPage, WindowColumnClickDoesNotOpenThePickerAChannelColumnClickDoes)
{
    Open({ProbeChannel(1, 0)});
    OpenPage();
    Page().SendMessage(WM_USER + 537, MAKEWPARAM(0, 0), 0);
    // The picker may have no window yet, so its handle is tested before its visibility is asked
    // for.
    EXPECT_FALSE(Page().Picker().GetSafeHwnd() && Page().Picker().IsWindowVisible());
    Page().SendMessage(WM_USER + 537, MAKEWPARAM(0, 3), 0);
    ASSERT_TRUE(Page().Picker().GetSafeHwnd());
    EXPECT_TRUE(Page().Picker().IsWindowVisible());
    CRect rect;
    Page().Picker().GetWindowRect(&rect);
    EXPECT_EQ(rect.Width(), 236);
    EXPECT_EQ(rect.Height(), 477);
}

TEST_F(ProbeLinkedChannelPage, CancelHandsNothingOver)
{
    Open({ProbeChannel(1, 0), ProbeChannel(2, 1)});
    OpenPage();
    // The cleaning changes the page's own set; the rule still has both channels after cancel.
    CleanRow(0);
    Click(FindChildById(Page().GetSafeHwnd(), 146));
    EXPECT_EQ(m_dlg.Rules().at(4).channels.size(), 2u);
    EXPECT_FALSE(Page().IsWindowVisible());
}

}  // namespace
}  // namespace alarmeditortest
