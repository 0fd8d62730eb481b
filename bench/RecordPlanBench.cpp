// Recording plans: one scheduler pass over 10,000 devices of 4 channels, half
// of them with a plan, on the simulated platform through the organisation
// directory (each status query under the directory's lock). The pass's own
// rests are left out: this measures the work between them.

#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/World.h"
#include "schemes/RecordPlanScheduler.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

// Measures one call of the scheduler's Walk by supplying its surroundings as callbacks. Device
// lists, record status and device state come from an organisation directory loaded from a
// simulated platform, while queued jobs are merely counted, the time stands still and rests return
// at once. The platform must be logged in before the directory is reloaded from it. World and
// plans both derive their device ids from kFirstId, which is what lets a plan key match a device.
constexpr int kDevices = 10000;
constexpr int kChannels = 4;
constexpr int kFirstId = 10000;

// The benchmark library may call a benchmark function several times while it settles the iteration
// count, so the platform is built on the first call and reused afterwards.
IDorvan* StartPlatform()
{
    static IDorvan* dorvan = nullptr;
    if (dorvan)
        return dorvan;
    auto world = std::make_shared<CSimWorld>();
    world->SetUser({"admin", "admin", true, false, {}});
    world->SetDepartment({1, 0, "HQ"});
    for (int i = 0; i < kDevices; ++i) {
        tagSimDevice device;
        device.id = std::to_string(kFirstId + i);
        device.name = "Device " + device.id;
        device.departmentId = 1;
        // The third value numbers cameras across all devices without overlap: device 0 gets 1 to
        // 4, device 1 gets 5 to 8, and the last one ends at 40,000.
        for (int c = 0; c < kChannels; ++c)
            device.channels.push_back({c, "Camera", i * kChannels + c + 1, "1"});
        world->SetDevice(device);
    }
    DorvanUseWorld(world);
    tagDorvanSettings settings;
    settings.answerDelayMs = 0;
    settings.frameRate = 0;
    settings.manualSteps = true;
    DorvanSetSettings(settings);
    InitDorvan();
    dorvan = CreateDorvan();
    tagLogicMsg login = MakeLogicMsg(101);
    login.SetText(304, 768, "admin");
    login.SetText(310, 762, "admin");
    // The login is only posted here; the pending work is then run by hand before the pointer is
    // handed out.
    dorvan->PostRequest(&login);
    DorvanRunPending(dorvan);
    return dorvan;
}

// Plans for every other device, all channels, every day 00:00 to 23:59.
RecordPlanMap HalfPlanned()
{
    RecordPlanMap plans;
    // Steps of two leave 5,000 devices with a plan, which makes 20,000 map entries. The keys count
    // channels from 1.
    for (int i = 0; i < kDevices; i += 2) {
        for (int c = 1; c <= kChannels; ++c) {
            auto task = std::make_unique<tagRecordPlanTask>();
            std::memset(task.get(), 0, sizeof(tagRecordPlanTask));
            task->minutes = 15;
            for (tagRecordPlanDay& day : task->days) {
                // One span covers the day; any further span keeps the zeros of the memset.
                day.count = 1;
                std::strcpy(day.begin[0], "00:00:00");
                std::strcpy(day.end[0], "23:59:59");
            }
            plans[RecordPlanKey(kFirstId + i, c)] = std::move(task);
        }
    }
    return plans;
}

void BM_SchedulerPass(benchmark::State& state)
{
    IDorvan* dorvan = StartPlatform();
    COrganizationDirectory directory([dorvan] { return dorvan; });
    directory.Reload();
    const RecordPlanMap plans = HalfPlanned();
    size_t jobs = 0;
    CRecordPlanScheduler::tagSources s;
    s.listDevices = [&](std::vector<tagDeviceChannelCount>& out) { directory.ListDeviceChannelCounts(out); };
    s.getRecordStatus = [&](const char* id, int channel, tagRecordStatus* status) {
        return directory.GetRecordStatus(id, channel, status);
    };
    s.deviceState = [&](const char* id) { return directory.GetDeviceState(id); };
    // The callbacks hold references to directory and jobs, so both are declared before the
    // scheduler and outlive it. The count runs on over all iterations and is divided by them at
    // the end.
    s.queueJob = [&](const tagRecordJob&) { ++jobs; };
    s.isDiskLow = [] { return false; };
    s.isStopping = [] { return false; };
    s.isPaused = [] { return false; };
    // A fixed time makes each pass decide on the same moment, so passes stay comparable.
    s.now = [] { return int64_t{1772526600}; };
    s.rest = [](DWORD) {};
    CRecordPlanScheduler scheduler(std::move(s));
    for (auto _ : state)
        benchmark::DoNotOptimize(scheduler.Walk(plans));
    state.counters["channels"] = kDevices * kChannels;
    state.counters["startJobsPerPass"] = static_cast<double>(jobs) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_SchedulerPass)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
