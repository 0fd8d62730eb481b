/*
 * Drives CTreeCtrl through live windows and checks both the state it reports and the notifications
 * it sends. The fixture creates a recording parent first and the tree as its child; Fill then
 * inserts five items and clears the notes, so a test counts just what it causes itself. Tests act
 * through the control's own calls, or send Qt mouse and help events straight to the widget behind
 * the tree. The parent notes each notification, runs an optional hook, and then returns the answer
 * set for that code, which is how a test refuses or accepts an action.
 */
#include "platform/win/TreeCtrl.h"

#include "platform/win/detail/TreeWidget.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QApplication>
#include <QMouseEvent>
#include <QToolTip>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

// A parent that records the tree's notifications and answers them as told.
class CTreeParent : public CWnd
{
public:
    // What a test needs from one notification, copied out because the structure behind lParam is
    // read only inside OnNotify. Fields that a code does not carry keep their empty defaults.
    struct Note
    {
        UINT code;
        HTREEITEM oldItem;
        HTREEITEM newItem;
        UINT action;
        std::wstring text;
        // Tells a null pszText from an empty string, since both leave text empty.
        bool hasText;
    };

    std::vector<Note> notes;
    // Result by notification code; a code with no entry is answered with 0.
    std::map<UINT, LRESULT> answers;
    // Runs after the note is stored and before the answer is looked up, so a hook may fill the
    // structure's buffers or change the answer.
    std::function<void(NMHDR*)> onNotify;

    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        Note n{hdr->code, {}, {}, 0, {}, false};
        // These codes carry an NMTREEVIEW, so the cast belongs inside this branch; another code
        // may bring a different or shorter structure behind the same header.
        if (hdr->code == TVN_SELCHANGING || hdr->code == TVN_SELCHANGED || hdr->code == TVN_ITEMEXPANDING ||
            hdr->code == TVN_ITEMEXPANDED || hdr->code == TVN_DELETEITEM || hdr->code == TVN_BEGINDRAG) {
            auto* nm = reinterpret_cast<NMTREEVIEW*>(hdr);
            n.oldItem = nm->itemOld.hItem;
            n.newItem = nm->itemNew.hItem;
            n.action = nm->action;
        } else if (hdr->code == TVN_BEGINLABELEDIT || hdr->code == TVN_ENDLABELEDIT) {
            auto* nm = reinterpret_cast<NMTVDISPINFO*>(hdr);
            n.newItem = nm->item.hItem;
            // A cancelled edit arrives with a null pointer, and a std::wstring must not be
            // assigned from null.
            n.hasText = nm->item.pszText != nullptr;
            if (n.hasText)
                n.text = nm->item.pszText;
        }
        notes.push_back(n);
        if (onNotify)
            onNotify(hdr);
        auto it = answers.find(hdr->code);
        *pResult = it == answers.end() ? 0 : it->second;
        // TRUE says the notification was handled here; the answer itself travels through pResult.
        return TRUE;
    }

    // Codes in the order they arrived. With the default of 0 there is no filter; otherwise just
    // the matching ones, so the size of the result counts them.
    std::vector<UINT> Codes(UINT only = 0) const
    {
        std::vector<UINT> out;
        for (const Note& n : notes)
            if (!only || n.code == only)
                out.push_back(n.code);
        return out;
    }
};

