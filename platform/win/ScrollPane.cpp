#include "platform/win/detail/ScrollPane.h"

#include <QWheelEvent>

namespace kavo::win {

ScrollPane::ScrollPane()
    : m_vbar(new QScrollBar(Qt::Vertical, this)), m_hbar(new QScrollBar(Qt::Horizontal, this))
{
    m_vbar->hide();
    m_hbar->hide();
    m_vbar->setFocusPolicy(Qt::NoFocus);
    m_hbar->setFocusPolicy(Qt::NoFocus);
    QObject::connect(m_vbar, &QScrollBar::valueChanged, this, [this] { Scrolled(); });
    QObject::connect(m_hbar, &QScrollBar::valueChanged, this, [this] { Scrolled(); });
}

QRect ScrollPane::ViewRect() const
{
    QRect r = rect();
    r.setTop(m_topMargin);
    if (m_vbar->isVisibleTo(this)) {
        if (m_vbarLeft)
            r.setLeft(r.left() + m_vbar->sizeHint().width());
        else
            r.setRight(r.right() - m_vbar->sizeHint().width());
    }
    if (m_hbar->isVisibleTo(this))
        r.setBottom(r.bottom() - m_hbar->sizeHint().height());
    return r;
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
