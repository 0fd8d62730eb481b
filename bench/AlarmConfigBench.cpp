// Alarm configuration: saving and loading 256 tasks of 64 sources and 1,999
// relations of 4 channels as the XML document and as the binary files (the
// binary slot header holds 256 records), and the engine's worker draining a
// burst of 10,000 alarm events, one per cycle.

#include "alarm/engine/AlarmEngine.h"
#include "alarm/engine/AlarmEngineCodes.h"
#include "alarm/engine/AlarmFileInOut.h"
#include "alarm/engine/AlarmRelateFileInOut.h"
#include "alarm/engine/AlarmText.h"
#include "alarm/engine/AlarmXmlFile.h"
#include "core/context/OrgFlags.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>

namespace {

struct Configuration
{
    AlarmTaskMap tasks;
    AlarmRelateList relations;
};

const Configuration& Large()
{
    static const Configuration config = [] {
        Configuration c;
        for (int t = 1; t <= 256; ++t) {
            tagAlarmTask task;
            task.id = t;
            std::swprintf(task.name, 32, L"Task %d", t);
            for (int s = 0; s < 64; ++s) {
                tagAlarmParam source;
                source.id = ((t - 1) * 64 + s) % 9999 + 1;
                std::snprintf(source.devid, sizeof(source.devid), "DEV%05d", t * 100 + s);
                std::snprintf(source.devname, sizeof(source.devname), "Device %d", s);
                std::snprintf(source.chlname, sizeof(source.chlname), "Channel %d", s);
                source.chlindex = s;
                source.devtype = 3;
                source.alarmtype = 0x7;
                source.valid = 0x7;
                task.channels.push_back(source);
            }
            c.tasks[t] = task;
        }
        for (int r = 1; r <= 1999; ++r) {
            tagAlarmRelate relation;
            relation.id = r;
            std::snprintf(relation.devid, sizeof(relation.devid), "DEV%05d", r);
            relation.devtype = 3;
            relation.alarmtype = 3;
            for (int k = 1; k <= 4; ++k) {
                tagRelateChannel channel;
                channel.id = k;
                std::snprintf(channel.devid, sizeof(channel.devid), "CAM%05d", r * 4 + k);
                std::snprintf(channel.point, sizeof(channel.point), "%d", k);
                relation.channels.push_back(channel);
            }
            c.relations.push_back(relation);
        }
        return c;
    }();
    return config;
}

std::filesystem::path Folder()
{
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / "alarm_config_bench";
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

void XmlSave(benchmark::State& state)
{
    const std::string path = (Folder() / "bench.kalarm").string();
    CAlarmXmlFile codec;
    codec.SetLists(Large().tasks, {}, {}, Large().relations);
    for (auto _ : state)
        benchmark::DoNotOptimize(codec.SaveFile(path.c_str()));
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(XmlSave)->Unit(benchmark::kMillisecond);

void XmlLoad(benchmark::State& state)
{
    const std::string path = (Folder() / "bench.kalarm").string();
    CAlarmXmlFile codec;
    codec.SetLists(Large().tasks, {}, {}, Large().relations);
    codec.SaveFile(path.c_str());
    for (auto _ : state) {
        CAlarmXmlFile reader;
        benchmark::DoNotOptimize(reader.LoadFile(path.c_str()));
    }
}
BENCHMARK(XmlLoad)->Unit(benchmark::kMillisecond);

template <class File, class Container>
void SaveBinary(const std::filesystem::path& path, const Container& data)
{
    File file;
    file.m_nMode = kFileModeWrite;
    file.Open(path.wstring().c_str(), L"wb+");
    file.StageFrom(data);
    file.Save();
    file.Close();
}

template <class File, class Container>
void LoadBinary(const std::filesystem::path& path, Container& data)
{
    File file;
    file.m_nMode = kFileModeRead;
    file.Open(path.wstring().c_str(), L"rb+");
    if (file.Load())
        file.CommitTo(data);
    file.Close();
}

void BinarySave(benchmark::State& state)
{
    for (auto _ : state) {
        SaveBinary<CAlarmFileInOut>(Folder() / "bench.kavoa", Large().tasks);
        SaveBinary<CAlarmRelateFileInOut>(Folder() / "bench-Relation.kavoa", Large().relations);
    }
}
BENCHMARK(BinarySave)->Unit(benchmark::kMillisecond);

void BinaryLoad(benchmark::State& state)
{
    SaveBinary<CAlarmFileInOut>(Folder() / "bench.kavoa", Large().tasks);
    SaveBinary<CAlarmRelateFileInOut>(Folder() / "bench-Relation.kavoa", Large().relations);
    for (auto _ : state) {
        AlarmTaskMap tasks;
        AlarmRelateList relations;
        LoadBinary<CAlarmFileInOut>(Folder() / "bench.kavoa", tasks);
        LoadBinary<CAlarmRelateFileInOut>(Folder() / "bench-Relation.kavoa", relations);
        benchmark::DoNotOptimize(tasks.size() + relations.size());
    }
}
BENCHMARK(BinaryLoad)->Unit(benchmark::kMillisecond);

void AlarmEventBurst(benchmark::State& state)
{
    orgLoaded = true;
    CAlarmEngine engine;
    tagAlarmCommand event{};
    event.type = kCmdAlarmEvent;
    event.param1 = 3;
    std::strcpy(event.deviceId, "D1");
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            event.channel = i % 16;
            engine.PushAlarmEvent(event);
        }
        int cycles = 0;
        while (engine.RunCycle())
            ++cycles;
        benchmark::DoNotOptimize(cycles);
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(AlarmEventBurst)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
