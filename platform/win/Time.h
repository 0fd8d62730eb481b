#pragma once

// Dates and times as the Windows API and MFC give them, all read from the
// layer's clock (Clock.h). Local time follows the process time zone (TZ).
// Call _time64 rather than ::time for the current time, so tests can set it.

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <ctime>

using __time64_t = std::int64_t;
using DATE = double;

void GetLocalTime(LPSYSTEMTIME time);
void GetSystemTime(LPSYSTEMTIME time);
void GetSystemTimeAsFileTime(LPFILETIME time);
BOOL SystemTimeToFileTime(const SYSTEMTIME* system, LPFILETIME file);
BOOL FileTimeToSystemTime(const FILETIME* file, LPSYSTEMTIME system);
BOOL FileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local);
BOOL LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME utc);
LONG CompareFileTime(const FILETIME* a, const FILETIME* b);

__time64_t _time64(__time64_t* out);
// 0 on success, EINVAL for a null argument or a time out of range.
int _localtime64_s(std::tm* out, const __time64_t* time);
int _gmtime64_s(std::tm* out, const __time64_t* time);
// Normalises the fields as mktime does; -1 when they cannot be represented.
__time64_t _mktime64(std::tm* time);

namespace kavo {
// Seconds since 1970 <-> FILETIME; formatting of broken-down time as wcsftime
// with the Microsoft "%#" flag (no leading zeros).
FILETIME SecondsToFileTime(__time64_t seconds, int milliseconds = 0);
__time64_t FileTimeToSeconds(const FILETIME& time);
CString FormatTm(const std::tm& time, LPCTSTR format);
// Sets the process time zone (TZ; null unsets it) and counts the change, so
// caches of local time see it at once.
void SetTimeZone(const char* zone);
// How many times the zone was set through SetTimeZone.
unsigned TimeZoneChanges();
} // namespace kavo

class CTimeSpan
{
public:
    constexpr CTimeSpan() noexcept = default;
    constexpr CTimeSpan(__time64_t seconds) noexcept : m_span(seconds) {}
    constexpr CTimeSpan(LONG days, int hours, int minutes, int seconds) noexcept
        : m_span(((static_cast<__time64_t>(days) * 24 + hours) * 60 + minutes) * 60 + seconds)
    {
    }

    constexpr LONGLONG GetDays() const noexcept { return m_span / (24 * 3600); }
    constexpr LONGLONG GetTotalHours() const noexcept { return m_span / 3600; }
    constexpr LONG GetHours() const noexcept { return static_cast<LONG>(GetTotalHours() - GetDays() * 24); }
    constexpr LONGLONG GetTotalMinutes() const noexcept { return m_span / 60; }
    constexpr LONG GetMinutes() const noexcept { return static_cast<LONG>(GetTotalMinutes() - GetTotalHours() * 60); }
    constexpr LONGLONG GetTotalSeconds() const noexcept { return m_span; }
    constexpr LONG GetSeconds() const noexcept { return static_cast<LONG>(m_span - GetTotalMinutes() * 60); }
    constexpr __time64_t GetTimeSpan() const noexcept { return m_span; }
    // %D days, %H hours, %M minutes, %S seconds, %% a percent sign.
    CString Format(LPCTSTR format) const;

    constexpr CTimeSpan operator+(CTimeSpan o) const noexcept { return CTimeSpan(m_span + o.m_span); }
    constexpr CTimeSpan operator-(CTimeSpan o) const noexcept { return CTimeSpan(m_span - o.m_span); }
    constexpr CTimeSpan& operator+=(CTimeSpan o) noexcept { m_span += o.m_span; return *this; }
    constexpr CTimeSpan& operator-=(CTimeSpan o) noexcept { m_span -= o.m_span; return *this; }
    constexpr auto operator<=>(const CTimeSpan&) const noexcept = default;

private:
    __time64_t m_span = 0;
};

class CTime
{
public:
    constexpr CTime() noexcept = default;
    constexpr CTime(__time64_t time) noexcept : m_time(time) {}
    // Local time; dst -1 lets the time zone decide. Fields are normalised.
    CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
    CTime(const SYSTEMTIME& local, int dst = -1);
    CTime(const FILETIME& utc, int dst = -1);

    static CTime GetCurrentTime();

    constexpr __time64_t GetTime() const noexcept { return m_time; }
    int GetYear() const { return Local().tm_year + 1900; }
    int GetMonth() const { return Local().tm_mon + 1; }
    int GetDay() const { return Local().tm_mday; }
    int GetHour() const { return Local().tm_hour; }
    int GetMinute() const { return Local().tm_min; }
    int GetSecond() const { return Local().tm_sec; }
    // 1 = Sunday ... 7 = Saturday.
    int GetDayOfWeek() const { return Local().tm_wday + 1; }
    bool GetAsSystemTime(SYSTEMTIME& time) const;
    std::tm GetLocalTm() const { return Local(); }
    std::tm GetGmtTm() const;

    CString Format(LPCTSTR format) const;
    CString FormatGmt(LPCTSTR format) const;

