// The program's end arriving under a box one of its timers opened: the main
// frame, the view with its live-view panel and the bar's alarm centre as the
// program wires them; a burst of alarms past the bound makes the alarm
// centre's tick tell of the unconfirmed ones dropped; under that box the
// program's timers run on and the platform deletes the user. The end waits
// for the box (or, when nobody answers it, for the end's bound) and then
// frees every window, with nothing of theirs used after. And no box at all
// from a timer's tick or from the end itself: a file not saved is told after.

#include "shell/AppParts.h"
#include "shell/KavoVideoMonitorApp.h"
#include "shell/KavoVideoMonitorView.h"
#include "shell/MainFrm.h"

#include "alarm/centre/AlarmDlg.h"
#include "alarm/centre/AlarmRows.h"
#include "core/context/CommonData.h"
#include "core/context/OrgFlags.h"
#include "core/events/VideoRequestQueue.h"
#include "core/roles/RoutedWindows.h"
#include "liveview/ManageDlg.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "platform/dorvan/DorvanSetup.h"
#include "platform/dorvan/DorvanTest.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/dorvan/LogicMsg.h"
#include "platform/dorvan/World.h"
#include "platform/testing/ErrorLines.h"
#include "platform/testing/Pump.h"
#include "platform/testing/WinTest.h"
#include "platform/win/CodePage.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/UiHook.h"
#include "res/resource.h"
#include "testsupport/TestContext.h"
#include "testsupport/TestFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

using namespace kavo::test;

namespace {

class CSteppedVideoQueue : public CVideoRequestQueue
{
public:
    using CVideoRequestQueue::CVideoRequestQueue;
    void StartThread(VideoQueueReportFn) override {}
};

// Answers every box at once, but the first: while it is up the test's work
// runs, and with stayUp it stays up until the program closes it.
class CFirstBoxUp : public kavo::CRecordingResponder
{
public:
    std::function<void()> whileUp;
    bool stayUp = false;
    bool closed = false;

    int ShowMessageBox(const kavo::CMessageBoxRequest& request) override
    {
        const int answer = CRecordingResponder::ShowMessageBox(request);
        if (std::function<void()> work = std::exchange(whileUp, {})) {
            work();
            if (stayUp)
                EXPECT_TRUE(PumpUntil([this] { return closed; }));
        }
        return answer;
    }
    void CloseShown() override { closed = true; }
};

class EndUnderABox : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_firstOrgDone = firstOrgDone;
        m_mainBefore = theApp.m_pMainWnd;
    }

    void TearDown() override
    {
        // The main window's going posted the end of the message loop: delivered here, not in a later test.
        PumpEvents();
        if (CCommonData* context = CCommonData::PeekInstance()) {
            context->Shutdown();
            CCommonData::DeleteInstance();
        }
        CCommonData::SetParts({});
        DorvanSetSettings(tagDorvanSettings());
        firstOrgDone = m_firstOrgDone;
        theApp.m_pMainWnd = m_mainBefore;
        theApp.m_bExiting = 0;
    }

    // The context with the program's parts, the platform's user deletion
    // reaching the application as the program wires it.
    CCommonData* StartContext()
    {
        // Each end uninitialises the device service with its world.
        auto world = std::make_shared<CSimWorld>();
        world->SetUser({"admin", "admin", true, false, {}});
        UseSteppedDorvan(world);
        tagAppHooks hooks;
        hooks.onUserDeleted = [] { theApp.OnUserDeleted(); };
        hooks.layoutSetting = [] { return CString(L"1"); };
        tagContextParts parts = MakeContextParts(hooks);
        parts.createVideoQueue = [](CCommonData& context) -> std::unique_ptr<IVideoQueueService> {
            return std::make_unique<CSteppedVideoQueue>(GetOrgDirectory(&context),
                                                        [&context] { return context.m_dorvan; });
        };
        CCommonData::SetParts(parts);
        CCommonData* context = CCommonData::GetInstance();
        context->m_programFolder = m_folder.Folder() + L"/";
        return context;
    }

    // The main frame with its view, as the program's document template makes
    // them; the view's panel makes the bar, the bar the alarm centre.
    CMainFrame* OpenFrame(CCommonData& context)
    {
        auto* frame = new CMainFrame;
        EXPECT_TRUE(frame->Create(nullptr, L"frame", WS_POPUP | WS_VISIBLE));
        context.SetWindow(SLOT_MAIN_FRAME, frame);
        theApp.m_pMainWnd = frame;
        context.CreateMsgWnd(frame);
        auto* view = new CKavoVideoMonitorView;
        EXPECT_TRUE(view->Create(nullptr, L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, 1024, 768), frame,
                                 AFX_IDW_PANE_FIRST));
        frame->SetActiveView(view);
        return frame;
    }

    CTestFolder m_folder{"end_under_a_box"};
    bool m_firstOrgDone = false;
    CWnd* m_mainBefore = nullptr;
};

} // namespace

