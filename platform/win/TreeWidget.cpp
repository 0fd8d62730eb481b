/*
 * Draws the tree, turns mouse and keyboard input into selection, expansion and label edits, and
 * reports these to the parent window. Items and their row order come from m_store; this side holds
 * the caret, drop target, pressed item and edit box as raw pointers, which must be cleared before
 * the store frees an item. Changes call Relayout, which merely marks the scroll range stale;
 * painting, hit testing and rectangles bring it up to date first. Notifications may run parent
 * code that changes the tree, so state is set or saved around them with care.
 */
#include "platform/win/detail/TreeWidget.h"

#include "platform/win/Wnd.h"
#include "platform/win/detail/ControlNotify.h"
#include "platform/win/detail/DcAccess.h"
#include "platform/win/detail/ImageListAccess.h"
#include "platform/win/detail/WndAccess.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

#include <algorithm>
#include <vector>

namespace kavo::win {

namespace {

constexpr int kIconSize = 16;
// Added on both sides of a label, so LabelWidth counts it twice.
constexpr int kLabelPad = 2;
constexpr int kInfoTipChars = 1024;


std::wstring ToWide(const QString& s)
{
    return s.toStdWString();
}

QString ToQString(const std::wstring& s)
{
    return QString::fromStdWString(s);
}

// Windows key code of a Qt key for TVN_KEYDOWN.
WORD VirtualKey(int key)
{
    switch (key) {
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_End: return VK_END;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_F2: return VK_F2;
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    default:
        // Windows key codes for letters and digits equal their ASCII capitals and digits, so
        // Qt::Key_C becomes 'C'. Other keys give 0, for which keyPressEvent sends no TVN_KEYDOWN.
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return static_cast<WORD>('A' + (key - Qt::Key_A));
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            return static_cast<WORD>('0' + (key - Qt::Key_0));
        return 0;
    }
}

// Fills a notification record without the text; label edits add that themselves. A null item
// leaves the record zeroed, as for the old item when nothing was selected.
void FillItem(TVITEM& out, const TreeItem* item)
{
    out = TVITEM{};
    if (!item)
        return;
    out.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    out.hItem = TreeWidget::Handle(item);
    out.state = item->state;
    out.lParam = item->param;
    out.iImage = item->image;
    out.iSelectedImage = item->selectedImage;
}

} // namespace

TreeWidget::TreeWidget()
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // Qt then clears nothing before a paint, so paintEvent has to cover the whole widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The vertical bar counts rows, the horizontal one pixels: one row and eight pixels a step.
    VBar()->setSingleStep(1);
    HBar()->setSingleStep(8);
}

TreeWidget* TreeWidget::Of(const CWnd* pWnd)
{
    return dynamic_cast<TreeWidget*>(WidgetOf(pWnd));
}

HWND TreeWidget::Hwnd() const
{
    return HandleOf(this);
}

// Read anew on each call, so a style changed on the window takes effect at once. Without a window
// handle it is 0, meaning no style bits.
DWORD TreeWidget::Style() const
{
    const HWND h = Hwnd();
    return h ? static_cast<DWORD>(::GetWindowLongW(h, GWL_STYLE)) : 0;
}

// Returns nullptr for a handle whose item is gone, which lets callers recheck an item after the
// parent has run.
TreeItem* TreeWidget::Item(HTREEITEM h) const
{
    return h ? m_store.Find(h.Value()) : nullptr;
}

HTREEITEM TreeWidget::Handle(const TreeItem* item)
{
    return item ? HTREEITEM::FromValue(item->handle) : HTREEITEM();
}

int TreeWidget::ItemHeight() const
{
    if (m_itemHeight > 0)
        return m_itemHeight;
    // Without a height set, a row fits both an icon and the font: a font 13 high gives 16, one 20
    // high gives 22.
    return std::max(kIconSize, fontMetrics().height() + 2);
}

bool TreeWidget::HasRootButtons() const
{
    return (Style() & TVS_LINESATROOT) != 0;
}

// The left edge of the item's pictures, after its indent. With root buttons, level 2, an indent of
// 20 and a scroll of 10 this is 3 * 20 - 10 = 50.
int TreeWidget::RowLeft(const TreeItem* item) const
{
    return (item->level + (HasRootButtons() ? 1 : 0)) * m_indent - HBar()->value();
}

// The label follows the state image (or check box) and the item's image.
int TreeWidget::LabelLeft(const TreeItem* item) const
{
    int x = RowLeft(item);
    // These steps must match those in HitTest and PaintRow, or clicks land beside what is drawn.
    // From a left edge of 50, a check box and an image put the label at 50 + 16 + 19 = 85.
    if (m_stateImages || (Style() & TVS_CHECKBOXES))
        x += kIconSize;
    if (m_normalImages)
        x += kIconSize + 3;
    return x;
}

int TreeWidget::LabelWidth(const TreeItem* item) const
{
    return fontMetrics().horizontalAdvance(ToQString(item->text)) + 2 * kLabelPad;
}

// Measuring is put off until a paint or a geometry question needs it, so a long run of inserts
// costs one pass and not one each.
void TreeWidget::Relayout()
{
    m_layoutPending = true;
    update();
}

