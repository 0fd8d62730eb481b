// Video request queue: 100 opens appended at once go out one per 5 ms cycle
// of the worker thread, so the last should leave about 0.5 s after the first
// was appended. Reports the time until the 100th open reached the device
// service, and the spread over several runs.

#include "core/events/VideoRequestQueue.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/World.h"
#include "platform/dorvan/WorldGenerator.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

namespace {

constexpr int kOpens = 100;

IDorvan* StartModule()
{
    static IDorvan* dorvan = nullptr;
    if (dorvan != nullptr)
        return dorvan;
    auto world = std::make_shared<CSimWorld>();
    tagSimWorldShape shape;
    shape.devices = 10;
    shape.channelsPerDevice = 16;
    GenerateWorld(*world, shape);
    DorvanUseWorld(world);
    tagDorvanSettings settings;
    settings.frameRate = 0;
    settings.manualSteps = true;  // requests are recorded, not answered
    DorvanSetSettings(settings);
    InitDorvan();
    dorvan = CreateDorvan();
    return dorvan;
}

size_t Opens(IDorvan* dorvan)
{
    size_t opens = 0;
    for (const tagLogicMsg& request : DorvanPostedRequests(dorvan))
        opens += request.code == DORVAN_OPEN_VIDEO;
    return opens;
}

void BM_HundredOpens(benchmark::State& state)
{
    IDorvan* dorvan = StartModule();
    for (auto _ : state) {
        DorvanClearPostedRequests(dorvan);
        COrganizationDirectory directory([dorvan] { return dorvan; });
        CVideoRequestQueue queue(&directory, [dorvan] { return dorvan; });
        queue.StartThread(nullptr);
        const auto start = std::chrono::steady_clock::now();
        for (int window = 1; window <= kOpens; ++window) {
            tagVideoRequest job{};
            job.kind = 1;
            job.phase = 1;
            job.priority = 1;
            job.windowKey = window;
            std::snprintf(job.deviceId, sizeof(job.deviceId), "%s", "G1");
            queue.Append(job);
        }
        while (Opens(dorvan) < kOpens)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
        queue.Stop();
    }
}
BENCHMARK(BM_HundredOpens)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
