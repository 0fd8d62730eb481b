/*
 * Checks the replaceable clock and the date types built on it. The clock tests freeze time, set it
 * to a chosen moment and advance it, then read it back through the Windows and C runtime calls.
 * The date tests use fixed dates with known results and convert them back and forth between CTime,
 * SYSTEMTIME, FILETIME and OLE dates. Where local time matters, a scoped time zone is set first,
 * so the results don't depend on the machine.
 */
#include "platform/testing/ScopedTimeZone.h"
#include "platform/win/Clock.h"
#include "platform/win/Time.h"

#include <gtest/gtest.h>

#include <cstring>

using kavo::CClock;
using kavo::CFrozenClock;

TEST(Clock, TickCountWrapsAt32Bits)
{
    CFrozenClock frozen;
    // This is 100 ms before the 32-bit count wraps. After 250 ms the short count reads 150, yet
    // the unsigned difference from the start is still 250; the 64-bit count runs on.
    CClock::SetTickMs(0xFFFFFFFFULL - 99);
    const DWORD start = GetTickCount();
    CClock::Advance(250);
    const DWORD now = GetTickCount();
    EXPECT_LT(now, start);
    EXPECT_EQ(250u, now - start);
    EXPECT_EQ(0xFFFFFFFFULL - 99 + 250, GetTickCount64());
}

TEST(Clock, FrozenClockStandsStillAndUnfreezesWhereItWas)
{
    {
        CFrozenClock frozen;
        CClock::SetNowMs(1700000000000LL);
        EXPECT_EQ(1700000000, _time64(nullptr));
        // The clock now stands at 1700000001.5 seconds, and the half second is cut off, not
        // rounded.
        CClock::Advance(1500);
        EXPECT_EQ(1700000001, _time64(nullptr));
        EXPECT_EQ(1700000001, CTime::GetCurrentTime().GetTime());
    }
    EXPECT_FALSE(CClock::IsFrozen());
    const __time64_t after = _time64(nullptr);
    EXPECT_GE(after, 1700000001);
    // The thawed clock runs on from the frozen moment. The margin of about 100 seconds allows for
    // a slow run but would catch a jump to the machine's own date.
    EXPECT_LT(after, 1700000100);
}

TEST(Clock, LocalAndSystemTimeReadTheClock)
{
    ScopedTimeZone zone("Asia/Shanghai");
    CFrozenClock frozen;
    // CTime reads its fields as local time in the zone set above, so the zone must come first. The
    // 250 ms are added by hand because CTime holds whole seconds.
    CClock::SetNowMs(CTime(2024, 2, 29, 23, 59, 58).GetTime() * 1000 + 250);
    SYSTEMTIME local{}, utc{};
    GetLocalTime(&local);
    GetSystemTime(&utc);
    EXPECT_EQ(2024, local.wYear);
    EXPECT_EQ(2, local.wMonth);
    EXPECT_EQ(29, local.wDay);
    EXPECT_EQ(23, local.wHour);
    EXPECT_EQ(250, local.wMilliseconds);
    // SYSTEMTIME counts weekdays from Sunday as 0, so Thursday is 4.
    EXPECT_EQ(4, local.wDayOfWeek);
    // Shanghai is eight hours ahead of UTC: 23 becomes 15.
    EXPECT_EQ(15, utc.wHour);
    // From 23:59:58 on the leap day, two seconds lead to 1 March.
    CClock::Advance(2000);
    GetLocalTime(&local);
    EXPECT_EQ(3, local.wMonth);
    EXPECT_EQ(1, local.wDay);
}