void TreeWidget::UpdateScrollRange()
{
    const int rows = static_cast<int>(m_store.VisibleRows().size());
    // The widest row decides the horizontal range; only rows that can be in view are measured.
    const int page = std::max(ViewRectWith(false, false).height() / ItemHeight(), 0);
    int widest = 0;
    const auto& all = m_store.VisibleRows();
    const int top = TopRow();
    // Goes one row past the whole page, to take in a row that is partly cut at the bottom.
    for (int r = top; r < rows && r <= top + page; ++r) {
        const TreeItem* t = all[r];
        // Counts from the unscrolled left edge, as RowLeft would subtract the scroll position.
        // Room for two icons is allowed whether or not there are any: level 1 with root buttons,
        // an indent of 20 and a label of 60 gives 40 + 32 + 60 = 132.
        widest = std::max(widest, (t->level + (HasRootButtons() ? 1 : 0)) * m_indent + kIconSize * 2 + LabelWidth(t));
    }
    // A scrolled-in view keeps its horizontal range until it is scrolled back.
    const int scrolledIn = HBar()->value() > 0 ? HBar()->value() + ViewRect().width() : 0;
    // Scrolled by 40 in a view 200 wide, the range is kept at 240 or more even if the rows now in
    // view are narrower; otherwise the view would jump sideways.
    FitBars(rows, ItemHeight(), std::max(widest, scrolledIn), (Style() & TVS_NOHSCROLL) == 0);
    m_layoutPending = false;
}

int TreeWidget::TopRow() const
{
    return VBar()->value();
}

void TreeWidget::SetTopRow(int row)
{
    // The bar clamps its value to its range, so a stale range could cut off a row that was just
    // added.
    if (m_layoutPending)
        UpdateScrollRange();
    VBar()->setValue(row);
    update();
}

int TreeWidget::VisibleCount() const
{
    // Counts whole rows: a view 100 high with rows of 16 has 6.
    return std::max(ViewRect().height() / ItemHeight(), 0);
}

TreeItem* TreeWidget::FirstVisible()
{
    const auto& rows = m_store.VisibleRows();
    const int top = TopRow();
    return top >= 0 && top < static_cast<int>(rows.size()) ? rows[top] : nullptr;
}

// Places the item in the store, then copies the fields that the mask marks as given. A null parent
// or TVI_ROOT means the root level; an unknown parent gives a null handle and inserts nothing.
HTREEITEM TreeWidget::Insert(const TVINSERTSTRUCT& ins)
{
    TreeItem* parent = nullptr;
    if (ins.hParent && ins.hParent != TVI_ROOT) {
        parent = Item(ins.hParent);
        if (!parent)
            return HTREEITEM();
    }
    CTreeItemStore::Place place = CTreeItemStore::Place::Last;
    TreeItem* after = nullptr;
    if (ins.hInsertAfter == TVI_FIRST)
        place = CTreeItemStore::Place::First;
    else if (ins.hInsertAfter == TVI_SORT)
        place = CTreeItemStore::Place::Sorted;
    else if (ins.hInsertAfter && ins.hInsertAfter != TVI_LAST && ins.hInsertAfter != TVI_ROOT) {
        after = Item(ins.hInsertAfter);
        // An unknown sibling puts the item last, as the control does.
        if (after && after->parent == parent)
            place = CTreeItemStore::Place::After;
    }
    const TVITEM& in = ins.item;
    // LPSTR_TEXTCALLBACK is a marker and not a string, so it must not be read; such an item gets
    // an empty text.
    std::wstring text = (in.mask & TVIF_TEXT) && in.pszText && in.pszText != LPSTR_TEXTCALLBACK ? in.pszText : L"";
    TreeItem* item = m_store.Insert(parent, place, place == CTreeItemStore::Place::After ? after : nullptr,
                                    std::move(text));
    if (!item)
        return HTREEITEM();
    if (in.mask & TVIF_IMAGE)
        item->image = in.iImage;
    if (in.mask & TVIF_SELECTEDIMAGE)
        item->selectedImage = in.iSelectedImage;
    if (in.mask & TVIF_PARAM)
        item->param = in.lParam;
    if (in.mask & TVIF_CHILDREN)
        item->childrenFlag = in.cChildren;
    // Bits outside stateMask keep their value. TVIS_EXPANDED is left out because expansion has to
    // go through SetExpanded, which also marks the rows stale.
    if (in.mask & TVIF_STATE)
        item->state = (item->state & ~in.stateMask) | (in.state & in.stateMask & ~TVIS_EXPANDED);
    // State image 1 is the empty check box, 2 the ticked one.
    if ((Style() & TVS_CHECKBOXES) && !(item->state & TVIS_STATEIMAGEMASK))
        item->state |= INDEXTOSTATEIMAGEMASK(1);
    // A first child can give its parent a button, so a repaint is needed even when the child
    // itself is hidden.
    if (CTreeItemStore::IsReachable(item) || (parent && !parent->firstChild->next))
        Relayout();
    return Handle(item);
}

bool TreeWidget::Delete(TreeItem* item)
{
    if (!item)
        return false;
    // The edit box may belong to the item or to one of its descendants; either way it is cancelled
    // before the item is freed.
    for (TreeItem* t = m_editItem; t; t = t->parent)
        if (t == item) {
            EndEdit(true);
            break;
        }
    const HWND self = Hwnd();
    // The selection moves to a neighbour when the selected item goes away.
    TreeItem* newCaret = nullptr;
    bool caretGoes = false;
    for (TreeItem* t = m_caret; t; t = t->parent)
        if (t == item)
            caretGoes = true;
    // Chosen before the removal, while the links still stand. The order is next sibling, previous
    // sibling, parent, none of which lies in the branch that goes.
    if (caretGoes)
        newCaret = item->next ? item->next : (item->prev ? item->prev : item->parent);
    const CParentNotifier parent(self);
    // Runs for the item and its descendants, children first, just before each is freed. Pointers
    // held here are dropped before the parent hears of the deletion.
    m_store.Remove(item, [&](TreeItem& gone) {
        if (&gone == m_dropHilite)
            m_dropHilite = nullptr;
        if (&gone == m_pressItem)
            m_pressItem = nullptr;
        if (&gone == m_editItem)
            m_editItem = nullptr;
        if (self) {
            NMTREEVIEW nm{};
            FillItem(nm.itemOld, &gone);
            parent.Notify(nm.hdr, TVN_DELETEITEM);
        }
    });
    if (caretGoes) {
        // The old caret is freed by now, so it is forgotten before Select, which would otherwise
        // clear its state bit and report it.
        m_caret = nullptr;
        if (newCaret)
            Select(newCaret, TVGN_CARET, TVC_UNKNOWN);
    }
    Relayout();
    return true;
}

