#include "platform/win/detail/SliderWidget.h"

#include "platform/win/detail/WndAccess.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionSlider>

namespace kavo::win {

SliderWidget::SliderWidget(DWORD style) : QSlider((style & TBS_VERT) ? Qt::Vertical : Qt::Horizontal)
{
    setRange(0, 100);
    setSingleStep(1);
    setPageStep(20);
    setFocusPolicy(Qt::StrongFocus);
    // A vertical track bar has its minimum at the top.
    setInvertedAppearance((style & TBS_VERT) != 0);
    setInvertedControls((style & TBS_VERT) != 0);
    if (style & TBS_NOTICKS)
        setTickPosition(QSlider::NoTicks);
    else if (style & TBS_BOTH)
        setTickPosition(QSlider::TicksBothSides);
    else if (style & TBS_TOP)
        setTickPosition((style & TBS_VERT) ? QSlider::TicksLeft : QSlider::TicksAbove);
    else
        setTickPosition((style & TBS_VERT) ? QSlider::TicksRight : QSlider::TicksBelow);
    setTickInterval(1);
    QObject::connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
        switch (action) {
        case SliderSingleStepAdd: m_pending = TB_LINEDOWN; break;
        case SliderSingleStepSub: m_pending = TB_LINEUP; break;
        case SliderPageStepAdd: m_pending = TB_PAGEDOWN; break;
        case SliderPageStepSub: m_pending = TB_PAGEUP; break;
        case SliderToMinimum: m_pending = TB_TOP; break;
        case SliderToMaximum: m_pending = TB_BOTTOM; break;
        case SliderMove: m_pending = TB_THUMBTRACK; break;
        default: m_pending = TB_ENDTRACK; break;
        }
    });
    // The parent hears of a move once the position has changed.
    QObject::connect(this, &QAbstractSlider::valueChanged, this, [this](int value) {
        if (m_quiet || m_pending == TB_ENDTRACK)
            return;
        Scroll(m_pending, value);
        m_pending = TB_ENDTRACK;
    });
    QObject::connect(this, &QAbstractSlider::sliderReleased, this, [this] { Scroll(TB_THUMBPOSITION, value()); });
}

void SliderWidget::Scroll(UINT code, int pos)
{
    const HWND self = HandleOf(this);
    CWnd* parent = self ? CWnd::FromHandle(::GetParent(self)) : nullptr;
    if (!parent)
        return;
    m_moved = code != TB_ENDTRACK;
    const UINT message = orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
    const WORD high = (code == TB_THUMBTRACK || code == TB_THUMBPOSITION) ? static_cast<WORD>(pos) : 0;
    parent->SendMessage(message, MAKEWPARAM(static_cast<WORD>(code), high), HandleToLParam(self));
}

void SliderWidget::SetQuietly(const std::function<void()>& change)
{
    m_quiet = true;
    change();
    m_quiet = false;
}

void SliderWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QSlider::mouseReleaseEvent(event);
    if (m_moved)
        Scroll(TB_ENDTRACK);
}

void SliderWidget::keyReleaseEvent(QKeyEvent* event)
{
    QSlider::keyReleaseEvent(event);
    if (m_moved && !event->isAutoRepeat())
        Scroll(TB_ENDTRACK);
}

void SliderWidget::paintEvent(QPaintEvent* event)
{
    QSlider::paintEvent(event);
    if (m_selStart < 0 || m_selEnd < m_selStart || maximum() <= minimum())
        return;
    // TBS_ENABLESELRANGE: the selected stretch of the channel.
    QStyleOptionSlider opt;
    initStyleOption(&opt);
    const QRect groove = style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, this);
    const int span = orientation() == Qt::Horizontal ? groove.width() : groove.height();
    const int a = QStyle::sliderPositionFromValue(minimum(), maximum(), m_selStart, span, invertedAppearance());
    const int b = QStyle::sliderPositionFromValue(minimum(), maximum(), m_selEnd, span, invertedAppearance());
    QPainter p(this);
    const QRect band = orientation() == Qt::Horizontal
                           ? QRect(groove.left() + std::min(a, b), groove.center().y() - 1, std::abs(b - a), 3)
                           : QRect(groove.center().x() - 1, groove.top() + std::min(a, b), 3, std::abs(b - a));
    p.fillRect(band, palette().color(QPalette::Highlight));
}

BOOL SliderWidget::ControlProc(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT result = 0;
    const int l = static_cast<int>(lParam);
    switch (message) {
    case TBM_GETPOS:
        result = value();
        break;
    case TBM_SETPOS:
        SetQuietly([&] { setValue(l); });
        break;
    case TBM_GETRANGEMIN:
        result = minimum();
        break;
    case TBM_GETRANGEMAX:
        result = maximum();
        break;
    case TBM_SETRANGE:
        SetQuietly([&] { setRange(static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))); });
        break;
    case TBM_SETRANGEMIN:
        SetQuietly([&] { setMinimum(l); });
        break;
    case TBM_SETRANGEMAX:
        SetQuietly([&] { setMaximum(l); });
        break;
    case TBM_GETLINESIZE:
        result = singleStep();
        break;
    case TBM_SETLINESIZE:
        result = singleStep();
        setSingleStep(l);
        break;
    case TBM_GETPAGESIZE:
        result = pageStep();
        break;
    case TBM_SETPAGESIZE:
        result = pageStep();
        setPageStep(l);
        break;
    case TBM_SETTICFREQ:
        setTickInterval(static_cast<int>(wParam));
        break;
    case TBM_SETTIC:
        result = TRUE;
        break;
    case TBM_CLEARTICS:
        update();
        break;
    case TBM_SETSEL:
        m_selStart = static_cast<SHORT>(LOWORD(lParam));
        m_selEnd = static_cast<SHORT>(HIWORD(lParam));
        update();
        break;
    case TBM_GETSELSTART:
        result = m_selStart;
        break;
    case TBM_GETSELEND:
        result = m_selEnd;
        break;
    case TBM_CLEARSEL:
        m_selStart = m_selEnd = -1;
        update();
        break;
    case TBM_GETTHUMBRECT:
    case TBM_GETCHANNELRECT:
        if (auto* rc = reinterpret_cast<RECT*>(lParam)) {
            QStyleOptionSlider opt;
            initStyleOption(&opt);
            const QRect r = style()->subControlRect(
                QStyle::CC_Slider, &opt, message == TBM_GETTHUMBRECT ? QStyle::SC_SliderHandle : QStyle::SC_SliderGroove, this);
            *rc = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
        }
        break;
    default:
        return FALSE;
    }
    if (pResult)
        *pResult = result;
    return TRUE;
}

} // namespace kavo::win
