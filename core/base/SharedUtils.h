#pragma once

#include "platform/win/Time.h"

#include <ctime>

// The sequence number of the next record-search or playback request: 11, 12,
// ... 65534, then 10 again; never below 10.
int NextSequenceId();
// Takes count numbers of that sequence at once (for an entry each); answers
// the first, the next following by SequenceIdAfter.
int NextSequenceIds(int count);
int SequenceIdAfter(int id);
// Whole days since local midnight of 1 January 2000, or -1 when the time is
// not later than that moment.
int DaysSince2000(__time64_t time);
// The local calendar time of a time.
std::tm LocalTimeOf(__time64_t time);
// Minutes since local midnight.
int MinuteOfDay(__time64_t time);
// The date of `date` at the hour, minute and second of `clock`, as local time
// with the daylight-saving state left to the system.
__time64_t OnDateOf(__time64_t date, __time64_t clock);
// 00:00:00 local time of the date of a time, the daylight-saving state left to
// the system.
__time64_t LocalMidnightOf(__time64_t time);
// DaysSince2000, MinuteOfDay, OnDateOf and LocalMidnightOf convert through
// the program's local-clock cache (CLocalHourCache::Shared), with the
// system's results.
