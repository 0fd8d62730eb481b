// Blind probes: the control keyboard's command pump (digits, modes, commands,
// layouts, PTZ, screen lock, closing dialogs, silence).

#include "core/context/AppQueues.h"
#include "core/events/BoardCommandPump.h"
#include "core/events/RoutingMessages.h"
#include "core/roles/BoardTargets.h"
#include "platform/win/Dialog.h"
#include "platform/win/Wnd.h"
#include "res/resource.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Base of the fake windows. They all write "Name.call" into one shared log, so a test can compare
// the order of calls across windows and not just within one.
class Recorder
{
public:
    Recorder(Log& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void Rec(const std::string& what) const { m_log.push_back(m_name + "." + what); }
    // Joins the values as they appear in the expected logs: {4, 200, 601} gives "(4,200,601)".
    static std::string Args(std::initializer_list<int> values)
    {
        std::string out = "(";
        bool first = true;
        for (int v : values) {
            out += (first ? "" : ",") + std::to_string(v);
            first = false;
        }
        return out + ")";
    }

protected:
    Log& m_log;
    std::string m_name;
};

// The pump is handed plain CWnd pointers, so the fakes here are real windows that also implement
// the board interfaces. Recorder is a private base and adds nothing to what the pump can see.
class ManageBoard : public CWnd, public IManageDlgBoard, public IManageDlgBoardClose, Recorder
{
public:
    using Recorder::Recorder;
    void SelectWndFromBoard(int n) override { Rec("SelectWndFromBoard" + Args({n})); }
    void PtzFromBoard(int a, int b, int request) override { Rec("PtzFromBoard" + Args({a, b, request})); }
    void OnSplitLayout(UINT command) override { Rec("OnSplitLayout" + Args({static_cast<int>(command)})); }
    void OnCloseWindow() override { Rec("OnCloseWindow()"); }
};

class ScreenBoard : public CWnd, public IScreenDlgBoard, Recorder
{
public:
    using Recorder::Recorder;
    void OnFullScreen() override { Rec("OnFullScreen()"); }
};

class TreeBoard : public CWnd, public IDeviceTreeDlgBoard, Recorder
{
public:
    using Recorder::Recorder;
    void OpenChannelByNumber(int n) override { Rec("OpenChannelByNumber" + Args({n})); }
};

class BottomBoard : public CWnd, public IBottomToolDlgBoard, Recorder
{
public:
    using Recorder::Recorder;
    void RunTaskFromBoard(int action, int n) override { Rec("RunTaskFromBoard" + Args({action, n})); }
    void OnQuit() override { Rec("OnQuit()"); }
    void OnAlarm() override { Rec("OnAlarm()"); }
    void OnElectricMap() override { Rec("OnElectricMap()"); }
    void OnAlarmStopAll() override { Rec("OnAlarmStopAll()"); }
    HWND sentBy{};

protected:
    // Logs the one message the tests expect and keeps the window handle carried in wParam. Other
    // messages must go on to CWnd, which the window needs for its normal life.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_USER + 530) {
            Rec("WM530");
            sentBy = HWND::FromValue(static_cast<uint32_t>(wParam));
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class AlarmBoard : public CWnd, public IAlarmDlgBoard, Recorder
{
public:
    using Recorder::Recorder;
    void SwitchTaskByNumber(int action, int n) override { Rec("SwitchTaskByNumber" + Args({action, n})); }
};

class PtzBoard : public CWnd, public IPTZControlDlgBoard, Recorder
{
public:
    using Recorder::Recorder;
    // The question is logged too, so a test can tell a refused command from one that never asked.
    bool IsCurrentWndPlaying() override
    {
        Rec("IsCurrentWndPlaying()");
        return playing;
    }
    void CruiseFromBoard(int n, int action) override { Rec("CruiseFromBoard" + Args({n, action})); }
    bool playing = true;
};

// Connects a real pump and real queues to the fake windows. The pump keeps its digits and mode
// between runs within one test, and several tests depend on that.
class ProbeBoardCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Real windows are created because the tests use handles, messages and visibility. They
        // start hidden, as WS_VISIBLE is not given.
        for (CWnd* w : std::initializer_list<CWnd*>{&m_owner, &m_manage, &m_screen, &m_tree, &m_bottom, &m_alarm, &m_ptz})
            ASSERT_TRUE(w->CreateEx(0, nullptr, L"", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
        // Tests erase entries from this map to act as if a window did not exist; the lookup below
        // then returns null.
        m_slots = {{SLOT_MANAGE, &m_manage},      {SLOT_SCREEN, &m_screen}, {SLOT_DEVICE_TREE, &m_tree},
                   {SLOT_BOTTOM_TOOL, &m_bottom}, {SLOT_ALARM, &m_alarm},   {SLOT_PTZ_CONTROL, &m_ptz}};
        tagBoardPumpParts parts;
        parts.queues = &m_queues;
        parts.window = [this](WindowSlot slot) -> CWnd* {
            auto it = m_slots.find(slot);
            return it == m_slots.end() ? nullptr : it->second;
        };
        // Reads the flag at the time of the call, so a lock made through lockScreen is seen by the
        // next key press.
        parts.isScreenLocked = [this] { return m_locked; };
        parts.lockScreen = [this] {
            m_log.push_back("lockScreen");
            m_locked = true;
        };
        parts.setClosingAllDialogs = [this](bool on) { m_log.push_back(on ? "closing on" : "closing off"); };
        parts.owner = m_owner.GetSafeHwnd();
        // Built last, since the parts carry the owner's handle, which exists only once the window
        // is created.
        m_pump = std::make_unique<CBoardCommandPump>(parts);
    }
    void TearDown() override
    {
        for (CWnd* w : std::initializer_list<CWnd*>{&m_owner, &m_manage, &m_screen, &m_tree, &m_bottom, &m_alarm, &m_ptz})
            w->DestroyWindow();
    }
    // Queues the frames (command, argument) as the reader delivers them and
    // carries them out as WM_USER+318 does.
    Log Run(std::initializer_list<std::pair<int, int>> frames)
    {
        Queue(frames);
        // The pump and the windows share the log, so it is emptied first and the result holds just
        // the calls of this run. Digits and mode are not reset.
        m_log.clear();
        EXPECT_EQ(m_pump->OnBoardCommand(0, 0), 0);
        return m_log;
    }
    void Queue(std::initializer_list<std::pair<int, int>> frames)
    {
        for (const auto& [command, argument] : frames) {
            // The command is the second byte and its argument the third. The casts to BYTE keep
            // the low eight bits, so values such as 0xDF and 0xFF arrive unchanged.
            const BYTE frame[] = {0xA8, static_cast<BYTE>(command), static_cast<BYTE>(argument), 0, 0};
            ASSERT_TRUE(m_queues.AppendBoardFrame(frame, sizeof(frame)));
        }
    }

    // Declared before the windows, which hold a reference to it, so it is destroyed after them.
    Log m_log;
    bool m_locked = false;
    CAppQueues m_queues;
    CWnd m_owner;
    ManageBoard m_manage{m_log, "Manage"};
    ScreenBoard m_screen{m_log, "Screen"};
    TreeBoard m_tree{m_log, "Tree"};
    BottomBoard m_bottom{m_log, "Bottom"};
    AlarmBoard m_alarm{m_log, "Alarm"};
    PtzBoard m_ptz{m_log, "Ptz"};
    std::map<WindowSlot, CWnd*> m_slots;
    // Declared last and so destroyed first, while the queues and windows it was given still exist.
    std::unique_ptr<CBoardCommandPump> m_pump;
};

// Digits 3 and 2 read as 32, and key 21 passes that number on. A number of -1 means that no digits
// are waiting.
TEST_F(ProbeBoardCommands, DigitsSelectAWindow)
{
    EXPECT_EQ(Run({{1, 3}, {1, 2}, {21, 0}}), (Log{"Manage.SelectWndFromBoard(32)"}));
    EXPECT_EQ(m_pump->GetBoardNumber(), -1) << "the command cleared the digits";
    EXPECT_EQ(m_queues.BoardFrameCount(), 0u);
}

// Key 22 sets the task mode, and keys 23, 24 and 25 then run actions 0, 1 and 2 on the number.
// After the command the mode is 0 again.
TEST_F(ProbeBoardCommands, TaskModeStartsTheNumberedTask)
{
    EXPECT_EQ(Run({{22, 0}, {1, 5}, {23, 0}}), (Log{"Bottom.RunTaskFromBoard(0,5)"}));
    EXPECT_EQ(m_pump->Mode(), 0);
    // A digit under a pending mode replaces the digits before it.
    EXPECT_EQ(Run({{22, 0}, {1, 1}, {1, 2}, {23, 0}}), (Log{"Bottom.RunTaskFromBoard(0,2)"}));
    EXPECT_EQ(Run({{1, 9}, {22, 0}, {1, 4}, {24, 0}}), (Log{"Bottom.RunTaskFromBoard(1,4)"}));
    EXPECT_EQ(Run({{22, 0}, {1, 4}, {25, 0}}), (Log{"Bottom.RunTaskFromBoard(2,4)"}))
        << "with a mode pending the window is not closed";
}

// Key 25 acts as a close key when no mode is pending. The digit 4 plays no part in the call but is
// cleared all the same.
TEST_F(ProbeBoardCommands, CloseKeyWithoutModeClosesTheCurrentWindowOnly)
{
    EXPECT_EQ(Run({{1, 4}, {25, 0}}), (Log{"Manage.OnCloseWindow()"}));
    EXPECT_EQ(m_pump->GetBoardNumber(), -1);
}

// Zero and the "no digits" value -1 both fall below one. The last run also shows that a refused
// command drops the mode: if it were still set, key 24 with 3 would start a task.
TEST_F(ProbeBoardCommands, NumbersBelowOneRunNothing)
{
    EXPECT_TRUE(Run({{22, 0}, {1, 0}, {23, 0}}).empty());
    EXPECT_TRUE(Run({{22, 0}, {23, 0}}).empty());
    EXPECT_TRUE(Run({{23, 0}, {1, 3}, {24, 0}}).empty()) << "no mode";
}

// Key 27 sends the number to the alarm window instead. Actions 0 and 2 exist in this mode, while
// key 24 does nothing.
TEST_F(ProbeBoardCommands, AlarmTaskMode)
{
    EXPECT_EQ(Run({{27, 0}, {1, 3}, {23, 0}}), (Log{"Alarm.SwitchTaskByNumber(0,3)"}));
    EXPECT_TRUE(Run({{27, 0}, {1, 3}, {24, 0}}).empty());
    EXPECT_EQ(Run({{27, 0}, {1, 3}, {25, 0}}), (Log{"Alarm.SwitchTaskByNumber(2,3)"}));
}

// The tour needs a playing window, so that is asked first; if the answer is no, neither the
// message nor the tour follows. Key 24 does not even ask. CruiseFromBoard takes the number before
// the action, the reverse of the task calls.
TEST_F(ProbeBoardCommands, CruiseModeTellsTheBottomBarThenStartsTheTour)
{
    EXPECT_EQ(Run({{0xDF, 0}, {1, 2}, {23, 0}}),
              (Log{"Ptz.IsCurrentWndPlaying()", "Bottom.WM530", "Ptz.CruiseFromBoard(2,0)"}));
    EXPECT_EQ(m_bottom.sentBy, m_owner.GetSafeHwnd());
    EXPECT_TRUE(Run({{0xDF, 0}, {1, 2}, {24, 0}}).empty());
    m_ptz.playing = false;
    EXPECT_EQ(Run({{0xDF, 0}, {1, 2}, {25, 0}}), (Log{"Ptz.IsCurrentWndPlaying()"}));
}

// Missing digits and 0 become 1, and 200 becomes 128. The third run also depends on cleared
// digits: left over, they would make 2000 and give 128 instead of 1.
TEST_F(ProbeBoardCommands, PresetIsLimitedToOneToOneHundredTwentyEight)
{
    EXPECT_EQ(Run({{0xDE, 0}}), (Log{"Manage.PtzFromBoard(1,1,603)"}));
    EXPECT_EQ(Run({{1, 2}, {1, 0}, {1, 0}, {0xDE, 0}}), (Log{"Manage.PtzFromBoard(1,128,603)"}));
    EXPECT_EQ(Run({{1, 0}, {0xDE, 0}}), (Log{"Manage.PtzFromBoard(1,1,603)"}));
    EXPECT_EQ(Run({{1, 1}, {1, 2}, {1, 8}, {0xDE, 0}}), (Log{"Manage.PtzFromBoard(1,128,603)"}));
    EXPECT_EQ(Run({{1, 1}, {1, 2}, {1, 7}, {0xDE, 0}}), (Log{"Manage.PtzFromBoard(1,127,603)"}));
}

// Codes 0xD0 to 0xD7 map to directions 1 to 8, so 0xD3 gives 4. The argument is passed on
// unsigned, 0xC8 as 200 and 255 as 255, unlike a digit. Codes 0xD8 to 0xDD ignore it and form
// three pairs: the first value alternates between 1 and 2, the second counts the pair.
TEST_F(ProbeBoardCommands, MovesAndLens)
{
    EXPECT_EQ(Run({{0xD3, 0xC8}}), (Log{"Manage.PtzFromBoard(4,200,601)"}));
    EXPECT_EQ(Run({{0xD0, 1}, {0xD7, 255}}), (Log{"Manage.PtzFromBoard(1,1,601)", "Manage.PtzFromBoard(8,255,601)"}));
    EXPECT_EQ(Run({{0xD8, 0}, {0xD9, 0}, {0xDA, 0}, {0xDB, 0}, {0xDC, 0}, {0xDD, 0}}),
              (Log{"Manage.PtzFromBoard(1,1,602)", "Manage.PtzFromBoard(2,1,602)", "Manage.PtzFromBoard(1,2,602)",
                   "Manage.PtzFromBoard(2,2,602)", "Manage.PtzFromBoard(1,3,602)",
                   "Manage.PtzFromBoard(2,3,602)"}));
}

TEST_F(ProbeBoardCommands, LayoutKeyChoosesTheSplitAndHidesThePicker)
{
    // Shown first, because the fake windows start hidden and the check below would otherwise prove
    // nothing.
    m_screen.ShowWindow(SW_SHOW);
    EXPECT_EQ(Run({{1, 1}, {1, 6}, {19, 0}}), (Log{"Manage.OnSplitLayout(4724)"}));
    EXPECT_FALSE(m_screen.IsWindowVisible());
    EXPECT_EQ(Run({{1, 0}, {19, 0}}), (Log{"Manage.OnSplitLayout(4717)"}));
    EXPECT_TRUE(Run({{19, 0}}).empty()) << "no digits";

    // Without the picker nothing happens, and the digits are still cleared.
    m_slots.erase(SLOT_SCREEN);
    // Digits 4 and 2 would read as 42 if the layout key had left the 4 behind.
    EXPECT_EQ(Run({{1, 4}, {19, 0}, {1, 2}, {21, 0}}), (Log{"Manage.SelectWndFromBoard(2)"}));
}

// The cases sit at the edges of the ranges: a count gets the smallest layout that holds it, so 5
// and 6 share 4719 and 7 moves on to 4720. Counts below 1 or above 100 fall back to 4717. The
// numbers are not continuous, since 10 follows 4721 with 4723.
TEST_F(ProbeBoardCommands, LayoutCommandByWindowCount)
{
    const std::pair<int, UINT> cases[] = {
        {-5, 4717}, {0, 4717},   {1, 4717},   {2, 4718},   {4, 4718},   {5, 4719},  {6, 4719},
        {7, 4720},  {8, 4720},   {9, 4721},   {10, 4723},  {13, 4723},  {14, 4724}, {16, 4724},
        {17, 4725}, {20, 4725},  {21, 4726},  {25, 4726},  {26, 4727},  {36, 4727}, {37, 4728},
        {64, 4728}, {65, 4729},  {100, 4729}, {101, 4717}, {1000, 4717},
    };
    for (const auto& [windows, command] : cases)
        EXPECT_EQ(CBoardCommandPump::LayoutCommandFor(windows), command) << windows;
}

TEST_F(ProbeBoardCommands, OtherCommandKeys)
{
    EXPECT_EQ(Run({{1, 7}, {20, 0}}), (Log{"Tree.OpenChannelByNumber(7)"}));
    // Three commands in one run are carried out in the order they were queued, and none of them
    // needs digits.
    EXPECT_EQ(Run({{33, 0}, {34, 0}, {35, 0}}),
              (Log{"Screen.OnFullScreen()", "Bottom.OnAlarm()", "Bottom.OnElectricMap()"}));
}

// The first press calls lockScreen, which sets the flag. The second press finds the screen locked
// and goes to OnQuit without locking again.
TEST_F(ProbeBoardCommands, LockKeyLocksOrAsksToUnlock)
{
    EXPECT_EQ(Run({{30, 0}}), (Log{"lockScreen"}));
    EXPECT_TRUE(m_locked);
    EXPECT_EQ(Run({{30, 0}}), (Log{"Bottom.OnQuit()"}));
}

TEST_F(ProbeBoardCommands, ACommandWithoutItsWindowStillClearsTheDigits)
{
    m_slots.erase(SLOT_DEVICE_TREE);
    // If the 5 had survived the missing tree window, the selection would be 53.
    EXPECT_EQ(Run({{1, 5}, {20, 0}, {1, 3}, {21, 0}}), (Log{"Manage.SelectWndFromBoard(3)"}));
    // An unlisted code keeps the digits.
    EXPECT_EQ(Run({{1, 4}, {99, 0}, {0xCF, 0}, {21, 0}}), (Log{"Manage.SelectWndFromBoard(4)"}));
}

// 0xFF is read as -1, and the next digit is joined to it as written, giving -12; computing 10 * -1
// + 2 would give -8.
TEST_F(ProbeBoardCommands, DigitIsASignedByte)
{
    Run({{1, 0xFF}, {1, 2}});
    EXPECT_EQ(m_pump->GetBoardNumber(), -12);
}

TEST_F(ProbeBoardCommands, SilenceDiscardsFramesAndDigitsButKeepsTheMode)
{
    Run({{22, 0}, {1, 5}});
    // Queued without running the pump, so the frame is still waiting when the silence arrives.
    Queue({{21, 0}});
    EXPECT_EQ(m_pump->OnBoardSilence(0, 0), 0);
    EXPECT_EQ(m_queues.BoardFrameCount(), 0u);
    EXPECT_EQ(m_pump->GetBoardNumber(), -1);
    EXPECT_EQ(m_pump->Mode(), 1);
    EXPECT_TRUE(Run({}).empty()) << "the discarded frame is never carried out";
    // No key 22 here: the task mode set before the silence still applies, and the number is 7, not
    // 57.
    EXPECT_EQ(Run({{1, 7}, {23, 0}}), (Log{"Bottom.RunTaskFromBoard(0,7)"}));
}

// The closing flag is raised before the dialogs are closed and lowered after the alarms are
// stopped. The plain window is just as visible as the dialog, so its survival shows that the kind
// of window decides.
TEST_F(ProbeBoardCommands, CloseAllClosesVisibleDialogsAndStopsAlarms)
{
    CDialog dialog(IDD_SEL_FAV_FOLDER);
    ASSERT_TRUE(dialog.Create(IDD_SEL_FAV_FOLDER, nullptr));
    dialog.ShowWindow(SW_SHOW);
    CWnd plain;
    ASSERT_TRUE(plain.CreateEx(0, nullptr, L"plain", WS_POPUP | WS_VISIBLE, CRect(0, 0, 20, 20), nullptr, 0));
    ASSERT_TRUE(dialog.IsWindowVisible());

    // The 3 is cleared by key 32, so key 21 passes on -1; selecting a window does not require
    // digits.
    EXPECT_EQ(Run({{1, 3}, {32, 0}, {21, 0}}),
              (Log{"closing on", "Bottom.OnAlarmStopAll()", "closing off", "Manage.SelectWndFromBoard(-1)"}));
    EXPECT_TRUE(!::IsWindow(dialog.GetSafeHwnd()) || !dialog.IsWindowVisible()) << "the dialog was closed";
    EXPECT_TRUE(plain.IsWindowVisible()) << "not a dialog";
    plain.DestroyWindow();
    // The close may have hidden the dialog or destroyed it. A window that still exists has to be
    // destroyed here.
    if (::IsWindow(dialog.GetSafeHwnd()))
        dialog.DestroyWindow();
}

// A full queue refuses the new frame by returning false and keeps the 1000 it has.
TEST_F(ProbeBoardCommands, AtMostAThousandFramesWait)
{
    const BYTE frame[] = {0xA8, 1, 1, 0, 0};
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(m_queues.AppendBoardFrame(frame, sizeof(frame))) << i;
    EXPECT_FALSE(m_queues.AppendBoardFrame(frame, sizeof(frame))) << "the 1001st is dropped";
    EXPECT_EQ(m_queues.BoardFrameCount(), 1000u);
}

} // namespace
