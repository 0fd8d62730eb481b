/*
 * Runs a report-mode list view on a Qt scroll pane: it answers list messages, turns mouse and key
 * events into selection changes and notifications to the parent, and paints the rows. Rows and
 * columns live in m_store; methods that add or remove them mark the layout as pending, and
 * EnsureLayout works out the scroll ranges once, when painting or a geometry query needs them. The
 * vertical bar counts rows and the horizontal one pixels. Notifications run the parent's code in
 * the middle of a call, which decides the order of steps in the insert, delete and state methods.
 */
#include "platform/win/detail/ListWidget.h"

#include "platform/win/HeaderCtrl.h"
#include "platform/win/Wnd.h"
#include "platform/win/detail/ControlNotify.h"
#include "platform/win/detail/ImageListAccess.h"
#include "platform/win/detail/DcAccess.h"
#include "platform/win/detail/WndAccess.h"
#include "platform/win/detail/WndRecord.h"

#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <typeinfo>
#include <utility>
#include <vector>

namespace kavo::win {

namespace {

// One width serves state images, check boxes and item icons; ItemRect lays them out with it and
// the painting centres images in it.
constexpr int kIconSize = 16;
// Blank space on both sides of a cell's text. Painting and the tip's test for cut text must use
// the same value, or tips would come up for texts that fit.
constexpr int kTextPad = 6;
constexpr int kInfoTipChars = 1024;

QColor Colour(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

COLORREF ToColorRef(const QColor& c)
{
    return RGB(c.red(), c.green(), c.blue());
}

Qt::Alignment AlignOf(int fmt)
{
    // The mask strips the other format bits, such as the image flags, which would keep a
    // right-aligned column from matching.
    switch (fmt & LVCFMT_JUSTIFYMASK) {
    case LVCFMT_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
    case LVCFMT_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

UINT KeyFlags(Qt::KeyboardModifiers mods)
{
    UINT flags = 0;
    if (mods & Qt::ShiftModifier)
        flags |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        flags |= MK_CONTROL;
    return flags;
}

} // namespace

ListWidget::ListWidget()
{
    // Moves arrive without a button down too, so mouseMoveEvent has to check the buttons itself.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background, so paintEvent must fill the whole widget before it
    // draws.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // One step is one row here, since the vertical bar counts rows; the horizontal bar's step is 8
    // pixels.
    VBar()->setSingleStep(1);
    HBar()->setSingleStep(8);
}

ListWidget::~ListWidget() = default;

ListWidget* ListWidget::Of(const CWnd* pWnd)
{
    // The widget's own type is compared, not searched for among its bases
    // (the class is final): this runs for every cell a list is given.
    QWidget* w = WidgetOf(pWnd);
    // The null test comes first because typeid throws on a dereferenced null pointer.
    return w && typeid(*w) == typeid(ListWidget) ? static_cast<ListWidget*>(w) : nullptr;
}

HWND ListWidget::Hwnd() const
{
    return HandleOf(this);
}

DWORD ListWidget::Style() const
{
    const HWND h = Hwnd();
    // Without a window the style reads as 0, so every style test in this class comes out false.
    return h ? static_cast<DWORD>(::GetWindowLongW(h, GWL_STYLE)) : 0;
}

void ListWidget::EnsureHeader()
{
    // Creates the header once, and again if its window has been destroyed since. Calling it
    // repeatedly costs little, so each path that needs a header calls it first.
    if (m_headerWnd && ::IsWindow(m_headerWnd))
        return;
    const HWND self = Hwnd();
    if (!self)
        return;
    // The header is a window of its own (id 0) so the system can subclass it;
    // the layer owns the object until a subclass takes the window over.
    auto* header = new CHeaderCtrl;
    if (!header->Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), CWnd::FromHandle(self), 0)) {
        delete header;
        return;
    }
    // From here on the header object goes with its window and must not be deleted here.
    if (detail::WndRecord* rec = detail::Record(header->GetSafeHwnd()))
        rec->ownsObject = true;
    if (HeaderWidget* hw = HeaderWidget::Of(header))
        hw->AttachToList(this);
    // PlaceHeader finds the header through m_headerWnd, so the handle is stored before that call.
    m_headerWnd = header->GetSafeHwnd();
    PlaceHeader();
}

CHeaderCtrl* ListWidget::Header()
{
    EnsureHeader();
    // A subclass may have taken the header window over: answer the object bound to it now.
    return static_cast<CHeaderCtrl*>(CWnd::FromHandle(m_headerWnd));
}

int ListWidget::HeaderHeight() const
{
    return (Style() & LVS_NOCOLUMNHEADER) ? 0 : fontMetrics().height() + 8;
}

void ListWidget::PlaceHeader()
{
    // A list without a column header gets height 0, which removes the top margin and hides the
    // header window. The update makes the header repaint after a horizontal scroll, when its own
    // geometry has not changed.
    const int hh = HeaderHeight();
    SetTopMargin(hh);
    if (QWidget* w = m_headerWnd ? WidgetOf(m_headerWnd) : nullptr) {
        w->setGeometry(0, 0, ViewRect().width(), hh);
        w->setVisible(hh > 0);
        w->update();
    }
}

int ListWidget::RowHeight()
{
    // Only an owner-drawn list with a parent fills this cache. Other lists compute the height at
    // each call, so a new font or image list counts at once.
    if (m_rowHeight > 0)
        return m_rowHeight;
    // With a font 12 pixels high the text asks for 16 and an icon for 17, so a list with small
    // images gets rows of 17.
    int h = std::max(fontMetrics().height() + 4, (m_smallImages ? kIconSize + 1 : 0));
    const HWND self = Hwnd();
    if ((Style() & LVS_OWNERDRAWFIXED) && self) {
        // The owner decides the row height once, as the control asks it.
        if (CWnd* parent = CWnd::FromHandle(::GetParent(self))) {
            MEASUREITEMSTRUCT mis{};
            mis.CtlType = ODT_LISTVIEW;
            mis.CtlID = static_cast<UINT>(::GetDlgCtrlID(self));
            // The default height goes out with the message, so an owner that leaves the field
            // alone, or sets it to 0, keeps it.
            mis.itemHeight = static_cast<UINT>(h);
            parent->SendMessage(WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
            if (mis.itemHeight > 0)
                h = static_cast<int>(mis.itemHeight);
            m_rowHeight = h;
        }
    }
    return h;
}

int ListWidget::TopIndex()
{
    // Rows may have been added or removed since the ranges were set, so a pending layout is
    // carried out before the bar is read.
    EnsureLayout();
    return VBar()->value();
}

int ListWidget::CountPerPage()
{
    EnsureLayout();
    return PageRows();
}

int ListWidget::PageRows()
{
    // Counts whole rows: a view of 100 pixels with rows of 19 gives 5, and the 5 pixels left over
    // do not count. It does not bring the layout up to date, which CountPerPage does beforehand.
    return std::max(ViewRect().height() / RowHeight(), 0);
}

void ListWidget::Relayout()
{
    // Just sets a flag and asks for a repaint, so filling a list with a thousand rows costs one
    // layout at the end and not a thousand.
    m_layoutPending = true;
    update();
}

void ListWidget::EnsureLayout()
{
    if (m_layoutPending)
        UpdateScrollRange();
}

void ListWidget::SetRedraw(bool on)
{
    // Calls do not nest: a single call with true turns painting on again, however many with false
    // came before it.
    setUpdatesEnabled(on);
    if (on == m_redraw)
        return;
    m_redraw = on;
    // What changed while the redraw was off is laid out and painted once.
    if (on) {
        EnsureLayout();
        update();
    }
}

void ListWidget::ColumnsChanged()
{
    Relayout();
    if (QWidget* w = m_headerWnd ? WidgetOf(m_headerWnd) : nullptr)
        w->update();
}

void ListWidget::UpdateScrollRange()
{
    // The vertical range is given in rows and the horizontal one in pixels.
    FitBars(m_store.RowCount(), RowHeight(), m_store.TotalWidth(), true);
    PlaceHeader();
    // Cleared at the end, once ranges and header agree with the store. Relayout, or a scroll with
    // the redraw off, sets it again.
    m_layoutPending = false;
}

void ListWidget::resizeEvent(QResizeEvent* event)
{
    // The pane handles the new size first. The header then gets its new width at once, while the
    // scroll ranges wait for the next paint or query.
    ScrollPane::resizeEvent(event);
    Relayout();
    PlaceHeader();
}

void ListWidget::showEvent(QShowEvent* event)
{
    ScrollPane::showEvent(event);
    // A list shown before it has any column gets its header here; otherwise InsertColumn or a
    // request for the header creates it.
    EnsureHeader();
    // The tip of a cut cell comes up whether or not the list's window is the
    // active one, as a list view's on Windows does (Qt shows tips only in the
    // active window otherwise: none while a dialog beside it had the keyboard).
    window()->setAttribute(Qt::WA_AlwaysShowToolTips);
}

void ListWidget::Scrolled()
{
    // With the redraw off the header follows when the layout is next brought up to date.
    if (!m_redraw) {
        m_layoutPending = true;
        return;
    }
    PlaceHeader();
    update();
}

void ListWidget::NotifyItemChange(UINT code, int row, UINT oldState, UINT newState)
{
    const HWND self = Hwnd();
    if (!self)
        return;
    NMLISTVIEW nm{};
    nm.iItem = row;
    nm.uOldState = oldState;
    nm.uNewState = newState;
    nm.uChanged = LVIF_STATE;
    // The item data is read at the moment of sending; if the row has gone by then, lParam stays 0.
    if (const ListRow* r = m_store.Row(row))
        nm.lParam = r->param;
    NotifyParent(self, nm.hdr, code);
}

int ListWidget::InsertItem(const LVITEM& item)
{
    // LPSTR_TEXTCALLBACK is a marker value and not an address, so it must be ruled out before the
    // text is read. Such a row starts with an empty text.
    const std::wstring_view text = (item.mask & LVIF_TEXT) && item.pszText && item.pszText != LPSTR_TEXTCALLBACK
                                       ? std::wstring_view(item.pszText)
                                       : std::wstring_view();
    // The store clamps the position, so a very large index appends. The steps below and the caller
    // need the index returned here, not the one asked for.
    const int row = m_store.InsertRow(item.iItem, text);
    ListRow* r = m_store.Row(row);
    if (item.mask & LVIF_IMAGE)
        r->cells[0].image = item.iImage;
    if (item.mask & LVIF_PARAM)
        r->param = item.lParam;
    if (item.mask & LVIF_INDENT)
        r->indent = item.iIndent;
    // The state is written directly: the parent gets LVN_INSERTITEM for the new row but no
    // LVN_ITEMCHANGED.
    if (item.mask & LVIF_STATE)
        r->state = item.state & item.stateMask;
    // State image 1 is the empty box. A row that brings its own state image keeps it.
    if ((m_exStyle & LVS_EX_CHECKBOXES) && !(r->state & LVIS_STATEIMAGEMASK))
        r->state |= INDEXTOSTATEIMAGEMASK(1);
    // The anchor follows its row: with the anchor at 3, an insert at 2 moves it to 4. An anchor of
    // -1 means none and stays.
    if (row <= m_anchor)
        ++m_anchor;
    if (const HWND self = Hwnd()) {
        NMLISTVIEW nm{};
        nm.iItem = row;
        // This is the last use of the row pointer. The parent's handler may insert or delete rows,
        // after which the pointer could be stale.
        nm.lParam = r->param;
        NotifyParent(self, nm.hdr, LVN_INSERTITEM);
    }
    Relayout();
    return row;
}

bool ListWidget::DeleteItem(int row)
{
    ListRow* r = m_store.Row(row);
    if (!r)
        return false;
    // The parent is told while the row still exists, so a handler can read the row and free what
    // its item data points to.
    if (const HWND self = Hwnd()) {
        NMLISTVIEW nm{};
        nm.iItem = row;
        nm.lParam = r->param;
        NotifyParent(self, nm.hdr, LVN_DELETEITEM);
    }
    // The parent may have changed the list while handling the notification.
    if (!m_store.DeleteRow(row))
        return false;
    // With the anchor at 5, deleting row 2 makes it 4, and deleting row 5 leaves no anchor for the
    // next Shift selection.
    if (m_anchor == row)
        m_anchor = -1;
    else if (m_anchor > row)
        --m_anchor;
    Relayout();
    return true;
}

void ListWidget::DeleteAllItems()
{
    const HWND self = Hwnd();
    NMLISTVIEW nm{};
    nm.iItem = -1;
    // A non-zero answer spares the per-row notifications.
    const bool perRow = self && m_store.RowCount() > 0 && NotifyParent(self, nm.hdr, LVN_DELETEALLITEMS) == 0;
    if (perRow) {
        // Rows stay in place until every notification is out, so the indexes the parent hears
        // match the list. The count is read anew on each pass, in case a handler changes it.
        for (int i = 0; i < m_store.RowCount(); ++i) {
            NMLISTVIEW del{};
            del.iItem = i;
            del.lParam = m_store.Row(i)->param;
            NotifyParent(self, del.hdr, LVN_DELETEITEM);
        }
    }
    m_store.Clear();
    m_anchor = -1;
    // The bar goes back to the top, so a list filled again starts at row 0.
    VBar()->setValue(0);
    Relayout();
}

bool ListWidget::SetItem(const LVITEM& item)
{
    // Checks row and sub-item in one go; a short row grows here to take the new cell.
    ListCell* cell = m_store.CellForWrite(item.iItem, item.iSubItem);
    if (!cell)
        return false;
    // A null text clears the cell, while the callback marker leaves the old text as it was.
    if ((item.mask & LVIF_TEXT) && item.pszText != LPSTR_TEXTCALLBACK)
        cell->text = item.pszText ? std::wstring_view(item.pszText) : std::wstring_view();
    if (item.mask & LVIF_IMAGE)
        cell->image = item.iImage;
    // Item data, indent and state belong to the row, so they are ignored for any other sub-item.
    // SetState comes last because it notifies the parent, whose handler may move the rows that
    // cell and r point into.
    if (item.iSubItem == 0) {
        ListRow* r = m_store.Row(item.iItem);
        if (item.mask & LVIF_PARAM)
            r->param = item.lParam;
        if (item.mask & LVIF_INDENT)
            r->indent = item.iIndent;
        if (item.mask & LVIF_STATE)
            SetState(item.iItem, item.state, item.stateMask);
    }
    // With the redraw off the cell is painted with the whole list when it comes back on;
    // with a layout pending the whole list is painted already, and laying it out per
    // cell (a row inserted, then its cells set) cost more than the filling itself.
    RECT rc{};
    // Asking ItemRect would carry out a pending layout, so the flag is tested before the call. The
    // whole row is repainted, not just the cell.
    if (m_redraw && !m_layoutPending && ItemRect(item.iItem, LVIR_BOUNDS, rc))
        update(QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top));
    return true;
}

bool ListWidget::SetState(int row, UINT state, UINT mask)
{
    // Row -1 means all rows. On an empty list that loops over nothing and still reports success.
    if (row < -1 || row >= m_store.RowCount())
        return false;
    const int first = row < 0 ? 0 : row;
    const int last = row < 0 ? m_store.RowCount() - 1 : row;
    const bool single = (Style() & LVS_SINGLESEL) != 0;
    for (int i = first; i <= last; ++i) {
        ListRow* r = m_store.Row(i);
        if (!r)
            break;
        const UINT old = r->state;
        // Bits outside the mask keep their value: a selected row given LVIS_FOCUSED with only that
        // bit in the mask ends up both selected and focused.
        const UINT now = (old & ~mask) | (state & mask);
        // An unchanged row sends no notification, so setting the same state twice is heard once.
        if (now == old)
            continue;
        // Only one row holds the focus, and one selection in a single-selection list.
        if (now & ~old & LVIS_FOCUSED)
            for (int j = 0; j < m_store.RowCount(); ++j)
                if (j != i && (m_store.Row(j)->state & LVIS_FOCUSED))
                    SetState(j, 0, LVIS_FOCUSED);
        // The inner calls only clear bits, so they never reach these loops' conditions and the
        // recursion ends one level down. The parent hears of the row that loses the selection
        // before the one that gains it.
        if (single && (now & ~old & LVIS_SELECTED))
            for (int j = 0; j < m_store.RowCount(); ++j)
                if (j != i && (m_store.Row(j)->state & LVIS_SELECTED))
                    SetState(j, 0, LVIS_SELECTED);
        // The inner calls notified the parent, which may have changed the list, so the row is
        // looked up again.
        r = m_store.Row(i);
        if (!r)
            break;
        // Stored before the parent is told, so a handler that asks for the state gets the new one.
        r->state = now;
        NotifyItemChange(LVN_ITEMCHANGED, i, old, now);
    }
    update();
    return true;
}

int ListWidget::InsertColumn(int index, const LVCOLUMN& col)
{
    ListColumn c;
    if (col.mask & LVCF_FMT)
        c.fmt = col.fmt;
    // A column given without a width is 50 pixels wide.
    c.width = (col.mask & LVCF_WIDTH) ? col.cx : 50;
    if ((col.mask & LVCF_TEXT) && col.pszText)
        c.text = col.pszText;
    if (col.mask & LVCF_IMAGE)
        c.image = col.iImage;
    const int at = m_store.InsertColumn(index, c);
    // The default sub-item is the column's final position, which is known only after the store has
    // clamped the index.
    m_store.Column(at)->subItem = (col.mask & LVCF_SUBITEM) ? col.iSubItem : at;
    EnsureHeader();
    ColumnsChanged();
    return at;
}

bool ListWidget::DeleteColumn(int index)
{
    if (!m_store.DeleteColumn(index))
        return false;
    ColumnsChanged();
    return true;
}

bool ListWidget::ItemRect(int row, int code, RECT& rc)
{
    if (row < 0 || row >= m_store.RowCount())
        return false;
    EnsureLayout();
    const int h = RowHeight();
    // With a top margin of 23, rows of 19 and top row 5, row 7 starts at 23 + 2 * 19 = 61. Rows
    // scrolled out of view get a rectangle as well, above or below the visible part.
    const int top = TopMargin() + (row - TopIndex()) * h;
    const int x0 = -HBar()->value();
    const int col0Right = x0 + (m_store.ColumnCount() > 0 ? m_store.Column(0)->width : 0);
    // Unscrolled, with check boxes and small images, the icon runs from 16 to 32 and the label
    // starts at 32. Without small images the icon rectangle has no width and the label starts
    // where the icon would.
    int iconLeft = x0;
    if (m_stateImages || (m_exStyle & LVS_EX_CHECKBOXES))
        iconLeft += kIconSize;
    const int iconRight = iconLeft + (m_smallImages ? kIconSize : 0);
    switch (code) {
    case LVIR_BOUNDS:
        rc = RECT{x0, top, x0 + m_store.TotalWidth(), top + h};
        return true;
    case LVIR_ICON:
        rc = RECT{iconLeft, top, iconRight, top + h};
        return true;
    case LVIR_LABEL:
        // A first column narrower than its images gives an empty label, never one of negative
        // width.
        rc = RECT{iconRight, top, std::max(iconRight, col0Right), top + h};
        return true;
    case LVIR_SELECTBOUNDS:
        rc = (m_exStyle & LVS_EX_FULLROWSELECT) ? RECT{x0, top, x0 + m_store.TotalWidth(), top + h}
                                                : RECT{iconLeft, top, std::max(iconRight, col0Right), top + h};
        return true;
    default:
        return false;
    }
}

bool ListWidget::SubItemRect(int row, int sub, int code, RECT& rc)
{
    if (sub < 0 || sub >= std::max(m_store.ColumnCount(), 1))
        return false;
    // Sub-item 0 answers for the whole item, as the control does.
    if (sub == 0)
        return ItemRect(row, code, rc);
    // The row supplies top and bottom, and its left edge already carries the horizontal scroll;
    // the column's offset is added to that.
    if (!ItemRect(row, LVIR_BOUNDS, rc))
        return false;
    const int left = rc.left + m_store.ColumnLeft(sub);
    const int right = left + m_store.Column(sub)->width;
    const bool hasIcon = (m_exStyle & LVS_EX_SUBITEMIMAGES) && m_smallImages;
    switch (code) {
    case LVIR_ICON:
        rc.left = left;
        // Without sub-item images the icon rectangle is empty and the label takes the full cell.
        rc.right = hasIcon ? left + kIconSize : left;
        return true;
    case LVIR_LABEL:
        rc.left = hasIcon ? left + kIconSize : left;
        rc.right = right;
        return true;
    default:
        rc.left = left;
        rc.right = right;
        return true;
    }
}

int ListWidget::HitTest(LVHITTESTINFO& info, bool subItems)
{
    info.iItem = -1;
    info.iSubItem = 0;
    info.flags = 0;
    EnsureLayout();
    const QRect view = ViewRect();
    const POINT pt = info.pt;
    // Outside the view the flags can combine, such as above and to the left. The header's strip
    // lies over the view, so a point there counts as above.
    if (pt.y < view.top())
        info.flags |= LVHT_ABOVE;
    else if (pt.y > view.bottom())
        info.flags |= LVHT_BELOW;
    if (pt.x < 0)
        info.flags |= LVHT_TOLEFT;
    else if (pt.x > view.right())
        info.flags |= LVHT_TORIGHT;
    if (info.flags)
        return -1;
    // The reverse of ItemRect: with the view starting at 23, rows of 19 and top row 5, y = 61
    // gives 5 + 38 / 19 = row 7.
    const int row = TopIndex() + (pt.y - view.top()) / RowHeight();
    // Column positions are kept unscrolled, so the scroll offset is added before the lookup.
    const int x = pt.x + HBar()->value();
    const int column = m_store.ColumnAt(x);
    // The blank area right of the last column hits no row, even at the height of one. A list
    // without columns therefore never reports a hit.
    if (row >= m_store.RowCount() || column < 0) {
        info.flags = LVHT_NOWHERE;
        return -1;
    }
    info.iItem = row;
    info.iSubItem = subItems ? column : 0;
    RECT icon{};
    ItemRect(row, LVIR_ICON, icon);
    // The column found is used for the flags even when the caller did not ask for sub-items.
    if (column == 0 && (m_stateImages || (m_exStyle & LVS_EX_CHECKBOXES)) && pt.x < icon.left)
        info.flags = LVHT_ONITEMSTATEICON;
    else if (column == 0 && pt.x >= icon.left && pt.x < icon.right)
        info.flags = LVHT_ONITEMICON;
    else
        info.flags = LVHT_ONITEMLABEL;
    return row;
}

bool ListWidget::EnsureVisible(int row, bool partialOk)
{
    if (row < 0 || row >= m_store.RowCount())
        return false;
    // The range must cover rows just added, or the bar would cut off the values set below.
    UpdateScrollRange();
    const int top = TopIndex();
    // At least 1, so that a view lower than one row still scrolls to the row asked for.
    const int page = std::max(PageRows(), 1);
    const bool partlyShown = partialOk && row == top + page &&
                             ViewRect().height() % RowHeight() != 0;
    // With top row 5 and a page of 5, rows 5 to 9 are in sight. Row 12 sets the bar to 12 - 5 + 1
    // = 8, which makes it the last whole row; row 3 becomes the top one. With partialOk, row 10
    // may stay cut off at the bottom.
    if (row < top)
        VBar()->setValue(row);
    else if (row >= top + page && !partlyShown)
        VBar()->setValue(row - page + 1);
    return true;
}

void ListWidget::ScrollBy(int dx, int dy)
{
    EnsureLayout();
    // Vertical scrolling in report view goes by whole rows: dy is in pixels.
    const int h = RowHeight();
    // Rounds away from zero, so any distance moves at least one row: with rows of 19, dy = 1 gives
    // 1 row, dy = 20 gives 2 and dy = -20 gives -2.
    const int rows = dy >= 0 ? (dy + h - 1) / h : -((-dy + h - 1) / h);
    VBar()->setValue(VBar()->value() + rows);
    HBar()->setValue(HBar()->value() + dx);
}

BOOL ListWidget::ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // A handled message returns TRUE with its answer in pResult, which may be null. FALSE means
    // the message was not taken here, and pResult is left untouched.
    LRESULT result = 0;
    switch (message) {
    case LVM_DELETEALLITEMS:
        DeleteAllItems();
        result = TRUE;
        break;
    case LVM_SCROLL:
        ScrollBy(static_cast<int>(wParam), static_cast<int>(lParam));
        result = TRUE;
        break;
    case LVM_GETITEMCOUNT:
        result = m_store.RowCount();
        break;
    case LVM_DELETEITEM:
        result = DeleteItem(static_cast<int>(wParam)) ? TRUE : FALSE;
        break;
    case WM_SETREDRAW:
        SetRedraw(wParam != FALSE);
        break;
    case LVM_GETTOPINDEX:
        result = TopIndex();
        break;
    case LVM_GETCOUNTPERPAGE:
        result = CountPerPage();
        break;
    case LVM_ENSUREVISIBLE:
        result = EnsureVisible(static_cast<int>(wParam), lParam != 0) ? TRUE : FALSE;
        break;
    case LVM_GETHEADER: {
        CHeaderCtrl* header = Header();
        result = header ? HandleToLParam(header->GetSafeHwnd()) : 0;
        break;
    }
    case WM_NOTIFY: {
        // The header reports to the list; the list passes it on to its own
        // parent and turns a click into a column click.
        auto* hdr = reinterpret_cast<NMHDR*>(lParam);
        // Notifications from any window but the list's own header are left alone.
        if (!hdr || !m_headerWnd || hdr->hwndFrom != m_headerWnd)
            return FALSE;
        const HWND self = Hwnd();
        CWnd* parent = self ? CWnd::FromHandle(::GetParent(self)) : nullptr;
        // The parent's answer to the header's message becomes the result, so it can steer the
        // header. The answer to the column click below is dropped.
        if (parent)
            result = parent->SendMessage(WM_NOTIFY, wParam, lParam);
        if (hdr->code == HDN_ITEMCLICK && self) {
            NMLISTVIEW nm{};
            // A column click concerns no row, hence -1; the column travels in iSubItem.
            nm.iItem = -1;
            nm.iSubItem = reinterpret_cast<NMHEADER*>(hdr)->iItem;
            NotifyParent(self, nm.hdr, LVN_COLUMNCLICK);
        }
        break;
    }
    default:
        return FALSE;
    }
    if (pResult)
        *pResult = result;
    return TRUE;
}

void ListWidget::SelectByUser(int row, Qt::KeyboardModifiers mods)
{
    const bool single = (Style() & LVS_SINGLESEL) != 0;
    // A click on empty space clears the selection, but with Ctrl held it changes nothing.
    if (row < 0) {
        if (!(mods & Qt::ControlModifier))
            SetState(-1, 0, LVIS_SELECTED);
        return;
    }
    // The anchor stays where it is, so the next Shift click spans from the same row: with the
    // anchor at 3, row 6 selects 3 to 6, and row 1 after that selects 1 to 3. Rows outside the
    // span are cleared before the span is set.
    if (!single && (mods & Qt::ShiftModifier) && m_anchor >= 0) {
        const int lo = std::min(m_anchor, row);
        const int hi = std::max(m_anchor, row);
        for (int i = 0; i < m_store.RowCount(); ++i)
            if (i < lo || i > hi)
                SetState(i, 0, LVIS_SELECTED);
        for (int i = lo; i <= hi; ++i)
            SetState(i, LVIS_SELECTED, LVIS_SELECTED);
        SetState(row, LVIS_FOCUSED, LVIS_FOCUSED);
        return;
    }
    if (!single && (mods & Qt::ControlModifier)) {
        // Ctrl flips this row's selection alone, gives it the focus and makes it the new anchor.
        const UINT now = m_store.Row(row)->state & LVIS_SELECTED;
        SetState(row, (now ? 0 : LVIS_SELECTED) | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        m_anchor = row;
        return;
    }
    // The target row is left out of the clearing; a click on a selected row would otherwise report
    // it deselected and then selected again.
    for (int i = 0; i < m_store.RowCount(); ++i)
        if (i != row)
            SetState(i, 0, LVIS_SELECTED);
    SetState(row, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    m_anchor = row;
}

void ListWidget::NotifyActivate(UINT code, QPoint pos)
{
    const HWND self = Hwnd();
    if (!self)
        return;
    LVHITTESTINFO info{};
    info.pt = POINT{pos.x(), pos.y()};
    // The point is tested afresh, with sub-items, so the parent learns the cell. On empty space
    // the notification still goes out, with iItem -1 and no item data.
    HitTest(info, true);
    NMITEMACTIVATE nm{};
    nm.iItem = info.iItem;
    nm.iSubItem = info.iSubItem;
    nm.ptAction = info.pt;
    nm.uKeyFlags = KeyFlags(QApplication::keyboardModifiers());
    if (const ListRow* r = m_store.Row(info.iItem))
        nm.lParam = r->param;
    NotifyParent(self, nm.hdr, code);
}

void ListWidget::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    const QPoint pos = event->position().toPoint();
    LVHITTESTINFO info{};
    info.pt = POINT{pos.x(), pos.y()};
    const int row = HitTest(info, false);
    // Remembered for mouseMoveEvent, which measures the drag distance from here and reports this
    // row, not the one under the pointer by then.
    m_pressRow = row;
    m_pressPos = pos;
    m_dragStarted = false;
    m_doubleClicked = false;
    // A press on a row's check box toggles the box only, as the system's
    // list does: the selection stays and no drag starts from it.
    if (event->button() == Qt::LeftButton && row >= 0 && (info.flags & LVHT_ONITEMSTATEICON) &&
        (m_exStyle & LVS_EX_CHECKBOXES)) {
        // The state image sits in bits 12 to 15: 2 is ticked and becomes 1, anything else becomes
        // 2. The test for row >= 0 above is needed because Windows gives LVHT_ABOVE the same value
        // as LVHT_ONITEMSTATEICON.
        const UINT image = (m_store.Row(row)->state & LVIS_STATEIMAGEMASK) >> 12;
        SetState(row, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
        // Without a pressed row no drag can start; the release still sends its NM_CLICK.
        m_pressRow = -1;
        return;
    }
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        // A right click on a selected row keeps a multiple selection.
        const bool keep = event->button() == Qt::RightButton && row >= 0 &&
                          (m_store.Row(row)->state & LVIS_SELECTED);
        // Selection happens on the press, so the parent hears of the state changes before the
        // click, which waits for the release.
        if (!keep)
            SelectByUser(row, event->modifiers());
    }
}

void ListWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || m_pressRow < 0 || m_dragStarted)
        return;
    // Small movements of the hand stay a click; a drag begins at the distance set in the system.
    if ((event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    // Set before the parent is told, so moves that arrive while its handler runs do not start a
    // second drag.
    m_dragStarted = true;
    if (const HWND self = Hwnd()) {
        NMLISTVIEW nm{};
        nm.iItem = m_pressRow;
        nm.ptAction = POINT{m_pressPos.x(), m_pressPos.y()};
        if (const ListRow* r = m_store.Row(m_pressRow))
            nm.lParam = r->param;
        NotifyParent(self, nm.hdr, LVN_BEGINDRAG);
    }
}

void ListWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // The press is over whatever happens next, so its fields are reset before any notification. A
    // release that ends a drag sends no click.
    const bool dragged = m_dragStarted;
    m_dragStarted = false;
    m_pressRow = -1;
    if (dragged)
        return;
    // Qt sends a double click in place of the second press, and its release follows. That release
    // would otherwise report one more NM_CLICK after NM_DBLCLK.
    if (event->button() == Qt::LeftButton && std::exchange(m_doubleClicked, false))
        return;
    if (event->button() == Qt::LeftButton)
        NotifyActivate(NM_CLICK, event->position().toPoint());
    else if (event->button() == Qt::RightButton)
        NotifyActivate(NM_RCLICK, event->position().toPoint());
}

void ListWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Set before the parent is told, so the release is recognised even if it arrives while the
        // handler is still running.
        m_doubleClicked = true;
        NotifyActivate(NM_DBLCLK, event->position().toPoint());
    }
    else if (event->button() == Qt::RightButton)
        NotifyActivate(NM_RDBLCLK, event->position().toPoint());
}

