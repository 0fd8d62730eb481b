// Report list columns widen to their headings and to the texts they will
// show, and never narrow.

#include "platform/win/CommCtrl.h"
#include "platform/win/Dc.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/Wnd.h"
#include "toolkit/ColumnFit.h"

#include <gtest/gtest.h>

namespace {

class ColumnFit : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on both
        // windows.
        ASSERT_TRUE(m_host.CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 600, 300), nullptr, 0));
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 500, 200), &m_host, 1));
    }
    // Destroying the host takes the list, its child window, with it.
    void TearDown() override { m_host.DestroyWindow(); }

    // The expected widths are measured in the list's own font rather than written as numbers, so
    // the tests hold whatever font the machine uses.
    int Width(const CString& text)
    {
        CClientDC dc(&m_list);
        if (m_list.GetFont())
            dc.SelectObject(m_list.GetFont());
        return dc.GetTextExtent(text).cx;
    }

    CWnd m_host;
    CListCtrl m_list;
};

TEST_F(ColumnFit, NarrowColumnsWidenToTheirHeadingsAndWideOnesStay)
{
    m_list.InsertColumn(0, L"Stay Time (s)", LVCFMT_CENTER, 40);
    // 120 pixels is meant to be more than "NO." needs, so this column shows that a fit does not
    // narrow.
    m_list.InsertColumn(1, L"NO.", LVCFMT_CENTER, 120);
    FitColumnsToHeadings(m_list);
    EXPECT_EQ(m_list.GetColumnWidth(0), Width(L"Stay Time (s)") + kColumnTextMargin);
    EXPECT_EQ(m_list.GetColumnWidth(1), 120);
}

TEST_F(ColumnFit, ColumnWidensToTheWidestTextItWillShow)
{
    m_list.InsertColumn(0, L"Status", LVCFMT_LEFT, 40);
    FitColumnToTexts(m_list, 0, {L"Confirmed", L"Unconfirmed"});
    EXPECT_EQ(m_list.GetColumnWidth(0), Width(L"Unconfirmed") + kColumnTextMargin);
    // A second fit with a shorter text must leave the width reached for "Unconfirmed".
    FitColumnToTexts(m_list, 0, {L"OK"});
    EXPECT_EQ(m_list.GetColumnWidth(0), Width(L"Unconfirmed") + kColumnTextMargin);
}

// Headings that need more than the list is wide widen their columns and take
// nothing from the others: the list scrolls sideways to its last column.
TEST_F(ColumnFit, HeadingsWiderThanTheListTakeNoRoomFromTheOtherColumns)
{
    // Of these 180 pixels columns 1 and 2 take 140, which leaves at most 40 for the column headed
    // "Alarm Type".
    m_list.MoveWindow(0, 0, 180, 200);
    m_list.InsertColumn(0, L"Alarm Type", LVCFMT_LEFT, 30);
    m_list.InsertColumn(1, L"Id", LVCFMT_LEFT, 100);
    m_list.InsertColumn(2, L"No", LVCFMT_LEFT, 40);
    // The rectangles below are asked for row 0, so the list needs an item.
    m_list.InsertItem(0, L"Motion");
    FitColumnsToHeadings(m_list);
    EXPECT_EQ(m_list.GetColumnWidth(0), Width(L"Alarm Type") + kColumnTextMargin);
    EXPECT_EQ(m_list.GetColumnWidth(1), 100);
    EXPECT_EQ(m_list.GetColumnWidth(2), 40);

    CRect client;
    m_list.GetClientRect(&client);
    CRect last;
    ASSERT_TRUE(m_list.GetSubItemRect(0, 2, LVIR_BOUNDS, last));
    // Checks the premise: unless the last column ends beyond the client area, the scrolling below
    // would prove nothing.
    ASSERT_GT(last.right, client.right);
    // Asks for more than the distance missing, which is last.right less client.right.
    m_list.Scroll(CSize(last.right, 0));
    ASSERT_TRUE(m_list.GetSubItemRect(0, 2, LVIR_BOUNDS, last));
    EXPECT_LE(last.right, client.right) << "scrolled into view";
}

} // namespace
