/*
 * Turns pointer positions on two horizontal rows into a time of day and back, and cuts a map of
 * the day's minutes into coloured runs. A press stores the x in a handle, reads the time from that
 * handle and keeps it as the anchor; moves reread the handle; the release compares the result with
 * the anchor to choose between a pick and a range. The hour row sets hour and minute, the minute
 * row sets minute and second, so both share the minute. Widths have to be set first, as nothing is
 * read or hit without them.
 */
#include "playback/HMTimeSectionModel.h"

#include <cmath>
#include <cstring>
#include <cstdlib>

namespace hmtime {

namespace {

int Clamp59(int v)
{
    return v < 0 ? 0 : (v > 59 ? 59 : v);
}

// One row's reading: the whole unit and the sixtieths of the next, as the
// bar has always computed it (inner truncation included). Left of the row
// start reads as nothing, so a drag past either end keeps the last place.
RowTime ReadRow(int width, int x, int units)
{
    // The result starts as not ok, and each early return hands it back like that, so callers must
    // test ok before using the numbers.
    RowTime t;
    if (width <= kRowLeft)
        return t;
    // Pixels per unit. With width 1500 the hour row has 1440 / 24 = 60 per hour, so x = 150 is 90
    // pixels in and reads 1 hour 30 minutes. The minute row has 24 per minute, and the same x
    // reads 3 minutes 45 seconds.
    const double s = static_cast<double>(width - kRowLeft) / units;
    const double d = x - kRowLeft;
    if (d < 0)
        return t;
    const int major = static_cast<int>(std::trunc(d / s));
    const int minor = static_cast<int>(std::trunc(std::trunc(d - major * s) / s * 60.0));
    // An x at the right end or beyond gives major == units (24:00, say) and is refused, not pulled
    // back to the last unit.
    if (major < 0 || major >= units || minor > 60)
        return t;
    t.ok = true;
    t.major = major;
    t.minor = Clamp59(minor); // the reading can touch 60, which is no minute or second
    return t;
}

bool InRect(int x, int y, int l, int t, int r, int b)
{
    // The right and bottom edges are outside, which agrees with ReadRow refusing x == width.
    return x >= l && x < r && y >= t && y < b;
}

} // namespace

int HourScaleX(int width, double hours)
{
    // The inverse of HourAt up to rounding: at width 1500, 1.5 hours gives 60 + 1.5 * 1440 / 24 =
    // 150.
    return kRowLeft + static_cast<int>(std::trunc(hours * (width - kRowLeft) / 24.0));
}

int MinuteScaleX(int width, double minutes)
{
    return kRowLeft + static_cast<int>(std::trunc(minutes * (width - kRowLeft) / 60.0));
}

RowTime HourAt(int width, int x)
{
    return ReadRow(width, x, 24);
}

RowTime MinuteAt(int width, int x)
{
    return ReadRow(width, x, 60);
}

int SpanMinutes(int h1, int m1, int s1, int h0, int m0, int s0)
{
    // Both times are taken as seconds of the day first, so a borrow between the fields needs no
    // care: 10:05:30 against 10:00:45 is 285 seconds, which is 4 minutes, and -4 with the times
    // swapped.
    const int seconds = (h1 * 3600 + m1 * 60 + s1) - (h0 * 3600 + m0 * 60 + s0);
    return seconds / 60; // C++ division truncates toward zero either way
}

int DrawnClass(std::int8_t value)
{
    // Map values are signed, so a byte above 127 arrives here negative and is not drawn either.
    return value >= 1 && value <= 5 ? value : 0;
}

// Walks the minutes as runs of equal value and keeps the runs with a drawable class. Positions
// count from first, not from midnight, so one hour of the map can fill the whole minute row. The
// caller must keep first and first + count inside the map.
std::vector<Section> RowSections(const std::int8_t* map, int first, int count, int width, bool hourRow)
{
    std::vector<Section> out;
    if (!map || count <= 0 || width <= kRowLeft)
        return out;
    auto xOf = [&](int i) {
        return hourRow ? HourScaleX(width, i / 60.0) : MinuteScaleX(width, static_cast<double>(i));
    };
    int start = 0;
    while (start < count) {
        const std::int8_t value = map[first + start];
        int end = start + 1;
        while (end < count && map[first + end] == value)
            ++end;
        const int cls = DrawnClass(value);
        if (cls) {
            Section s;
            // At width 1500 on the minute row, a run over minutes 10 to 19 spans x 300 to 540. The
            // next run starts from the same xOf value, so neighbours meet without a gap.
            s.left = xOf(start);
            // The last run is drawn to the row's end whatever the scale gives for count.
            s.right = end == count ? width : xOf(end);
            s.cls = cls;
            out.push_back(s);
        }
        start = end;
    }
    return out;
}

bool CHMTimeSectionModel::InHourRow(int x, int y) const
{
    return InRect(x, y, kRowLeft, kHourRowTop, m_nHourWidth, kHourRowBottom);
}

bool CHMTimeSectionModel::InMinuteHit(int x, int y) const
{
    return InRect(x, y, kRowLeft, kMinuteHitTop, m_nMinuteWidth, kMinuteHitBottom);
}

bool CHMTimeSectionModel::SetHour(int hour, int minute)
{
    if (hour < 0 || m_nHourWidth <= 0)
        return false;
    m_nHour = hour;
    // The minute is clamped, not refused, so 75 becomes 59. The minute handle stays where it is;
    // SetMinute places that one.
    m_nMinute = Clamp59(minute);
    m_nHourHandleX = HourScaleX(m_nHourWidth, m_nHour + m_nMinute / 60.0);
    return true;
}

bool CHMTimeSectionModel::SetMinute(int minute, int second)
{
    // The two fields are treated differently: a second above 59 refuses the call, while a negative
    // second becomes 0 and a minute above 59 becomes 59.
    if (minute < 0 || second > 59 || m_nMinuteWidth <= 0)
        return false;
    m_nMinute = Clamp59(minute);
    m_nSecond = Clamp59(second);
    m_nMinuteHandleX = MinuteScaleX(m_nMinuteWidth, m_nMinute + m_nSecond / 60.0);
    return true;
}

bool CHMTimeSectionModel::SetRecordMap(int size, const std::uint8_t* bytes)
{
    if (size < 0 || size > kDayMinutes || !bytes)
        return false;
    // Clearing first keeps the previous day's minutes from showing behind a shorter map; size 0
    // with a valid pointer empties the day.
    std::memset(m_DayMap, 0, sizeof m_DayMap);
    std::memcpy(m_DayMap, bytes, static_cast<std::size_t>(size));
    return true;
}

// Reads the time from m_nHourHandleX, so the caller stores the new x there first and puts the old
// one back on false, when no field has changed.
bool CHMTimeSectionModel::HourRowHit(bool setAnchor, bool placeMinuteHandle)
{
    const RowTime t = HourAt(m_nHourWidth, m_nHourHandleX);
    if (!t.ok)
        return false;
    m_nHour = t.major;
    m_nMinute = t.minor;
    if (setAnchor) {
        m_nAnchorHour = t.major;
        m_nAnchorMinute = t.minor;
        // The hour row has no seconds. Anchoring the current second makes it cancel out in the
        // span as long as the second stays the same.
        m_nAnchorSecond = m_nSecond;
    }
    if (placeMinuteHandle)
        m_nMinuteHandleX = MinuteScaleX(m_nMinuteWidth, t.minor);
    return true;
}

bool CHMTimeSectionModel::MinuteRowHit(bool setAnchor, bool placeHourHandle)
{
    const RowTime t = MinuteAt(m_nMinuteWidth, m_nMinuteHandleX);
    if (!t.ok)
        return false;
    // The hour is left alone, so dragging along this row stays within the current hour.
    m_nMinute = t.major;
    m_nSecond = t.minor;
    if (setAnchor) {
        m_nAnchorHour = m_nHour;
        m_nAnchorMinute = t.major;
        m_nAnchorSecond = t.minor;
    }
    if (placeHourHandle)
        m_nHourHandleX = HourScaleX(m_nHourWidth, m_nHour + t.major / 60.0);
    return true;
}

bool CHMTimeSectionModel::Press(int x, int y, unsigned now)
{
    bool hit = false;
    if (m_nHourWidth > 0 && InHourRow(x, y)) {
        m_bDragHour = true;
        m_bDragMinute = false;
        m_nHourHandleX = m_nAnchorHourX = x;
        HourRowHit(true, true);
        m_uHoldUntil = now + kHoldMs;
        hit = true;
    } else if (m_nMinuteWidth > 0 && InMinuteHit(x, y)) {
        m_nMinuteHandleX = m_nAnchorMinuteX = x;
        m_bDragMinute = true;
        m_bDragHour = false;
        MinuteRowHit(true, true);
        m_uHoldUntil = now + kHoldMs;
        hit = true;
    }
    // Kept for a press outside the rows too, because Release compares against it to tell a click
    // from a drag.
    m_nPressX = x;
    m_nPressY = y;
    return hit;
}

// Takes no y, so a drag goes on when the pointer leaves the row up or down. The other row's handle
// is not moved until Release.
bool CHMTimeSectionModel::Move(int x, unsigned now)
{
    bool moved = false;
    if (m_bDragHour) {
        const int old = m_nHourHandleX;
        m_nHourHandleX = x;
        if (HourRowHit(false, false))
            moved = true;
        else
            m_nHourHandleX = old;
    } else if (m_bDragMinute) {
        const int old = m_nMinuteHandleX;
        m_nMinuteHandleX = x;
        if (MinuteRowHit(false, false))
            moved = true;
        else
            m_nMinuteHandleX = old;
    }
    // Renewed even when the x was refused, so holding the button beyond a row's end still keeps
    // the handles with the user.
    if (m_bDragHour || m_bDragMinute)
        m_uHoldUntil = now + kHoldMs;
    return moved;
}

BarMessage CHMTimeSectionModel::Release(int x, int y, unsigned now)
{
    BarMessage message = BarMessage::None;
    // Releasing exactly where the press was counts as a click, even after a drag that came back.
    if (x == m_nPressX && y == m_nPressY) {
        if (InHourRow(x, y) || InMinuteHit(x, y))
            message = BarMessage::Pick;
    } else if (m_bDragHour) {
        const int old = m_nHourHandleX;
        m_nHourHandleX = x;
        // A release beyond the row keeps the time of the last accepted x, and the span is measured
        // from that.
        if (!HourRowHit(false, true))
            m_nHourHandleX = old;
        const int span = SpanMinutes(m_nHour, m_nMinute, m_nSecond, m_nAnchorHour, m_nAnchorMinute, m_nAnchorSecond);
        // Pressed at 10:00 and released at 10:25, the span is 25 and asks for a range; 10:15 gives
        // a pick. Direction does not matter.
        message = std::abs(span) >= kHourRangeMinutes ? BarMessage::Range : BarMessage::Pick;
    } else if (m_bDragMinute) {
        const int old = m_nMinuteHandleX;
        m_nMinuteHandleX = x;
        if (!MinuteRowHit(false, true))
            m_nMinuteHandleX = old;
        // The remainder matters only if the hour changed during the drag: from 10:10 to 11:13 is
        // 63 minutes and counts as 3.
        const int span = SpanMinutes(m_nHour, m_nMinute, m_nSecond, m_nAnchorHour, m_nAnchorMinute, m_nAnchorSecond) % 60;
        message = std::abs(span) >= kMinuteRangeMinutes ? BarMessage::Range : BarMessage::Pick;
    }
    m_bDragHour = m_bDragMinute = false;
    m_uHoldUntil = now + kHoldMs;
    return message;
}

} // namespace hmtime
