#pragma once

// Private: the title bar of a top-level window with a caption where no window
// manager draws one (a bare X display), and of a box that must show its close
// box greyed (UseOwnCaption). The layer draws it as Windows does,
// in a strip just above the window: the window's title and, with a system
// menu, its close box. A drag on the strip moves the window; the close box
// sends the window SC_CLOSE. Qt's own boxes and dialogs, which have no window
// handle, get the strip too: the drag moves them and the close box closes
// them as their own close does. Interface thread only.

class QWidget;

namespace kavo::win {

// Whether a window manager runs on the display. Off X (the tests' offscreen
// screen) there is nothing to draw for, and the answer is true.
bool WindowManagerRunning();

// Follows a top-level window of the layer, or a box or dialog of Qt's own:
// each time it is shown without a window manager, with a caption, its title
// bar comes up with it.
void WatchForBareCaption(QWidget* window);

// Gives a box or dialog of Qt's own the layer's title bar under a window
// manager as well, in place of the manager's frame: for a box whose close
// box must show greyed, which a window manager may draw live all the same
// (openbox keeps its own, and a click on it then does nothing). Before the
// window is shown.
void UseOwnCaption(QWidget* window);

} // namespace kavo::win