TEST(Time, CTimeFieldsFormatAndSpans)
{
    ScopedTimeZone zone("UTC");
    const CTime t(2023, 1, 5, 7, 8, 9);
    EXPECT_EQ(1672902489, t.GetTime());
    EXPECT_STREQ(L"2023-01-05 07:08:09", t.Format(L"%Y-%m-%d %H:%M:%S").GetString());
    EXPECT_STREQ(L"20230105", t.Format(L"%Y%m%d").GetString());
    // The # flag drops leading zeros.
    EXPECT_STREQ(L"5/1", t.Format(L"%#d/%#m").GetString());
    EXPECT_STREQ(L"", t.Format(L"").GetString());
    // Here Sunday counts as 1, so Thursday is 5, one more than in SYSTEMTIME.
    EXPECT_EQ(5, t.GetDayOfWeek());
    // From 07:08:09 to 09:00:00 the next day is one day, 1:51:51. The getters return the parts
    // left over after the larger units, not totals.
    const CTimeSpan span = CTime(2023, 1, 6, 9, 0, 0) - t;
    EXPECT_EQ(1, span.GetDays());
    EXPECT_EQ(1, span.GetHours());
    EXPECT_EQ(51, span.GetMinutes());
    EXPECT_EQ(51, span.GetSeconds());
    EXPECT_STREQ(L"1 01:51:51", span.Format(L"%D %H:%M:%S").GetString());
    // Hour 24 is accepted and carries over to midnight of the next day.
    EXPECT_EQ(CTime(2023, 1, 6, 0, 0, 0), CTime(2023, 1, 5, 24, 0, 0));

    SYSTEMTIME st{};
    ASSERT_TRUE(t.GetAsSystemTime(st));
    FILETIME ft{};
    ASSERT_TRUE(SystemTimeToFileTime(&st, &ft));
    EXPECT_EQ(t.GetTime(), kavo::FileTimeToSeconds(ft));
    SYSTEMTIME back{};
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_EQ(0, std::memcmp(&st, &back, sizeof st));
    st.wMonth = 13;
    EXPECT_FALSE(SystemTimeToFileTime(&st, &ft));
}

TEST(Time, OleDateTimeRoundTrips)
{
    struct Case
    {
        int y, mo, d, h, mi, s;
        double date;
    };
    // Whole days count from 30 December 1899, and the fraction is the time of day. Before that
    // date the fraction still runs forward from midnight: -1.25 is one day back, then a quarter
    // day on, which is 06:00 on the 29th.
    const Case cases[] = {
        {1899, 12, 30, 0, 0, 0, 0.0},
        {1900, 1, 1, 12, 0, 0, 2.5},
        {2024, 2, 29, 6, 0, 0, 45351.25},
        {1899, 12, 29, 6, 0, 0, -1.25},
    };
    for (const Case& c : cases) {
        const COleDateTime dt(c.y, c.mo, c.d, c.h, c.mi, c.s);
        ASSERT_EQ(COleDateTime::valid, dt.GetStatus());
        EXPECT_DOUBLE_EQ(c.date, dt.m_dt);
        const COleDateTime back(c.date);
        EXPECT_EQ(c.y, back.GetYear());
        EXPECT_EQ(c.mo, back.GetMonth());
        EXPECT_EQ(c.d, back.GetDay());
        EXPECT_EQ(c.h, back.GetHour());
    }
    EXPECT_EQ(COleDateTime::invalid, COleDateTime(2023, 2, 29, 0, 0, 0).GetStatus());
    // 2023 has no 29 February, so the value is invalid and its fields read -1.
    EXPECT_EQ(-1, COleDateTime(2023, 2, 29, 0, 0, 0).GetYear());

    COleDateTime parsed;
    ASSERT_TRUE(parsed.ParseDateTime(L"2023-07-01 13:45:10"));
    EXPECT_STREQ(L"2023/07/01 13:45:10", parsed.Format(L"%Y/%m/%d %H:%M:%S").GetString());
    ASSERT_TRUE(parsed.ParseDateTime(L"2023/7/2"));
    EXPECT_EQ(2, parsed.GetDay());
    EXPECT_FALSE(parsed.ParseDateTime(L"yesterday"));
    // A failed parse also marks the object invalid; it does not keep the date parsed before.
    EXPECT_EQ(COleDateTime::invalid, parsed.GetStatus());

    const COleDateTimeSpan gap = COleDateTime(2023, 1, 2, 0, 0, 0) - COleDateTime(2023, 1, 1, 23, 0, 0);
    EXPECT_EQ(3600, gap.GetTotalSeconds());
    EXPECT_EQ(1, gap.GetHours());
}
