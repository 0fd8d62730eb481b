// The log window over a log database built in the test: its query fills the
// list newest on top, the category tree filters it, "Clean" empties it; and
// the log intake passes from the pump window to the log window's timer while
// a worker thread is still logging, losing no line and storing none twice.

#include "shell/LogDlg.h"
#include "shell/LogPumpWnd.h"
#include "shell/tests/TempFolder.h"

#include "core/context/AppQueues.h"
#include "core/context/OrgFlags.h"
#include "core/events/BoardCommandPump.h"
#include "core/logs/LogData.h"
#include "core/logs/LogDrain.h"
#include "core/logs/LogLineDecoder.h"
#include "core/logs/LogStore.h"
#include "platform/sqlite/VLXSQLite.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Clock.h"
#include "platform/win/CodePage.h"
#include "platform/win/Dc.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/MessageQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace kavo::test;

namespace {

class LogWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        kavo_SQLite_Initialize();
        const std::string db = (m_folder.Path() / "log.db").string();
        ASSERT_EQ(kavo_SQLite_Connect(db.c_str(), &m_db), 0);
        kavo_SQLite_CreateTab(m_db);
        m_store.SetDatabase(m_db);
        m_store.SetLogin(L"127.0.0.1", L"operator");
        m_firstOrgDone = firstOrgDone;
        firstOrgDone = true;
    }
    void TearDown() override
    {
        firstOrgDone = m_firstOrgDone;
        kavo_SQLite_DisConnect(m_db);
        kavo_SQLite_UnInitialize();
    }

    void AddRow(const wchar_t* time, const wchar_t* event, int logClass, int type)
    {
        CLogEntry entry;
        entry.time = time;
        entry.event = event;
        entry.operation = L"op";
        entry.result = L"ok";
        entry.logClass = logClass;
        entry.type = type;
        const LogDataBytes bytes = PackLogData(MakeLogData(entry, L"operator", 2));
        ASSERT_GE(kavo_SQLite_AddLogData(m_db, bytes.data()), 0);
    }

    int RowCount() const
    {
        BYTE query[kLogDataSize] = {};
        return kavo_SQLite_SelectLogData(m_db, query, 0, nullptr);
    }

    tagLogDlgParts Parts()
    {
        tagLogDlgParts parts;
        parts.database = [this] { return m_db; };
        parts.userName = [] { return CString(L"operator"); };
        parts.allRights = [] { return false; };
        parts.programFolder = m_folder.Folder();
        parts.maxRows = [] { return 3000; };
        parts.onTick = [this] { m_drain.OnTimer(true); };
        return parts;
    }

    void SetRange(CLogDlg& dlg, const CTime& begin, const CTime& end)
    {
        dlg.StartDate().SetTime(&begin);
        dlg.StartTime().SetTime(&begin);
        dlg.EndDate().SetTime(&end);
        dlg.EndTime().SetTime(&end);
    }

    std::vector<CString> Column(CLogDlg& dlg, int column)
    {
        std::vector<CString> texts;
        for (int i = 0; i < dlg.List().GetItemCount(); ++i)
            texts.push_back(dlg.List().GetItemText(i, column));
        return texts;
    }

    CTempFolder m_folder;
    HANDLE m_db{};
    CAppQueues m_queues;
    CLogStore m_store;
    CLogLineDecoder m_decoder{tagLogDecoderParts{
        {}, [] { return nullptr; }, {}, [this](const CLogEntry& entry) { m_store.AddLogToDatabase(entry, false); }}};
    CLogDrain m_drain{tagLogDrainParts{&m_queues, &m_decoder, &m_store, m_folder.Folder(),
                                       [] { return CString(L"operator"); }, [] { return false; }}};
    bool m_firstOrgDone = false;
};

TEST_F(LogWindow, QueryShowsTheRowsNewestOnTopAndTheTreeFiltersThem)
{
    AddRow(L"2026-03-01 10:00:00", L"first", 2, 12);
    AddRow(L"2026-03-01 11:00:00", L"second", 1, 11);
    AddRow(L"2026-03-01 12:00:00", L"third", 2, 15);
    AddRow(L"2026-03-02 12:00:00", L"next day", 2, 12);

    CLogDlg dlg(Parts());
    ASSERT_TRUE(dlg.CreateHidden());
    dlg.InitView();
    EXPECT_EQ(dlg.List().GetItemCount(), 0) << "empty before the first query";
    SetRange(dlg, CTime(2026, 3, 1, 0, 0, 0), CTime(2026, 3, 1, 23, 59, 59));
    dlg.OnQuery();
    EXPECT_EQ(Column(dlg, 4), (std::vector<CString>{L"third", L"second", L"first"}));
    EXPECT_EQ(Column(dlg, 0), (std::vector<CString>{L"3", L"2", L"1"}));

    dlg.ShowEntries(2);
    EXPECT_EQ(Column(dlg, 4), (std::vector<CString>{L"third", L"first"}));
    dlg.ShowEntries(11);
    EXPECT_EQ(Column(dlg, 4), (std::vector<CString>{L"second"}));

    dlg.OnClean();
    EXPECT_EQ(dlg.List().GetItemCount(), 0);
    EXPECT_EQ(RowCount(), 4) << "Clean deletes nothing";
    dlg.DestroyWindow();
}

