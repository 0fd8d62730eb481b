/*
 * Implements the tab control as a Qt widget driven by window messages. ControlProc edits the tabs
 * and settings and marks the layout dirty; Layout then recomputes the rectangles and row count
 * when painting, hit testing or a geometry query next needs them. Mouse clicks, arrow keys and
 * TCM_SETCURFOCUS go through UserSelect, which asks and informs the parent, while TCM_SETCURSEL
 * changes the selection silently. Code that reads m_rects or m_rows must call Layout first, since
 * they may be stale after a change.
 */
#include "platform/win/detail/TabWidget.h"

#include "platform/win/ImageList.h"
#include "platform/win/detail/ControlNotify.h"
#include "platform/win/detail/ControlText.h"
#include "platform/win/detail/DcAccess.h"
#include "platform/win/detail/ImageListAccess.h"
#include "platform/win/detail/WndAccess.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace kavo::win {

namespace {

// The width set aside for an icon both in Layout and in paintEvent; the two must agree or text
// would no longer fit its tab.
constexpr int kIconSize = 16;
constexpr int kMargin = 2;

} // namespace

TabWidget::TabWidget(DWORD style) : m_style(style)
{
    // TabFocus takes focus from the keyboard only; mousePressEvent sets it by hand, so that a
    // click beside the tabs does not.
    setFocusPolicy((style & TCS_FOCUSNEVER) ? Qt::NoFocus : Qt::TabFocus);
}

HWND TabWidget::Hwnd() const
{
    return HandleOf(this);
}

DWORD TabWidget::Style() const
{
    // The live window style wins, so style bits changed after creation count; the constructor's
    // value serves while there is no handle.
    const HWND h = Hwnd();
    return h ? static_cast<DWORD>(::GetWindowLongW(h, GWL_STYLE)) : m_style;
}

// Works in two passes: the first gives each tab its x, width and row from left to right, the
// second places the rows vertically once the row count and the selected row are known.
void TabWidget::Layout()
{
    if (!m_dirty)
        return;
    m_dirty = false;
    const QFontMetrics fm(ControlFont(Hwnd(), this));
    const int tabH = m_itemSize.height() > 0 ? m_itemSize.height() : fm.height() + 2 * m_padding.height() + 1;
    const bool multi = (Style() & TCS_MULTILINE) != 0;
    const bool fixed = (Style() & TCS_FIXEDWIDTH) && m_itemSize.width() > 0;
    std::vector<int> rowOf(m_tabs.size(), 0);
    std::vector<QRect> rects(m_tabs.size());
    int x = kMargin, row = 0;
    for (std::size_t i = 0; i < m_tabs.size(); ++i) {
        // Natural width is the text plus padding on both sides, and for a tab with an image the
        // icon plus one more padding. With text 40 wide and padding 6 that is 52, or 74 with an
        // icon.
        int w = fixed ? m_itemSize.width()
                      : fm.horizontalAdvance(ToQ(m_tabs[i].text)) + 2 * m_padding.width() +
                            (m_images && m_tabs[i].image >= 0 ? kIconSize + m_padding.width() : 0);
        w = std::max(w, m_minWidth >= 0 ? m_minWidth : 0);
        // The test on x keeps a tab wider than the control in the row it starts; without it such a
        // tab would wrap at once and leave an empty row behind.
        if (multi && x > kMargin && x + w > width() - kMargin) {
            ++row;
            x = kMargin;
        }
        rowOf[i] = row;
        rects[i] = QRect(x, 0, w, tabH);
        x += w;
    }
    m_rows = m_tabs.empty() ? 0 : row + 1;
    // The selected tab's row lies next to the page; the others keep their cyclic order above it.
    const int selRow = Valid(m_cur) ? rowOf[static_cast<std::size_t>(m_cur)] : m_rows - 1;
    for (std::size_t i = 0; i < m_tabs.size(); ++i) {
        // Rotates the rows so that the selected one comes last, next to the page. With 3 rows and
        // row 0 selected, rows 0, 1, 2 are shown at 2, 0, 1. Adding twice the row count keeps the
        // left operand of % positive, as the difference can go down to minus the row count.
        const int shown = m_rows > 0 ? (rowOf[i] - selRow - 1 + 2 * m_rows) % m_rows : 0;
        rects[i].moveTop(kMargin + shown * tabH);
    }
    m_rects = std::move(rects);
}

