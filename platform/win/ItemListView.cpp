/*
 * Draws and scrolls a list of text or owner-drawn rows and answers questions about row position,
 * search and sorting. All rows share one height, which ItemHeight settles by an explicit setting,
 * by asking the parent once, or from the font. The vertical bar's value is the index of the top
 * row, so painting, hit testing and row rectangles all start from it. Relayout must follow
 * whatever changes the row count, height or extent, since it sets the bars' ranges.
 */
#include "platform/win/detail/ItemListView.h"

#include "platform/win/Wnd.h"
#include "platform/win/detail/ControlColours.h"
#include "platform/win/detail/ControlText.h"
#include "platform/win/detail/DcAccess.h"

#include <QPainter>

#include <algorithm>
#include <cwctype>

namespace kavo::win {

namespace {

std::wstring Lower(std::wstring s)
{
    // Converts one character at a time, so the length never changes. Sorting and searching both
    // compare through this.
    for (wchar_t& c : s)
        c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
    return s;
}

} // namespace

ItemListView::ItemListView(UINT ctlType) : m_ctlType(ctlType)
{
    setFocusPolicy(Qt::StrongFocus);
}

void ItemListView::Measure()
{
    // Without an owner or owner drawing the question isn't used up, so a later call can still ask.
    if (m_measured || !m_ownerDraw || !m_owner)
        return;
    // Set before the message goes out: if the parent's handler leads back to ItemHeight, it gets
    // the font height instead of a second question.
    m_measured = true;
    CWnd* parent = CWnd::FromHandle(::GetParent(m_owner));
    if (!parent)
        return;
    MEASUREITEMSTRUCT mis{};
    mis.CtlType = m_ctlType;
    mis.CtlID = static_cast<UINT>(::GetDlgCtrlID(m_owner));
    mis.itemWidth = static_cast<UINT>(width());
    mis.itemHeight = static_cast<UINT>(QFontMetrics(ControlFont(m_owner, this)).height());
    parent->SendMessage(WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
    // A negative height means none is set yet. A height given through SetItemHeight during the
    // message is therefore kept over the parent's answer.
    if (m_itemHeight < 0 && mis.itemHeight > 0)
        m_itemHeight = static_cast<int>(mis.itemHeight);
}

int ItemListView::ItemHeight()
{
    Measure();
    if (m_itemHeight > 0)
        return m_itemHeight;
    return QFontMetrics(ControlFont(m_owner, this)).height() + 1;
}

void ItemListView::SetItemHeight(int cy)
{
    // An explicit height ends the measuring. The clamp turns 0 into 1, which keeps the divisions
    // by ItemHeight valid.
    m_measured = true;
    m_itemHeight = std::clamp(cy, 1, 255);
    Relayout();
}

int ItemListView::TopIndex() const
{
    return VBar()->value();
}

void ItemListView::SetTopIndex(int index)
{
    // The bar limits its value to its range, so the range is brought up to date with the row count
    // first.
    Relayout();
    VBar()->setValue(index);
}

void ItemListView::Relayout()
{
    // Counts whole rows only: a view 100 high with rows of 17 holds 5, so 20 items give vMax 15. A
    // view lower than one row still counts as one.
    const int page = std::max(1, ViewRect().height() / ItemHeight());
    const int vMax = Count() - page;
    const int viewWidth = ViewRect().width();
    SetBars(vMax, page, m_hExtent - viewWidth, viewWidth, m_hScroll);
    update();
}

void ItemListView::SetHorizontalExtent(int extent, bool hscroll)
{
    m_hExtent = std::max(extent, 0);
    m_hScroll = hscroll;
    Relayout();
}

void ItemListView::EnsureVisible(int index)
{
    if (!Valid(index))
        return;
    Relayout();
    const int page = std::max(1, ViewRect().height() / ItemHeight());
    // Scrolls no further than needed: with 5 rows to a page and top 0, index 7 makes 3 the top
    // row, and 3 to 7 are on view.
    if (index < TopIndex())
        VBar()->setValue(index);
    else if (index >= TopIndex() + page)
        VBar()->setValue(index - page + 1);
}

int ItemListView::ItemAt(QPoint pos)
{
    if (!ViewRect().contains(pos))
        return -1;
    // With top row 3 and height 17, a point 40 pixels down gives 3 + 2 = 5. Below the last item
    // the index isn't valid and -1 is returned.
    const int index = TopIndex() + (pos.y() - ViewRect().top()) / ItemHeight();
    return Valid(index) ? index : -1;
}

QRect ItemListView::ItemRect(int index)
{
    const int h = ItemHeight();
    const QRect view = ViewRect();
    // Neither checked nor clipped: a row scrolled out of view gets a rectangle above or below it.
    // Sideways scrolling isn't counted in.
    return QRect(view.left(), view.top() + (index - TopIndex()) * h, view.width(), h);
}

int ItemListView::SortedPlace(const std::wstring& text) const
{
    const std::wstring key = Lower(text);
    // Needs items already in this lower-case order. A text equal to existing ones goes after the
    // last of them.
    const auto it = std::upper_bound(m_items.begin(), m_items.end(), key,
                                     [](const std::wstring& k, const ListBoxItem& item) { return k < Lower(item.text); });
    return static_cast<int>(it - m_items.begin());
}

int ItemListView::Find(const std::wstring& text, int start, bool exact) const
{
    const int n = Count();
    if (n == 0)
        return -1;
    const std::wstring key = Lower(text);
    // The search starts after start and wraps round to it, as on Windows.
    const int first = (start < 0 || start >= n) ? 0 : start + 1;
    // With 5 items and start 2 the order is 3, 4, 0, 1, 2, so the start item is tried last. A
    // start out of range begins at 0. In a prefix search an empty text matches the first item
    // tried.
    for (int k = 0; k < n; ++k) {
        const int i = (first + k) % n;
        const std::wstring item = Lower(m_items[static_cast<std::size_t>(i)].text);
        if (exact ? item == key : item.compare(0, key.size(), key) == 0)
            return i;
    }
    return -1;
}

void ItemListView::SelectOnly(int index)
{
    for (auto& item : m_items)
        item.selected = false;
    // An invalid index, such as -1, leaves nothing selected and no caret.
    m_caret = Valid(index) ? index : -1;
    if (m_caret >= 0)
        m_items[static_cast<std::size_t>(m_caret)].selected = true;
    update();
}

int ItemListView::WidestText() const
{
    const QFontMetrics fm(ControlFont(m_owner, this));
    int widest = 0;
    for (const auto& item : m_items)
        widest = std::max(widest, fm.horizontalAdvance(ToQ(item.text)));
    return widest;
}

void ItemListView::resizeEvent(QResizeEvent* event)
{
    ScrollPane::resizeEvent(event);
    Relayout();
}

void ItemListView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect view = ViewRect();
    const QPalette& pal = palette();
    CWnd* parent = m_owner ? CWnd::FromHandle(::GetParent(m_owner)) : nullptr;
    const HDC dc = parent ? CreatePainterDC(&p, m_owner, rect()) : HDC();
    // As a list box does: the parent's brush fills the list, the rows take its text and background colours.
    const ControlColours colours = dc ? AskParentColours(m_owner, WM_CTLCOLORLISTBOX, dc) : ControlColours();
    p.fillRect(view, colours.answered ? colours.brush : QBrush(pal.color(QPalette::Base)));
    p.setClipRect(view);
    p.setFont(ControlFont(m_owner, this));
    const int h = ItemHeight();
    const bool focused = hasFocus() || m_ctlType == ODT_COMBOBOX;
    // Rows start at the view's left edge (right of a left-side bar) and
    // scroll sideways over the horizontal extent.
    const int rowWidth = std::max(view.width(), m_hExtent);
    // Goes on until y passes the view's height, so a row cut off at the bottom is drawn too.
    for (int i = TopIndex(), y = 0; i < Count() && y < view.height(); ++i, y += h) {
        const ListBoxItem& item = m_items[static_cast<std::size_t>(i)];
        const QRect row(view.left() - HBar()->value(), view.top() + y, rowWidth, h);
        if (m_ownerDraw && dc) {
            DRAWITEMSTRUCT dis{};
            dis.CtlType = m_ctlType;
            dis.CtlID = static_cast<UINT>(::GetDlgCtrlID(m_owner));
            dis.itemID = static_cast<UINT>(i);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = (item.selected ? ODS_SELECTED : 0) | (i == m_caret && focused ? ODS_FOCUS : 0);
            dis.hwndItem = m_owner;
            dis.hDC = dc;
            // QRect's right() and bottom() are the last pixels inside, a RECT's edges lie one past
            // them: left 0 and width 100 give right() 99 and a RECT right of 100.
            dis.rcItem = RECT{row.left(), row.top(), row.right() + 1, row.bottom() + 1};
            dis.itemData = item.data;
            // The parent draws through this same painter, so its pen, font and clip changes are
            // undone before the next row.
            p.save();
            parent->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
            p.restore();
            continue;
        }
        if (item.selected) {
            p.fillRect(row, pal.color(QPalette::Highlight));
            p.setPen(pal.color(QPalette::HighlightedText));
        } else if (colours.answered) {
            // The row's text is drawn opaque in the background colour whatever the mode, as on Windows.
            p.fillRect(row, colours.back);
            p.setPen(isEnabled() ? colours.text : pal.color(QPalette::Text));
        } else {
            p.setPen(pal.color(QPalette::Text));
        }
        p.drawText(row.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, ToQ(item.text));
        if (i == m_caret && hasFocus() && m_multi) {
            p.setPen(QPen(colours.answered ? colours.text : pal.color(QPalette::Text), 1, Qt::DotLine));
            // A one-pixel outline reaches one pixel beyond the rectangle's width and height, so it
            // is shrunk to stay inside the row.
            p.drawRect(row.adjusted(0, 0, -1, -1));
        }
    }
    // The DC draws through p, so it is released while p still exists.
    if (dc)
        DeleteDcState(dc);
}

} // namespace kavo::win
