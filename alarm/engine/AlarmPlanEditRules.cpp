#include "alarm/engine/AlarmPlanEditRules.h"

#include "platform/win/CodePage.h"

#include <cwchar>
#include <cwctype>
#include <limits>

namespace {

bool NameInUse(const AlarmPlanMap& plans, const std::wstring& name, int exceptId)
{
    for (const auto& [id, plan] : plans)
        if (id != exceptId && PlanName(plan) == name)
            return true;
    return false;
}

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
    for (; i < text.size() && std::iswdigit(text[i]) && value < 1000000; ++i)
        value = value * 10 + (text[i] - L'0');
    return static_cast<int>(negative ? -value : value);
}

} // namespace

int GetFreePlanId(const AlarmPlanMap& plans)
{
    for (const auto& [id, plan] : plans)
        if (id < 0 || id > kLastEditorPlanId)
            return -1;
    for (int id = 0; id <= kLastEditorPlanId; ++id)
        if (plans.find(id) == plans.end())
            return id;
    return -1;
}

std::wstring MakeDefaultPlanName(const AlarmPlanMap& plans, int id, const std::wstring& prefix)
{
    for (int number = id + 1;; ++number) {
        std::wstring name = prefix + std::to_wstring(number);
        if (!NameInUse(plans, name, std::numeric_limits<int>::min()))
            return name;
    }
}

PlanNameCheck CheckPlanName(const AlarmPlanMap& plans, int id, const std::wstring& name)
{
    const std::size_t bytes = kavo::ToNarrow(name).size();
    if (bytes < 1 || bytes > kMaxTaskNameBytes)
        return PlanNameCheck::kBadLength;
    if (NameInUse(plans, name, id))
        return PlanNameCheck::kExists;
    return PlanNameCheck::kAccepted;
}

void ApplyPlanSave(AlarmPlanMap& plans, int currentId, std::wstring& name)
{
    for (auto it = plans.begin(); it != plans.end();) {
        if (it->second.change == kChangeEditing)
            it->second.change = kChangeStored;
        if (it->second.change == kChangeDeleted) {
            name = PlanName(it->second);
            it = plans.erase(it);
            continue;
        }
        ++it;
    }
    if (auto current = plans.find(currentId); current != plans.end())
        SetPlanName(current->second, name);
}

int FirstEditedPlan(const AlarmPlanMap& plans)
{
    for (const auto& [id, plan] : plans)
        if (plan.change == kChangeEditing)
            return id;
    return -1;
}

void SetPlanName(tagAlarmPlan& plan, const std::wstring& name)
{
    std::wmemset(plan.name, 0, std::size(plan.name));
    name.copy(plan.name, std::size(plan.name) - 1);
}

std::wstring PlanName(const tagAlarmPlan& plan)
{
    return std::wstring(plan.name, wcsnlen(plan.name, std::size(plan.name)));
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
    const int minute = colon == std::wstring::npos ? 0 : IntegerValue(text.substr(colon + 1));
    std::tm at{};
    localtime_r(&now, &at);
    at.tm_hour = hour;
    at.tm_min = minute;
    at.tm_sec = end ? 59 : 0;
    at.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&at));
}

bool StoreEntryTimes(tagAlarmPlan& plan, const std::vector<tagPlanEntryCells>& rows, std::time_t now)
{
    for (std::size_t i = 0; i < rows.size() && i < plan.entries.size(); ++i) {
        tagAlarmTask& entry = plan.entries[i];
        const int64_t start = ParseTimeOfDay(rows[i].start, false, now).value_or(entry.start);
        const int64_t end = ParseTimeOfDay(rows[i].end, true, now).value_or(entry.end);
        if (end <= start)
            return false;
        entry.start = start;
        entry.end = end;
    }
    return true;
}
