/*
 * Turns control-keyboard frames into calls on the application's windows. OnBoardCommand feeds the
 * queued frames one by one to RunFrame, which keeps the typed digits and a pending mode between
 * frames and combines them when a command key arrives. Windows are looked up anew for each
 * command, and a missing one makes its part of the command do nothing. Digits and mode end
 * separately: a finished command clears the digits, while the mode is reset by keys 23 to 25.
 */
#include "core/events/BoardCommandPump.h"

#include "core/context/AppQueues.h"
#include "core/roles/BoardTargets.h"
#include "core/roles/WindowRights.h"
#include "core/events/RoutingMessages.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/win/MessageQueue.h"
#include "platform/win/WinCrt.h"
#include "platform/win/WinUser.h"
#include "platform/win/Wnd.h"

#include <algorithm>
#include <cwchar>
#include <utility>

namespace {

// Bytes of the rights record the keyboard's commands obey.
constexpr int kRightMonitorProject = 1;
constexpr int kRightTaskAlarmOnOff = 19;

// The command keys that do what a button or a menu item does, with its right.
// The alarm centre's stop of every alarm lies behind the alarm centre's own
// right, and so does key 32's. The action keys 23 to 25 run a task from the
// monitoring-scheme button's menu or switch an alarm task of the alarm
// centre's list, by their mode; a cruise tour is the camera's control, which
// the PTZ panel asks itself, as the camera keys 0xD0 to 0xDE are the live
// panel's. Keys 34 and 35 open the alarm centre and the map through the
// bar's openers, which ask the same rights again. The other keys (digits,
// layouts, windows, full screen, the lock) need no right.
struct tagBoardRight
{
    int command;
    int mode;   // -1: any mode
    int right;
};
// A command and mode pair that is not listed needs no right. Key 24 has no alarm-task row, so it
// passes the check in that mode, but RunNumberCommandFromBoard then ignores its action 1.
constexpr tagBoardRight kBoardRights[] = {
    {23, CBoardCommandPump::kModeTask, kRightMonitorProject},
    {24, CBoardCommandPump::kModeTask, kRightMonitorProject},
    {25, CBoardCommandPump::kModeTask, kRightMonitorProject},
    {23, CBoardCommandPump::kModeAlarmTask, kRightTaskAlarmOnOff},
    {25, CBoardCommandPump::kModeAlarmTask, kRightTaskAlarmOnOff},
    {32, -1, WindowRightByte(GUARDED_ALARM_CENTRE)},
    {34, -1, WindowRightByte(GUARDED_ALARM_CENTRE)},
    {35, -1, WindowRightByte(GUARDED_MAP)},
};

// The list parameter carries the address of the caller's vector. "#32770" is the system's window
// class for dialog boxes.
BOOL CollectVisibleDialog(HWND window, LPARAM list)
{
    wchar_t className[32] = {};
    GetClassNameW(window, className, 32);
    if (IsWindowVisible(window) && std::wcscmp(className, L"#32770") == 0)
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
    // Returning FALSE would end the enumeration at this window.
    return TRUE;
}

} // namespace

CBoardCommandPump::CBoardCommandPump(tagBoardPumpParts parts) : m_parts(std::move(parts)) {}

// Null when the slot has no window, the window has no handle yet, or it does not implement T, so
// callers need a single null check. One slot may be asked for different interfaces, as SLOT_MANAGE
// is for key 25.
template <class T>
T* CBoardCommandPump::Find(WindowSlot slot) const
{
    CWnd* window = m_parts.window ? m_parts.window(slot) : nullptr;
    if (window == nullptr || !window->GetSafeHwnd())
        return nullptr;
    return dynamic_cast<T*>(window);
}

LRESULT CBoardCommandPump::OnBoardCommand(WPARAM, LPARAM)
{
    for (const CAppQueues::Frame& frame : m_parts.queues->TakeBoardFrames())
        RunFrame(frame.data(), frame.size());
    return 0;
}

LRESULT CBoardCommandPump::OnBoardSilence(WPARAM, LPARAM)
{
    m_parts.queues->TakeBoardFrames();
    Clear();
    return 0;
}

// Key 23 gives kRightMonitorProject in kModeTask but -1 in kModeCruise, since no row matches that
// pair.
int CBoardCommandPump::RightOfCommand(int command, int mode)
{
    for (const tagBoardRight& entry : kBoardRights)
        if (entry.command == command && (entry.mode == -1 || entry.mode == mode))
            return entry.right;
    return -1;
}