void TreeWidget::DeleteAll()
{
    EndEdit(true);
    const HWND self = Hwnd();
    const CParentNotifier parent(self);
    // Cleared before the store frees the items. No selection change is reported; the parent hears
    // just the deletions.
    m_caret = m_dropHilite = m_pressItem = m_editItem = nullptr;
    m_store.Clear([&](TreeItem& gone) {
        if (self) {
            NMTREEVIEW nm{};
            FillItem(nm.itemOld, &gone);
            parent.Notify(nm.hdr, TVN_DELETEITEM);
        }
    });
    VBar()->setValue(0);
    HBar()->setValue(0);
    Relayout();
}

// Returns true when the parent answered with a nonzero value, which refuses the change for the
// "changing" and "expanding" codes. Without a window nobody can refuse, so the result is false.
bool TreeWidget::NotifyTree(UINT code, UINT action, TreeItem* oldItem, TreeItem* newItem, POINT pt)
{
    const HWND self = Hwnd();
    if (!self)
        return false;
    NMTREEVIEW nm{};
    nm.action = action;
    FillItem(nm.itemOld, oldItem);
    FillItem(nm.itemNew, newItem);
    nm.ptDrag = pt;
    return NotifyParent(self, nm.hdr, code) != 0;
}

void TreeWidget::NotifySimple(UINT code)
{
    if (const HWND self = Hwnd()) {
        NMHDR hdr{};
        NotifyParent(self, hdr, code);
    }
}

// Returns true when the state changed. byUser decides whether the parent is asked first and told
// afterwards; calls without it change the item silently, apart from a caret move.
bool TreeWidget::Expand(TreeItem* item, UINT code, bool byUser)
{
    if (!item)
        return false;
    const bool expanded = CTreeItemStore::IsExpanded(item);
    bool want = expanded;
    // The low four bits hold the action; modifiers such as TVE_COLLAPSERESET lie above them.
    switch (code & 0x0F) {
    case TVE_EXPAND: want = true; break;
    case TVE_COLLAPSE: want = false; break;
    case TVE_TOGGLE: want = !expanded; break;
    default: return false;
    }
    // An item with a childrenFlag but no children passes, so the parent can add them while
    // handling TVN_ITEMEXPANDING.
    if (want && !CTreeItemStore::HasButton(item))
        return false;
    if (want == expanded)
        return code & TVE_COLLAPSERESET ? true : false;
    const UINT action = want ? TVE_EXPAND : TVE_COLLAPSE;
    if (byUser && NotifyTree(TVN_ITEMEXPANDING, action, nullptr, item))
        return false;
    m_store.SetExpanded(item, want);
    // A caret hidden under a collapsed item moves up to it.
    if (!want) {
        // The walk starts at the caret's parent, so a caret on the collapsed item itself stays put
        // and nothing is reported.
        for (TreeItem* t = m_caret ? m_caret->parent : nullptr; t; t = t->parent)
            if (t == item) {
                Select(item, TVGN_CARET, TVC_UNKNOWN);
                break;
            }
    }
    if (byUser)
        NotifyTree(TVN_ITEMEXPANDED, action, nullptr, item);
    Relayout();
    return true;
}

bool TreeWidget::Select(TreeItem* item, UINT code, UINT action)
{
    switch (code) {
    case TVGN_CARET: {
        // Selecting the caret again sends no notifications but still scrolls it into view.
        if (item == m_caret) {
            if (item)
                EnsureVisible(item);
            return true;
        }
        TreeItem* old = m_caret;
        // Asked before anything is altered, so a refusal leaves the old selection whole.
        if (NotifyTree(TVN_SELCHANGING, action, old, item))
            return false;
        if (old)
            old->state &= ~TVIS_SELECTED;
        m_caret = item;
        if (item) {
            item->state |= TVIS_SELECTED;
            EnsureVisible(item);
        }
        update();
        // Sent last, so a parent that queries the tree from its handler already finds the new
        // selection.
        NotifyTree(TVN_SELCHANGED, action, old, item);
        return true;
    }
    // The drop target is separate from the caret and sends nothing; a null item clears it. While
    // one is set, PaintRow hides the ordinary selection.
    case TVGN_DROPHILITE:
        if (m_dropHilite)
            m_dropHilite->state &= ~TVIS_DROPHILITED;
        m_dropHilite = item;
        if (item)
            item->state |= TVIS_DROPHILITED;
        update();
        return true;
    case TVGN_FIRSTVISIBLE: {
        if (!item)
            return false;
        // A row exists only under open ancestors; without this RowOf would give -1. The scroll
        // range is then renewed so the bar accepts the new row.
        for (TreeItem* p = item->parent; p; p = p->parent)
            m_store.SetExpanded(p, true);
        UpdateScrollRange();
        SetTopRow(m_store.RowOf(item));
        return true;
    }
    default:
        return false;
    }
}

