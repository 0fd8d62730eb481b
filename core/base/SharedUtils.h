#pragma once

#include "platform/win/Time.h"

// The sequence number of the next record-search or playback request: 11, 12,
// ... 65534, then 10 again; never below 10.
int NextSequenceId();
// Whole days since local midnight of 1 January 2000, or -1 when the time is
// not later than that moment.
int DaysSince2000(__time64_t time);
