/*
 * Checks the report-style list control by driving it through its MFC-style interface and through
 * Qt events sent to its widgets, then comparing read-back state, painted pixels and the
 * notifications its parent received. A fixture builds each list with the same three columns under
 * a parent window that records what it is told and can be given answers. Tests create the list
 * first, fill it, which also empties the record, and then act. Many expected coordinates follow
 * from the fixed column widths 90, 100 and 40, which put the column edges at 0, 90, 190 and 230.
 */
#include "platform/win/ListCtrl.h"

#include "platform/win/Dc.h"
#include "platform/win/HeaderCtrl.h"
#include "platform/win/ScrollBar.h"
#include "platform/win/detail/ListWidget.h"
#include "platform/win/detail/WndAccess.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QScrollBar>

#include <cwchar>
#include <functional>
#include <map>
#include <vector>

namespace {

// Parent window that turns incoming notifications into plain records. Tests steer its replies
// through the public members, without a subclass for each case.
class CListParent : public CWnd
{
public:
    struct Note
    {
        // Fields that a notification does not carry keep the defaults set in OnNotify: item -1 and
        // zeros.
        UINT code;
        int item;
        int subItem;
        UINT oldState;
        UINT newState;
        UINT_PTR from;
    };

    std::vector<Note> notes;
    // Replies by notification code; a code with no entry is answered with 0.
    std::map<UINT, LRESULT> answers;
    // When set, it takes over NM_CUSTOMDRAW completely: those notifications are neither recorded
    // in notes nor looked up in answers.
    std::function<LRESULT(NMHDR*)> custom;
    std::function<void(NMLVGETINFOTIP*)> infoTip;
    // Row height given in reply to WM_MEASUREITEM; 0 leaves the list's own height in place.
    UINT measuredHeight = 0;

    // The code decides which larger structure the header is the start of, so a cast is made only
    // after the code has been tested. A new code with item data needs its own branch, or its note
    // will show item -1.
    BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult) override
    {
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        Note n{hdr->code, -1, 0, 0, 0, hdr->idFrom};
        if (hdr->code == NM_CLICK || hdr->code == NM_DBLCLK || hdr->code == NM_RCLICK) {
            auto* nm = reinterpret_cast<NMITEMACTIVATE*>(hdr);
            n.item = nm->iItem;
            n.subItem = nm->iSubItem;
        } else if (hdr->code == LVN_ITEMCHANGED || hdr->code == LVN_COLUMNCLICK || hdr->code == LVN_DELETEITEM) {
            auto* nm = reinterpret_cast<NMLISTVIEW*>(hdr);
            n.item = nm->iItem;
            n.subItem = nm->iSubItem;
            n.oldState = nm->uOldState;
            n.newState = nm->uNewState;
        } else if (hdr->code == HDN_ITEMCLICK || hdr->code == HDN_BEGINTRACK) {
            n.item = reinterpret_cast<NMHEADER*>(hdr)->iItem;
        }
        if (hdr->code == NM_CUSTOMDRAW && custom) {
            *pResult = custom(hdr);
            return TRUE;
        }
        if (hdr->code == LVN_GETINFOTIP) {
            auto* tip = reinterpret_cast<NMLVGETINFOTIP*>(hdr);
            n.item = tip->iItem;
            n.subItem = tip->iSubItem;
            // The callback may write the tip text into the structure, so it runs before the list
            // gets control back. The note keeps only the row and column.
            if (infoTip)
                infoTip(tip);
        }
        notes.push_back(n);
        auto it = answers.find(hdr->code);
        *pResult = it == answers.end() ? 0 : it->second;
        return TRUE;
    }