// The tree is 200 by 160 pixels inside a 300 by 400 parent, and the hit test's points depend on
// that size.
class TreeCtrlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InitCommonControls();
        // The parent has to exist before the tree can be its child. A failed ASSERT in SetUp also
        // keeps the test body from running on missing windows.
        ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), L"parent", WS_POPUP | WS_VISIBLE,
                                      CRect(0, 0, 300, 400), nullptr, 0));
        ASSERT_TRUE(m_tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT |
                                      TVS_SHOWSELALWAYS | TVS_INFOTIP | TVS_EDITLABELS,
                                  CRect(0, 0, 200, 160), &m_parent, 1004));
    }

    // Department with three channels and a second root.
    void Fill()
    {
        m_dept = m_tree.InsertItem(L"Dept");
        m_a = m_tree.InsertItem(L"A", m_dept);
        m_b = m_tree.InsertItem(L"B", m_dept);
        m_c = m_tree.InsertItem(L"C", m_dept);
        m_other = m_tree.InsertItem(L"Other");
        // Drops whatever the inserts sent, so that each test starts from an empty record.
        m_parent.notes.clear();
    }

    // Sends a left click at a point in the tree's client coordinates. A double click is press,
    // release and then the double-click event, with no closing release. sendEvent returns after
    // delivery, so the resulting notes can be read at once.
    void Click(QPoint p, bool dbl = false)
    {
        QWidget* vp = kavo::win::TreeWidget::Of(&m_tree);
        const QEvent::Type types[] = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease};
        for (QEvent::Type t : types) {
            // The last button argument is the state after the event: still held on a press, none
            // on a release.
            QMouseEvent e(t, QPointF(p), vp->mapToGlobal(QPointF(p)), Qt::LeftButton,
                          t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(vp, &e);
        }
        if (dbl) {
            QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(p), vp->mapToGlobal(QPointF(p)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(vp, &e);
        }
    }

    // The item must not lie under a collapsed parent, because GetItemRect then fails. EXPECT
    // records that failure but does not stop the caller.
    QPoint LabelCentre(HTREEITEM h)
    {
        CRect rc;
        EXPECT_TRUE(m_tree.GetItemRect(h, &rc, TRUE));
        return QPoint(rc.CenterPoint().x, rc.CenterPoint().y);
    }

    // Declared before the tree, and so destroyed after it: the child never outlives its parent
    // object.
    CTreeParent m_parent;
    CTreeCtrl m_tree;
    // Set by Fill; a test that does not call it must not read them.
    HTREEITEM m_dept, m_a, m_b, m_c, m_other;
};

} // namespace

// A handle must keep naming its own item while siblings are deleted and inserted around it, and
// must name nothing once its item is gone, even if a new item has the same text.
TEST_F(TreeCtrlTest, HandlesSurviveARefillOfTheirSiblings)
{
    Fill();
    m_tree.SetItemData(m_c, 77);
    m_tree.DeleteItem(m_a);
    m_tree.DeleteItem(m_b);
    const HTREEITEM a2 = m_tree.InsertItem(L"A", m_dept, TVI_FIRST);
    // Placed after the new A by handle, so the children are again A, B, C while C is the item from
    // Fill.
    m_tree.InsertItem(L"B", m_dept, a2);

    EXPECT_EQ(m_tree.GetItemText(m_c), CString(L"C"));
    EXPECT_EQ(m_tree.GetItemData(m_c), 77u);
    EXPECT_EQ(m_tree.GetParentItem(m_c), m_dept);
    EXPECT_EQ(m_tree.GetItemText(m_a), CString()) << "a deleted handle names nothing";
    EXPECT_FALSE(m_tree.SetItemText(m_a, L"x"));
    // Dept, C and Other from Fill plus the new A and B.
    EXPECT_EQ(m_tree.GetCount(), 5u);
}

