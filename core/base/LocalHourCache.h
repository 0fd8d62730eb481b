#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

// A local date and clock.
struct tagLocalClock
{
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The system's local clock of a time (_localtime64_s); false when it has
// none.
bool SystemLocalClock(int64_t time, tagLocalClock& local);
// The system's time of a local date and clock (_mktime64, the daylight-saving
// state left to the system); -1 when it has none.
int64_t SystemLocalTime(int year, int month, int day, int hour, int minute, int second);

// Local date and clock to time and back, as _mktime64 (the daylight-saving
// state left to the system) and _localtime64_s give them, for many times of
// few days, so a list of records does not ask the system's zone (a file check
// each time) per entry. To a time: each local day is converted once and its
// seconds added; a day the zone's offset changes in is converted hour by
// hour, and an hour it changes in time by time. Back: the offset of each day
// since 1970 (UTC) is taken once and its times counted from it; likewise by
// hour in a day whose first and last second differ in offset, and time by
// time in such an hour. The day last used is looked up first: the times of a
// list follow each other. What is held is dropped when the zone is set
// through the layer (kavo::SetTimeZone), when TZ changes and a second after
// it was first kept, so a zone changed meanwhile is seen.
// Any thread may use one.
class CLocalHourCache
{
public:
    // -1 when the system cannot convert it.
    int64_t ToTime(int year, int month, int day, int hour, int minute, int second);
    // False when the system cannot convert it (a time before 1970, or one
    // whose year is past an int).
    bool ToLocal(int64_t time, tagLocalClock& local);

    // The program's one cache: every list of times converts through it.
    static CLocalHourCache& Shared();

private:
    static constexpr int64_t kUneven = INT64_MIN;
    // Local clock minus time over the span when its first and last second
    // have the same; kUneven otherwise.
    static int64_t SpanOffset(int64_t start, int64_t length);
    // Drops what is held when the zone may have changed.
    void Revalidate();
    int64_t ToTimeLocked(int year, int month, int day, int hour, int minute, int second);
    bool ToLocalLocked(int64_t time, tagLocalClock& local);

    static constexpr int kCheckEvery = 256;

    std::mutex m_lock;
    unsigned m_zoneChanges = 0;
    int m_sinceCheck = kCheckEvery;
    std::string m_zone;
    bool m_zoneSet = false;
    std::chrono::steady_clock::time_point m_keptSince;

    std::unordered_map<int64_t, int64_t> m_dayStarts;
    std::unordered_map<int64_t, int64_t> m_hourStarts;
    int64_t m_lastDayKey = -1;
    int64_t m_lastDayStart = kUneven;
    // Local clock minus time, by day and by hour since 1970.
    std::unordered_map<int64_t, int64_t> m_dayOffsets;
    std::unordered_map<int64_t, int64_t> m_hourOffsets;
    int64_t m_lastDay = -1;
    int64_t m_lastDayOffset = kUneven;
};
