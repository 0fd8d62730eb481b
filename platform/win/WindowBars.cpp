#include "platform/win/detail/WindowBars.h"

#include "platform/win/detail/ScrollBarWidget.h"
#include "platform/win/detail/WndAccess.h"

namespace kavo::win {

namespace {

// The window's own bars among its direct children. ScrollBarWidget has no meta
// object of its own, so findChildren<ScrollBarWidget*> would also hand out a
// plain QScrollBar of Qt's (a scroll area's): dynamic_cast tells them apart.
QList<ScrollBarWidget*> BarsOf(QWidget* w, HWND hWnd)
{
    QList<ScrollBarWidget*> bars;
    if (!w)
        return bars;
    for (auto* child : w->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly))
        if (auto* bar = dynamic_cast<ScrollBarWidget*>(child); bar && bar->Owner() == hWnd)
            bars.append(bar);
    return bars;
}

ScrollBarWidget* Find(QWidget* w, HWND hWnd, Qt::Orientation orientation)
{
    for (auto* bar : BarsOf(w, hWnd))
        if (bar->orientation() == orientation)
            return bar;
    return nullptr;
}

int Thickness(const ScrollBarWidget* bar)
{
    if (!bar || !bar->isVisibleTo(bar->parentWidget()))
        return 0;
    return bar->orientation() == Qt::Vertical ? bar->sizeHint().width() : bar->sizeHint().height();
}

} // namespace

void AttachWindowBars(HWND hWnd, DWORD style)
{
    QWidget* w = WidgetOf(hWnd);
    if (!w || w->metaObject() != &QWidget::staticMetaObject)
        return;
    if ((style & WS_VSCROLL) && !Find(w, hWnd, Qt::Vertical))
        (new ScrollBarWidget(Qt::Vertical, hWnd))->setParent(w);
    if ((style & WS_HSCROLL) && !Find(w, hWnd, Qt::Horizontal))
        (new ScrollBarWidget(Qt::Horizontal, hWnd))->setParent(w);
    PlaceWindowBars(hWnd);
    for (auto* bar : BarsOf(w, hWnd))
        bar->show();
}

ScrollBarWidget* WindowBarOf(HWND hWnd, int nBar)
{
    if (nBar != SB_HORZ && nBar != SB_VERT)
        return nullptr;
    return Find(WidgetOf(hWnd), hWnd, nBar == SB_VERT ? Qt::Vertical : Qt::Horizontal);
}

void PlaceWindowBars(HWND hWnd)
{
    QWidget* w = WidgetOf(hWnd);
    ScrollBarWidget* v = Find(w, hWnd, Qt::Vertical);
    ScrollBarWidget* h = Find(w, hWnd, Qt::Horizontal);
    const int vw = Thickness(v);
    const int hh = Thickness(h);
    if (v) {
        const int width = v->sizeHint().width();
        v->setGeometry(w->width() - width, 0, width, w->height() - hh);
        v->raise();
    }
    if (h) {
        const int height = h->sizeHint().height();
        h->setGeometry(0, w->height() - height, w->width() - vw, height);
        h->raise();
    }
}

int WindowBarsWidth(HWND hWnd)
{
    return Thickness(WindowBarOf(hWnd, SB_VERT));
}

int WindowBarsHeight(HWND hWnd)
{
    return Thickness(WindowBarOf(hWnd, SB_HORZ));
}

} // namespace kavo::win
