#pragma once

// The decisions of the hour/minute time bar without its window: the two
// scales, the time a handle stands for, what a press, a move and a release
// do, and how a day map is cut into coloured sections. The window only
// draws what this says and sends the message it returns.

#include <cstdint>
#include <vector>

namespace hmtime {

constexpr int kRowLeft = 60;          // both rows begin here
constexpr int kMinuteRowTop = 21;
constexpr int kMinuteRowBottom = 27;
constexpr int kMinuteHitTop = 14;     // the minute row grown up by 7, down by 2
constexpr int kMinuteHitBottom = 29;
constexpr int kHourRowTop = 49;
constexpr int kHourRowBottom = 69;
constexpr int kDayMinutes = 1440;
constexpr unsigned kHoldMs = 2000;    // the owner leaves the handles alone this long
constexpr int kHourRangeMinutes = 20; // an hour-row drag this long asks for a range
constexpr int kMinuteRangeMinutes = 2;

// x of a fractional hour on the hour row, truncated toward zero.
int HourScaleX(int width, double hours);
// x of a fractional minute on the minute row, truncated toward zero.
int MinuteScaleX(int width, double minutes);

struct RowTime
{
    bool ok = false;
    int major = 0; // hour (hour row) or minute (minute row)
    int minor = 0; // minute or second, clamped to 0..59
};
// The hour and minute the hour handle at x stands for.
RowTime HourAt(int width, int x);
// The minute and second the minute handle at x stands for.
RowTime MinuteAt(int width, int x);

// What the owner is told after a release.
enum class BarMessage { None, Pick, Range }; // Range: WM_USER+546, Pick: WM_USER+528

// Whole minutes between two times of one day, seconds truncated toward zero.
int SpanMinutes(int h1, int m1, int s1, int h0, int m0, int s0);

// Class of a map minute as drawn: 1..5, or 0 for "left as it is".
int DrawnClass(std::int8_t value);

struct Section
{
    int left = 0, right = 0; // x range on the row
    int cls = 0;             // 1..5
};
// Sections of minutes [first, first + count) of the map on a row whose
// scale is minutes (per == 1) or hours (per == 60) of width w.
std::vector<Section> RowSections(const std::int8_t* map, int first, int count, int width, bool hourRow);

// The bar's state: widths, current time, handles, drag and hold.
class CHMTimeSectionModel
{
public:
    int m_nMinuteWidth = 0;
    int m_nHourWidth = 0;
    int m_nHour = 0, m_nMinute = 0, m_nSecond = 0;
    unsigned m_uHoldUntil = 0;
    int m_nHourHandleX = kRowLeft, m_nMinuteHandleX = kRowLeft;
    int m_nPressX = 0, m_nPressY = 0;
    bool m_bDragHour = false, m_bDragMinute = false;
    int m_nAnchorHour = 0, m_nAnchorMinute = 0, m_nAnchorSecond = 0;
    int m_nAnchorHourX = kRowLeft, m_nAnchorMinuteX = kRowLeft;
    std::int8_t m_DayMap[kDayMinutes] = {};

    bool InHourRow(int x, int y) const;
    bool InMinuteHit(int x, int y) const;

    // false: refused (negative hour or no width), nothing changed.
    bool SetHour(int hour, int minute);
    bool SetMinute(int minute, int second);
    // A map of up to a day replaces the day from minute 0, the rest cleared;
    // a longer or negative size, or no bytes, changes nothing.
    bool SetRecordMap(int size, const std::uint8_t* bytes);

    bool HourRowHit(bool setAnchor, bool placeMinuteHandle);
    bool MinuteRowHit(bool setAnchor, bool placeHourHandle);

    // true when the press landed on a row (something to redraw).
    bool Press(int x, int y, unsigned now);
    // true when a handle moved.
    bool Move(int x, unsigned now);
    BarMessage Release(int x, int y, unsigned now);
};

} // namespace hmtime