TEST_F(TreeCtrlTest, NavigationFollowsOrderAndExpansion)
{
    Fill();
    EXPECT_EQ(m_tree.GetRootItem(), m_dept);
    EXPECT_EQ(m_tree.GetChildItem(m_dept), m_a);
    EXPECT_EQ(m_tree.GetNextSiblingItem(m_a), m_b);
    EXPECT_EQ(m_tree.GetPrevSiblingItem(m_b), m_a);
    // A null handle marks the end of the siblings; the walk does not climb to the parent's level.
    EXPECT_EQ(m_tree.GetNextSiblingItem(m_c), HTREEITEM());
    EXPECT_EQ(m_tree.GetNextSiblingItem(m_dept), m_other);
    EXPECT_EQ(m_tree.GetParentItem(m_dept), HTREEITEM());
    EXPECT_TRUE(m_tree.ItemHasChildren(m_dept));
    EXPECT_FALSE(m_tree.ItemHasChildren(m_a));

    EXPECT_EQ(m_tree.GetNextVisibleItem(m_dept), m_other) << "collapsed: children are not visible";
    // A hidden item has no place among the visible rows, so nothing follows it.
    EXPECT_EQ(m_tree.GetNextVisibleItem(m_a), HTREEITEM());
    m_tree.Expand(m_dept, TVE_EXPAND);
    EXPECT_EQ(m_tree.GetNextVisibleItem(m_dept), m_a);
    // The last child is followed by its parent's next sibling.
    EXPECT_EQ(m_tree.GetNextVisibleItem(m_c), m_other);
    EXPECT_EQ(m_tree.GetItemState(m_dept, TVIS_EXPANDED), TVIS_EXPANDED);
    EXPECT_TRUE(m_parent.notes.empty()) << "a programmatic expand sends no notification";
}

TEST_F(TreeCtrlTest, SelectionNotifiesAndCanBeRefused)
{
    Fill();
    // B starts under a collapsed Dept, so selecting it also has to open Dept.
    ASSERT_TRUE(m_tree.SelectItem(m_b));
    EXPECT_EQ(m_tree.GetSelectedItem(), m_b);
    EXPECT_EQ(m_tree.GetItemState(m_dept, TVIS_EXPANDED), TVIS_EXPANDED) << "a selected item is made visible";
    ASSERT_EQ(m_parent.Codes(TVN_SELCHANGED).size(), 1u);
    EXPECT_EQ(m_parent.notes.back().newItem, m_b);

    m_parent.notes.clear();
    // A nonzero answer to TVN_SELCHANGING refuses the change.
    m_parent.answers[TVN_SELCHANGING] = 1;
    EXPECT_FALSE(m_tree.SelectItem(m_other));
    EXPECT_EQ(m_tree.GetSelectedItem(), m_b);
    // The whole record is compared: after a refusal no TVN_SELCHANGED may follow.
    EXPECT_EQ(m_parent.Codes(), std::vector<UINT>{TVN_SELCHANGING});
}

TEST_F(TreeCtrlTest, UserExpansionAsksTheParentWhichMayRefuse)
{
    Fill();
    m_parent.answers[TVN_ITEMEXPANDING] = 1;
    // A double click on the label asks to expand the item; with the answer 1 the state must stay
    // collapsed.
    Click(LabelCentre(m_dept), true);
    EXPECT_EQ(m_tree.GetItemState(m_dept, TVIS_EXPANDED), 0u);

    // Without an entry the parent answers 0 again, which lets the same gesture through.
    m_parent.answers.erase(TVN_ITEMEXPANDING);
    m_parent.notes.clear();
    Click(LabelCentre(m_dept), true);
    EXPECT_EQ(m_tree.GetItemState(m_dept, TVIS_EXPANDED), TVIS_EXPANDED);
    const auto codes = m_parent.Codes();
    // Just the presence of the three codes is checked, because the gesture sends other
    // notifications too and their order is not the point here.
    EXPECT_NE(std::find(codes.begin(), codes.end(), NM_CLICK), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), NM_DBLCLK), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), TVN_ITEMEXPANDED), codes.end());
}

