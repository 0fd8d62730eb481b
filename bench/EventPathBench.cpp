// Event path: records pushed from four threads into the event window's queue
// and drained on one consumer thread, as the device service and the workers
// feed the interface thread. Reports records per second, the latency the
// queue adds, and the bound set by copying 1848 bytes per record.
//
//   EventPathBench [records per producer]

#include "core/events/EventRouter.h"
#include "core/events/KavoMsgArea.h"
#include "core/events/MsgWnd.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

class LatencyRouter : public IEventRouter
{
public:
    explicit LatencyRouter(size_t expected) { m_latencies.reserve(expected); }
    void Route(tagLogicMsg& record) override { m_latencies.push_back(NowNs() - record.GetInt64(32)); }
    std::vector<int64_t>& Latencies() { return m_latencies; }

private:
    std::vector<int64_t> m_latencies;
};

struct RunResult
{
    double seconds;
    double p50Us;
    double p99Us;
    double maxUs;
};

// tickMs 0 drains continuously; otherwise once per tick, as the window's timer
// does. paceNs 0 pushes as fast as possible; otherwise one record per pace.
RunResult RunEventPath(int producers, int perProducer, int tickMs, int64_t paceNs)
{
    CMsgWnd wnd;
    const size_t total = static_cast<size_t>(producers) * static_cast<size_t>(perProducer);
    LatencyRouter router(total);
    wnd.SetRouter(&router);

    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([&, p] {
            tagLogicMsg msg = MakeLogicMsg(DORVAN_OPEN_VIDEO);
            msg.arg1 = p;
            while (!go.load()) {
            }
            int64_t next = NowNs();
            for (int i = 0; i < perProducer; ++i) {
                if (paceNs > 0) {
                    next += paceNs;
                    while (NowNs() < next)
                        std::this_thread::yield();
                }
                msg.SetInt64(32, NowNs());
                wnd.PushMessage(&msg);
            }
        });
    }
    const auto start = Clock::now();
    go = true;
    while (router.Latencies().size() < total) {
        wnd.DrainQueue();
        if (tickMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(tickMs));
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    for (std::thread& t : threads)
        t.join();

    std::vector<int64_t>& lat = router.Latencies();
    std::sort(lat.begin(), lat.end());
    return {seconds, lat[lat.size() / 2] / 1000.0, lat[lat.size() * 99 / 100] / 1000.0, lat.back() / 1000.0};
}

// Records per second when each costs one 1848-byte copy and nothing else.
double CopyBound(size_t records)
{
    // Rings of 32 MB each, larger than the caches, so the copies reach memory.
    constexpr size_t kRing = 16384;
    std::vector<tagKavoMsgArea> source(kRing);
    std::vector<tagKavoMsgArea> target(kRing);
    std::memset(source.data(), 1, source.size() * sizeof(tagKavoMsgArea));
    std::memset(target.data(), 2, target.size() * sizeof(tagKavoMsgArea));
    const auto start = Clock::now();
    for (size_t i = 0; i < records; ++i) {
        std::memcpy(&target[i % kRing], &source[i % kRing], sizeof(tagKavoMsgArea));
        asm volatile("" : : "r"(target.data()) : "memory");
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return records / seconds;
}

} // namespace

int main(int argc, char** argv)
{
    const int perProducer = argc > 1 ? std::max(1, std::atoi(argv[1])) : 250000;
    constexpr int kProducers = 4;
    const size_t total = static_cast<size_t>(kProducers) * perProducer;

    const double bound = CopyBound(total);
    std::printf("copy bound: %.0f records/s (%.2f GB/s of 1848-byte records)\n", bound,
                bound * sizeof(tagKavoMsgArea) / 1e9);

    const RunResult spin = RunEventPath(kProducers, perProducer, 0, 0);
    std::printf("event path, continuous drain: %zu records in %.3f s = %.0f records/s (%.1f%% of the copy bound)\n",
                total, spin.seconds, total / spin.seconds, 100.0 * total / spin.seconds / bound);
    std::printf("  latency under saturation: p50 %.1f us, p99 %.1f us, max %.1f us\n", spin.p50Us, spin.p99Us,
                spin.maxUs);

    // 4 x 5000 records/s for one second: the latency a record sees in use.
    const RunResult paced = RunEventPath(kProducers, 5000, 0, 200000);
    std::printf("paced 20000 records/s, continuous drain: latency p50 %.1f us, p99 %.1f us, max %.1f us\n",
                paced.p50Us, paced.p99Us, paced.maxUs);
    const RunResult ticked = RunEventPath(kProducers, 5000, 10, 200000);
    std::printf("paced 20000 records/s, 10 ms drain tick: latency p50 %.1f us, p99 %.1f us, max %.1f us\n",
                ticked.p50Us, ticked.p99Us, ticked.maxUs);
    return 0;
}