// Opens the ancestors without notifying the parent, then scrolls as little as needed. For a null
// item it does nothing and returns false.
bool TreeWidget::EnsureVisible(TreeItem* item)
{
    if (!item)
        return false;
    for (TreeItem* p = item->parent; p; p = p->parent)
        m_store.SetExpanded(p, true);
    UpdateScrollRange();
    const int row = m_store.RowOf(item);
    const int top = TopRow();
    const int page = std::max(VisibleCount(), 1);
    if (row < top)
        SetTopRow(row);
    else if (row >= top + page)
        SetTopRow(row - page + 1);
    update();
    return true;
}

// Fails for an item under a collapsed ancestor. A row that is merely scrolled out succeeds with a
// rectangle outside the view: with row 3, top 5 and height 16, y is -32.
bool TreeWidget::ItemRect(TreeItem* item, RECT& rc, bool textOnly)
{
    if (!item)
        return false;
    if (m_layoutPending)
        UpdateScrollRange();
    const int row = m_store.RowOf(item);
    if (row < 0)
        return false;
    const int h = ItemHeight();
    const int y = (row - TopRow()) * h;
    if (!textOnly) {
        rc = RECT{0, y, ViewRect().width(), y + h};
        return true;
    }
    const int x = LabelLeft(item);
    rc = RECT{x, y, x + LabelWidth(item), y + h};
    return true;
}

// Finds the row from the height, then walks from left to right through indent, state image, icon
// and label. Points outside the view give nullptr and flags for the sides passed, which may
// combine, such as above and to the left.
TreeItem* TreeWidget::HitTest(POINT pt, UINT& flags)
{
    flags = 0;
    const int w = ViewRect().width();
    const int hgt = ViewRect().height();
    if (pt.x < 0)
        flags |= TVHT_TOLEFT;
    else if (pt.x >= w)
        flags |= TVHT_TORIGHT;
    if (pt.y < 0)
        flags |= TVHT_ABOVE;
    else if (pt.y >= hgt)
        flags |= TVHT_BELOW;
    if (flags)
        return nullptr;
    if (m_layoutPending)
        UpdateScrollRange();
    const auto& rows = m_store.VisibleRows();
    // With top row 5 and rows 16 high, y = 40 falls in row 5 + 2 = 7.
    const int row = TopRow() + pt.y / ItemHeight();
    if (row < 0 || row >= static_cast<int>(rows.size())) {
        flags = TVHT_NOWHERE;
        return nullptr;
    }
    TreeItem* item = rows[row];
    const int left = RowLeft(item);
    int x = left;
    if (pt.x < x) {
        // The whole indent step beside the item counts as its button, not just the small box drawn
        // there. With a left edge of 40 and an indent of 20, x from 20 to 39 is the button and
        // less than 20 is plain indent.
        flags = (CTreeItemStore::HasButton(item) && (Style() & TVS_HASBUTTONS) && pt.x >= x - m_indent &&
                 (item->parent || HasRootButtons()))
                    ? TVHT_ONITEMBUTTON
                    : TVHT_ONITEMINDENT;
        return item;
    }
    if (m_stateImages || (Style() & TVS_CHECKBOXES)) {
        if (pt.x < x + kIconSize) {
            flags = TVHT_ONITEMSTATEICON;
            return item;
        }
        x += kIconSize;
    }
    if (m_normalImages) {
        if (pt.x < x + kIconSize + 3) {
            flags = TVHT_ONITEMICON;
            return item;
        }
        x += kIconSize + 3;
    }
    flags = pt.x < x + LabelWidth(item) ? TVHT_ONITEMLABEL : TVHT_ONITEMRIGHT;
    return item;
}

QLineEdit* TreeWidget::BeginEdit(TreeItem* item)
{
    // An edit still open elsewhere is finished first, and its text offered to the parent.
    EndEdit(false);
    if (!item)
        return nullptr;
    EnsureVisible(item);
    const HWND self = Hwnd();
    if (self) {
        NMTVDISPINFO nm{};
        FillItem(nm.item, item);
        // The parent gets a copy, so writing into the buffer does not alter the item's text.
        std::wstring text = item->text;
        nm.item.mask |= TVIF_TEXT;
        nm.item.pszText = text.data();
        nm.item.cchTextMax = static_cast<int>(text.size()) + 1;
        // A nonzero answer refuses the edit.
        if (NotifyParent(self, nm.hdr, TVN_BEGINLABELEDIT))
            return nullptr;
    }
    RECT rc{};
    // Taken after EnsureVisible, which may have scrolled the row to another place.
    ItemRect(item, rc, true);
    m_editItem = item;
    m_editor = new QLineEdit(this);
    m_editor->setFrame(true);
    m_editor->setText(ToQString(item->text));
    m_editor->selectAll();
    // Leaves 40 pixels to type in beyond the label, and at least 60 in all: a label 30 wide gives
    // 70, one 10 wide gives 60.
    m_editor->setGeometry(rc.left, rc.top, std::max<int>(rc.right - rc.left + 40, 60), rc.bottom - rc.top);
    QLineEdit* editor = m_editor;
    // Enter fires both signals, and losing the focus fires editingFinished. The second call finds
    // m_editor empty and returns at once.
    QObject::connect(editor, &QLineEdit::returnPressed, this, [this] { EndEdit(false); });
    QObject::connect(editor, &QLineEdit::editingFinished, this, [this] { EndEdit(false); });
    editor->installEventFilter(this);
    editor->show();
    editor->setFocus();
    return editor;
}

