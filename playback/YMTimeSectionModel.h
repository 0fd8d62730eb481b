#pragma once

// The decisions of the month grid without its window: the calendar, where
// a day sits, what a click, a double click and the month buttons do.

namespace ymtime {

constexpr int kColumns = 7, kRows = 6;
constexpr int kCellWidth = 26, kCellHeight = 18;
constexpr int kColumnPitch = 30, kRowPitch = 21;
constexpr int kGridLeft = 42, kGridTop = 24, kGridRight = 249, kGridBottom = 148;
constexpr int kTodayLeft = 222, kTodayTop = 129, kTodayRight = 252, kTodayBottom = 150;
constexpr int kFirstYear = 2001, kLastYear = 2999; // the grid steps within these

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
// Weekday of the 1st, 0 Sunday .. 6 Saturday.
int FirstWeekday(int year, int month);

struct Cell
{
    int left, top, right, bottom;
};
// The cell of a day of the month whose 1st falls on weekday w.
Cell DayCell(int day, int w);
// The day under a grid point, 0 when the point holds none.
int DayAt(int x, int y, int year, int month);

struct Date
{
    int year, month, day;
};

class CYMTimeSectionModel
{
public:
    explicit CYMTimeSectionModel(Date today);

    Date m_Committed;
    bool m_bCommitted = false;
    int m_nSelectedDay;
    int m_nShownMonth, m_nShownYear;

    // What a press did: nothing, a day selected (the old selection to be
    // redrawn in its own look), or the grid turned back to today.
    enum class Click { None, Day, Today };
    Click Press(int x, int y, Date today);
    // true when a day was committed: the owner is told.
    bool DoubleClick(int x, int y);
    bool PrevMonth();
    bool NextMonth();
    // The shown month and the selected day; they become the committed date.
    Date GetDate();
    void SetDate(int day, int month, int year);

    bool SelectionShown() const;
    bool CommittedShown() const;
};

} // namespace ymtime
