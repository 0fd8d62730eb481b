// Alarm centre device grid over generated worlds of N devices (the argument:
// 100 and 1,000) with 16 channels and 4 alarm inputs each and N / 20 alarm
// hosts of 64 zones, every fourth device and host armed. Each path is timed
// against an anchor doing the same work over a flat array of the same
// sources made before the timer (the same device-service questions, the
// same output), so the ratio shows the cost of the grid's own model and the
// growth from 1x to 10x shows a path that grows faster than its work:
//
//   BM_GridRebuild          rows in tree order, then the list items with every
//                           cell's alarm and arm state asked (a whole rebuild)
//   BM_GridWalk             the walk over the organisation a rebuild in slices
//                           does at once in its first slice (no anchor; 5,000
//                           devices too, the large login's 80,000 channels)
//   BM_AdmittedAll/Armed    the sources the view admits listed again and
//                           compared with those the grid was built with (the
//                           1 s re-check), every source admitted or the armed
//                           ones only
//   BM_OrderByName/State    the orders of the menu over the built rows
//   BM_TileBoardTree/Armed  every tile laid out on pages in the tree view with
//                           every group open, and in the armed view
//   BM_OneDeviceEvent       an alarm of the last device's last channel raised
//                           and ended through the alarm centre window itself
//                           (its rows found by the window's index, the cell's
//                           image set in its list, the arm state asked), against
//                           the same two images set and the same question asked
//
// Everything runs under the program's own entry, so with its allocator settings.

#include "alarm/centre/AlarmDlg.h"
#include "alarm/centre/DeviceGridRows.h"
#include "alarm/centre/TileBoard.h"
#include "bench/Ratios.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/DorvanRecords.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/World.h"
#include "platform/dorvan/WorldGenerator.h"
#include "platform/win/AppEntry.h"
#include "testsupport/TestContext.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr int kZones = 64;
// The grid's area of a 1280 x 1024 window.
constexpr RECT kTileArea = {290, 91, 1266, 796};
constexpr int kKindsOfChannel[] = {3, 1, 4};
constexpr int kIdmsCodes[] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 200, 201, 202, 203,
                              204, 205, 206, 207, 208, 209, 210, 211, 300, 301, 400, 401};

int AcceptAll(const char*, int, int)
{
    return 0;
}

// The armed-only view's admission: a source while one of its kinds (motion,
// cover, video loss; an input's external alarm) is armed.
DeviceGridRows::RowFilter ArmedOnly(IDorvan* dorvan)
{
    return [dorvan](const char* id, int channel, int rowType) {
        static constexpr int kInputKinds[] = {2};
        const std::span<const int> kinds = rowType == GRID_ROW_ALARM_INPUT ? std::span<const int>(kInputKinds)
                                                                            : std::span<const int>(kKindsOfChannel);
        char armed = 0;
        for (int kind : kinds) {
            dorvan->GetAlarmState(id, channel, kind, &armed, 1);
            if (armed)
                return 0;
        }
        return -1;
    };
}

// A source of the grid as the anchors keep it: plain fields in one array.
struct tagFlatSource
{
    int rowType = 0;
    int firstRow = 0;
    std::string deviceId;
    std::string blockName;
    int channel = 0;
};

// A tile as the tile anchors keep it.
struct tagFlatTile
{
    int rowType = 0;
    int alarmKind = 0;
    int alarmState = 0;
    int armed = 0;
    int selected = 0;
    int expanded = 0;
    int tileData[5] = {0, 0, 0, 0, -1};
};

// A generated world on its own device service, logged in, with its
// directory, the grid built over it once (rows, items and every head tile
// open) and the anchors' flat arrays of the same sources and tiles.
struct tagGridPlatform
{
    std::shared_ptr<CSimWorld> world;
    IDorvan* dorvan = nullptr;
    std::unique_ptr<COrganizationDirectory> directory;
    std::unique_ptr<DeviceGridRows> built;
    std::vector<tagFlatSource> sources;
    std::vector<GridSourceKey> keys;
    std::vector<tagFlatTile> tiles;
    std::string lastDevice;
    int lastChannel = 0;
};

