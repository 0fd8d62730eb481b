/*
 * Keeps a whole session in public members and hands them to the code under test through the
 * interface's overrides. Accessors that return non-const references let that code write straight
 * into the members, so a test sets a field, makes the call and reads the same field back. The
 * others only hand out the state as the test left it.
 */
#pragma once

#include "shell/QuitDlgBMP.h"
#include "shell/ShellSession.h"
#include "shell/UnlockRules.h"

// The session of a test: plain members, and the pre-exit steps counted.
class CTestSession : public IShellSession
{
public:
    int& ScreenLocked() override { return screenLocked; }
    int& LockFlag2() override { return lockFlag2; }
    int& AllRights() override { return allRights; }
    int UserType() const override { return userType; }
    int& UnlockMode() override { return unlockMode; }
    const tagUserRights& Rights() const override { return rights; }
    CString& LoginPassword() override { return loginPassword; }
    CString& UnlockPassword() override { return unlockPassword; }
    CString UserName() const override { return userName; }
    BYTE& RestartAfterExit() override { return restart; }
    CUnlockDelay& UnlockDelay() override { return delay; }
    CWnd* MainWindow() const override { return main; }
    CString ConfigIni() const override { return ini; }
    CString ProgramFolder() const override { return folder; }
    // Nothing is shut down here: one call takes preExits from 0 to 1.
    void PreExit() override { ++preExits; }
    CQuitDlgBMP& QuitSkin() override { return quitSkin; }
    CUnLockDlgBmp& UnlockSkin() override { return unlockSkin; }

    int screenLocked = 0;
    int lockFlag2 = 0;
    int allRights = 0;
    int userType = 1;
    int unlockMode = 0;
    tagUserRights rights{};
    CString loginPassword = L"operator";
    CString unlockPassword;
    CString userName = L"operator";
    BYTE restart = 0;
    CUnlockDelay delay;
    // Null until a test sets it; the session does not destroy it.
    CWnd* main = nullptr;
    CString ini;
    CString folder;
    int preExits = 0;
    CQuitDlgBMP quitSkin;
    CUnLockDlgBmp unlockSkin;
};
