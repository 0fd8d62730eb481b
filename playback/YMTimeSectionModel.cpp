/*
 * Works out the month grid with integer arithmetic: DayCell turns a day into a cell and DayAt
 * turns a point back into a day, both from the weekday of the 1st. Presses and month steps change
 * the shown month and the selected day, while the committed date is kept apart and changes on a
 * double click, GetDate or SetDate.
 */
#include "playback/YMTimeSectionModel.h"

namespace ymtime {

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month)
{
    static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // A month outside 1 to 12 has 0 days, so a range check against it accepts no day.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int FirstWeekday(int year, int month)
{
    // Sakamoto's rule: the weekday of a calendar date does not depend on the zone.
    static const int kOffsets[12] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    // January and February count with the year before, so a leap day moves only the weekdays that
    // follow it.
    int y = year;
    if (month < 3)
        y -= 1;
    // For December 2026: 2026 + 506 - 20 + 5 + 4 + 1 = 2522, and 2522 % 7 = 2, a Tuesday. The
    // month must be 1 to 12, as it indexes the table.
    return (y + y / 4 - y / 100 + y / 400 + kOffsets[month - 1] + 1) % 7;
}

Cell DayCell(int day, int w)
{
    const int index = day - 1 + w;
    const int left = kGridLeft + (index % kColumns) * kColumnPitch;
    const int top = kGridTop + (index / kColumns) * kRowPitch;
    return {left, top, left + kCellWidth, top + kCellHeight};
}

int DayAt(int x, int y, int year, int month)
{
    if (x < kGridLeft || x >= kGridRight || y < kGridTop || y >= kGridBottom)
        return 0;
    if (month < 1 || month > 12)
        return 0;
    // Dividing by the pitch gives the gap right of or below a cell to that cell.
    const int column = (x - kGridLeft) / kColumnPitch;
    const int row = (y - kGridTop) / kRowPitch;
    if (column >= kColumns || row >= kRows)
        return 0;
    // The reverse of DayCell: when the 1st is a Tuesday (2), column 2 of row 0 gives 2 + 0 - 2 + 1
    // = 1, and column 0 gives -1, so no day.
    const int day = column + row * kColumns - FirstWeekday(year, month) + 1;
    return day >= 1 && day <= DaysInMonth(year, month) ? day : 0;
}

CYMTimeSectionModel::CYMTimeSectionModel(Date today)
    : m_Committed(today), m_nSelectedDay(today.day), m_nShownMonth(today.month), m_nShownYear(today.year)
{
}

CYMTimeSectionModel::Click CYMTimeSectionModel::Press(int x, int y, Date today)
{
    // Today's area covers the start of the grid's last cell, index 41. Days reach index 31 - 1 + 6
    // = 36 at most, so testing it first hides none.
    if (x >= kTodayLeft && x < kTodayRight && y >= kTodayTop && y < kTodayBottom) {
        m_nShownYear = today.year;
        m_nShownMonth = today.month;
        m_nSelectedDay = today.day;
        return Click::Today;
    }
    const int day = DayAt(x, y, m_nShownYear, m_nShownMonth);
    if (!day)
        return Click::None;
    m_nSelectedDay = day;
    return Click::Day;
}

bool CYMTimeSectionModel::DoubleClick(int x, int y)
{
    const int day = DayAt(x, y, m_nShownYear, m_nShownMonth);
    if (!day)
        return false;
    m_Committed = {m_nShownYear, m_nShownMonth, day};
    m_nSelectedDay = day;
    m_bCommitted = true;
    return true;
}

bool CYMTimeSectionModel::PrevMonth()
{
    if (m_nShownMonth == 1) {
        if (m_nShownYear - 1 < kFirstYear)
            return false;
        m_nShownMonth = 12;
        --m_nShownYear;
    } else {
        --m_nShownMonth;
    }
    return true;
}

bool CYMTimeSectionModel::NextMonth()
{
    if (m_nShownMonth == 12) {
        if (m_nShownYear >= kLastYear)
            return false;
        m_nShownMonth = 1;
        ++m_nShownYear;
    } else {
        ++m_nShownMonth;
    }
    return true;
}

Date CYMTimeSectionModel::GetDate()
{
    // A 31st kept while stepping into a shorter month stays selected, but the
    // date handed out is a real one: the month's last day.
    const int last = DaysInMonth(m_nShownYear, m_nShownMonth);
    const Date shown{m_nShownYear, m_nShownMonth, m_nSelectedDay > last ? last : m_nSelectedDay};
    m_Committed = shown;
    return shown;
}

void CYMTimeSectionModel::SetDate(int day, int month, int year)
{
    m_Committed = {year, month, day};
    m_nShownYear = year;
    m_nShownMonth = month;
    m_nSelectedDay = day;
    m_bCommitted = true;
}

// A 31 kept into February 2026 fails against 28, and shows again in March.
bool CYMTimeSectionModel::SelectionShown() const
{
    return m_nSelectedDay >= 1 && m_nSelectedDay <= DaysInMonth(m_nShownYear, m_nShownMonth);
}

bool CYMTimeSectionModel::CommittedShown() const
{
    return m_bCommitted && m_Committed.year == m_nShownYear && m_Committed.month == m_nShownMonth &&
           m_Committed.day >= 1 && m_Committed.day <= DaysInMonth(m_nShownYear, m_nShownMonth);
}

} // namespace ymtime
