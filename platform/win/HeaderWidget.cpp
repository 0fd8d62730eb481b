/*
 * Paints the column header and turns mouse input into header notifications for the parent window.
 * A header that belongs to a list works on the list's column store and follows its horizontal
 * scroll bar; a free-standing one uses its own store and does not scroll. A press near a border
 * starts a resize, which moves continue and the release ends, while a press elsewhere may become
 * an item click. The parent can refuse a resize at its start or at each new width.
 */
#include "platform/win/detail/ListWidget.h"

#include "platform/win/Wnd.h"
#include "platform/win/detail/ControlNotify.h"
#include "platform/win/detail/DcAccess.h"
#include "platform/win/detail/WndAccess.h"

#include <QMouseEvent>
#include <QPainter>

namespace kavo::win {

namespace {

// Pixels on both sides of a border that still grab it: a border at x = 100 reacts from 96 to 104.
constexpr int kDividerSlack = 4;

} // namespace

HeaderWidget::HeaderWidget()
{
    // Without tracking, moves would arrive only while a button is down and the resize cursor would
    // not show on hover.
    setMouseTracking(true);
}

HeaderWidget* HeaderWidget::Of(const CWnd* pWnd)
{
    return dynamic_cast<HeaderWidget*>(WidgetOf(pWnd));
}

HWND HeaderWidget::Hwnd() const
{
    return HandleOf(this);
}

CListItemStore& HeaderWidget::Store()
{
    return m_list ? m_list->Store() : m_ownStore;
}

int HeaderWidget::Offset() const
{
    return m_list ? m_list->HBar()->value() : 0;
}

int HeaderWidget::ItemRect(int index, RECT& rc) const
{
    const CListItemStore& store = const_cast<HeaderWidget*>(this)->Store();
    const ListColumn* col = store.Column(index);
    if (!col)
        return FALSE;
    // Converts from content to widget coordinates: a column at 120 with width 80, scrolled by 50,
    // covers 70 to 150.
    const int left = store.ColumnLeft(index) - Offset();
    rc = RECT{left, 0, left + col->width, height()};
    return TRUE;
}

int HeaderWidget::DividerAt(int x) const
{
    const CListItemStore& store = const_cast<HeaderWidget*>(this)->Store();
    // Adds up the right borders in widget coordinates. With widths 100, 0 and 60 and no scrolling,
    // the borders are 100, 100 and 160, so x = 102 gives column 1, the hidden one.
    int right = -Offset();
    int found = -1;
    for (int i = 0; i < store.ColumnCount(); ++i) {
        right += store.Column(i)->width;
        if (x >= right - kDividerSlack && x <= right + kDividerSlack)
            found = i; // the last column at this border wins, so zero-width columns can be widened
    }
    return found;
}

// Sends synchronously, so the item data can live on this stack frame, but the parent must not keep
// the pointer. A nonzero result counts as a refusal for HDN_BEGINTRACK and HDN_ITEMCHANGING; for
// the other codes callers ignore it. Without a window handle the result is 0, so resizing goes on.
LRESULT HeaderWidget::NotifyHeader(UINT code, int item, int width)
{
    const HWND self = Hwnd();
    if (!self)
        return 0;
    HDITEM hd{};
    hd.mask = HDI_WIDTH;
    hd.cxy = width;
    NMHEADER nm{};
    nm.iItem = item;
    nm.iButton = 0;
    nm.pitem = &hd;
    return NotifyParent(self, nm.hdr, code);
}

void HeaderWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = palette();
    CListItemStore& store = Store();
    // Past its last item, a header whose items their owner draws shows its
    // list's background: the owner of a skinned list draws a dark header, and
    // the toolkit's light face would stand beside it as an empty white box.
    bool ownerDrawn = false;
    for (int i = 0; i < store.ColumnCount(); ++i)
        ownerDrawn = ownerDrawn || (store.Column(i)->fmt & HDF_OWNERDRAW) != 0;
    const bool listColour = ownerDrawn && m_list && m_list->m_bkColor != CLR_NONE;
    p.fillRect(rect(), listColour ? ToQColor(m_list->m_bkColor) : pal.color(QPalette::Button));
    const HWND self = Hwnd();
    for (int i = 0; i < store.ColumnCount(); ++i) {
        RECT rc{};
        ItemRect(i, rc);
        const QRect r(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
        const ListColumn* col = store.Column(i);
        // Without a window handle nobody can be asked to draw, so the item gets the standard look.
        if ((col->fmt & HDF_OWNERDRAW) && self) {
            PaintOwnerDrawnItem(p, i, rc);
            continue;
        }
        p.setPen(pal.color(QPalette::Mid));
        p.drawLine(r.right(), r.top() + 2, r.right(), r.bottom() - 2);
        p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        Qt::Alignment align = Qt::AlignVCenter | Qt::AlignLeft;
        if ((col->fmt & HDF_JUSTIFYMASK) == HDF_RIGHT)
            align = Qt::AlignVCenter | Qt::AlignRight;
        else if ((col->fmt & HDF_JUSTIFYMASK) == HDF_CENTER)
            align = Qt::AlignCenter;
        p.setPen(pal.color(QPalette::ButtonText));
        p.drawText(r.adjusted(6, 0, -6, 0), align | Qt::TextSingleLine, QString::fromStdWString(col->text));
    }
}

void HeaderWidget::PaintOwnerDrawnItem(QPainter& p, int index, const RECT& rc)
{
    const HWND self = Hwnd();
    CWnd* parent = CWnd::FromHandle(::GetParent(self));
    if (!parent)
        return;
    // The owner draws with this same painter through the DC, so its state is saved here and
    // restored before the next item is painted.
    p.save();
    const HDC dc = CreatePainterDC(&p, self, rect());
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ODT_HEADER;
    dis.CtlID = static_cast<UINT>(::GetDlgCtrlID(self));
    dis.itemID = static_cast<UINT>(index);
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = index == m_pressed ? ODS_SELECTED : 0;
    dis.hwndItem = self;
    dis.hDC = dc;
    dis.rcItem = rc;
    dis.itemData = static_cast<ULONG_PTR>(Store().Column(index)->param);
    parent->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
    DeleteDcState(dc);
    p.restore();
}

void HeaderWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int x = event->position().toPoint().x();
    // Borders are tested before columns, so a press within the slack resizes and does not count as
    // a click.
    const int divider = DividerAt(x);
    if (divider >= 0) {
        const int width = Store().Column(divider)->width;
        // The parent may refuse the resize.
        if (NotifyHeader(HDN_BEGINTRACK, divider, width))
            return;
        m_tracking = divider;
        m_trackStartX = x;
        m_trackStartWidth = width;
        return;
    }
    const int column = Store().ColumnAt(x + Offset());
    m_pressed = column;
}