    // Searches from the newest note back and returns null if the code never came. The pointer goes
    // into the notes vector, so it must not be used after another notification arrives or notes is
    // cleared.
    const Note* Last(UINT code) const
    {
        for (auto it = notes.rbegin(); it != notes.rend(); ++it)
            if (it->code == code)
                return &*it;
        return nullptr;
    }

protected:
    LRESULT OnMeasure(WPARAM, LPARAM lParam)
    {
        auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (measuredHeight)
            mis->itemHeight = measuredHeight;
        return TRUE;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CListParent, CWnd)
    ON_MESSAGE(WM_MEASUREITEM, &CListParent::OnMeasure)
END_MESSAGE_MAP()

// An owner-drawn list as the system writes them: rows painted by DrawItem.
class COwnerList : public CListCtrl
{
public:
    std::vector<UINT> drawn;
    // Records the row and fills it with solid blue, so a test can check both the order of calls
    // and the pixels.
    void DrawItem(LPDRAWITEMSTRUCT dis) override
    {
        drawn.push_back(dis->itemID);
        CDC::FromHandle(dis->hDC)->FillSolidRect(&dis->rcItem, RGB(0, 0, 255));
    }
};

// Shared set-up and input helpers. The parent is declared before the list, so the list is
// destroyed first, while its parent still exists.
class ListCtrlTest : public ::testing::Test
{
protected:
    // Creates the parent on the first call only, so a test can put two lists under one parent. A
    // failed ASSERT here leaves this helper, not the calling test.
    void Make(CListCtrl& list, DWORD style)
    {
        InitCommonControls();
        if (!m_parent.GetSafeHwnd()) {
            ASSERT_TRUE(m_parent.CreateEx(0, AfxRegisterWndClass(0), L"parent", WS_POPUP | WS_VISIBLE,
                                          CRect(0, 0, 400, 300), nullptr, 0));
        }
        // The size 300 by 200 is part of the expected results: three columns take 230 and leave
        // room at the right, and 40 rows overflow the height.
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | style, CRect(0, 0, 300, 200), &m_parent, 32800));
        list.InsertColumn(0, L"Devicelist", LVCFMT_LEFT, 90);
        list.InsertColumn(1, L"Type", LVCFMT_LEFT, 100);
        list.InsertColumn(2, L"1", LVCFMT_CENTER, 40);
    }

    // Row i gets item data 100 + i, so row 2 reads back 102. The third column is left without
    // text.
    void Fill(CListCtrl& list, int rows)
    {
        for (int i = 0; i < rows; ++i) {
            list.InsertItem(i, L"dev");
            list.SetItemText(i, 1, L"OuterAlarm");
            list.SetItemData(i, static_cast<DWORD_PTR>(100 + i));
        }
        // Drops what the insertions themselves caused, so later checks see only the test's own
        // actions.
        m_parent.notes.clear();
    }

    // Sends the event synchronously, so the notifications it raises directly are recorded by the
    // time this returns.
    static void Mouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButton button)
    {
        // The last button argument is the set still held after the event; on release that is none,
        // as Qt reports it.
        QMouseEvent e(type, QPointF(p), w->mapToGlobal(QPointF(p)), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : button, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    }

    static void Click(QWidget* w, QPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        Mouse(w, QEvent::MouseButtonPress, p, button);
        Mouse(w, QEvent::MouseButtonRelease, p, button);
    }

    CListParent m_parent;
    CListCtrl m_list;
};

