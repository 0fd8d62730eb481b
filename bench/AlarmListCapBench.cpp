// Alarm centre list at its bound: an alarm arriving into a list already
// holding N rows (1,000 and 10,000), each row's alarm kept, the row put on
// top with its cells and the oldest alarm and its row let go, as the alarm
// centre stores an arriving alarm. Its anchor is a plain list control doing
// the same: an item inserted on top with three cell texts, the bottom item
// deleted. A rebuild of the full list with its redraw off, as a filter click
// or a sort rebuilds it, is measured the same way against the plain list.

#include "alarm/centre/AlarmInfoListCtrl.h"
#include "alarm/centre/AlarmKeeping.h"
#include "bench/Ratios.h"
#include "platform/win/AppEntry.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/ListCtrl.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace {

constexpr COLORREF kColour = 0x00E8E8;

struct tagListWindow
{
    CWnd parent;

    explicit tagListWindow(bool shown = false)
    {
        parent.CreateEx(0, AfxRegisterWndClass(0), L"bench", WS_POPUP | (shown ? WS_VISIBLE : 0),
                        CRect(0, 0, 800, 600), nullptr, 0);
    }
    ~tagListWindow() { parent.DestroyWindow(); }

    void Columns(CListCtrl& list)
    {
        list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 780, 580), &parent, 1092);
        const wchar_t* titles[] = {L"NO.", L"flag", L"time", L"Status", L"Event Description"};
        const int widths[] = {40, 40, 140, 60, 420};
        for (int column = 0; column < 5; ++column)
            list.InsertColumn(column, titles[column], LVCFMT_CENTER, widths[column]);
    }
};

const CString kTime = L"2026-12-13 08:00:00";
const CString kStatus = L"NoAlarmConfirm";
const CString kText = L"Alarm(Motion Detect)! Histology: HQ, Device: Yard DVR, Channel: Gate 1";

// The alarm centre's side: its alarms, its bound and its list control.
class CCentreList
{
public:
    CCentreList(tagListWindow& window, size_t bound) : m_keeping(bound)
    {
        window.Columns(m_list);
        for (size_t n = 0; n < bound; ++n)
            Arrive();
    }
    ~CCentreList() { m_list.DestroyWindow(); }

    void Arrive()
    {
        tagAlarmInfo alarm;
        std::snprintf(alarm.deviceId, sizeof(alarm.deviceId), "DEV%05d", m_next % 5000);
        alarm.alarmType = ALARM_TYPE_MOTION;
        alarm.sourceClass = ALARM_SOURCE_DEVICE;
        alarm.state = 1;
        alarm.key = ++m_next;
        m_alarms[alarm.key] = alarm;
        m_keeping.Added(m_alarms, alarm);
        CString number;
        number.Format(L"%d", m_list.GetItemCount() + 1);
        m_list.AddAlarmRow(alarm.key, number, kColour, 0xFFFFFF, 1, 0);
        m_list.SetAlarmCell(alarm.key, 2, kTime, kColour, 0xFFFFFF);
        m_list.SetAlarmCell(alarm.key, 3, kStatus, kColour, 0xFFFFFF);
        m_list.SetAlarmCell(alarm.key, 4, kText, kColour, 0xFFFFFF);
        for (const tagDroppedAlarm& gone : m_keeping.Trim(m_alarms))
            m_list.DeleteAlarmItem(m_list.FindAlarmItem(gone.key));
    }
    // Every row let go and put back, oldest first, with the redraw off.
    void Rebuild()
    {
        m_list.SetRedraw(FALSE);
        m_list.ClearRowRecords();
        m_list.DeleteAllItems();
        for (const auto& entry : m_alarms) {
            const int key = entry.first;
            CString number;
            number.Format(L"%d", m_list.GetItemCount() + 1);
            m_list.AddAlarmRow(key, number, kColour, 0xFFFFFF, 1, 0);
            m_list.SetAlarmCell(key, 2, kTime, kColour, 0xFFFFFF);
            m_list.SetAlarmCell(key, 3, kStatus, kColour, 0xFFFFFF);
            m_list.SetAlarmCell(key, 4, kText, kColour, 0xFFFFFF);
        }
        m_list.SetRedraw(TRUE);
        m_list.Invalidate();
    }
    int Rows() const { return m_list.GetItemCount(); }

private:
    CAlarmInfoListCtrl m_list;
    std::map<int, tagAlarmInfo> m_alarms;
    CAlarmKeeping m_keeping;
    int m_next = 0;
};