TEST_F(TreeCtrlTest, HitTestReportsTheWindowsFlags)
{
    Fill();
    m_tree.Expand(m_dept, TVE_EXPAND);
    CRect label, row;
    ASSERT_TRUE(m_tree.GetItemRect(m_a, &label, TRUE));
    ASSERT_TRUE(m_tree.GetItemRect(m_a, &row, FALSE));
    // The button sits in the indent column directly left of the label, so half an indent back from
    // Dept's label hits its middle. A has no children, so the same column counts as plain indent
    // there.
    const int indent = static_cast<int>(m_tree.GetIndent());
    const int midY = label.CenterPoint().y;
    CRect deptLabel;
    m_tree.GetItemRect(m_dept, &deptLabel, TRUE);

    // The last four points rest on the 200 by 160 size: y 150 is inside the tree but below its
    // five rows, y 170 is past the bottom edge, y -3 is above the top and x -1 is left of it. None
    // of them has an item.
    struct Case { CPoint pt; UINT flags; HTREEITEM item; } cases[] = {
        {CPoint(label.left + 2, midY), TVHT_ONITEMLABEL, m_a},
        {CPoint(label.right + 5, midY), TVHT_ONITEMRIGHT, m_a},
        {CPoint(label.left - 2, midY), TVHT_ONITEMINDENT, m_a},
        {CPoint(deptLabel.left - indent / 2, deptLabel.CenterPoint().y), TVHT_ONITEMBUTTON, m_dept},
        {CPoint(5, 150), TVHT_NOWHERE, HTREEITEM()},
        {CPoint(5, -3), TVHT_ABOVE, HTREEITEM()},
        {CPoint(5, 170), TVHT_BELOW, HTREEITEM()},
        {CPoint(-1, 5), TVHT_TOLEFT, HTREEITEM()},
    };
    for (const Case& c : cases) {
        UINT flags = 0;
        EXPECT_EQ(m_tree.HitTest(c.pt, &flags), c.item) << c.pt.x << "," << c.pt.y;
        EXPECT_EQ(flags, c.flags) << c.pt.x << "," << c.pt.y;
    }
    // With FALSE the rectangle covers the full row from the left edge, while its height is the
    // same as the label's.
    EXPECT_EQ(row.left, 0);
    EXPECT_EQ(row.Height(), label.Height());
    // Other is never expanded, so its new child has no row. It is inserted after the hit cases,
    // which leaves their layout alone.
    const HTREEITEM hidden = m_tree.InsertItem(L"hidden", m_other);
    EXPECT_FALSE(m_tree.GetItemRect(hidden, &row, TRUE)) << "an item under a collapsed parent has no rectangle";
}

TEST_F(TreeCtrlTest, InfoTipIsReadWithinTheBuffer)
{
    Fill();
    // 23 characters, repeated by the hook until cchTextMax is reached, so the buffer ends without
    // a terminator and the reader has to stop at its size.
    std::wstring tip = L"IP:10.0.0.1\r\nTitle:Gate";
    m_parent.onNotify = [&](NMHDR* hdr) {
        if (hdr->code != TVN_GETINFOTIP)
            return;
        auto* nm = reinterpret_cast<NMTVGETINFOTIP*>(hdr);
        // A careless handler that fills the whole buffer without a terminator.
        for (int i = 0; i < nm->cchTextMax; ++i)
            nm->pszText[i] = tip[i % tip.size()];
        EXPECT_EQ(nm->hItem, m_dept);
    };
    QWidget* vp = kavo::win::TreeWidget::Of(&m_tree);
    const QPoint p = LabelCentre(m_dept);
    // Sent directly in place of a hover, so the test need not wait for the tooltip delay.
    QHelpEvent help(QEvent::ToolTip, p, vp->mapToGlobal(p));
    QApplication::sendEvent(vp, &help);
    EXPECT_EQ(m_parent.Codes(TVN_GETINFOTIP).size(), 1u);
    // The bound matters because the filled buffer has no terminator; reading on past it could give
    // a longer text.
    EXPECT_LE(QToolTip::text().size(), 1024);
    EXPECT_TRUE(QToolTip::text().startsWith(QStringLiteral("IP:10.0.0.1")));
    // QToolTip is shared by the whole application, so a tip left showing could be read by a later
    // test.
    QToolTip::hideText();
}

