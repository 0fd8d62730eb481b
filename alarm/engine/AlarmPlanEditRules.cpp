/*
 * Decides what the alarm plan editor may store and how times of day turn into text and back. The
 * id, name and save rules are handed to the record templates shared with tasks; the name length
 * check and the time handling are done here. StoreEntryTimes reads cells through ParseTimeOfDay,
 * whose end times carry second 59 that FormatTimeOfDay drops, so 17:30:59 shows as 17:30 and reads
 * back unchanged.
 */
#include "alarm/engine/AlarmPlanEditRules.h"

#include "platform/win/CodePage.h"

#include <cwchar>
#include <cwctype>
#include <limits>

namespace {

// The integer value of a text as atoi reads it: leading blanks, a sign,
// then digits up to the first other character.
int IntegerValue(const std::wstring& text)
{
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        negative = text[i++] == L'-';
    long long value = 0;
    // Stopping once value reaches 1000000 limits the result to seven digits, 9999999 at most, so
    // the cast to int cannot overflow however long the text is.
    for (; i < text.size() && std::iswdigit(text[i]) && value < 1000000; ++i)
        value = value * 10 + (text[i] - L'0');
    return static_cast<int>(negative ? -value : value);
}

} // namespace

int GetFreePlanId(const AlarmPlanMap& plans)
{
    return FreeRecordId(plans, kLastEditorPlanId);
}

std::wstring MakeDefaultPlanName(const AlarmPlanMap& plans, int id, const std::wstring& prefix)
{
    return MakeDefaultRecordName(plans, id, prefix);
}

PlanNameCheck CheckPlanName(const AlarmPlanMap& plans, int id, const std::wstring& name)
{
    // The length is counted after conversion, because one wide character can take more than one
    // byte in the narrow text.
    const std::size_t bytes = kavo::ToNarrow(name).size();
    if (bytes < 1 || bytes > kMaxTaskNameBytes)
        return PlanNameCheck::kBadLength;
    if (RecordNameInUse(plans, name, id))
        return PlanNameCheck::kExists;
    return PlanNameCheck::kAccepted;
}

void ApplyPlanSave(AlarmPlanMap& plans, int currentId, std::wstring& name)
{
    ApplyRecordSave(plans, currentId, name);
}

int FirstEditedPlan(const AlarmPlanMap& plans)
{
    return FirstEditedRecord(plans);
}

void SetPlanName(tagAlarmPlan& plan, const std::wstring& name)
{
    SetRecordName(plan, name);
}

std::wstring PlanName(const tagAlarmPlan& plan)
{
    return RecordName(plan);
}

std::wstring FormatTimeOfDay(int64_t seconds)
{
    const auto t = static_cast<std::time_t>(seconds);
    std::tm local{};
    if (!localtime_r(&t, &local))
        return {};
    wchar_t text[16] = {};
    std::swprintf(text, std::size(text), L"%02d:%02d", local.tm_hour, local.tm_min);
    return text;
}

std::optional<int64_t> ParseTimeOfDay(const std::wstring& text, bool end, std::time_t now)
{
    if (text.empty())
        return std::nullopt;
    const std::size_t colon = text.find(L':');
    const int hour = IntegerValue(text.substr(0, colon));
    // Without a colon the whole text is the hour, so "8" means 08:00; ":30" means 00:30, as an
    // empty part reads as 0.
    const int minute = colon == std::wstring::npos ? 0 : IntegerValue(text.substr(colon + 1));
    std::tm at{};
    localtime_r(&now, &at);
    at.tm_hour = hour;
    at.tm_min = minute;
    at.tm_sec = end ? 59 : 0;
    // -1 makes mktime work out daylight saving for the requested hour instead of taking over the
    // state at `now`.
    at.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&at));
}

bool StoreEntryTimes(tagAlarmPlan& plan, const std::vector<tagPlanEntryCells>& rows, std::time_t now)
{
    for (std::size_t i = 0; i < rows.size() && i < plan.entries.size(); ++i) {
        tagAlarmTask& entry = plan.entries[i];
        const int64_t start = ParseTimeOfDay(rows[i].start, false, now).value_or(entry.start);
        const int64_t end = ParseTimeOfDay(rows[i].end, true, now).value_or(entry.end);
        // Equal start and end cells pass: 08:00 to 08:00 is 08:00:00 to 08:00:59. Rows before a
        // refused one have already been stored in the plan.
        if (end <= start)
            return false;
        entry.start = start;
        entry.end = end;
    }
    return true;
}
