// Alarm centre device grid: a whole rebuild (rows in tree order, then the
// list items with every cell's alarm and arm state asked of the device
// service) over a generated world of 1,000 devices with 16 channels and 4
// alarm inputs each and 50 alarm hosts with 64 zones each, a quarter of the
// sources armed; and the same rebuild followed by the order by state. The
// tile board over the same rows: every tile laid out on pages in the tree
// view with every group open and in the armed view (a full refresh), and the
// records of one device found and asked again (one event).

#include "alarm/centre/DeviceGridRows.h"
#include "alarm/centre/TileBoard.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/DorvanRecords.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/World.h"
#include "platform/dorvan/WorldGenerator.h"

#include <benchmark/benchmark.h>

#include <span>

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>

namespace {

constexpr int kDevices = 1000;
constexpr int kHosts = 50;
constexpr int kZones = 64;

struct Platform
{
    std::shared_ptr<CSimWorld> world;
    IDorvan* dorvan = nullptr;
    std::unique_ptr<COrganizationDirectory> directory;
};

Platform& StartPlatform()
{
    static Platform platform;
    if (platform.dorvan != nullptr)
        return platform;
    platform.world = std::make_shared<CSimWorld>();
    tagSimWorldShape shape;
    shape.devices = kDevices;
    shape.channelsPerDevice = 16;
    GenerateWorld(*platform.world, shape);
    for (int h = 0; h < kHosts; ++h) {
        tagSimAlarmHost host;
        host.id = "BH" + std::to_string(h);
        host.name = "Host " + std::to_string(h);
        host.departmentId = 1;
        for (int z = 0; z < kZones; ++z)
            host.zones.push_back({z, "Zone " + std::to_string(z), 900000 + h * kZones + z});
        platform.world->SetAlarmHost(host);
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
    platform.directory = std::make_unique<COrganizationDirectory>([] { return platform.dorvan; });
    platform.directory->Reload();
    // Every fourth device and host armed, so the questions meet both answers.
    int index = 0;
    for (const tagSimDevice& device : platform.world->Devices()) {
        if (index++ % 4 != 0)
            continue;
        for (const tagSimChannel& channel : device.channels)
            for (int kind : {1, 3, 4}) {
                TreeArmRecord record{};
                std::snprintf(record.deviceId, sizeof(record.deviceId), "%s", device.id.c_str());
                record.channel = channel.number;
                record.alarmCode = kind;
                record.deviceClass = 1;
                record.on = true;
                platform.dorvan->SetArming(&record, 1);
            }
    }
    for (int h = 0; h < kHosts; h += 4) {
        TreeArmRecord record{};
        std::snprintf(record.deviceId, sizeof(record.deviceId), "BH%d", h);
        record.channel = -1;
        record.alarmCode = 2;
        record.deviceClass = 2;
        record.on = true;
        platform.dorvan->SetArming(&record, 1);
    }
    return platform;
}

int AcceptAll(const char*, int, int)
{
    return 0;
}

void BM_GridRebuild(benchmark::State& state)
{
    Platform& platform = StartPlatform();
    size_t rows = 0;
    size_t cells = 0;
    for (auto _ : state) {
        DeviceGridRows grid(*platform.directory, platform.dorvan);
        grid.BuildByTree(&AcceptAll);
        GridItems items = grid.BuildItems();
        rows = grid.rows.size();
        cells = items.cells.size();
        benchmark::DoNotOptimize(items);
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["cells"] = static_cast<double>(cells);
}
BENCHMARK(BM_GridRebuild)->Unit(benchmark::kMillisecond);

// The armed-only view's admission asked again for every source, as the
// alarm centre's 1 s timer did: a row build asking the arm states of each
// channel (motion, cover, video loss) and input, without list items; and as
// it does now: the sources admitted listed without building rows.
auto ArmedOnly(IDorvan* dorvan)
{
    return [dorvan](const char* id, int channel, int rowType) {
        static constexpr int kInputKinds[] = {2};
        static constexpr int kChannelKinds[] = {3, 4, 1};
        const std::span<const int> kinds = rowType == 4 ? std::span<const int>(kInputKinds) : kChannelKinds;
        char armed = 0;
        for (int kind : kinds) {
            dorvan->GetAlarmState(id, channel, kind, &armed, 1);
            if (armed)
                return 0;
        }
        return -1;
    };
}

void BM_ArmedViewAdmissionRecheck(benchmark::State& state)
{
    Platform& platform = StartPlatform();
    const auto armedOnly = ArmedOnly(platform.dorvan);
    size_t rows = 0;
    for (auto _ : state) {
        DeviceGridRows grid(*platform.directory, platform.dorvan);
        grid.BuildByTree(armedOnly);
        rows = grid.rows.size();
        benchmark::DoNotOptimize(grid.rows);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ArmedViewAdmissionRecheck)->Unit(benchmark::kMillisecond);

// Range 0: the device view admitting every source; 1: the armed-only view.
void BM_AdmittedSources(benchmark::State& state)
{
    Platform& platform = StartPlatform();
    const auto armedOnly = ArmedOnly(platform.dorvan);
    const DeviceGridRows::RowFilter filter = state.range(0) == 0 ? DeviceGridRows::RowFilter(&AcceptAll) : armedOnly;
    DeviceGridRows grid(*platform.directory, platform.dorvan);
    grid.BuildByTree(filter);
    bool same = true;
    for (auto _ : state)
        same = grid.AdmittedSources(filter) == grid.BuiltSources();
    if (!same)
        state.SkipWithError("the admitted sources differ from the built ones");
    state.counters["rows"] = static_cast<double>(grid.rows.size());
}
BENCHMARK(BM_AdmittedSources)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_GridRebuildOrderedByState(benchmark::State& state)
{
    Platform& platform = StartPlatform();
    for (auto _ : state) {
        DeviceGridRows grid(*platform.directory, platform.dorvan);
        grid.BuildByTree(&AcceptAll);
        grid.OrderByState();
        benchmark::DoNotOptimize(grid.BuildItems());
    }
}
BENCHMARK(BM_GridRebuildOrderedByState)->Unit(benchmark::kMillisecond);

// The grid's rows with their cells' states, built once for the tile benches.
DeviceGridRows& BuiltRows()
{
    static std::unique_ptr<DeviceGridRows> grid;
    if (!grid) {
        Platform& platform = StartPlatform();
        grid = std::make_unique<DeviceGridRows>(*platform.directory, platform.dorvan);
        grid->BuildByTree(&AcceptAll);
        grid->BuildItems();
        for (tagDeviceInfoList& row : grid->rows)
            if (auto head = row.cells.find(0); head != row.cells.end())
                head->second.expanded = 1;
    }
    return *grid;
}

// The grid's area of a 1280 x 1024 window.
constexpr RECT kTileArea = {290, 91, 1266, 796};

void BM_TileBoardTreeViewAllOpen(benchmark::State& state)
{
    DeviceGridRows& grid = BuiltRows();
    tagTilePages pages;
    for (auto _ : state)
        pages = LayoutTileBoard(grid.rows, kTileArea, true);
    state.counters["pages"] = pages.pageCount;
}
BENCHMARK(BM_TileBoardTreeViewAllOpen)->Unit(benchmark::kMillisecond);

void BM_TileBoardArmedView(benchmark::State& state)
{
    DeviceGridRows& grid = BuiltRows();
    tagTilePages pages;
    for (auto _ : state)
        pages = LayoutTileBoard(grid.rows, kTileArea, false);
    state.counters["pages"] = pages.pageCount;
}
BENCHMARK(BM_TileBoardArmedView)->Unit(benchmark::kMillisecond);

// One alarm event of the last device: its records found in grid order and
// each of its cells asked its arm and alarm state, as the window does.
void BM_OneDeviceEvent(benchmark::State& state)
{
    Platform& platform = StartPlatform();
    DeviceGridRows& grid = BuiltRows();
    const std::string id = grid.rows.back().deviceId;
    for (auto _ : state) {
        int asked = 0;
        for (tagDeviceInfoList& row : grid.rows) {
            if (id != row.deviceId)
                continue;
            for (auto& [key, cell] : row.cells) {
                char armed = 0;
                char alarm = 0;
                platform.dorvan->GetAlarmState(row.deviceId, row.channel, cell.alarmKind, &armed, 1);
                platform.dorvan->GetChannelAlarmState(row.deviceId, row.channel, cell.alarmKind, &alarm, 1);
                cell.armed = armed;
                cell.alarmState = alarm;
                ++asked;
            }
        }
        benchmark::DoNotOptimize(asked);
    }
}
BENCHMARK(BM_OneDeviceEvent)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
