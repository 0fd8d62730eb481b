// Record search: merging 10,000 descriptors into a pane's record list and
// building its day map (in one answer, and in the stand-in's batches of 64),
// and seconds of recording the stand-in's recording writer encodes per second.
// BM_MergeAnswers merges 10,000 and 100,000 descriptors in answers of 64 and
// builds the day map; its anchor BM_MergeBound appends the same answers,
// drops the repeats, sorts once (stable) and builds the day map.
// BM_MergeNewestFirst merges the same answers newest first, against
// BM_MergeAnswers (oldest first).

#include "bench/Ratios.h"
#include "core/base/SharedUtils.h"
#include "platform/dorvan/detail/RecordingWriter.h"
#include "platform/win/AppEntry.h"
#include "playback/PlayRecordList.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Feeds one generated set of record descriptors to a fresh record list in each iteration, varying
// the size and the order of the answers, then sets the list's day and builds its day map. The
// anchor bypasses MergeRecords and works on the list's stored entries itself, giving the cost of a
// single sort to compare with. Each of these benchmarks checks that the list still has as many
// entries as there were descriptors, so a merge that loses distinct records fails instead of
// looking fast. Writing a recording file is timed separately, and main runs everything through the
// ratio helper.
constexpr int kDescriptors = 10000;
constexpr int64_t kDayStart = 1774742400;   // 2026-03-29 00:00:00 UTC

std::vector<RecordFileInfo> Descriptors(int count = kDescriptors)
{
    std::vector<RecordFileInfo> infos(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        RecordFileInfo& info = infos[static_cast<size_t>(i)];
        info.source = 2;
        info.recordType = static_cast<uint8_t>(1 + i % 8);
        // Begin times spread evenly over one day in ascending order. For 10,000 records the step
        // is 8.64 s, giving offsets 0, 8, 17; for 100,000 it is 0.864 s, so some neighbours share
        // a second (offsets 0, 0, 1). The LL is needed because 100,000 * 86,400 does not fit in 32
        // bits.
        info.beginTime = static_cast<uint32_t>(kDayStart + (i * 86400LL) / count);
        info.endTime = info.beginTime + 300;
        // The index makes each name different, so records that begin in the same second are still
        // not repeats of each other. Five digits hold up to 99,999, the last index of the largest
        // run.
        std::snprintf(info.fileName, sizeof(info.fileName), "D1_0_%05d.dav", i);
        info.fileLength = 300 * 8192;
    }
    return infos;
}

void MergeAndMap(benchmark::State& state)
{
    const std::vector<RecordFileInfo> infos = Descriptors();
    const int batch = static_cast<int>(state.range(0));
    for (auto _ : state) {
        CPlayRecordList list;
        // With a batch of 64 this makes 157 calls, the last one with the remaining 16 records;
        // with a batch of 10,000 it makes one.
        for (int first = 0; first < kDescriptors; first += batch)
            list.MergeRecords(&infos[static_cast<size_t>(first)], std::min(batch, kDescriptors - first), 0, "D1",
                              0);
        list.day = DaysSince2000(kDayStart + 3600);
        DayRecordMap map;
        list.BuildDayRecordMap(&map);
        // Using a value of the map keeps the compiler from dropping the work that built it.
        benchmark::DoNotOptimize(map.minute[0]);
        if (list.entries.size() != static_cast<size_t>(kDescriptors))
            state.SkipWithError("entries lost");
    }
    state.SetItemsProcessed(state.iterations() * kDescriptors);
}
BENCHMARK(MergeAndMap)->Arg(kDescriptors)->Arg(64)->Unit(benchmark::kMillisecond);

// Answer size shared by the merge benchmarks and their anchor. Both sides of a ratio must use the
// same size, or they would no longer handle the same answers.
constexpr int kAnswer = 64;

