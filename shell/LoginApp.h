#pragma once

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

struct CConfigSettings;
struct tagCommLockHolder;
struct CLocalSettings;

// What the login dialog reads from and leaves in the application object.
// The program hands it the one application object (LoginAppLink.cpp); tests
// hand it their own.
class ILoginApp
{
public:
    virtual ~ILoginApp() = default;

    // The program folder, ending with its separator.
    virtual CString GetProgramFolder() const = 0;
    virtual const CLocalSettings& GetLocalSettings() const = 0;
    virtual const CConfigSettings& GetConfigSettings() const = 0;
    virtual HANDLE GetDatabase() const = 0;
    // The brush of the dialog's controls (the configured login colour).
    virtual HBRUSH GetLoginBrush() const = 0;
    // The first organisation has arrived since the login.
    virtual bool IsLoginReady() const = 0;

    virtual void SetUserType(int userType) = 0;
    virtual void SetLoginPassword(const CString& password) = 0;
    // Loads the rights of the user of that server for the user type set.
    virtual void LoadRights(const CString& server, const CString& user) = 0;
    // Opens the control keyboard with the local settings; 0 when it opened.
    virtual int OpenBoard() = 0;
    // The lock file that kept the keyboard's port shut at the last open
    // that failed, and its owner; false when no lock did.
    virtual bool GetBoardLockHolder(tagCommLockHolder& holder) = 0;
    virtual void SetStartedFullScreen() = 0;
    virtual void SetBoardNotice(int notice) = 0;
    virtual void SetLoggedIn() = 0;
    // Builds what the login's answer needs and the program shows after it
    // (the main window, the event window that carries the answer, the
    // configuration module); called once, after the login window is on the
    // screen or at the latest before the first request. False when start-up
    // cannot go on.
    virtual bool PrepareMainWindow() = 0;
};
