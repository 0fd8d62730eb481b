/*
 * Fills a new alarm task's daily window by converting local times, so constructing a task throws
 * when a conversion yields -1.
 */
#include "core/events/AlarmTaskRecords.h"

#include "platform/win/Time.h"

#include <stdexcept>

namespace {

int64_t LocalTime2008(int hour, int minute)
{
    const __time64_t time = CTime(2008, 1, 1, hour, minute, 0).GetTime();
    if (time == -1)
        throw std::invalid_argument("2008-01-01 cannot be made into a time");
    return time;
}

} // namespace

tagAlarmTask::tagAlarmTask() : start(LocalTime2008(0, 0)), end(LocalTime2008(23, 59)) {}
