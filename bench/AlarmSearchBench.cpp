// A year of daily alarm record files of 2,000 lines each, searched for one
// device on one day: the search opens only that day's file, so the cost is
// the directory walk over the year plus one file's lines. BM_SearchDayFile
// searches a folder holding one day file of 2,000 and of 20,000 lines; its
// anchor BM_GetlineDayFile reads the same file line by line with getline.

#include "alarm/engine/AlarmSearchWorker.h"
#include "bench/Ratios.h"

#include "platform/win/Time.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

// Seconds since the epoch for an hour of local time, yday days after 1 January 2020. The day goes
// in as a day of January and _mktime64 carries it over: yday 180 gives 181 January, which becomes
// 29 June.
int64_t Local(int yday, int hour)
{
    std::tm t{};
    t.tm_year = 120;
    t.tm_mon = 0;
    t.tm_mday = 1 + yday;
    t.tm_hour = hour;
    // Minus one lets the C library decide whether summer time applies on that date, so the hour
    // stays local wall time all year.
    t.tm_isdst = -1;
    return _mktime64(&t);
}

// The stream closes on return, so the file is complete before a search reads it. The hour wraps at
// 24, so every line stays within the file's day, but past 2,400 lines the times start again from
// 00:00.
void WriteDay(const std::filesystem::path& file, const std::tm& t, int lines)
{
    std::ofstream out(file, std::ios::binary);
    for (int line = 0; line < lines; ++line) {
        char text[256];
        std::snprintf(text, sizeof(text),
                      "Cam%d(D%03d)/tCh1(1)/tx/tVideo Lose/t%04d-%02d-%02d %02d:%02d:%02d/t/t/tA(x)&B(3)&c&d&/t/t/t/t\r\n",
                      line % 50, line % 50, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, (line / 100) % 24, line % 60,
                      line % 60);
        out << text;
    }
}

std::filesystem::path MakeYear()
{
    const auto folder = std::filesystem::temp_directory_path() / ("AlarmSearchBench_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    for (int day = 0; day < 365; ++day) {
        std::tm t{};
        // Noon keeps the date right even if the clock shifts by an hour. 2020 is a leap year, so
        // the 365 files end at 30 December.
        const __time64_t at = Local(day, 12);
        _localtime64_s(&t, &at);
        char name[64];
        std::snprintf(name, sizeof(name), "srv_admin_%04d-%02d-%02d.txt", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
        WriteDay(folder / name, t, 2000);
    }
    return folder;
}

void SearchOneDeviceOneDay(benchmark::State& state)
{
    // Built outside the timed loop, but again for each run the library makes while it settles the
    // iteration count.
    const std::filesystem::path folder = MakeYear();
    tagAlarmSearchConditions c;
    c.scope = 1;
    c.sourceId = "D007";
    c.begin = Local(180, 0);
    // 23:00 plus 3,599 seconds is 23:59:59, the last second of the same day.
    c.end = Local(180, 23) + 3599;
    c.folder = folder.string();
    c.filePrefix = "srv_admin";
    const CAlarmSearchWorker worker(c, CAlarmSearchWorker::KindTexts({}));
    // Stays false, so no search is asked to stop early.
    const std::atomic<bool> stop{false};
    size_t found = 0;
    for (auto _ : state) {
        AlarmSearchResults results;
        std::vector<tagAlarmSearchError> errors;
        worker.SearchRecordFiles(stop, results, errors);
        found = results.size();
        benchmark::DoNotOptimize(results);
    }
    state.counters["found"] = static_cast<double>(found);
    std::filesystem::remove_all(folder);
}
BENCHMARK(SearchOneDeviceOneDay)->Unit(benchmark::kMillisecond);

// One day file of that many lines in a folder of its own.
struct tagDayFolder
{
    std::filesystem::path folder;
    std::filesystem::path file;

    explicit tagDayFolder(int lines)
    {
        // The line count in the name keeps the 2,000 and 20,000 line folders apart, the process id
        // those of parallel runs.
        folder = std::filesystem::temp_directory_path() /
                 ("AlarmSearchDay_" + std::to_string(::getpid()) + "_" + std::to_string(lines));
        std::filesystem::create_directories(folder);
        std::tm t{};
        const __time64_t at = Local(180, 12);
        _localtime64_s(&t, &at);
        char name[64];
        std::snprintf(name, sizeof(name), "srv_admin_%04d-%02d-%02d.txt", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
        file = folder / name;
        WriteDay(file, t, lines);
    }
    ~tagDayFolder() { std::filesystem::remove_all(folder); }
};

void BM_SearchDayFile(benchmark::State& state)
{
    const tagDayFolder day(static_cast<int>(state.range(0)));
    tagAlarmSearchConditions c;
    c.scope = 1;
    c.sourceId = "D007";
    c.begin = Local(180, 0);
    c.end = Local(180, 23) + 3599;
    c.folder = day.folder.string();
    c.filePrefix = "srv_admin";
    const CAlarmSearchWorker worker(c, CAlarmSearchWorker::KindTexts({}));
    const std::atomic<bool> stop{false};
    for (auto _ : state) {
        AlarmSearchResults results;
        std::vector<tagAlarmSearchError> errors;
        worker.SearchRecordFiles(stop, results, errors);
        benchmark::DoNotOptimize(results);
    }
    // Counts lines, not searches, so both sizes and the getline anchor compare as lines per
    // second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SearchDayFile)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

void BM_GetlineDayFile(benchmark::State& state)
{
    const tagDayFolder day(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Opened anew inside the timing, so each round reads from the first line.
        std::ifstream in(day.file, std::ios::binary);
        std::string line;
        size_t bytes = 0;
        while (std::getline(in, line))
            bytes += line.size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GetlineDayFile)->Arg(2000)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // The names must match the registered benchmarks. The search over the year has no anchor and
    // is not paired.
    return benchratios::RunWithRatios(argc, argv, {{"BM_SearchDayFile", "BM_GetlineDayFile"}});
}