void ListWidget::keyPressEvent(QKeyEvent* event)
{
    WORD vk = 0;
    switch (event->key()) {
    case Qt::Key_Up: vk = VK_UP; break;
    case Qt::Key_Down: vk = VK_DOWN; break;
    case Qt::Key_Home: vk = VK_HOME; break;
    case Qt::Key_End: vk = VK_END; break;
    case Qt::Key_PageUp: vk = VK_PRIOR; break;
    case Qt::Key_PageDown: vk = VK_NEXT; break;
    case Qt::Key_Space: vk = VK_SPACE; break;
    case Qt::Key_Delete: vk = VK_DELETE; break;
    case Qt::Key_Return:
    case Qt::Key_Enter: vk = VK_RETURN; break;
    default: break;
    }
    // The parent hears the key before the list acts on it. Keys missing from the table above are
    // not reported.
    if (const HWND self = Hwnd(); self && vk) {
        NMLVKEYDOWN nm{};
        nm.wVKey = vk;
        NotifyParent(self, nm.hdr, LVN_KEYDOWN);
    }
    // Read after the notification, since the handler may have deleted rows, for example on the
    // Delete key.
    const int count = m_store.RowCount();
    if (count == 0) {
        // An ignored event goes on to the parent widget, so an empty list does not swallow Enter
        // or the arrow keys.
        event->ignore();
        return;
    }
    const int focus = m_store.NextWithState(-1, LVIS_FOCUSED);
    // A page step keeps one row in sight: with 5 rows per page it moves by 4, and by at least 1 in
    // a very low view.
    const int page = std::max(CountPerPage() - 1, 1);
    int target = -1;
    switch (vk) {
    // Without a focused row focus is -1, so both Up and Down go to row 0.
    case VK_UP: target = focus < 0 ? 0 : focus - 1; break;
    case VK_DOWN: target = focus + 1; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = count - 1; break;
    case VK_PRIOR: target = focus - page; break;
    case VK_NEXT: target = focus + page; break;
    case VK_SPACE:
        if ((m_exStyle & LVS_EX_CHECKBOXES) && focus >= 0) {
            const UINT image = (m_store.Row(focus)->state & LVIS_STATEIMAGEMASK) >> 12;
            SetState(focus, INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2), LVIS_STATEIMAGEMASK);
        }
        // The space bar counts as used even when the list has no check boxes.
        return;
    case VK_RETURN:
        if (const HWND self = Hwnd()) {
            NMHDR hdr{};
            NotifyParent(self, hdr, NM_RETURN);
        }
        return;
    default:
        event->ignore();
        return;
    }
    // Steps past either end stop at the first or last row, so Page Down near the end lands on the
    // last one.
    target = std::clamp(target, 0, count - 1);
    // The modifiers go along, so Shift with an arrow key extends the selection from the anchor
    // just as a Shift click does.
    SelectByUser(target, event->modifiers());
    EnsureVisible(target, false);
}