// A cell the list cuts shows its whole text in a tip, as the system's list
// unfolds a cut label; a cell shown whole shows none. With LVS_EX_INFOTIP the
// parent is asked first and its answer is the tip: it gets the whole text of
// a cut cell and nothing for a whole one, and may give a tip of its own.
TEST_F(ListCtrlTest, ACutCellShowsItsWholeTextInATipOrWhatTheParentAnswers)
{
    Make(m_list, 0);
    Fill(m_list, 2);
    const CString name = L"Guard Room IPC 3 of the north gate";
    m_list.SetItemText(0, 0, name);
    m_list.SetItemText(1, 1, name);
    // Gives a point 5 pixels into the cell's label and halfway down the row, in list coordinates.
    const auto cellPoint = [this](int row, int sub) {
        CRect rect;
        m_list.GetSubItemRect(row, sub, LVIR_LABEL, rect);
        return POINT{rect.left + 5, rect.CenterPoint().y};
    };
    const HWND list = m_list.GetSafeHwnd();
    EXPECT_EQ(kavo::test::HoverTip(list, cellPoint(0, 0)), name) << "first column";
    EXPECT_EQ(kavo::test::HoverTip(list, cellPoint(1, 1)), name) << "a sub-item";
    EXPECT_EQ(kavo::test::HoverTip(list, cellPoint(1, 0)), CString()) << "shown whole";
    EXPECT_EQ(m_parent.Last(LVN_GETINFOTIP), nullptr) << "no question without LVS_EX_INFOTIP";

    // From here the parent is asked about each cell before a tip is shown.
    m_list.SetExtendedStyle(LVS_EX_INFOTIP);
    std::vector<std::pair<CString, DWORD>> asked;
    m_parent.infoTip = [&asked](NMLVGETINFOTIP* tip) {
        // Copies what the list offered before the callback may overwrite it.
        asked.emplace_back(CString(tip->pszText), tip->dwFlags);
        if (tip->iItem == 1 && tip->iSubItem == 0)
            wcscpy(tip->pszText, L"dev, online");
    };
    EXPECT_EQ(kavo::test::HoverTip(list, cellPoint(1, 1)), name);
    EXPECT_EQ(kavo::test::HoverTip(list, cellPoint(1, 0)), CString(L"dev, online")) << "the parent's own tip";
    ASSERT_EQ(asked.size(), 2u);
    // For the cut cell the parent received the whole text with no flag; for the cell shown whole
    // it received empty text and LVGIT_UNFOLDED.
    EXPECT_EQ(asked[0], std::make_pair(name, DWORD{0}));
    EXPECT_EQ(asked[1], std::make_pair(CString(), DWORD{LVGIT_UNFOLDED}));
    const CListParent::Note* note = m_parent.Last(LVN_GETINFOTIP);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->item, 1);
    EXPECT_EQ(note->subItem, 0);
}

} // namespace

// Valid indexes end at row 2 and column 2, and a write past either must fail rather than add a row
// or column.
TEST_F(ListCtrlTest, ItemsSubItemsAndColumnsReadBack)
{
    Make(m_list, 0);
    Fill(m_list, 3);
    EXPECT_EQ(m_list.GetItemCount(), 3);
    EXPECT_EQ(m_list.GetItemText(1, 1), CString(L"OuterAlarm"));
    EXPECT_EQ(m_list.GetItemText(1, 2), CString());
    EXPECT_EQ(m_list.GetItemData(2), 102u);
    EXPECT_FALSE(m_list.SetItemText(1, 3, L"x")) << "no column 3";
    EXPECT_FALSE(m_list.SetItemText(3, 0, L"x")) << "no row 3";

    CHeaderCtrl* header = m_list.GetHeaderCtrl();
    ASSERT_NE(header, nullptr);
    // The header is a child with control id 0, which is how its notifications can be told from the
    // list's own.
    EXPECT_EQ(header->GetDlgCtrlID(), 0);
    EXPECT_EQ(header->GetItemCount(), 3);
    HDITEM hd{};
    hd.mask = HDI_FORMAT | HDI_WIDTH;
    ASSERT_TRUE(header->GetItem(2, &hd));
    EXPECT_EQ(hd.fmt & HDF_JUSTIFYMASK, HDF_CENTER);
    EXPECT_EQ(hd.cxy, 40);
    // With the width bit out of the mask, SetItem changes the format alone.
    hd.mask = HDI_FORMAT;
    hd.fmt |= HDF_OWNERDRAW;
    header->SetItem(2, &hd);
    // Cleared first, so the flag tested next can only have come from the header.
    hd.fmt = 0;
    header->GetItem(2, &hd);
    EXPECT_TRUE(hd.fmt & HDF_OWNERDRAW);

    wchar_t small[4];
    // Four characters hold three of the text and the terminating null, and the count returned
    // leaves out the null.
    EXPECT_EQ(m_list.GetItemText(1, 1, small, 4), 3) << "cut to the buffer";
    EXPECT_STREQ(small, L"Out");
}

