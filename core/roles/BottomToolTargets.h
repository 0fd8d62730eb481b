#pragma once

// What the bottom bar `CBottomToolDlg` (slot 8) uses of the windows it owns
// and of the application object, and what those windows use of the bar. The
// bar creates the windows of its peer folders through the context's peer
// registry (PeerWindows.h) and holds them by these roles, so a later fill of
// a window class does not change the bar.

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <vector>

class CMonitorScheme;

// `CVideoImplementation`, the playback window.
class IPlaybackWindowRole
{
public:
    virtual ~IPlaybackWindowRole() = default;
    // Resets the window to the first page the user may use.
    virtual void ShowDefaultPage() = 0;
    // Enables the page buttons by the user's rights.
    virtual void EnablePageButtons() = 0;
};

// `CPictureDlg`, the electronic map.
class IMapWindowRole
{
public:
    virtual ~IMapWindowRole() = default;
    virtual void ShowMap() = 0;
    virtual void HideMap() = 0;
    // Toggles the map between its full view and its normal view.
    virtual void OnMapFull() = 0;
    // Leaves the video pane's full view.
    virtual void OnDblClickVideo() = 0;
    virtual bool IsMapFull() const = 0;
    virtual bool IsVideoFull() const = 0;
};

// `CAlarmDlg`, the alarm centre.
class IAlarmCentreRole
{
public:
    virtual ~IAlarmCentreRole() = default;
    // Clears selection and filter and refills the lists.
    virtual void ResetView() = 0;
    // Enables the alarm items by the user's rights.
    virtual void UpdateMenuState() = 0;
    virtual int GetUnhandledCount() const = 0;
    // The repaint-pending flag, cleared by the reading.
    virtual bool TakeRepaintPending() = 0;
};

// The four alarm editors: copy the engine's lists in and prepare the view.
class IAlarmEditorRole
{
public:
    virtual ~IAlarmEditorRole() = default;
    virtual void PrepareToShow() = 0;
};

// The alarm task editor (`SwitchTask`) and the alarm plan editor
// (`SwitchPlan`): an alarm task or plan switched on or off by id.
class IAlarmSwitchRole
{
public:
    virtual ~IAlarmSwitchRole() = default;
    virtual void SwitchAlarmItem(int id, bool on) = 0;
};

// The bar, as the task and plan editors and the import picker reach it.
class IBottomToolSchemeTarget
{
public:
    virtual ~IBottomToolSchemeTarget() = default;
    virtual void RefreshTaskPlanMenus() = 0;
    // The import picker was confirmed: merge its checked tasks and plans.
    virtual void ImportSelectedTaskPlans() = 0;
};

// The application object, as the bar reads and drives it.
class IBottomToolApp
{
public:
    virtual ~IBottomToolApp() = default;
    // The 28-byte rights record of the logged-in user.
    virtual const BYTE* GetUserRights() const = 0;
    virtual bool HasAllRights() const = 0;
    // "KSoft_Config.ini" [Hide] "MaxScreen" and "Board" as numbers.
    virtual int GetMaxScreenCount() const = 0;
    virtual bool IsBoardOn() const = 0;
    virtual bool IsScreenLocked() const = 0;
    // Tasks and plans of the login; the saved monitor state.
    virtual CMonitorScheme& GetPlanScheme() = 0;
    virtual CMonitorScheme& GetStateScheme() = 0;
    virtual bool IsPlanLoaded() const = 0;
    virtual void LoadPlanFile() = 0;
    // The next use reads the plan file again.
    virtual void MarkPlanNotLoaded() = 0;
    // 0, or the scheme's negative result after the failure was shown.
    virtual int SavePlanScheme() = 0;
    // The state scheme written for the server and user (perServer 0) or the
    // server alone (1); read back by the login's state option.
    virtual int SaveStateScheme(int perServer) = 0;
    virtual void LoadStateScheme(int choice) = 0;
    // The start-up task of the local settings (id 0: none).
    virtual CString GetAutoTaskName() const = 0;
    virtual int GetAutoTaskId() const = 0;
    // The login: server address, user name and the state option ("State").
    virtual CString GetLoginServer() const = 0;
    virtual CString GetLoginUser() const = 0;
    virtual int GetLoginStateOption() const = 0;
    // The 1-based monitor the local settings give a window (0 playback, 1
    // map, 2 alarm centre); 0 when none is chosen.
    virtual int GetWindowMonitor(int window) const = 0;
    // The monitor rectangle of a 1-based monitor number; false when no
    // enumerated monitor has it.
    virtual bool GetMonitorRect(int number, RECT* rect) const = 0;
    // Processor loads, oldest first, at most 23.
    virtual std::vector<int> GetCpuHistory() const = 0;
};
