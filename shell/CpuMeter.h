#pragma once

#include "platform/win/WinTypes.h"

#include <deque>

// Processor times summed over all processors since boot, in any one unit.
struct tagCpuTimes
{
    ULONGLONG idle;
    ULONGLONG total;
};
using CpuTimesQuery = bool (*)(tagCpuTimes& times);

// The system's processor times (the "cpu" line of /proc/stat).
bool QuerySystemCpuTimes(tagCpuTimes& times);

// The processor-load sampler of the live view's one-second timer; the bottom
// bar draws its meter from the history.
struct CCpuMeter
{
    static constexpr std::size_t kHistory = 23;

    // Set by the live-view panel when it starts sampling; null: no sampling.
    CpuTimesQuery m_pfnQuerySystemInformation = nullptr;
    int m_nCpuUsage = 0;
    std::deque<int> m_CpuHistory;
    ULONGLONG m_nPrevIdleTime = 0;
    ULONGLONG m_nPrevTotalTime = 0;

    // 0 = sample taken (the load is stored from the second sample on), -1 = not available.
    int SampleCpuUsage();
    // Appends the last load, keeping at most 23 samples.
    void PushCpuUsage();
};