QRect ListWidget::CellTextRect(int row, int sub)
{
    RECT cell{};
    // A row or column out of range gives an empty rectangle. ShowCellTip relies on that when the
    // pointer is over no row.
    if (!SubItemRect(row, sub, LVIR_BOUNDS, cell))
        return QRect();
    if (sub == 0) {
        // The bounds of sub-item 0 span the whole row, so they are cut to the first column, and
        // the left edge moves past the state image and icon.
        cell.right = cell.left + m_store.Column(0)->width;
        RECT label{};
        ItemRect(row, LVIR_LABEL, label);
        cell.left = label.left;
    }
    // A sub-item without an image keeps its whole cell for its text, as the control draws it.
    const ListCell* c = m_store.Cell(row, sub);
    if (sub > 0 && m_smallImages && (m_exStyle & LVS_EX_SUBITEMIMAGES) && c && c->image >= 0) {
        RECT icon{};
        SubItemRect(row, sub, LVIR_ICON, icon);
        cell.left = icon.right;
    }
    return QRect(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top);
}

bool ListWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        ShowCellTip(static_cast<QHelpEvent*>(event)->pos());
        return true;
    }
    return ScrollPane::event(event);
}

void ListWidget::ShowCellTip(QPoint pos)
{
    const HWND self = Hwnd();
    LVHITTESTINFO info{};
    info.pt = POINT{pos.x(), pos.y()};
    // A list without a window, or a point off the rows, gives -1; the steps below then end in
    // hiding the tip.
    const int row = self ? HitTest(info, true) : -1;
    const ListCell* c = row >= 0 ? m_store.Cell(row, info.iSubItem) : nullptr;
    const QString whole = c ? QString::fromWCharArray(c->text.View().data(), static_cast<qsizetype>(c->text.size()))
                            : QString();
    // The width the painted text really has: a text cell of 100 pixels leaves 88 after the padding
    // on both sides.
    const int room = CellTextRect(row, info.iSubItem).width() - 2 * kTextPad;
    const bool cut = !whole.isEmpty() && fontMetrics().horizontalAdvance(whole) > room;
    QString text = cut ? whole : QString();
    // With LVS_EX_INFOTIP the parent gives tips; an owner-drawn list is asked
    // too, since only its owner knows how a cell is drawn and whether it is
    // cut (the list's own class hears it reflected first). The buffer's last
    // unit stays a terminator whatever the handler leaves there.
    if (row >= 0 && ((m_exStyle & LVS_EX_INFOTIP) || (Style() & LVS_OWNERDRAWFIXED))) {
        std::vector<wchar_t> buffer(kInfoTipChars + 1, L'\0');
        // A cut text is offered as the default tip. The handler can keep it, replace it or empty
        // the buffer, which shows no tip.
        const std::wstring_view prefill = cut ? c->text.View().substr(0, kInfoTipChars) : std::wstring_view();
        std::copy(prefill.begin(), prefill.end(), buffer.begin());
        NMLVGETINFOTIP nm{};
        // LVGIT_UNFOLDED tells the parent that the cell's text is fully visible.
        nm.dwFlags = cut ? 0 : LVGIT_UNFOLDED;
        nm.pszText = buffer.data();
        nm.cchTextMax = kInfoTipChars;
        nm.iItem = row;
        nm.iSubItem = info.iSubItem;
        if (const ListRow* r = m_store.Row(row))
            nm.lParam = r->param;
        NotifyParent(self, nm.hdr, LVN_GETINFOTIP);
        buffer[kInfoTipChars] = L'\0';
        text = QString::fromWCharArray(buffer.data());
    }
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(mapToGlobal(pos), text, this);
}

