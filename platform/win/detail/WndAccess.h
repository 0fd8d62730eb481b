#pragma once

// Private to platform/: the Qt side of a window, for the GDI and control code
// of the layer. Interface thread only.

#include "platform/win/WinTypes.h"

class CWnd;
class QPainter;
class QWidget;

namespace kavo::win {

// The widget behind a window, or nullptr.
QWidget* WidgetOf(HWND hWnd);
QWidget* WidgetOf(const CWnd* pWnd);
// The window of a widget (exactly that widget), or a null handle / nullptr.
HWND HandleOf(const QWidget* widget);
CWnd* WndOf(const QWidget* widget);

// Hands the widget of a new control to the layer; called by a ControlCreator
// while CWnd::CreateEx runs. The layer parents, places and shows it.
void SetCreatedWidget(CWnd* pWnd, QWidget* widget);

// Routes the mouse and key input of an inner widget of a control (a list's
// viewport, a combo box's editor) to the control's window, as if it had
// happened on the control itself.
void RouteInput(QWidget* part, HWND owner);

// The painter of the paint being handled for this window, opened on the widget
// on first use and closed when the paint ends; nullptr outside WM_PAINT.
QPainter* PaintPainter(HWND hWnd);
// Whether the window is handling WM_PAINT now.
bool InPaint(HWND hWnd);

// A top-level window with a caption but no sizing border and no maximize box
// keeps the size it is given: the window manager then offers no way to resize
// it (no handle along its bottom edge, no maximize button).
void HoldFixedSize(QWidget* w, DWORD style, int cx, int cy);

// Whether the left button was down in the last mouse event the layer handled:
// a caption drag asked for after the button came up (a posted press) must
// not start.
bool LeftButtonHeld();

} // namespace kavo::win
