#pragma once

// What a successful login asks of the windows and services around it. Each
// is an interface the owner implements besides its own base; the login finds
// it with a cast of the window-table slot (or of the context's alarm engine),
// so a window that does not exist yet is simply not asked.

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

// `CManageDlg`, slot 2.
class IManageDlgLoginTarget
{
public:
    virtual ~IManageDlgLoginTarget() = default;
    // The on-screen text of every video control: background and text colour,
    // text size, position, on (0) or off (1).
    virtual void SetVideoDisplayOptions(COLORREF back, COLORREF text, int size, int position, int state) = 0;
    // The device-time check: interval and tolerance (request 418).
    virtual void SyncDeviceTime(int interval, int bound) = 0;
};

// `CBottomToolDlg`, slot 8.
class IBottomToolLoginTarget
{
public:
    virtual ~IBottomToolLoginTarget() = default;
    // Enables menus and buttons by the rights of the application object.
    virtual void ApplyUserRights() = 0;
};

// `CAlarmEngine`, the context's alarm engine.
class IAlarmEngineLoginTarget
{
public:
    virtual ~IAlarmEngineLoginTarget() = default;
    // Server address + "-" + user name.
    virtual void SetUserName(const CString& name) = 0;
    virtual void PostCommand(int command, int param1, int param2) = 0;
};