// Closes the edit box, reports the result, and stores the new text if the edit was not cancelled
// and the parent answers nonzero. Does nothing when no edit is open.
void TreeWidget::EndEdit(bool cancel)
{
    if (!m_editor)
        return;
    // The members are emptied before hide(), since hiding takes the focus away and can fire
    // editingFinished, which calls back into here.
    QPointer<QLineEdit> editor = m_editor;
    m_editor = nullptr;
    TreeItem* item = m_editItem;
    m_editItem = nullptr;
    std::wstring text = ToWide(editor->text());
    editor->hide();
    // This may run inside one of the editor's own signals, so it must not be deleted on the spot.
    editor->deleteLater();
    const HWND self = Hwnd();
    if (!item || !self)
        return;
    NMTVDISPINFO nm{};
    FillItem(nm.item, item);
    nm.item.mask |= TVIF_TEXT;
    // A cancelled edit reports no text, as the control does.
    nm.item.pszText = cancel ? nullptr : text.data();
    nm.item.cchTextMax = cancel ? 0 : static_cast<int>(text.size()) + 1;
    // The handle is kept because the item pointer can no longer be relied on once the parent has
    // run; Item() looks it up again.
    const HTREEITEM h = Handle(item);
    const LRESULT keep = NotifyParent(self, nm.hdr, TVN_ENDLABELEDIT);
    // The parent may have deleted the item while handling the notification.
    if (keep && !cancel && (item = Item(h)) != nullptr) {
        item->text = std::move(text);
        Relayout();
    }
    setFocus();
}

bool TreeWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Escape is caught before the edit box sees it and closes the edit without saving.
    if (watched == m_editor && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        EndEdit(true);
        return true;
    }
    return ScrollPane::eventFilter(watched, event);
}

void TreeWidget::resizeEvent(QResizeEvent* event)
{
    ScrollPane::resizeEvent(event);
    Relayout();
}

void TreeWidget::Scrolled()
{
    // The edit box stays at its pixel position while the rows move, so it would end up over
    // another item.
    EndEdit(false);
    update();
}

void TreeWidget::paintEvent(QPaintEvent*)
{
    if (m_layoutPending)
        UpdateScrollRange();
    QPainter p(this);
    const QRect area = ViewRect();
    const QPalette& pal = palette();
    // The whole widget: the corner between the two scroll bars belongs to no
    // bar, and a window that stood over it (the full-screen strip) would
    // stay painted there.
    p.fillRect(rect(), m_bkColor == CLR_NONE ? pal.color(QPalette::Base) : ToQColor(m_bkColor));
    const auto& rows = m_store.VisibleRows();
    const int h = ItemHeight();
    const int top = TopRow();
    p.setClipRect(area);

    // Custom draw: the parent may colour, replace or add to each row through a DC of this paint.
    const HWND self = Hwnd();
    // Custom draw needs a parent window to ask. Without one the DC stays null and the rows are
    // drawn the plain way.
    const HDC dc = self && ::GetParent(self) ? CreatePainterDC(&p, self, rect()) : HDC();
    auto customDraw = [&](DWORD stage, TreeItem* item, const QRect& rc, COLORREF& text, COLORREF& textBk) {
        NMTVCUSTOMDRAW cd{};
        cd.nmcd.dwDrawStage = stage;
        cd.nmcd.hdc = dc;
        // QRect's right and bottom lie inside the rectangle, while those of RECT lie just past it,
        // hence the added 1.
        cd.nmcd.rc = RECT{rc.left(), rc.top(), rc.right() + 1, rc.bottom() + 1};
        if (item) {
            cd.nmcd.dwItemSpec = static_cast<UINT_PTR>(Handle(item).Value());
            cd.nmcd.lItemlParam = item->param;
            cd.nmcd.uItemState = ((item->state & TVIS_SELECTED) ? CDIS_SELECTED : 0) |
                                 (item == m_caret && hasFocus() ? CDIS_FOCUS : 0);
            cd.iLevel = item->level;
        }
        cd.clrText = text;
        cd.clrTextBk = textBk;
        // Pen, font and clip changes made by the parent must not leak into the rows that follow.
        p.save();
        const LRESULT answer = NotifyParent(self, cd.nmcd.hdr, NM_CUSTOMDRAW);
        p.restore();
        // The handler's colours flow back through the references, which is how it recolours a row
        // before PaintRow.
        text = cd.clrText;
        textBk = cd.clrTextBk;
        return answer;
    };
    COLORREF noText = CLR_DEFAULT, noBk = CLR_DEFAULT;
    // This first answer steers the whole paint: skip the rows, ask about each row, or call again
    // at the end.
    const LRESULT pre = dc ? customDraw(CDDS_PREPAINT, nullptr, rect(), noText, noBk) : CDRF_DODEFAULT;
    for (int r = top, y = 0; r < static_cast<int>(rows.size()) && y < area.height() && !(pre & CDRF_SKIPDEFAULT);
         ++r, y += h) {
        const QRect rc(0, y, area.width(), h);
        COLORREF text = m_textColor == CLR_NONE ? CLR_DEFAULT : m_textColor;
        COLORREF textBk = m_bkColor == CLR_NONE ? CLR_DEFAULT : m_bkColor;
        LRESULT answer = CDRF_DODEFAULT;
        if (pre & CDRF_NOTIFYITEMDRAW) {
            answer = customDraw(CDDS_ITEMPREPAINT, rows[r], rc, text, textBk);
            // The parent has drawn this row itself; its post-paint call is skipped too.
            if (answer & CDRF_SKIPDEFAULT)
                continue;
        }
        PaintRow(p, rows[r], text, textBk, rc);
        if (answer & CDRF_NOTIFYPOSTPAINT)
            customDraw(CDDS_ITEMPOSTPAINT, rows[r], rc, text, textBk);
    }
    if (pre & CDRF_NOTIFYPOSTPAINT)
        customDraw(CDDS_POSTPAINT, nullptr, rect(), noText, noBk);
    // Released while the painter it draws through is still alive.
    if (dc)
        DeleteDcState(dc);
}

