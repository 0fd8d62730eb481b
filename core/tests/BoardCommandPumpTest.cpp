/*
 * Feeds five-byte keyboard frames to CBoardCommandPump and compares what it does with the expected
 * calls. Queue puts frames into the shared CAppQueues, OnBoardCommand works them off, and fake
 * windows write each request as text into one list. The pump reaches windows, lock state and
 * rights through lambdas over the fixture's members, so a test changes the surroundings by
 * changing those members. Typed digits and a pending mode live in the pump and carry over from one
 * batch to the next, so the order of runs within a test matters.
 */
#include "core/context/AppQueues.h"
#include "core/events/BoardCommandPump.h"
#include "core/roles/BoardTargets.h"
#include "core/events/RoutingMessages.h"
#include "core/logs/LogDrain.h"
#include "core/logs/LogStore.h"
#include "shell/LogPumpWnd.h"
#include "platform/win/WinUser.h"
#include "platform/win/Wnd.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// The value -999 means an argument was not given and is left out of the text. It must differ from
// real arguments: -1 is one, as in "OpenChannel -1".
std::string Call(const char* name, int a = -999, int b = -999, int c = -999)
{
    std::string text = name;
    for (int value : {a, b, c}) {
        if (value != -999) {
            text += ' ';
            text += std::to_string(value);
        }
    }
    return text;
}

// A created, hidden window that writes what it is asked into the calls.
class CFakeWindow : public CWnd
{
public:
    CFakeWindow(Calls& calls, LPCTSTR className = nullptr) : m_calls(calls)
    {
        // Created without WS_VISIBLE, so a test that needs a visible window has to show it first.
        // A class name is passed only where the pump must take the window for a dialog.
        CreateEx(0, className ? className : AfxRegisterWndClass(0), L"fake", WS_POPUP, CRect(0, 0, 10, 10), nullptr,
                 0);
    }
    ~CFakeWindow() override
    {
        // A test may have destroyed the window already, while the C++ object lives on.
        if (GetSafeHwnd())
            DestroyWindow();
    }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_KAVO_BOTTOM_PTZ_NOTICE)
            m_calls.push_back(Call("PtzNotice"));
        if (message == WM_CLOSE) {
            m_calls.push_back(Call("Close"));
            // Hides instead of destroying and returns before the base class acts, so the handle
            // stays valid and a test can still ask whether the window is visible.
            ShowWindow(SW_HIDE);
            return 0;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
    Calls& m_calls;
};

class CFakeManage : public CFakeWindow, public IManageDlgBoard, public IManageDlgBoardClose
{
public:
    using CFakeWindow::CFakeWindow;
    void SelectWndFromBoard(int number) override { m_calls.push_back(Call("SelectWnd", number)); }
    void OnCloseWindow() override { m_calls.push_back(Call("CloseVideo")); }
    void PtzFromBoard(int a, int b, int request) override { m_calls.push_back(Call("Ptz", a, b, request)); }
    void OnSplitLayout(UINT command) override { m_calls.push_back(Call("Layout", static_cast<int>(command))); }
};

class CFakeScreen : public CFakeWindow, public IScreenDlgBoard
{
public:
    using CFakeWindow::CFakeWindow;
    void OnFullScreen() override { m_calls.push_back(Call("FullScreen")); }
};

class CFakeTree : public CFakeWindow, public IDeviceTreeDlgBoard
{
public:
    using CFakeWindow::CFakeWindow;
    void OpenChannelByNumber(int number) override { m_calls.push_back(Call("OpenChannel", number)); }
};

class CFakeBottom : public CFakeWindow, public IBottomToolDlgBoard
{
public:
    using CFakeWindow::CFakeWindow;
    void RunTaskFromBoard(int action, int number) override { m_calls.push_back(Call("Task", action, number)); }
    void OnQuit() override { m_calls.push_back(Call("Quit")); }
    void OnAlarm() override
    {
        m_calls.push_back(Call("Alarm"));
        // Runs a test's own code in the middle of a batch, while the pump is still inside the
        // alarm command.
        if (onAlarm)
            onAlarm();
    }
    void OnElectricMap() override { m_calls.push_back(Call("Map")); }
    void OnAlarmStopAll() override { m_calls.push_back(Call("StopAllAlarms")); }
    std::function<void()> onAlarm;
};

