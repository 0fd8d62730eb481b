/*
 * Works out what a running playback shows or plays next, from the arguments alone: no window is
 * touched and no state is kept between calls. The functions do not call one another. Those that
 * look for an entry, a pane or a speed step return -1 when nothing fits, so callers test for it
 * before using the result.
 */
#include "playback/PlaybackFollowRules.h"

#include "platform/win/WinUser.h"

#include <cstring>

namespace follow_rules {

namespace {

struct tagMakerRow
{
    const char* tag;
    tagCentreMaker maker;
};

constexpr tagMakerRow kMakers[] = {
    {"dahua", {1, 1}}, {"hik", {2, 2}}, {"zl", {3, 3}},  {"xm", {4, 11}},
    {"bk", {5, 12}},   {"qy", {6, 15}}, {"tvt", {7, 15}},
};

constexpr __time64_t kNextEntryLead = 300;

} // namespace

tagCentreMaker CentreMakerOf(const char (&tag)[64], int currentVendor)
{
    const size_t length = strnlen(tag, sizeof(tag));
    for (const tagMakerRow& row : kMakers) {
        // Equal length and equal bytes make this a whole-tag match: "hik2" does not pass as "hik".
        if (length == std::strlen(row.tag) && std::memcmp(tag, row.tag, length) == 0)
            return row.maker;
    }
    return {currentVendor, 0};
}

bool IsCentreVendor(int vendor)
{
    return vendor >= 1 && vendor <= 7;
}

int EntryPercent(__time64_t time, __time64_t begin, __time64_t end)
{
    if (end <= begin)
        return 0;
    if (time <= begin)
        return 0;
    if (time >= end)
        return 100;
    return static_cast<int>((time - begin) * 100 / (end - begin));
}

int PlayerPercent(unsigned played, unsigned total, float position)
{
    if (total == 0) {
        const float p = position < 0.0f ? 0.0f : (position > 1.0f ? 1.0f : position);
        return static_cast<int>(p * 100.0f);
    }
    // Widened before the multiplication: 50,000,000 x 100 would overflow 32 bits.
    const unsigned long long percent = static_cast<unsigned long long>(played) * 100 / total;
    return percent > 100 ? 100 : static_cast<int>(percent);
}

int NextCentreEntry(const CPlayRecordList& pane, const PlayRecordEntry& played, PlayRecordEntry* next)
{
    // Signed 64-bit, so an end time below 300 gives a negative bound instead of wrapping. With an
    // end of 10000 the bound is 9700: an entry starting at 9650 is passed over, one at 9700 is
    // taken. The first match in list order wins, not the earliest.
    const __time64_t from = static_cast<__time64_t>(played.info.endTime) - kNextEntryLead;
    for (const PlayRecordEntry& e : pane.entries) {
        if (e.key == played.key || e.info.beginTime < played.info.beginTime)
            continue;
        if (static_cast<__time64_t>(e.info.beginTime) >= from) {
            if (next)
                *next = e;
            return 0;
        }
    }
    return -1;
}

int PaneOfNextMessage(UINT message, LPARAM lParam, int paneCount)
{
    const UINT first = WM_USER + 551;
    LPARAM value = lParam;
    // Unsigned arithmetic: a message below the first wraps to a huge value and lands in default.
    switch (message - first) {
    case 0:
    case 8:
        break;
    case 4:
    case 6:
    case 7:
        value = lParam - 1;
        break;
    default:
        return -1;
    }
    // Tested before dividing, because -1 / 3 truncates to 0 and would name the first pane. For
    // message 555, lParam 0 is refused and lParam 4 gives pane 1.
    if (value < 0)
        return -1;
    const LPARAM pane = value / 3;
    return pane < paneCount ? static_cast<int>(pane) : -1;
}

int NextSpeedStep(int step, int savedStep, bool up)
{
    if (step == kFrameStep)
        step = savedStep;
    const int next = up ? step + 1 : step - 1;
    return next < kMinSpeedStep || next > kMaxSpeedStep ? -1 : next;
}

} // namespace follow_rules
