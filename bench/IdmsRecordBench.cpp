// The iDms record file of 1,000 and 10,000 records (3,288 bytes each, 3.3 and
// 33 MB): saving rewrites it whole through the atomic writer in key order;
// loading reads it once, drops nothing (every record is of today) and indexes
// each. Both against BM_AtomicWrite, the atomic writer given the same number
// of bytes ready in memory (what the disk and the sync cost alone): goal, a
// save within 2x of it, and the growth of the save from 1,000 to 10,000 records
// no more than the anchor's own growth (the disk's) allows.

#include "alarm/centre/IdmsRecordFile.h"
#include "bench/Ratios.h"
#include "platform/win/AtomicFile.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

std::filesystem::path BenchFolder()
{
    const auto folder = std::filesystem::temp_directory_path() / ("IdmsRecordBench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    return folder;
}

CIdmsRecordBook FullBook(int records, int64_t now)
{
    CIdmsRecordBook book;
    for (int i = 0; i < records; ++i) {
        char unit[16];
        std::snprintf(unit, sizeof unit, "B-%d", i % 40);
        tagIdmsRecord record = MakeIdmsRecord(nullptr, 0, unit, i % 4, 100 + i % 9, now - i);
        record.operations.resize(kIdmsMaxOperations);
        book.Add(std::move(record));
    }
    return book;
}

void BM_IdmsSave(benchmark::State& state)
{
    const std::filesystem::path folder = BenchFolder();
    const std::string path = (folder / "srv_admin.idms").string();
    const CIdmsRecordBook book = FullBook(static_cast<int>(state.range(0)), std::time(nullptr));
    for (auto _ : state) {
        std::string error;
        if (!book.Save(path, &error))
            state.SkipWithError(error.c_str());
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_IdmsSave)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_IdmsLoad(benchmark::State& state)
{
    const std::filesystem::path folder = BenchFolder();
    const std::string path = (folder / "srv_admin.idms").string();
    const int64_t now = std::time(nullptr);
    FullBook(static_cast<int>(state.range(0)), now).Save(path);
    for (auto _ : state) {
        CIdmsRecordBook book;
        std::string error;
        if (!book.Load(path, now, &error))
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(book.Count());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_IdmsLoad)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_AtomicWrite(benchmark::State& state)
{
    const std::filesystem::path folder = BenchFolder();
    const std::string path = (folder / "plain.bin").string();
    const std::string bytes(4 + static_cast<size_t>(state.range(0)) * kIdmsRecordSize, '\x5a');
    for (auto _ : state) {
        std::string error;
        if (!kavo::CAtomicFile::Write(path, bytes, &error))
            state.SkipWithError(error.c_str());
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_AtomicWrite)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return benchratios::RunWithRatios(argc, argv, {{"BM_IdmsSave", "BM_AtomicWrite"}, {"BM_IdmsLoad", "BM_AtomicWrite"}});
}
