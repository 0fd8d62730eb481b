// Device service throughput: requests posted and events delivered per second
// through PostRequest and the callback, and FillOrganization time for large
// generated worlds; the call that asks the state of every device (the state
// panel's poll, once at login and then every minute) at 5,000 recorders, the
// large login's 80,000 channels: the time until every report is delivered,
// and the time the asking thread is held.

#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/World.h"
#include "platform/dorvan/WorldGenerator.h"
#include "platform/dorvan/tests/OrgTestDouble.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

struct Counter
{
    std::mutex lock;
    std::condition_variable arrived;
    std::atomic<int64_t> events{0};
};

// Counts the events; a state report's block is freed as the program's
// routing frees it (else a poll of 5,000 devices leaves 5,000 blocks behind
// at every round).
void OnEvent(const tagLogicMsg* record, void* user)
{
    if (record->code == DORVAN_DEVICE_STATE_REPORT)
        DeleteMemory(DorvanBlockFromHandle(static_cast<uint32_t>(record->arg3)));
    auto* counter = static_cast<Counter*>(user);
    std::lock_guard<std::mutex> hold(counter->lock);
    ++counter->events;
    counter->arrived.notify_all();
}

IDorvan* StartModule(int devices, int channels, Counter* counter)
{
    auto world = std::make_shared<CSimWorld>();
    tagSimWorldShape shape;
    shape.devices = devices;
    shape.channelsPerDevice = channels;
    GenerateWorld(*world, shape);
    DorvanUseWorld(world);
    tagDorvanSettings settings;
    settings.answerDelayMs = 0;
    settings.frameRate = 0;   // measure the request path, not the drawing
    DorvanSetSettings(settings);
    IDorvan* dorvan = CreateDorvan();
    dorvan->SetMsgCallback(&OnEvent, counter);
    tagLogicMsg login = MakeLogicMsg(DORVAN_LOGIN);
    login.SetText(304, 768, "admin");
    login.SetText(310, 762, "admin");
    dorvan->PostRequest(&login);
    std::unique_lock<std::mutex> hold(counter->lock);
    counter->arrived.wait_for(hold, std::chrono::seconds(10), [&] { return counter->events >= 3; });
    return dorvan;
}

// Posting alone: the call copies the record and returns.
void BM_PostRequest(benchmark::State& state)
{
    Counter counter;
    IDorvan* dorvan = StartModule(10, 4, &counter);
    tagLogicMsg request = MakeLogicMsg(DORVAN_LOG_START_LIVE);   // an operation-log line: no answer
    for (auto _ : state)
        dorvan->PostRequest(&request);
    state.SetItemsProcessed(state.iterations());
    DeleteDorvan(dorvan);
}
BENCHMARK(BM_PostRequest);

// Round trips: each posted preset request comes back as one event 603.
void BM_PostAndDeliver(benchmark::State& state)
{
    Counter counter;
    IDorvan* dorvan = StartModule(10, 4, &counter);
    tagLogicMsg request = MakeLogicMsg(DORVAN_PTZ_PRESET);
    request.arg1 = 2;
    request.SetInt64(32, 1);
    request.SetDeviceId("G1");
    const int64_t batch = 4096;
    for (auto _ : state) {
        const int64_t target = counter.events + batch;
        for (int64_t i = 0; i < batch; ++i)
            dorvan->PostRequest(&request);
        std::unique_lock<std::mutex> hold(counter.lock);
        counter.arrived.wait(hold, [&] { return counter.events >= target; });
    }
    state.SetItemsProcessed(state.iterations() * batch);
    DeleteDorvan(dorvan);
}
BENCHMARK(BM_PostAndDeliver)->UseRealTime();

void BM_FillOrganization(benchmark::State& state)
{
    Counter counter;
    IDorvan* dorvan = StartModule(static_cast<int>(state.range(0)), 16, &counter);
    for (auto _ : state) {
        orgtest::Organization root;
        dorvan->FillOrganization(&root);
        benchmark::DoNotOptimize(root.GetDepartmentCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    DeleteDorvan(dorvan);
}
BENCHMARK(BM_FillOrganization)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A poll of every device: the time from the call to the last report
// delivered (each report's block freed), and the caller's own hold, which
// is the post alone (post_us: the worker makes the reports).
void BM_RequestEveryDeviceState(benchmark::State& state)
{
    Counter counter;
    IDorvan* dorvan = StartModule(static_cast<int>(state.range(0)), 16, &counter);
    double postSeconds = 0;
    for (auto _ : state) {
        const int64_t until = counter.events + state.range(0);
        const auto posted = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(dorvan->RequestDeviceState(nullptr));
        postSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - posted).count();
        std::unique_lock<std::mutex> hold(counter.lock);
        if (!counter.arrived.wait_for(hold, std::chrono::seconds(30), [&] { return counter.events >= until; })) {
            state.SkipWithError("the reports did not all come within 30 s");
            break;
        }
    }
    state.counters["post_us"] = benchmark::Counter(postSeconds * 1e6 / std::max<double>(1, double(state.iterations())));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    DeleteDorvan(dorvan);
}
BENCHMARK(BM_RequestEveryDeviceState)->Arg(5000)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
