#pragma once

// The modal loops open on the interface thread: message boxes and the common
// dialogs (through the UI hook), modal dialogs, menus, and the waits that go
// on delivering messages meanwhile (files on their way, the keyring, work on a
// thread of its own). Whoever opened one is still on the stack beneath it, so
// what frees windows a handler may still use (the program's end) waits until
// the last one has closed.

#include "platform/win/WinTypes.h"

namespace kavo::win {

// How many are open now. Interface thread.
int ModalLoopsOpen();

// Posts the message to the window once no modal loop is open, at once when
// none is. While it waits, the boxes and dialogs still open every boundMs are
// closed as their close box would close them, so the message never waits on a
// box nobody answers; the waits among the loops end by their own bounds. A
// second call for the same window and message while the first waits changes
// nothing. Nothing is posted to a window that went meanwhile. Interface thread.
void PostAfterModalLoops(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT boundMs);

} // namespace kavo::win