class CFakeAlarm : public CFakeWindow, public IAlarmDlgBoard
{
public:
    using CFakeWindow::CFakeWindow;
    void SwitchTaskByNumber(int action, int number) override { m_calls.push_back(Call("AlarmTask", action, number)); }
};

class CFakePtz : public CFakeWindow, public IPTZControlDlgBoard
{
public:
    using CFakeWindow::CFakeWindow;
    bool IsCurrentWndPlaying() override { return playing; }
    void CruiseFromBoard(int number, int action) override { m_calls.push_back(Call("Cruise", number, action)); }
    bool playing = true;
};

// One key press as a frame carries it: the command in the second byte, the argument in the third.
// Thus {1, 3} is the digit 3 and becomes A8 01 03 00 00.
struct tagFrameKey
{
    int command;
    int argument = 0;
};

class BoardCommandPumpTest : public testing::Test
{
protected:
    // The table is filled after the pump is built, which works because the pump's lambda searches
    // it at each look-up.
    BoardCommandPumpTest()
    {
        m_windows[SLOT_MANAGE] = &m_manage;
        m_windows[SLOT_SCREEN] = &m_screen;
        m_windows[SLOT_DEVICE_TREE] = &m_tree;
        m_windows[SLOT_BOTTOM_TOOL] = &m_bottom;
        m_windows[SLOT_ALARM] = &m_alarm;
        m_windows[SLOT_PTZ_CONTROL] = &m_ptz;
    }

    void Queue(std::initializer_list<tagFrameKey> keys)
    {
        for (const tagFrameKey& key : keys) {
            const BYTE frame[] = {0xA8, static_cast<BYTE>(key.command), static_cast<BYTE>(key.argument), 0, 0};
            // A failed assertion leaves only this function, so a caller would go on with the
            // frames queued so far.
            ASSERT_TRUE(m_queues.AppendBoardFrame(frame, sizeof(frame)));
        }
    }
    Calls Run(std::initializer_list<tagFrameKey> keys)
    {
        // Clears the recorded calls but not the pump's digits or mode, so a second Run continues
        // where the first stopped.
        m_calls.clear();
        Queue(keys);
        m_pump.OnBoardCommand(0, 0);
        return m_calls;
    }

    // Declared before the fakes, which hold a reference to it, so that it is destroyed after them.
    Calls m_calls;
    CAppQueues m_queues;
    bool m_locked = false;
    std::vector<bool> m_closingFlags;
    CFakeManage m_manage{m_calls};
    CFakeScreen m_screen{m_calls};
    CFakeTree m_tree{m_calls};
    CFakeBottom m_bottom{m_calls};
    CFakeAlarm m_alarm{m_calls};
    CFakePtz m_ptz{m_calls};
    std::map<WindowSlot, CWnd*> m_windows;
    CBoardCommandPump m_pump{tagBoardPumpParts{
        &m_queues,
        [this](WindowSlot slot) {
            // Uses find, not the index operator, so asking for an absent window gives null and
            // adds no entry to the table.
            auto it = m_windows.find(slot);
            return it == m_windows.end() ? nullptr : it->second;
        },
        [this] { return m_locked; }, [this] { m_locked = true; },
        [this](bool closing) { m_closingFlags.push_back(closing); }, HWND::FromValue(77),
        [this](int right) { return m_allRights || m_rights.count(right) != 0; }}};
    // The user's rights: every one unless a test takes them away.
    bool m_allRights = true;
    // This set and the flag above are declared after the pump and so are initialised later; the
    // rights lambda may be called only once the fixture is complete.
    std::set<int> m_rights;
};

struct tagScript
{
    std::vector<tagFrameKey> frames;
    Calls calls;
};

} // namespace

