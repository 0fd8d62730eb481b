/*
 * Lets a parent window choose the colours of its child controls through the WM_CTLCOLOR messages,
 * and carries the answer into Qt. A control picks the message for its state, AskParentColours
 * sends it and reads the colours back from the device context, and ShowColoursInPalette applies
 * them to the widget.
 */
#include "platform/win/detail/ControlColours.h"

#include "platform/win/SysMetrics.h"
#include "platform/win/Wnd.h"
#include "platform/win/detail/DcAccess.h"

#include <QApplication>
#include <QWidget>

namespace kavo::win {

// A read-only or disabled edit asks as a static control does, following the Windows convention, so
// a parent's handler for static text colours it too.
UINT EditColourMessage(bool readOnly, bool enabled)
{
    return readOnly || !enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
}

UINT ComboColourMessage(bool enabled)
{
    return enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC;
}

ControlColours AskParentColours(HWND control, UINT message, HDC hdc)
{
    ControlColours colours;
    CWnd* parent = control ? CWnd::FromHandle(::GetParent(control)) : nullptr;
    if (!parent)
        return colours;
    // With no DC from the caller, a 1 by 1 scratch one is enough: the handler's colours are read
    // from its state, not from pixels.
    const HDC own = hdc ? HDC() : CreateScratchDC(control, QSize(1, 1));
    const HDC dc = hdc ? hdc : own;
    DcState* state = StateOf(dc);
    if (state) {
        // A fresh DC's colours, which are also the system's defaults for a field.
        state->attr.textColor = ::GetSysColor(COLOR_WINDOWTEXT);
        state->attr.bkColor = ::GetSysColor(COLOR_WINDOW);
        state->attr.bkMode = OPAQUE;
    }
    const LRESULT answer = parent->SendMessage(message, HandleToWParam(dc), HandleToLParam(control));
    const auto brush = FindGdi<BrushData>(HandleFromParam<HBRUSH>(answer).Value(), GdiKind::Brush);
    // Looked up again because the handler ran in between and the earlier pointer may no longer
    // hold.
    state = StateOf(dc);
    if (answer && brush && state) {
        colours.answered = true;
        colours.brush = ToQBrush(brush.get());
        colours.text = ToQColor(state->attr.textColor);
        colours.back = ToQColor(state->attr.bkColor);
        colours.opaque = state->attr.bkMode != TRANSPARENT;
    }
    // Only the scratch DC is deleted; one passed in stays with the caller.
    if (own)
        DeleteDcState(own);
    return colours;
}

void ShowColoursInPalette(QWidget* widget, const ControlColours& colours, bool hideSelection)
{
    QPalette palette = QApplication::palette(widget);
    if (colours.answered) {
        palette.setBrush(QPalette::Base, Qt::NoBrush);
        palette.setColor(QPalette::Active, QPalette::Text, colours.text);
        palette.setColor(QPalette::Inactive, QPalette::Text, colours.text);
    }
    if (hideSelection) {
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            palette.setBrush(group, QPalette::Highlight, Qt::transparent);
            // Selected text takes the group's ordinary text colour, so the selection vanishes.
            // This has to follow the block above, which may have just changed that colour.
            palette.setColor(group, QPalette::HighlightedText, palette.color(group, QPalette::Text));
        }
    }
    // Only a change repaints, so asking on every paint settles.
    if (palette != widget->palette())
        widget->setPalette(palette);
}

} // namespace kavo::win
