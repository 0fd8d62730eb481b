/*
 * Tests the alarm video pop-up, first through its plain rule functions and then as a real dialog
 * driven by window messages. The fixture logs in to a simulated world with one DVR and one alarm
 * host, puts recording doubles in place of the engine, the alarm centre and the manage panel, and
 * queues two alarms. A test then clicks, presses or closes, and reads what arrived in the doubles,
 * in the video request queue or among the posted requests. The queue has no worker, so requests
 * stay in the order in which the dialog made them.
 */
#include "alarm/engine/AlarmVideoWndDlg.h"
#include "alarm/engine/AlarmVideoWndRules.h"

#include "core/context/ContextServices.h"
#include "core/events/VideoRequestQueue.h"
#include "core/language/InitLanguage.h"
#include "core/roles/AlarmTaskTargets.h"
#include "core/roles/AlarmVideoPopupTargets.h"
#include "core/roles/LiveViewTargets.h"
#include "core/roles/RoutedWindows.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/state/DeviceState.h"
#include "res/resource.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/Menu.h"
#include "testsupport/ManagePanelStub.h"
#include "testsupport/TestContext.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(AlarmVideoWndRules, KindTextsByKindAndSourceClass)
{
    // Only kind 4 is listed with both source classes, as its text depends on the class. Kinds 0
    // and 6 lie outside the known range and give an empty key.
    const struct
    {
        int kind;
        int deviceClass;
        const wchar_t* key;
    } cases[] = {{1, 1, L"Video Lose"}, {2, 1, L"VideoCover"}, {3, 1, L"Moving Detect"}, {4, 1, L"OuterAlarm"},
                 {4, 2, L"HostAlarm"},  {5, 1, L"Discon"},     {6, 1, L""},              {0, 2, L""}};
    for (const auto& c : cases)
        EXPECT_STREQ(AlarmVideoKindKey(c.kind, c.deviceClass), c.key) << c.kind << "/" << c.deviceClass;
}

TEST(AlarmVideoWndRules, ConfirmationCarriesTheDeviceServicesAlarmType)
{
    // The position in the array is the kind. Kinds 2 and 4 swap their numbers, becoming 4 and 2,
    // kind 5 becomes 7, and the kinds at both ends fall back to 0.
    const int expected[] = {0, 1, 4, 3, 2, 7, 0};
    for (int kind = 0; kind <= 6; ++kind)
        EXPECT_EQ(AlarmTypeOfVideoKind(kind), expected[kind]) << kind;
    tagAlarmVideoItem item;
    std::strcpy(item.deviceId, "H1");
    std::strcpy(item.timeText, "2020-01-01 10:00:00");
    item.channel = 3;
    item.kind = 4;
    item.sourceClass = 2;
    const tagAlarmCommand end = MakeAlarmVideoEndEvent(item);
    EXPECT_EQ(end.type, 100);
    // Kind 4 was translated to alarm type 2. The 3 in param2 is not the channel: an alarm with
    // channel 0 gets the same 3 when it is confirmed through the dialog further down.
    EXPECT_EQ(end.param1, 2);
    EXPECT_EQ(end.param2, 3);
    EXPECT_STREQ(end.deviceId, "H1");
    EXPECT_STREQ(end.timeText, "2020-01-01 10:00:00");
    EXPECT_EQ(end.channel, 3);
    EXPECT_EQ(end.valid, 1);
    EXPECT_EQ(end.deviceClass, 2);
}

