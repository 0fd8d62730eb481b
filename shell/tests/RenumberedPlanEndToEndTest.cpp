// A plan file of an older numbering of the shipped world's channels (the
// gate DVR's cameras as 1009 to 1012, the parking NVR's first camera as
// 1073): six of its nine rows name channels the organisation does not hold.
// The task editor shows those rows by their ids and the runner skips them,
// and each tells the operator once which channels are missing: the editor
// once for each task in an opening, the runner once for each task in a run.

#include "shell/KavoVideoMonitorApp.h"
#include "shell/tests/PanelFixture.h"

#include "liveview/BottomToolDlg.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/World.h"
#include "platform/testing/Pump.h"
#include "platform/testing/ScopedTimeZone.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Clock.h"
#include "platform/win/CodePage.h"
#include "res/resource.h"
#include "schemes/TaskDlg.h"
#include "testsupport/TestContext.h"
#include "testsupport/WorldRoad.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <string>
#include <vector>

using namespace kavo::test;

namespace {

// The example plan of that numbering.
constexpr const char* kOldPlan = R"(<?xml version="1.0" encoding="UTF-8" ?>
<MonitorScheme>
    <Tasks idCreator="2">
        <Task id="1" name="Gate Tour" windows="4">
            <Window wndNO="1">
                <Channel id="2001" subStream="0" timeSpan="10" presetPos="0" devType="2" />
                <Channel id="1009" subStream="0" timeSpan="10" presetPos="0" devType="3" />
                <Channel id="1010" subStream="0" timeSpan="10" presetPos="0" devType="3" />
            </Window>
            <Window wndNO="2">
                <Channel id="2002" subStream="0" timeSpan="10" presetPos="0" devType="2" />
            </Window>
            <Window wndNO="3">
                <Channel id="1011" subStream="0" timeSpan="15" presetPos="0" devType="3" />
                <Channel id="2003" subStream="0" timeSpan="15" presetPos="0" devType="2" />
            </Window>
            <Window wndNO="4">
                <Channel id="1073" subStream="0" timeSpan="10" presetPos="0" devType="3" />
            </Window>
        </Task>
        <Task id="2" name="Parking" windows="1">
            <Window wndNO="1">
                <Channel id="1073" subStream="0" timeSpan="15" presetPos="0" devType="3" />
                <Channel id="1012" subStream="0" timeSpan="15" presetPos="0" devType="3" />
            </Window>
        </Task>
    </Tasks>
    <Projects idCreator="1">
        <Project id="1" name="Day and Night">
            <ITask id="1" beginTime="28800" endTime="72000" />
            <ITask id="2" beginTime="72000" endTime="86399" />
        </Project>
    </Projects>
</MonitorScheme>
)";

const CString kGateTourInEditor = L"These channels of the task are not in the organization:\nGate Tour\n"
                                  L"Window:1 1009, 1010\nWindow:3 1011\nWindow:4 1073\n"
                                  L"Their rows stay in the task until you remove them.";
const CString kParkingInEditor = L"These channels of the task are not in the organization:\nParking\n"
                                 L"Window:1 1073, 1012\nTheir rows stay in the task until you remove them.";
const CString kGateTourRunning = L"These channels of the task are not in the organization:\nGate Tour\n"
                                 L"Window:1 1009, 1010\nWindow:3 1011\nWindow:4 1073\n"
                                 L"They are skipped while the task runs.";
const CString kParkingRunning = L"These channels of the task are not in the organization:\nParking\n"
                                L"Window:1 1073, 1012\nThey are skipped while the task runs.";

// 2026-06-01 at that hour, UTC, in milliseconds.
std::int64_t JuneFirstAt(int hour)
{
    return (1780272000LL + hour * 3600LL) * 1000;
}

class RenumberedPlanEndToEnd : public PanelFixture
{
protected:
    std::shared_ptr<CSimWorld> MakeWorld() override { return ShippedWorld(); }

    void SetUp() override
    {
        PanelFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(OpenPanel());
        ASSERT_EQ(RunDialog(m_login,
                            [&](CLoginDlg& d) {
                                d.GetSkin().m_cbxUser.SetWindowText(L"admin");
                                d.GetSkin().m_editPassword.SetWindowText(L"admin");
                                Click(d.GetSkin().m_btnOk.GetSafeHwnd());
                                Answer();
                            }),
                  IDOK);
        for (int round = 0; round < 8; ++round)
            Answer();
        // The login's plan file is the old one; the bar reads it when its menu opens.
        theApp.m_pLoginDlg = &m_login;
        std::ofstream(kavo::ToNarrow((m_context->m_programFolder + m_login.m_strServerIP + L"_admin.kplan").GetString()),
                      std::ios::binary)
            << kOldPlan;
        theApp.MarkPlanNotLoaded();
    }

    void TearDown() override
    {
        theApp.m_pLoginDlg = nullptr;
        ClosePanel();
        PanelFixture::TearDown();
    }

    CBottomToolDlg& Bar() { return *m_panel.GetBottomBar(); }

    // A tick of the plan's clock, as its timer delivers it: what it finds
    // missing is told after the tick, never in a box inside it.
    void Tick()
    {
        const std::size_t before = m_ui.MessageBoxes().size();
        Bar().SendMessage(WM_TIMER, CBottomToolDlg::kScheduleTimer);
        EXPECT_EQ(m_ui.MessageBoxes().size(), before) << "a box opened inside the tick";
        kavo::test::PumpEvents();
    }