TEST_F(TreeCtrlTest, ALabelTheViewCutsShowsWholeInATipWhenTheParentHasNone)
{
    Fill();
    // Long enough to run past the right edge of the 200 pixel tree, which is what makes its label
    // cut.
    const CString longName = L"Guard Room IPC 3 at the north barrier of the car park";
    m_tree.SetItemText(m_a, longName);
    m_tree.Expand(m_dept, TVE_EXPAND);
    std::wstring parentTip;
    // Captures parentTip by reference, so assigning to it later switches the parent's tip on and
    // off. While it is empty the buffer is left untouched, which means the parent has no tip.
    m_parent.onNotify = [&](NMHDR* hdr) {
        if (hdr->code == TVN_GETINFOTIP && !parentTip.empty())
            wcsncpy(reinterpret_cast<NMTVGETINFOTIP*>(hdr)->pszText, parentTip.c_str(), 64);
    };
    QWidget* vp = kavo::win::TreeWidget::Of(&m_tree);
    // The tip's text after a hover on the item's label; empty when the hover
    // showed none (a hidden tip keeps its text a while, so a mark stands first).
    auto tipAt = [&](HTREEITEM h) {
        const QString mark = QStringLiteral("-");
        QToolTip::showText(vp->mapToGlobal(QPoint(0, 0)), mark, vp);
        CRect label;
        EXPECT_TRUE(m_tree.GetItemRect(h, &label, TRUE));
        // Near the left edge of the label, because the centre of a cut label may lie outside the
        // view.
        const QPoint p(label.left + 4, label.CenterPoint().y);
        QHelpEvent help(QEvent::ToolTip, p, vp->mapToGlobal(p));
        QApplication::sendEvent(vp, &help);
        return QToolTip::text() == mark ? QString() : QToolTip::text();
    };
    EXPECT_EQ(tipAt(m_a), QString::fromWCharArray(longName.GetString())) << "a cut name shows whole";
    EXPECT_EQ(tipAt(m_b), QString()) << "a name that fits has no tip";
    parentTip = L"IP:10.0.0.1";
    EXPECT_EQ(tipAt(m_a), QStringLiteral("IP:10.0.0.1")) << "the parent's own tip comes first";
    parentTip.clear();
    // Added while the tree is running, so the style has to be honoured at the time of the hover
    // and not just at creation.
    m_tree.ModifyStyle(0, TVS_NOTOOLTIPS);
    EXPECT_EQ(tipAt(m_a), QString()) << "a tree without tips shows none";
    QToolTip::hideText();
}

TEST_F(TreeCtrlTest, LabelEditReportsTheTextAndTheParentDecides)
{
    Fill();
    // The cases are accepted, refused and cancelled. In the third the parent would accept, yet the
    // old text stays and the notification carries no text, so cancelling outranks the answer.
    struct Case { LRESULT answer; bool cancel; const wchar_t* expected; bool reportsText; } cases[] = {
        {TRUE, false, L"Renamed", true},
        {FALSE, false, L"Dept", true},
        {TRUE, true, L"Dept", false},
    };
    for (const Case& c : cases) {
        // The first case leaves the item named Renamed, so the name is put back before each round.
        m_tree.SetItemText(m_dept, L"Dept");
        m_parent.notes.clear();
        m_parent.answers[TVN_ENDLABELEDIT] = c.answer;
        ASSERT_TRUE(m_tree.EditLabel(m_dept));
        // Writes into the open editor directly, so no key events or focus are needed.
        kavo::win::TreeWidget::Of(&m_tree)->Editor()->setText(QStringLiteral("Renamed"));
        m_tree.EndEditLabelNow(c.cancel);
        EXPECT_EQ(m_tree.GetItemText(m_dept), CString(c.expected));
        ASSERT_EQ(m_parent.Codes(TVN_ENDLABELEDIT).size(), 1u);
        const auto& end = m_parent.notes.back();
        EXPECT_EQ(end.hasText, c.reportsText);
        if (c.reportsText) {
            EXPECT_EQ(end.text, L"Renamed");
        }
    }
    // The two answers read in opposite ways: nonzero refuses at TVN_BEGINLABELEDIT but accepts at
    // TVN_ENDLABELEDIT.
    m_parent.answers[TVN_BEGINLABELEDIT] = 1;
    EXPECT_FALSE(m_tree.EditLabel(m_dept)) << "the parent refuses the edit";
}

