// The log window's "Check" on a database of 100,000 rows: the query of a day
// reads at most as many rows as the setting allows (5,000 and 50,000, the
// most a user can set) and the list shows them, as the button does. Timed
// until the list holds every row (BM_LogCheck), with the longest time the
// interface thread was held in one go (the counter "held_ms": the button's
// own handling, and each later turn of the message loop until the list is
// whole). Goal: held_ms under 200 ms at 50,000. The anchor, BM_LogQuery, is the
// query alone (the database read and the texts made wide).

#include "bench/Ratios.h"
#include "core/logs/LogData.h"
#include "core/logs/LogEntry.h"
#include "core/logs/LogStore.h"
#include "platform/sqlite/VLXSQLite.h"
#include "platform/testing/Pump.h"
#include "platform/win/AppEntry.h"
#include "shell/LogDlg.h"
#include "shell/LogQuery.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kStoredRows = 100000;

// A log database of a day's 100,000 rows of user "admin", kept for the whole run.
class CDayDatabase
{
public:
    CDayDatabase()
    {
        m_dir = fs::temp_directory_path() / ("kavo_logcheck_" + std::to_string(getpid()));
        fs::create_directories(m_dir);
        const std::string file = (m_dir / "KSoft_Sqlite.db").string();
        kavo_SQLite_Connect(file.c_str(), &m_handle);
        kavo_SQLite_CreateTab(m_handle);
        CLogStore store;
        store.SetDatabase(m_handle);
        store.SetLogin(L"10.0.0.1", L"admin");
        store.BeginBatch();
        for (int n = 0; n < kStoredRows; ++n) {
            CLogEntry entry;
            entry.logClass = 3;
            entry.type = 13;
            entry.time.Format(L"2026-12-13 %02d:%02d:%02d", n / 3600 % 24, n / 60 % 60, n % 60);
            entry.operation = L"Alarm";
            entry.result = L"Par";
            entry.event.Format(L"Alarm(Motion Detect)! Device: Yard DVR %d, Channel: Gate %d", n % 250, n % 16 + 1);
            store.AddLogToDatabase(entry, false);
        }
        store.EndBatch();
    }
    ~CDayDatabase()
    {
        kavo_SQLite_DisConnect(m_handle);
        fs::remove_all(m_dir);
    }
    HANDLE Handle() const { return m_handle; }
    CString Folder() const { return CString((m_dir.string() + "/").c_str()); }

private:
    fs::path m_dir;
    HANDLE m_handle{};
};

CDayDatabase& Database()
{
    static CDayDatabase database;
    return database;
}

tagLogQuery DayQuery()
{
    tagLogQuery query;
    query.begin = L"2026-12-13 00:00:00";
    query.end = L"2026-12-13 23:59:59";
    query.userName = L"admin";
    return query;
}

void BM_LogQuery(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const std::vector<CLogEntry> result = RunLogQuery(Database().Handle(), DayQuery(), rows);
        if (static_cast<int>(result.size()) != rows)
            state.SkipWithError("the query did not read every row");
    }
}
BENCHMARK(BM_LogQuery)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_LogCheck(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    tagLogDlgParts parts;
    parts.database = [] { return Database().Handle(); };
    parts.userName = [] { return CString(L"admin"); };
    parts.allRights = [] { return false; };
    parts.programFolder = Database().Folder();
    parts.maxRows = [rows] { return rows; };
    CLogDlg dlg(parts);
    dlg.CreateHidden();
    dlg.InitView();
    const CTime day(2026, 12, 13, 0, 0, 0);
    const CTime dayEnd(2026, 12, 13, 23, 59, 59);
    double held = 0;
    for (auto _ : state) {
        dlg.StartDate().SetTime(&day);
        dlg.StartTime().SetTime(&day);
        dlg.EndDate().SetTime(&dayEnd);
        dlg.EndTime().SetTime(&dayEnd);
        auto start = Clock::now();
        dlg.OnQuery();
        held = std::max(held, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        // What the button left to later turns of the message loop: each
        // delivery of what is waiting (one slice or two) timed as a hold.
        for (int turn = 0; dlg.List().GetItemCount() < rows && turn < rows; ++turn) {
            start = Clock::now();
            kavo::test::PumpEvents();
            held = std::max(held, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        if (dlg.List().GetItemCount() != rows)
            state.SkipWithError("the list did not show every row");
    }
    state.counters["held_ms"] = held;
    dlg.DestroyWindow();
}
BENCHMARK(BM_LogCheck)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    kavo_SQLite_Initialize();
    const int result = AfxRunWithWindows(argc, argv, [](int count, char** args) {
        return benchratios::RunWithRatios(count, args, {{"BM_LogCheck", "BM_LogQuery"}});
    });
    kavo_SQLite_UnInitialize();
    return result;
}
