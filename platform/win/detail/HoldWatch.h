#pragma once

// For the benchmarks that time the interface thread from inside the program:
// when the environment names a file in KAVO_BENCH_HOLDS, a timer of the
// event loop due every few milliseconds notes each turn that came late, and
// the file gets one line per hold of the loop longer than 30 ms: the wall
// clock time it began (milliseconds since 1970) and its length in
// milliseconds. Nested loops (a modal dialog, a menu) turn as the main one
// does, so a window left open is no hold. Nothing happens without the name.
namespace kavo::win::detail {

// Starts the watch on the interface thread, once the application object exists.
void StartHoldWatch();

} // namespace kavo::win::detail