// Before, the end ran under the box: it freed the frame, the panel and the
// alarm centre while the centre's tick was still beneath the box, which then
// wrote into the freed centre.
TEST_F(EndUnderABox, TheEndWaitsForTheBoxATimerOpenedAndThenFreesEveryWindow)
{
    struct tagCase
    {
        const char* name;
        bool nobodyAnswers;
    };
    for (const tagCase c : {tagCase{"the box answered", false}, tagCase{"nobody answers the box", true}}) {
        SCOPED_TRACE(c.name);
        CManualTimers timers;
        CCommonData* context = StartContext();
        CMainFrame* frame = OpenFrame(*context);
        auto* view = dynamic_cast<CKavoVideoMonitorView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
        auto* centre = dynamic_cast<CAlarmDlg*>(context->GetWindow(SLOT_ALARM));
        ASSERT_NE(centre, nullptr) << "the bar makes the alarm centre";
        const HWND windows[] = {frame->GetSafeHwnd(), view->GetPanel()->GetSafeHwnd(), centre->GetSafeHwnd()};

        // One more unconfirmed alarm than the centre keeps.
        for (size_t i = 0; i <= kMaxAlarmsKept; ++i) {
            tagLogicMsg alarm = MakeLogicMsg(DORVAN_DEVICE_ALARM);
            alarm.SetDeviceId("D1");
            alarm.arg1 = 3;
            alarm.arg2 = 1;
            alarm.SetInt(AlarmField::kChannel, 0);
            alarm.SetInt(AlarmField::kSourceClass, 1);
            static_cast<IAlarmDlgRouting*>(centre)->OnAlarmArrived(alarm, 1'800'000'000 + static_cast<int64_t>(i));
        }

        CFirstBoxUp ui;
        kavo::CScopedUiResponder scope(ui);
        ui.stayUp = c.nobodyAnswers;
        bool heldWhileUp = false;
        bool boxClosedBeforeTheBound = true;
        ui.whileUp = [&] {
            // The program's timers run on under the box: the panel's meters,
            // disk and VMS relogin ticks, the centre's blinking and refresh.
            timers.Advance(CManageDlg::kVmsReloginMs);
            tagLogicMsg deleted = MakeLogicMsg(DORVAN_USER_CHANGED);
            deleted.arg1 = 2;
            DorvanInjectEvent(StandIn(*context), deleted);
            DorvanRunPending(StandIn(*context));
            context->m_msgWnd.DrainQueue();
            PumpEvents();
            timers.Advance(CMainFrame::kEndWaitsForBoxesMs - 1);
            PumpEvents();
            heldWhileUp = std::all_of(std::begin(windows), std::end(windows), [](HWND w) { return IsWindow(w); });
            boxClosedBeforeTheBound = ui.closed;
            if (c.nobodyAnswers)
                timers.Advance(1);
        };
        // The centre's tick after the burst.
        timers.Advance(1000);
        PumpEvents();

        EXPECT_TRUE(heldWhileUp) << "the end ran under the box";
        EXPECT_FALSE(boxClosedBeforeTheBound);
        EXPECT_EQ(ui.closed, c.nobodyAnswers);
        ASSERT_TRUE(PumpUntil([&] { return !IsWindow(windows[0]); })) << "the end came after the box";
        EXPECT_FALSE(IsWindow(windows[1]));
        EXPECT_FALSE(IsWindow(windows[2]));
        const std::vector<kavo::CMessageBoxRequest> boxes = ui.MessageBoxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].text, CString(L"Unconfirmed alarms dropped from the full alarm list: 1"));
        EXPECT_EQ(boxes[1].text, CString(L"The user had been delete!"));

        PumpEvents();
        context->Shutdown();
        CCommonData::DeleteInstance();
        theApp.m_bExiting = 0;
    }
}

// The quit box's Quit and Change, and the unlock dialog's, ask for the end
// from inside their dialog: the dialog closes and the end follows at once,
// not at the end's bound.
TEST_F(EndUnderABox, TheQuitBoxOrUnlockDialogClosesOnceItAskedForTheEndAndTheEndFollows)
{
    struct tagCase
    {
        const char* name;
        bool locked;
        WindowSlot dialog;
        int button;
    };
    const tagCase cases[] = {
        {"quit box, quit", false, SLOT_QUIT, IDC_QUIT_QUIT},
        {"quit box, change user", false, SLOT_QUIT, IDC_QUIT_CHANGE},
        {"unlock dialog, quit", true, SLOT_UNLOCK, IDC_UNLOCK_QUIT},
        {"unlock dialog, change user", true, SLOT_UNLOCK, IDC_UNLOCK_CHANGE_USER},
    };
    for (const tagCase& c : cases) {
        SCOPED_TRACE(c.name);
        CManualTimers timers;
        CCommonData* context = StartContext();
        const HWND frameWnd = OpenFrame(*context)->GetSafeHwnd();
        theApp.m_bAllRights = 1;
        theApp.m_bScreenLocked = c.locked ? 1 : 0;
        bool pressed = false;
        RunLater([&] {
            CWnd* dialog = context->GetWindow(c.dialog);
            ASSERT_NE(dialog, nullptr);
            const HWND control = FindChildById(dialog->GetSafeHwnd(), c.button);
            dialog->SendMessage(WM_COMMAND, MAKEWPARAM(c.button, BN_CLICKED), HandleToLParam(control));
            pressed = true;
        });
        ::SendMessageW(frameWnd, WM_COMMAND, ID_OTHERS_QUIT, 0);
        theApp.m_bAllRights = 0;
        theApp.m_bScreenLocked = 0;
        EXPECT_TRUE(pressed);
        EXPECT_EQ(context->GetWindow(c.dialog), nullptr) << "the dialog closed";
        ASSERT_TRUE(PumpUntil([&] { return !IsWindow(frameWnd); }));

        PumpEvents();
        context->Shutdown();
        CCommonData::DeleteInstance();
        theApp.m_bExiting = 0;
        theApp.m_bRestartAfterExit = 0;
    }
}

