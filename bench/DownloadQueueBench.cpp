// The download queue at scale: merging a search of 5,000 records into a queue
// of 5,000 (half of them repeats), and the download page's list rebuilt for
// 5,000 rows.

#include "platform/win/AppEntry.h"
#include "playback/DownloadQueue.h"
#include "playback/VideoDownloadDlg.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

namespace {

CWnd* g_parent = nullptr;
constexpr uint32_t kDay = 1774742400;

std::vector<RecordFileInfo> Records(int count, int first)
{
    std::vector<RecordFileInfo> infos(count);
    for (int i = 0; i < count; ++i) {
        RecordFileInfo& r = infos[i];
        r.source = 2;
        r.recordType = 6;
        r.beginTime = kDay + static_cast<uint32_t>((first + i) * 17);
        r.endTime = r.beginTime + 16;
        std::snprintf(r.fileName, sizeof(r.fileName), "f%d", first + i);
        r.fileLength = 4096;
    }
    return infos;
}

void BM_MergeSearchIntoQueue(benchmark::State& state)
{
    const std::vector<RecordFileInfo> held = Records(5000, 0);
    const std::vector<RecordFileInfo> found = Records(5000, 2500);
    for (auto _ : state) {
        state.PauseTiming();
        DownloadJobSlot slot;
        slot.MergeSearchResults(held.data(), 5000, 1, "D1", 0);
        for (size_t i = 0; i < slot.entries.size(); i += 2)
            slot.entries[i].state = DOWNLOAD_WAITING;
        state.ResumeTiming();
        slot.MergeSearchResults(found.data(), 5000, 1, "D1", 0);
        benchmark::DoNotOptimize(slot.entries.size());
    }
    state.SetItemsProcessed(state.iterations() * 5000);
}
BENCHMARK(BM_MergeSearchIntoQueue)->Unit(benchmark::kMillisecond);

void BM_RefillList5000(benchmark::State& state)
{
    CVideoDownloadDlg page;
    page.Create(g_parent);
    const std::vector<RecordFileInfo> infos = Records(5000, 0);
    page.m_Queue.Slot().MergeSearchResults(infos.data(), 5000, 1, "D1", 0);
    for (size_t i = 0; i < 100; ++i)
        page.m_Queue.Slot().entries[i].state = DOWNLOAD_WAITING;
    for (auto _ : state) {
        page.RefillList();
        benchmark::DoNotOptimize(page.m_RecordList.GetItemCount());
    }
    state.SetItemsProcessed(state.iterations() * 5000);
    page.m_Queue.Slot().entries.clear();
    page.DestroyWindow();
}
BENCHMARK(BM_RefillList5000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return AfxRunWithWindows(argc, argv, [](int count, char** args) {
        CWnd parent;
        parent.CreateEx(0, AfxRegisterWndClass(0), L"bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1024, 720), nullptr, 0);
        g_parent = &parent;
        benchmark::Initialize(&count, args);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        g_parent = nullptr;
        return 0;
    });
}
