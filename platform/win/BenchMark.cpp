/*
 * Writes benchmark marks to a text file, opening and closing it around each line so that nothing
 * stays in a stdio buffer between marks.
 */
#include "platform/win/BenchMark.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace kavo {

void NoteBenchMark(const char* name)
{
    static const char* const file = std::getenv("KAVO_BENCH_MARKS");
    if (file == nullptr || *file == '\0' || name == nullptr)
        return;
    static std::mutex lock;
    // Read before the lock, so waiting adds no delay, though lines may land out of order.
    const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    std::lock_guard hold(lock);
    if (std::FILE* out = std::fopen(file, "a")) {
        std::fprintf(out, "%lld %s\n", now, name);
        std::fclose(out);
    }
}

} // namespace kavo
