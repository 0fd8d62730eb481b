#pragma once

// What the live-view panel keeps of a session for the next login: the saved
// configuration "MonitorState" of the state scheme (the channels of windows
// 0..63, the layout, the first window, the running task or plan) and the
// reopen map built from it after login.

#include "platform/win/CString.h"

#include <map>
#include <string>
#include <vector>

class CMonitorScheme;

// One saved channel of a window.
struct tagSavedChannel
{
    int id = 0;
    int subStream = 0;
    int timeSpan = 10;
    int presetPos = -1;
    int devType = 0;
    int channel = 0;
    std::string deviceId;
};

// Type of the saved configuration: what ran when it was saved.
enum MonitorStateType : int
{
    MONITOR_STATE_NONE = 0,
    MONITOR_STATE_TASK = 1,
    MONITOR_STATE_PLAN = 2
};

struct tagMonitorStateHeader
{
    std::string name = "MonitorState";
    int type = MONITOR_STATE_NONE;
    int id = 0;
    int firstWindow = 0;
    int layout = 4;
};

// Windows 0..63 are saved; the rest never.
inline constexpr int kSavedWindows = 64;

// The saved state as the panel reads it back after login.
struct tagSavedMonitorState
{
    CString taskName;
    int taskId = 0;
    CString planName;
    int planId = 0;
    int firstWindow = 0;
    int layout = 0;
    // Window index -> its saved channels (the first one is reopened).
    std::map<int, std::vector<tagSavedChannel>> reopen;
};

// Replaces every configuration of the scheme with the one state.
void WriteMonitorState(CMonitorScheme& scheme, const tagMonitorStateHeader& header,
                       const std::vector<std::vector<tagSavedChannel>>& windows);
// The first configuration of the scheme into the state; the reopen lists of
// its windows replace older lists of the same windows. False without one.
bool ReadMonitorState(CMonitorScheme& scheme, tagSavedMonitorState& state);
// The layout command that brings a saved layout back (4717 for any count
// without a layout of its own).
int LayoutCommandOfSaved(int layout);
