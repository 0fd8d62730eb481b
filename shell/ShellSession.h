#pragma once

#include "shell/UserRights.h"

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

class CWnd;
class CQuitDlgBMP;
class CUnLockDlgBmp;
class CUnlockDelay;

// What the quit box, the unlock dialog and the password dialog read and
// change of the logged-in session. The program hands them the one
// application object (ShellSessionLink.cpp); tests hand them their own.
class IShellSession
{
public:
    virtual ~IShellSession() = default;

    virtual int& ScreenLocked() = 0;
    // Set while the unlock dialog is being opened from the quit command.
    virtual int& LockFlag2() = 0;
    virtual int& AllRights() = 0;
    virtual int UserType() const = 0;
    virtual int& UnlockMode() = 0;
    virtual const tagUserRights& Rights() const = 0;
    virtual CString& LoginPassword() = 0;
    virtual CString& UnlockPassword() = 0;
    virtual CString UserName() const = 0;
    virtual BYTE& RestartAfterExit() = 0;
    virtual CUnlockDelay& UnlockDelay() = 0;

    // The window that ends the program on WM_USER+556.
    virtual CWnd* MainWindow() const = 0;
    // "KSoft_Config.ini".
    virtual CString ConfigIni() const = 0;
    // Ending with its separator.
    virtual CString ProgramFolder() const = 0;
    // Before the program ends: the live view saves its state and the skin
    // pictures are released.
    virtual void PreExit() = 0;
    virtual CQuitDlgBMP& QuitSkin() = 0;
    virtual CUnLockDlgBmp& UnlockSkin() = 0;
};

// The application object's session.
IShellSession& AppShellSession();