TEST_F(TreeCtrlTest, DeletingASubtreeNotifiesEachItemAndMovesTheSelection)
{
    Fill();
    m_tree.SelectItem(m_b);
    m_parent.notes.clear();
    m_tree.DeleteItem(m_dept);
    // Dept, A, B and C are each reported, not just the item the call named.
    EXPECT_EQ(m_parent.Codes(TVN_DELETEITEM).size(), 4u);
    // The selected B goes with its parent, and the selection passes to the root that remains.
    EXPECT_EQ(m_tree.GetSelectedItem(), m_other);
    EXPECT_EQ(m_tree.GetRootItem(), m_other);
    m_tree.DeleteAllItems();
    EXPECT_EQ(m_tree.GetCount(), 0u);
    EXPECT_EQ(m_tree.GetSelectedItem(), HTREEITEM());
}

TEST_F(TreeCtrlTest, SortedInsertAndFirstVisible)
{
    const HTREEITEM root = m_tree.InsertItem(L"root");
    for (const wchar_t* t : {L"m", L"B", L"z", L"a"})
        m_tree.InsertItem(t, root, TVI_SORT);
    std::vector<CString> order;
    for (HTREEITEM h = m_tree.GetChildItem(root); h; h = m_tree.GetNextSiblingItem(h))
        order.push_back(m_tree.GetItemText(h));
    // Case is ignored: an ordinal comparison would put B before a.
    EXPECT_EQ(order, (std::vector<CString>{L"a", L"B", L"m", L"z"}));

    std::vector<HTREEITEM> many;
    // Enough rows to scroll: 29 of these lie below many[20], so it can reach the top of the view.
    // The root is not expanded by the test, so the next call has to open it.
    for (int i = 0; i < 50; ++i)
        many.push_back(m_tree.InsertItem(L"n", root));
    ASSERT_TRUE(m_tree.SelectSetFirstVisible(many[20]));
    EXPECT_EQ(m_tree.GetFirstVisibleItem(), many[20]);
    // many[2] lies above the view, so the smallest scroll that shows it makes it the first row.
    ASSERT_TRUE(m_tree.EnsureVisible(many[2]));
    EXPECT_EQ(m_tree.GetFirstVisibleItem(), many[2]) << "scrolled up just far enough";
}

namespace {

// Bars left over from a smaller size, each one keeping the other needed, go when the rows fit the whole tree.
TEST_F(TreeCtrlTest, BarsFromASmallerSizeGoWhenEverythingFits)
{
    for (int i = 0; i < 5; ++i)
        m_tree.InsertItem(L"A rather long label for a channel");
    auto* w = kavo::win::TreeWidget::Of(&m_tree);
    const int rowsHigh = 5 * static_cast<int>(m_tree.GetItemHeight());
    // Resizes the tree and returns whether the vertical and the horizontal bar are shown, in that
    // order. isVisibleTo asks about the bar relative to the tree widget, so the result does not
    // depend on the windows above it.
    const auto bars = [&](int width, int height) {
        m_tree.MoveWindow(0, 0, width, height);
        CRect rc;
        m_tree.GetItemRect(m_tree.GetRootItem(), &rc, FALSE);
        return std::pair(w->VBar()->isVisibleTo(w), w->HBar()->isVisibleTo(w));
    };
    // The narrowest width at which the labels fit without a horizontal bar, with every row in view.
    int fitting = 60;
    // At 400 high the five rows need no vertical bar, so the label width alone decides. The width
    // grows one pixel at a time to find the exact limit.
    while (fitting < 600 && bars(fitting, 400).second)
        ++fitting;
    ASSERT_LT(fitting, 600);
    // Sets up the trap: at 60 by 40 both bars show, and each takes room from the other direction.
    EXPECT_EQ(bars(60, 40), std::pair(true, true));
    // Goes straight from that size to one with no pixel to spare. Judged with the old bars still
    // in place, the rows would seem not to fit either way, so both bars must be judged as if
    // absent.
    EXPECT_EQ(bars(fitting, rowsHigh), std::pair(false, false));
}

} // namespace
