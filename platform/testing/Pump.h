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

} // namespace kavo::test
