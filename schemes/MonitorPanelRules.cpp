/*
 * Copies the tasks or plans out of the scheme document and turns the copies into list rows, so
 * filtering and sorting leave the document's own order alone. Two further calculations,
 * independent of the rows, answer which controls a user's rights enable and where the parts go for
 * a given height. Nothing is kept between calls; the one side effect is that reading the rows
 * moves the scheme's shared list cursor.
 */
#include "schemes/MonitorPanelRules.h"

#include "core/roles/WindowRights.h"
#include "platform/win/CodePage.h"
#include "res/resource.h"
#include "schemes/MonitorScheme.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Names are cut at 255 bytes on a character boundary.
constexpr std::size_t kNameBytes = 255;

struct tagEntry
{
    int id;
    std::string name;
};

// The runner's menu leaves out ids that are not positive and numbers only
// firstCommand..lastCommand; the rows do the same, so that each box runs the
// task or plan it names and none reaches another command range.
std::vector<tagPanelRow> Rows(std::vector<tagEntry> entries, UINT firstCommand, UINT lastCommand, const CString& running,
                              bool enabled)
{
    std::erase_if(entries, [](const tagEntry& entry) { return entry.id <= 0; });
    // Stable, so entries with equal ids stay in document order and get their commands in that
    // order.
    std::stable_sort(entries.begin(), entries.end(), [](const tagEntry& a, const tagEntry& b) { return a.id < b.id; });
    const std::string runningName = kavo::ToNarrow(running.GetString());
    std::vector<tagPanelRow> rows;
    for (const tagEntry& entry : entries) {
        // Tested before the row is made: with 100 rows between first and last command, row index
        // 100 still fits and index 101 ends the loop.
        if (firstCommand + rows.size() > lastCommand)
            break;
        tagPanelRow row;
        const std::string name = entry.name.substr(0, kavo::CutLength(entry.name, kNameBytes));
        row.text.Format(L"%d %s", entry.id, kavo::ToWide(name).c_str());
        row.command = firstCommand + static_cast<UINT>(rows.size());
        // The whole name is compared, not the cut one shown in the row. Names need not be unique
        // here: every row with the running name is checked.
        row.checked = !running.IsEmpty() && entry.name == runningName;
        row.enabled = enabled;
        rows.push_back(row);
    }
    return rows;
}

} // namespace

std::vector<tagPanelRow> PanelTaskRows(CMonitorScheme& scheme, const CString& running, bool boxesEnabled)
{
    std::vector<tagEntry> entries;
    // This walk uses the list's shared cursor, so a caller in the middle of its own GetNextTask
    // walk loses its place.
    for (CSchemeTask* task = scheme.GetFirstTask(); task; task = scheme.GetNextTask())
        entries.push_back({task->id, std::string(task->name, strnlen(task->name, sizeof task->name))});
    return Rows(std::move(entries), ID_MONITOR_FIRST_TASK, ID_MONITOR_LAST_TASK, running, boxesEnabled);
}

std::vector<tagPanelRow> PanelPlanRows(CMonitorScheme& scheme, const CString& running, bool boxesEnabled)
{
    std::vector<tagEntry> entries;
    for (CSchemePlan* plan = scheme.GetFirstPlan(); plan; plan = scheme.GetNextPlan())
        entries.push_back({plan->id, std::string(plan->name, strnlen(plan->name, sizeof plan->name))});
    return Rows(std::move(entries), ID_MONITOR_FIRST_PLAN, ID_MONITOR_LAST_PLAN, running, boxesEnabled);
}

tagPanelRights PanelRights(bool allRights, const BYTE* rights)
{
    // Tested before the null check, so full rights need no record.
    if (allRights)
        return {true, true, true, true};
    if (!rights)
        return {};
    // The buttons follow the windows they open; the boxes, the panel's own right.
    const auto opens = [rights](GuardedWindow window) {
        return MayOpenWindow(window, false, [rights](int byte) { return rights[byte] != 0; });
    };
    return {opens(GUARDED_TASK_EDITOR), opens(GUARDED_PLAN_EDITOR), opens(GUARDED_SCHEME_TRANSFER),
            opens(GUARDED_SCHEME_PANEL)};
}

tagPanelLayout PanelLayout(bool floating, int extra)
{
    tagPanelLayout layout;
    if (floating) {
        for (int i = 0; i < PANEL_BUTTONS; ++i)
            layout.buttons[i] = CRect(CPoint(18, 30 + 36 * i), CSize(140, 28));
        layout.taskList = CRect(CPoint(8, 224), CSize(167, 137));
        layout.planList = CRect(CPoint(8, 361), CSize(167, 137));
        layout.headerShown = true;
        // The two rectangles form a cross that leaves a 10 by 10 square out at each corner.
        layout.body = {CRect(0, 10, 182, 499), CRect(10, 0, 172, 509)};
        layout.upperCornerY = 0;
        layout.lowerCornerY = 498;
        return layout;
    }
    // Both lists grow by half the extra height: with extra 100 the task list spans y 201 to 397
    // and the plan list 401 to 597. An odd extra loses a pixel to the division.
    const int half = extra / 2;
    for (int i = 0; i < PANEL_BUTTONS; ++i)
        layout.buttons[i] = CRect(CPoint(12, 7 + 36 * i), CSize(140, 28));
    layout.taskList = CRect(CPoint(0, 201), CSize(167, half + 146));
    layout.planList = CRect(CPoint(0, half + 351), CSize(167, half + 146));
    layout.body = {CRect(0, 10, 167, extra + 578), CRect(10, 0, 157, extra + 588)};
    layout.upperCornerY = 0;
    layout.lowerCornerY = extra + 577;
    return layout;
}
