/*
 * Holds the items of a list box and carries out both the LB_ messages sent by the program and the
 * user's mouse and keyboard input. Messages enter through ControlProc and change the rows
 * directly, without notifying the parent; user input goes through UserSelect, which reports a
 * change once it has happened. Both paths share the item vector, the caret row and the anchor from
 * which a Shift selection extends. After rows are added or removed, Relayout must run so the
 * scrolling view matches the new count.
 */
#include "platform/win/detail/ListBoxWidget.h"

#include "platform/win/detail/ControlNotify.h"
#include "platform/win/detail/ControlText.h"
#include "platform/win/detail/WndAccess.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>

namespace kavo::win {

namespace {

// Goes through the signed type so that an all-ones WPARAM comes back as -1.
int ToInt(WPARAM w) { return static_cast<int>(static_cast<LONG_PTR>(w)); }

} // namespace

ListBoxWidget::ListBoxWidget(DWORD style) : ItemListView(ODT_LISTBOX), m_style(style)
{
    // The style bits are reduced to two flags here. m_multi covers both multiple and extended
    // selection, so code that must tell them apart tests m_style again.
    m_ownerDraw = (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
    m_multi = (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
    setFrameShape((style & WS_BORDER) ? QFrame::Box : QFrame::NoFrame);
}

ListBoxWidget* ListBoxWidget::Of(const CWnd* pWnd)
{
    // Null when the window's widget is of another kind.
    return dynamic_cast<ListBoxWidget*>(WidgetOf(pWnd));
}

HWND ListBoxWidget::Hwnd() const
{
    return HandleOf(this);
}

void ListBoxWidget::Notify(UINT code)
{
    // Without LBS_NOTIFY the parent hears nothing of selections and double clicks. The focus codes
    // do not pass through here and are sent regardless.
    if (m_style & LBS_NOTIFY)
        NotifyCommand(Hwnd(), code);
}

int ListBoxWidget::Insert(int index, const std::wstring& text)
{
    // Any index out of range, -1 included, means "at the end".
    if (index < 0 || index > Count())
        index = Count();
    m_items.insert(m_items.begin() + index, ListBoxItem{text, 0, false});
    // Keeps the caret on the same item: with the caret on row 2, an insert at row 2 moves it to 3.
    // A caret of -1 is below every index and stays.
    if (m_caret >= index)
        ++m_caret;
    Relayout();
    return index;
}

BOOL ListBoxWidget::ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Set before any message is handled, so the base class knows the window handle for what
    // follows.
    SetOwner(Hwnd());
    LRESULT result = 0;
    const int index = ToInt(wParam);
    switch (message) {
    case LB_ADDSTRING: {
        const std::wstring text = ToW(ParamText(lParam));
        // The sorted place is found before the insert, while the list still lacks the new text.
        result = Insert((m_style & LBS_SORT) ? SortedPlace(text) : Count(), text);
        break;
    }
    case LB_INSERTSTRING:
        // An index beyond the end is an error here, though Insert alone would append; a negative
        // one does append.
        result = index > Count() ? LB_ERR : Insert(index, ToW(ParamText(lParam)));
        break;
    case LB_DELETESTRING:
        if (!Valid(index)) {
            result = LB_ERR;
            break;
        }
        m_items.erase(m_items.begin() + index);
        // Deleting the caret row leaves no caret; deleting a row above it moves it up by one. With
        // the caret on 5, deleting row 2 gives 4.
        if (m_caret == index)
            m_caret = -1;
        else if (m_caret > index)
            --m_caret;
        Relayout();
        result = Count();
        break;
    case LB_RESETCONTENT:
        m_items.clear();
        m_caret = -1;
        m_anchor = -1;
        // Scrolls back to the top, since the old position means nothing in an empty list.
        VBar()->setValue(0);
        Relayout();
        break;
    case LB_GETCOUNT:
        result = Count();
        break;
    case LB_GETCURSEL:
        // A single-selection list reports the caret only if that row is selected; otherwise it
        // answers LB_ERR.
        result = m_multi ? m_caret : (Valid(m_caret) && m_items[static_cast<std::size_t>(m_caret)].selected ? m_caret : LB_ERR);
        break;
    case LB_SETCURSEL:
        if (m_multi) {
            result = LB_ERR;
            break;
        }
        // The index is passed on unchecked so that -1 can clear the selection; the result is then
        // LB_ERR.
        SelectOnly(index);
        EnsureVisible(index);
        result = Valid(index) ? index : LB_ERR;
        break;
    case LB_GETSEL:
        result = Valid(index) ? (m_items[static_cast<std::size_t>(index)].selected ? 1 : 0) : LB_ERR;
        break;
    case LB_SETSEL: {
        // For this message the row is in lParam and wParam is the on/off flag; row -1 stands for
        // all rows.
        const int which = static_cast<int>(lParam);
        if (!m_multi || (which != -1 && !Valid(which))) {
            result = LB_ERR;
            break;
        }
        for (int i = 0; i < Count(); ++i)
            if (which == -1 || i == which)
                m_items[static_cast<std::size_t>(i)].selected = wParam != 0;
        // Setting all rows at once leaves the caret where it was.
        if (which >= 0)
            m_caret = which;
        update();
        break;
    }
    case LB_GETSELCOUNT:
        result = m_multi ? std::count_if(m_items.begin(), m_items.end(), [](const ListBoxItem& i) { return i.selected; })
                         : LB_ERR;
        break;
    case LB_GETSELITEMS: {
        auto* out = reinterpret_cast<int*>(lParam);
        if (!m_multi || !out) {
            result = LB_ERR;
            break;
        }
        int n = 0;
        // Here index is not a row but the capacity of the caller's array, so at most that many
        // rows are written, in ascending order.
        for (int i = 0; i < Count() && n < index; ++i)
            if (m_items[static_cast<std::size_t>(i)].selected)
                out[n++] = i;
        result = n;
        break;
    }
    case LB_GETCARETINDEX:
        result = m_caret;
        break;
    case LB_SETCARETINDEX:
        if (!Valid(index)) {
            result = LB_ERR;
            break;
        }
        m_caret = index;
        EnsureVisible(index);
        update();
        break;
    case LB_GETTEXT:
        // The limit passed is the text's own length plus the terminator, because the message does
        // not say how big the caller's buffer is.
        result = Valid(index) ? CopyToBuffer(m_items[static_cast<std::size_t>(index)].text,
                                              reinterpret_cast<wchar_t*>(lParam),
                                              static_cast<int>(m_items[static_cast<std::size_t>(index)].text.size()) + 1)
                              : LB_ERR;
        break;
    case LB_GETTEXTLEN:
        result = Valid(index) ? static_cast<LRESULT>(m_items[static_cast<std::size_t>(index)].text.size()) : LB_ERR;
        break;
    case LB_GETITEMDATA:
        result = Valid(index) ? static_cast<LRESULT>(m_items[static_cast<std::size_t>(index)].data) : LB_ERR;
        break;
    case LB_SETITEMDATA:
        if (Valid(index))
            m_items[static_cast<std::size_t>(index)].data = static_cast<DWORD_PTR>(lParam);
        else
            result = LB_ERR;
        break;
    case LB_GETTOPINDEX:
        result = TopIndex();
        break;
    case LB_GETHORIZONTALEXTENT:
        result = HorizontalExtent();
        break;
    case LB_SETHORIZONTALEXTENT:
        SetHorizontalExtent(static_cast<int>(LOWORD(wParam)), (m_style & WS_HSCROLL) != 0);
        break;
    case LB_SETTOPINDEX:
        // Row 0 is accepted in an empty list, so a caller may scroll to the top without checking
        // the count.
        if (!Valid(index) && !(index == 0 && Count() == 0)) {
            result = LB_ERR;
            break;
        }
        SetTopIndex(index);
        break;
    case LB_GETITEMHEIGHT:
        result = ItemHeight();
        break;
    case LB_SETITEMHEIGHT:
        if (LOWORD(lParam) == 0 || LOWORD(lParam) > 255) {
            result = LB_ERR;
            break;
        }
        SetItemHeight(LOWORD(lParam));
        break;
    case LB_GETITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        if (!rc || !(Valid(index) || (index == 0 && Count() == 0))) {
            result = LB_ERR;
            break;
        }
        // QRect's right() and bottom() name the last pixel inside, while a RECT ends one past it:
        // a row 100 pixels wide from 0 has right() 99 and is reported as 100.
        const QRect r = ItemRect(index);
        *rc = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        break;
    }
    case LB_ITEMFROMPOINT: {
        const QPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        const int at = ItemAt(pt);
        // Outside the items, the nearest row is worked out from the height. With top row 2, y 95
        // and rows 20 high, 2 + 4 gives 6, which a list of five rows limits to 4. An empty list
        // gives 0. The high word of the result is then 1.
        const int nearest = at >= 0 ? at : std::clamp(TopIndex() + pt.y() / ItemHeight(), 0, std::max(Count() - 1, 0));
        result = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(nearest), at >= 0 ? 0 : 1));
        break;
    }
    case LB_FINDSTRING:
    case LB_FINDSTRINGEXACT:
        // The index is handed to Find as the starting point of the search, not as the row to test.
        result = Find(ToW(ParamText(lParam)), index, message == LB_FINDSTRINGEXACT);
        break;
    case LB_SELECTSTRING: {
        const int found = Find(ToW(ParamText(lParam)), index, false);
        // A multiple-selection list still reports the row found but leaves its selection alone.
        if (found >= 0 && !m_multi) {
            SelectOnly(found);
            EnsureVisible(found);
        }
        result = found;
        break;
    }
    default:
        // Tells the caller the message was not handled here; pResult is left untouched.
        return FALSE;
    }
    if (pResult)
        *pResult = result;
    return TRUE;
}

