/*
 * Turns the running totals of /proc/stat into a load percentage from the difference between two
 * successive samples. CCpuMeter reads through its function pointer, keeps the previous totals for
 * the next call, and PushCpuUsage copies the latest load into the history.
 */
#include "shell/CpuMeter.h"

#include <fstream>
#include <sstream>
#include <string>

bool QuerySystemCpuTimes(tagCpuTimes& times)
{
    std::ifstream stat("/proc/stat");
    std::string line;
    if (!std::getline(stat, line))
        return false;
    std::istringstream fields(line);
    std::string label;
    fields >> label;
    if (label != "cpu")
        return false;
    // user nice system idle iowait irq softirq steal: idle and iowait are idle time.
    ULONGLONG value = 0;
    ULONGLONG total = 0;
    ULONGLONG idle = 0;
    for (int i = 0; i < 8 && fields >> value; ++i) {
        total += value;
        if (i == 3 || i == 4)
            idle += value;
    }
    if (total == 0)
        return false;
    times = tagCpuTimes{idle, total};
    return true;
}

int CCpuMeter::SampleCpuUsage()
{
    if (!m_pfnQuerySystemInformation)
        return -1;
    tagCpuTimes now{};
    if (!m_pfnQuerySystemInformation(now))
        return -1;
    // The first sample only stores the totals, since a load needs two.
    if (m_nPrevTotalTime != 0) {
        const ULONGLONG elapsed = now.total - m_nPrevTotalTime;
        const double idleShare =
            elapsed == 0 ? 0.0 : static_cast<double>(now.idle - m_nPrevIdleTime) / static_cast<double>(elapsed);
        // With 400 elapsed and 100 idle the share is 0.25, giving 75; adding 0.5 rounds to the
        // nearest whole number.
        int load = static_cast<int>(100.0 - idleShare * 100.0 + 0.5);
        m_nCpuUsage = load < 0 ? 0 : (load > 100 ? 100 : load);
    }
    m_nPrevIdleTime = now.idle;
    m_nPrevTotalTime = now.total;
    return 0;
}

void CCpuMeter::PushCpuUsage()
{
    if (m_CpuHistory.size() >= kHistory)
        m_CpuHistory.pop_front();
    m_CpuHistory.push_back(m_nCpuUsage);
}
