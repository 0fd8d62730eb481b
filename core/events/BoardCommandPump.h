#pragma once

#include "core/roles/WindowSlots.h"
#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"
#include "platform/win/WinUser.h"

#include <cstdint>
#include <functional>
#include <vector>

class CAppQueues;
class CWnd;

// What the pump works with besides the windows.
struct tagBoardPumpParts
{
    CAppQueues* queues = nullptr;
    // The window of a slot of the window table (null when none).
    std::function<CWnd*(WindowSlot)> window;
    // The application's screen-lock flag.
    std::function<bool()> isScreenLocked;
    std::function<void()> lockScreen;
    // While set, dialogs close without their confirmation questions.
    std::function<void(bool)> setClosingAllDialogs;
    // The window that carries the commands out (WM_USER+530 names it to the bottom bar).
    HWND owner;
    // Whether the user holds a right (a byte of the rights record, or all
    // rights); left empty, no right is held.
    std::function<bool(int rightByte)> hasRight;
};

// The control keyboard's commands, carried out on the interface thread by
// the hidden log window: digit keys build a number, command keys use it to
// select windows and layouts, open channels, run tasks, alarm tasks and
// cruise tours, move the camera, lock the screen or close the dialogs.
class CBoardCommandPump
{
public:
    static constexpr int kModeNone = 0;
    static constexpr int kModeTask = 1;
    static constexpr int kModeAlarmTask = 2;
    static constexpr int kModeCruise = 3;

    explicit CBoardCommandPump(tagBoardPumpParts parts);

    // WM_USER+318: carries out every queued frame, in order. The frames are
    // taken out under the queue lock and carried out after it is released,
    // so a modal dialog opened by a command never holds it.
    LRESULT OnBoardCommand(WPARAM wParam, LPARAM lParam);
    // WM_USER+319, after an hour without frames: discards the queued frames
    // and the typed digits; a pending mode stays.
    LRESULT OnBoardSilence(WPARAM wParam, LPARAM lParam);

    // One frame: byte 1 the command, byte 2 its argument.
    void RunFrame(const BYTE* frame, std::size_t size);
    // The digits joined and read as a number; -1 without digits.
    int GetBoardNumber() const;
    int Mode() const { return m_nBoardMode; }

    // The split-layout command for a number of windows.
    static UINT LayoutCommandFor(int windows);
    // The right a command obeys in a mode: that of the button or menu item
    // that does the same; -1 when it needs none.
    static int RightOfCommand(int command, int mode);
    void SelectLayoutFromBoard(int windows);
    void RunNumberCommandFromBoard(int mode, int action, int number);
    void CloseAllDialogsFromBoard();

private:
    template <class T>
    T* Find(WindowSlot slot) const;
    void Clear() { m_boardDigits.clear(); }
    bool Permits(int command, int mode) const;
    void Ptz(int value1, int value2, int request);

    tagBoardPumpParts m_parts;
    std::vector<CString> m_boardDigits;
    int m_nBoardMode = kModeNone;
};
