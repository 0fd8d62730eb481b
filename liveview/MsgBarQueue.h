#pragma once

// What the message bar decides without its window: the pending coloured
// lines, the idle time after which the box closes, the snapshot a click on
// the text names, and when the panel's disk-space line is queued.

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <deque>
#include <mutex>

inline constexpr int kMsgBarLineChars = 255;
inline constexpr DWORD kMsgBarIdleMs = 2000;
// The time a line's character takes to read: 20 a second.
inline constexpr DWORD kMsgBarReadMsPerChar = 50;

struct tagMsgBarLine
{
    COLORREF colour;
    CString text;     // at most 255 characters
};

// Lines waiting to be shown, oldest first. Add is safe from any thread.
class CMsgBarQueue
{
public:
    void Add(COLORREF colour, const CString& text);
    // The oldest line, false when none waits.
    bool Take(tagMsgBarLine* line);
    size_t Count() const;

private:
    mutable std::mutex m_lock;
    std::deque<tagMsgBarLine> m_lines;
};

// How long the box stays after a line: two seconds, or the time the line
// takes to read when that is longer (a notice that names a file).
DWORD MsgBarStandMs(const CString& line);
// More than standMs since the box opened or showed its last line (tick
// arithmetic wraps as on Windows).
bool IsMsgBarIdle(DWORD lastLineTick, DWORD now, DWORD standMs);

// The snapshot file a click names: from the last place the folder occurs in
// the text up to and including the first ".bmp" after it; doubled
// backslashes become single in both. Empty when the text names none.
CString FindSnapshotInText(const CString& text, const CString& folder);

// The disk-space line of the panel, one step a tick: a line shown is
// withdrawn (the bar reset) on the next tick, whatever the flag; otherwise a
// low disk queues the line. While the disk stays low the bar blinks.
class CDiskNotice
{
public:
    enum Action { NOTHING, QUEUE_LINE, RESET_BAR };
    Action Tick(bool diskLow);
    bool IsShown() const { return m_bShown; }

private:
    bool m_bShown = false;
};

// The line that says the user's grants may be out of date (the organisation
// could not be loaded, and is tried again), one step a tick: queued whenever
// the bar is closed while it holds, so it comes back as the bar closes;
// once it no longer holds, the bar is reset and the line saying so queued,
// once.
class CGrantsNotice
{
public:
    enum Action { NOTHING, QUEUE_DOUBT, QUEUE_LOADED };
    Action Tick(bool inDoubt, bool barOpen);

private:
    bool m_bTold = false;
};
