/*
 * Plans how a span of recordings is cut into slices and does the arithmetic for playing one, with
 * no window and no stored state. PlanSliceCount checks the request; CutSlices then walks the span
 * and lets FindCoveredRange shift or shorten each slice to fit the record list. The play functions
 * turn a state into a row of usable buttons, step the speed and map between time and percentage.
 */
#include "playback/SlicePlan.h"

#include "playback/PlayRecordList.h"

#include <algorithm>

namespace slice {

PlanRefusal PlanSliceCount(int before, int after, int interval, int* count)
{
    *count = 0;
    // An interval of no minutes cannot cut anything (and must never divide).
    if (interval <= 0 || before + after < interval)
        return PLAN_INTERVAL_TOO_LONG;
    const int total = before + after;
    // 100 minutes at 30 give 3 full slices with 10 minutes over, so n is 4.
    const int n = total / interval + (total % interval != 0 ? 1 : 0);
    if (n > kMaxSlices)
        return PLAN_TOO_MANY;
    *count = n;
    return PLAN_OK;
}

bool EntryAtOrAfter(const CPlayRecordList& list, __time64_t time, PlayRecordEntry* entry)
{
    return list.FindEntryAt(time, entry, TRUE) > 0 || list.FindEntryFrom(time, entry, TRUE) > 0;
}

Coverage FindCoveredRange(const CPlayRecordList& list, __time64_t* start, __time64_t* end)
{
    const __time64_t length = *end - *start;
    PlayRecordEntry entry;
    if (!EntryAtOrAfter(list, *start, &entry) && list.FindEntryFrom(*start + 1, &entry, TRUE) <= 0)
        return COVER_NONE;
    const __time64_t entryStart = static_cast<__time64_t>(entry.info.beginTime);
    // A slice of 100 to 159 whose first recording begins at 130 becomes 130 to 189.
    if (entryStart > *start) {
        *start = entryStart;
        *end = *start + length;
    }
    for (;;) {
        const __time64_t recordedEnd = static_cast<__time64_t>(entry.info.endTime);
        if (*end <= recordedEnd)
            return COVER_FULL;
        PlayRecordEntry next;
        // Asking for the second after the end joins records without a break: when one ends at 150
        // and another holds 151 the walk goes on, otherwise the slice is cut at 150.
        if (list.FindEntryAt(recordedEnd + 1, &next, TRUE) > 0) {
            entry = next;
            continue;
        }
        *end = recordedEnd;
        return *start == *end ? COVER_NONE : COVER_CUT;
    }
}

int CutSlices(const CPlayRecordList& list, __time64_t spanBegin, __time64_t spanEnd, int interval,
              tagSliceSpan (&slices)[kMaxSlices])
{
    const __time64_t step = 60 * static_cast<__time64_t>(interval);
    __time64_t start = spanBegin;
    __time64_t end = spanBegin + step - 1;
    int count = 0;
    while (count < kMaxSlices && step > 0) {
        end = std::min(end, spanEnd);
        if (start >= end)
            break;
        if (FindCoveredRange(list, &start, &end) == COVER_NONE || start >= spanEnd)
            break;
        slices[count].start = start;
        slices[count].end = end;
        ++count;
        // Goes on from the end FindCoveredRange left. After a cut this lies in the gap, so the
        // next slice moves to the next recording and the count can differ from PlanSliceCount's.
        start = end + 1;
        end = start + step - 1;
        if (start >= spanEnd)
            break;
    }
    return count;
}

CString SliceNumberText(int index, int count)
{
    const int number = index + 1;
    CString text;
    text.Format(number < 10 ? L"0%d" : L"%d", number);
    CString total;
    total.Format(count < 10 ? L"0%d" : L"%d", count);
    return text + L"/" + total;
}

void PreviewTriple(int c, bool edge, int (&triple)[3])
{
    // Without edge, c = 0 gives -1, 0, 1, so the caller must expect indexes outside the slices.
    int middle = c;
    if (edge) {
        if (c == 0)
            middle = 1;
        else if (c == kMaxSlices - 1)
            middle = kMaxSlices - 2;
    }
    triple[0] = middle - 1;
    triple[1] = middle;
    triple[2] = middle + 1;
}

bool RowEnables(int row, int button)
{
    // Rows 0 nothing to play, 1 ready, 2 playing, 3, 4 paused.
    static constexpr bool kRows[5][BTN_COUNT] = {
        {false, false, false, false, false, false, false},
        {true, false, false, false, false, false, false},
        {true, true, true, true, true, true, true},
        {true, false, false, false, false, false, false},
        {true, true, false, false, false, true, true},
    };
    if (row < 0 || row >= 5 || button < 0 || button >= BTN_COUNT)
        return false;
    return kRows[row][button];
}

int RowOfState(int state, bool haveSlices)
{
    // An unknown state falls to row 0, which disables every button; row 3 is never returned.
    switch (state) {
    case 2: return haveSlices ? 1 : 0;
    case 3: return 2;
    case 4:
    case 5: return 4;
    default: return 0;
    }
}

SpeedCall StepSpeed(SpeedCommand command, int* speed, int* savedSpeed)
{
    if (command == SPEED_STEP) {
        // Repeated steps must not save kStepSpeed itself. From 12, the first step saves 12, and a
        // later fast command restores 12 and makes it 13.
        if (*speed != kStepSpeed)
            *savedSpeed = *speed;
        *speed = kStepSpeed;
        return CALL_STEP;
    }
    if (*speed == kStepSpeed)
        *speed = *savedSpeed;
    if (command == SPEED_FAST) {
        if (*speed + 1 > kFastestSpeed)
            return CALL_NONE;
        ++*speed;
        return CALL_FAST;
    }
    if (*speed - 1 < kSlowestSpeed)
        return CALL_NONE;
    --*speed;
    return CALL_SLOW;
}

__time64_t TimeAtPercent(__time64_t start, __time64_t end, int percent)
{
    // Multiplies before dividing, since percent / 100 alone would be 0 below 100: 25 percent of
    // 1000 to 1600 gives 1150.
    return start + (end - start) * percent / 100;
}

// Writes percent only for PROGRESS_SLIDER: 1150 in 1000 to 1600 gives 25, and the end itself still
// gives 100.
ProgressStep PlayProgressStep(__time64_t position, __time64_t start, __time64_t end, int* percent)
{
    if (position <= start)
        return PROGRESS_NOTHING;
    if (position > end)
        return PROGRESS_SLICE_OVER;
    *percent = end > start ? static_cast<int>((position - start) * 100 / (end - start)) : 0;
    return PROGRESS_SLIDER;
}

} // namespace slice
