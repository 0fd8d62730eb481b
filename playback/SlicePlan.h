#pragma once

// The slice analysis without its window: how many slices a span gives, how
// the slices are moved onto the recorded parts of the record list, the
// strip's labels and preview triples, the play buttons' rows and the speed
// steps of the play window.

#include "platform/win/CString.h"
#include "platform/win/Time.h"

class CPlayRecordList;
struct PlayRecordEntry;

// One slice; end is its last second. A start of 0 is an empty slice.
struct tagSliceSpan
{
    __time64_t start = 0;
    __time64_t end = 0;
};

namespace slice {

constexpr int kMaxSlices = 20;
constexpr int kStripSize = 8;

enum PlanRefusal : int
{
    PLAN_OK = 0,
    PLAN_INTERVAL_TOO_LONG,   // "The time of interval is more than total time"
    PLAN_TOO_MANY,            // "The num of slice is more than 20"
};

// Before + after cut into slices of the interval (minutes), rounded up;
// refused when the interval is longer than the span (or not above 0) or
// more than 20 slices would come.
PlanRefusal PlanSliceCount(int before, int after, int interval, int* count);

enum Coverage : int
{
    COVER_NONE = 0,
    COVER_FULL,
    COVER_CUT,   // the slice ends at the last recorded second before a gap
};

// The entry holding time, else the first one starting after it.
bool EntryAtOrAfter(const CPlayRecordList& list, __time64_t time, PlayRecordEntry* entry);

// Moves [*start, *end] onto recordings: a start in a gap moves to the next
// recording keeping the length; records that join (the next one holds the
// second after an end) count as one; a gap of a second or more cuts it.
Coverage FindCoveredRange(const CPlayRecordList& list, __time64_t* start, __time64_t* end);

// The slices of [spanBegin, spanEnd) in interval minutes; at most 20.
int CutSlices(const CPlayRecordList& list, __time64_t spanBegin, __time64_t spanEnd, int interval,
              tagSliceSpan (&slices)[kMaxSlices]);

// "03/12": the 1-based number and the count, two digits each below 10.
CString SliceNumberText(int index, int count);

// The slices shown in the left, middle and right previews around c. From
// the strip: c - 1, c, c + 1; from playback (edge) the triple stays inside
// 0..19: 0 gives 0, 1, 2 and 19 gives 17, 18, 19.
void PreviewTriple(int c, bool edge, int (&triple)[3]);

// The play buttons of a row: Play, Stop, Pause, Fast, Slow, Next frame, Snapshot and slider.
enum Button : int
{
    BTN_PLAY = 0,
    BTN_STOP,
    BTN_PAUSE,
    BTN_FAST,
    BTN_SLOW,
    BTN_NEXT_FRAME,
    BTN_SNAPSHOT,
    BTN_COUNT
};
bool RowEnables(int row, int button);
// The row for a record list state: 2 -> 1 with slices else 0; 3 -> 2; 4, 5 -> 4; else 0.
int RowOfState(int state, bool haveSlices);

constexpr int kNormalSpeed = 10;
constexpr int kStepSpeed = 100;
constexpr int kFastestSpeed = 14;
constexpr int kSlowestSpeed = 6;

enum SpeedCommand : int
{
    SPEED_FAST,
    SPEED_SLOW,
    SPEED_STEP,
};
enum SpeedCall : int
{
    CALL_NONE,
    CALL_FAST,
    CALL_SLOW,
    CALL_STEP,
};
// The module call a speed command makes and the speeds after it.
SpeedCall StepSpeed(SpeedCommand command, int* speed, int* savedSpeed);

// A time inside [start, end] at a percentage (integer division).
__time64_t TimeAtPercent(__time64_t start, __time64_t end, int percent);

enum ProgressStep : int
{
    PROGRESS_NOTHING,
    PROGRESS_SLIDER,       // *percent is the slider position
    PROGRESS_SLICE_OVER,   // past the playing slice's end
};
ProgressStep PlayProgressStep(__time64_t position, __time64_t start, __time64_t end, int* percent);

} // namespace slice
