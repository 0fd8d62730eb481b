#pragma once

// Work the interface thread must wait for but must not do itself: an outside
// module's call that builds hundreds of megabytes, say. The work runs on a
// thread of its own while the interface thread goes on delivering messages,
// timers and paints, as under a modal loop (a turn at least, however quick
// the work); the call returns once the work has ended, also when WM_QUIT
// came meanwhile, and then says false: the program is ending, and what
// was to follow the work should not start. Called on any other thread, or
// with no event loop to run, it does the work in place.

#include <functional>

namespace kavo::win {

bool WaitDelivering(const std::function<void()>& work);

} // namespace kavo::win