bool CBoardCommandPump::Permits(int command, int mode) const
{
    const int right = RightOfCommand(command, mode);
    // Without a hasRight callback the guarded keys are refused, while keys that need no right
    // still run.
    return right < 0 || (m_parts.hasRight && m_parts.hasRight(right));
}

// The digits are joined as text before conversion: 1, 2 and 0 give "120" and so 120.
int CBoardCommandPump::GetBoardNumber() const
{
    if (m_boardDigits.empty())
        return -1;
    CString joined;
    for (const CString& digit : m_boardDigits)
        joined += digit;
    return _wtoi(joined);
}

void CBoardCommandPump::RunFrame(const BYTE* frame, std::size_t size)
{
    // Bytes 1 and 2 are read below, so a shorter frame is ignored.
    if (size < 3)
        return;
    const int command = frame[1];
    const BYTE argument = frame[2];
    const int n = GetBoardNumber();
    switch (command) {
    case 1: {
        // While a mode is pending, each digit replaces what was typed before it: 1 then 2 leaves
        // 2. A number of several digits is typed before the mode key, which keeps the digits.
        if (m_nBoardMode != kModeNone)
            Clear();
        CString digit;
        digit.Format(L"%d", static_cast<int>(static_cast<signed char>(argument)));
        m_boardDigits.push_back(digit);
        return;
    }
    case 19:
        // Without digits n is -1 and the layout stays; a typed 0 goes through and selects command
        // 4717.
        if (n >= 0)
            SelectLayoutFromBoard(n);
        break;
    case 20:
        if (auto* tree = Find<IDeviceTreeDlgBoard>(SLOT_DEVICE_TREE))
            tree->OpenChannelByNumber(n);
        break;
    case 21:
        if (auto* manage = Find<IManageDlgBoard>(SLOT_MANAGE))
            manage->SelectWndFromBoard(n);
        break;
    case 22:
        m_nBoardMode = kModeTask;
        // Returning here skips the final Clear, so digits typed before the mode key remain for the
        // action key.
        return;
    case 23:
    case 24:
        // Keys 23, 24 and 25 become actions 0, 1 and 2. The mode is reset even when the right is
        // refused, so the next action key needs a new mode key.
        if (Permits(command, m_nBoardMode))
            RunNumberCommandFromBoard(m_nBoardMode, command == 23 ? 0 : 1, n);
        m_nBoardMode = kModeNone;
        break;
    case 25:
        // With no mode pending, key 25 closes a window instead. The call below then does nothing,
        // because RunNumberCommandFromBoard has no branch for kModeNone.
        if (m_nBoardMode == kModeNone) {
            if (auto* manage = Find<IManageDlgBoardClose>(SLOT_MANAGE))
                manage->OnCloseWindow();
        }
        if (Permits(command, m_nBoardMode))
            RunNumberCommandFromBoard(m_nBoardMode, 2, n);
        m_nBoardMode = kModeNone;
        break;
    case 27:
        m_nBoardMode = kModeAlarmTask;
        return;
    case 30:
        if (m_parts.isScreenLocked && m_parts.isScreenLocked()) {
            if (auto* bottom = Find<IBottomToolDlgBoard>(SLOT_BOTTOM_TOOL))
                bottom->OnQuit();
        } else if (m_parts.lockScreen) {
            m_parts.lockScreen();
        }
        break;
    case 32:
        CloseAllDialogsFromBoard();
        break;
    case 33:
        if (auto* screen = Find<IScreenDlgBoard>(SLOT_SCREEN))
            screen->OnFullScreen();
        break;
    case 34:
    case 35:
        if (auto* bottom = Permits(command, m_nBoardMode) ? Find<IBottomToolDlgBoard>(SLOT_BOTTOM_TOOL) : nullptr) {
            if (command == 34)
                bottom->OnAlarm();
            else
                bottom->OnElectricMap();
        }
        break;
    case 0xD0: case 0xD1: case 0xD2: case 0xD3: case 0xD4: case 0xD5: case 0xD6: case 0xD7:
        // Keys 0xD0 to 0xD7 become movements 1 to 8; the frame's argument goes along as the second
        // value.
        Ptz(command - 0xCF, argument, DORVAN_PTZ_MOVE);
        break;
    case 0xD8: case 0xD9: case 0xDA: case 0xDB: case 0xDC: case 0xDD: {
        // Pairs of lens commands: value 1 or 2, then the lens part 1..3.
        const int index = command - 0xD8;
        // For 0xDB the index is 3, which gives value 2 and lens part 2.
        Ptz(index % 2 + 1, index / 2 + 1, DORVAN_PTZ_LENS);
        break;
    }
    case 0xDE:
        // Without digits n is -1, which the clamp turns into preset 1; 200 becomes 128.
        Ptz(1, std::clamp(n, 1, 128), DORVAN_PTZ_PRESET);
        break;
    case 0xDF:
        m_nBoardMode = kModeCruise;
        return;
    default:
        // An unknown key leaves both the digits and the mode as they were.
        return;
    }
    Clear();
}

