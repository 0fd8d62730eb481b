#pragma once

// The alarm plan editor's decisions, kept free of windows: the id and name of
// a new plan, whether a typed name may be stored, what a save does to the
// editor's copy, and the entries' times of day as the time cells show them.

#include "alarm/engine/AlarmTaskEditRules.h"

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

// Plan ids handed out by the editor run 0..255.
constexpr int kLastEditorPlanId = 255;

// Lowest id 0..255 no plan uses; -1 when all are used or any plan in the map
// has an id outside 0..255.
int GetFreePlanId(const AlarmPlanMap& plans);

// `prefix` (the translated "Project") and id+1, the number raised while a
// plan already has exactly that name.
std::wstring MakeDefaultPlanName(const AlarmPlanMap& plans, int id, const std::wstring& prefix);

enum class PlanNameCheck { kAccepted, kBadLength, kExists };

// A typed name for plan `id`: 1 to 31 ANSI bytes; refused when another plan
// has exactly this name.
PlanNameCheck CheckPlanName(const AlarmPlanMap& plans, int id, const std::wstring& name);

// The save walk, as for tasks: plans being edited become stored; deleted
// plans leave the map and their name replaces `name`; then the current plan
// takes `name`.
void ApplyPlanSave(AlarmPlanMap& plans, int currentId, std::wstring& name);

// The first plan in id order being edited, or -1.
int FirstEditedPlan(const AlarmPlanMap& plans);

void SetPlanName(tagAlarmPlan& plan, const std::wstring& name);
std::wstring PlanName(const tagAlarmPlan& plan);

// "%H:%M" of a time's local time of day; empty when it cannot be converted.
std::wstring FormatTimeOfDay(int64_t seconds);

// A cell's "HH:MM" as today's local date (the day of `now`) at that hour and
// minute, second 0 for a start and 59 for an end; nothing for an empty text.
std::optional<int64_t> ParseTimeOfDay(const std::wstring& text, bool end, std::time_t now);

// The start and end cells of one entry row.
struct tagPlanEntryCells
{
    std::wstring start;
    std::wstring end;
};

// `StoreEntryTimes`: every row's times go into the entry at its position;
// an empty cell keeps that time. False, storing nothing from that row on,
// when an end is not later than its start (the editor then shows
// "Endtime must be more than Starttime!").
bool StoreEntryTimes(tagAlarmPlan& plan, const std::vector<tagPlanEntryCells>& rows, std::time_t now);