TEST_F(BoardCommandPumpTest, CarriesOutScripts)
{
    // Without a mode, digits are joined as decimal text: 3 and 2 give window 32, while 2, 0, 0
    // give 200, which the preset key limits to 128. Keys 22, 27 and 0xDF choose tasks, alarm tasks
    // or cruises, and then 23, 24 and 25 act on the number as actions 0, 1 and 2. Alarm tasks and
    // cruises have no action 1, so 24 calls nothing there. With no mode pending, 25 closes the
    // video instead.
    const tagScript scripts[] = {
        {{{1, 3}, {1, 2}, {21}}, {"SelectWnd 32"}},
        {{{22}, {1, 5}, {23}}, {"Task 0 5"}},
        // A digit under a pending mode replaces the digits before it.
        {{{22}, {1, 1}, {1, 2}, {23}}, {"Task 0 2"}},
        {{{22}, {1, 4}, {24}}, {"Task 1 4"}},
        {{{22}, {1, 4}, {25}}, {"Task 2 4"}},
        {{{25}}, {"CloseVideo"}},
        {{{0xDE}}, {"Ptz 1 1 603"}},
        {{{1, 2}, {1, 0}, {1, 0}, {0xDE}}, {"Ptz 1 128 603"}},
        {{{1, 1}, {1, 6}, {19}}, {"Layout 4724"}},
        {{{1, 0}, {19}}, {"Layout 4717"}},
        {{{19}}, {}},
        {{{0xD3, 0xC8}}, {"Ptz 4 200 601"}},
        {{{0xD8}, {0xDB}, {0xDD}}, {"Ptz 1 1 602", "Ptz 2 2 602", "Ptz 2 3 602"}},
        {{{27}, {1, 3}, {23}}, {"AlarmTask 0 3"}},
        {{{27}, {1, 3}, {24}}, {}},
        {{{27}, {1, 3}, {25}}, {"AlarmTask 2 3"}},
        {{{0xDF}, {1, 2}, {23}}, {"PtzNotice", "Cruise 2 0"}},
        {{{0xDF}, {1, 2}, {24}}, {}},
        {{{1, 7}, {20}}, {"OpenChannel 7"}},
        {{{33}, {34}, {35}}, {"FullScreen", "Alarm", "Map"}},
        // Unknown codes keep the digits; a number of 0 runs nothing.
        {{{1, 4}, {0x99}, {21}}, {"SelectWnd 4"}},
        {{{22}, {1, 0}, {23}}, {}},
        // A digit is a signed byte written in decimal.
        {{{1, 0xFF}, {21}}, {"SelectWnd -1"}},
        // Without digits the number is -1.
        {{{20}, {21}}, {"OpenChannel -1", "SelectWnd -1"}},
        // A digit typed before a mode key is the action's number.
        {{{1, 3}, {22}, {23}}, {"Task 0 3"}},
        {{{1, 4}, {0xDF}, {25}}, {"PtzNotice", "Cruise 4 2"}},
        // The first and last moves, the speed read unsigned, the other lens keys.
        {{{0xD0, 1}, {0xD7, 255}}, {"Ptz 1 1 601", "Ptz 8 255 601"}},
        {{{0xD9}, {0xDA}, {0xDC}}, {"Ptz 2 1 602", "Ptz 1 2 602", "Ptz 1 3 602"}},
        // A preset below 1 is 1; 127 stays.
        {{{1, 0}, {0xDE}}, {"Ptz 1 1 603"}},
        {{{1, 1}, {1, 2}, {1, 7}, {0xDE}}, {"Ptz 1 127 603"}},
    };
    for (const tagScript& script : scripts) {
        SCOPED_TRACE(testing::PrintToString(script.calls));
        m_calls.clear();
        // Queued one by one, but the pump is woken once, so a script is a single batch.
        for (const tagFrameKey& key : script.frames)
            Queue({key});
        m_pump.OnBoardCommand(0, 0);
        EXPECT_EQ(m_calls, script.calls);
        // Holds even for scripts that call nothing, and lets the next script start from a clean
        // state.
        EXPECT_EQ(m_pump.GetBoardNumber(), -1);
        EXPECT_EQ(m_pump.Mode(), CBoardCommandPump::kModeNone);
    }
}

