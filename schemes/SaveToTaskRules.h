#pragma once

// The save-as-task dialog's task, built without a window from what the live
// view shows: one task window per shown video window, holding the channels
// of the running task's window it shows, or else what plays in it.

#include <string>

class CMonitorScheme;
class COrganizationDirectory;
class CSchemeTask;
class ISaveToTaskView;

// The new task named name (ANSI, already checked), or null when the view
// shows no window (nothing is added then).
CSchemeTask* BuildTaskFromView(CMonitorScheme& scheme, const std::string& name, ISaveToTaskView& view,
                               COrganizationDirectory* directory);
