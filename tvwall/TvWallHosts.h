#pragma once

// What the TV-wall windows use of the windows that open them and of the
// application object. The application object implements ITvWallApp (found by
// a cast of AfxGetApp()); the live view hands itself to the send dialog as
// ITvWallSendSource.

#include "tvwall/TvWallRecord.h"
#include "tvwall/VmsSchemeStore.h"

#include "platform/win/CString.h"

#include <vector>

class CMonitorScheme;
class CWnd;

class ITvWallApp
{
public:
    virtual ~ITvWallApp() = default;
    // The login's send sets and TV-wall configurations.
    virtual CMonitorScheme& GetVmsScheme() = 0;
    // Saves the scheme to the login's ".kavoVms"; 0, or negative after a message.
    virtual int SaveVmsScheme(CMonitorScheme& scheme) = 0;
    // The login's VMS list, read after login and again once a save cleared it.
    virtual bool IsVmsLoaded() const = 0;
    virtual void LoadVmsSchemes() = 0;
    // Where wall pictures are fetched to and kept: "vms" of the program folder.
    virtual CString GetVmsFolder() const = 0;
    // The VMS list and tour plans, and the login's VMS list file.
    virtual CVmsSchemeStore& GetVmsStore() = 0;
    virtual CString GetVmsListPath() const = 0;
};

class ITvWallSendSource
{
public:
    virtual ~ITvWallSendSource() = default;
    // Hands a copy of the TV-wall list to the send dialog's wall window and
    // reloads the dialog when a new list comes, until SetTvWallListViewer(-1).
    virtual void GetVmsList(int kind) = 0;
    virtual void SetTvWallListViewer(int kind) = 0;
    // Puts the chosen windows' channels into the first task of the scheme:
    // 1 done, 0 failed, -1 nothing to send; the followed window comes back.
    virtual int FillSendTask(CMonitorScheme& scheme, int wndKind, int* followedWnd, int method) = 0;
    // "Synchro": the live view keeps these screens in step with its windows.
    virtual void SetTvWallTargets(const std::vector<TvWallScreen>& screens, int wndKind, int followedWnd) = 0;
    // The window the dialog is centred on.
    virtual CWnd* GetCentreWindow() = 0;
    // Non-zero when the live view's TV-wall list has the screen with that
    // server id text and index.
    virtual int FindVmsServer(const char* serverId, int screen) const = 0;
};

// The live view's TV-wall list as the alarm windows take copies of it. The
// list consumer marker (SetTvWallListViewer) names who is told when a new
// list comes: 2 the global alarm settings (ITvWallListConsumer in its slot).
class ITvWallListSource
{
public:
    virtual ~ITvWallListSource() = default;
    virtual void GetTvWallList(TvWallMap& walls, CStringA& serverUrl, CStringA& serverUrl2) const = 0;
    virtual void SetTvWallListViewer(int kind) = 0;
};

// A window that shows the TV-wall list and refreshes itself when it changes.
class ITvWallListConsumer
{
public:
    virtual ~ITvWallListConsumer() = default;
    virtual void RefreshTvWalls() = 0;
};

// The alarm centre, when the send dialog was opened from it: its alarm video
// panes fill the scheme's task "sendtomatrix" for the window scope (0 the
// current pane, 1 the panes that play, 2 all) and method; 1 filled, 0
// failed, -1 nothing to send.
class IAlarmSendSetSource
{
public:
    virtual ~IAlarmSendSetSource() = default;
    virtual int SendToMatrix(CMonitorScheme& scheme, int scope, int method) = 0;
};