// A row's check box, or its image of the state image list (state image n is
// image n - 1 of the list; 0 shows none).
void ListWidget::PaintStateImage(QPainter& p, UINT state, int left, int midY)
{
    // The state image number sits in bits 12 to 15 of the state, so the shift gives it directly.
    const int stateImage = static_cast<int>((state & LVIS_STATEIMAGEMASK) >> 12);
    if (m_exStyle & LVS_EX_CHECKBOXES) {
        const QPalette& pal = palette();
        const QRect box(left + 2, midY - 6, 12, 12);
        p.setPen(pal.color(QPalette::Text));
        p.fillRect(box, pal.color(QPalette::Base));
        p.drawRect(box);
        // Image 2 is the ticked box; any other number draws the box empty.
        if (stateImage == 2) {
            p.drawLine(box.left() + 2, box.center().y(), box.left() + 5, box.bottom() - 2);
            p.drawLine(box.left() + 5, box.bottom() - 2, box.right() - 2, box.top() + 2);
        }
        return;
    }
    if (!m_stateImages || stateImage == 0)
        return;
    const QImage image = ImageListImage(m_stateImages->GetSafeHandle(), stateImage - 1);
    if (!image.isNull())
        p.drawImage(QPoint(left + (kIconSize - image.width()) / 2, midY - image.height() / 2 + 1), image);
}

