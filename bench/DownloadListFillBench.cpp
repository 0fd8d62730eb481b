// The download page's answer to a long search, the moment the interface is
// held: the search's last (empty) answer lists the merged records in the
// page's list, selects and shows the row the page acts on, and draws the
// day's map, all before the interface thread goes on. The batches before it
// (each merged as it comes, the interface free in between) are not timed.
//
// BM_DownloadSearchEnd against BM_PlainQtListFill: the same rows, their nine
// texts formatted as the page formats them, put into a plain Qt item list of
// the same ten columns and shown. The page's pickers span the searched day.
// Goal: 60,000 rows within 200 ms, in the order of the plain Qt fill. Each at 6,000 and 60,000 rows; the growth lines
// give the step (10x the work).

#include "bench/Ratios.h"
#include "core/base/SharedUtils.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/dorvan/MemoryBlock.h"
#include "platform/win/AppEntry.h"
#include "playback/RecordSearch.h"
#include "playback/VideoDownloadDlg.h"

#include <benchmark/benchmark.h>

#include <QHeaderView>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kAnswer = 64;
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

// An answer of the page's search with infos[first, first + count) in a block
// of the module, which the page frees.
tagLogicMsg Answer(const std::vector<RecordFileInfo>& infos, int first, int count)
{
    tagLogicMsg e = MakeLogicMsg(DORVAN_RECORD_SEARCH);
    e.SetInt16(RecordSearchField::kSequence, 77);
    e.SetInt16(RecordSearchField::kRouting, static_cast<int16_t>((kRoutingDay << 2) | RECORD_REQUESTER_DOWNLOAD));
    e.SetInt(RecordSearchField::kResult, 0);
    e.SetInt(RecordSearchField::kChannel, 0);
    e.SetInt(RecordSearchField::kBegin, static_cast<int32_t>(kQueryDay));
    e.SetInt(RecordSearchField::kEnd, static_cast<int32_t>(kQueryDay + 86399));
    e.SetInt16(RecordSearchField::kResultType, 1);
    e.SetDeviceId("D1");
    if (count > 0) {
        auto* block = static_cast<RecordFileInfo*>(NewMemory(count * static_cast<int>(sizeof(RecordFileInfo))));
        std::copy(infos.begin() + first, infos.begin() + first + count, block);
        e.SetInt(RecordSearchField::kBlock, static_cast<int32_t>(DorvanBlockHandle(block)));
        e.SetInt(RecordSearchField::kCount, count);
    }
    return e;
}

void BM_DownloadSearchEnd(benchmark::State& state)
{
    const std::vector<RecordFileInfo> infos = Descriptors(static_cast<int>(state.range(0)));
    const int count = static_cast<int>(infos.size());
    CVideoDownloadDlg page;
    page.Create(g_parent);
    page.MoveWindow(0, 0, 1016, 734);
    page.ShowWindow(SW_SHOW);
    DownloadPageRequest plain;
    plain.kind = 2;
    page.OpenPage(plain);
    // The pickers over the searched day, as a whole day's download leaves them.
    page.m_tBegin = kQueryDay;
    page.m_tEnd = kQueryDay + 86399;
    for (auto _ : state) {
        state.PauseTiming();
        page.m_RecordList.DeleteAllRows();
        page.m_Queue.Slot().entries.clear();
        page.m_nSearchSeq = 77;
        page.m_nIdle = 0;
        for (int first = 0; first < count; first += kAnswer) {
            const tagLogicMsg e = Answer(infos, first, std::min(kAnswer, count - first));
            page.OnRecordQueryResult(&e);
        }
        const tagLogicMsg last = Answer(infos, 0, 0);
        state.ResumeTiming();
        page.OnRecordQueryResult(&last);
        page.m_RecordList.UpdateWindow();
        state.PauseTiming();
        if (page.m_RecordList.GetItemCount() != count)
            state.SkipWithError("rows lost");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * count);
    page.m_nCloseAnswer = IDYES;
    page.QueryClose();
    page.DestroyWindow();
}
BENCHMARK(BM_DownloadSearchEnd)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

void BM_PlainQtListFill(benchmark::State& state)
{
    const std::vector<RecordFileInfo> infos = Descriptors(static_cast<int>(state.range(0)));
    QTreeWidget list;
    list.setColumnCount(10);
    list.setRootIsDecorated(false);
    list.setUniformRowHeights(true);
    list.setSelectionMode(QAbstractItemView::ExtendedSelection);
    list.resize(706, 578);
    list.show();
    const auto text = [](const CString& s) { return QString::fromWCharArray(s.GetString(), s.GetLength()); };
    for (auto _ : state) {
        QList<QTreeWidgetItem*> items;
        items.reserve(static_cast<qsizetype>(infos.size()));
        int row = 0;
        for (const RecordFileInfo& info : infos) {
            auto* item = new QTreeWidgetItem;
            item->setText(0, text(DecimalText(++row)));
            item->setText(1, QStringLiteral("Gate DVR"));
            item->setText(2, text(DecimalText(1)));
            item->setText(3, text(FormatClockTime(info.beginTime)));
            item->setText(4, text(FormatClockTime(info.endTime)));
            item->setText(5, QStringLiteral("Device"));
            item->setText(6, QStringLiteral("normal"));
            item->setText(7, text(DecimalText(info.fileLength)));
            items.append(item);
        }
        list.addTopLevelItems(items);
        list.setCurrentItem(items.front());
        list.scrollToItem(items.back());
        list.scrollToItem(items.front());
        list.repaint();
        state.PauseTiming();
        list.clear();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainQtListFill)->Arg(6000)->Arg(60000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return AfxRunWithWindows(argc, argv, [](int count, char** args) {
        CWnd parent;
        parent.CreateEx(0, AfxRegisterWndClass(0), L"bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1024, 768), nullptr,
                        0);
        g_parent = &parent;
        const int result = benchratios::RunWithRatios(count, args, {{"BM_DownloadSearchEnd", "BM_PlainQtListFill"}});
        g_parent = nullptr;
        return result;
    });
}