int TabWidget::HeaderHeight()
{
    Layout();
    if (m_rects.empty())
        return kMargin;
    // Every tab has the same height, so the first stands for all: two rows of 21 give 44 with the
    // top margin.
    return m_rects.front().height() * m_rows + kMargin;
}

int TabWidget::TabAt(QPoint pos)
{
    Layout();
    for (std::size_t i = 0; i < m_rects.size(); ++i)
        if (m_rects[i].contains(pos))
            return static_cast<int>(i);
    return -1;
}

// The parent can still read the old selection during TCN_SELCHANGING and finds the new one during
// TCN_SELCHANGE, so m_cur must change between the two. Choosing the current tab again notifies
// nobody, and without a window handle nothing is selected.
void TabWidget::UserSelect(int index)
{
    const HWND self = Hwnd();
    if (!Valid(index) || index == m_cur || !self)
        return;
    NMHDR hdr{};
    if (NotifyParent(self, hdr, TCN_SELCHANGING))
        return;
    m_cur = index;
    // The selection affects the geometry too: with several rows, the new tab's row has to move
    // next to the page.
    m_dirty = true;
    update();
    NMHDR changed{};
    NotifyParent(self, changed, TCN_SELCHANGE);
}

// Returns TRUE with the answer in pResult for a message dealt with here, and FALSE to leave the
// message to the caller. Cases that break early on bad input still count as handled, with result 0
// unless they set another.
BOOL TabWidget::ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = 0;
    // A caller's -1 arrives as a huge unsigned WPARAM; the casts turn it back into -1 so the range
    // checks can reject it.
    const int index = static_cast<int>(static_cast<LONG_PTR>(wParam));
    switch (message) {
    case TCM_INSERTITEM: {
        const auto* in = reinterpret_cast<const TCITEM*>(lParam);
        if (!in || index < 0) {
            result = -1;
            break;
        }
        Tab tab;
        if ((in->mask & TCIF_TEXT) && in->pszText)
            tab.text = in->pszText;
        if (in->mask & TCIF_IMAGE)
            tab.image = in->iImage;
        if (in->mask & TCIF_PARAM)
            tab.param = in->lParam;
        // An index past the end appends: 10 with 3 tabs inserts at 3, and 3 is what the caller
        // gets back.
        const int at = std::min(index, static_cast<int>(m_tabs.size()));
        m_tabs.insert(m_tabs.begin() + at, tab);
        // Keeps the same tab selected when it shifts right: with tab 1 selected, an insert at 0
        // makes it tab 2.
        if (m_cur >= at)
            ++m_cur;
        // The first tab of a control is selected.
        if (m_tabs.size() == 1)
            m_cur = 0;
        m_dirty = true;
        update();
        result = at;
        break;
    }
    case TCM_DELETEITEM:
        if (!Valid(index)) {
            result = FALSE;
            break;
        }
        m_tabs.erase(m_tabs.begin() + index);
        // Deleting the selected tab leaves no selection; no neighbour takes over. A selected tab
        // further right keeps its selection under the lower index, so 3 becomes 2 when tab 1 goes.
        // The parent is not notified in either case.
        if (m_cur == index)
            m_cur = -1;
        else if (m_cur > index)
            --m_cur;
        m_dirty = true;
        update();
        result = TRUE;
        break;
    case TCM_DELETEALLITEMS:
        m_tabs.clear();
        m_cur = -1;
        m_dirty = true;
        update();
        result = TRUE;
        break;
    case TCM_GETITEMCOUNT:
        result = static_cast<LRESULT>(m_tabs.size());
        break;
    case TCM_GETITEM:
    case TCM_SETITEM: {
        auto* item = reinterpret_cast<TCITEM*>(lParam);
        if (!item || !Valid(index))
            break;
        Tab& tab = m_tabs[static_cast<std::size_t>(index)];
        if (message == TCM_GETITEM) {
            if (item->mask & TCIF_TEXT)
                CopyToBuffer(tab.text, item->pszText, item->cchTextMax);
            if (item->mask & TCIF_IMAGE)
                item->iImage = tab.image;
            if (item->mask & TCIF_PARAM)
                item->lParam = tab.param;
            if (item->mask & TCIF_STATE)
                item->dwState = tab.state & item->dwStateMask;
        } else {
            if ((item->mask & TCIF_TEXT) && item->pszText)
                tab.text = item->pszText;
            if (item->mask & TCIF_IMAGE)
                tab.image = item->iImage;
            if (item->mask & TCIF_PARAM)
                tab.param = item->lParam;
            // Replaces just the bits named in the mask: state 5 with mask 3 and new bits 2 becomes
            // 6.
            if (item->mask & TCIF_STATE)
                tab.state = (tab.state & ~item->dwStateMask) | (item->dwState & item->dwStateMask);
            m_dirty = true;
            update();
        }
        result = TRUE;
        break;
    }
    case TCM_GETCURSEL:
    // Focus and selection are one and the same tab here, so both queries give m_cur.
    case TCM_GETCURFOCUS:
        result = m_cur;
        break;
    case TCM_SETCURSEL:
        // The old selection has to be saved before m_cur changes. A bad index answers -1 and
        // leaves the selection alone.
        result = m_cur;
        if (!Valid(index)) {
            result = -1;
            break;
        }
        m_cur = index;
        m_dirty = true;
        update();
        break;
    case TCM_SETCURFOCUS:
        UserSelect(index);
        break;
    case TCM_GETITEMRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        Layout();
        if (!rc || !Valid(index))
            break;
        // QRect's right and bottom are the last pixels inside, while a RECT's lie one past them: a
        // tab at x 2 and 60 wide has right() 61 and reports 62.
        const QRect r = m_rects[static_cast<std::size_t>(index)];
        *rc = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        result = TRUE;
        break;
    }
    case TCM_HITTEST: {
        auto* info = reinterpret_cast<TCHITTESTINFO*>(lParam);
        if (!info)
            break;
        result = TabAt(QPoint(info->pt.x, info->pt.y));
        info->flags = result < 0 ? TCHT_NOWHERE : TCHT_ONITEMLABEL;
        break;
    }
    case TCM_ADJUSTRECT: {
        auto* rc = reinterpret_cast<RECT*>(lParam);
        if (!rc)
            break;
        // With one row of tabs 21 high the header is 23, so a window of (0,0,200,100) gives the
        // page (2,23,198,98). The TRUE branch undoes exactly that.
        const int header = HeaderHeight();
        // The page: inside the frame and below the tabs.
        if (wParam) {
            rc->left -= kMargin;
            rc->right += kMargin;
            rc->top -= header;
            rc->bottom += kMargin;
        } else {
            rc->left += kMargin;
            rc->right -= kMargin;
            rc->top += header;
            rc->bottom -= kMargin;
        }
        break;
    }
    case TCM_GETROWCOUNT:
        Layout();
        result = m_rows;
        break;
    case TCM_SETITEMSIZE:
        // The previous size is read off the first tab as laid out, so it has to be current before
        // the new size is stored; with no tabs it is 0 by 0.
        Layout();
        result = MAKELONG(m_rects.empty() ? 0 : m_rects.front().width(), m_rects.empty() ? 0 : m_rects.front().height());
        // A height of 0 goes back to the height derived from the font; the width only counts under
        // TCS_FIXEDWIDTH.
        m_itemSize = QSize(LOWORD(lParam), HIWORD(lParam));
        m_dirty = true;
        update();
        break;
    case TCM_SETPADDING:
        m_padding = QSize(LOWORD(lParam), HIWORD(lParam));
        m_dirty = true;
        update();
        break;
    case TCM_SETMINTABWIDTH:
        result = m_minWidth;
        // A negative value means no minimum, as Layout then compares with 0.
        m_minWidth = static_cast<int>(lParam);
        m_dirty = true;
        update();
        break;
    case TCM_GETIMAGELIST:
        result = static_cast<LRESULT>(m_images.Value());
        break;
    case TCM_SETIMAGELIST:
        result = static_cast<LRESULT>(m_images.Value());
        m_images = HandleFromParam<HIMAGELIST>(lParam);
        m_dirty = true;
        update();
        break;
    case WM_SETFONT:
        // Tab sizes come from the font, so they are measured again; FALSE lets the caller carry on
        // with the message itself.
        m_dirty = true;
        return FALSE;
    default:
        return FALSE;
    }
    if (pResult)
        *pResult = result;
    return TRUE;
}

void TabWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Where rows wrap depends on the widget's width.
    m_dirty = true;
}

void TabWidget::paintEvent(QPaintEvent*)
{
    const HWND self = Hwnd();
    Layout();
    QPainter p(this);
    const QPalette& pal = palette();
    const int header = HeaderHeight();
    p.setPen(pal.color(QPalette::Mid));
    // A one-pixel pen draws the right and bottom edges one pixel beyond the given size, hence the
    // smaller rectangle: its edges fall on the widget's last column and row.
    p.drawRect(QRect(0, header - 1, width() - 1, height() - header));
    p.setFont(ControlFont(self, this));
    const bool ownerDraw = (Style() & TCS_OWNERDRAWFIXED) != 0;
    CWnd* parent = self ? CWnd::FromHandle(::GetParent(self)) : nullptr;
    // Owner drawing needs a parent to send WM_DRAWITEM to; without one the DC stays null and the
    // tabs are painted here as usual.
    const HDC dc = ownerDraw && parent ? CreatePainterDC(&p, self, rect()) : HDC();
    for (std::size_t i = 0; i < m_tabs.size(); ++i) {
        const bool selected = static_cast<int>(i) == m_cur;
        // The selected tab stands out by the margin on the left, top and right, and reaches one
        // pixel further down, into the page. Only three sides are outlined below, so it stays open
        // towards the page.
        const QRect r = selected ? m_rects[i].adjusted(-kMargin, -kMargin, kMargin, 1) : m_rects[i];
        p.fillRect(r, selected ? pal.color(QPalette::Window) : pal.color(QPalette::Button));
        p.setPen(pal.color(QPalette::Mid));
        p.drawLine(r.bottomLeft(), r.topLeft());
        p.drawLine(r.topLeft(), r.topRight());
        p.drawLine(r.topRight(), r.bottomRight());
        if (dc) {
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_TAB;
            dis.CtlID = static_cast<UINT>(::GetDlgCtrlID(self));
            dis.itemID = static_cast<UINT>(i);
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = selected ? ODS_SELECTED : 0;
            dis.hwndItem = self;
            dis.hDC = dc;
            // Leaves out the outline just drawn: a tab covering x 0 to 59 passes 1 to 59 with the
            // right edge exclusive, so the parent draws on 1 to 58.
            dis.rcItem = RECT{r.left() + 1, r.top() + 1, r.right(), r.bottom()};
            dis.itemData = static_cast<ULONG_PTR>(m_tabs[i].param);
            // The parent draws with this same painter through the DC; saving its state keeps the
            // parent's pen, font or clipping from reaching the next tab.
            p.save();
            parent->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
            p.restore();
            continue;
        }
        QRect content = r.adjusted(m_padding.width(), 0, -m_padding.width(), 0);
        if (m_images && m_tabs[i].image >= 0) {
            const QImage icon = ImageListImage(m_images, m_tabs[i].image);
            if (!icon.isNull())
                p.drawImage(QPoint(content.left(), r.center().y() - icon.height() / 2), icon);
            // The text moves by the fixed icon width even when the list yields no image, matching
            // the room Layout reserved.
            content.setLeft(content.left() + kIconSize + m_padding.width());
        }
        p.setPen(isEnabled() ? pal.color(QPalette::ButtonText) : pal.color(QPalette::PlaceholderText));
        p.drawText(content, Qt::AlignCenter | Qt::TextSingleLine, ToQ(m_tabs[i].text));
    }
    if (dc)
        DeleteDcState(dc);
}

void TabWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A click takes focus first, then tries the selection, and lastly sends NM_CLICK. The click is
    // reported even when the tab was already selected or the parent refused the change.
    const int at = TabAt(event->position().toPoint());
    if (at >= 0) {
        if (focusPolicy() != Qt::NoFocus)
            setFocus();
        UserSelect(at);
    }
    if (const HWND self = Hwnd(); self && at >= 0) {
        NMHDR hdr{};
        NotifyParent(self, hdr, NM_CLICK);
    }
}

void TabWidget::keyPressEvent(QKeyEvent* event)
{
    // The arrows stop at both ends without wrapping, and an unused key is ignored so that Qt
    // offers it to the parent widget. With no selection m_cur is -1, so Right selects tab 0.
    const int count = static_cast<int>(m_tabs.size());
    if (event->key() == Qt::Key_Left && m_cur > 0)
        UserSelect(m_cur - 1);
    else if (event->key() == Qt::Key_Right && m_cur + 1 < count)
        UserSelect(m_cur + 1);
    else
        event->ignore();
}

} // namespace kavo::win