void BM_MergeAnswers(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::vector<RecordFileInfo> infos = Descriptors(count);
    for (auto _ : state) {
        CPlayRecordList list;
        for (int first = 0; first < count; first += kAnswer)
            list.MergeRecords(&infos[static_cast<size_t>(first)], std::min(kAnswer, count - first), 0, "D1", 0);
        list.day = DaysSince2000(kDayStart + 3600);
        DayRecordMap map;
        list.BuildDayRecordMap(&map);
        benchmark::DoNotOptimize(map.minute[0]);
        if (list.entries.size() != static_cast<size_t>(count))
            state.SkipWithError("entries lost");
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_MergeAnswers)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same answers from a device that answers newest first: the last 64 records
// first, each answer in time order within itself.
void BM_MergeNewestFirst(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::vector<RecordFileInfo> infos = Descriptors(count);
    for (auto _ : state) {
        CPlayRecordList list;
        // Walks back from the end, so the short answer comes last and holds the oldest records.
        // For 10,000 the first call passes 9,936 to 9,999 and the final one 0 to 15, where the max
        // stops first from going below zero.
        for (int last = count; last > 0; last -= kAnswer) {
            const int first = std::max(0, last - kAnswer);
            list.MergeRecords(&infos[static_cast<size_t>(first)], last - first, 0, "D1", 0);
        }
        list.day = DaysSince2000(kDayStart + 3600);
        DayRecordMap map;
        list.BuildDayRecordMap(&map);
        benchmark::DoNotOptimize(map.minute[0]);
        if (list.entries.size() != static_cast<size_t>(count))
            state.SkipWithError("entries lost");
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_MergeNewestFirst)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Leaves beginTime out, because the caller has already compared it. The name comparison is bounded
// by the array size, so a name that fills the array without a terminator is not read past its end.
bool SameRecord(const RecordFileInfo& a, const RecordFileInfo& b)
{
    return a.source == b.source && a.recordType == b.recordType && a.endTime == b.endTime &&
           a.fileLength == b.fileLength && std::strncmp(a.fileName, b.fileName, sizeof(a.fileName)) == 0;
}

void BM_MergeBound(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::vector<RecordFileInfo> infos = Descriptors(count);
    for (auto _ : state) {
        CPlayRecordList list;
        // This is a reference to the list's own storage, so the sort and the removal below act on
        // what BuildDayRecordMap then reads.
        std::vector<PlayRecordEntry>& entries = list.entries.Stored();
        for (int first = 0; first < count; first += kAnswer)
            for (int i = first; i < std::min(first + kAnswer, count); ++i) {
                PlayRecordEntry entry;
                entry.channel = 0;
                std::strncpy(entry.deviceId, "D1", sizeof(entry.deviceId) - 1);
                entry.key = NextSequenceId();
                entry.type = EntryTypeOfRecordType(infos[static_cast<size_t>(i)].recordType);
                entry.playState = 1;
                entry.info = infos[static_cast<size_t>(i)];
                entries.push_back(entry);
            }
        // Stability keeps entries with the same begin time in arrival order, so the earliest
        // arrival leads its group in the pass below.
        std::stable_sort(entries.begin(), entries.end(),
                         [](const PlayRecordEntry& a, const PlayRecordEntry& b) {
                             return a.info.beginTime < b.info.beginTime;
                         });
        // Compacts in place: kept is the next slot to fill, groupFirst the first retained entry of
        // the current begin time. An entry equal to groupFirst is skipped. For A, A, B at second 5
        // and C at second 7, the second A is skipped, B goes to slot 1, C goes to slot 2 and opens
        // a new group, and the erase cuts off the fourth slot.
        auto kept = entries.begin();
        auto groupFirst = kept;
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (kept != entries.begin() && it->info.beginTime == groupFirst->info.beginTime &&
                SameRecord(groupFirst->info, it->info))
                continue;
            // Set before the copy below, so groupFirst names the slot this entry is about to fill.
            if (kept == entries.begin() || it->info.beginTime != groupFirst->info.beginTime)
                groupFirst = kept;
            *kept++ = *it;
        }
        entries.erase(kept, entries.end());
        list.day = DaysSince2000(kDayStart + 3600);
        DayRecordMap map;
        list.BuildDayRecordMap(&map);
        benchmark::DoNotOptimize(map.minute[0]);
        if (list.entries.size() != static_cast<size_t>(count))
            state.SkipWithError("entries lost");
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_MergeBound)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void WriteRecording(benchmark::State& state)
{
    const int64_t seconds = state.range(0);
    const std::string path =
        (std::filesystem::temp_directory_path() / ("kavo-bench-" + std::to_string(getpid()) + ".ts")).string();
    tagRecordingOrder order;
    order.deviceName = "Gate DVR";
    order.channelName = "Gate 1";
    order.start = kDayStart;
    order.end = kDayStart + seconds;
    order.makerTag = "dahua";
    for (auto _ : state) {
        std::string error;
        if (!WriteRecordingFile(order, path, &error))
            state.SkipWithError(error.c_str());
        // The removal lies inside the timed loop and counts towards the result; it also makes each
        // iteration write a new file.
        std::filesystem::remove(path);
    }
    // Seconds of recording per second of wall time: the multiple of real time.
    state.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(state.iterations() * seconds), benchmark::Counter::kIsRate);
}
// UseRealTime makes the rate counter divide by wall time: three iterations of 600 s finished in 2
// s would show 900.
BENCHMARK(WriteRecording)->Arg(600)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    // The layer's entry keeps freed memory with the process, as the program
    // does. The writer draws the test card's text, which needs the GUI application.
    return AfxRunWithWindows(argc, argv, [](int count, char** args) {
        // BM_MergeAnswers is the subject of the first pair and the anchor of the second.
        // MergeAndMap and WriteRecording run as well but appear in no ratio.
        return benchratios::RunWithRatios(count, args, {{"BM_MergeAnswers", "BM_MergeBound"}, {"BM_MergeNewestFirst", "BM_MergeAnswers"}});
    });
}
