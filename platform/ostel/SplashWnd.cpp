/*
 * Handles the splash window's paint and close messages: the widget does the drawing, and a close
 * destroys the window only if SplashCloseRequested agrees.
 */
#include "platform/ostel/detail/SplashWnd.h"

#include "platform/ostel/detail/SplashState.h"
#include "platform/ostel/detail/SplashWidget.h"
#include "platform/win/detail/WndAccess.h"

BEGIN_MESSAGE_MAP(CSplashWnd, CWnd)
    ON_WM_PAINT()
    ON_WM_CLOSE()
END_MESSAGE_MAP()

void CSplashWnd::OnPaint()
{
    auto* widget = dynamic_cast<CSplashWidget*>(kavo::win::WidgetOf(m_hWnd));
    if (QPainter* painter = kavo::win::PaintPainter(m_hWnd); painter && widget)
        widget->Paint(*painter);
}

void CSplashWnd::OnClose()
{
    if (SplashCloseRequested())
        DestroyWindow();
}
