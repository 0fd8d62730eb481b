#pragma once

// The task editor's working copy of a task: one entry per channel of every
// window, and the list rows that show one window's entries. The editor never
// edits a scheme task in place; it reads a task into entries, shows and
// stores them window by window through the rows, and writes them back on a
// save. Plain functions, no window.

#include "platform/win/CString.h"

#include <array>
#include <functional>
#include <vector>

class CSchemeTask;
class COrganizationDirectory;

// Kinds under which a task's channel id is looked up in the directory.
inline constexpr int kTaskEntryDevice = 2;  // a device of type "IPC" without channel items
inline constexpr int kTaskEntryChannel = 3; // a video channel

struct tagTaskChannelEntry
{
    int window = 0;          // 1-based
    CString deviceName;
    CString channelName;
    int channelId = 0;
    int dwell = 0;           // seconds
    int preset = -1;         // 1..128, -1 for none
    int stream = 0;
    int kind = 0;
};

// Columns of the channel list.
enum TaskListColumn : int
{
    TASK_COL_NUMBER = 0,
    TASK_COL_DEVICE,
    TASK_COL_CHANNEL,
    TASK_COL_ID,
    TASK_COL_DWELL,
    TASK_COL_PRESET,
    TASK_COL_STREAM,
    TASK_COL_COUNT
};

// One row of the channel list: its cell texts, item data and selection.
struct tagTaskRow
{
    std::array<CString, TASK_COL_COUNT> cells;
    int kind = 0;
    bool selected = false;
};

// The translated texts the rows show for "no preset" and "main stream".
struct tagTaskRowTexts
{
    CString nothing;
    CString major;
};

// Names an entry by its channel id and kind.
using TaskEntryNamer = std::function<void(tagTaskChannelEntry&)>;

// The directory's names: a channel's name and its device's, an IPC device's
// name twice, the id itself in both when nothing is found, empty for any
// other node. False when the directory does not hold the id.
bool NameTaskEntry(tagTaskChannelEntry& entry, COrganizationDirectory* directory);

// The entries of the task's windows 1..windows (none above 64 or for an
// empty slot), in rotation order; presets outside 1..128 become -1.
std::vector<tagTaskChannelEntry> ReadTaskEntries(CSchemeTask& task, const TaskEntryNamer& name);

// Adds the entries of windows 1..lastWindow to the task's existing windows,
// in vector order; windows above 64 or missing get nothing.
void WriteTaskEntries(const std::vector<tagTaskChannelEntry>& entries, CSchemeTask& task, int lastWindow);

// The largest window number among the entries, 0 for none.
int LargestEntryWindow(const std::vector<tagTaskChannelEntry>& entries);

// The rows of window w, numbered from 1.
std::vector<tagTaskRow> WindowRows(const std::vector<tagTaskChannelEntry>& entries, int window,
                                   const tagTaskRowTexts& texts);

// Replaces window w's entries by the rows (appended after the others, whose
// order stays): every row is main stream, "Nothing" a preset of -1.
void StoreWindowRows(std::vector<tagTaskChannelEntry>& entries, int window, const std::vector<tagTaskRow>& rows,
                     const tagTaskRowTexts& texts);

// A cell read as a number: its leading decimal digits in the ANSI code page,
// 0 when it starts with none.
int CellNumber(const CString& text);