void ArmEveryFourth(tagGridPlatform& platform, int hosts)
{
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
    for (int h = 0; h < hosts; h += 4) {
        TreeArmRecord record{};
        std::snprintf(record.deviceId, sizeof(record.deviceId), "BH%d", h);
        record.channel = -1;
        record.alarmCode = 2;
        record.deviceClass = 2;
        record.on = true;
        platform.dorvan->SetArming(&record, 1);
    }
}

std::unique_ptr<tagGridPlatform> MakePlatform(int devices)
{
    auto platform = std::make_unique<tagGridPlatform>();
    platform->world = std::make_shared<CSimWorld>();
    tagSimWorldShape shape;
    shape.devices = devices;
    shape.channelsPerDevice = 16;
    GenerateWorld(*platform->world, shape);
    const int hosts = devices / 20;
    for (int h = 0; h < hosts; ++h) {
        tagSimAlarmHost host;
        host.id = "BH" + std::to_string(h);
        host.name = "Host " + std::to_string(h);
        host.departmentId = 1;
        for (int z = 0; z < kZones; ++z)
            host.zones.push_back({z, "Zone " + std::to_string(z), 900000 + h * kZones + z});
        platform->world->SetAlarmHost(host);
    }
    tagDorvanSettings settings;
    settings.answerDelayMs = 0;
    settings.frameRate = 0;
    settings.manualSteps = true;
    DorvanSetSettings(settings);
    DorvanUseWorld(platform->world);
    platform->dorvan = CreateDorvan();
    tagLogicMsg login = MakeLogicMsg(DORVAN_LOGIN);
    login.SetText(304, 768, "admin");
    login.SetText(310, 762, "admin");
    platform->dorvan->PostRequest(&login);
    DorvanRunPending(platform->dorvan);
    IDorvan* dorvan = platform->dorvan;
    platform->directory = std::make_unique<COrganizationDirectory>([dorvan] { return dorvan; });
    platform->directory->Reload();
    ArmEveryFourth(*platform, hosts);

    platform->built = std::make_unique<DeviceGridRows>(*platform->directory, platform->dorvan);
    platform->built->BuildByTree(&AcceptAll);
    platform->built->BuildItems();
    for (tagDeviceInfoList& row : platform->built->rows) {
        std::string name;
        switch (row.rowType) {
        case GRID_ROW_HOST:
        case GRID_ROW_ZONE: name = platform->directory->FindAlarmHost(row.deviceId)->hostName; break;
        default: name = platform->directory->FindDevice(row.deviceId)->deviceName; break;
        }
        platform->sources.push_back({row.rowType, row.firstRow, row.deviceId, name, row.channel});
        for (auto& [key, cell] : row.cells) {
            if (key == 0)
                cell.expanded = 1;
            platform->tiles.push_back(
                {row.rowType, cell.alarmKind, cell.alarmState, cell.armed, cell.selected, cell.expanded, {0, 0, 0, 0, -1}});
        }
        if (row.rowType == GRID_ROW_CHANNEL) {
            platform->lastDevice = row.deviceId;
            platform->lastChannel = row.channel;
        }
    }
    platform->keys = platform->built->BuiltSources();
    return platform;
}

tagGridPlatform& PlatformOf(benchmark::State& state)
{
    static std::map<int64_t, std::unique_ptr<tagGridPlatform>> platforms;
    std::unique_ptr<tagGridPlatform>& platform = platforms[state.range(0)];
    if (!platform)
        platform = MakePlatform(static_cast<int>(state.range(0)));
    return *platform;
}

// The armed state a cell of a device row shows, asked as the grid asks it.
int AskCell(IDorvan* dorvan, const char* id, int channel, int kind, int deviceClass)
{
    char state = 0;
    dorvan->GetChannelAlarmState(id, channel, kind, &state, deviceClass);
    if (state != 0)
        return GridAlarmImage(kind);
    dorvan->GetAlarmState(id, channel, kind, &state, deviceClass);
    return state != 0 ? GridArmedImage(kind) : GridDisarmedImage(kind);
}