TEST(AlarmVideoWndRules, StepsStopAtBothEndsOfTheQueue)
{
    // The result is the new row, or -1 for no move. No step is possible without a current row,
    // past the last row (2 of 3, down), before the first, or in an empty queue.
    const struct
    {
        int current;
        int count;
        int delta;
        int row;
    } cases[] = {{-1, 3, 1, -1}, {0, 3, -1, -1}, {0, 3, 1, 1}, {2, 3, 1, -1}, {2, 3, -1, 1}, {0, 0, 1, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(StepAlarmVideoRow(c.current, c.count, c.delta), c.row) << c.current << " " << c.delta;
}

// A queue without its worker, so the jobs stay for the test to read.
class CKeptVideoQueue : public CVideoRequestQueue
{
public:
    using CVideoRequestQueue::CVideoRequestQueue;
    void StartThread(VideoQueueReportFn) override {}
};

// Stands in for the alarm engine and keeps the pushed events and posted commands for the tests to
// compare. The other calls do nothing and return fixed values.
class CEngineDouble : public IAlarmEngineService, public IAlarmTaskSource
{
public:
    void Start(const wchar_t*) override {}
    void Stop() override {}
    void PushAlarmEvent(const tagAlarmCommand& command) override { events.push_back(command); }
    int SetTreeArm(const char*, int, int, int, int, bool) override { return 0; }
    int GetTaskList(AlarmTaskMap&) override { return 0; }
    int SetTaskList(const AlarmTaskMap&) override { return 0; }
    int GetPlanList(AlarmPlanMap&) override { return 0; }
    void PostCommand(int type, int param1, int param2) override { commands.push_back({type, param1, param2}); }
    int AllocSourceId() override { return 1; }
    int AddBypass(int, const char*, int, int, int) override { return 0; }
    int RemoveBypass(int, const char*, int, int, int, int*, bool) override { return 0; }
    int ClearBypass(int) override { return 0; }
    std::vector<tagAlarmCommand> events;
    std::vector<std::array<int, 3>> commands;
};

// Plays the alarm centre: it lends the pop-up its file menu and records confirmations. The menu
// has to hold the confirm command, because the right-click test picks that entry from it.
class CCentreDouble : public CWnd, public IAlarmDlgVideoPopupTarget
{
public:
    CCentreDouble()
    {
        file.CreatePopupMenu();
        file.AppendMenu(MF_STRING, CAlarmVideoWndDlg::kConfirmMenuCommand, L"AlarmOK");
    }
    void ConfirmAlarmBySource(const char* deviceId, int channel, int alarmType, const char* timeText,
                              int deviceClass) override
    {
        // The arguments are joined into one text so that a whole call can be compared at once, as
        // in "H1/0/2/2020-01-01 10:05:00/2" for device, channel, alarm type, time and device
        // class.
        confirmed.push_back(std::string(deviceId) + "/" + std::to_string(channel) + "/" + std::to_string(alarmType) +
                            "/" + timeText + "/" + std::to_string(deviceClass));
    }
    CMenu* GetFileMenu() override { return &file; }
    CMenu file;
    std::vector<std::string> confirmed;
};

// Plays the manage panel, with free windows set by the test and records of the talk and restore
// calls.
class CManageDouble : public CManagePanelStub, public IManageDlgAlarmTarget
{
public:
    void ShowSendToVmsDlg(int) override {}
    // Hands out the listed windows in turn and starts again after the last: 5 and 6 give 5, 6, 5.
    // An empty list gives -1, and that check also keeps the remainder from dividing by zero.
    int FindFreeWnd() override { return freeWindows.empty() ? -1 : freeWindows[taken++ % freeWindows.size()]; }
    void ToggleVoiceTalkOfWnd(int pane) override { talks.push_back(pane); }
    void OpenChannelInWindow(int first, int second) override { restored.push_back({first, second}); }
    std::vector<int> freeWindows;
    size_t taken = 0;
    std::vector<int> talks;
    std::vector<std::array<int, 2>> restored;
};

// The preset is kept as text; "5" reaches the video request as 5 and an empty text as 0.
tagCentreLinkedChannel Linked(const char* device, int channel, const char* preset)
{
    tagCentreLinkedChannel linked;
    std::strcpy(linked.deviceId, device);
    linked.channel = channel;
    std::strcpy(linked.preset, preset);
    return linked;
}

// Two queued alarms: motion on the DVR "D1" linked to both its channels (the
// first with preset 5), and an external alarm of the host "H1" linked to one.
class AlarmVideoWndTest : public testing::Test
{
protected:
    void SetUp() override
    {
        auto world = std::make_shared<CSimWorld>();
        world->SetUser({"admin", "admin", true, false, {}});
        world->SetDepartment({1, 0, "HQ"});
        world->SetDevice({"D1", "Gate DVR", "DVR", "dahua", "", "", 37777, "", 1, true, false,
                          {{0, "Gate", 11, "1"}, {1, "Back", 12, "1"}}, {}, {}});
        tagSimAlarmHost host;
        host.id = "H1";
        host.name = "Host";
        host.departmentId = 1;
        host.zones = {{0, "Window", 1}};
        world->SetAlarmHost(host);
        m_context = CTestContextBuilder()
                        .World(world)
                        .Directory()
                        .VideoQueue([](CCommonData& context) {
                            return std::make_unique<CKeptVideoQueue>(GetOrgDirectory(&context),
                                                                     [&context] { return context.m_dorvan; });
                        })
                        .Parts([this](tagContextParts& parts) {
                            // The context owns the engine double, and the fixture keeps a plain
                            // pointer to read its records. That pointer is good only until the
                            // context is reset in TearDown.
                            parts.createAlarmEngine = [this](CCommonData&) -> std::unique_ptr<IAlarmEngineService> {
                                auto engine = std::make_unique<CEngineDouble>();
                                m_engine = engine.get();
                                return engine;
                            };
                        })
                        .Build();
        tagLogicMsg login = MakeLogicMsg(DORVAN_LOGIN);
        // Two texts, each with its own terminating zero, 12 bytes in all. They are copied by size
        // because a string copy would stop at the first zero.
        const char credentials[] = "admin\0admin";
        std::memcpy(login.text, credentials, sizeof(credentials));
        login.SetText(48, 256, "127.0.0.1");
        m_context->m_dorvan->PostRequest(&login);
        // The posted login is carried out here, so the directory is reloaded with the user already
        // logged in.
        DorvanRunPending(StandIn(*m_context));
        GetOrgDirectory(m_context.get())->Reload();
        // Drops what login and reload have posted, so a test that counts posted requests starts
        // from zero.
        DorvanClearPostedRequests(StandIn(*m_context));
        // The pop-up finds the centre and the manage panel through these window slots.
        m_context->SetWindow(SLOT_ALARM, &m_centre);
        m_context->SetWindow(SLOT_MANAGE, &m_manage);
        ASSERT_TRUE(m_dlg.Create(CAlarmVideoWndDlg::IDD, nullptr));

        tagAlarmVideoItem motion;
        std::strcpy(motion.deviceId, "D1");
        motion.kind = 3;
        motion.sourceClass = 1;
        std::strcpy(motion.timeText, "2020-01-01 10:00:00");
        motion.channels = {Linked("D1", 0, "5"), Linked("D1", 1, "")};
        tagAlarmVideoItem external;
        std::strcpy(external.deviceId, "H1");
        external.kind = 4;
        external.sourceClass = 2;
        std::strcpy(external.timeText, "2020-01-01 10:05:00");
        external.channels = {Linked("D1", 1, "")};
        m_dlg.SetAlarms({motion, external});
    }
    void TearDown() override
    {
        // The slots are emptied and the dialog is destroyed while the context still exists; the
        // context goes last.
        m_context->SetWindow(SLOT_ALARM, nullptr);
        m_context->SetWindow(SLOT_MANAGE, nullptr);
        m_dlg.DestroyWindow();
        m_context.reset();
    }

    // Copies the waiting requests and then stops the queue, so a test calls this once, after its
    // last action.
    std::vector<tagVideoRequest> TakeJobs()
    {
        CVideoRequestQueue* queue = GetVideoRequestQueue(m_context.get());
        std::vector<tagVideoRequest> jobs = queue->GetIncoming();
        queue->Stop();
        return jobs;
    }
    // The window handle of a pane as a number, the form in which requests and talk calls name a
    // pane. Tests turn it back into a handle to click on it.
    int Pane(int index) { return static_cast<int>(m_dlg.Video().GetWndHandle(index)); }
    void Click(int row) { m_dlg.SendMessage(WM_PLIST_CLICKLAST, MAKEWPARAM(row, 0), 0); }
    // A skin button of the pop-up pressed.
    void Press(int id) { m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
    // A key pressed over the alarm list, through the pop-up's pre-translation.
    void Key(UINT vk) { kavo::test::PressKey(m_dlg.Queue().GetSafeHwnd(), vk); }
    void RightClick(int row)
    {
        // A hand-made list notification: the dialog receives it by the control id and code, and
        // takes the row from iItem.
        NMITEMACTIVATE note{};
        note.hdr.hwndFrom = m_dlg.Queue().GetSafeHwnd();
        note.hdr.idFrom = CAlarmVideoWndDlg::IDC_AVW_QUEUE;
        note.hdr.code = NM_RCLICK;
        note.iItem = row;
        m_dlg.SendMessage(WM_NOTIFY, CAlarmVideoWndDlg::IDC_AVW_QUEUE, reinterpret_cast<LPARAM>(&note));
    }

    CTestContext m_context;
    CEngineDouble* m_engine = nullptr;
    CCentreDouble m_centre;
    CManageDouble m_manage;
    CAlarmVideoWndDlg m_dlg;
};

TEST_F(AlarmVideoWndTest, CreatedHiddenAndRegistered)
{
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    EXPECT_EQ(m_context->GetWindow(SLOT_ALARM_VIDEO_WND), &m_dlg);
    ASSERT_EQ(m_dlg.Queue().GetItemCount(), 2);
    // Column 1 shows the department, column 2 the source's name from the directory and column 4
    // the alarm time. The second row finds its name among the alarm hosts.
    EXPECT_EQ(m_dlg.Queue().GetItemText(0, 1), CString(L"HQ"));
    EXPECT_EQ(m_dlg.Queue().GetItemText(0, 2), CString(L"Gate DVR"));
    EXPECT_EQ(m_dlg.Queue().GetItemText(1, 2), CString(L"Host"));
    EXPECT_EQ(m_dlg.Queue().GetItemText(1, 4), CString(L"2020-01-01 10:05:00"));
}

// The detail text for the alarm clicked in the list: the source is the host
// for device class 2, else the device; the kind text by kind (4 "HostAlarm"
// from a host, "OuterAlarm" otherwise; 6 empty); a source that is not found
// leaves the text as it was.
TEST_F(AlarmVideoWndTest, TheDetailTextGoesByKindAndSourceClass)
{
    struct Case
    {
        const char* source;
        int kind;
        int sourceClass;
        CString detail; // empty: unchanged
    };
    const std::vector<Case> cases = {
        {"D1", 1, 1, CString(L"Gate DVR\r\n") + LangText(L"Video Lose")},
        {"D1", 2, 1, CString(L"Gate DVR\r\n") + LangText(L"VideoCover")},
        {"D1", 3, 1, CString(L"Gate DVR\r\n") + LangText(L"Moving Detect")},
        {"D1", 4, 1, CString(L"Gate DVR\r\n") + LangText(L"OuterAlarm")},
        {"H1", 4, 2, CString(L"Host\r\n") + LangText(L"HostAlarm")},
        {"D1", 5, 1, CString(L"Gate DVR\r\n") + LangText(L"Discon")},
        {"H1", 1, 2, CString(L"Host\r\n") + LangText(L"Video Lose")},
        {"D1", 6, 1, CString(L"Gate DVR\r\n")},
        {"D1", 3, 2, CString()},
        {"X9", 3, 1, CString()},
    };
    std::vector<tagAlarmVideoItem> items;
    for (const Case& c : cases) {
        tagAlarmVideoItem item;
        std::strcpy(item.deviceId, c.source);
        item.kind = c.kind;
        item.sourceClass = c.sourceClass;
        std::strcpy(item.timeText, "2020-01-01 10:00:00");
        items.push_back(item);
    }
    // Replaces the two alarms from SetUp, so the rows match the cases one to one.
    m_dlg.SetAlarms(items);
    CString last;
    for (std::size_t row = 0; row < cases.size(); ++row) {
        SCOPED_TRACE(row);
        Click(static_cast<int>(row));
        EXPECT_EQ(m_dlg.CurrentRow(), static_cast<int>(row));
        // The last two cases name sources that can't be found: "D1" is looked up as a host because
        // of class 2, and "X9" does not exist. The current row moves on all the same, while the
        // text of the row before stays.
        const CString expected = cases[row].detail.IsEmpty() ? last : cases[row].detail;
        EXPECT_EQ(m_dlg.DetailText(), expected);
        last = m_dlg.DetailText();
    }
    GetVideoRequestQueue(m_context.get())->Stop();
}

TEST_F(AlarmVideoWndTest, ShowingAnAlarmClosesTheShownLinksAndOpensItsOwn)
{
    Click(0);
    EXPECT_EQ(m_dlg.DetailText(), CString(L"Gate DVR\r\n") + LangText(L"Moving Detect"));
    // A second click on the current row must add no requests; the list below has room for none.
    Click(0);
    Click(1);
    EXPECT_EQ(m_dlg.DetailText(), CString(L"Host\r\n") + LangText(L"HostAlarm"));
    const std::vector<tagVideoRequest> jobs = TakeJobs();
    // Phase 1 opens and phase 0 closes. The first click opens panes 0 and 1, the change to row 1
    // closes both, and then the host's single link opens in pane 0. The preset goes with the
    // opening request only: 5 on opening, 0 on closing.
    const struct
    {
        int phase;
        int pane;
        int channel;
        int preset;
    } expected[] = {{1, Pane(0), 0, 5}, {1, Pane(1), 1, 0}, {0, Pane(0), 0, 0}, {0, Pane(1), 1, 0}, {1, Pane(0), 1, 0}};
    ASSERT_EQ(jobs.size(), std::size(expected));
    for (size_t i = 0; i < jobs.size(); ++i) {
        EXPECT_EQ(jobs[i].kind, 1) << i;
        EXPECT_EQ(jobs[i].priority, 8) << i;
        EXPECT_EQ(jobs[i].stream, 0) << i;
        EXPECT_STREQ(jobs[i].deviceId, "D1") << i;
        EXPECT_EQ(jobs[i].phase, expected[i].phase) << i;
        EXPECT_EQ(jobs[i].windowKey, expected[i].pane) << i;
        EXPECT_EQ(jobs[i].channel, expected[i].channel) << i;
        EXPECT_EQ(jobs[i].preset, expected[i].preset) << i;
    }
    EXPECT_EQ(m_dlg.ShownPanes().size(), 1u);
    EXPECT_EQ(m_dlg.CurrentRow(), 1);
}

TEST_F(AlarmVideoWndTest, UpOnTheFirstRowAndDownOnTheLastDoNothing)
{
    // Nothing has been clicked yet, so the current row is -1 and Down has no row to step from.
    Press(CAlarmVideo::IDC_AVW_DOWN);
    EXPECT_EQ(m_dlg.CurrentRow(), -1);
    Click(0);
    Press(CAlarmVideo::IDC_AVW_UP);
    EXPECT_EQ(m_dlg.CurrentRow(), 0);
    Press(CAlarmVideo::IDC_AVW_DOWN);
    EXPECT_EQ(m_dlg.CurrentRow(), 1);
    // Stepping also moves the selection in the list, and Confirm goes by that selection.
    EXPECT_EQ(m_dlg.Queue().GetNextItem(-1, LVNI_SELECTED), 1);
    Press(CAlarmVideo::IDC_AVW_DOWN);
    EXPECT_EQ(m_dlg.CurrentRow(), 1);
    Press(CAlarmVideo::IDC_AVW_UP);
    EXPECT_EQ(m_dlg.CurrentRow(), 0);
    // The arrow keys step as the buttons do; Esc, Enter and Vms change nothing.
    Key(VK_DOWN);
    EXPECT_EQ(m_dlg.CurrentRow(), 1);
    Key(VK_UP);
    EXPECT_EQ(m_dlg.CurrentRow(), 0);
    // The dialog has to be visible here, or the later check could not show that Esc left it open.
    m_dlg.ShowWindow(SW_SHOW);
    Key(VK_ESCAPE);
    Key(VK_RETURN);
    Press(CAlarmVideo::IDC_AVW_VMS);
    EXPECT_TRUE(m_dlg.IsWindowVisible());
    EXPECT_EQ(m_dlg.CurrentRow(), 0);
    EXPECT_TRUE(m_engine->events.empty());
}

TEST_F(AlarmVideoWndTest, ConfirmEndsTheSelectedAlarmAndKeepsItsRow)
{
    // The row is selected without a click, so no alarm is being shown. Confirm still works, since
    // it goes by the selection and not by the current row.
    m_dlg.Queue().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    m_dlg.SendMessage(WM_COMMAND, MAKEWPARAM(CAlarmVideo::IDC_AVW_CONFIRM, BN_CLICKED), 0);
    ASSERT_EQ(m_engine->events.size(), 1u);
    EXPECT_EQ(m_engine->events[0].param1, 2);
    EXPECT_EQ(m_engine->events[0].param2, 3);
    // One press reaches both sides: the engine gets the end event and the centre gets the
    // confirmation with the same alarm type 2. The row stays in the queue.
    EXPECT_EQ(m_centre.confirmed, (std::vector<std::string>{"H1/0/2/2020-01-01 10:05:00/2"}));
    EXPECT_EQ(m_dlg.Queue().GetItemCount(), 2);
}

TEST_F(AlarmVideoWndTest, WithNoRowSelectedConfirmOnlyRestoresTheTalkWindow)
{
    // The click message makes row 0 current but does not select it in the list, so Confirm finds
    // no alarm to end.
    Click(0);
    Press(CAlarmVideo::IDC_AVW_TALK);
    EXPECT_EQ(m_manage.talks, (std::vector<int>{Pane(m_dlg.Video().GetCurWnd())}));
    EXPECT_EQ(m_dlg.TalkActive(), 1);
    Press(CAlarmVideo::IDC_AVW_CONFIRM);
    EXPECT_TRUE(m_engine->events.empty());
    EXPECT_TRUE(m_centre.confirmed.empty());
    // The talk begun above is still active, and Confirm ends it by having the manage panel restore
    // the window, even with nothing to confirm.
    EXPECT_EQ(m_manage.restored, (std::vector<std::array<int, 2>>{{1, 0}}));
    EXPECT_EQ(m_dlg.TalkActive(), 0);
}

TEST_F(AlarmVideoWndTest, RightClickShowsWithoutDetailAndTheCentresMenuConfirms)
{
    m_dlg.Queue().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    {
        // Answers the popup menu with the confirm command in place of a user, since an open menu
        // would otherwise hold up the test.
        kavo::test::CScopedMenuAnswer answer(CAlarmVideoWndDlg::kConfirmMenuCommand);
        RightClick(1);
        ASSERT_EQ(answer.Menus().size(), 1u);
    }
    // The confirmation is checked after the waiting messages have been handled, so it may arrive
    // through the message queue.
    kavo::test::PumpEvents();
    EXPECT_EQ(m_dlg.CurrentRow(), 1);
    // The right click makes the row current and opens its video but writes no detail text, unlike
    // a left click.
    EXPECT_EQ(m_dlg.DetailText(), CString(L""));
    EXPECT_EQ(m_centre.confirmed.size(), 1u);
    // On the current row only the menu opens.
    {
        kavo::test::CScopedMenuAnswer answer(0);
        RightClick(1);
        EXPECT_EQ(answer.Menus().size(), 1u);
    }
    // The single request is the opening of the host's one link by the first right click. The
    // second one, on the row already current, added none.
    EXPECT_EQ(TakeJobs().size(), 1u);
}

TEST_F(AlarmVideoWndTest, SendToLiveOpensOnePanePerTickUntilNoWindowIsFree)
{
    // Timers move only when the test advances them, which makes the steps between panes countable.
    kavo::test::CManualTimers timers;
    Click(0);
    m_manage.freeWindows = {5, 6};
    // The first pane is sent at once, to free window 5 with channel 0. The second waits for the
    // timer and goes to window 6 with channel 1.
    Press(CAlarmVideo::IDC_AVW_SEND);
    auto requests = DorvanPostedRequests(StandIn(*m_context));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].code, 201);
    EXPECT_EQ(requests[0].result, 8);
    EXPECT_EQ(requests[0].arg1, 5);
    EXPECT_EQ(requests[0].arg2, 0);
    EXPECT_EQ(requests[0].GetDeviceId(), "D1");
    timers.Advance(100);
    requests = DorvanPostedRequests(StandIn(*m_context));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].arg1, 6);
    EXPECT_EQ(requests[1].arg2, 1);

    // Without a free window nothing is sent, neither on the press nor on later ticks. The earlier
    // requests are cleared first so that an empty list proves it.
    m_manage.freeWindows.clear();
    DorvanClearPostedRequests(StandIn(*m_context));
    Press(CAlarmVideo::IDC_AVW_SEND);
    timers.Advance(300);
    EXPECT_TRUE(DorvanPostedRequests(StandIn(*m_context)).empty());
}