void ListBoxWidget::UserSelect(int index, Qt::KeyboardModifiers mods)
{
    // A click below the last row arrives as an invalid index and changes nothing.
    if (!Valid(index))
        return;
    // A copy of the selection, compared at the end so that the parent is told only of real
    // changes.
    std::vector<bool> before;
    for (const auto& item : m_items)
        before.push_back(item.selected);
    const int oldCaret = m_caret;
    if (m_style & LBS_MULTIPLESEL) {
        m_items[static_cast<std::size_t>(index)].selected = !m_items[static_cast<std::size_t>(index)].selected;
        m_caret = index;
    } else if ((m_style & LBS_EXTENDEDSEL) && (mods & Qt::ShiftModifier) && Valid(m_anchor)) {
        // The anchor stays put while the range moves: from anchor 5, Shift with row 2 selects 2 to
        // 5, and Shift with row 7 then selects 5 to 7, dropping 2 to 4.
        for (int i = 0; i < Count(); ++i)
            m_items[static_cast<std::size_t>(i)].selected = i >= std::min(m_anchor, index) && i <= std::max(m_anchor, index);
        m_caret = index;
    } else if ((m_style & LBS_EXTENDEDSEL) && (mods & Qt::ControlModifier)) {
        m_items[static_cast<std::size_t>(index)].selected = !m_items[static_cast<std::size_t>(index)].selected;
        // A Ctrl click also becomes the starting point of the next Shift range.
        m_caret = m_anchor = index;
    } else {
        SelectOnly(index);
        m_anchor = index;
    }
    EnsureVisible(index);
    update();
    // A move of the caret alone counts as a change. Choosing the only selected row again does not.
    bool changed = m_caret != oldCaret;
    for (int i = 0; i < Count(); ++i)
        changed = changed || before[static_cast<std::size_t>(i)] != m_items[static_cast<std::size_t>(i)].selected;
    if (changed)
        Notify(LBN_SELCHANGE);
}

