#include "platform/win/detail/WindowBars.h"

#include "platform/win/detail/ScrollBarWidget.h"
#include "platform/win/detail/WndAccess.h"

namespace kavo::win {

namespace {

ScrollBarWidget* Find(QWidget* w, HWND hWnd, Qt::Orientation orientation)
{
    if (!w)
        return nullptr;
    for (auto* bar : w->findChildren<ScrollBarWidget*>(Qt::FindDirectChildrenOnly))
        if (bar->Owner() == hWnd && bar->orientation() == orientation)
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
    for (auto* bar : w->findChildren<ScrollBarWidget*>(Qt::FindDirectChildrenOnly))
        if (bar->Owner() == hWnd)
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
