#pragma once

#include <atomic>

// Process-wide flags of the organisation load, set by the event routing on
// the interface thread and read from other threads: `orgLoaded` by every
// organisation-changed event (the alarm engine works only once it is set),
// `firstOrgDone` after the first one has run its first-time steps (the log
// drain and the control-keyboard frames wait for it).
extern std::atomic<bool> orgLoaded;
extern std::atomic<bool> firstOrgDone;
