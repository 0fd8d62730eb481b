// The log window after a query, on the world that ships with the program,
// with the device service's lines reaching the application's queue as the
// application registers its callback and the log pump and window wired as
// the program wires them: every row names its operation. A bank unit's
// alarm reads "Alarm appear" when it starts and "Alarm disappear" when it
// ends; the VMS the administrator adds in the tour configuration leaves a
// row that names the VMS and what was done with it.

#include "shell/tests/OperatorWorldFixture.h"

#include "core/events/BoardCommandPump.h"
#include "core/language/InitLanguage.h"
#include "core/logs/LogDrain.h"
#include "core/logs/LogLineDecoder.h"
#include "core/roles/WindowSlots.h"
#include "liveview/RightToolDlg.h"
#include "platform/testing/WinTest.h"
#include "platform/win/CodePage.h"
#include "platform/win/IPAddressCtrl.h"
#include "res/resource.h"
#include "shell/KavoVideoMonitorApp.h"
#include "shell/LogDlg.h"
#include "shell/LogPumpWnd.h"
#include "testsupport/ShippedLanguage.h"
#include "tvwall/ConfigTvWallDlg.h"

#include <gtest/gtest.h>

#include <mutex>
#include <vector>

using namespace kavo::test;

namespace {

constexpr int kOpTypeColumn = 2;
constexpr int kEventColumn = 4;

struct tagShownRow
{
    CString operation;
    CString event;
};

class LogOperationsEndToEnd : public OperatorWorldFixture
{
protected:
    void SetUp() override
    {
        OperatorWorldFixture::SetUp();
        SetLogCallbackFunc(&CKavoVideoMonitorApp::OnDeviceLogLine, nullptr);
        theApp.m_Queues.TakeLogLines(theApp.m_Queues.LogLineCount());
        theApp.m_hDatabase = m_app.m_hDatabase;
        theApp.StartLogPump(*m_context);
        ASSERT_NE(theApp.m_pLogDlg, nullptr);
        ASSERT_TRUE(theApp.m_pLogDlg->GetSafeHwnd());
    }

    void TearDown() override
    {
        SetLogCallbackFunc(nullptr, nullptr);
        if (theApp.m_pLogDlg && theApp.m_pLogDlg->GetSafeHwnd())
            theApp.m_pLogDlg->DestroyWindow();
        theApp.m_pLogDlg.reset();
        if (theApp.m_pLogPump && theApp.m_pLogPump->GetSafeHwnd())
            theApp.m_pLogPump->DestroyWindow();
        theApp.m_pLogPump.reset();
        theApp.m_pBoardPump.reset();
        theApp.m_pLogDrain.reset();
        theApp.m_pLogDecoder.reset();
        theApp.m_LogStore.SetDatabase(HANDLE());
        theApp.m_LogStore.SetFailureReport(nullptr);
        theApp.m_hDatabase = HANDLE();
        theApp.m_Queues.TakeLogLines(theApp.m_Queues.LogLineCount());
        {
            std::lock_guard<std::mutex> hold(theApp.m_csVmsList);
            theApp.m_VmsList.clear();
            theApp.m_VmsTourMap.clear();
            theApp.m_VmsScreenTasks.clear();
            theApp.m_bVmsLoaded = 0;
        }
        OperatorWorldFixture::TearDown();
    }

    void LogInAsTheAdministrator()
    {
        ASSERT_EQ(LogInThroughTheDialog(L"admin", L"admin"), IDOK);
        Settle();
        DorvanSetAlarmSchedule(StandIn(*m_context), false);
        Settle();
        theApp.m_LogStore.SetLogin(L"127.0.0.1", L"admin");
    }

    // The lines queued so far pass the intake, ten a tick.
    void DrainTheLog()
    {
        for (int tick = 0; tick < 100 && theApp.m_Queues.LogLineCount() > 0; ++tick)
            theApp.m_pLogDrain->FlushLogQueue();
        ASSERT_EQ(theApp.m_Queues.LogLineCount(), 0u);
    }

    // "Check" over every day the rows may carry, and the rows the list then shows.
    std::vector<tagShownRow> QueryTheLogWindow()
    {
        CLogDlg& dlg = *theApp.m_pLogDlg;
        dlg.InitView();
        const CTime begin(2000, 1, 1, 0, 0, 0);
        const CTime end(2099, 12, 31, 23, 59, 59);
        dlg.StartDate().SetTime(&begin);
        dlg.StartTime().SetTime(&begin);
        dlg.EndDate().SetTime(&end);
        dlg.EndTime().SetTime(&end);
        Click(FindChildById(dlg.GetSafeHwnd(), IDC_LOG_CHECK));
        std::vector<tagShownRow> rows;
        for (int i = 0; i < dlg.List().GetItemCount(); ++i)
            rows.push_back({dlg.List().GetItemText(i, kOpTypeColumn), dlg.List().GetItemText(i, kEventColumn)});
        return rows;
    }

