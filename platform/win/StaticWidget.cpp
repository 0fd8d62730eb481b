/*
 * Paints the static control and answers its icon and bitmap messages. ControlProc stores the
 * handles and asks for a repaint, while paintEvent reads the style and text from the window and
 * draws the kind that SS_TYPEMASK selects. GDI-style calls and Qt calls share one painter through
 * a temporary device context, so the parent can set colours or draw the whole control in the
 * middle of a paint. Clicks go to the parent as STN_ notifications when SS_NOTIFY is set.
 */
#include "platform/win/detail/StaticWidget.h"
#include "platform/win/detail/WindowFrameStore.h"

#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/detail/ControlNotify.h"
#include "platform/win/detail/ControlText.h"
#include "platform/win/detail/DcAccess.h"
#include "platform/win/detail/WndAccess.h"

#include <QMouseEvent>
#include <QPainter>

namespace kavo::win {

namespace {

UINT TextFormat(DWORD style)
{
    UINT format = 0;
    // The type is a number inside the style, not a set of bits, so it is masked out and compared
    // whole.
    switch (style & SS_TYPEMASK) {
    case SS_CENTER: format = DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format = DT_RIGHT | DT_WORDBREAK; break;
    case SS_SIMPLE: format = DT_LEFT | DT_SINGLELINE; break;
    case SS_LEFTNOWORDWRAP: format = DT_LEFT | DT_EXPANDTABS; break;
    default: format = DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS; break;
    }
    // DT_VCENTER works only together with DT_SINGLELINE, so word breaking is dropped. SS_CENTER
    // with SS_CENTERIMAGE ends as DT_CENTER, DT_SINGLELINE and DT_VCENTER.
    if (style & SS_CENTERIMAGE)
        format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    if (style & SS_NOPREFIX)
        format |= DT_NOPREFIX;
    if (style & SS_ENDELLIPSIS)
        format |= DT_END_ELLIPSIS;
    return format;
}

// Expects the masked type. SS_LEFT is 0 and could not be found by testing a bit.
bool IsTextType(DWORD type)
{
    return type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT || type == SS_SIMPLE ||
           type == SS_LEFTNOWORDWRAP;
}

} // namespace

StaticWidget::StaticWidget(DWORD style)
{
    // Without SS_NOTIFY a static is transparent to the mouse, as its hit test answers on Windows.
    setAttribute(Qt::WA_TransparentForMouseEvents, !(style & SS_NOTIFY));
}

StaticWidget* StaticWidget::Of(const CWnd* pWnd)
{
    // Null when the window has no widget or its widget is of another class, so callers must test
    // the result.
    return dynamic_cast<StaticWidget*>(WidgetOf(pWnd));
}

HWND StaticWidget::Hwnd() const
{
    return HandleOf(this);
}

DWORD StaticWidget::Style() const
{
    const HWND h = Hwnd();
    // Read from the window at each call, so a style changed after creation shows at the next paint
    // or click.
    return h ? static_cast<DWORD>(::GetWindowLongW(h, GWL_STYLE)) : 0;
}

BOOL StaticWidget::ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = 0;
    switch (message) {
    case WM_SETTEXT:
        // The window keeps the text; the picture of it changes.
        update();
        return FALSE;
    case STM_SETICON: {
        // The old handle is the reply and must be read before it is overwritten.
        result = static_cast<LRESULT>(m_icon.Value());
        m_icon = HandleFromParam<HICON>(static_cast<LONG_PTR>(wParam));
        update();
        break;
    }
    case STM_GETICON:
        result = static_cast<LRESULT>(m_icon.Value());
        break;
    case STM_SETIMAGE:
        // Any kind other than IMAGE_BITMAP is stored as an icon, and STM_GETIMAGE divides them the
        // same way.
        if (wParam == IMAGE_BITMAP) {
            result = static_cast<LRESULT>(m_bitmap.Value());
            m_bitmap = HandleFromParam<HBITMAP>(lParam);
        } else {
            result = static_cast<LRESULT>(m_icon.Value());
            m_icon = HandleFromParam<HICON>(lParam);
        }
        update();
        break;
    case STM_GETIMAGE:
        result = wParam == IMAGE_BITMAP ? static_cast<LRESULT>(m_bitmap.Value()) : static_cast<LRESULT>(m_icon.Value());
        break;
    default:
        return FALSE;
    }
    if (pResult)
        *pResult = result;
    return TRUE;
}

