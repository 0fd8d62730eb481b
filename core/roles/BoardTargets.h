#pragma once

#include "platform/win/WinTypes.h"

// What the control keyboard drives in the windows it reaches through the
// window table. A window takes part by deriving from the interface of its
// role besides CWnd; a window that is not created, or lacks the role, is
// not called.

// `CManageDlg`, the live-view panel.
class IManageDlgBoard
{
public:
    virtual ~IManageDlgBoard() = default;
    // Selects the window with that number (1-based).
    virtual void SelectWndFromBoard(int number) = 0;
    // PTZ request 601 (direction 1-8, speed), 602 (lens) or 603 (preset) for
    // the channel playing in the current window.
    virtual void PtzFromBoard(int value1, int value2, int request) = 0;
    // One of the split-layout commands 4717..4729.
    virtual void OnSplitLayout(UINT command) = 0;
};

// `CManageDlg`: the keyboard's close of the current window's video, apart
// from the commands above as it comes with the window's own menu.
class IManageDlgBoardClose
{
public:
    virtual ~IManageDlgBoardClose() = default;
    // Closes the current window's video.
    virtual void OnCloseWindow() = 0;
};

// `CScreenDlg`, the layout picker.
class IScreenDlgBoard
{
public:
    virtual ~IScreenDlgBoard() = default;
    virtual void OnFullScreen() = 0;
};

// `CDeviceTreeDlg`, the device tree panel.
class IDeviceTreeDlgBoard
{
public:
    virtual ~IDeviceTreeDlgBoard() = default;
    virtual void OpenChannelByNumber(int number) = 0;
};

// `CBottomToolDlg`, the bottom bar.
class IBottomToolDlgBoard
{
public:
    virtual ~IBottomToolDlgBoard() = default;
    // Action 0 starts task number, 1 pauses or resumes it, 2 stops it.
    virtual void RunTaskFromBoard(int action, int number) = 0;
    // Shows the unlock dialog while the screen is locked.
    virtual void OnQuit() = 0;
    virtual void OnAlarm() = 0;
    virtual void OnElectricMap() = 0;
    virtual void OnAlarmStopAll() = 0;
};

// `CAlarmDlg`, the alarm centre.
class IAlarmDlgBoard
{
public:
    virtual ~IAlarmDlgBoard() = default;
    // Action 0 switches the alarm task of that row on, 2 off.
    virtual void SwitchTaskByNumber(int action, int number) = 0;
};

// `CPTZControlDlg`, the PTZ panel.
class IPTZControlDlgBoard
{
public:
    virtual ~IPTZControlDlgBoard() = default;
    virtual bool IsCurrentWndPlaying() = 0;
    // Action 0 starts cruise tour number, 2 stops it.
    virtual void CruiseFromBoard(int number, int action) = 0;
};
