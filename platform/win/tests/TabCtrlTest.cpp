/*
 * Exercises the tab control from both sides: clicks sent to its Qt widget, which must consult and
 * inform the parent, and calls made in code, which must not. The fixture makes the parent first,
 * and each test creates its own tabs as a child of it. The parent's list of notifications is
 * cleared between steps, so every comparison covers one action only. The second test checks
 * geometry, comparing the rows of a wrapped strip with the page area next to them.
 */
#include "platform/win/TabCtrl.h"

#include "platform/win/tests/ControlParent.h"

#include <gtest/gtest.h>

namespace {

class TabCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_parent.Make()); }

    // Gives the click position for a tab from the control's own rectangle, so the tests don't
    // depend on font widths. A bad index fails the expectation and yields (0, 0).
    QPoint Centre(CTabCtrl& tabs, int i)
    {
        RECT rc{};
        EXPECT_TRUE(tabs.GetItemRect(i, &rc));
        return QPoint((rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2);
    }

    CControlParent m_parent;
};

} // namespace

TEST_F(TabCtrlTest, UserChoiceAsksThenTellsTheParent)
{
    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &m_parent, 1215));
    EXPECT_EQ(tabs.InsertItem(0, L"Basic"), 0);
    EXPECT_EQ(tabs.InsertItem(5, L"Record"), 1) << "beyond the end appends";
    tabs.InsertItem(TCIF_TEXT | TCIF_PARAM, 2, L"Alarm", 0, 77);
    EXPECT_EQ(tabs.GetCurSel(), 0) << "the first tab is selected";

    bool refuse = false;
    // A nonzero answer to TCN_SELCHANGING blocks the change. The flag is captured by reference, so
    // setting it later changes the answer without a new handler.
    m_parent.onNotify = [&](NMHDR* hdr) -> LRESULT { return hdr->code == TCN_SELCHANGING && refuse; };
    QWidget* w = kavo::win::WidgetOf(&tabs);
    ClickAt(w, Centre(tabs, 2));
    EXPECT_EQ(tabs.GetCurSel(), 2);
    EXPECT_EQ(m_parent.notifications, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE, NM_CLICK}));

    m_parent.notifications.clear();
    refuse = true;
    ClickAt(w, Centre(tabs, 1));
    EXPECT_EQ(tabs.GetCurSel(), 2) << "the parent refused the change";
    EXPECT_EQ(m_parent.notifications, (std::vector<UINT>{TCN_SELCHANGING, NM_CLICK}));

    m_parent.notifications.clear();
    // SetCurSel returns the previous selection, here 2. Index 9 doesn't exist, so that call
    // returns -1 and tab 1 stays selected.
    EXPECT_EQ(tabs.SetCurSel(1), 2);
    EXPECT_EQ(tabs.SetCurSel(9), -1);
    EXPECT_EQ(tabs.GetCurSel(), 1);
    EXPECT_TRUE(m_parent.notifications.empty()) << "a selection made in code notifies nobody";

    wchar_t text[4] = {};
    // The buffer length of 4 includes the terminator, which leaves room for three letters of
    // "Alarm".
    TCITEM item{TCIF_TEXT | TCIF_PARAM, 0, 0, text, 4, 0, 0};
    ASSERT_TRUE(tabs.GetItem(2, &item));
    EXPECT_STREQ(text, L"Ala") << "the text is cut to the caller's buffer";
    EXPECT_EQ(item.lParam, 77);

    tabs.DeleteItem(1);
    EXPECT_EQ(tabs.GetCurSel(), -1) << "deleting the selected tab leaves none selected";
    EXPECT_EQ(tabs.GetItemCount(), 2);
}

TEST_F(TabCtrlTest, MultiLineRowsKeepTheSelectedRowNextToThePage)
{
    CTabCtrl tabs;
    ASSERT_TRUE(tabs.Create(WS_CHILD | WS_VISIBLE | TCS_MULTILINE, CRect(0, 0, 160, 200), &m_parent, 1216));
    // Six labels don't fit in a width of 160, so the strip wraps into several rows.
    for (LPCTSTR s : {L"General", L"Video", L"Record", L"Alarm", L"Network", L"Keyboard"})
        tabs.InsertItem(tabs.GetItemCount(), s);
    ASSERT_GT(tabs.GetRowCount(), 1);
    RECT first{}, last{};
    tabs.GetItemRect(0, &first);
    tabs.GetItemRect(5, &last);
    EXPECT_GT(first.top, last.top) << "tab 0 is selected: its row lies lowest, next to the page";

    tabs.SetCurSel(5);
    tabs.GetItemRect(0, &first);
    tabs.GetItemRect(5, &last);
    EXPECT_GT(last.top, first.top) << "the selected tab's row moved down";

    CRect page(0, 0, 160, 200);
    tabs.AdjustRect(FALSE, &page);
    EXPECT_GE(page.top, last.bottom) << "the page starts below every row";
    CRect back = page;
    // TRUE goes the other way, from page to window, and must undo the first call exactly.
    tabs.AdjustRect(TRUE, &back);
    EXPECT_EQ(back, CRect(0, 0, 160, 200));
}
