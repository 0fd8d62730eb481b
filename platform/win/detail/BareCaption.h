#pragma once

// Private: the title bar of a top-level window with a caption where no window
// manager draws one (a bare X display). The layer draws it as Windows does,
// in a strip just above the window: the window's title and, with a system
// menu, its close box. A drag on the strip moves the window; the close box
// sends the window SC_CLOSE. Interface thread only.

class QWidget;

namespace kavo::win {

// Whether a window manager runs on the display. Off X (the tests' offscreen
// screen) there is nothing to draw for, and the answer is true.
bool WindowManagerRunning();

// Follows a top-level window of the layer: each time it is shown without a
// window manager, with a caption, its title bar comes up with it.
void WatchForBareCaption(QWidget* window);

} // namespace kavo::win
