#pragma once

#include "platform/win/CString.h"

// What the favourites, the history and the folder chooser use of the windows
// around them beyond what the device tree uses (DeviceTreeTargets.h). Each is
// an interface the owner implements besides its own base; the panels find it
// with a cast of the window-table slot (or of the application object), so a
// window that does not exist yet is simply not asked.

// The live view `CManageDlg`, slot 2.
class IManageDlgFavoriteTarget
{
public:
    virtual ~IManageDlgFavoriteTarget() = default;
    // Index of the pane under the screen point, which becomes the selected
    // window; -1 (nothing selected) when the point lies on no pane.
    virtual int SelectWndAtPoint(int screenX, int screenY) = 0;
    // Video control method 19: the current pane, -1 when none.
    virtual int GetCurWnd() = 0;
    // Nonzero while one pane is shown alone.
    virtual int IsSingleWnd() const = 0;
    // Queues the panes remembered from the last run (asked for again by the
    // history once it is loaded, when the live view asked before).
    virtual void ReopenLastVideos() = 0;
};

// The bottom bar `CBottomToolDlg`, slot 8.
class IBottomToolFavoriteTarget
{
public:
    virtual ~IBottomToolFavoriteTarget() = default;
    // Starts the task (plan 0) or the plan (plan 1) with that id and name.
    virtual void StartTaskOrPlan(int id, const CString& name, int plan) = 0;
};

// The application object: its plan scheme of the current login.
class IFavoriteApp
{
public:
    virtual ~IFavoriteApp() = default;
    virtual bool IsPlanLoaded() const = 0;
    // Loads the plan scheme of the current server and user.
    virtual void LoadPlanFile() = 0;
};
