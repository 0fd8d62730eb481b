// Device service throughput: requests posted and events delivered per second
// through PostRequest and the callback, and FillOrganization time for large
// generated worlds; the call that asks the state of every device (the state
// panel's poll, once at login and then every minute) at 5,000 recorders, the
// large login's 80,000 channels: the time the asking thread is held.

#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/World.h"
#include "platform/dorvan/WorldGenerator.h"
#include "platform/dorvan/tests/OrgTestDouble.h"

#include <benchmark/benchmark.h>

#include <atomic>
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

void OnEvent(const tagLogicMsg*, void* user)
{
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

void BM_RequestEveryDeviceState(benchmark::State& state)
{
    Counter counter;
    IDorvan* dorvan = StartModule(static_cast<int>(state.range(0)), 16, &counter);
    for (auto _ : state) {
        benchmark::DoNotOptimize(dorvan->RequestDeviceState(nullptr));
        state.PauseTiming();
        const int64_t until = counter.events + state.range(0);
        std::unique_lock<std::mutex> hold(counter.lock);
        counter.arrived.wait_for(hold, std::chrono::seconds(30), [&] { return counter.events >= until; });
        hold.unlock();
        state.ResumeTiming();
    }
    DeleteDorvan(dorvan);
}
BENCHMARK(BM_RequestEveryDeviceState)->Arg(5000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
