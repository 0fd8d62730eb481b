#pragma once

// The decisions of the task and plan runner that need no window: the window
// count cap, the rotation jobs of a window, the plan slot of the time of day,
// the pause holds and the rows of the task and plan menu. The bottom bar
// (BottomToolDlgRunner.cpp) feeds them and acts on their answers.

#include "core/events/VideoRequest.h"

#include <cstdint>
#include <string>
#include <vector>

// The window count cap: the largest grid layout not above the MaxScreen
// setting; 1 below 1, 100 from 100 up.
int WindowCountCap(int maxScreen);

// One channel entry of a task window as the runner resolved it against the
// organisation. An entry that does not resolve counts for nothing; one that
// resolves to a device other than an "IPC" gives no job but its dwell counts.
struct tagResolvedEntry
{
    bool resolves = false;
    bool hasJob = false;
    std::string deviceId;
    int channel = 0;
    int dwellSeconds = 0;
    int preset = 0;
};

// The rotation jobs of one window, in entry order: kind 4, mode 1, priority
// 4, start t0 + offset, cycle and dwell in milliseconds.
std::vector<tagVideoRequest> BuildRotationJobs(const std::vector<tagResolvedEntry>& entries, uint32_t t0,
                                               int windowKey);

// The slot of a plan that runs at a time of day, in stored order: before
// the first slot's start, the last slot (the evening slot of the day before
// carries on; beforeFirst is set, and only then is the task's window count
// capped); otherwise the last slot of the walk that starts at or before the
// time, the walk stopping at the first slot that starts later. index is the
// stored position, -1 when the plan has no slots.
struct tagSlotChoice
{
    int index = -1;
    bool beforeFirst = false;
};
tagSlotChoice ChooseCurrentSlot(const std::vector<int>& startMinutes, int secondsOfDay);

// The paused flag and the four holds on the running task.
enum PauseHold : int
{
    HOLD_PTZ = 0,
    HOLD_KEYPAD,
    HOLD_TALK,
    HOLD_MENU,
    HOLD_COUNT
};

struct tagPauseState
{
    int paused = 0;
    int holds[HOLD_COUNT] = {};
};

enum PauseAction : int
{
    PAUSE_NOTHING = 0,
    PAUSE_TASK,
    RESUME_TASK
};

// The menu's Pause/Resume: resumes whatever the other holds say.
PauseAction ToggleMenuPause(tagPauseState& state);
// PTZ taken, keypad shown, talk started: pauses unless paused; the hold is set.
PauseAction SetPauseHold(tagPauseState& state, PauseHold hold);
// PTZ given up, keypad hidden, talk ended: resumes only when no other hold
// (the menu hold included) is left.
PauseAction ReleasePauseHold(tagPauseState& state, PauseHold hold);
// Starting or stopping a task or plan clears the paused flag and the menu
// hold, not the other three.
void ClearMenuPause(tagPauseState& state);

// One task or plan item of the menu.
struct tagMenuItemSource
{
    int id = 0;
    std::string name;
};

struct tagMenuRow
{
    unsigned command = 0;
    std::string text;
    std::string name;
    bool checked = false;
};

// Names of at most kMenuNameBytes bytes, cut at a character boundary.
inline constexpr std::size_t kMenuNameBytes = 255;

// Rows sorted by id, commands firstCommand + place, texts "%d %s", checked
// where the name equals checkedName. Items without a positive id are left
// out. Only as many rows as the commands firstCommand..lastCommand number
// are made, so that every item shown runs what it names.
std::vector<tagMenuRow> BuildMenuRows(std::vector<tagMenuItemSource> items, unsigned firstCommand,
                                      unsigned lastCommand, const std::string& checkedName);