// The history's folder gives way to a file, so its file can no longer be
// written. The save timer's tick that meets it opens no box inside the tick:
// the main window tells it after, once. The history's last save as the
// program ends opens no box during the end: the error stream has it at once,
// and the end tells it with the files it lost once the windows are gone.
// Before, both opened the history's own box: inside the tick, and inside
// the end while it freed the windows.
TEST_F(EndUnderABox, TheHistoryNotSavedIsToldAfterTheTickAndAtTheEndOnlyOnceTheWindowsAreGone)
{
    CManualTimers timers;
    CCommonData* context = StartContext();
    CMainFrame* frame = OpenFrame(*context);
    const HWND frameWnd = frame->GetSafeHwnd();
    auto* view = dynamic_cast<CKavoVideoMonitorView*>(frame->GetActiveView());
    ASSERT_NE(view, nullptr);
    CUserHistoryDlg& history = view->GetPanel()->GetDeviceTree()->HistoryDlg();
    kavo::CRecordingResponder ui;
    kavo::CScopedUiResponder scope(ui);
    // As the login loads it; the first entry is written at once.
    history.LoadHistory(L"127.0.0.1", L"admin");
    ASSERT_EQ(history.AddTaskHistory(L"Gate Tour", 7, 1), 0);
    const std::filesystem::path folder = m_folder.Path() / "History";
    const auto breakTheFolder = [&] {
        std::filesystem::remove_all(folder);
        std::ofstream(folder) << "not a folder";
    };
    const CString file = m_folder.Folder() + L"/History/127.0.0.1_admin.xml";
    breakTheFolder();

    ASSERT_EQ(history.AddTaskHistory(L"Parking", 7, 2), 0);
    timers.Advance(CHistoryFileKeeper::kWriteIntervalMs);
    EXPECT_TRUE(ui.MessageBoxes().empty()) << "a box opened inside the save timer's tick";
    PumpEvents();
    ASSERT_EQ(ui.MessageBoxes().size(), 1u);
    EXPECT_EQ(ui.MessageBoxes()[0].text.Find(
                  L"A file could not be saved; the changes are kept only until the program ends:\n" + file),
              0)
        << ui.MessageBoxes()[0].text.GetString();
    timers.Advance(CHistoryFileKeeper::kWriteIntervalMs);
    PumpEvents();
    EXPECT_EQ(ui.MessageBoxes().size(), 1u) << "told once until a save succeeds";

    // The folder back, the next tick saves what waited.
    std::filesystem::remove(folder);
    std::filesystem::create_directory(folder);
    timers.Advance(CHistoryFileKeeper::kWriteIntervalMs);
    PumpEvents();
    std::ifstream saved(kavo::NativePath(file), std::ios::binary);
    EXPECT_NE(std::string(std::istreambuf_iterator<char>(saved), {}).find("Parking"), std::string::npos);
    breakTheFolder();

    CErrorLines errors;
    ASSERT_EQ(history.AddTaskHistory(L"Lobby", 7, 3), 0);
    ::SendMessageW(frameWnd, WM_KAVO_EXIT_PROGRAM, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(frameWnd); }));
    PumpEvents();
    EXPECT_EQ(ui.MessageBoxes().size(), 1u) << "a box opened during the end";
    const std::string notSaved = kavo::ToNarrow(file.GetString(), CP_UTF8) + " was not saved before the program ended";
    EXPECT_EQ(errors.LinesWith(notSaved), 1) << "the error stream has it at once";

    theApp.ExitInstance();
    ASSERT_EQ(ui.MessageBoxes().size(), 2u);
    EXPECT_EQ(ui.MessageBoxes()[1].text.Find(
                  L"A file could not be saved before the program ended; its changes are lost:\n" + file),
              0)
        << ui.MessageBoxes()[1].text.GetString();
}
