// Event path: records pushed from four threads into the event window's queue
// and drained on one consumer thread, as the device service and the workers
// feed the interface thread. Reports records per second, the latency the
// queue adds, and the bound of the same shape (four producers copying into
// rings, one consumer copying out: FourProducerBound), side by side in each
// round, with the CPU time each spends per record. Goal: the path at 50 % of
// that bound or more.
//
//   EventPathBench [records per producer] [rounds]

#include "core/events/EventQueue.h"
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
#include <time.h>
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

// CPU time of the whole process, every thread.
double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// CPU time of the calling thread.
double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct RunResult
{
    double seconds;
    double cpuSeconds;
    double consumerCpuSeconds;
    double p50Us;
    double p99Us;
    double maxUs;
    // Records lost past the queue's limit: producers never wait, so a
    // consumer that falls far behind loses them.
    uint64_t lost;
};

// tickMs 0 drains continuously, giving the processor up when a drain found
// nothing (the interface thread never spins); otherwise once per tick on a
// fixed schedule, as the window's periodic timer does. paceNs 0 pushes as
// fast as possible; otherwise one record per pace.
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
    const double cpuStart = ProcessCpuSeconds();
    const double consumerStart = ThreadCpuSeconds();
    const auto start = Clock::now();
    go = true;
    auto tick = start;
    while (router.Latencies().size() + wnd.GetLostCount() < total) {
        const size_t before = router.Latencies().size();
        wnd.DrainQueue();
        if (tickMs > 0) {
            tick += std::chrono::milliseconds(tickMs);
            std::this_thread::sleep_until(tick);
        } else if (router.Latencies().size() == before) {
            std::this_thread::yield();
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpuSeconds = ProcessCpuSeconds() - cpuStart;
    const double consumerCpuSeconds = ThreadCpuSeconds() - consumerStart;
    for (std::thread& t : threads)
        t.join();

    std::vector<int64_t>& lat = router.Latencies();
    std::sort(lat.begin(), lat.end());
    if (lat.empty())
        return {seconds, cpuSeconds, consumerCpuSeconds, 0, 0, 0, wnd.GetLostCount()};
    return {seconds, cpuSeconds, consumerCpuSeconds, lat[lat.size() / 2] / 1000.0, lat[lat.size() * 99 / 100] / 1000.0,
            lat.back() / 1000.0, wnd.GetLostCount()};
}

struct BoundResult
{
    double perSecond;
    double cpuSeconds;
};

// Records per second of the path's shape at its cheapest: four producer
// threads each copy their records into a ring of their own (a quarter of the
// queue's capacity, so a producer waits when it runs full) and publish them
// with one atomic store; one consumer takes them in turn from the rings,
// copying each out once. No lock, no allocation, no routing: what four
// producers and a consumer cost in copies and cache traffic alone.
BoundResult FourProducerBound(int producers, size_t perProducer)
{
    struct alignas(64) Ring
    {
        std::vector<tagKavoMsgArea> slots;
        alignas(64) std::atomic<size_t> written{0};
        alignas(64) std::atomic<size_t> read{0};
    };
    const size_t capacity = CEventQueue::kCapacity / static_cast<size_t>(producers);
    std::vector<Ring> rings(static_cast<size_t>(producers));
    for (Ring& ring : rings) {
        ring.slots.resize(capacity);
        std::memset(ring.slots.data(), 1, ring.slots.size() * sizeof(tagKavoMsgArea));
    }
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int p = 0; p < producers; ++p) {
        threads.emplace_back([&, p] {
            Ring& ring = rings[static_cast<size_t>(p)];
            tagKavoMsgArea record{};
            record.msg.arg1 = p;
            while (!go.load()) {
            }
            for (size_t i = 0; i < perProducer; ++i) {
                while (i - ring.read.load(std::memory_order_acquire) >= capacity)
                    std::this_thread::yield();
                record.msg.arg2 = static_cast<int32_t>(i);
                std::memcpy(&ring.slots[i % capacity], &record, sizeof(tagKavoMsgArea));
                ring.written.store(i + 1, std::memory_order_release);
            }
        });
    }
    const size_t total = perProducer * static_cast<size_t>(producers);
    tagKavoMsgArea out{};
    const double cpuStart = ProcessCpuSeconds();
    const auto start = Clock::now();
    go = true;
    size_t taken = 0;
    while (taken < total) {
        size_t found = 0;
        for (Ring& ring : rings) {
            const size_t read = ring.read.load(std::memory_order_relaxed);
            const size_t written = ring.written.load(std::memory_order_acquire);
            for (size_t i = read; i < written; ++i) {
                std::memcpy(&out, &ring.slots[i % capacity], sizeof(tagKavoMsgArea));
                asm volatile("" : : "r"(&out) : "memory");
            }
            ring.read.store(written, std::memory_order_release);
            found += written - read;
        }
        taken += found;
        if (found == 0)
            std::this_thread::yield();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpuSeconds = ProcessCpuSeconds() - cpuStart;
    for (std::thread& t : threads)
        t.join();
    return {total / seconds, cpuSeconds};
}

// A second yardstick shaped like the queue, on one thread: each record is
// copied from a record in the cache into a ring of the queue's capacity and,
// a capacity later (as when the queue runs full), out of it into a record in
// the cache: one copy in and one out, with the ring as cold as the queue's
// nodes.
BoundResult QueueShapedBound(size_t records)
{
    constexpr size_t kRing = CEventQueue::kCapacity;
    std::vector<tagKavoMsgArea> ring(kRing);
    std::memset(ring.data(), 1, ring.size() * sizeof(tagKavoMsgArea));
    tagKavoMsgArea in{};
    tagKavoMsgArea out{};
    const double cpuStart = ProcessCpuSeconds();
    const auto start = Clock::now();
    for (size_t i = 0; i < records; ++i) {
        tagKavoMsgArea& slot = ring[i % kRing];
        std::memcpy(&out, &slot, sizeof(tagKavoMsgArea));
        in.msg.arg1 = static_cast<int32_t>(i);
        std::memcpy(&slot, &in, sizeof(tagKavoMsgArea));
        asm volatile("" : : "r"(&out), "r"(ring.data()) : "memory");
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    return {records / seconds, ProcessCpuSeconds() - cpuStart};
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    const int perProducer = argc > 1 ? std::max(1, std::atoi(argv[1])) : 250000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    constexpr int kProducers = 4;
    const size_t total = static_cast<size_t>(kProducers) * perProducer;

    std::vector<double> ratios;
    std::vector<double> shapedRatios;
    for (int round = 1; round <= rounds; ++round) {
        const BoundResult bound = FourProducerBound(kProducers, static_cast<size_t>(perProducer));
        const RunResult spin = RunEventPath(kProducers, perProducer, 0, 0);
        const BoundResult shaped = QueueShapedBound(total);
        const double rate = (total - spin.lost) / spin.seconds;
        ratios.push_back(rate / bound.perSecond);
        shapedRatios.push_back(rate / shaped.perSecond);
        std::printf("round %d: four-producer bound %.0f records/s (%.2f GB/s, %.0f ns CPU each, all threads); event "
                    "path %.0f records/s (%.0f ns CPU each, all threads) = %.1f%% of the bound\n",
                    round, bound.perSecond, bound.perSecond * sizeof(tagKavoMsgArea) / 1e9,
                    bound.cpuSeconds / total * 1e9, rate, spin.cpuSeconds / total * 1e9, 100.0 * ratios.back());
        std::printf("  consumer thread: %.0f ns CPU and %.0f ns wall each; latency under saturation: p50 %.1f us, "
                    "p99 %.1f us, max %.1f us; %llu records lost past the limit\n",
                    spin.consumerCpuSeconds / total * 1e9, spin.seconds / total * 1e9, spin.p50Us, spin.p99Us,
                    spin.maxUs, static_cast<unsigned long long>(spin.lost));
        std::printf("  queue-shaped yardstick (one copy in, one out, one thread) %.0f records/s (%.0f ns CPU each): "
                    "event path = %.1f%% of it\n",
                    shaped.perSecond, shaped.cpuSeconds / total * 1e9, 100.0 * shapedRatios.back());
    }
    std::printf("event path against the four-producer bound over %d rounds (goal 50%%): min %.1f%%, median %.1f%%, "
                "max %.1f%%\n",
                rounds,
                100.0 * *std::min_element(ratios.begin(), ratios.end()), 100.0 * Median(ratios),
                100.0 * *std::max_element(ratios.begin(), ratios.end()));
    std::printf("event path against the queue-shaped yardstick: min %.1f%%, median %.1f%%, max %.1f%%\n",
                100.0 * *std::min_element(shapedRatios.begin(), shapedRatios.end()), 100.0 * Median(shapedRatios),
                100.0 * *std::max_element(shapedRatios.begin(), shapedRatios.end()));

    // 4 x 5000 records/s for one second: the latency a record sees in use.
    const RunResult paced = RunEventPath(kProducers, 5000, 0, 200000);
    std::printf("paced 20000 records/s, continuous drain: latency p50 %.1f us, p99 %.1f us, max %.1f us\n",
                paced.p50Us, paced.p99Us, paced.maxUs);
    const RunResult ticked = RunEventPath(kProducers, 5000, 10, 200000);
    std::printf("paced 20000 records/s, 10 ms drain tick: latency p50 %.1f us, p99 %.1f us, max %.1f us\n",
                ticked.p50Us, ticked.p99Us, ticked.maxUs);
    return 0;
}