TEST_F(BoardCommandPumpTest, LayoutCommandsByWindowCount)
{
    // A count between two layouts takes the next larger one: 2 gives the command of 4, and 10 that
    // of 13. Counts below 1 or above 100 fall back to 4717, the command for a single window.
    const std::pair<int, UINT> cases[] = {{-5, 4717}, {1, 4717}, {2, 4718},   {4, 4718},   {5, 4719},
                                          {7, 4720},  {9, 4721}, {10, 4723},  {13, 4723},  {16, 4724},
                                          {20, 4725}, {25, 4726}, {36, 4727}, {64, 4728},  {65, 4729},
                                          {100, 4729}, {101, 4717}};
    for (const auto& [windows, command] : cases)
        EXPECT_EQ(CBoardCommandPump::LayoutCommandFor(windows), command) << windows;
    // The fakes start hidden, so the window is shown first; otherwise the check that the layout
    // key hides it would prove nothing.
    m_screen.ShowWindow(SW_SHOW);
    Run({{1, 9}, {19}});
    EXPECT_FALSE(m_screen.IsWindowVisible());
}

TEST_F(BoardCommandPumpTest, MissingWindowsDoNothingButTheDigitsAreCleared)
{
    m_windows.clear();
    // Number keys, a layout, a preset, a task and full screen all find null in the table. The
    // numbers are used up all the same.
    EXPECT_EQ(Run({{1, 5}, {21}, {1, 3}, {19}, {0xDE}, {22}, {1, 2}, {23}, {33}}), Calls{});
    EXPECT_EQ(m_pump.GetBoardNumber(), -1);
    m_windows[SLOT_MANAGE] = &m_manage;
    // A table entry that is not null is not enough: the pump must also see that the window handle
    // is gone.
    m_manage.DestroyWindow();  // in the table, but without its window
    EXPECT_EQ(Run({{1, 5}, {21}}), Calls{});
}

// Each command key clears the digits typed before it; the mode keys keep them.
TEST_F(BoardCommandPumpTest, CommandKeysClearTheDigitsAndModeKeysKeepThem)
{
    // Each case types 5, presses the key under test and then selects a window. "SelectWnd -1"
    // shows that the key cleared the digit, "SelectWnd 5" that it kept it. The cruise key 0xDF
    // records no PtzNotice here, because the notice goes out with the action key that follows, not
    // with the mode key.
    const struct
    {
        tagFrameKey key;
        Calls calls;
    } cases[] = {{{33}, {"FullScreen", "SelectWnd -1"}},
                 {{34}, {"Alarm", "SelectWnd -1"}},
                 {{35}, {"Map", "SelectWnd -1"}},
                 {{0xD2, 3}, {"Ptz 3 3 601", "SelectWnd -1"}},
                 {{0xDC}, {"Ptz 1 3 602", "SelectWnd -1"}},
                 {{30}, {"SelectWnd -1"}},
                 {{22}, {"SelectWnd 5"}},
                 {{27}, {"SelectWnd 5"}},
                 {{0xDF}, {"SelectWnd 5"}}};
    for (const auto& c : cases) {
        // Key 30 sets this flag through the pump, and a press while it is set means quit, so each
        // case starts unlocked.
        m_locked = false;
        EXPECT_EQ(Run({{1, 5}, c.key, {21}}), c.calls) << c.key.command;
    }
}

// The bottom bar is told of a cruise only when it is there; the cruise goes on.
TEST_F(BoardCommandPumpTest, CruiseGoesOnWithoutTheBottomBar)
{
    m_windows.erase(SLOT_BOTTOM_TOOL);
    // The expected list is the usual one for a cruise without its PtzNotice.
    EXPECT_EQ(Run({{0xDF}, {1, 2}, {23}}), Calls{"Cruise 2 0"});
}