    static void ExpectEveryRowNamesItsOperation(const std::vector<tagShownRow>& rows)
    {
        for (const tagShownRow& row : rows)
            EXPECT_FALSE(row.operation.IsEmpty()) << kavo::ToNarrow(row.event.GetString());
    }

    static std::vector<CString> OperationsOfRowsWith(const std::vector<tagShownRow>& rows, const CString& text)
    {
        std::vector<CString> operations;
        for (const tagShownRow& row : rows)
            if (row.event.Find(text) >= 0)
                operations.push_back(row.operation);
        return operations;
    }

    CConfigTvWallDlg* Tour() { return dynamic_cast<CConfigTvWallDlg*>(m_context->GetWindow(SLOT_CONFIG_TV_WALL)); }
};

} // namespace

// ATM 1 of the bank branch raises its invalid-card alarm and drops it again.
TEST_F(LogOperationsEndToEnd, ABankUnitsAlarmStartAndEndRowsNameTheirOperations)
{
    ASSERT_NO_FATAL_FAILURE(LogInAsTheAdministrator());
    const tagSimAlarm invalidCard{"B-1", 0, 101};
    DorvanWorld()->StartAlarm(invalidCard);
    Settle();
    DorvanWorld()->EndAlarm(invalidCard);
    Settle();
    ASSERT_NO_FATAL_FAILURE(DrainTheLog());

    const std::vector<tagShownRow> rows = QueryTheLogWindow();
    ExpectEveryRowNamesItsOperation(rows);
    // Newest on top: the end, then the start.
    EXPECT_EQ(OperationsOfRowsWith(rows, L"ATM 1"),
              (std::vector<CString>{LangText(L"Alarm disappear"), LangText(L"Alarm appear")}));
}

// He adds the control room's VMS in the tour configuration; what the
// program then asks of that VMS is logged under the VMS's name.
TEST_F(LogOperationsEndToEnd, TheVmsAddedInTheTourWindowLeavesARowNamingItAndItsOperation)
{
    ASSERT_NO_FATAL_FAILURE(LogInAsTheAdministrator());
    m_panel.GetRightToolDlg()->SendMessage(WM_COMMAND, ID_RIGHT_TV_WALL_CONFIG);
    ASSERT_NE(Tour(), nullptr);
    ASSERT_TRUE(Tour()->IsWindowVisible());
    Settle();
    ASSERT_NO_FATAL_FAILURE(DrainTheLog());
    const size_t before = QueryTheLogWindow().size();

    static_cast<CIPAddressCtrl*>(Tour()->GetDlgItem(IDC_TVC_IP))->SetAddress(192, 168, 1, 3);
    Tour()->SetDlgItemText(IDC_TVC_PORT, L"9100");
    Click(FindChildById(Tour()->GetSafeHwnd(), IDC_TVC_VMS_ADD));
    Settle();
    ASSERT_NO_FATAL_FAILURE(DrainTheLog());

    const std::vector<tagShownRow> rows = QueryTheLogWindow();
    ASSERT_GT(rows.size(), before) << "adding the VMS is logged";
    ExpectEveryRowNamesItsOperation(rows);
    const std::vector<tagShownRow> added(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(rows.size() - before));
    EXPECT_FALSE(OperationsOfRowsWith(added, L"Control Room VMS").empty()) << "a row names the VMS";
}

// Gate IPC 1 detects motion: in each language the log's row calls the alarm
// what the alarm list calls it.
TEST_F(LogOperationsEndToEnd, AMotionAlarmsRowNamesItAsTheAlarmListDoesInEachLanguage)
{
    ASSERT_NO_FATAL_FAILURE(LogInAsTheAdministrator());
    const tagSimAlarm motion{"2001", 0, 3};
    DorvanWorld()->StartAlarm(motion);
    Settle();
    for (const int language : {2, 1}) {
        SCOPED_TRACE(language == 2 ? "English" : "Chinese");
        UseShippedLanguage(language);
        theApp.m_Queues.TakeLogLines(theApp.m_Queues.LogLineCount());
        DorvanWorld()->EndAlarm(motion);
        Settle();
        DorvanWorld()->StartAlarm(motion);
        Settle();
        ASSERT_NO_FATAL_FAILURE(DrainTheLog());
        const std::vector<tagShownRow> rows = QueryTheLogWindow();
        ASSERT_FALSE(rows.empty());
        const CString kind = LangText(L"AlarmType") + L"\xFF1A" + LangText(L"Motion Detect");
        EXPECT_GE(rows.front().event.Find(kind), 0) << kavo::ToNarrow(rows.front().event.GetString());
        EXPECT_EQ(rows.front().operation, LangText(L"Alarm appear"));
    }
    CInitLanguage::DeleteInstance();
}
