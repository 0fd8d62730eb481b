// Filling the tree and report list controls as the device tree and the state
// and log lists do: 100,000 tree items (1,000 departments of 99 channels) and
// 10,000 report rows of three columns, then clearing them again; and the
// clearing of a wide list as large as the device state list of the large
// login (5,000 recorders: 25,000 rows of 34 columns, half the cells numbered).

#include "platform/win/AppEntry.h"
#include "platform/win/ListCtrl.h"
#include "platform/win/TreeCtrl.h"

#include <benchmark/benchmark.h>


#include <string>

namespace {

// Made in main and gone before the application object, as windows need it.
CWnd* g_parent = nullptr;

// Valid only while main's window exists. The pointer is not checked, so a benchmark must not call
// this before main has set it or after it is reset.
CWnd& Parent()
{
    return *g_parent;
}

// The timed part covers the inserts, one expansion and the repaint.
void BM_TreeFill100k(benchmark::State& state)
{
    CTreeCtrl tree;
    tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT, CRect(0, 0, 300, 560),
                &Parent(), 1004);
    for (auto _ : state) {
        // 1,000 departments plus 1,000 * 99 channels make the 100,000 items reported below.
        for (int d = 0; d < 1000; ++d) {
            const HTREEITEM dept = tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM,
                                                   L"Department", 0, 0, 0, 0, d, TVI_ROOT, TVI_LAST);
            for (int c = 0; c < 99; ++c)
                tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, L"Channel 01", 3, 3, 0, 0,
                                c, dept, TVI_LAST);
        }
        // Opens only the first department, so the other channels stay in closed branches.
        tree.Expand(tree.GetRootItem(), TVE_EXPAND);
        tree.UpdateWindow();
        benchmark::DoNotOptimize(tree.GetCount());
        // Clearing is kept off the clock, yet it has to happen: without it the next iteration
        // would fill a tree that already holds 100,000 items.
        state.PauseTiming();
        tree.DeleteAllItems();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_TreeFill100k)->Unit(benchmark::kMillisecond);

// The counterpart of the fill: building the tree is paused out and only DeleteAllItems is timed.
// The window is not updated between the two.
void BM_TreeDeleteAll100k(benchmark::State& state)
{
    CTreeCtrl tree;
    tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 300, 560), &Parent(), 1005);
    for (auto _ : state) {
        state.PauseTiming();
        for (int d = 0; d < 1000; ++d) {
            const HTREEITEM dept = tree.InsertItem(L"Department");
            for (int c = 0; c < 99; ++c)
                tree.InsertItem(L"Channel", dept);
        }
        state.ResumeTiming();
        tree.DeleteAllItems();
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_TreeDeleteAll100k)->Unit(benchmark::kMillisecond);

// Times the row inserts, the texts of the other two columns, the item data and the repaint. The
// columns are made once, since DeleteAllItems removes rows and leaves columns in place.
void BM_ListFill10k(benchmark::State& state)
{
    CListCtrl list;
    list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 380, 560), &Parent(), 32800);
    list.InsertColumn(0, L"Time", LVCFMT_LEFT, 140);
    list.InsertColumn(1, L"User", LVCFMT_LEFT, 80);
    list.InsertColumn(2, L"Operation", LVCFMT_LEFT, 160);
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            // The returned index is where the row really went, so the later calls use it rather
            // than i.
            const int row = list.InsertItem(i, L"2026-01-01 12:00:00");
            list.SetItemText(row, 1, L"admin");
            list.SetItemText(row, 2, L"Open video of channel 3");
            list.SetItemData(row, static_cast<DWORD_PTR>(i));
        }
        list.UpdateWindow();
        benchmark::DoNotOptimize(list.GetItemCount());
        state.PauseTiming();
        list.DeleteAllItems();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ListFill10k)->Unit(benchmark::kMillisecond);

// Only the clearing is timed; the rows are put back with the clock paused.
void BM_WideListDeleteAll25k(benchmark::State& state)
{
    constexpr int kRows = 25000;
    constexpr int kColumns = 34;
    CListCtrl list;
    list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 380, 560), &Parent(), 32801);
    for (int c = 0; c < kColumns; ++c)
        list.InsertColumn(c, L"", LVCFMT_LEFT, 40);
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < kRows; ++i) {
            const int row = list.InsertItem(i, L"Recorder 00001");
            // Odd columns 1 to 33 get a text, 17 cells a row or 425,000 in all. The even columns
            // after the first stay without one.
            for (int c = 1; c < kColumns; c += 2)
                list.SetItemText(row, c, L"12");
        }
        state.ResumeTiming();
        list.DeleteAllItems();
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_WideListDeleteAll25k)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return AfxRunWithWindows(argc, argv, [](int count, char** args) {
        // The window is a local of this callback, so it is created after the layer has started and
        // destroyed before the layer ends. The controls are locals of the benchmark functions and
        // are therefore gone before their parent.
        CWnd parent;
        parent.CreateEx(0, AfxRegisterWndClass(0), L"bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 600), nullptr, 0);
        g_parent = &parent;
        benchmark::Initialize(&count, args);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        // Cleared while the window still exists, so the pointer never outlives it.
        g_parent = nullptr;
        return 0;
    });
}
