#pragma once

// Runs the message loop in tests: until a condition holds (bounded by a time
// limit, so a broken test fails instead of hanging) or until nothing is left
// to deliver.

#include <functional>

namespace kavo::test {

// The bound of a wait for an event, in real time: only a hang reaches it,
// never a slow or loaded machine.
inline constexpr int kHangGuardMs = 60000;

// Delivers everything waiting now (posted messages, paints, deferred deletes).
void PumpEvents();
// Pumps until pred() is true; false when the limit passed first.
bool PumpUntil(const std::function<bool()>& pred, int limitMs = kHangGuardMs);
// Pumps for a while (real time); for waits on other threads only.
void PumpFor(int ms);
// Runs work as the program runs its handlers: on the interface thread, in
// its message loop (where its file writes reach the disk after they return).
void InTheLoop(const std::function<void()>& work);
// Runs work as a handler of its own, once the message loop (a wait's, say)
// delivers it.
void RunLater(std::function<void()> work);

} // namespace kavo::test
