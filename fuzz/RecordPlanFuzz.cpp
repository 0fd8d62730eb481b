// The recording plans "RecordPlan.xml" and "AlarmRecordPlan.xml" (read only,
// written by the configuration module), both readers given the same bytes:
// any bytes load or are refused, every period read is a time of its day, and a
// plan is asked whether each hour of the week lies in a period.

#include "fuzz/support/FuzzFolder.h"

#include "schemes/RecordPlanFile.h"

#include <cctype>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>

namespace {

bool IsPeriodText(const char (&text)[32])
{
    // "hh:mm:ss", or empty for an unused slot.
    const std::size_t length = strnlen(text, sizeof text);
    if (length == 0)
        return true;
    auto number = [&](int at) {
        return std::isdigit(static_cast<unsigned char>(text[at])) &&
                       std::isdigit(static_cast<unsigned char>(text[at + 1]))
                   ? (text[at] - '0') * 10 + text[at + 1] - '0'
                   : 99;
    };
    return length == 8 && text[2] == ':' && text[5] == ':' && number(0) < 24 && number(3) < 60 && number(6) < 60;
}

void Check(const RecordPlanMap& plans)
{
    for (const auto& [key, task] : plans) {
        if (strnlen(task->device, sizeof task->device) == sizeof task->device)
            kavo::fuzz::Lost("a plan's device number is not ended");
        for (const tagRecordPlanDay& day : task->days) {
            if (day.count < 0 || day.count > tagRecordPlanDay::kSlots)
                kavo::fuzz::Lost("a day holds more periods than it has slots");
            for (int slot = 0; slot < tagRecordPlanDay::kSlots; ++slot)
                if (!IsPeriodText(day.begin[slot]) || !IsPeriodText(day.end[slot]))
                    kavo::fuzz::Lost("a period is no time of the day",
                                     std::string(day.begin[slot], strnlen(day.begin[slot], 32)) + "-" +
                                         std::string(day.end[slot], strnlen(day.end[slot], 32)));
        }
        for (int hour = 0; hour < 7 * 24; ++hour) {
            std::tm now{};
            now.tm_wday = hour / 24;
            now.tm_hour = hour % 24;
            now.tm_min = 30;
            IsInPlanPeriod(*task, now);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string file = kavo::fuzz::Write("RecordPlan.xml", data, size).string();
    if (const auto plans = LoadRecordPlanFile(file.c_str()))
        Check(*plans);
    if (const auto plans = LoadAlarmRecordPlanFile(file.c_str()))
        Check(*plans);
    return 0;
}