TEST_F(AlarmVideoWndTest, ClosingHidesAndTellsTheEngine)
{
    m_dlg.ShowWindow(SW_SHOW);
    // Closing only hides the window, so it can be shown again, and the engine is told with command
    // 102.
    m_dlg.SendMessage(WM_CLOSE, 0, 0);
    EXPECT_FALSE(m_dlg.IsWindowVisible());
    EXPECT_EQ(m_engine->commands, (std::vector<std::array<int, 3>>{{102, 0, 0}}));
}

TEST_F(AlarmVideoWndTest, AClickOnAPaneSelectsWhatPlaysThereInTheDeviceStateList)
{
    CDeviceState list;
    ASSERT_TRUE(list.Create(IDD_DEVICE_STATE, nullptr));
    list.ReloadDeviceList();
    m_dlg.ShowWindow(SW_SHOW);
    // The stand-in plays channel 0 of the DVR in pane 1.
    tagLogicMsg open = MakeLogicMsg(DORVAN_OPEN_VIDEO);
    open.SetInt(VideoField::kPriority, 8);
    // The request names pane 1 by its window handle, which is how a later click on that pane can
    // be matched to the device playing there.
    open.SetInt(VideoField::kWindow, Pane(1));
    open.arg2 = 0;
    open.SetInt64(VideoField::kPriority64, 8);
    open.SetDeviceId("D1");
    m_context->SendLogicCommand(&open);
    DorvanRunPending(StandIn(*m_context));
    m_context->m_msgWnd.DrainQueue();

    kavo::test::Click(HWND(static_cast<uintptr_t>(Pane(0))));
    EXPECT_EQ(list.GetList().GetSelectedCount(), 0u) << "an idle pane selects nothing";
    kavo::test::Click(HWND(static_cast<uintptr_t>(Pane(1))));
    ASSERT_EQ(list.GetList().GetSelectedCount(), 1u);
    POSITION position = list.GetList().GetFirstSelectedItemPosition();
    EXPECT_EQ(list.GetList().GetItemText(list.GetList().GetNextSelectedItem(position), 0), CString(L"Gate DVR"));
    list.DestroyWindow();
}

TEST_F(AlarmVideoWndTest, ADoubleClickOnAPaneShowsItAloneAndTheNextShowsAllFour)
{
    m_dlg.ShowWindow(SW_SHOW);
    const auto pane = [this](int index) { return HWND(static_cast<uintptr_t>(Pane(index))); };
    ASSERT_TRUE(kavo::test::IsVisible(pane(1)));
    // The double-click on pane 0 hides pane 1, and the same double-click again brings it back, so
    // the action works as a toggle.
    kavo::test::DoubleClick(pane(0));
    EXPECT_TRUE(kavo::test::IsVisible(pane(0)));
    EXPECT_FALSE(kavo::test::IsVisible(pane(1)));
    kavo::test::DoubleClick(pane(0));
    EXPECT_TRUE(kavo::test::IsVisible(pane(1)));
}

} // namespace