TEST_F(LogWindow, DeviceFilterNarrowsTheQueryUntilCleaned)
{
    AddRow(L"2026-03-01 10:00:00", L"no device", 2, 12);
    CLogEntry onDevice;
    onDevice.time = L"2026-03-01 11:00:00";
    onDevice.event = L"on D1";
    onDevice.logClass = 2;
    onDevice.type = 12;
    onDevice.sourceId = L"D1";
    onDevice.sourceKind = LOG_SOURCE_DEVICE;
    const LogDataBytes bytes = PackLogData(MakeLogData(onDevice, L"operator", 2));
    ASSERT_GE(kavo_SQLite_AddLogData(m_db, bytes.data()), 0);

    CLogDlg dlg(Parts());
    ASSERT_TRUE(dlg.CreateHidden());
    dlg.InitView();
    SetRange(dlg, CTime(2026, 3, 1, 0, 0, 0), CTime(2026, 3, 1, 23, 59, 59));
    dlg.SetDeviceFilter(tagLogDevice{"D1", 2, L"Gate DVR"});
    CString shown;
    dlg.GetDlgItemText(IDC_LOG_DEVICE, shown);
    EXPECT_EQ(shown, L"Gate DVR");
    dlg.OnQuery();
    EXPECT_EQ(Column(dlg, 4), (std::vector<CString>{L"on D1"}));

    dlg.OnClean();
    EXPECT_FALSE(dlg.DeviceFilter().has_value());
    dlg.OnQuery();
    EXPECT_EQ(Column(dlg, 4), (std::vector<CString>{L"on D1", L"no device"}));
    dlg.DestroyWindow();
}

TEST_F(LogWindow, UserFilterListsOtherUsersFoldersOnlyWithAllRights)
{
    std::filesystem::create_directories(m_folder.Path() / "log" / "operator");
    std::filesystem::create_directories(m_folder.Path() / "log" / "guard");
    std::filesystem::create_directories(m_folder.Path() / "log" / ".hidden");
    bool allRights = false;
    tagLogDlgParts parts = Parts();
    parts.allRights = [&allRights] { return allRights; };
    CLogDlg dlg(std::move(parts));
    ASSERT_TRUE(dlg.CreateHidden());
    dlg.FillUserCombo();
    EXPECT_EQ(dlg.UserCombo().GetCount(), 1);
    allRights = true;
    dlg.FillUserCombo();
    ASSERT_EQ(dlg.UserCombo().GetCount(), 2) << "the user's own folder is not listed twice";
    CString second;
    dlg.UserCombo().GetLBText(1, second);
    EXPECT_EQ(second, L"guard");
    dlg.DestroyWindow();
}

TEST_F(LogWindow, UserDropDownWidensToItsLongestEntry)
{
    const CString longName = L"night-shift-supervisor-of-the-north-gate";
    std::filesystem::create_directories(m_folder.Path() / "log" / "operator");
    std::filesystem::create_directories(m_folder.Path() / "log" / kavo::ToNarrow(longName.GetString()));
    tagLogDlgParts parts = Parts();
    parts.allRights = [] { return true; };
    CLogDlg dlg(std::move(parts));
    ASSERT_TRUE(dlg.CreateHidden());
    dlg.FillUserCombo();
    CComboBox& combo = dlg.UserCombo();
    CRect face;
    combo.GetWindowRect(&face);
    int textWidth = 0;
    {
        CClientDC dc(&combo);
        CFont* old = dc.SelectObject(combo.GetFont());
        textWidth = dc.GetTextExtent(longName).cx;
        dc.SelectObject(old);
    }
    ASSERT_GT(textWidth, face.Width()) << "the fixture's name must be wider than the combo";
    combo.ShowDropDown(TRUE);
    EXPECT_GT(combo.GetDroppedWidth(), textWidth + GetSystemMetrics(SM_CXVSCROLL));
    combo.ShowDropDown(FALSE);
    dlg.DestroyWindow();
}

TEST_F(LogWindow, IntakePassesToTheLogWindowWithoutLosingOrDoublingALine)
{
    kavo::CFrozenClock clock;
    kavo::win::SetManualTimers(true);
    constexpr int kLines = 120;
    tagBoardPumpParts boardParts;
    boardParts.queues = &m_queues;
    CBoardCommandPump board{std::move(boardParts)};
    CLogPumpWnd pump(m_drain, board, [] { return true; });
    ASSERT_TRUE(pump.CreatePump());

    std::atomic<int> written{0};
    std::thread worker([&] {
        for (int i = 0; i < kLines; ++i) {
            m_queues.AppendLogLine(CString(L"Op=CMS_Login\nNum=") + CString(std::to_wstring(i).c_str()));
            ++written;
            std::this_thread::yield();
        }
    });
    // A few ticks of the pump window, then the log window is built while the
    // worker may still be logging.
    for (int tick = 0; tick < 3; ++tick)
        kavo::win::AdvanceTimers(CLogPumpWnd::kDrainMs);
    CLogDlg dlg(Parts());
    ASSERT_TRUE(dlg.CreateHidden());
    pump.HandOverDrain();
    worker.join();
    for (int tick = 0; tick < kLines / 10 + 2 && m_queues.LogLineCount() > 0; ++tick)
        kavo::win::AdvanceTimers(CLogDlg::kIntakeMs);
    EXPECT_EQ(m_queues.LogLineCount(), 0u);
    EXPECT_EQ(RowCount(), kLines);

    std::vector<BYTE> bytes(kLogDataSize * kLines);
    BYTE query[kLogDataSize] = {};
    ASSERT_EQ(kavo_SQLite_SelectLogData(m_db, query, kLines, bytes.data()), kLines);
    std::set<std::string> events;
    for (int i = 0; i < kLines; ++i)
        events.insert(UnpackLogData(&bytes[static_cast<std::size_t>(i) * kLogDataSize]).event);
    EXPECT_EQ(events.size(), static_cast<std::size_t>(kLines)) << "every line stored once";
    dlg.DestroyWindow();
    pump.DestroyWindow();
    kavo::win::SetManualTimers(false);
}

} // namespace