    // The operator opens the bar's task menu and picks a command of it.
    void Pick(UINT command)
    {
        CScopedMenuAnswer answer(command);
        m_panel.SendMessage(WM_COMMAND, ID_BAR_TASK_MENU);
        PumpEvents();
    }

    std::vector<CString> Column(int column)
    {
        CListCtrl& list = Bar().m_TaskDlg.m_listChannels;
        std::vector<CString> texts;
        for (int i = 0; i < list.GetItemCount(); ++i)
            texts.push_back(list.GetItemText(i, column));
        return texts;
    }

    void ChooseTask(int index)
    {
        CTaskDlg& editor = Bar().m_TaskDlg;
        editor.m_cbTaskName.SetCurSel(index);
        editor.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TASK_NAME, CBN_SELCHANGE),
                           static_cast<LPARAM>(editor.m_cbTaskName.GetSafeHwnd().Value()));
    }

    // The devices whose streams the runner's jobs opened.
    std::set<std::string> OpenedDevices() const
    {
        std::set<std::string> devices;
        for (const tagLogicMsg& request : DorvanPostedRequests(StandIn(*m_context)))
            if (request.code == DORVAN_OPEN_VIDEO)
                devices.insert(request.GetDeviceId());
        return devices;
    }

    void RunQueue()
    {
        auto* queue = dynamic_cast<CSteppedVideoQueue*>(GetVideoRequestQueue(m_context));
        ASSERT_NE(queue, nullptr);
        for (int cycle = 0; cycle < 20; ++cycle) {
            queue->RunCycle();
            Answer();
        }
    }

    ScopedTimeZone m_zone{"UTC"};
    kavo::CFrozenClock m_frozen;
    CLoginDlg m_login{m_app};
};

TEST_F(RenumberedPlanEndToEnd, TheEditorShowsTheMissingChannelsByTheirIdsAndNamesThemOnceATaskInAnOpening)
{
    const std::size_t before = m_ui.MessageBoxes().size();
    Pick(ID_MONITOR_TASK);
    CTaskDlg& editor = Bar().m_TaskDlg;
    ASSERT_TRUE(editor.IsWindowVisible());
    ASSERT_EQ(Boxes(before), std::vector<CString>{kGateTourInEditor});
    EXPECT_EQ(m_ui.MessageBoxes().back().type & MB_ICONMASK, UINT(MB_ICONWARNING));
    EXPECT_EQ(Column(TASK_COL_DEVICE), (std::vector<CString>{L"Gate IPC 1", L"1009", L"1010"}));
    EXPECT_EQ(Column(TASK_COL_CHANNEL), (std::vector<CString>{L"Gate IPC 1", L"1009", L"1010"}));
    EXPECT_EQ(Column(TASK_COL_ID), (std::vector<CString>{L"2001", L"1009", L"1010"}));

    ChooseTask(1);
    ChooseTask(0);
    ChooseTask(1);
    EXPECT_EQ(Boxes(before), (std::vector<CString>{kGateTourInEditor, kParkingInEditor}))
        << "each task is named once in an opening";
    EXPECT_EQ(Column(TASK_COL_DEVICE), (std::vector<CString>{L"1073", L"1012"}));

    Click(editor.GetDlgItem(IDC_TASK_EXIT)->GetSafeHwnd());
    ASSERT_FALSE(editor.IsWindowVisible());
    Pick(ID_MONITOR_TASK);
    EXPECT_EQ(Boxes(before), (std::vector<CString>{kGateTourInEditor, kParkingInEditor, kGateTourInEditor}))
        << "a new opening names them again";
}

TEST_F(RenumberedPlanEndToEnd, TheRunnerSkipsTheMissingChannelsAndNamesThemOnceATaskInARun)
{
    kavo::CClock::SetNowMs(JuneFirstAt(7));
    const std::size_t before = m_ui.MessageBoxes().size();
    Pick(ID_MONITOR_FIRST_TASK);
    ASSERT_EQ(Bar().m_TaskDlg.m_strRunningTask, L"Gate Tour");
    EXPECT_EQ(Boxes(before), std::vector<CString>{kGateTourRunning});
    kavo::CClock::Advance(1);
    RunQueue();
    EXPECT_EQ(OpenedDevices(), (std::set<std::string>{"2001", "2002", "2003"}))
        << "the cameras the organisation holds play; the missing channels get no job";

    // The plan: Parking carries on from the evening before 08:00, Gate Tour
    // runs from 08:00, Parking again from 20:00; each is named once in the run.
    Pick(ID_MONITOR_FIRST_PLAN);
    Tick();
    ASSERT_EQ(Bar().m_strCurrentTask, L"Parking");
    kavo::CClock::SetNowMs(JuneFirstAt(8));
    Tick();
    ASSERT_EQ(Bar().m_strCurrentTask, L"Gate Tour");
    kavo::CClock::SetNowMs(JuneFirstAt(20));
    Tick();
    ASSERT_EQ(Bar().m_strCurrentTask, L"Parking");
    EXPECT_EQ(Boxes(before), (std::vector<CString>{kGateTourRunning, kParkingRunning, kGateTourRunning}));

    // Stopped and started again: a new run names them again.
    Pick(ID_MONITOR_FIRST_PLAN);
    Pick(ID_MONITOR_FIRST_PLAN);
    Tick();
    EXPECT_EQ(Boxes(before),
              (std::vector<CString>{kGateTourRunning, kParkingRunning, kGateTourRunning, kParkingRunning}));
}

} // namespace