// Runs in order on one list: the selection made first is the one that the second SetItemState must
// remove.
TEST_F(ListCtrlTest, StateChangesNotifyWithOldAndNewState)
{
    Make(m_list, LVS_SINGLESEL);
    Fill(m_list, 3);
    // Both bits go in with one call and must arrive in one note, from 0 to both. Had they been
    // told one by one, the last note would show the first bit as old state.
    m_list.SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    const auto* n = m_parent.Last(LVN_ITEMCHANGED);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->item, 0);
    EXPECT_EQ(n->oldState, 0u);
    EXPECT_EQ(n->newState, LVIS_SELECTED | LVIS_FOCUSED);

    m_list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(m_list.GetItemState(0, LVIS_SELECTED), 0u) << "single selection";
    EXPECT_EQ(m_list.GetSelectedCount(), 1u);
    POSITION pos = m_list.GetFirstSelectedItemPosition();
    ASSERT_NE(pos, nullptr);
    // The call returns the current row and moves pos on, so pos is null after the only selected
    // row.
    EXPECT_EQ(m_list.GetNextSelectedItem(pos), 2);
    EXPECT_EQ(pos, nullptr);

    // Check boxes are switched on before any check state is read or set.
    m_list.SetExtendedStyle(LVS_EX_CHECKBOXES);
    EXPECT_FALSE(m_list.GetCheck(1));
    m_list.SetCheck(1, TRUE);
    EXPECT_TRUE(m_list.GetCheck(1));
}

TEST_F(ListCtrlTest, ClicksReportItemAndSubItem)
{
    Make(m_list, 0);
    Fill(m_list, 3);
    QWidget* w = kavo::win::WidgetOf(&m_list);
    CRect cell;
    ASSERT_TRUE(m_list.GetSubItemRect(1, 1, LVIR_BOUNDS, cell));
    const QPoint inCell(cell.CenterPoint().x, cell.CenterPoint().y);

    struct Case { Qt::MouseButton button; bool dbl; UINT code; } cases[] = {
        {Qt::LeftButton, false, NM_CLICK},
        {Qt::RightButton, false, NM_RCLICK},
        {Qt::LeftButton, true, NM_DBLCLK},
    };
    for (const Case& c : cases) {
        m_parent.notes.clear();
        // The double-click event stands alone here, without a release, so NM_DBLCLK must be sent
        // on the press.
        if (c.dbl)
            Mouse(w, QEvent::MouseButtonDblClick, inCell, c.button);
        else
            Click(w, inCell, c.button);
        const auto* n = m_parent.Last(c.code);
        ASSERT_NE(n, nullptr) << c.code;
        EXPECT_EQ(n->item, 1);
        EXPECT_EQ(n->subItem, 1);
    }
    // The clicks were in column 1 and LVS_EX_FULLROWSELECT is not set, yet the row ends up
    // selected.
    EXPECT_EQ(m_list.GetItemState(1, LVIS_SELECTED), LVIS_SELECTED);

    m_parent.notes.clear();
    // Height 190 is still inside the list but under its three rows. The -1 comes from the list,
    // since OnNotify overwrites the default for clicks.
    Click(w, QPoint(5, 190));
    const auto* below = m_parent.Last(NM_CLICK);
    ASSERT_NE(below, nullptr);
    EXPECT_EQ(below->item, -1) << "a click below the last row names no item";
}