// Draws the icon and label alone, without indent, lines or selection colours, on the base colour.
// The item must not be null.
QImage TreeWidget::DragPicture(TreeItem* item)
{
    const int h = ItemHeight();
    const int iconWidth = m_normalImages ? kIconSize + 3 : 0;
    QImage image(iconWidth + LabelWidth(item), h, QImage::Format_ARGB32_Premultiplied);
    image.fill(palette().color(QPalette::Base));
    QPainter p(&image);
    PaintImage(p, m_normalImages, item->image, 0, h / 2);
    p.setFont(font());
    p.setPen(palette().color(QPalette::Text));
    p.drawText(QRect(iconWidth + kLabelPad, 0, LabelWidth(item), h), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               ToQString(item->text));
    return image;
}

void TreeWidget::PaintImage(QPainter& p, CImageList* list, int index, int x, int midY)
{
    if (!list || index < 0)
        return;
    const QImage image = ImageListImage(list->GetSafeHandle(), index);
    // Centred in a cell of 16: an image 12 wide starts 2 pixels in, one 20 wide starts 2 pixels
    // before the cell.
    if (!image.isNull())
        p.drawImage(QPoint(x + (kIconSize - image.width()) / 2, midY - image.height() / 2), image);
}

// Paints from back to front: background and selection, lines, button, check box or state image,
// icon, label. Later parts cover earlier ones, so the order matters. The colours passed in may
// come from custom draw; CLR_DEFAULT means the palette's.
void TreeWidget::PaintRow(QPainter& p, TreeItem* item, COLORREF text, COLORREF textBk, const QRect& rc)
{
    const DWORD style = Style();
    const int left = RowLeft(item);
    const int midY = rc.top() + rc.height() / 2;
    const QColor lineColour = m_lineColor == CLR_DEFAULT ? palette().color(QPalette::Mid) : ToQColor(m_lineColor);
    const bool rootStep = HasRootButtons();
    // The label's background and the selection go under everything the row draws:
    // with TVS_FULLROWSELECT they span the row, its images included.
    const QRect label(LabelLeft(item), rc.top(), LabelWidth(item), rc.height());
    // While a label is edited the focus sits in the edit box, yet the row should still look
    // active.
    const bool focused = hasFocus() || (m_editor && m_editor->hasFocus());
    const bool showSel = (item->state & TVIS_SELECTED) && (focused || (style & TVS_SHOWSELALWAYS));
    const bool drop = (item->state & TVIS_DROPHILITED) != 0;
    QColor textColour = text == CLR_DEFAULT || text == CLR_NONE ? palette().color(QPalette::Text) : ToQColor(text);
    const QRect selRect = (style & TVS_FULLROWSELECT) ? QRect(0, rc.top(), rc.width(), rc.height()) : label;
    // The view is already filled with m_bkColor, so the same colour needs no second fill.
    if (textBk != CLR_DEFAULT && textBk != CLR_NONE && textBk != m_bkColor)
        p.fillRect(selRect, ToQColor(textBk));
    if (drop || (showSel && !m_dropHilite)) {
        const bool active = focused || drop;
        p.fillRect(selRect, active ? palette().color(QPalette::Highlight) : palette().color(QPalette::Button));
        textColour = active ? palette().color(QPalette::HighlightedText) : palette().color(QPalette::ButtonText);
    }
    if (style & TVS_HASLINES) {
        QPen pen(lineColour, 1, Qt::DotLine);
        p.setPen(pen);
        // The connector of this item and the lines of its ancestors that go on below.
        if (item->parent || rootStep) {
            const int x = left - m_indent / 2;
            p.drawLine(x, midY, left, midY);
            // The vertical line runs on to the next sibling below; for the last one it stops
            // halfway and forms a corner.
            p.drawLine(x, rc.top(), x, item->next ? rc.bottom() : midY);
        }
        int depth = 1;
        for (const TreeItem* a = item->parent; a; a = a->parent, ++depth)
            if (a->next && (a->parent || rootStep)) {
                // Each ancestor's line lies one indent further left. With a left edge of 60 and an
                // indent of 20, the item's own line is at 50, its parent's at 30 and its
                // grandparent's at 10.
                const int x = left - depth * m_indent - m_indent / 2;
                p.drawLine(x, rc.top(), x, rc.bottom());
            }
    }
    if ((style & TVS_HASBUTTONS) && CTreeItemStore::HasButton(item) && (item->parent || rootStep)) {
        const int cx = left - m_indent / 2;
        const QRect box(cx - 4, midY - 4, 8, 8);
        p.setPen(lineColour);
        // Filling the box first hides the connector lines that pass under it.
        p.fillRect(box, palette().color(QPalette::Base));
        p.drawRect(box);
        p.setPen(palette().color(QPalette::Text));
        p.drawLine(cx - 2, midY, cx + 2, midY);
        // The second stroke turns the minus into a plus for a collapsed item.
        if (!CTreeItemStore::IsExpanded(item))
            p.drawLine(cx, midY - 2, cx, midY + 2);
    }
    int x = left;
    if (style & TVS_CHECKBOXES) {
        const QRect box(x + 2, midY - 6, 12, 12);
        p.setPen(palette().color(QPalette::Text));
        p.fillRect(box, palette().color(QPalette::Base));
        p.drawRect(box);
        // The state image index sits in bits 12 to 15: 0x2000 >> 12 is 2, a ticked box.
        if (((item->state & TVIS_STATEIMAGEMASK) >> 12) == 2) {
            p.drawLine(box.left() + 2, midY, box.left() + 5, box.bottom() - 2);
            p.drawLine(box.left() + 5, box.bottom() - 2, box.right() - 2, box.top() + 2);
        }
        x += kIconSize;
    } else if (m_stateImages) {
        const int stateImage = static_cast<int>((item->state & TVIS_STATEIMAGEMASK) >> 12);
        if (stateImage > 0)
            PaintImage(p, m_stateImages, stateImage, x, midY);
        // The space is taken up even when the index is 0 and nothing is drawn, so labels stay
        // where LabelLeft puts them.
        x += kIconSize;
    }
    if (m_normalImages) {
        const bool selected = (item->state & TVIS_SELECTED) != 0;
        PaintImage(p, m_normalImages, selected ? item->selectedImage : item->image, x, midY);
        x += kIconSize + 3;
    }
    QFont f = font();
    if (item->state & TVIS_BOLD) {
        f.setBold(true);
        p.setFont(f);
    }
    p.setPen(textColour);
    p.drawText(label.adjusted(kLabelPad, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               ToQString(item->text));
    // The painter is shared by all rows, so the bold font must not carry over to the next one.
    if (item->state & TVIS_BOLD)
        p.setFont(font());
}

void TreeWidget::mousePressEvent(QMouseEvent* event)
{
    const POINT pt{event->position().toPoint().x(), event->position().toPoint().y()};
    UINT flags = 0;
    TreeItem* item = HitTest(pt, flags);
    setFocus();
    m_editOnRelease = false;
    // A right press remembers the item for a drag but does not select it.
    if (event->button() == Qt::RightButton) {
        m_pressItem = item;
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    if (!item)
        return;
    if (flags & TVHT_ONITEMBUTTON) {
        // A click on the button opens or closes the item and leaves the selection alone.
        Expand(item, TVE_TOGGLE, true);
        return;
    }
    if ((flags & TVHT_ONITEMSTATEICON) && (Style() & TVS_CHECKBOXES)) {
        const UINT image = (item->state & TVIS_STATEIMAGEMASK) >> 12;
        // Ticked becomes empty and anything else becomes ticked. The press then goes on to select
        // the item, as TVHT_ONITEM includes the state image.
        item->state = (item->state & ~TVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2);
        update();
    }
    const bool onItem = (flags & TVHT_ONITEM) || ((Style() & TVS_FULLROWSELECT) && (flags & TVHT_ONITEMRIGHT));
    if (!onItem)
        return;
    // Must be worked out before Select, which makes the item the caret. So a first click on a
    // label selects it, and a later one on the same label starts the edit.
    m_editOnRelease = item == m_caret && (flags & TVHT_ONITEMLABEL) && (Style() & TVS_EDITLABELS);
    m_pressItem = item;
    m_pressPos = event->position().toPoint();
    m_dragStarted = false;
    Select(item, TVGN_CARET, TVC_BYMOUSE);
}

void TreeWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & (Qt::LeftButton | Qt::RightButton)) || !m_pressItem || m_dragStarted)
        return;
    if ((event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance())
        return;
    // Set once per press, so a single drag notification goes out, and the release no longer counts
    // as a click. This holds even when TVS_DISABLEDRAGDROP suppresses the notification.
    m_dragStarted = true;
    m_editOnRelease = false;
    if (Style() & TVS_DISABLEDRAGDROP)
        return;
    // Reports where the button went down, not where the pointer has got to.
    const POINT pt{m_pressPos.x(), m_pressPos.y()};
    NotifyTree((event->buttons() & Qt::LeftButton) ? TVN_BEGINDRAG : TVN_BEGINRDRAG, 0, nullptr, m_pressItem, pt);
}

void TreeWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const bool dragged = m_dragStarted;
    m_dragStarted = false;
    TreeItem* pressed = m_pressItem;
    m_pressItem = nullptr;
    if (dragged)
        return;
    if (event->button() == Qt::LeftButton) {
        NotifySimple(NM_CLICK);
        // The edit starts on release, once it is clear that no drag began, and only if the pressed
        // item is still the caret after the parent handled the click.
        if (m_editOnRelease && pressed && pressed == m_caret)
            BeginEdit(pressed);
    } else if (event->button() == Qt::RightButton) {
        NotifySimple(NM_RCLICK);
    }
    m_editOnRelease = false;
}

void TreeWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Keeps the release that ends a double click from opening an edit.
    m_editOnRelease = false;
    const POINT pt{event->position().toPoint().x(), event->position().toPoint().y()};
    UINT flags = 0;
    TreeItem* item = HitTest(pt, flags);
    if (item && (flags & TVHT_ONITEMBUTTON)) {
        Expand(item, TVE_TOGGLE, true);
        return;
    }
    const HWND self = Hwnd();
    NMHDR hdr{};
    // A nonzero answer means the parent dealt with the double click, and the item is not toggled.
    const LRESULT handled = self ? NotifyParent(self, hdr, NM_DBLCLK) : 0;
    // The parent may have cleared the tree while handling the double click.
    if (!handled && item && Item(Handle(item)) == item && (flags & TVHT_ONITEM))
        Expand(item, TVE_TOGGLE, true);
}