// The plain list control doing the same.
class CPlainList
{
public:
    CPlainList(tagListWindow& window, size_t bound) : m_bound(static_cast<int>(bound))
    {
        window.Columns(m_list);
        for (size_t n = 0; n < bound; ++n)
            Arrive();
    }
    ~CPlainList() { m_list.DestroyWindow(); }

    void Arrive()
    {
        CString number;
        number.Format(L"%d", m_list.GetItemCount() + 1);
        m_list.InsertItem(0, number);
        m_list.SetItemData(0, static_cast<DWORD_PTR>(++m_next));
        m_list.SetItemText(0, 2, kTime);
        m_list.SetItemText(0, 3, kStatus);
        m_list.SetItemText(0, 4, kText);
        if (m_list.GetItemCount() > m_bound)
            m_list.DeleteItem(m_list.GetItemCount() - 1);
    }
    void Rebuild()
    {
        m_list.SetRedraw(FALSE);
        m_list.DeleteAllItems();
        for (int n = 0; n < m_bound; ++n) {
            CString number;
            number.Format(L"%d", n + 1);
            m_list.InsertItem(0, number);
            m_list.SetItemData(0, static_cast<DWORD_PTR>(++m_next));
            m_list.SetItemText(0, 2, kTime);
            m_list.SetItemText(0, 3, kStatus);
            m_list.SetItemText(0, 4, kText);
        }
        m_list.SetRedraw(TRUE);
        m_list.Invalidate();
    }
    int Rows() const { return m_list.GetItemCount(); }

private:
    CListCtrl m_list;
    int m_bound;
    int m_next = 0;
};

tagListWindow* g_window = nullptr;
// The rebuild runs in a shown window, as the alarm centre's list is when a filter is clicked.
tagListWindow* g_shownWindow = nullptr;

template <class List>
void Arrivals(benchmark::State& state)
{
    List list(*g_window, static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        list.Arrive();
    if (list.Rows() != state.range(0))
        state.SkipWithError("the list left its bound");
    state.SetItemsProcessed(state.iterations());
}

void BM_AlarmListAtBound(benchmark::State& state)
{
    Arrivals<CCentreList>(state);
}
BENCHMARK(BM_AlarmListAtBound)->Arg(1000)->Arg(10000);

void BM_PlainListAtBound(benchmark::State& state)
{
    Arrivals<CPlainList>(state);
}
BENCHMARK(BM_PlainListAtBound)->Arg(1000)->Arg(10000);

template <class List>
void Rebuilds(benchmark::State& state)
{
    List list(*g_shownWindow, static_cast<size_t>(state.range(0)));
    for (auto _ : state)
        list.Rebuild();
    if (list.Rows() != state.range(0))
        state.SkipWithError("the rebuild lost rows");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_AlarmListRebuild(benchmark::State& state)
{
    Rebuilds<CCentreList>(state);
}
BENCHMARK(BM_AlarmListRebuild)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_PlainListRebuild(benchmark::State& state)
{
    Rebuilds<CPlainList>(state);
}
BENCHMARK(BM_PlainListRebuild)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return AfxRunWithWindows(argc, argv, [](int count, char** args) {
        auto window = std::make_unique<tagListWindow>();
        auto shownWindow = std::make_unique<tagListWindow>(true);
        g_window = window.get();
        g_shownWindow = shownWindow.get();
        const int result = benchratios::RunWithRatios(count, args,
                                                      {{"BM_AlarmListAtBound", "BM_PlainListAtBound"},
                                                       {"BM_AlarmListRebuild", "BM_PlainListRebuild"}});
        g_window = nullptr;
        g_shownWindow = nullptr;
        return result;
    });
}
