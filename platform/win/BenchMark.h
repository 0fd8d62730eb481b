#pragma once

// For the benchmarks that time the program from outside: when the
// environment names a file in KAVO_BENCH_MARKS, each mark appends a line of
// the wall clock time (milliseconds since 1970, the real clock) and the
// mark's name. Nothing happens without the name. Any thread.
namespace kavo {

void NoteBenchMark(const char* name);

} // namespace kavo
