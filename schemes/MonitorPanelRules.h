#pragma once

// The task and plan panel's decisions that need no window: its rows, which
// controls the user's rights enable, and where its parts go docked in the
// live view or floating beside the right strip.

#include "platform/win/CString.h"
#include "platform/win/Geometry.h"
#include "platform/win/WinTypes.h"

#include <array>
#include <vector>

class CMonitorScheme;

// One row of the task or plan list: "id name", the runner's command of the
// row, whether it is the running one, and whether its box may be clicked.
struct tagPanelRow
{
    CString text;
    UINT command = 0;
    bool checked = false;
    bool enabled = false;
};

// The tasks (or plans) in ascending id order; row n carries firstCommand + n,
// the runner's numbering of its menus: ids that are not positive are left
// out and rows stop at the last command of the range (the 101st row).
// running is the name the runner runs.
std::vector<tagPanelRow> PanelTaskRows(CMonitorScheme& scheme, const CString& running, bool boxesEnabled);
std::vector<tagPanelRow> PanelPlanRows(CMonitorScheme& scheme, const CString& running, bool boxesEnabled);

// The panel's five buttons by the user's rights.
enum PanelButton
{
    PANEL_TASK,
    PANEL_PLAN,
    PANEL_PAUSE,
    PANEL_IMPORT,
    PANEL_EXPORT,
    PANEL_BUTTONS
};

struct tagPanelRights
{
    bool task = false;
    bool plan = false;
    bool importExport = false;
    // The "running" boxes of both lists.
    bool boxes = false;
};

// rights: the user's rights record (bytes 1 to 4 read), or null.
tagPanelRights PanelRights(bool allRights, const BYTE* rights);

// Where the panel's parts go, in the panel's client coordinates.
struct tagPanelLayout
{
    std::array<CRect, PANEL_BUTTONS> buttons;
    CRect taskList;
    CRect planList;
    bool headerShown = false;
    // The window's shape without its four rounded corners.
    std::array<CRect, 2> body;
    // The y of the upper and lower corner pieces.
    int upperCornerY = 0;
    int lowerCornerY = 0;
};

// floating: the full-screen layout (182 x 509); else docked with extra the
// live view's height minus 768.
tagPanelLayout PanelLayout(bool floating, int extra);

constexpr int kPanelFloatingWidth = 182;
constexpr int kPanelFloatingHeight = 509;
// The floating panel's right edge stays this far left of the right strip.
constexpr int kPanelStripGap = 5;