void StaticWidget::paintEvent(QPaintEvent*)
{
    const HWND self = Hwnd();
    if (!self)
        return;
    QPainter p(this);
    const DWORD style = Style();
    const DWORD type = style & SS_TYPEMASK;
    CWnd* parent = CWnd::FromHandle(::GetParent(self));
    // The context draws through p, so p has to outlive it, and each way out below releases it with
    // DeleteDcState.
    const HDC hdc = CreatePainterDC(&p, self, rect());
    CDC* dc = CDC::FromHandle(hdc);
    RECT rc{0, 0, width(), height()};
    // The parent does all the drawing here. Without a parent the control stays empty, and the
    // handed-over picture and the sunken edge further down are skipped.
    if (type == SS_OWNERDRAW) {
        if (parent) {
            DRAWITEMSTRUCT dis{};
            dis.CtlType = ODT_STATIC;
            dis.CtlID = static_cast<UINT>(::GetDlgCtrlID(self));
            dis.itemAction = ODA_DRAWENTIRE;
            dis.itemState = isEnabled() ? 0 : ODS_DISABLED;
            dis.hwndItem = self;
            dis.hDC = hdc;
            dis.rcItem = rc;
            // dis is on the stack and the context is deleted right after, so the receiver may use
            // both only during this call.
            parent->SendMessage(WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
        }
        DeleteDcState(hdc);
        return;
    }
    if (const HFONT font = ControlFontHandle(self))
        dc->SelectObject(CFont::FromHandle(font));
    // Defaults are set before the parent is asked, so what its handler sets in the context
    // replaces them.
    dc->SetTextColor(::GetSysColor(isEnabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    dc->SetBkColor(::GetSysColor(COLOR_3DFACE));
    dc->SetBkMode(TRANSPARENT);
    // The parent chooses the colours; without an answer the parent's background shows.
    const LRESULT brush = parent ? parent->SendMessage(WM_CTLCOLORSTATIC, HandleToWParam(hdc), HandleToLParam(self)) : 0;
    // Set again because the parent may just have chosen a colour; disabled text stays grey
    // whatever it answered.
    if (!isEnabled())
        dc->SetTextColor(::GetSysColor(COLOR_GRAYTEXT));
    // The brush fills behind text, icons and bitmaps. Rectangles and frames take system colours
    // and ignore it.
    if (brush && (IsTextType(type) || type == SS_ICON || type == SS_BITMAP))
        dc->FillRect(&rc, CBrush::FromHandle(HandleFromParam<HBRUSH>(brush)));
    switch (type) {
    case SS_BLACKRECT:
        dc->FillSolidRect(&rc, ::GetSysColor(COLOR_3DDKSHADOW));
        break;
    case SS_GRAYRECT:
        dc->FillSolidRect(&rc, ::GetSysColor(COLOR_3DSHADOW));
        break;
    case SS_WHITERECT:
        dc->FillSolidRect(&rc, ::GetSysColor(COLOR_3DHIGHLIGHT));
        break;
    case SS_BLACKFRAME:
        dc->Draw3dRect(&rc, ::GetSysColor(COLOR_3DDKSHADOW), ::GetSysColor(COLOR_3DDKSHADOW));
        break;
    case SS_ETCHEDFRAME:
        // The first colour is for the top and left edges, the second for the bottom and right.
        dc->Draw3dRect(&rc, ::GetSysColor(COLOR_3DSHADOW), ::GetSysColor(COLOR_3DHIGHLIGHT));
        break;
    case SS_ICON:
        if (m_icon) {
            const QImage image = IconImage(m_icon, 32);
            // Centred by taking half the image from the middle: in a 100 by 50 control the centre
            // is (49, 24), so a 32 by 32 icon starts at (33, 8). Without SS_CENTERIMAGE it sits in
            // the top left corner.
            const QPoint at = (style & SS_CENTERIMAGE) ? rect().center() - QPoint(image.width() / 2, image.height() / 2)
                                                       : QPoint(0, 0);
            p.drawImage(at, image);
        }
        break;
    case SS_BITMAP:
        if (const QImage* image = m_bitmap ? BitmapImage(m_bitmap) : nullptr) {
            const QPoint at = (style & SS_CENTERIMAGE) ? rect().center() - QPoint(image->width() / 2, image->height() / 2)
                                                       : QPoint(0, 0);
            p.drawImage(at, *image);
        }
        break;
    default:
        if (IsTextType(type)) {
            // Fetched at each paint, which is why WM_SETTEXT needs no more than an update.
            const std::wstring text = WindowQText(self).toStdWString();
            dc->DrawText(text.c_str(), static_cast<int>(text.size()), &rc, TextFormat(style));
        }
        break;
    }
    // A picture an outside module handed the window covers it, scaled.
    const QImage frame = detail::WindowFrameImage(self);
    // Drawn after the control's own content and before the sunken edge, so the edge stays visible
    // on top of it.
    if (!frame.isNull())
        p.drawImage(rect(), frame);
    if (style & SS_SUNKEN)
        dc->Draw3dRect(&rc, ::GetSysColor(COLOR_3DSHADOW), ::GetSysColor(COLOR_3DHIGHLIGHT));
    DeleteDcState(hdc);
}

void StaticWidget::mousePressEvent(QMouseEvent* event)
{
    // The notification goes out on the press, not on the release. The style is tested again
    // because the mouse attribute was set once, in the constructor.
    if (event->button() == Qt::LeftButton && (Style() & SS_NOTIFY))
        NotifyCommand(Hwnd(), STN_CLICKED);
}

// Qt delivers an ordinary press before the double click, so the parent gets STN_CLICKED first and
// STN_DBLCLK after it.
void StaticWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && (Style() & SS_NOTIFY))
        NotifyCommand(Hwnd(), STN_DBLCLK);
}

} // namespace kavo::win
