#pragma once

// What the log decoder asks of the windows whose video panes a device-service
// log line names ("Wnd"), besides the playback and slice-analysis windows:
// the live-view panel, the map window, the alarm centre with its linkage
// video, and the map window's full-screen view. Each window implements these
// besides its own base; the decoder finds them with a cast of the
// window-table slot.

#include "core/roles/RoutedWindows.h"

// `CManageDlg` (slot 2), `CPictureDlg` (slot 4) and `CAlarmDlg` (slot 27).
class ILogPaneOwner
{
public:
    virtual ~ILogPaneOwner() = default;
    // The control whose panes count for this window; null while it has none.
    virtual IVideoCtrlRouting* GetLogVideoCtrl() = 0;
};

// `CPictureDlg`: its full-screen view.
class IFullMapViewOwner
{
public:
    virtual ~IFullMapViewOwner() = default;
    // The full-screen view's control; null while the view or its control does not exist.
    virtual IVideoCtrlRouting* GetFullMapVideoCtrl() = 0;
};