// Through the hidden window that wakes the pump: WM_USER+318 carries the
// queued frames out, WM_USER+319 discards them and the digits typed.
TEST_F(BoardCommandPumpTest, WakeUpMessagesThroughThePumpWindow)
{
    CLogStore store;
    // Needed only to construct the pump window; no log message is sent in this test.
    CLogDrain drain(tagLogDrainParts{&m_queues, nullptr, &store, CString(), [] { return CString(); },
                                     [] { return false; }});
    CLogPumpWnd window(drain, m_pump, [] { return false; });
    ASSERT_TRUE(window.CreatePump());
    Queue({{1, 6}});
    window.SendMessage(WM_KAVO_BOARD_SILENT, 0, 0);
    EXPECT_EQ(m_queues.BoardFrameCount(), 0U);
    // The digit 6 was discarded above and is typed again. Had the first one survived, the
    // selection would read 66.
    Queue({{1, 6}, {21}});
    m_calls.clear();
    window.SendMessage(WM_KAVO_BOARD_FRAMES, 0, 0);
    EXPECT_EQ(m_calls, Calls{"SelectWnd 6"});
    window.DestroyWindow();
}

TEST_F(BoardCommandPumpTest, CruiseNeedsAPlayingWindow)
{
    m_ptz.playing = false;
    // Not even the PtzNotice is recorded, so the playing check comes before the bottom bar is
    // told.
    EXPECT_EQ(Run({{0xDF}, {1, 2}, {23}}), Calls{});
}

TEST_F(BoardCommandPumpTest, ScreenLockKey)
{
    // The first press locks through the fixture's lambda and calls no window. The second finds the
    // lock set and asks the bottom bar to quit.
    EXPECT_EQ(Run({{30}}), Calls{});
    EXPECT_TRUE(m_locked);
    EXPECT_EQ(Run({{30}}), Calls{"Quit"});
}

TEST_F(BoardCommandPumpTest, SilenceDiscardsFramesAndDigitsButKeepsTheMode)
{
    // Leaves the task mode and the digit 4 pending after the batch, so there is state in the pump
    // as well as frames in the queue when the silence comes.
    Run({{22}, {1, 4}});
    Queue({{1, 6}, {23}});
    m_pump.OnBoardSilence(0, 0);
    EXPECT_EQ(m_queues.BoardFrameCount(), 0U);
    EXPECT_EQ(m_pump.GetBoardNumber(), -1);
    EXPECT_EQ(m_pump.Mode(), CBoardCommandPump::kModeTask);
    // The mode key is not pressed again: the 8 belongs to the mode chosen two batches earlier.
    // Since a digit under a mode replaces the one before, this line alone would not show that the
    // 4 was dropped; the number check above does.
    EXPECT_EQ(Run({{1, 8}, {23}}), Calls{"Task 0 8"});
}

TEST_F(BoardCommandPumpTest, ClosesTheVisibleDialogsOnly)
{
    // "#32770" is the window class Windows gives to dialogs. The three windows differ in class and
    // visibility, so each of the two conditions for closing is tested by itself.
    CFakeWindow shown(m_calls, L"#32770");
    CFakeWindow hidden(m_calls, L"#32770");
    CFakeWindow other(m_calls);
    shown.ShowWindow(SW_SHOW);
    other.ShowWindow(SW_SHOW);
    EXPECT_EQ(Run({{1, 3}, {32}}), (Calls{"Close", "StopAllAlarms"}));
    EXPECT_FALSE(shown.IsWindowVisible());
    EXPECT_TRUE(other.IsWindowVisible());
    // The flag is raised before the dialogs are closed and lowered afterwards, once each.
    EXPECT_EQ(m_closingFlags, (std::vector<bool>{true, false}));
    EXPECT_EQ(m_pump.GetBoardNumber(), -1);
}

// A command that opens a modal dialog leaves the queue free: the reader's
// thread goes on queueing, and what it queued runs with the next batch.
TEST_F(BoardCommandPumpTest, QueueStaysFreeWhileACommandRuns)
{
    m_bottom.onAlarm = [this] {
        std::thread reader([this] {
            const BYTE frame[] = {0xA8, 35, 0, 0, 0};
            m_queues.AppendBoardFrame(frame, sizeof(frame));
        });
        // Waits inside the command for the other thread. If the pump held the queue's lock while
        // it runs commands, the append would block and this join would not return.
        reader.join();
    };
    EXPECT_EQ(Run({{34}, {1, 2}, {21}}), (Calls{"Alarm", "SelectWnd 2"}));
    m_bottom.onAlarm = nullptr;
    // The batch had been taken out as a whole before its first command ran, so the new frame was
    // left waiting while the digit and the selection behind the alarm key were still carried out.
    EXPECT_EQ(m_queues.BoardFrameCount(), 1U);
    // Wakes the pump with nothing new queued; the call comes from the reader's frame, key 35.
    EXPECT_EQ(Run({}), Calls{"Map"});
}

