#pragma once

#include "core/logs/LogLineDecoder.h"
#include "core/roles/RoutedWindows.h"
#include "core/roles/WindowSlots.h"

#include <functional>

class CWnd;

// A window whose video panes log lines name besides the playback and
// slice-analysis windows: the live-view panel, the map window, and the alarm
// centre with its linkage video.
class ILogPaneOwner
{
public:
    virtual ~ILogPaneOwner() = default;
    // The control whose panes count for this window; null while it has none.
    virtual IVideoCtrlRouting* GetLogVideoCtrl() = 0;
};

// The map window's full-screen view.
class IFullMapViewOwner
{
public:
    virtual ~IFullMapViewOwner() = default;
    // The full-screen view's control; null while the view or its control does not exist.
    virtual IVideoCtrlRouting* GetFullMapVideoCtrl() = 0;
};

// The label and number of the pane with that handle, asking the windows in
// a fixed order (live view, playback, map, alarm centre, slice analysis,
// full-screen map); windows not created are skipped. False when none owns it.
bool FindLogPane(const std::function<CWnd*(WindowSlot)>& window, PaneHandle pane, CString* label,
                 CString* number);

// The decoder's parts over the running program's context.
tagLogDecoderParts ContextLogDecoderParts(std::function<void(const CLogEntry&)> store);