void ListBoxWidget::mousePressEvent(QMouseEvent* event)
{
    // Focus is taken first, even for other buttons and empty space; only the left button selects.
    setFocus();
    if (event->button() == Qt::LeftButton)
        UserSelect(ItemAt(event->position().toPoint()), event->modifiers());
}

void ListBoxWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Selects nothing: Qt delivers the first click as a press, which has already done so, and a
    // second toggle would undo it in a multiple-selection list.
    if (event->button() == Qt::LeftButton && ItemAt(event->position().toPoint()) >= 0)
        Notify(LBN_DBLCLK);
}

void ListBoxWidget::keyPressEvent(QKeyEvent* event)
{
    // At least one row, so that Page Up and Page Down still move in a view lower than a row.
    const int page = std::max(1, ViewRect().height() / ItemHeight());
    int target = m_caret;
    switch (event->key()) {
    case Qt::Key_Up: target = m_caret - 1; break;
    case Qt::Key_Down: target = m_caret + 1; break;
    case Qt::Key_Home: target = 0; break;
    case Qt::Key_End: target = Count() - 1; break;
    case Qt::Key_PageUp: target = m_caret - page; break;
    case Qt::Key_PageDown: target = m_caret + page; break;
    case Qt::Key_Space:
        if (m_style & LBS_MULTIPLESEL)
            UserSelect(m_caret, Qt::NoModifier);
        return;
    default:
        // Passes unknown keys on to the parent widget.
        event->ignore();
        return;
    }
    if (Count() == 0)
        return;
    // Brings every move into the list: with no caret (-1), Up asks for -2 and lands on row 0, as
    // does Down.
    target = std::clamp(target, 0, Count() - 1);
    if (m_style & LBS_MULTIPLESEL) {
        // Arrows move the caret of a multiple-selection list; Space toggles.
        m_caret = target;
        EnsureVisible(target);
        update();
        return;
    }
    UserSelect(target, event->modifiers());
}

void ListBoxWidget::focusInEvent(QFocusEvent* event)
{
    // The base class handles the focus change before the parent is told, so the parent's handler
    // sees the finished state.
    ItemListView::focusInEvent(event);
    NotifyCommand(Hwnd(), LBN_SETFOCUS);
}

void ListBoxWidget::focusOutEvent(QFocusEvent* event)
{
    ItemListView::focusOutEvent(event);
    NotifyCommand(Hwnd(), LBN_KILLFOCUS);
}

} // namespace kavo::win