void BM_GridRebuild(benchmark::State& state)
{
    tagGridPlatform& platform = PlatformOf(state);
    size_t cells = 0;
    for (auto _ : state) {
        DeviceGridRows grid(*platform.directory, platform.dorvan);
        grid.BuildByTree(&AcceptAll);
        GridItems items = grid.BuildItems();
        cells = items.cells.size();
        benchmark::DoNotOptimize(items);
    }
    state.counters["cells"] = static_cast<double>(cells);
}

void BM_GridWalk(benchmark::State& state)
{
    tagGridPlatform& platform = PlatformOf(state);
    for (auto _ : state) {
        DeviceGridRows grid(*platform.directory, platform.dorvan);
        grid.BeginBuildByTree();
        benchmark::DoNotOptimize(grid.rows.size());
    }
}

void BM_FlatGridRebuild(benchmark::State& state)
{
    tagGridPlatform& platform = PlatformOf(state);
    size_t cells = 0;
    for (auto _ : state) {
        GridItems items;
        for (const tagFlatSource& source : platform.sources) {
            const char* id = source.deviceId.c_str();
            const int b = source.firstRow;
            switch (source.rowType) {
            case GRID_ROW_RECORDER:
            case GRID_ROW_IPC:
                for (int i = 0; i < kDeviceBlockRows; ++i)
                    items.items.push_back({b + i, i == 0 ? CString(source.blockName.c_str()) : CString(),
                                           i == 0 && platform.directory->GetDeviceState(id) ? 0 : 14,
                                           L"Moving Detect", L"", b});
                break;
            case GRID_ROW_HOST:
                items.items.push_back({b, CString(source.blockName.c_str()),
                                       platform.directory->GetAlarmHostState(id) ? 0 : 14, L"Arm", L"", b});
                break;
            case GRID_ROW_CHANNEL:
                for (int kind : kKindsOfChannel)
                    items.cells.push_back({b + GridKindRow(kind), source.channel + 2,
                                           AskCell(platform.dorvan, id, source.channel, kind, 1)});
                break;
            case GRID_ROW_ALARM_INPUT:
                items.cells.push_back({b + 3, source.channel + 2, AskCell(platform.dorvan, id, source.channel, 2, 1)});
                break;
            case GRID_ROW_ZONE: {
                char state = 0;
                platform.dorvan->GetAnyAlarmState(id, source.channel, -1, &state);
                items.cells.push_back({b, source.channel % kZonesPerGroup + 2, AskCell(platform.dorvan, id, -1, 2, 2)});
                items.cells.push_back({b + 1, source.channel % kZonesPerGroup + 2, state ? 20 : 21});
                break;
            }
            default: break;
            }
        }
        cells = items.cells.size();
        benchmark::DoNotOptimize(items);
    }
    state.counters["cells"] = static_cast<double>(cells);
}

// The 1 s re-check: the sources admitted now against those built.
void AdmittedAgain(benchmark::State& state, const DeviceGridRows::RowFilter& filter)
{
    tagGridPlatform& platform = PlatformOf(state);
    DeviceGridRows grid(*platform.directory, platform.dorvan);
    grid.BuildByTree(filter);
    bool same = true;
    for (auto _ : state)
        same = grid.AdmittedSources(filter) == grid.BuiltSources();
    if (!same)
        state.SkipWithError("the admitted sources differ from the built ones");
    state.counters["sources"] = static_cast<double>(grid.BuiltSources().size());
}

void FlatAdmittedAgain(benchmark::State& state, const DeviceGridRows::RowFilter& filter)
{
    tagGridPlatform& platform = PlatformOf(state);
    std::vector<GridSourceKey> built;
    for (const tagFlatSource& source : platform.sources)
        if (filter(source.deviceId.c_str(), source.channel, source.rowType) >= 0)
            built.push_back({source.rowType, source.deviceId, source.channel});
    bool same = true;
    for (auto _ : state) {
        std::vector<GridSourceKey> admitted;
        admitted.reserve(built.size());
        for (const tagFlatSource& source : platform.sources)
            if (filter(source.deviceId.c_str(), source.channel, source.rowType) >= 0)
                admitted.push_back({source.rowType, source.deviceId, source.channel});
        same = admitted == built;
    }
    benchmark::DoNotOptimize(same);
    state.counters["sources"] = static_cast<double>(built.size());
}

