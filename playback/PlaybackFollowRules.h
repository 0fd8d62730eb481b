#pragma once

// The following of a running playback without its window: the vendor and
// decoder family of a centre file's maker tag, the position of a centre file,
// the entry that follows a finished one, the pane of a "next" message and the
// speed steps of the Quick, Slow and Next Frame buttons.

#include "playback/PlayRecordList.h"
#include "platform/win/WinTypes.h"

namespace follow_rules {

// Vendor of the pane and decoder family of the player for a maker tag (the
// whole NUL-terminated text of a descriptor's 64-byte name field); any other
// tag leaves the vendor as it was and asks the default decoder (0).
struct tagCentreMaker
{
    int vendor;
    int family;
};
tagCentreMaker CentreMakerOf(const char (&tag)[64], int currentVendor);

// A pane with a vendor 1..7 plays a centre file on the player.
bool IsCentreVendor(int vendor);

// Percent (0..100, truncated) of time within begin..end; 0 for an entry that
// begins where it ends.
int EntryPercent(__time64_t time, __time64_t begin, __time64_t end);

// The played percentage of a centre file: played x 100 / total; with no file
// time known yet, the player's position x 100.
int PlayerPercent(unsigned played, unsigned total, float position);

// The entry to play when a centre file has ended: the first entry starting
// at or after the end minus 300 seconds that is not the one just played and
// does not start before it; -1 when none.
int NextCentreEntry(const CPlayRecordList& pane, const PlayRecordEntry& played, PlayRecordEntry* next);

// Pane of WM_USER+551..559: lParam / 3, or (lParam - 1) / 3 for 555, 557
// and 558; -1 outside 0..3 or for another message.
int PaneOfNextMessage(UINT message, LPARAM lParam, int paneCount);

// Speed steps: 6..14 with 10 normal and 100 frame by frame.
constexpr int kMinSpeedStep = 6;
constexpr int kMaxSpeedStep = 14;
constexpr int kFrameStep = 100;

// The step Quick (up) or Slow (down) leads to, starting from the saved step
// while frame stepping; -1 when it would leave 6..14.
int NextSpeedStep(int step, int savedStep, bool up);

} // namespace follow_rules
