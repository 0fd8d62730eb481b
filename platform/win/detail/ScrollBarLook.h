#pragma once

// Private: the look of the layer's plain scroll bars, as Windows draws them
// today: a light track, arrows at its ends and a grey thumb, darker under
// the mouse and darker still while dragged. (Qt's own look draws the thumb
// lighter than the track, so a bar at its top read as one at its bottom.)

class QScrollBar;
class QStyle;

namespace kavo::win {

// The style that draws them; one for the application, owned by it.
QStyle* ScrollBarLook();
// Gives a bar that look (and the hover it needs).
void ApplyScrollBarLook(QScrollBar* bar);

} // namespace kavo::win
