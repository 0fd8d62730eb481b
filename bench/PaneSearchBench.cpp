// A record search of the playback window and of the download page at scale:
// answers of 64 descriptors, as the device-service stand-in sends them,
// handed to the real window's answer handler, which refreshes after each one
// (the playback pane: its time, time bar and day map; the download page: its
// first time, focus, range selection and day map), the last empty answer
// ending the search (the record list filled, the range selected).
//
// BM_PaneSearch against BM_PaneMerge (the same answers merged into the pane
// alone, and the pane's day map built from them once, as the search leaves it
// shown): goal within 2x. BM_DownloadSearch against BM_DownloadMerge (the same
// batches merged into the page's queue alone). BM_DownloadRangeSelect selects
// a whole day's range on a list of that many rows (a time-bar click), against
// the list fill alone (BM_DownloadListFill). BM_PaneListFill fills the
// playback window's list from a whole search (its last answer), against the
// download page's fill at 6,000 and 60,000. Each pair at 2,000 and 20,000
// records, the searches and merges also at 60,000, past the size where the
// allocator's default thresholds would hand each search fresh pages (the
// layer's entry keeps freed memory, as the program does): the growth lines
// give the step from the smallest to the largest, 10x or 30x the work.

#include "bench/Ratios.h"
#include "core/base/SharedUtils.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/win/AppEntry.h"
#include "playback/PlaybackDlg.h"
#include "playback/VideoDownloadDlg.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kAnswer = 64;
// 2026-03-30 in the zone the program runs in (TZ left as it is: unset, the
// system's zone file is what a desktop converts with).
const int64_t kQueryDay = LocalMidnightOf(1774872000);
const int kRoutingDay = DaysSince2000(kQueryDay + 43200);
CWnd* g_parent = nullptr;

std::vector<RecordFileInfo> Descriptors(int count)
{
    std::vector<RecordFileInfo> infos(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        RecordFileInfo& info = infos[static_cast<size_t>(i)];
        info.source = 2;
        info.recordType = static_cast<uint8_t>(1 + i % 6);
        info.beginTime = static_cast<uint32_t>(kQueryDay + (i * 86000LL) / count);
        info.endTime = info.beginTime + 240;
        std::snprintf(info.fileName, sizeof(info.fileName), "D1_0_%05d.dav", i);
        info.fileLength = 240 * 8192;
    }
    return infos;
}

// An answer of a search carrying infos[first, first + count) in a block of the
// module, which the window frees.
tagLogicMsg Answer(const std::vector<RecordFileInfo>& infos, int first, int count, int sequence, int requester)
{
    tagLogicMsg e = MakeLogicMsg(DORVAN_RECORD_SEARCH);
    e.SetInt16(RecordSearchField::kSequence, static_cast<int16_t>(sequence));
    e.SetInt16(RecordSearchField::kRouting, static_cast<int16_t>((kRoutingDay << 2) | requester));
    e.SetInt(RecordSearchField::kResult, 0);
    e.SetInt(RecordSearchField::kChannel, 0);
    e.SetInt(RecordSearchField::kBegin, static_cast<int32_t>(kQueryDay));
    e.SetInt(RecordSearchField::kEnd, static_cast<int32_t>(kQueryDay + 86399));
    e.SetInt16(RecordSearchField::kResultType, 1);
    e.SetDeviceId("D1");
    if (count > 0) {
        auto* block = static_cast<RecordFileInfo*>(NewMemory(count * static_cast<int>(sizeof(RecordFileInfo))));
        for (int i = 0; i < count; ++i)
            block[i] = infos[static_cast<size_t>(first + i)];
        e.SetInt(RecordSearchField::kBlock, static_cast<int32_t>(DorvanBlockHandle(block)));
        e.SetInt(RecordSearchField::kCount, count);
    }
    return e;
}

// The answers of a search with records, handed to the playback window's
// handler as the event path hands them (its current pane receives them).
void AnswerPaneSearch(CPlaybackDlg& dlg, const std::vector<RecordFileInfo>& infos)
{
    dlg.m_nCurPane = 0;
    dlg.m_nQuerySeq = 77;
    const int count = static_cast<int>(infos.size());
    for (int first = 0; first < count; first += kAnswer) {
        const tagLogicMsg e = Answer(infos, first, std::min(kAnswer, count - first), 77, 1);
        dlg.OnRecordQueryResult(&e);
    }
}

void BM_PaneSearch(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::vector<RecordFileInfo> infos = Descriptors(count);
    CPlaybackDlg dlg;
    dlg.Create(g_parent);
    dlg.PrepareForShow();
    for (auto _ : state) {
        dlg.ClearAllPaneRecords();
        AnswerPaneSearch(dlg, infos);
        if (dlg.m_panes[0].entries.size() != static_cast<size_t>(count))
            state.SkipWithError("entries lost");
    }
    state.SetItemsProcessed(state.iterations() * count);
    dlg.ClearAllPaneRecords();
    dlg.DestroyWindow();
}
BENCHMARK(BM_PaneSearch)->Arg(2000)->Arg(20000)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_PaneMerge(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::vector<RecordFileInfo> infos = Descriptors(count);
    CPlaybackDlg dlg;
    dlg.Create(g_parent);
    for (auto _ : state) {
        dlg.ClearAllPaneRecords();
        for (int first = 0; first < count; first += kAnswer) {
            const tagLogicMsg e = Answer(infos, first, std::min(kAnswer, count - first), 77, 1);
            void* block = DorvanBlockFromHandle(static_cast<uint32_t>(e.GetInt(RecordSearchField::kBlock)));
            dlg.FillPaneRecords(0, static_cast<const RecordFileInfo*>(block), e.GetInt(RecordSearchField::kCount), 0,
                                "D1", static_cast<uint32_t>(kQueryDay));
            dlg.m_panes[0].day = kRoutingDay;
            DeleteMemory(block);
        }
        DayRecordMap map;
        dlg.m_panes[0].BuildDayRecordMap(&map);
        benchmark::DoNotOptimize(map.minute);
        if (dlg.m_panes[0].entries.size() != static_cast<size_t>(count))
            state.SkipWithError("entries lost");
    }
    state.SetItemsProcessed(state.iterations() * count);
    dlg.ClearAllPaneRecords();
    dlg.DestroyWindow();
}
BENCHMARK(BM_PaneMerge)->Arg(2000)->Arg(20000)->Arg(60000)->Unit(benchmark::kMillisecond);

