#pragma once

// Private: the layer's message loops (the application's and every modal one)
// are nested Qt event loops on one stack, so WM_QUIT ends them all.

class QEventLoop;

namespace kavo::win::detail {

// Runs the loop until it is exited; returns its exit code.
int RunLoop(QEventLoop& loop);
// The same delivering no input meanwhile (it waits in the queue): a wait
// the user must not click through.
int RunLoopWithoutInput(QEventLoop& loop);
// Ends every running loop of the stack with a code (WM_QUIT).
void QuitLoops(int code);
// Whether WM_QUIT ended the loops (cleared when a new outermost loop starts).
bool QuitRequested();

} // namespace kavo::win::detail