void BM_AdmittedAll(benchmark::State& state)
{
    AdmittedAgain(state, &AcceptAll);
}

void BM_FlatAdmittedAll(benchmark::State& state)
{
    FlatAdmittedAgain(state, &AcceptAll);
}

void BM_AdmittedArmed(benchmark::State& state)
{
    AdmittedAgain(state, ArmedOnly(PlatformOf(state).dorvan));
}

void BM_FlatAdmittedArmed(benchmark::State& state)
{
    FlatAdmittedAgain(state, ArmedOnly(PlatformOf(state).dorvan));
}

// An order of the menu over a fresh copy of the built rows, made outside the
// timer: every ordering starts from rows as a build lays them out in memory
// (a copy assigned over the last ordering's rows would reuse its nodes in
// that ordering's order, so each iteration would walk memory more scattered
// than the one before).
template <class Order>
void Ordered(benchmark::State& state, Order order)
{
    tagGridPlatform& platform = PlatformOf(state);
    DeviceGridRows grid(*platform.directory, platform.dorvan);
    for (auto _ : state) {
        state.PauseTiming();
        grid.rows.clear();
        grid.rows = platform.built->rows;
        state.ResumeTiming();
        order(grid);
    }
    state.counters["rows"] = static_cast<double>(grid.rows.size());
}

void BM_OrderByName(benchmark::State& state)
{
    Ordered(state, [](DeviceGridRows& grid) { benchmark::DoNotOptimize(grid.OrderByName()); });
}

void BM_OrderByState(benchmark::State& state)
{
    Ordered(state, [](DeviceGridRows& grid) { grid.OrderByState(); });
}

// The anchors of the orders: the sources stably sorted by their block's key
// (its name, or its armed count asked as the grid asks it, most first), then
// each block numbered.
template <class Key>
void FlatOrdered(const tagGridPlatform& platform, const std::vector<Key>& blockKeys)
{
    std::vector<size_t> order(platform.sources.size());
    std::vector<int> firstRows(order.size());
    for (size_t index = 0; index < order.size(); ++index)
        order[index] = index;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return blockKeys[a] < blockKeys[b]; });
    int row = 0;
    for (size_t index = 0; index < order.size(); ++index) {
        if (index > 0 && platform.sources[order[index]].firstRow != platform.sources[order[index - 1]].firstRow)
            row += kDeviceBlockRows;
        firstRows[index] = row;
    }
    benchmark::DoNotOptimize(firstRows.data());
}

void BM_FlatOrderByName(benchmark::State& state)
{
    tagGridPlatform& platform = PlatformOf(state);
    for (auto _ : state) {
        std::vector<std::string> names;
        names.reserve(platform.sources.size());
        for (const tagFlatSource& source : platform.sources)
            names.push_back(source.blockName);
        FlatOrdered(platform, names);
    }
}

void BM_FlatOrderByState(benchmark::State& state)
{
    tagGridPlatform& platform = PlatformOf(state);
    for (auto _ : state) {
        // Each source's armed kinds, added up per block.
        std::vector<int> counts(platform.sources.size());
        size_t blockStart = 0;
        int blockCount = 0;
        for (size_t index = 0; index <= platform.sources.size(); ++index) {
            if (index == platform.sources.size() ||
                (index > 0 && platform.sources[index].firstRow != platform.sources[index - 1].firstRow)) {
                std::fill(counts.begin() + static_cast<std::ptrdiff_t>(blockStart),
                          counts.begin() + static_cast<std::ptrdiff_t>(index), -blockCount);
                blockStart = index;
                blockCount = 0;
            }
            if (index == platform.sources.size())
                break;
            const tagFlatSource& source = platform.sources[index];
            const char* id = source.deviceId.c_str();
            char armed = 0;
            switch (source.rowType) {
            case GRID_ROW_CHANNEL:
                for (int kind : kKindsOfChannel) {
                    platform.dorvan->GetAlarmState(id, source.channel, kind, &armed, 1);
                    blockCount += armed != 0;
                }
                break;
            case GRID_ROW_ALARM_INPUT:
                platform.dorvan->GetAlarmState(id, source.channel, 2, &armed, 1);
                blockCount += armed != 0;
                break;
            case GRID_ROW_ZONE:
                platform.dorvan->GetAlarmState(id, -1, 2, &armed, 2);
                blockCount += armed != 0;
                break;
            default: break;
            }
        }
        FlatOrdered(platform, counts);
    }
}