void CBoardCommandPump::Ptz(int value1, int value2, int request)
{
    if (auto* manage = Find<IManageDlgBoard>(SLOT_MANAGE))
        manage->PtzFromBoard(value1, value2, request);
}

// Picks the first step that holds the requested number: 10 windows exceed 9 and fit 13, giving
// 4723. Numbers up to 1 or above 100 give 4717.
UINT CBoardCommandPump::LayoutCommandFor(int windows)
{
    struct tagLayoutStep
    {
        int upTo;
        UINT command;
    };
    static const tagLayoutStep kSteps[] = {{4, 4718},  {6, 4719},  {8, 4720},  {9, 4721},
                                           {13, 4723}, {16, 4724}, {20, 4725}, {25, 4726},
                                           {36, 4727}, {64, 4728}, {100, 4729}};
    if (windows <= 1 || windows > 100)
        return 4717;
    for (const tagLayoutStep& step : kSteps) {
        if (windows <= step.upTo)
            return step.command;
    }
    return 4717;
}

void CBoardCommandPump::SelectLayoutFromBoard(int windows)
{
    // The layout changes only if the picker window exists, and the picker is hidden afterwards.
    CWnd* picker = m_parts.window ? m_parts.window(SLOT_SCREEN) : nullptr;
    if (picker == nullptr || !picker->GetSafeHwnd())
        return;
    if (auto* manage = Find<IManageDlgBoard>(SLOT_MANAGE))
        manage->OnSplitLayout(LayoutCommandFor(windows));
    picker->ShowWindow(SW_HIDE);
}

void CBoardCommandPump::RunNumberCommandFromBoard(int mode, int action, int number)
{
    // Drops both a typed 0 and the -1 that stands for no digits.
    if (number <= 0)
        return;
    if (mode == kModeTask) {
        if (auto* bottom = Find<IBottomToolDlgBoard>(SLOT_BOTTOM_TOOL))
            bottom->RunTaskFromBoard(action, number);
    } else if (mode == kModeAlarmTask && action != 1) {
        if (auto* alarm = Find<IAlarmDlgBoard>(SLOT_ALARM))
            alarm->SwitchTaskByNumber(action, number);
    } else if (mode == kModeCruise && action != 1) {
        auto* ptz = Find<IPTZControlDlgBoard>(SLOT_PTZ_CONTROL);
        if (ptz == nullptr || !ptz->IsCurrentWndPlaying())
            return;
        // SendMessage returns only after the bottom bar has handled the notice, so that is done
        // before the cruise command reaches the PTZ panel.
        if (CWnd* bottom = m_parts.window ? m_parts.window(SLOT_BOTTOM_TOOL) : nullptr) {
            if (bottom->GetSafeHwnd())
                bottom->SendMessage(WM_KAVO_BOTTOM_PTZ_NOTICE, static_cast<WPARAM>(m_parts.owner.Value()), 0);
        }
        ptz->CruiseFromBoard(number, action);
    }
}

void CBoardCommandPump::CloseAllDialogsFromBoard()
{
    if (m_parts.setClosingAllDialogs)
        m_parts.setClosingAllDialogs(true);
    // Collected first: each close changes the list of windows.
    std::vector<HWND> dialogs;
    // The closing flag is already set here, because the dialogs look at it while they handle
    // WM_CLOSE.
    EnumWindows(CollectVisibleDialog, reinterpret_cast<LPARAM>(&dialogs));
    for (HWND dialog : dialogs) {
        // Closing one dialog can destroy another on the list, so each handle is checked just
        // before use. SendMessageW waits for the close to be handled, which keeps it within the
        // time the flag is set; a posted message could arrive after the reset.
        if (IsWindow(dialog))
            SendMessageW(dialog, WM_CLOSE, 0, 0);
    }
    // The right guards only the stopping of alarms; the dialogs above are closed without it.
    if (auto* bottom = Permits(32, m_nBoardMode) ? Find<IBottomToolDlgBoard>(SLOT_BOTTOM_TOOL) : nullptr)
        bottom->OnAlarmStopAll();
    if (m_parts.setClosingAllDialogs)
        m_parts.setClosingAllDialogs(false);
}
