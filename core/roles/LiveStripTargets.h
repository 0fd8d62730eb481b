#pragma once

// What the live-view panel's strips and pop-ups (layout picker, right tool
// strip, remote keypad, message bar) use of the windows around them and of
// the application object. Each is an interface the owner implements besides
// its own base; the strips find it with a cast of the window-table slot (or
// of the application object), so a window that does not exist yet is simply
// not asked.

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

// The application object: the shared monitor rectangle and the settings the
// strips read.
class ILiveStripApp
{
public:
    virtual ~ILiveStripApp() = default;
    // The monitor of the last full-screen switch (the primary screen at start).
    virtual RECT GetScreenRect() const = 0;
    virtual void SetScreenRect(const RECT& rect) = 0;
    // [Hide] "Remote": "0" hides the keypad.
    virtual CString GetRemoteSetting() const = 0;
    // Set by the first organisation-loaded event after login.
    virtual bool IsLoginReady() const = 0;
    virtual bool HasAllRights() const = 0;
    // Local settings: "1" keeps snapshot lines from opening their folder;
    // the snapshot folder.
    virtual CString GetOnlyRead() const = 0;
    virtual CString GetPicturePath() const = 0;
};

// The main frame, slot 3: the layout picker's full-screen switch.
class IMainFrameScreenTarget
{
public:
    virtual ~IMainFrameScreenTarget() = default;
    virtual bool IsFullScreen() const = 0;
    virtual void EnterFullScreen(int left, int top, int right, int bottom) = 0;
    // Sends the leave request to the view and restores the saved placement.
    virtual void LeaveFullScreen() = 0;
};

// `CRightToolDlg`, the right tool strip: the two dialogs it owns, opened by
// the panel, the bottom bar and the window menu.
class IRightToolTarget
{
public:
    virtual ~IRightToolTarget() = default;
    virtual void ShowDeviceState() = 0;
    virtual void ShowTvWallConfig() = 0;
};

// The live-view panel, slot 2: the side panels that pop up beside the right
// tool strip put it away whenever they handle a message.
class IRightToolStripHost
{
public:
    virtual ~IRightToolStripHost() = default;
    // Hides the strip when it is shown.
    virtual void HideRightToolStrip() = 0;
};
