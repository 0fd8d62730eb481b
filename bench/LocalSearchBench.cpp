// Searching 30 day folders of 2,000 local recordings each: rows per second
// of the worker's walk, and the interface thread's share per row (taking a
// queued row off the worker's queue).

#include "playback/LocalSearchWorker.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <deque>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <map>
#include <mutex>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Job uses this as the last day of March 2026 as well, so it has to stay between 1 and 31.
constexpr int kDays = 30;
constexpr int kFilesPerDay = 2000;

// The first call writes the files and later calls return the same path. Job makes that call ahead
// of both timing loops, so the writing is not timed.
const fs::path& Root()
{
    static const fs::path root = [] {
        const fs::path folder = fs::temp_directory_path() / ("localsearch_bench_" + std::to_string(getpid()));
        for (int day = 1; day <= kDays; ++day)
        {
            char name[16];
            std::snprintf(name, sizeof name, "202603%02d", day);
            const fs::path dayFolder = folder / "admin" / name;
            fs::create_directories(dayFolder);
            for (int i = 0; i < kFilesPerDay; ++i)
            {
                char file[96];
                // Twenty device ids and four channels take turns, and the file number is the time
                // in seconds: file 43 becomes DEV03, channel 3, 000043-000043. DEV03, the device
                // Job asks for, thus names 100 files of each day.
                std::snprintf(file, sizeof file, "North(1)_Gate(DEV%02d)_Ch(%d)_%02d%02d%02d-%02d%02d%02d.dav", i % 20,
                              i % 4, i / 3600 % 24, i / 60 % 60, i % 60, i / 3600 % 24, i / 60 % 60, i % 60);
                std::ofstream(dayFolder / file, std::ios::binary) << "x";
            }
        }
        return folder;
    }();
    return root;
}

struct tagCleanup
{
    // The path is put together again instead of asking Root, which would write the whole tree if
    // no benchmark had, and whose static path is destroyed before this object.
    ~tagCleanup()
    {
        std::error_code ignored;
        fs::remove_all(fs::temp_directory_path() / ("localsearch_bench_" + std::to_string(getpid())), ignored);
    }
} g_cleanup;

class CQueueSink : public ILocalSearchSink
{
public:
    void OnLocalRow(const tagLocalSearchRow& row) override
    {
        std::lock_guard<std::mutex> hold(lock);
        queue.push_back(row);
    }
    void OnLocalSearchOver(int, bool) override {}
    std::mutex lock;
    std::deque<tagLocalSearchRow> queue;
};

tagLocalSearchJob Job()
{
    tagLocalSearchJob job;
    job.roots[LOCAL_KIND_RECORD] = CString(Root().wstring().c_str());
    job.cond.fileKind = LOCAL_KIND_RECORD;
    job.cond.treeKind = LOCAL_TREE_DEVICE;
    job.cond.deviceId = L"DEV03";
    job.cond.user = L"admin";
    job.cond.start = LocalTimeOf({2026, 3, 1, 0, 0, 0});
    job.cond.end = LocalTimeOf({2026, 3, kDays, 23, 59, 59});
    return job;
}

void BM_SearchThirtyDays(benchmark::State& state)
{
    const tagLocalSearchJob job = Job();
    std::atomic<bool> stop{false};
    int64_t rows = 0;
    for (auto _ : state)
    {
        // Each pass starts with an empty queue; building and freeing it is part of the measured
        // time.
        CQueueSink sink;
        CLocalSearchScan scan(job, sink, stop);
        rows += scan.SearchDays();
    }
    state.counters["rows/s"] = benchmark::Counter(static_cast<double>(rows), benchmark::Counter::kIsRate);
    state.counters["files/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kDays * kFilesPerDay, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SearchThirtyDays)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TakeRowOnInterfaceThread(benchmark::State& state)
{
    const tagLocalSearchJob job = Job();
    std::atomic<bool> stop{false};
    CQueueSink sink;
    CLocalSearchScan scan(job, sink, stop);
    scan.SearchDays();
    const std::deque<tagLocalSearchRow> rows = sink.queue;
    std::map<DWORD_PTR, CString> paths;
    for (auto _ : state)
    {
        std::deque<tagLocalSearchRow> taken;
        {
            std::lock_guard<std::mutex> hold(sink.lock);
            // The timed part includes this copy, which gives every pass the same rows to take.
            sink.queue = rows;
            taken.swap(sink.queue);
        }
        // Keys restart at 1 in each pass, so from the second pass on the map's entries are
        // overwritten and it stops growing.
        DWORD_PTR data = 0;
        for (const tagLocalSearchRow& row : taken)
            paths[++data] = row.path;
        benchmark::DoNotOptimize(paths);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(rows.size()));
}
BENCHMARK(BM_TakeRowOnInterfaceThread)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
