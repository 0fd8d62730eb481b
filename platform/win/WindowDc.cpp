// Device contexts of windows: CPaintDC over the painter of the paint being
// handled, CClientDC and CWindowDC (the same painter inside a paint, a
// scratch surface outside one), and the screen's DC over a snapshot of the
// virtual screen.

#include "platform/win/Dc.h"

#include "platform/win/Wnd.h"
#include "platform/win/detail/DcAccess.h"
#include "platform/win/detail/WndAccess.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

using namespace kavo::win;

IMPLEMENT_DYNAMIC(CPaintDC, CDC)
IMPLEMENT_DYNAMIC(CClientDC, CDC)
IMPLEMENT_DYNAMIC(CWindowDC, CDC)

namespace {

// A DC for a window: its paint's painter while it paints, else a scratch
// surface of its size. The screen (no window) is a snapshot of all screens.
HDC OpenWindowDc(HWND hWnd, QRect* paintBounds = nullptr)
{
    if (!hWnd) {
        QRect all;
        for (QScreen* s : QGuiApplication::screens())
            all = all.united(s->geometry());
        HDC h = CreateScratchDC(HWND(), all.size());
        DcState* s = StateOf(h);
        s->kind = DcState::Kind::Screen;
        QImage shot(all.size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        shot.fill(Qt::black);
        {
            QPainter p(&shot);
            for (QScreen* screen : QGuiApplication::screens())
                p.drawPixmap(screen->geometry().topLeft() - all.topLeft(), screen->grabWindow(0));
        }
        s->scratch = shot;
        // Screen coordinates: the virtual screen's corner is its origin.
        s->attr.viewportOrg = -all.topLeft();
        return h;
    }
    QWidget* widget = WidgetOf(hWnd);
    const QSize size = widget ? widget->size() : QSize(1, 1);
    if (QPainter* painter = InPaint(hWnd) ? PaintPainter(hWnd) : nullptr) {
        if (paintBounds)
            *paintBounds = QRect(QPoint(0, 0), size);
        return CreatePainterDC(painter, hWnd, QRect(QPoint(0, 0), size));
    }
    return CreateScratchDC(hWnd, size);
}

} // namespace

CWnd* CDC::GetWindow() const
{
    return m_state && m_state->hWnd ? CWnd::FromHandle(m_state->hWnd) : nullptr;
}

CPaintDC::CPaintDC(CWnd* pWnd)
    : m_ps{}
    , m_hWnd(pWnd ? pWnd->GetSafeHwnd() : HWND())
{
    QRect bounds;
    AdoptState(StateOf(OpenWindowDc(m_hWnd, &bounds)));
    m_ps.hdc = m_hDC;
    m_ps.rcPaint = RECT{bounds.left(), bounds.top(), bounds.left() + bounds.width(), bounds.top() + bounds.height()};
}

CPaintDC::~CPaintDC() = default;

CClientDC::CClientDC(CWnd* pWnd)
    : m_hWnd(pWnd ? pWnd->GetSafeHwnd() : HWND())
{
    AdoptState(StateOf(OpenWindowDc(m_hWnd)));
}

CClientDC::~CClientDC() = default;

CWindowDC::CWindowDC(CWnd* pWnd)
    : m_hWnd(pWnd ? pWnd->GetSafeHwnd() : HWND())
{
    AdoptState(StateOf(OpenWindowDc(m_hWnd)));
}

CWindowDC::~CWindowDC() = default;

HDC GetDC(HWND hWnd)
{
    return OpenWindowDc(hWnd);
}

HDC GetWindowDC(HWND hWnd)
{
    return OpenWindowDc(hWnd);
}

int ReleaseDC(HWND, HDC hDC)
{
    if (!StateOf(hDC))
        return 0;
    DeleteDcState(hDC);
    return 1;
}