// A click on a row's check box toggles the box and is reported, as the
// system's list does, but leaves the selection alone; a click beside the box
// still selects its row alone.
TEST_F(ListCtrlTest, ACheckBoxClickTogglesTheBoxAndKeepsTheSelection)
{
    Make(m_list, 0);
    m_list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_CHECKBOXES);
    Fill(m_list, 3);
    QWidget* w = kavo::win::WidgetOf(&m_list);
    m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    CRect bounds;
    CRect icon;
    ASSERT_TRUE(m_list.GetItemRect(2, &bounds, LVIR_BOUNDS));
    ASSERT_TRUE(m_list.GetItemRect(2, &icon, LVIR_ICON));
    // The check box is drawn between the row's left edge and its icon, so the midpoint of that gap
    // hits it.
    const QPoint box((bounds.left + icon.left) / 2, bounds.CenterPoint().y);
    const auto selected = [this](int row) { return m_list.GetItemState(row, LVIS_SELECTED) != 0; };

    // The first pass checks the box and the second clears it; row 0 must stay the selected row
    // through both.
    for (const BOOL checked : {TRUE, FALSE}) {
        m_parent.notes.clear();
        Click(w, box);
        EXPECT_EQ(m_list.GetCheck(2), checked);
        EXPECT_TRUE(selected(0));
        EXPECT_FALSE(selected(2));
        const auto* click = m_parent.Last(NM_CLICK);
        ASSERT_NE(click, nullptr);
        EXPECT_EQ(click->item, 2);
    }

    // Well to the right of the icon, so this is an ordinary click: the selection moves to row 2
    // and the box stays cleared.
    Click(w, QPoint(icon.right + 20, bounds.CenterPoint().y));
    EXPECT_FALSE(selected(0));
    EXPECT_TRUE(selected(2));
    EXPECT_FALSE(m_list.GetCheck(2));
}

// A double click is one click and one double click, as the system's list
// reports it: the release of its second press sends no second NM_CLICK.
TEST_F(ListCtrlTest, ADoubleClickReportsOneClickThenTheDoubleClick)
{
    Make(m_list, 0);
    Fill(m_list, 3);
    QWidget* w = kavo::win::WidgetOf(&m_list);
    CRect cell;
    ASSERT_TRUE(m_list.GetSubItemRect(1, 1, LVIR_BOUNDS, cell));
    const QPoint inCell(cell.CenterPoint().x, cell.CenterPoint().y);
    m_parent.notes.clear();
    // Press, release, double-click press, release is the order in which Qt delivers a real double
    // click.
    Click(w, inCell);
    Mouse(w, QEvent::MouseButtonDblClick, inCell, Qt::LeftButton);
    Mouse(w, QEvent::MouseButtonRelease, inCell, Qt::LeftButton);
    std::vector<UINT> clicks;
    for (const auto& note : m_parent.notes)
        if (note.code == NM_CLICK || note.code == NM_DBLCLK)
            clicks.push_back(note.code);
    EXPECT_EQ(clicks, (std::vector<UINT>{NM_CLICK, NM_DBLCLK}));

    // Holding back NM_CLICK must last for one release only, or the following click would be lost.
    m_parent.notes.clear();
    Click(w, inCell);
    EXPECT_NE(m_parent.Last(NM_CLICK), nullptr) << "the next click is a click again";
}

