#include "platform/win/detail/WindowBars.h"

#include "platform/win/Wnd.h"
#include "platform/win/detail/Dispatch.h"
#include "platform/win/detail/LayerTimer.h"
#include "platform/win/detail/ScrollBarWidget.h"
#include "platform/win/detail/WndAccess.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPointer>

#include <utility>

namespace kavo::win {

namespace {

// The repeat delays of the scroll bar control, and the timer id its WM_TIMER answers to.
constexpr UINT kFirstRepeat = 300;
constexpr UINT kNextRepeat = 50;
constexpr WPARAM kControlRepeatTimer = 1;

// The WS_HSCROLL / WS_VSCROLL bits the bars were last made to follow. Only a
// change of a bit shows or hides a bar: a bar hidden for a range with nothing
// to scroll stays hidden while its style bit stays set.
constexpr const char* kBarStyle = "kavoWindowBarStyle";
constexpr DWORD kBarBits = WS_HSCROLL | WS_VSCROLL;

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

// One step of a held arrow or track: the bar's own WM_TIMER handling reports
// the action, then the next step is due. The bar has no window to hold the
// timer, so the layer holds it for the owner, out of the owner's OnTimer.
void RepeatStep(QPointer<ScrollBarWidget> bar, HWND owner, UINT_PTR id)
{
    if (!bar || !bar->ControlProc(WM_TIMER, kControlRepeatTimer, 0, nullptr)) {
        detail::KillLayerTimer(owner, id);
        return;
    }
    detail::SetLayerTimer(owner, id, kNextRepeat, [bar, owner, id] { RepeatStep(bar, owner, id); });
}

// Starts the repeat on a press and ends it on the release. The bar decides on
// the press whether the action repeats (an arrow or the track does, the thumb
// does not); the first step asks it and stops otherwise.
class CRepeatFilter : public QObject
{
public:
    CRepeatFilter(ScrollBarWidget* bar, HWND owner)
        : QObject(bar), m_bar(bar), m_owner(owner), m_id(bar->orientation() == Qt::Vertical ? SB_VERT : SB_HORZ)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_bar)
            return false;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && m_bar->isEnabled()) {
                const QPointer<ScrollBarWidget> bar(m_bar);
                const HWND owner = m_owner;
                const UINT_PTR id = m_id;
                detail::SetLayerTimer(owner, id, kFirstRepeat, [bar, owner, id] { RepeatStep(bar, owner, id); });
            }
            break;
        case QEvent::MouseButtonRelease:
            if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
                detail::KillLayerTimer(m_owner, m_id);
            break;
        case QEvent::Hide:
        case QEvent::EnabledChange:
            detail::KillLayerTimer(m_owner, m_id);
            break;
        default:
            break;
        }
        return false;
    }

private:
    ScrollBarWidget* m_bar;
    HWND m_owner;
    UINT_PTR m_id;
};

bool HasOwnBars(const QWidget* w)
{
    return w && w->metaObject() == &QWidget::staticMetaObject;
}

void Place(QWidget* w, HWND hWnd);

// Shows a bar whose style bit was set since the last look (making it the first
// time) and hides one whose bit was cleared.
void Follow(QWidget* w, HWND hWnd, DWORD style)
{
    const DWORD seen = w->property(kBarStyle).toUInt();
    const DWORD now = style & kBarBits;
    if (now == seen)
        return;
    w->setProperty(kBarStyle, static_cast<uint>(now));
    for (const auto& [bit, orientation] : {std::pair{WS_VSCROLL, Qt::Vertical}, std::pair{WS_HSCROLL, Qt::Horizontal}}) {
        if ((now & bit) == (seen & bit))
            continue;
        ScrollBarWidget* bar = Find(w, hWnd, orientation);
        if (now & bit) {
            if (!bar) {
                bar = new ScrollBarWidget(orientation, hWnd);
                bar->installEventFilter(new CRepeatFilter(bar, hWnd));
                bar->setParent(w);
            }
            bar->show();
        } else if (bar) {
            bar->hide();
        }
    }
    Place(w, hWnd);
}

// Styles change through SetWindowLong (ModifyStyle), which tells no one; the
// bars catch up whenever they are looked at or laid out.
void Catch(HWND hWnd)
{
    QWidget* w = WidgetOf(hWnd);
    if (HasOwnBars(w) && detail::IsInterfaceThread())
        Follow(w, hWnd, static_cast<DWORD>(::GetWindowLongW(hWnd, GWL_STYLE)));
}

void Place(QWidget* w, HWND hWnd)
{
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

} // namespace

void AttachWindowBars(HWND hWnd, DWORD style)
{
    QWidget* w = WidgetOf(hWnd);
    if (HasOwnBars(w))
        Follow(w, hWnd, style);
}

ScrollBarWidget* WindowBarOf(HWND hWnd, int nBar)
{
    if (nBar != SB_HORZ && nBar != SB_VERT)
        return nullptr;
    Catch(hWnd);
    return Find(WidgetOf(hWnd), hWnd, nBar == SB_VERT ? Qt::Vertical : Qt::Horizontal);
}

void PlaceWindowBars(HWND hWnd)
{
    Catch(hWnd);
    Place(WidgetOf(hWnd), hWnd);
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
