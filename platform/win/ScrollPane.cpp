#include "platform/win/detail/ScrollPane.h"

#include "platform/win/MessageQueue.h"
#include "platform/win/WinUser.h"
#include "platform/win/detail/ScrollBarLook.h"
#include "platform/win/detail/WndAccess.h"

#include <QWheelEvent>

#include <algorithm>

namespace kavo::win {

namespace {

// The scroll-bar code of a user's action on a bar; -1 for none.
int ScrollCode(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd: return SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub: return SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd: return SB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum: return SB_TOP;
    case QAbstractSlider::SliderToMaximum: return SB_BOTTOM;
    case QAbstractSlider::SliderMove: return SB_THUMBTRACK;
    default: return -1;
    }
}

} // namespace

ScrollPane::ScrollPane()
    : m_vbar(new QScrollBar(Qt::Vertical, this)), m_hbar(new QScrollBar(Qt::Horizontal, this))
{
    m_vbar->hide();
    m_hbar->hide();
    ApplyScrollBarLook(m_vbar);
    ApplyScrollBarLook(m_hbar);
    m_vbar->setFocusPolicy(Qt::NoFocus);
    m_hbar->setFocusPolicy(Qt::NoFocus);
    QObject::connect(m_vbar, &QScrollBar::valueChanged, this, [this] { Scrolled(); });
    QObject::connect(m_hbar, &QScrollBar::valueChanged, this, [this] { Scrolled(); });
    // As on Windows, the user's use of a control's own bars reaches its
    // window procedure; the bar itself moves the content.
    QObject::connect(m_vbar, &QAbstractSlider::actionTriggered, this,
                     [this](int action) { NotifyScroll(WM_VSCROLL, *m_vbar, action); });
    QObject::connect(m_hbar, &QAbstractSlider::actionTriggered, this,
                     [this](int action) { NotifyScroll(WM_HSCROLL, *m_hbar, action); });
}

void ScrollPane::NotifyScroll(UINT message, const QScrollBar& bar, int action)
{
    const int code = ScrollCode(action);
    const HWND self = HandleOf(this);
    if (code < 0 || !self)
        return;
    ::SendMessageW(self, message, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(bar.sliderPosition())), 0);
}

QRect ScrollPane::ViewRect() const
{
    return ViewRectWith(m_vbar->isVisibleTo(this), m_hbar->isVisibleTo(this));
}

QRect ScrollPane::ViewRectWith(bool showV, bool showH) const
{
    QRect r = rect();
    r.setTop(m_topMargin);
    if (showV) {
        if (m_vbarLeft)
            r.setLeft(r.left() + m_vbar->sizeHint().width());
        else
            r.setRight(r.right() - m_vbar->sizeHint().width());
    }
    if (showH)
        r.setBottom(r.bottom() - m_hbar->sizeHint().height());
    return r;
}

int ScrollPane::FitBars(int rows, int rowHeight, int contentWidth, bool allowH, int minPage)
{
    const auto pageOf = [&](bool v, bool h) {
        return std::max(ViewRectWith(v, h).height() / std::max(rowHeight, 1), minPage);
    };
    // Start with no bars; each bar only ever gets added, so this settles within two rounds.
    bool showV = false;
    bool showH = false;
    for (int round = 0; round < 3; ++round) {
        const bool needV = showV || rows > pageOf(showV, showH);
        const bool needH = showH || (allowH && contentWidth > ViewRectWith(needV, showH).width());
        if (needV == showV && needH == showH)
            break;
        showV = needV;
        showH = needH;
    }
    const int page = pageOf(showV, showH);
    const int width = ViewRectWith(showV, showH).width();
    SetBars(rows - page, page, contentWidth - width, width, allowH);
    return page;
}

void ScrollPane::SetTopMargin(int margin)
{
    m_topMargin = margin;
    PlaceBars();
}

void ScrollPane::SetBars(int vMax, int vPage, int hMax, int hPage, bool allowH)
{
    m_vbar->setRange(0, std::max(vMax, 0));
    m_vbar->setPageStep(std::max(vPage, 1));
    m_hbar->setRange(0, allowH ? std::max(hMax, 0) : 0);
    m_hbar->setPageStep(std::max(hPage, 1));
    const bool showV = vMax > 0;
    const bool showH = allowH && hMax > 0;
    if (showV != m_vbar->isVisibleTo(this) || showH != m_hbar->isVisibleTo(this)) {
        m_vbar->setVisible(showV);
        m_hbar->setVisible(showH);
        PlaceBars();
    }
}

void ScrollPane::SetVBarOnLeft(bool left)
{
    if (left == m_vbarLeft)
        return;
    m_vbarLeft = left;
    PlaceBars();
    update();
}

void ScrollPane::PlaceBars()
{
    const int vw = m_vbar->sizeHint().width();
    const int hh = m_hbar->sizeHint().height();
    const bool showV = m_vbar->isVisibleTo(this);
    const bool showH = m_hbar->isVisibleTo(this);
    const int barWidth = showV ? vw : 0;
    m_vbar->setGeometry(m_vbarLeft ? 0 : width() - vw, 0, vw, height() - (showH ? hh : 0));
    m_hbar->setGeometry(m_vbarLeft ? barWidth : 0, height() - hh, width() - barWidth, hh);
}

void ScrollPane::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    PlaceBars();
}

void ScrollPane::wheelEvent(QWheelEvent* event)
{
    const int steps = event->angleDelta().y() / 120 * 3;
    if (steps != 0 && m_vbar->maximum() > 0)
        m_vbar->setValue(m_vbar->value() - steps);
    event->accept();
}

} // namespace kavo::win
