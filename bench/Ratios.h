#pragma once

// Figures as ratios against an anchor measured in the same executable and
// the same run: a benchmark and its anchor are run with interleaved
// repetitions (the machine may be loaded), and the ratio of their median real
// times is printed per argument, with the core count and the load.
//
//   int main(int argc, char** argv) { return RunWithRatios(argc, argv, {{"BM_Subject", "BM_Anchor"}}); }

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace benchratios {

struct RatioPair
{
    std::string subject;
    std::string anchor;
};

// Keeps the median real time of every benchmark (its plain time when run
// without repetitions) as the console shows the runs.
class CMedianReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median")
                continue;
            const std::string name = run.run_name.function_name + (run.run_name.args.empty() ? "" : "/" + run.run_name.args);
            if (run.run_type == Run::RT_Aggregate || m_medians.count(name) == 0 || !m_fromMedian[name]) {
                m_medians[name] = run.GetAdjustedRealTime();
                m_fromMedian[name] = run.run_type == Run::RT_Aggregate;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios(const std::vector<RatioPair>& pairs) const
    {
        double load[3] = {};
        FILE* loadFile = std::fopen("/proc/loadavg", "r");
        if (loadFile) {
            if (std::fscanf(loadFile, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3)
                load[0] = load[1] = load[2] = -1;
            std::fclose(loadFile);
        }
        std::printf("\nRatios (median real time against the anchor, same run), %u cores, load %.2f %.2f %.2f:\n",
                    std::thread::hardware_concurrency(), load[0], load[1], load[2]);
        for (const RatioPair& pair : pairs)
            for (const auto& [name, time] : m_medians) {
                if (name.rfind(pair.subject, 0) != 0)
                    continue;
                const std::string rest = name.substr(pair.subject.size());
                if (!rest.empty() && rest[0] != '/')
                    continue;
                const auto anchor = m_medians.find(pair.anchor + rest);
                if (anchor == m_medians.end() || anchor->second <= 0)
                    continue;
                std::printf("  %-44s / %-32s = %6.2fx\n", name.c_str(), (pair.anchor + rest).c_str(),
                            time / anchor->second);
            }
        std::printf("Growth (median real time at the largest argument against the smallest, same run):\n");
        std::set<std::string> grown;
        for (const RatioPair& pair : pairs)
            for (const std::string& name : {pair.subject, pair.anchor})
                if (grown.insert(name).second)
                    PrintGrowth(name);
        std::fflush(stdout);
    }

private:
    // A benchmark run at several single numeric arguments.
    void PrintGrowth(const std::string& name) const
    {
        long smallest = -1;
        long largest = -1;
        double atSmallest = 0;
        double atLargest = 0;
        for (const auto& [run, time] : m_medians) {
            if (run.size() <= name.size() + 1 || run.rfind(name + "/", 0) != 0)
                continue;
            const std::string arg = run.substr(name.size() + 1);
            if (arg.find_first_not_of("0123456789") != std::string::npos)
                continue;
            const long value = std::stol(arg);
            if (smallest < 0 || value < smallest) {
                smallest = value;
                atSmallest = time;
            }
            if (value > largest) {
                largest = value;
                atLargest = time;
            }
        }
        if (smallest <= 0 || largest == smallest || atSmallest <= 0)
            return;
        std::printf("  %-44s %ld -> %ld (%.0fx work): %6.2fx time\n", name.c_str(), smallest, largest,
                    static_cast<double>(largest) / static_cast<double>(smallest), atLargest / atSmallest);
    }

    std::map<std::string, double> m_medians;
    std::map<std::string, bool> m_fromMedian;
};

// Runs the benchmarks with five interleaved repetitions unless the command
// line says otherwise, then prints the ratios.
inline int RunWithRatios(int argc, char** argv, const std::vector<RatioPair>& pairs)
{
    std::vector<char*> args(argv, argv + argc);
    bool repetitions = false;
    for (int i = 1; i < argc; ++i)
        repetitions = repetitions || std::string(argv[i]).rfind("--benchmark_repetitions", 0) == 0;
    static char reps[] = "--benchmark_repetitions=5";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char aggregates[] = "--benchmark_report_aggregates_only=true";
    if (!repetitions) {
        args.push_back(reps);
        args.push_back(interleave);
        args.push_back(aggregates);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    CMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios(pairs);
    benchmark::Shutdown();
    return 0;
}

} // namespace benchratios
