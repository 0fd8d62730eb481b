// The iDms record file of 10,000 records (3,288 bytes each, about 33 MB):
// saving rewrites it whole through the atomic writer in key order; loading
// reads it once, drops nothing (every record is of today) and indexes each.

#include "alarm/centre/IdmsRecordFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

constexpr int kRecords = 10000;

std::filesystem::path BenchFolder()
{
    const auto folder = std::filesystem::temp_directory_path() / ("IdmsRecordBench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

CIdmsRecordBook FullBook(int64_t now)
{
    CIdmsRecordBook book;
    for (int i = 0; i < kRecords; ++i) {
        char unit[16];
        std::snprintf(unit, sizeof unit, "B-%d", i % 40);
        tagIdmsRecord record = MakeIdmsRecord(nullptr, 0, unit, i % 4, 100 + i % 9, now - i);
        record.operations.resize(kIdmsMaxOperations);
        book.Add(std::move(record));
    }
    return book;
}

void SaveTenThousand(benchmark::State& state)
{
    const std::filesystem::path folder = BenchFolder();
    const std::string path = (folder / "srv_admin.idms").string();
    const CIdmsRecordBook book = FullBook(std::time(nullptr));
    for (auto _ : state) {
        std::string error;
        if (!book.Save(path, &error))
            state.SkipWithError(error.c_str());
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove_all(folder);
}
BENCHMARK(SaveTenThousand)->Unit(benchmark::kMillisecond);

void LoadTenThousand(benchmark::State& state)
{
    const std::filesystem::path folder = BenchFolder();
    const std::string path = (folder / "srv_admin.idms").string();
    const int64_t now = std::time(nullptr);
    FullBook(now).Save(path);
    for (auto _ : state) {
        CIdmsRecordBook book;
        std::string error;
        if (!book.Load(path, now, &error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(book.Count());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(LoadTenThousand)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
