/*
 * Has the grid paint a pane's window when a paint message comes with a painter.
 */
#include "platform/marlet/detail/PaneWnd.h"

#include "platform/marlet/detail/GridWidget.h"
#include "platform/win/detail/WndAccess.h"

BEGIN_MESSAGE_MAP(CPaneWnd, CWnd)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void CPaneWnd::OnPaint()
{
    if (QPainter* painter = kavo::win::PaintPainter(m_hWnd))
        m_grid->PaintPane(m_hWnd, *painter);
}
