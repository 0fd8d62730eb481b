// The download queue at scale, at 5,000 and 50,000 records (10x the work):
//
// BM_MergeSearchIntoQueue merges a search of N records into a queue of N (half
// of them repeats, every other held entry waiting), against BM_MergeAnchor: the
// same two lists put together with the standard library (appended, stably
// sorted by begin time, repeats of a begin time and file name dropped).
//
// BM_RefillList rebuilds the download page's list for N rows (every one of its
// nine columns, the first hundred rows waiting), against BM_RefillAnchor: the
// same rows' texts formatted into a plain array, nine strings a row.
//
// The growth lines give each one's step from 5,000 to 50,000: linear is 10x.

#include "bench/Ratios.h"
#include "core/base/SharedUtils.h"
#include "playback/RecordSearch.h"
#include "platform/win/AppEntry.h"
#include "playback/DownloadQueue.h"
#include "playback/VideoDownloadDlg.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

CWnd* g_parent = nullptr;
constexpr uint32_t kDay = 1774742400;

// Records first .. first + count - 1 of a search of count records over a day.
std::vector<RecordFileInfo> Records(int count, int first)
{
    std::vector<RecordFileInfo> infos(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        RecordFileInfo& r = infos[static_cast<size_t>(i)];
        r.source = 2;
        r.recordType = 6;
        r.beginTime = kDay + static_cast<uint32_t>((static_cast<int64_t>(first + i) * 86000) / count);
        r.endTime = r.beginTime + 16;
        std::snprintf(r.fileName, sizeof(r.fileName), "f%d", first + i);
        r.fileLength = 4096;
    }
    return infos;
}

// The queue a search is merged into: count records, every other one waiting.
DownloadJobSlot HeldQueue(const std::vector<RecordFileInfo>& held)
{
    DownloadJobSlot slot;
    slot.MergeSearchResults(held.data(), static_cast<int>(held.size()), 1, "D1", 0);
    for (size_t i = 0; i < slot.entries.size(); i += 2)
        slot.entries[i].state = DOWNLOAD_WAITING;
    return slot;
}

void BM_MergeSearchIntoQueue(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::vector<RecordFileInfo> held = Records(count, 0);
    const std::vector<RecordFileInfo> found = Records(count, count / 2);
    for (auto _ : state) {
        state.PauseTiming();
        DownloadJobSlot slot = HeldQueue(held);
        state.ResumeTiming();
        slot.MergeSearchResults(found.data(), count, 1, "D1", 0);
        benchmark::DoNotOptimize(slot.entries.size());
        state.PauseTiming();
        if (slot.entries.size() != static_cast<size_t>(count + count / 2))
            state.SkipWithError("repeats kept or entries lost");
        slot = DownloadJobSlot();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_MergeSearchIntoQueue)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_MergeAnchor(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::vector<RecordFileInfo> held = Records(count, 0);
    const std::vector<RecordFileInfo> found = Records(count, count / 2);
    const auto byBegin = [](const DownloadQueueEntry& a, const DownloadQueueEntry& b) {
        return a.info.beginTime < b.info.beginTime;
    };
    const auto same = [](const DownloadQueueEntry& a, const DownloadQueueEntry& b) {
        return a.info.beginTime == b.info.beginTime && std::strcmp(a.info.fileName, b.info.fileName) == 0;
    };
    for (auto _ : state) {
        state.PauseTiming();
        DownloadJobSlot slot = HeldQueue(held);
        state.ResumeTiming();
        std::vector<DownloadQueueEntry>& entries = slot.entries;
        entries.reserve(entries.size() + found.size());
        for (const RecordFileInfo& info : found) {
            DownloadQueueEntry e;
            e.channel = 1;
            std::memcpy(e.deviceId, "D1", 3);
            e.key = NextSequenceId();
            e.type = DownloadTypeOfRecordType(info.recordType);
            e.info = info;
            entries.push_back(std::move(e));
        }
        std::stable_sort(entries.begin(), entries.end(), byBegin);
        entries.erase(std::unique(entries.begin(), entries.end(), same), entries.end());
        benchmark::DoNotOptimize(entries.size());
        state.PauseTiming();
        if (entries.size() != static_cast<size_t>(count + count / 2))
            state.SkipWithError("repeats kept or entries lost");
        slot = DownloadJobSlot();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_MergeAnchor)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_RefillList(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    CVideoDownloadDlg page;
    page.Create(g_parent);
    const std::vector<RecordFileInfo> infos = Records(count, 0);
    page.m_Queue.Slot().MergeSearchResults(infos.data(), count, 1, "D1", 0);
    for (size_t i = 0; i < 100; ++i)
        page.m_Queue.Slot().entries[i].state = DOWNLOAD_WAITING;
    for (auto _ : state) {
        page.RefillList();
        benchmark::DoNotOptimize(page.m_RecordList.GetItemCount());
    }
    if (page.m_RecordList.GetItemCount() != count)
        state.SkipWithError("rows lost");
    state.SetItemsProcessed(state.iterations() * count);
    page.m_Queue.Slot().entries.clear();
    page.DestroyWindow();
}
BENCHMARK(BM_RefillList)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_RefillAnchor(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    DownloadJobSlot slot;
    const std::vector<RecordFileInfo> infos = Records(count, 0);
    slot.MergeSearchResults(infos.data(), count, 1, "D1", 0);
    std::vector<CString> cells;
    for (auto _ : state) {
        cells.clear();
        int row = 0;
        for (const DownloadQueueEntry& e : slot.entries) {
            cells.push_back(DecimalText(++row));
            cells.emplace_back(L"D1");
            cells.push_back(DecimalText(e.channel + 1));
            cells.push_back(FormatClockTime(e.info.beginTime));
            cells.push_back(FormatClockTime(e.info.endTime));
            cells.emplace_back(L"Device");
            cells.emplace_back(L"Alarm");
            cells.push_back(DecimalText(e.info.fileLength));
            cells.emplace_back(row <= 100 ? L"Waiting" : L"");
        }
        benchmark::DoNotOptimize(cells.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RefillAnchor)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return AfxRunWithWindows(argc, argv, [](int count, char** args) {
        CWnd parent;
        parent.CreateEx(0, AfxRegisterWndClass(0), L"bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1024, 720), nullptr, 0);
        g_parent = &parent;
        const int result = benchratios::RunWithRatios(
            count, args, {{"BM_MergeSearchIntoQueue", "BM_MergeAnchor"}, {"BM_RefillList", "BM_RefillAnchor"}});
        g_parent = nullptr;
        return result;
    });
}
