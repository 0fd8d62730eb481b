/*
 * Drives list boxes inside a recording parent window, through both the MFC-style calls and
 * synthetic mouse and key events sent to the Qt widget behind them. Each test asks the box for a
 * row's rectangle, clicks a few pixels inside it, then reads the selection back through the box.
 * The parent's recorded pairs of control id and code show which actions notify. Events are
 * delivered directly, so results can be checked straight after each one.
 */
#include "platform/win/ListBox.h"

#include "platform/win/detail/ListBoxWidget.h"
#include "platform/win/tests/ControlParent.h"

#include <gtest/gtest.h>

using kavo::win::ListBoxWidget;

// The selection starts empty, is set in code to row 2, then moves by click to row 1 and by Down to
// row 2 again. The steps depend on each other, as the notification list at the end covers them
// all.
TEST(ListBoxTest, SingleSelectionByMouseKeysAndCode)
{
    CControlParent parent;
    ASSERT_TRUE(parent.Make());
    CListBox box;
    // LBS_SORT orders the strings as Apple, fig, pear whatever the order of adding, so index 2
    // below is pear.
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY | LBS_SORT, CRect(0, 0, 120, 100), &parent, 21));
    for (LPCTSTR s : {L"pear", L"Apple", L"fig"})
        box.AddString(s);
    CString text;
    box.GetText(0, text);
    EXPECT_EQ(text, L"Apple");
    EXPECT_EQ(box.GetCurSel(), LB_ERR);
    EXPECT_EQ(box.SetCurSel(2), 2);
    EXPECT_TRUE(parent.commands.empty()) << "a selection made in code notifies nobody";

    ListBoxWidget* w = ListBoxWidget::Of(&box);
    RECT rc{};
    box.GetItemRect(1, &rc);
    ClickAt(w, QPoint(rc.left + 3, rc.top + 2));
    EXPECT_EQ(box.GetCurSel(), 1);
    // The row is already selected, so the double click must add LBN_DBLCLK and no second
    // LBN_SELCHANGE.
    SendMouse(w, QEvent::MouseButtonDblClick, QPoint(rc.left + 3, rc.top + 2));
    SendKey(w, Qt::Key_Down);
    EXPECT_EQ(box.GetCurSel(), 2);
    SendKey(w, Qt::Key_Down);
    // Focus changes are told too, but are not what is counted here, so they are taken out before
    // the exact comparison.
    std::erase_if(parent.commands, [](const auto& c) { return c.second == LBN_SETFOCUS || c.second == LBN_KILLFOCUS; });
    EXPECT_EQ(parent.commands,
              (std::vector<std::pair<int, UINT>>{{21, LBN_SELCHANGE}, {21, LBN_DBLCLK}, {21, LBN_SELCHANGE}}))
        << "the last Down at the end changes nothing";

    BOOL outside = FALSE;
    EXPECT_EQ(box.ItemFromPoint(CPoint(rc.left + 3, rc.top + 2), outside), 1u);
    EXPECT_FALSE(outside);
    // The point is inside the 100-high box but below its three rows.
    box.ItemFromPoint(CPoint(3, 95), outside);
    EXPECT_TRUE(outside);
    // DeleteString returns the count left, 3 - 1 = 2. The selection stays with its string, so pear
    // moves from index 2 to 1.
    EXPECT_EQ(box.DeleteString(0), 2);
    EXPECT_EQ(box.GetCurSel(), 1);
    EXPECT_EQ(box.DeleteString(5), LB_ERR);
}

TEST(ListBoxTest, ExtendedSelectionWithShiftAndCtrl)
{
    CControlParent parent;
    ASSERT_TRUE(parent.Make());
    CListBox box;
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | LBS_EXTENDEDSEL, CRect(0, 0, 120, 200), &parent, 22));
    for (int i = 0; i < 6; ++i)
        box.AddString(CString(static_cast<wchar_t>(L'a' + i)));
    ListBoxWidget* w = ListBoxWidget::Of(&box);
    auto click = [&](int row, Qt::KeyboardModifiers mods) {
        RECT rc{};
        box.GetItemRect(row, &rc);
        ClickAt(w, QPoint(rc.left + 2, rc.top + 2), mods);
    };
    // The plain click selects row 1 and sets the anchor, Shift extends from there to row 3, and
    // Ctrl adds row 5 without dropping the rest: 1, 2, 3, 5.
    click(1, Qt::NoModifier);
    click(3, Qt::ShiftModifier);
    click(5, Qt::ControlModifier);
    int rows[8] = {};
    ASSERT_EQ(box.GetSelCount(), 4);
    ASSERT_EQ(box.GetSelItems(8, rows), 4);
    EXPECT_EQ(std::vector<int>(rows, rows + 4), (std::vector<int>{1, 2, 3, 5}));
    EXPECT_TRUE(parent.commands.empty() || parent.commands.front().second == LBN_SETFOCUS)
        << "without LBS_NOTIFY only focus changes are told";
    // Index -1 addresses the whole list, so this clears all four rows at once.
    box.SetSel(-1, FALSE);
    EXPECT_EQ(box.GetSelCount(), 0);
    EXPECT_EQ(box.SetCurSel(0), LB_ERR) << "SetCurSel is for single-selection lists";
}

// Rows wider than the box scroll sideways over the horizontal extent, and a
// left-side bar moves the rows right of it; clicks still hit the row drawn.
TEST(ListBoxTest, HorizontalExtentAndLeftScrollBar)
{
    CControlParent parent;
    ASSERT_TRUE(parent.Make());
    CListBox box;
    ASSERT_TRUE(box.Create(WS_CHILD | WS_VISIBLE | LBS_NOTIFY | WS_VSCROLL | WS_HSCROLL, CRect(0, 0, 120, 60), &parent,
                           23));
    // Ten rows do not fit in a height of 60, which brings up the vertical bar checked further
    // down.
    for (int i = 0; i < 10; ++i)
        box.AddString(L"a task name longer than the box");
    ListBoxWidget* w = ListBoxWidget::Of(&box);
    EXPECT_FALSE(w->HBar()->isVisibleTo(w)) << "no extent, no sideways bar";
    box.SetHorizontalExtent(400);
    EXPECT_EQ(box.GetHorizontalExtent(), 400);
    EXPECT_TRUE(w->HBar()->isVisibleTo(w));
    // At this maximum the right end of the 400-wide extent meets the right edge of the view.
    EXPECT_EQ(w->HBar()->maximum(), 400 - w->ViewRect().width());

    ASSERT_TRUE(w->VBar()->isVisibleTo(w));
    EXPECT_GT(w->VBar()->x(), 60) << "on the right by default";
    box.ModifyStyleEx(0, WS_EX_LEFTSCROLLBAR);
    EXPECT_EQ(w->VBar()->x(), 0);
    EXPECT_EQ(w->ViewRect().left(), w->VBar()->width());
    RECT rc{};
    box.GetItemRect(2, &rc);
    // Row rectangles are in the box's own coordinates, so the left edge already includes the bar
    // and the click needs no further offset.
    EXPECT_EQ(rc.left, w->VBar()->width());
    ClickAt(w, QPoint(rc.left + 3, rc.top + 2));
    EXPECT_EQ(box.GetCurSel(), 2);
}