void BM_TileBoardTree(benchmark::State& state)
{
    tagGridPlatform& platform = PlatformOf(state);
    tagTilePages pages;
    for (auto _ : state)
        pages = LayoutTileBoard(platform.built->rows, kTileArea, true, kTileCellWidth);
    state.counters["pages"] = pages.pageCount;
}

void BM_TileBoardArmed(benchmark::State& state)
{
    tagGridPlatform& platform = PlatformOf(state);
    tagTilePages pages;
    for (auto _ : state)
        pages = LayoutTileBoard(platform.built->rows, kTileArea, false, kTileCellWidth);
    state.counters["pages"] = pages.pageCount;
}

// The tile board's placement over the flat tiles.
tagTilePages FlatTileBoard(std::vector<tagFlatTile>& tiles, bool treeView)
{
    const tagTileGrid grid =
        TileGridOf(kTileArea.right - kTileArea.left, kTileArea.bottom - kTileArea.top, kTileCellWidth);
    int page = 1;
    int column = 0;
    int line = 0;
    int placed = 0;
    bool groupOpen = false;
    for (tagFlatTile& tile : tiles) {
        const bool head = tile.alarmKind == kTileKindHead;
        bool place;
        if (treeView) {
            place = head || groupOpen;
            if (head)
                groupOpen = tile.expanded != 0;
        } else {
            place = !head && tile.rowType != GRID_ROW_HOST && tile.rowType != GRID_ROW_RECORDER &&
                    (tile.armed != 0 || tile.alarmState != 0);
        }
        tile.tileData[4] = -1;
        if (!place)
            continue;
        const int left = kTileArea.left + column * grid.cellWidth;
        const int top = kTileArea.top + line * grid.cellHeight;
        tile.tileData[0] = left;
        tile.tileData[1] = top;
        tile.tileData[2] = left + grid.cellWidth;
        tile.tileData[3] = top + grid.cellHeight;
        tile.tileData[4] = page;
        ++placed;
        if (++column == grid.columns) {
            column = 0;
            if (++line == grid.rows) {
                line = 0;
                ++page;
            }
        }
    }
    tagTilePages pages;
    pages.pageCount = placed == 0 ? -1 : (column == 0 && line == 0 ? page - 1 : page);
    return pages;
}

void BM_FlatTileBoardTree(benchmark::State& state)
{
    tagGridPlatform& platform = PlatformOf(state);
    tagTilePages pages;
    for (auto _ : state)
        pages = FlatTileBoard(platform.tiles, true);
    state.counters["pages"] = pages.pageCount;
}

void BM_FlatTileBoardArmed(benchmark::State& state)
{
    tagGridPlatform& platform = PlatformOf(state);
    tagTilePages pages;
    for (auto _ : state)
        pages = FlatTileBoard(platform.tiles, false);
    state.counters["pages"] = pages.pageCount;
}

// The alarm centre window over the context's directory, showing the devices
// of one platform: made in main and gone before the application object.
struct tagGridWindow
{
    CTestContext context = CTestContextBuilder().Directory().Build();
    CAlarmDlg dlg;
    int64_t shown = 0;

    tagGridWindow() { dlg.Create(CAlarmDlg::IDD, nullptr); }
    ~tagGridWindow() { dlg.DestroyWindow(); }

    // The window's grid rebuilt over the platform's world when it shows another.
    tagGridPlatform& Show(benchmark::State& state)
    {
        tagGridPlatform& platform = PlatformOf(state);
        if (shown != state.range(0)) {
            shown = state.range(0);
            context->m_dorvan = platform.dorvan;
            GetOrgDirectory(context.get())->Reload();
            dlg.ResetView();
        }
        return platform;
    }
};

