/*
 * Passes a pane's mouse events to its grid, which decides what they mean, and records the
 * rectangle of each paint event its filter sees for the pane itself.
 */
#include "platform/marlet/detail/PaneWidget.h"

#include <QMouseEvent>
#include <QPaintEvent>

#include "platform/marlet/detail/GridWidget.h"

CPaneWidget::CPaneWidget(CGridWidget* grid) : m_grid(grid)
{
    // Every pixel is painted each time: no background fill before the paint.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Moves are then reported with no button held, too.
    setMouseTracking(true);
}

bool CPaneWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == this && event->type() == QEvent::Paint)
        m_paintRect = static_cast<QPaintEvent*>(event)->rect();
    // False lets the event go on to its normal handling.
    return false;
}

void CPaneWidget::mousePressEvent(QMouseEvent* event)
{
    m_grid->PaneMouse(this, event);
}

void CPaneWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_grid->PaneMouse(this, event);
}

void CPaneWidget::mouseMoveEvent(QMouseEvent* event)
{
    m_grid->PaneMouse(this, event);
}

void CPaneWidget::mouseReleaseEvent(QMouseEvent* event)
{
    m_grid->PaneMouse(this, event);
}
