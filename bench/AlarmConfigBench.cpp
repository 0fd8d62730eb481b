// Alarm configuration: saving and loading 256 tasks of 64 sources and 1,999
// relations of 4 channels as the XML document and as the binary files (the
// binary slot header holds 256 records), the largest document the editors
// make (its bytes and the memory its load takes), and the engine's worker
// draining a burst of 10,000 alarm events, one per cycle.

#include "alarm/engine/AlarmEngine.h"
#include "alarm/engine/AlarmEngineCodes.h"
#include "alarm/engine/AlarmFileInOut.h"
#include "alarm/engine/AlarmRelateFileInOut.h"
#include "alarm/engine/AlarmText.h"
#include "alarm/engine/AlarmXmlFile.h"
#include "core/context/OrgFlags.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// One set of lists feeds both formats, so the XML and binary timings are taken over identical
// tasks and relations.
struct Configuration
{
    AlarmTaskMap tasks;
    AlarmRelateList relations;
};

const Configuration& Large()
{
    // Built by the first call and shared from then on; callers get a const reference, so no
    // benchmark can alter what a later one saves.
    static const Configuration config = [] {
        Configuration c;
        for (int t = 1; t <= 256; ++t) {
            tagAlarmTask task;
            task.id = t;
            std::swprintf(task.name, 32, L"Task %d", t);
            for (int s = 0; s < 64; ++s) {
                tagAlarmParam source;
                // Ids stay within 1 to 9999 and wrap, since 256 * 64 is 16,384 sources: task 157
                // with s = 15 gives 9999 % 9999 + 1, which is id 1 again.
                source.id = ((t - 1) * 64 + s) % 9999 + 1;
                // Unlike the id, this text is unique to each source: s stays below 100, so tasks
                // cannot overlap. The range runs from DEV00100 to DEV25663.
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
                // Four consecutive numbers a relation with no overlap: relation 1 takes CAM00005
                // to CAM00008, relation 2 starts at CAM00009 and the last ends at CAM08000.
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

// Every text at its full width of the character the document escapes widest
// (a quote takes six bytes).
template <std::size_t N>
void Fill(char (&field)[N])
{
    // N comes from the array itself, so each field is filled to its own size with the last byte
    // kept for the terminator.
    std::memset(field, '"', N - 1);
    field[N - 1] = '\0';
}

void FillName(wchar_t (&name)[32])
{
    // The count is in characters, not bytes: 31 quotes and the terminator fill all 32.
    std::wmemset(name, L'"', 31);
    name[31] = L'\0';
}

// At the editors' bounds: 256 tasks sharing the 9,999 source ids, 256 plans
// each listing every task once, a setting for each of the 8 kinds (the
// TV-wall one with 64 screens) and 1,999 rules of 4 channels, 4 CDS ids, 4
// voice and 4 message targets and 16 wall screens each. Numbers at their
// widest.
struct Largest
{
    AlarmTaskMap tasks;
    AlarmPlanMap plans;
    AlarmGlobalList globals;
    AlarmRelateList relations;
};

const Largest& LargestConfiguration()
{
    static const Largest config = [] {
        Largest c;
        // The lowest 32-bit value, eleven characters in decimal with its sign. It is written as a
        // subtraction because 2147483648 alone does not fit an int.
        constexpr int32_t kWide = -2147483647 - 1;
        // All 256 tasks are made before any source, under keys 0 to 255, so the lookup by s % 256
        // below finds an existing task and adds none.
        for (int t = 0; t < 256; ++t) {
            tagAlarmTask task;
            task.id = t;
            FillName(task.name);
            task.start = task.end = 0xFFFFFFFF;
            c.tasks[t] = task;
        }
        for (int s = 1; s <= 9999; ++s) {
            tagAlarmParam source;
            source.id = s;
            Fill(source.devid);
            Fill(source.devname);
            Fill(source.chlname);
            source.chlindex = source.chlid = source.devtype = source.alarmtype = source.valid = kWide;
            std::memset(source.idmsalarm, 1, sizeof(source.idmsalarm));
            // Deals the sources out in turn. 9,999 is 39 * 256 + 15, so tasks 1 to 15 hold 40
            // sources and the others 39, task 0 included.
            c.tasks[s % 256].channels.push_back(source);
        }
        for (int p = 0; p < 256; ++p) {
            tagAlarmPlan plan;
            plan.id = p;
            FillName(plan.name);
            for (const auto& [id, task] : c.tasks) {
                tagAlarmTask entry = task;
                // A plan entry keeps the task's own fields but not its sources. With them, each of
                // the 256 plans would repeat all 9,999 sources; without, the plans add 65,536
                // short entries.
                entry.channels.clear();
                plan.entries.push_back(entry);
            }
            c.plans[p] = plan;
        }
        for (int kind : {1, 2, 3, 4, 5, 6, 7, -1}) {
            tagAlarmGlobal setting;
            setting.alarmtype = kind;
            Fill(setting.soundFile);
            // The kind is tested in the loop condition, so the loop runs 64 times for kind -1 and
            // not at all for the other seven.
            for (int i = 0; kind == -1 && i < 64; ++i) {
                tagAlarmTvScreen screen;
                screen.devid = kWide;
                screen.chlindex = kWide;
                screen.wndnum = 36;
                setting.screens.push_back(screen);
            }
            c.globals.push_back(setting);
        }
        for (int r = 1; r <= 1999; ++r) {
            tagAlarmRelate relation;
            relation.id = r;
            Fill(relation.devid);
            Fill(relation.devname);
            Fill(relation.chlname);
            relation.chlindex = relation.devtype = relation.alarmtype = relation.nparam2 = kWide;
            // One pass of this loop adds one channel, one CDS id, one voice target and one message
            // target, which keeps all four lists at four entries.
            for (int k = 1; k <= 4; ++k) {
                tagRelateChannel channel;
                channel.id = k;
                Fill(channel.devid);
                Fill(channel.devname);
                Fill(channel.chlname);
                Fill(channel.depname);
                Fill(channel.point);
                channel.chlindex = channel.chlid = channel.devtype = channel.nparam2 = kWide;
                relation.channels.push_back(channel);
                relation.cds.push_back(kWide);
                tagRelateTts tts;
                Fill(tts.ip);
                relation.tts.push_back(tts);
                tagRelateSend send;
                Fill(send.ip);
                Fill(send.telephone);
                relation.send.push_back(send);
            }
            for (int w = 0; w < 16; ++w)
                relation.tvwall.push_back(tagRelateTvWall{0xFFFFFFFF, kWide, 0});
            c.relations.push_back(relation);
        }
        return c;
    }();
    return config;
}

// The most memory the process has held, in bytes.
double PeakBytes()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) * 1024;
    return 0;
}

std::filesystem::path Folder()
{
    // The directory is created on the first call only, and one left by an earlier run is accepted.
    // The benchmarks share it and leave their files there, each save reusing the same name.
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
    // The lists are handed over before the loop, so the timing covers SaveFile alone. Plans and
    // global settings are left empty.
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
    // Writes its own input, so this benchmark also works when a filter leaves XmlSave out.
    codec.SaveFile(path.c_str());
    for (auto _ : state) {
        // A new reader each pass, so no load starts with the lists of the one before; making and
        // destroying it counts in the time.
        CAlarmXmlFile reader;
        benchmark::DoNotOptimize(reader.LoadFile(path.c_str()));
    }
}
BENCHMARK(XmlLoad)->Unit(benchmark::kMillisecond);

// Run alone (--benchmark_filter=XmlLargest) for the peak to be the load's.
void XmlLargest(benchmark::State& state)
{
    const std::string path = (Folder() / "largest.kalarm").string();
    {
        // The inner block destroys this codec before the load begins. The configuration itself is
        // static and stays in memory, so it is part of the peak reported below.
        CAlarmXmlFile codec(std::size_t(1) << 30);
        const Largest& c = LargestConfiguration();
        codec.SetLists(c.tasks, c.plans, c.globals, c.relations);
        // A failed save marks the benchmark as failed with the codec's message, and the timed loop
        // below then makes no pass.
        if (codec.SaveFile(path.c_str()) != kAlarmXmlOk)
            state.SkipWithError(codec.m_szError);
    }
    // Declared outside the loop because each reader is gone by the time the loaded counter is
    // worked out.
    int32_t result = 0;
    for (auto _ : state) {
        CAlarmXmlFile reader;
        result = reader.LoadFile(path.c_str());
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    state.counters["limit"] = static_cast<double>(CAlarmXmlFile::kMaxDocumentBytes);
    state.counters["loaded"] = result == kAlarmXmlOk ? 1 : 0;
    // Can be read after the reader is destroyed, since the high-water mark does not fall when
    // memory is released.
    state.counters["peak"] = PeakBytes();
}
// One fixed pass; otherwise the library would choose the count itself and repeat the load.
BENCHMARK(XmlLargest)->Unit(benchmark::kMillisecond)->Iterations(1);

// Works for both file classes, as they share these calls. The order matters: the mode is set
// before Open, the data is staged before Save writes it, and wb+ empties an existing file first.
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

// The counterpart of SaveBinary, which must have run before, because rb+ does not create a file.
// The container is filled only if Load succeeds; otherwise it stays as the caller passed it. The
// file is closed either way.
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
    // Both files are written before timing starts, so this does not depend on BinarySave having
    // run.
    SaveBinary<CAlarmFileInOut>(Folder() / "bench.kavoa", Large().tasks);
    SaveBinary<CAlarmRelateFileInOut>(Folder() / "bench-Relation.kavoa", Large().relations);
    for (auto _ : state) {
        AlarmTaskMap tasks;
        AlarmRelateList relations;
        LoadBinary<CAlarmFileInOut>(Folder() / "bench.kavoa", tasks);
        LoadBinary<CAlarmRelateFileInOut>(Folder() / "bench-Relation.kavoa", relations);
        // Using both sizes keeps the compiler from dropping the loads as unused.
        benchmark::DoNotOptimize(tasks.size() + relations.size());
    }
}
BENCHMARK(BinaryLoad)->Unit(benchmark::kMillisecond);

void AlarmEventBurst(benchmark::State& state)
{
    // Set before the engine is made and not put back afterwards.
    orgLoaded = true;
    CAlarmEngine engine;
    // The braces zero every field not set below. The one event is reused for the whole burst, with
    // only its channel changing.
    tagAlarmCommand event{};
    event.type = kCmdAlarmEvent;
    event.param1 = 3;
    std::strcpy(event.deviceId, "D1");
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            // Cycles through channels 0 to 15, giving each 625 of the 10,000 events.
            event.channel = i % 16;
            engine.PushAlarmEvent(event);
        }
        int cycles = 0;
        // The cycles run on this thread, as Start is not called here. The pass ends at the first
        // RunCycle that returns false, and pushing and draining are timed together.
        while (engine.RunCycle())
            ++cycles;
        benchmark::DoNotOptimize(cycles);
    }
    // Lets the library report events per second rather than bursts per second.
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(AlarmEventBurst)->Unit(benchmark::kMillisecond);

} // namespace

// Supplies a main that reads the benchmark flags, such as the filter, and runs the benchmarks
// registered above.
BENCHMARK_MAIN();