// The playback window's record list filled from a pane that holds a whole
// search, as the search's last answer does: the longest the interface thread
// is held by the search, against the download page's fill of the same search
// (BM_DownloadListFill).
void BM_PaneListFill(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::vector<RecordFileInfo> infos = Descriptors(count);
    CPlaybackDlg dlg;
    dlg.Create(g_parent);
    dlg.PrepareForShow();
    AnswerPaneSearch(dlg, infos);
    for (auto _ : state) {
        dlg.FillRecordList(0);
        if (dlg.m_RecordList.GetItemCount() != count)
            state.SkipWithError("rows lost");
    }
    state.SetItemsProcessed(state.iterations() * count);
    dlg.ClearAllPaneRecords();
    dlg.DestroyWindow();
}
BENCHMARK(BM_PaneListFill)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

// The page opened on the query day, its range the whole day.
struct tagDownloadPage
{
    CVideoDownloadDlg page;

    tagDownloadPage()
    {
        page.Create(g_parent);
        DownloadPageRequest plain;
        plain.kind = 2;
        page.OpenPage(plain);
        page.m_tBegin = kQueryDay;
        page.m_tEnd = kQueryDay + 86399;
    }
    ~tagDownloadPage()
    {
        page.m_Queue.Slot().entries.clear();
        page.DestroyWindow();
    }
    void Search(const std::vector<RecordFileInfo>& infos, bool end)
    {
        page.m_RecordList.DeleteAllRows();
        page.m_Queue.Slot().RemoveIdleEntries();
        page.m_nSearchSeq = 77;
        page.m_nIdle = 0;
        const int count = static_cast<int>(infos.size());
        for (int first = 0; first < count; first += kAnswer) {
            const tagLogicMsg e = Answer(infos, first, std::min(kAnswer, count - first), 77, 2);
            page.OnRecordQueryResult(&e);
        }
        if (end) {
            const tagLogicMsg e = Answer(infos, 0, 0, 77, 2);
            page.OnRecordQueryResult(&e);
        }
    }
};

void BM_DownloadSearch(benchmark::State& state)
{
    const std::vector<RecordFileInfo> infos = Descriptors(static_cast<int>(state.range(0)));
    tagDownloadPage view;
    for (auto _ : state) {
        view.Search(infos, true);
        if (view.page.m_RecordList.GetItemCount() != static_cast<int>(infos.size()))
            state.SkipWithError("rows lost");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DownloadSearch)->Arg(2000)->Arg(20000)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_DownloadMerge(benchmark::State& state)
{
    const std::vector<RecordFileInfo> infos = Descriptors(static_cast<int>(state.range(0)));
    const int count = static_cast<int>(infos.size());
    for (auto _ : state) {
        DownloadJobSlot slot;
        for (int first = 0; first < count; first += kAnswer) {
            const tagLogicMsg e = Answer(infos, first, std::min(kAnswer, count - first), 77, 2);
            void* block = DorvanBlockFromHandle(static_cast<uint32_t>(e.GetInt(RecordSearchField::kBlock)));
            slot.MergeSearchResults(static_cast<const RecordFileInfo*>(block), e.GetInt(RecordSearchField::kCount), 0,
                                    "D1", static_cast<uint32_t>(kQueryDay));
            slot.day = kRoutingDay;
            DeleteMemory(block);
        }
        // The list the search ends with.
        benchmark::DoNotOptimize(slot.entries.size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DownloadMerge)->Arg(2000)->Arg(20000)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_DownloadRangeSelect(benchmark::State& state)
{
    const std::vector<RecordFileInfo> infos = Descriptors(static_cast<int>(state.range(0)));
    tagDownloadPage view;
    view.Search(infos, true);
    for (auto _ : state) {
        view.page.SelectEntriesInRange(view.page.m_tBegin, view.page.m_tEnd);
        benchmark::DoNotOptimize(view.page.m_RecordList.GetItemCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DownloadRangeSelect)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BM_DownloadListFill(benchmark::State& state)
{
    const std::vector<RecordFileInfo> infos = Descriptors(static_cast<int>(state.range(0)));
    tagDownloadPage view;
    view.Search(infos, true);
    for (auto _ : state) {
        view.page.RefillList();
        benchmark::DoNotOptimize(view.page.m_RecordList.GetItemCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DownloadListFill)->Arg(2000)->Arg(6000)->Arg(20000)->Arg(60000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return AfxRunWithWindows(argc, argv, [](int count, char** args) {
        CWnd parent;
        parent.CreateEx(0, AfxRegisterWndClass(0), L"bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1024, 720), nullptr,
                        0);
        g_parent = &parent;
        return benchratios::RunWithRatios(count, args,
                                          {{"BM_PaneSearch", "BM_PaneMerge"},
                                           {"BM_DownloadSearch", "BM_DownloadMerge"},
                                           {"BM_DownloadRangeSelect", "BM_DownloadListFill"},
                                           {"BM_PaneListFill", "BM_DownloadListFill"}});
    });
}
