// Organisation directory: a reload (emptying the tree, the device service's
// fill, every index) of generated worlds of 1,000 and 10,000 devices with 16 channels
// each (and 100,000 for the lookups and the reload; 5,000, the large login's
// 80,000 channels, for the reload and the first fill), and lookups by device id
// and by channel id. BM_FindDevice has its anchor BM_FindDevicePlainMap: a
// plain hash map from the same ids, asked with the same texts. BM_Reload (a
// directory reloaded over its last fill) has its anchor BM_FirstFill (the
// same reload of a directory that holds nothing yet).

#include "bench/Ratios.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/World.h"
#include "platform/dorvan/WorldGenerator.h"

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

struct Platform
{
    std::shared_ptr<CSimWorld> world;
    IDorvan* dorvan = nullptr;
    std::vector<std::string> deviceIds;
    std::vector<int> channelIds;
};

Platform& StartPlatform(int devices)
{
    static std::map<int, Platform> platforms;
    Platform& platform = platforms[devices];
    if (platform.dorvan != nullptr)
        return platform;
    platform.world = std::make_shared<CSimWorld>();
    tagSimWorldShape shape;
    shape.devices = devices;
    shape.channelsPerDevice = 16;
    GenerateWorld(*platform.world, shape);
    for (const tagSimDevice& device : platform.world->Devices()) {
        platform.deviceIds.push_back(device.id);
        for (const tagSimChannel& channel : device.channels)
            platform.channelIds.push_back(channel.id);
    }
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

void BM_Reload(benchmark::State& state)
{
    Platform& platform = StartPlatform(static_cast<int>(state.range(0)));
    COrganizationDirectory directory([&platform] { return platform.dorvan; });
    for (auto _ : state)
        benchmark::DoNotOptimize(directory.Reload());
    state.counters["channels"] = static_cast<double>(platform.channelIds.size());
}
BENCHMARK(BM_Reload)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The first fill: a reload of a directory that holds nothing yet (the
// directory made and dropped outside the timer). A reload goal: within 1.5x
// of it at every size.
void BM_FirstFill(benchmark::State& state)
{
    Platform& platform = StartPlatform(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto directory = std::make_unique<COrganizationDirectory>([&platform] { return platform.dorvan; });
        state.ResumeTiming();
        benchmark::DoNotOptimize(directory->Reload());
        state.PauseTiming();
        directory.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstFill)->Arg(1000)->Arg(5000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The device service's part of a reload alone, for comparison.
void BM_FillOnly(benchmark::State& state)
{
    Platform& platform = StartPlatform(static_cast<int>(state.range(0)));
    CFLOrganization root;
    for (auto _ : state) {
        root.RemoveAll();
        benchmark::DoNotOptimize(platform.dorvan->FillOrganization(&root));
    }
}
BENCHMARK(BM_FillOnly)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_FindDevice(benchmark::State& state)
{
    Platform& platform = StartPlatform(static_cast<int>(state.range(0)));
    COrganizationDirectory directory([&platform] { return platform.dorvan; });
    directory.Reload();
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(directory.FindDevice(platform.deviceIds[next].c_str()));
        next = (next + 7919) % platform.deviceIds.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindDevice)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_FindDevicePlainMap(benchmark::State& state)
{
    Platform& platform = StartPlatform(static_cast<int>(state.range(0)));
    std::unordered_map<std::string, const void*> map;
    for (const std::string& id : platform.deviceIds)
        map[id] = &id;
    size_t next = 0;
    for (auto _ : state) {
        const auto found = map.find(platform.deviceIds[next]);
        benchmark::DoNotOptimize(found == map.end() ? nullptr : found->second);
        next = (next + 7919) % platform.deviceIds.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindDevicePlainMap)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_FindChannelById(benchmark::State& state)
{
    Platform& platform = StartPlatform(static_cast<int>(state.range(0)));
    COrganizationDirectory directory([&platform] { return platform.dorvan; });
    directory.Reload();
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(directory.FindChannelById(platform.channelIds[next]));
        next = (next + 7919) % platform.channelIds.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FindChannelById)->Arg(1000)->Arg(10000)->Arg(100000);

} // namespace

int main(int argc, char** argv)
{
    return benchratios::RunWithRatios(argc, argv, {{"BM_FindDevice", "BM_FindDevicePlainMap"}, {"BM_Reload", "BM_FirstFill"}});
}
