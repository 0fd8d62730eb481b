#pragma once

// Private: a control asks its parent for its colours, as on Windows. It sends
// WM_CTLCOLOR<kind> with the DC it paints with and its own handle; the parent
// sets the text colour, background mode and background colour on the DC and
// returns the brush the control's background is painted with. A null brush
// is no answer: the control keeps its own look.

#include "platform/win/WinUser.h"

#include <QBrush>
#include <QColor>

class QPainter;
class QRect;
class QWidget;

namespace kavo::win {

struct ControlColours
{
    bool answered = false;
    QBrush brush;         // the control's background (Qt::NoBrush: a hollow brush, the parent shows)
    QColor text;
    QColor back;          // behind text drawn opaque
    bool opaque = true;   // the DC's background mode
};

// What an edit asks with: a read-only or disabled edit asks as a static does.
UINT EditColourMessage(bool readOnly, bool enabled);
// What a combo box asks with for its face; a disabled one asks as a static does.
UINT ComboColourMessage(bool enabled);

// Sends message to the parent of control, about control, with hdc (a DC of
// the control's own when null) and reads the answer back from the DC.
ControlColours AskParentColours(HWND control, UINT message, HDC hdc = HDC());

// Text-field controls painted by Qt (edits) show an answer through their
// palette: the text colour (a disabled field keeps its grey) and no base, so
// the background painted from the answer stays. Without an answer the
// widget's default palette comes back. A hidden selection paints in the
// field's own colours: the selection stays, only its highlight goes.
void ShowColoursInPalette(QWidget* widget, const ControlColours& colours, bool hideSelection = false);

} // namespace kavo::win