// Every key that does what a button or menu item does obeys that one's
// right: without it nothing is called (a mode's number is still used up),
// with it alone the call is made. The keys of no right work without any.
TEST_F(BoardCommandPumpTest, EveryCommandObeysTheRightOfItsButtonOrMenuItem)
{
    struct Case
    {
        const char* name;
        std::initializer_list<tagFrameKey> frames;
        int right;   // -1: none
        Calls calls;
    };
    // Bytes 10 and 20 are those of the alarm centre and the map in kWindowRights. The task keys
    // ask for byte 1, that of the scheme side panel, not byte 2 of the task editor. Byte 19 of the
    // alarm tasks guards no window in that table.
    const Case cases[] = {
        {"alarm centre", {{34}}, 10, {"Alarm"}},
        {"map", {{35}}, 20, {"Map"}},
        {"task start", {{22}, {1, 5}, {23}}, 1, {"Task 0 5"}},
        {"task pause", {{22}, {1, 5}, {24}}, 1, {"Task 1 5"}},
        {"task stop", {{22}, {1, 5}, {25}}, 1, {"Task 2 5"}},
        {"alarm task on", {{27}, {1, 3}, {23}}, 19, {"AlarmTask 0 3"}},
        {"alarm task off", {{27}, {1, 3}, {25}}, 19, {"AlarmTask 2 3"}},
        {"layout", {{1, 4}, {19}}, -1, {"Layout 4718"}},
        {"open channel", {{1, 7}, {20}}, -1, {"OpenChannel 7"}},
        {"select window", {{1, 2}, {21}}, -1, {"SelectWnd 2"}},
        {"close video", {{25}}, -1, {"CloseVideo"}},
        {"full screen", {{33}}, -1, {"FullScreen"}},
        // The camera keys and tours are the camera's control, asked by the live panel and the PTZ panel.
        {"camera move", {{0xD3, 9}}, -1, {"Ptz 4 9 601"}},
        {"preset", {{1, 3}, {0xDE}}, -1, {"Ptz 1 3 603"}},
        {"cruise", {{0xDF}, {1, 2}, {23}}, -1, {"PtzNotice", "Cruise 2 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first pass runs with no right at all, the second with just the one named. A command
        // that asked for a different or a further right would fail the second pass.
        m_allRights = false;
        m_rights.clear();
        m_calls.clear();
        for (const tagFrameKey& key : c.frames)
            Queue({key});
        m_pump.OnBoardCommand(0, 0);
        EXPECT_EQ(m_calls, c.right < 0 ? c.calls : Calls{}) << "without any right";
        // A refused command must still use up its number and mode, or the second pass would start
        // with leftovers from the first.
        EXPECT_EQ(m_pump.GetBoardNumber(), -1);
        EXPECT_EQ(m_pump.Mode(), CBoardCommandPump::kModeNone);
        if (c.right < 0)
            continue;
        m_rights = {c.right};
        m_calls.clear();
        for (const tagFrameKey& key : c.frames)
            Queue({key});
        m_pump.OnBoardCommand(0, 0);
        EXPECT_EQ(m_calls, c.calls) << "with right " << c.right;
    }
}

// Closing every dialog needs no right; stopping every alarm is the alarm
// centre's, behind its window's right.
TEST_F(BoardCommandPumpTest, CloseAllStopsTheAlarmsOnlyWithTheAlarmWindowsRight)
{
    m_allRights = false;
    EXPECT_EQ(Run({{32}}), Calls{});
    // Compared before the second run, which adds another pair of flags.
    EXPECT_EQ(m_closingFlags, (std::vector<bool>{true, false}));
    m_rights = {10};
    EXPECT_EQ(Run({{32}}), Calls{"StopAllAlarms"});
}