TEST_F(ListCtrlTest, HeaderClickAndRefusedTrack)
{
    Make(m_list, 0);
    Fill(m_list, 2);
    m_list.ShowWindow(SW_SHOW);
    CHeaderCtrl* header = m_list.GetHeaderCtrl();
    QWidget* hw = kavo::win::WidgetOf(header);
    ASSERT_NE(hw, nullptr);
    // x = 120 lies in column 1, which spans 90 to 190.
    Click(hw, QPoint(120, 5));
    const auto* item = m_parent.Last(HDN_ITEMCLICK);
    ASSERT_NE(item, nullptr) << "the list passes its header's notifications on";
    EXPECT_EQ(item->item, 1);
    EXPECT_EQ(item->from, 0u);
    const auto* column = m_parent.Last(LVN_COLUMNCLICK);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->subItem, 1);

    // TRUE in reply to HDN_BEGINTRACK forbids the drag, so the list must take the parent's answer
    // back to its header.
    m_parent.answers[HDN_BEGINTRACK] = TRUE;
    // x = 90 is the divider between columns 0 and 1, so the press starts a resize and not a column
    // click.
    Mouse(hw, QEvent::MouseButtonPress, QPoint(90, 5), Qt::LeftButton);
    // A move has no button of its own; the held left button in the second argument marks it as a
    // drag.
    QMouseEvent move(QEvent::MouseMove, QPointF(130, 5), hw->mapToGlobal(QPointF(130, 5)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(hw, &move);
    Mouse(hw, QEvent::MouseButtonRelease, QPoint(130, 5), Qt::LeftButton);
    EXPECT_EQ(m_list.GetColumnWidth(0), 90) << "the parent refused the resize";

    // Without the entry the answer is 0 again and the same drag works: 90 + (130 - 90) = 130.
    m_parent.answers.erase(HDN_BEGINTRACK);
    Mouse(hw, QEvent::MouseButtonPress, QPoint(90, 5), Qt::LeftButton);
    QApplication::sendEvent(hw, &move);
    Mouse(hw, QEvent::MouseButtonRelease, QPoint(130, 5), Qt::LeftButton);
    EXPECT_EQ(m_list.GetColumnWidth(0), 130);
}

// The expected values are worked out from row 0's rectangle, which must be read before any
// scrolling moves it.
TEST_F(ListCtrlTest, GeometryScrollingAndSentMessages)
{
    Make(m_list, 0);
    Fill(m_list, 40);
    CRect row0, row1, sub2, whole0;
    ASSERT_TRUE(m_list.GetItemRect(0, &row0, LVIR_BOUNDS));
    ASSERT_TRUE(m_list.GetItemRect(1, &row1, LVIR_BOUNDS));
    ASSERT_TRUE(m_list.GetSubItemRect(0, 2, LVIR_BOUNDS, sub2));
    ASSERT_TRUE(m_list.GetSubItemRect(0, 0, LVIR_BOUNDS, whole0));
    const int h = row0.Height();
    EXPECT_GT(row0.top, 0) << "rows start below the header";
    EXPECT_EQ(row1.top, row0.top + h);
    // Column 2 starts after the first two, 90 + 100 = 190, and ends 40 further on.
    EXPECT_EQ(sub2.left, 190);
    EXPECT_EQ(sub2.right, 230);
    EXPECT_EQ(whole0, row0) << "sub-item 0 answers for the whole row";

    const int page = m_list.GetCountPerPage();
    // Only whole rows count: if rows began at 20 and were 17 high, 180 / 17 would give 10, and the
    // cut eleventh is left out.
    EXPECT_EQ(page, (200 - row0.top) / h);
    EXPECT_EQ(m_list.GetTopIndex(), 0);
    m_list.EnsureVisible(20, FALSE);
    // Scrolls just far enough for row 20 to be the last whole row; with a page of 10 the top is
    // 11.
    EXPECT_EQ(m_list.GetTopIndex(), 20 - page + 1);
    // LVM_SCROLL takes the vertical distance in pixels here, so three row heights move the top by
    // three rows.
    m_list.SendMessage(LVM_SCROLL, 0, static_cast<LPARAM>(h * 3));
    EXPECT_EQ(m_list.GetTopIndex(), 20 - page + 4);
    UINT flags = 0;
    // The place where row 0 was drawn now belongs to whichever row is on top.
    EXPECT_EQ(m_list.HitTest(CPoint(10, row0.top + 1), &flags), m_list.GetTopIndex());
    EXPECT_EQ(flags, LVHT_ONITEMLABEL);

    m_list.SendMessage(LVM_DELETEALLITEMS);
    EXPECT_EQ(m_list.GetItemCount(), 0);
    EXPECT_EQ(m_list.GetTopIndex(), 0);
}

TEST_F(ListCtrlTest, OwnerDrawnRowsPaintThroughDrawItemAtTheMeasuredHeight)
{
    COwnerList list;
    // Set before Make, so the answer is ready when the new list asks for its row height.
    m_parent.measuredHeight = 22;
    Make(list, LVS_OWNERDRAWFIXED);
    Fill(list, 3);
    CRect r0;
    list.GetItemRect(0, &r0, LVIR_BOUNDS);
    EXPECT_EQ(r0.Height(), 22);
    const QImage image = kavo::win::WidgetOf(&list)->grab().toImage();
    // The exact list means grab painted each row once, from the top down.
    EXPECT_EQ(list.drawn, (std::vector<UINT>{0, 1, 2}));
    EXPECT_EQ(image.pixelColor(10, r0.top + 5), QColor(0, 0, 255));
}

TEST_F(ListCtrlTest, CustomDrawStagesReachTheParentWithADc)
{
    Make(m_list, 0);
    Fill(m_list, 2);
    std::vector<DWORD> stages;
    // Asking for CDRF_NOTIFYITEMDRAW in the first stage is what brings the per-row stages. For row
    // 1, CDRF_SKIPDEFAULT keeps the list from drawing over the red.
    m_parent.custom = [&](NMHDR* hdr) -> LRESULT {
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
        stages.push_back(cd->nmcd.dwDrawStage);
        if (cd->nmcd.dwDrawStage == CDDS_PREPAINT)
            return CDRF_NOTIFYITEMDRAW;
        if (cd->nmcd.dwDrawStage == CDDS_ITEMPREPAINT && cd->nmcd.dwItemSpec == 1) {
            EXPECT_TRUE(cd->nmcd.hdc);
            CDC::FromHandle(cd->nmcd.hdc)->FillSolidRect(&cd->nmcd.rc, RGB(255, 0, 0));
            return CDRF_SKIPDEFAULT;
        }
        return CDRF_DODEFAULT;
    };
    const QImage image = kavo::win::WidgetOf(&m_list)->grab().toImage();
    EXPECT_EQ(stages, (std::vector<DWORD>{CDDS_PREPAINT, CDDS_ITEMPREPAINT, CDDS_ITEMPREPAINT}));
    CRect r1;
    m_list.GetItemRect(1, &r1, LVIR_BOUNDS);
    // x = 150 is in column 1, so the rectangle passed for a row must reach beyond its first cell.
    EXPECT_EQ(image.pixelColor(150, r1.CenterPoint().y), QColor(255, 0, 0));
}

TEST_F(ListCtrlTest, RedrawOffLaysOutAndPaintsOnceWhenItComesBackOn)
{
    Make(m_list, 0);
    auto* w = kavo::win::ListWidget::Of(&m_list);
    int paints = 0;
    m_parent.custom = [&](NMHDR* hdr) -> LRESULT {
        // A paint begins with one CDDS_PREPAINT, so counting that stage counts paints.
        paints += reinterpret_cast<NMLVCUSTOMDRAW*>(hdr)->nmcd.dwDrawStage == CDDS_PREPAINT;
        return CDRF_DODEFAULT;
    };
    // Lets the painting caused by creation happen now, before the counter is reset.
    kavo::test::PumpEvents();
    paints = 0;
    int rangeChanges = 0;
    QObject::connect(w->VBar(), &QScrollBar::rangeChanged, [&] { ++rangeChanges; });

    m_list.SetRedraw(FALSE);
    // Forty rows go in and one is deleted below, so 39 rows count for the range once redraw is
    // back on.
    Fill(m_list, 40);
    m_list.SetItemText(39, 1, L"Motion");
    m_list.DeleteItem(0);
    kavo::test::PumpEvents();
    EXPECT_EQ(rangeChanges, 0) << "item changes with the redraw off only mark the layout stale";
    EXPECT_FALSE(w->VBar()->isVisibleTo(w));
    EXPECT_EQ(paints, 0);

    m_list.SetRedraw(TRUE);
    EXPECT_EQ(rangeChanges, 1) << "the scroll range is set once, as the redraw comes back on";
    EXPECT_TRUE(w->VBar()->isVisibleTo(w));
    // The bar counts in rows, and its maximum is the top row at which the last page is fully
    // shown.
    EXPECT_EQ(w->VBar()->maximum(), 39 - m_list.GetCountPerPage());
    kavo::test::PumpEvents();
    EXPECT_EQ(paints, 1);

    // With the redraw on, a change that moves the range reads back at once, and is set once.
    m_list.InsertItem(0, L"dev");
    m_list.SetItemText(0, 1, L"OuterAlarm");
    // Asked before events are pumped, so the range must already include the inserted row.
    SCROLLINFO si{sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 0, 0, 0, 0};
    ASSERT_TRUE(::GetScrollInfo(m_list.GetSafeHwnd(), SB_VERT, &si));
    // nMax is the last row, so with 40 rows and a page of 10 the last position is 39 - 10 + 1 =
    // 30, the same as 40 - 10.
    EXPECT_EQ(si.nMax - static_cast<int>(si.nPage) + 1, 40 - m_list.GetCountPerPage());
    EXPECT_EQ(rangeChanges, 2);
    EXPECT_EQ(w->VBar()->maximum(), 40 - m_list.GetCountPerPage());
    // New text in an existing row leaves the row count alone, so the range must not be set again.
    m_list.SetItemText(1, 1, L"Motion");
    kavo::test::PumpEvents();
    EXPECT_EQ(rangeChanges, 2);
}

// Compares a list whose redraw stays off with a twin that has it on. Stale layout must be brought
// up to date whenever a question depends on it.
TEST_F(ListCtrlTest, QueriesWithRedrawOffAnswerTheCurrentLayout)
{
    // The reference list: same parent, size, columns and rows, with redraw left on.
    CListCtrl shown;
    Make(shown, 0);
    Fill(shown, 40);
    Make(m_list, 0);
    m_list.SetRedraw(FALSE);
    Fill(m_list, 40);

    CRect want, got;
    ASSERT_TRUE(shown.GetItemRect(39, &want, LVIR_BOUNDS));
    ASSERT_TRUE(m_list.GetItemRect(39, &got, LVIR_BOUNDS));
    EXPECT_EQ(got, want);
    ASSERT_TRUE(shown.GetSubItemRect(5, 2, LVIR_LABEL, want));
    ASSERT_TRUE(m_list.GetSubItemRect(5, 2, LVIR_LABEL, got));
    EXPECT_EQ(got, want);
    EXPECT_EQ(m_list.GetCountPerPage(), shown.GetCountPerPage()) << "the scroll bar that shows narrows the page";
    LVHITTESTINFO wantHit{}, gotHit{};
    // want now holds the cell at row 5, column 2, so the point at x = 200 falls in that row and
    // inside the 190 to 230 column.
    wantHit.pt = gotHit.pt = POINT{200, want.CenterPoint().y};
    EXPECT_EQ(m_list.SubItemHitTest(&gotHit), shown.SubItemHitTest(&wantHit));
    EXPECT_EQ(gotHit.iSubItem, wantHit.iSubItem);
    EXPECT_EQ(gotHit.flags, wantHit.flags);

    // Scrolled to the bottom, then most rows go: the top index answered is the clamped one.
    for (CListCtrl* list : {&shown, &m_list}) {
        list->EnsureVisible(39, FALSE);
        EXPECT_EQ(list->GetTopIndex(), 40 - list->GetCountPerPage());
        // Deleting from the bottom keeps the remaining indexes valid. Five rows are left, fewer
        // than a page, so the old top row no longer exists and the answer must fall to 0.
        for (int row = 39; row >= 5; --row)
            list->DeleteItem(row);
        EXPECT_EQ(list->GetTopIndex(), 0);
        EXPECT_EQ(list->SendMessage(LVM_GETTOPINDEX), 0);
    }
    m_list.SetRedraw(TRUE);
}
