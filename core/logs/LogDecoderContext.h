#pragma once

#include "core/logs/LogLineDecoder.h"
#include "core/roles/LogPaneOwners.h"
#include "core/roles/RoutedWindows.h"
#include "core/roles/WindowSlots.h"

#include <functional>

class CWnd;

// The label and number of the pane with that handle, asking the windows in
// a fixed order (live view, playback, map, alarm centre, slice analysis,
// full-screen map); windows not created are skipped. False when none owns it.
bool FindLogPane(const std::function<CWnd*(WindowSlot)>& window, PaneHandle pane, CString* label,
                 CString* number);

// The decoder's parts over the running program's context.
tagLogDecoderParts ContextLogDecoderParts(std::function<void(const CLogEntry&)> store);