void HeaderWidget::mouseMoveEvent(QMouseEvent* event)
{
    const int x = event->position().toPoint().x();
    if (m_tracking < 0) {
        setCursor(DividerAt(x) >= 0 ? Qt::SplitHCursor : Qt::ArrowCursor);
        return;
    }
    ListColumn* col = Store().Column(m_tracking);
    if (!col)
        return;
    // Measured from the start of the drag, not from the last move, so the border stays with the
    // pointer after it was pushed past zero. Starting at width 100 and x = 200, a move to 150
    // gives 50 and a move to 60 gives 0.
    const int width = std::max(0, m_trackStartWidth + x - m_trackStartX);
    if (width == col->width)
        return;
    // Asked before the store changes; a refusal keeps the old width, and the drag goes on with the
    // next move.
    if (NotifyHeader(HDN_ITEMCHANGING, m_tracking, width))
        return;
    col->width = width;
    if (m_list)
        m_list->ColumnsChanged();
    update();
    NotifyHeader(HDN_TRACK, m_tracking, width);
    NotifyHeader(HDN_ITEMCHANGED, m_tracking, width);
}

void HeaderWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_tracking >= 0) {
        const ListColumn* col = Store().Column(m_tracking);
        const int item = m_tracking;
        // Cleared before the parent is told, so moves handled during the notification no longer
        // resize. The column may have been deleted during the drag, in which case the width is
        // sent as 0.
        m_tracking = -1;
        NotifyHeader(HDN_ENDTRACK, item, col ? col->width : 0);
        return;
    }
    const int column = Store().ColumnAt(event->position().toPoint().x() + Offset());
    // A click needs press and release on the same column; dragging to another one sends nothing.
    if (event->button() == Qt::LeftButton && column >= 0 && column == m_pressed)
        NotifyHeader(HDN_ITEMCLICK, column, Store().Column(column)->width);
    m_pressed = -1;
}

} // namespace kavo::win
