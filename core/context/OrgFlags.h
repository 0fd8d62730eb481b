#pragma once

#include <atomic>

// Process-wide flags of the organisation load, set by the event routing on
// the interface thread and read from other threads: `orgLoaded` by every
// organisation-changed event (the alarm engine works only once it is set),
// `firstOrgDone` after the first one has run its first-time steps (the log
// drain and the control-keyboard frames wait for it).
extern std::atomic<bool> orgLoaded;
extern std::atomic<bool> firstOrgDone;

// Set by the event routing when a fill of the organisation failed, until one
// succeeds: the change that asked for it may have taken grants away, and
// which is not known, so the request door lets nothing new through that
// names a source, and the live view says so. A new context starts without it.
extern std::atomic<bool> grantsInDoubt;
// Fills of the organisation running in the module now, on threads of their
// own: while one runs, the module stays (the program's end leaves such a
// fill and its module).
extern std::atomic<int> organisationFillsRunning;
