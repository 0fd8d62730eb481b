/*
 * Holds the task runner's decisions as functions that work only on their arguments: grid size,
 * rotation schedule, current plan slot, pausing and menu rows. The pause functions share a
 * tagPauseState, which keeps one paused flag and one mark per hold. Those that return an action
 * only update that state; the caller has to carry the action out.
 */
#include "liveview/TaskRunnerRules.h"

#include "platform/win/CodePage.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<int, 13> kGridLayouts = {1, 4, 6, 8, 9, 10, 13, 16, 20, 25, 36, 64, 100};

} // namespace

// Relies on the ascending table: the last layout that fits wins, so 30 gives 25. Values below 1
// still give 1.
int WindowCountCap(int maxScreen)
{
    int cap = 1;
    for (int layout : kGridLayouts)
        if (layout <= maxScreen)
            cap = layout;
    return cap;
}

// The whole cycle is summed first, because each job carries its length. With t0 1000 and dwells of
// 10, 5 and 20 seconds, the second entry having no job, the jobs start at ticks 1000 and 16000 and
// both have a cycle of 35000.
std::vector<tagVideoRequest> BuildRotationJobs(const std::vector<tagResolvedEntry>& entries, uint32_t t0,
                                               int windowKey)
{
    int cycle = 0;
    for (const tagResolvedEntry& entry : entries)
        if (entry.resolves)
            cycle += entry.dwellSeconds;

    std::vector<tagVideoRequest> jobs;
    int offset = 0;
    for (const tagResolvedEntry& entry : entries) {
        if (!entry.resolves)
            continue;
        if (entry.hasJob) {
            tagVideoRequest job{};
            job.kind = 4;
            job.phase = 1;
            job.startTick = t0 + static_cast<uint32_t>(offset) * 1000u;
            job.cycleLength = static_cast<uint32_t>(cycle) * 1000u;
            job.priority = 4;
            job.windowKey = windowKey;
            kavo::CopyNarrowToField(job.deviceId, sizeof job.deviceId, entry.deviceId);
            job.channel = entry.channel;
            job.stream = 0;
            job.preset = entry.preset;
            job.active = 0;
            job.dwellMs = entry.dwellSeconds * 1000;
            jobs.push_back(job);
        }
        // An entry that resolves but has no job still uses its time, so later starts keep in step
        // with the cycle sum.
        offset += entry.dwellSeconds;
    }
    return jobs;
}

tagSlotChoice ChooseCurrentSlot(const std::vector<int>& startMinutes, int secondsOfDay)
{
    tagSlotChoice choice;
    if (startMinutes.empty())
        return choice;
    // Before the first start the last slot is still the current one, carried over midnight. With
    // starts 480 and 720, 07:00 gives index 1 with beforeFirst set, while 10:00 gives index 0
    // without it.
    if (secondsOfDay < startMinutes.front() * 60) {
        choice.index = static_cast<int>(startMinutes.size()) - 1;
        choice.beforeFirst = true;
        return choice;
    }
    // The walk follows the stored order and stops at the first later slot, so a plan stored out of time
    // order runs as its file says.
    for (std::size_t index = 0; index < startMinutes.size(); ++index) {
        if (startMinutes[index] * 60 > secondsOfDay)
            break;
        choice.index = static_cast<int>(index);
    }
    return choice;
}

// Resuming from the menu does not ask about the other holds; their marks stay set until each is
// released.
PauseAction ToggleMenuPause(tagPauseState& state)
{
    if (state.paused) {
        state.paused = 0;
        state.holds[HOLD_MENU] = 0;
        return RESUME_TASK;
    }
    state.paused = 1;
    state.holds[HOLD_MENU] = 1;
    return PAUSE_TASK;
}

// The hold is recorded even when already paused, but PAUSE_TASK is returned only for the change
// from running to paused.
PauseAction SetPauseHold(tagPauseState& state, PauseHold hold)
{
    PauseAction action = PAUSE_NOTHING;
    if (!state.paused) {
        state.paused = 1;
        action = PAUSE_TASK;
    }
    state.holds[hold] = 1;
    return action;
}

PauseAction ReleasePauseHold(tagPauseState& state, PauseHold hold)
{
    state.holds[hold] = 0;
    // The menu may have resumed the task while this hold was set; then there is nothing left to
    // resume.
    if (!state.paused)
        return PAUSE_NOTHING;
    // The last remaining hold decides: any other mark keeps the task paused.
    for (int other = 0; other < HOLD_COUNT; ++other)
        if (state.holds[other])
            return PAUSE_NOTHING;
    state.paused = 0;
    return RESUME_TASK;
}

void ClearMenuPause(tagPauseState& state)
{
    state.paused = 0;
    state.holds[HOLD_MENU] = 0;
}

// Drops ids below 1, sorts by id and then cuts to the command range, so the highest ids are the
// ones lost when there are too many.
std::vector<tagMenuRow> BuildMenuRows(std::vector<tagMenuItemSource> items, unsigned firstCommand,
                                      unsigned lastCommand, const std::string& checkedName)
{
    std::erase_if(items, [](const tagMenuItemSource& item) { return item.id <= 0; });
    std::stable_sort(items.begin(), items.end(),
                     [](const tagMenuItemSource& a, const tagMenuItemSource& b) { return a.id < b.id; });
    // Commands 100 to 102 allow three rows. A reversed range allows none, and testing it first
    // keeps the unsigned subtraction from wrapping.
    const std::size_t commands = lastCommand >= firstCommand ? lastCommand - firstCommand + 1 : 0;
    if (items.size() > commands)
        items.resize(commands);

    std::vector<tagMenuRow> rows;
    rows.reserve(items.size());
    for (const tagMenuItemSource& item : items) {
        tagMenuRow row;
        // Commands follow the row's position, not the item's id, so they run without gaps even
        // where ids do not.
        row.command = firstCommand + static_cast<unsigned>(rows.size());
        row.name = item.name.substr(0, kavo::CutLength(item.name, kMenuNameBytes));
        row.text = std::to_string(item.id) + " " + row.name;
        // An empty checkedName checks no row, not even one whose own name is empty.
        row.checked = !checkedName.empty() && row.name == checkedName;
        rows.push_back(std::move(row));
    }
    return rows;
}