void ListWidget::paintEvent(QPaintEvent*)
{
    EnsureLayout();
    QPainter p(this);
    const QRect view = ViewRect();
    const QPalette& pal = palette();
    // CLR_NONE stands for no colour set, so the palette's base colour is used.
    const QColor back = m_bkColor == CLR_NONE ? pal.color(QPalette::Base) : Colour(m_bkColor);
    p.fillRect(rect(), back);
    const HWND self = Hwnd();
    CWnd* parent = self ? CWnd::FromHandle(::GetParent(self)) : nullptr;
    const UINT id = self ? static_cast<UINT>(::GetDlgCtrlID(self)) : 0;
    const DWORD style = Style();
    const bool ownerDraw = (style & LVS_OWNERDRAWFIXED) != 0;
    const bool focused = hasFocus();
    const int h = RowHeight();
    const int top = TopIndex();
    // The 2 extra rows cover the one cut off at the bottom: a view of 100 pixels with rows of 19
    // shows 5 whole rows and part of a sixth.
    const int last = std::min(m_store.RowCount(), top + view.height() / h + 2);
    // Rows cut off at the view's edges must not paint outside it, over the header's strip.
    p.setClipRect(view);

    // One DC over this paint serves owner draw and custom draw.
    const HDC dc = parent ? CreatePainterDC(&p, self, rect()) : HDC();
    // Sends one custom draw stage. The colours go in as the current ones and come back as the
    // parent left them; the return value holds the CDRF_ flags that decide which later stages are
    // sent. Row -1 stands for the list as a whole and carries no item data.
    auto customDraw = [&](DWORD stage, int row, int sub, const RECT& rc, COLORREF& text, COLORREF& textBk) -> LRESULT {
        NMLVCUSTOMDRAW cd{};
        cd.nmcd.dwDrawStage = stage;
        cd.nmcd.hdc = dc;
        cd.nmcd.rc = rc;
        cd.nmcd.dwItemSpec = static_cast<UINT_PTR>(row < 0 ? 0 : row);
        if (const ListRow* r = m_store.Row(row)) {
            cd.nmcd.lItemlParam = r->param;
            if (r->state & LVIS_SELECTED)
                cd.nmcd.uItemState |= CDIS_SELECTED;
            if (r->state & LVIS_FOCUSED)
                cd.nmcd.uItemState |= CDIS_FOCUS;
        }
        cd.clrText = text;
        cd.clrTextBk = textBk;
        cd.iSubItem = sub;
        const LRESULT answer = NotifyParent(self, cd.nmcd.hdr, NM_CUSTOMDRAW);
        text = cd.clrText;
        textBk = cd.clrTextBk;
        return answer;
    };

    COLORREF unusedText = CLR_DEFAULT, unusedBk = CLR_DEFAULT;
    const RECT whole{0, 0, width(), height()};
    const LRESULT pre = (dc && !ownerDraw) ? customDraw(CDDS_PREPAINT, -1, 0, whole, unusedText, unusedBk) : CDRF_DODEFAULT;
    const bool itemDraw = (pre & CDRF_NOTIFYITEMDRAW) != 0;

    // A parent that answers CDRF_SKIPDEFAULT to the first stage has drawn the rows itself; the
    // grid lines and the closing stage still follow.
    for (int row = top; row < last && !(pre & CDRF_SKIPDEFAULT); ++row) {
        RECT rb{};
        ItemRect(row, LVIR_BOUNDS, rb);
        const ListRow* r = m_store.Row(row);
        // Without the focus a selection is shown only if the style asks for it; the row's state
        // itself does not change.
        const bool selected = (r->state & LVIS_SELECTED) && (focused || (style & LVS_SHOWSELALWAYS));
        if (ownerDraw && parent) {
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_LISTVIEW;
            dis.CtlID = id;
            dis.itemID = static_cast<UINT>(row);
            dis.itemAction = ODA_DRAWENTIRE;
            if (r->state & LVIS_SELECTED)
                dis.itemState |= ODS_SELECTED;
            if ((r->state & LVIS_FOCUSED) && focused)
                dis.itemState |= ODS_FOCUS;
            dis.hwndItem = self;
            dis.hDC = dc;
            dis.rcItem = rb;
            dis.itemData = static_cast<ULONG_PTR>(r->param);
            // The owner paints through the same painter, so pen, font and clipping are put back
            // before the next row.
            p.save();
            parent->SendMessage(WM_DRAWITEM, id, reinterpret_cast<LPARAM>(&dis));
            p.restore();
            continue;
        }
        // These two colours hold for the row. The parent may change them in the item stage below,
        // and each cell then starts from the result.
        COLORREF text = m_textColor == CLR_NONE ? ToColorRef(pal.color(QPalette::Text)) : m_textColor;
        COLORREF textBk = m_textBkColor == CLR_NONE ? ToColorRef(back) : m_textBkColor;
        LRESULT itemAnswer = CDRF_DODEFAULT;
        if (itemDraw) {
            p.save();
            itemAnswer = customDraw(CDDS_ITEMPREPAINT, row, 0, rb, text, textBk);
            p.restore();
            if (itemAnswer & CDRF_SKIPDEFAULT)
                continue;
        }
        RECT sel{};
        ItemRect(row, LVIR_SELECTBOUNDS, sel);
        const QRect selRect(sel.left, sel.top, sel.right - sel.left, sel.bottom - sel.top);
        for (int col = 0; col < m_store.ColumnCount(); ++col) {
            RECT cell{};
            SubItemRect(row, col, LVIR_BOUNDS, cell);
            // Sub-item 0 comes back as wide as the row, so it is cut to its column.
            if (col == 0)
                cell.right = cell.left + m_store.Column(0)->width;
            // Copies, so that colours the parent sets for one cell do not carry over to the next.
            COLORREF cellText = text, cellBk = textBk;
            if (itemAnswer & CDRF_NOTIFYSUBITEMDRAW) {
                p.save();
                const LRESULT subAnswer = customDraw(CDDS_ITEMPREPAINT | CDDS_SUBITEM, row, col, cell, cellText, cellBk);
                p.restore();
                if (subAnswer & CDRF_SKIPDEFAULT)
                    continue;
            }
            const QRect cr(cell.left, cell.top, cell.right - cell.left, cell.bottom - cell.top);
            // The background has been filled already, so a cell is filled again only if its colour
            // differs.
            if (cellBk != CLR_NONE && cellBk != CLR_DEFAULT && Colour(cellBk) != back)
                p.fillRect(cr, Colour(cellBk));
            // With full-row selection the rectangle spans all columns; otherwise it covers the
            // icon and label of the first one.
            const bool cellSelected = selected && selRect.intersects(cr);
            const QRect textRect = CellTextRect(row, col);
            // The selection is the cell's background: boxes, images and text go over it.
            QColor ink = Colour(cellText);
            if (cellSelected) {
                // Without full-row selection only the text part is filled, so the icon keeps its
                // plain background.
                const QRect fill = (m_exStyle & LVS_EX_FULLROWSELECT) ? cr : textRect;
                p.fillRect(fill, focused ? pal.color(QPalette::Highlight) : pal.color(QPalette::Button));
                ink = focused ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::ButtonText);
            }
            if (col == 0)
                PaintStateImage(p, r->state, cell.left, cr.center().y());
            // Item icons from the small image list; sub-items have theirs with LVS_EX_SUBITEMIMAGES.
            const ListCell* iconCell = m_store.Cell(row, col);
            if (m_smallImages && iconCell && (col == 0 || (m_exStyle & LVS_EX_SUBITEMIMAGES))) {
                RECT icon{};
                SubItemRect(row, col, LVIR_ICON, icon);
                const QImage image = iconCell->image >= 0 ? ImageListImage(m_smallImages->GetSafeHandle(), iconCell->image)
                                                          : QImage();
                if (!image.isNull())
                    p.drawImage(QPoint(icon.left + (kIconSize - image.width()) / 2,
                                       cr.center().y() - image.height() / 2 + 1),
                                image);
            }
            const ListCell* c = m_store.Cell(row, col);
            if (c && !c->text.empty()) {
                p.setPen(ink);
                const QString s = QString::fromWCharArray(c->text.View().data(), static_cast<qsizetype>(c->text.size()));
                // The text is shortened with an ellipsis to fit between the pads; in a very narrow
                // column the width could fall below zero, hence the limit at 0.
                const QRect tr = textRect.adjusted(kTextPad, 0, -kTextPad, 0);
                p.drawText(tr, AlignOf(m_store.Column(col)->fmt) | Qt::TextSingleLine,
                           fontMetrics().elidedText(s, Qt::ElideRight, std::max(tr.width(), 0)));
            }
        }
        if ((r->state & LVIS_FOCUSED) && focused) {
            p.setPen(QPen(pal.color(QPalette::Text), 1, Qt::DotLine));
            // An outline one pixel wide reaches a pixel beyond its rectangle to the right and
            // below, so it is drawn one smaller to stay inside the row.
            p.drawRect(selRect.adjusted(0, 0, -1, -1));
        }
        // The closing stage for a row goes out only if the parent asked for it in the item stage.
        if (itemAnswer & CDRF_NOTIFYPOSTPAINT) {
            p.save();
            customDraw(CDDS_ITEMPOSTPAINT, row, 0, rb, text, textBk);
            p.restore();
        }
    }
    if (m_exStyle & LVS_EX_GRIDLINES) {
        // Grid lines cover the whole view, rows or not, as the control draws them.
        p.setPen(pal.color(QPalette::Midlight));
        // Starts at the scrolled left edge and adds up the widths, so each line falls on its
        // column's last pixel.
        int x = -HBar()->value();
        for (int col = 0; col < m_store.ColumnCount(); ++col) {
            x += m_store.Column(col)->width;
            p.drawLine(x - 1, view.top(), x - 1, view.bottom());
        }
        // Scrolling goes by whole rows, so the lines keep the same places whatever the top row is.
        for (int y = view.top() + h - 1; y <= view.bottom(); y += h)
            p.drawLine(view.left(), y, view.right(), y);
    }
    if (pre & CDRF_NOTIFYPOSTPAINT)
        customDraw(CDDS_POSTPAINT, -1, 0, whole, unusedText, unusedBk);
    // Released after the last notification that hands it out and while the painter it draws
    // through still exists.
    if (dc)
        DeleteDcState(dc);
}

} // namespace kavo::win