    constexpr CTime operator+(CTimeSpan span) const noexcept { return CTime(m_time + span.GetTimeSpan()); }
    constexpr CTime operator-(CTimeSpan span) const noexcept { return CTime(m_time - span.GetTimeSpan()); }
    constexpr CTimeSpan operator-(CTime other) const noexcept { return CTimeSpan(m_time - other.m_time); }
    constexpr CTime& operator+=(CTimeSpan span) noexcept { m_time += span.GetTimeSpan(); return *this; }
    constexpr CTime& operator-=(CTimeSpan span) noexcept { m_time -= span.GetTimeSpan(); return *this; }
    constexpr auto operator<=>(const CTime&) const noexcept = default;

private:
    std::tm Local() const;

    __time64_t m_time = 0;
};

class COleDateTimeSpan
{
public:
    enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

    constexpr COleDateTimeSpan() noexcept = default;
    constexpr COleDateTimeSpan(double days) noexcept : m_span(days) {}
    constexpr COleDateTimeSpan(LONG days, int hours, int minutes, int seconds) noexcept
        : m_span(days + hours / 24.0 + minutes / 1440.0 + seconds / 86400.0)
    {
    }

    constexpr double GetTotalDays() const noexcept { return m_span; }
    constexpr double GetTotalHours() const noexcept { return m_span * 24; }
    constexpr double GetTotalMinutes() const noexcept { return m_span * 1440; }
    // Rounded to whole seconds, as MFC does.
    LONGLONG GetTotalSecondsRounded() const noexcept;
    double GetTotalSeconds() const noexcept { return static_cast<double>(GetTotalSecondsRounded()); }
    LONG GetDays() const noexcept { return static_cast<LONG>(GetTotalSecondsRounded() / 86400); }
    LONG GetHours() const noexcept { return static_cast<LONG>(GetTotalSecondsRounded() / 3600 % 24); }
    LONG GetMinutes() const noexcept { return static_cast<LONG>(GetTotalSecondsRounded() / 60 % 60); }
    LONG GetSeconds() const noexcept { return static_cast<LONG>(GetTotalSecondsRounded() % 60); }
    constexpr DateTimeSpanStatus GetStatus() const noexcept { return m_status; }
    constexpr void SetStatus(DateTimeSpanStatus status) noexcept { m_status = status; }

    constexpr COleDateTimeSpan operator+(COleDateTimeSpan o) const noexcept { return m_span + o.m_span; }
    constexpr COleDateTimeSpan operator-(COleDateTimeSpan o) const noexcept { return m_span - o.m_span; }
    constexpr bool operator==(const COleDateTimeSpan& o) const noexcept { return m_span == o.m_span; }
    constexpr auto operator<=>(const COleDateTimeSpan& o) const noexcept { return m_span <=> o.m_span; }

    // Public as in MFC.
    double m_span = 0;
    DateTimeSpanStatus m_status = valid;
};

// A local date and time as days since 1899-12-30 (the OLE DATE).
class COleDateTime
{
public:
    enum DateTimeStatus { valid = 0, invalid = 1, null = 2 };

    constexpr COleDateTime() noexcept = default;
    constexpr COleDateTime(DATE date) noexcept : m_dt(date) {}
    COleDateTime(int year, int month, int day, int hour, int minute, int second);
    COleDateTime(const SYSTEMTIME& time);
    // Seconds since 1970, shown in local time.
    explicit COleDateTime(__time64_t time);

    static COleDateTime GetCurrentTime();

    // 0 on success; a date outside 100..9999 or fields out of range make it invalid.
    int SetDateTime(int year, int month, int day, int hour, int minute, int second);
    int SetDate(int year, int month, int day) { return SetDateTime(year, month, day, 0, 0, 0); }
    int SetTime(int hour, int minute, int second) { return SetDateTime(1899, 12, 30, hour, minute, second); }
    // Reads "YYYY-MM-DD", "YYYY/MM/DD" with an optional "HH:MM[:SS]", or a time
    // alone; false (and invalid) for anything else.
    bool ParseDateTime(LPCTSTR text);

    constexpr operator DATE() const noexcept { return m_dt; }
    constexpr DateTimeStatus GetStatus() const noexcept { return m_status; }
    constexpr void SetStatus(DateTimeStatus status) noexcept { m_status = status; }

    int GetYear() const;
    int GetMonth() const;
    int GetDay() const;
    int GetHour() const;
    int GetMinute() const;
    int GetSecond() const;
    // 1 = Sunday ... 7 = Saturday.
    int GetDayOfWeek() const;
    int GetDayOfYear() const;
    bool GetAsSystemTime(SYSTEMTIME& time) const;
    CString Format(LPCTSTR format) const;

    COleDateTime operator+(COleDateTimeSpan span) const noexcept { return COleDateTime(m_dt + span.GetTotalDays()); }
    COleDateTime operator-(COleDateTimeSpan span) const noexcept { return COleDateTime(m_dt - span.GetTotalDays()); }
    COleDateTimeSpan operator-(const COleDateTime& other) const noexcept { return m_dt - other.m_dt; }
    COleDateTime& operator+=(COleDateTimeSpan span) noexcept { m_dt += span.GetTotalDays(); return *this; }
    COleDateTime& operator-=(COleDateTimeSpan span) noexcept { m_dt -= span.GetTotalDays(); return *this; }
    constexpr bool operator==(const COleDateTime& o) const noexcept { return m_dt == o.m_dt; }
    constexpr auto operator<=>(const COleDateTime& o) const noexcept { return m_dt <=> o.m_dt; }

    // Public as in MFC.
    DATE m_dt = 0;
    DateTimeStatus m_status = valid;

private:
    // Broken-down fields; false when invalid.
    bool Split(std::tm& out) const;
};
