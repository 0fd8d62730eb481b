// Task and plan runner: putting a 64-window task of 20 entries each on the
// grid over a directory of 10,000 devices (each entry resolved in the
// directory, the rotation jobs built and appended to the video request queue
// under its lock, as the bottom bar does), and one plan tick over 500 plans
// (the followed plan found by name, its slot chosen by the clock).

#include "core/events/VideoRequestQueue.h"
#include "liveview/TaskRunnerRules.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/World.h"
#include "platform/dorvan/WorldGenerator.h"
#include "schemes/MonitorScheme.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Times two steps of running monitor schemes: turning a task's window entries into queued video
// requests, and finding a plan by name and choosing its current slot. The first needs a simulated
// platform, which is built and logged in once and kept here with its world and a flat list of
// channel ids. A directory loaded from that platform resolves each entry, the resolved entries of
// a window become rotation jobs, and the jobs go to a queue. The plan benchmark needs no platform
// and works on a scheme in memory.
struct Platform
{
    std::shared_ptr<CSimWorld> world;
    IDorvan* dorvan = nullptr;
    std::vector<int> channelIds;
};

// Returns a reference to one static object. A non-null dorvan marks it as built, so repeated calls
// by the benchmark library skip the costly setup.
Platform& StartPlatform()
{
    static Platform platform;
    if (platform.dorvan != nullptr)
        return platform;
    platform.world = std::make_shared<CSimWorld>();
    tagSimWorldShape shape;
    shape.devices = 10000;
    shape.channelsPerDevice = 4;
    GenerateWorld(*platform.world, shape);
    // The ids are read back from the generated world, so the entries made from them name channels
    // that exist.
    for (const tagSimDevice& device : platform.world->Devices())
        for (const tagSimChannel& channel : device.channels)
            platform.channelIds.push_back(channel.id);
    DorvanUseWorld(platform.world);
    tagDorvanSettings settings;
    settings.answerDelayMs = 0;
    settings.frameRate = 0;
    settings.manualSteps = true;
    DorvanSetSettings(settings);
    InitDorvan();
    platform.dorvan = CreateDorvan();
    tagLogicMsg login = MakeLogicMsg(DORVAN_LOGIN);
    login.SetText(304, 768, "admin");
    login.SetText(310, 762, "admin");
    platform.dorvan->PostRequest(&login);
    DorvanRunPending(platform.dorvan);
    return platform;
}

// The resolution the bar makes of one entry.
tagResolvedEntry Resolve(COrganizationDirectory& directory, const XMLChannel& entry)
{
    tagResolvedEntry resolved;
    resolved.dwellSeconds = entry.timeSpan;
    resolved.preset = entry.presetPos;
    CFLXmlNode* parent = nullptr;
    CFLXmlNode* node = nullptr;
    const std::string idText = std::to_string(entry.id);
    // Any result but 1 leaves the entry unresolved, though its dwell time and preset are already
    // filled in.
    if (directory.FindNodeWithParent(idText.c_str(), entry.devType, &parent, &node) != 1)
        return resolved;
    resolved.resolves = true;
    // A node that is found but is not a channel under a device counts as resolved without getting
    // a job.
    if (auto* channel = dynamic_cast<CFLChannel*>(node))
        if (auto* device = dynamic_cast<CFLDevice*>(parent)) {
            resolved.hasJob = true;
            // strnlen stops at the array's end, so an id that fills the array without a terminator
            // is still copied correctly.
            resolved.deviceId = std::string(device->deviceId, strnlen(device->deviceId, sizeof device->deviceId));
            resolved.channel = channel->channelNumber;
        }
    return resolved;
}

void BM_StartSixtyFourWindowTask(benchmark::State& state)
{
    Platform& platform = StartPlatform();
    COrganizationDirectory directory([&platform] { return platform.dorvan; });
    directory.Reload();
    CMonitorScheme scheme;
    CSchemeTask* task = scheme.AddTask("Wall", 64);
    task->SetWindowCount(64);
    std::size_t next = 0;
    for (int w = 0; w < 64; ++w)
        for (int e = 0; e < 20; ++e) {
            // The stride scatters the 1,280 entries over the directory instead of taking
            // neighbouring channels. With 40,000 ids, entry 1 takes index 7,919 and entry 6 takes
            // 47,514 % 40,000 = 7,514. The stride shares no factor with 40,000, so no index
            // repeats.
            const int id = platform.channelIds[(next * 7919) % platform.channelIds.size()];
            ++next;
            task->m_Windows[w]->AddChannel(id, 0, 10, 0, 3);
        }
    std::size_t jobs = 0;
    for (auto _ : state) {
        // A new queue in each iteration keeps the jobs of earlier ones from piling up.
        CVideoRequestQueue queue(&directory, [&platform] { return platform.dorvan; });
        for (int w = 0; w < 64; ++w) {
            std::vector<tagResolvedEntry> entries;
            CSchemeWindow* window = task->m_Windows[w];
            // GetNextChannel takes no position, so the window itself remembers it; a second walk
            // over the same window must not start inside this one.
            for (XMLChannel* entry = window->GetFirstChannel(); entry; entry = window->GetNextChannel())
                entries.push_back(Resolve(directory, *entry));
            for (const tagVideoRequest& job : BuildRotationJobs(entries, 0, 1000 + w))
                queue.Append(job);
        }
        // Assigned, not added up: the counter shows the jobs of one start, whatever the number of
        // iterations.
        jobs = queue.GetIncoming().size();
        benchmark::DoNotOptimize(jobs);
    }
    state.counters["jobs"] = static_cast<double>(jobs);
}
BENCHMARK(BM_StartSixtyFourWindowTask)->Unit(benchmark::kMillisecond);

void BM_PlanTickOverFiveHundredPlans(benchmark::State& state)
{
    CMonitorScheme scheme;
    for (int p = 0; p < 500; ++p) {
        CSchemePlan* plan = scheme.AddPlan(("Plan " + std::to_string(p)).c_str());
        // Twenty-four items an hour apart, with the first argument cycling through 1 to 5.
        for (int slot = 0; slot < 24; ++slot)
            plan->AddItem(1 + slot % 5, slot * 3600, 0);
    }
    for (auto _ : state) {
        // The last plan is the followed one: the walk passes every other.
        CSchemePlan* plan = scheme.FindPlan("Plan 499");
        std::vector<int> starts;
        // Turns seconds into a minute of the day: 13 * 3600 = 46,800 s becomes minute 780.
        for (CSchemePlanItem* item = plan->GetFirstItem(); item; item = plan->GetNextItem())
            starts.push_back(item->beginTime / 60 % (24 * 60));
        // The starts are passed in minutes but the clock time in seconds; here it is five seconds
        // past 13:00.
        benchmark::DoNotOptimize(ChooseCurrentSlot(starts, 13 * 3600 + 5));
    }
}
BENCHMARK(BM_PlanTickOverFiveHundredPlans)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