// Tells the parent of the key first, then acts on it whatever the answer.
void TreeWidget::keyPressEvent(QKeyEvent* event)
{
    const WORD vk = VirtualKey(event->key());
    if (const HWND self = Hwnd(); self && vk) {
        NMTVKEYDOWN nm{};
        nm.wVKey = vk;
        NotifyParent(self, nm.hdr, TVN_KEYDOWN);
    }
    // Fetched after the notification, as its handler may have changed the tree.
    const auto& rows = m_store.VisibleRows();
    const int count = static_cast<int>(rows.size());
    if (count == 0)
        return;
    const int row = m_caret ? m_store.RowOf(m_caret) : -1;
    // One row less than the page, so a row from the old page stays in view: with 10 visible rows
    // the caret moves by 9.
    const int page = std::max(VisibleCount() - 1, 1);
    // Clamping keeps the caret on the first or last row when a step would pass it.
    auto selectRow = [&](int r) { Select(rows[std::clamp(r, 0, count - 1)], TVGN_CARET, TVC_BYKEYBOARD); };
    switch (vk) {
    case VK_UP: selectRow(row < 0 ? 0 : row - 1); break;
    // With no caret row is -1, so Down picks row 0.
    case VK_DOWN: selectRow(row + 1); break;
    case VK_HOME: selectRow(0); break;
    case VK_END: selectRow(count - 1); break;
    case VK_PRIOR: selectRow(row - page); break;
    case VK_NEXT: selectRow(row + page); break;
    case VK_ADD: Expand(m_caret, TVE_EXPAND, true); break;
    case VK_SUBTRACT: Expand(m_caret, TVE_COLLAPSE, true); break;
    case VK_LEFT:
        // Left closes an open item first; pressed again, it moves to the parent.
        if (m_caret && CTreeItemStore::IsExpanded(m_caret))
            Expand(m_caret, TVE_COLLAPSE, true);
        else if (m_caret && m_caret->parent)
            Select(m_caret->parent, TVGN_CARET, TVC_BYKEYBOARD);
        break;
    case VK_RIGHT:
        // Right opens a closed item first; pressed again, it moves to the first child. On an item
        // without a button, Expand simply returns false.
        if (m_caret && !CTreeItemStore::IsExpanded(m_caret))
            Expand(m_caret, TVE_EXPAND, true);
        else if (m_caret && m_caret->firstChild)
            Select(m_caret->firstChild, TVGN_CARET, TVC_BYKEYBOARD);
        break;
    case VK_RETURN: NotifySimple(NM_RETURN); break;
    case VK_F2:
        if ((Style() & TVS_EDITLABELS) && m_caret)
            BeginEdit(m_caret);
        break;
    case VK_SPACE:
        if ((Style() & TVS_CHECKBOXES) && m_caret) {
            const UINT image = (m_caret->state & TVIS_STATEIMAGEMASK) >> 12;
            m_caret->state = (m_caret->state & ~TVIS_STATEIMAGEMASK) | INDEXTOSTATEIMAGEMASK(image == 2 ? 1 : 2);
            update();
        }
        break;
    default:
        // Lets the key travel on to the parent widget.
        event->ignore();
        return;
    }
}

void TreeWidget::focusInEvent(QFocusEvent* event)
{
    ScrollPane::focusInEvent(event);
    // The selection is drawn differently with and without the focus, so both focus handlers
    // repaint.
    update();
    NotifySimple(NM_SETFOCUS);
}

void TreeWidget::focusOutEvent(QFocusEvent* event)
{
    ScrollPane::focusOutEvent(event);
    update();
    NotifySimple(NM_KILLFOCUS);
}

bool TreeWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        ShowInfoTip(static_cast<QHelpEvent*>(event)->pos());
        return true;
    }
    return ScrollPane::event(event);
}

// Asks the parent for a text first and falls back to the item's own label. Off the item, or with
// no text found, a tip still showing is hidden.
void TreeWidget::ShowInfoTip(QPoint pos)
{
    const HWND self = Hwnd();
    UINT flags = 0;
    TreeItem* item = HitTest(POINT{pos.x(), pos.y()}, flags);
    if (!self || !item || !(flags & TVHT_ONITEM)) {
        QToolTip::hideText();
        return;
    }
    QString text;
    if (Style() & TVS_INFOTIP) {
        // The parent writes into our buffer within its size; the last unit stays a
        // terminator whatever the handler leaves there.
        std::vector<wchar_t> buffer(kInfoTipChars + 1, L'\0');
        NMTVGETINFOTIP nm{};
        nm.pszText = buffer.data();
        nm.cchTextMax = kInfoTipChars;
        nm.hItem = Handle(item);
        nm.lParam = item->param;
        NotifyParent(self, nm.hdr, TVN_GETINFOTIP);
        buffer[kInfoTipChars] = L'\0';
        text = QString::fromWCharArray(buffer.data());
    }
    // As the system's tree view does: a label the view cuts, and for which the
    // parent has no tip of its own, shows whole in a tip.
    if (text.isEmpty() && !(Style() & TVS_NOTOOLTIPS) && LabelCut(item))
        text = ToQString(item->text);
    if (text.isEmpty())
        QToolTip::hideText();
    else
        QToolTip::showText(mapToGlobal(pos), text, this);
}

// Looks at the sides alone: a label scrolled off to the left or running past the right edge counts
// as cut. An item without a row does not.
bool TreeWidget::LabelCut(TreeItem* item)
{
    RECT label{};
    return ItemRect(item, label, true) && (label.left < 0 || label.right > ViewRect().width());
}

} // namespace kavo::win