tagGridWindow* g_window = nullptr;

void BM_OneDeviceEvent(benchmark::State& state)
{
    tagGridPlatform& platform = g_window->Show(state);
    const char* id = platform.lastDevice.c_str();
    for (auto _ : state) {
        g_window->dlg.UpdateAlarmCell(id, platform.lastChannel, 1, 3, 1);
        g_window->dlg.UpdateAlarmCell(id, platform.lastChannel, 2, 3, 1);
    }
    state.counters["items"] = g_window->dlg.m_deviceGrid.GetItemCount();
}

void BM_OneCellSet(benchmark::State& state)
{
    tagGridPlatform& platform = g_window->Show(state);
    const char* id = platform.lastDevice.c_str();
    const int row = g_window->dlg.m_deviceRows->RowsOf(id).front()->firstRow;
    for (auto _ : state) {
        g_window->dlg.m_deviceGrid.SetItem(row, platform.lastChannel + 2, LVIF_IMAGE, nullptr, GridAlarmImage(3), 0,
                                           0, 0);
        char armed = 0;
        platform.dorvan->GetAlarmState(id, platform.lastChannel, 3, &armed, 1);
        g_window->dlg.m_deviceGrid.SetItem(row, platform.lastChannel + 2, LVIF_IMAGE, nullptr,
                                           armed ? GridArmedImage(3) : GridDisarmedImage(3), 0, 0, 0);
    }
}

#define GRID_BENCHMARK(name, unit) BENCHMARK(name)->Arg(100)->Arg(1000)->Unit(unit)
GRID_BENCHMARK(BM_GridRebuild, benchmark::kMillisecond);
GRID_BENCHMARK(BM_FlatGridRebuild, benchmark::kMillisecond);
GRID_BENCHMARK(BM_GridWalk, benchmark::kMillisecond)->Arg(5000);
GRID_BENCHMARK(BM_AdmittedAll, benchmark::kMillisecond);
GRID_BENCHMARK(BM_FlatAdmittedAll, benchmark::kMillisecond);
GRID_BENCHMARK(BM_AdmittedArmed, benchmark::kMillisecond);
GRID_BENCHMARK(BM_FlatAdmittedArmed, benchmark::kMillisecond);
GRID_BENCHMARK(BM_OrderByName, benchmark::kMillisecond);
GRID_BENCHMARK(BM_FlatOrderByName, benchmark::kMillisecond);
GRID_BENCHMARK(BM_OrderByState, benchmark::kMillisecond);
GRID_BENCHMARK(BM_FlatOrderByState, benchmark::kMillisecond);
GRID_BENCHMARK(BM_TileBoardTree, benchmark::kMicrosecond);
GRID_BENCHMARK(BM_FlatTileBoardTree, benchmark::kMicrosecond);
GRID_BENCHMARK(BM_TileBoardArmed, benchmark::kMicrosecond);
GRID_BENCHMARK(BM_FlatTileBoardArmed, benchmark::kMicrosecond);
GRID_BENCHMARK(BM_OneDeviceEvent, benchmark::kMicrosecond);
GRID_BENCHMARK(BM_OneCellSet, benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    return AfxRunWithWindows(argc, argv, [](int count, char** args) {
        auto window = std::make_unique<tagGridWindow>();
        g_window = window.get();
        const int result = benchratios::RunWithRatios(count, args,
                                                      {{"BM_GridRebuild", "BM_FlatGridRebuild"},
                                                       {"BM_AdmittedAll", "BM_FlatAdmittedAll"},
                                                       {"BM_AdmittedArmed", "BM_FlatAdmittedArmed"},
                                                       {"BM_OrderByName", "BM_FlatOrderByName"},
                                                       {"BM_OrderByState", "BM_FlatOrderByState"},
                                                       {"BM_TileBoardTree", "BM_FlatTileBoardTree"},
                                                       {"BM_TileBoardArmed", "BM_FlatTileBoardArmed"},
                                                       {"BM_OneDeviceEvent", "BM_OneCellSet"}});
        g_window = nullptr;
        return result;
    });
}
