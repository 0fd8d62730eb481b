#pragma once

// The windows a function right of the user's rights record guards, and the
// one question every road to them asks: may the logged-in user open it? The
// opener of each window asks here before it shows anything, and so does the
// window's own show path where an alarm or a start-up setting shows it, so a
// road that skips the opener is held all the same.

#include <array>
#include <functional>

enum GuardedWindow : int
{
    GUARDED_ALARM_CENTRE,       // CAlarmDlg
    GUARDED_MAP,                // CPictureDlg
    GUARDED_PLAYBACK,           // CVideoImplementation, at the first page allowed
    GUARDED_PLAYBACK_PAGE,      // its remote playback page, where a channel is located
    GUARDED_DOWNLOAD_PAGE,
    GUARDED_LOCAL_FILES_PAGE,
    GUARDED_ALARM_SEARCH_PAGE,
    GUARDED_LOG,                // CLogDlg
    GUARDED_LOCAL_SETTINGS,     // CLocalSetDlg
    GUARDED_SOFT_UPDATE,        // CSoftUpdataDlg
    GUARDED_RIGHTS_EDITOR,      // CLicensedToDlg: the all-rights state alone
    GUARDED_TASK_EDITOR,        // CTaskDlg
    GUARDED_PLAN_EDITOR,        // CPlanDlg
    GUARDED_SCHEME_TRANSFER,    // the task and plan import picker and export
    GUARDED_SCHEME_PANEL,       // the task and plan side panel
    GUARDED_SETTINGS_PANEL,     // the settings side panel
    GUARDED_ALARM_GLOBAL,       // CGlobalAlarmDlg
    GUARDED_ALARM_RELATE,       // CRelateAlarmDlg
    GUARDED_ALARM_TASK,         // CConfigAlarmDlg
    GUARDED_ALARM_PLAN,         // CAlarmPlanDlg
    GUARDED_WINDOW_COUNT
};

// One row of the table: the bytes of the rights record of which any one
// opens the window (-1 ends the list; none: only the all-rights state).
struct tagWindowRight
{
    GuardedWindow window;
    std::array<int, 4> bytes;
};

// Rows in the order of GuardedWindow. The bytes as the rights editor labels
// them: 1 "MonitorProject", 2 "Task", 3 "Plan", 4 the scheme
// "Imput&Output", 6 "PlaybackType", 7 "Reocrd download", 8
// "LocalFileSearch", 9 "SearchAlarm", 10 "AlarmWindow", 12 "AlarmGlobal",
// 13 "AlarmRelate", 15 "AlarmTask", 16 "AlarmPlan", 20 "Emap", 21
// "Settings", 22 "LogSearch", 23 "LocalSetting", 25 "User".
inline constexpr std::array<tagWindowRight, GUARDED_WINDOW_COUNT> kWindowRights = {{
    {GUARDED_ALARM_CENTRE, {10, -1, -1, -1}},
    {GUARDED_MAP, {20, -1, -1, -1}},
    {GUARDED_PLAYBACK, {6, 7, 8, 9}},
    {GUARDED_PLAYBACK_PAGE, {6, -1, -1, -1}},
    {GUARDED_DOWNLOAD_PAGE, {7, -1, -1, -1}},
    {GUARDED_LOCAL_FILES_PAGE, {8, -1, -1, -1}},
    {GUARDED_ALARM_SEARCH_PAGE, {9, -1, -1, -1}},
    {GUARDED_LOG, {22, -1, -1, -1}},
    {GUARDED_LOCAL_SETTINGS, {23, -1, -1, -1}},
    {GUARDED_SOFT_UPDATE, {25, -1, -1, -1}},
    {GUARDED_RIGHTS_EDITOR, {-1, -1, -1, -1}},
    {GUARDED_TASK_EDITOR, {2, -1, -1, -1}},
    {GUARDED_PLAN_EDITOR, {3, -1, -1, -1}},
    {GUARDED_SCHEME_TRANSFER, {4, -1, -1, -1}},
    {GUARDED_SCHEME_PANEL, {1, -1, -1, -1}},
    {GUARDED_SETTINGS_PANEL, {21, -1, -1, -1}},
    {GUARDED_ALARM_GLOBAL, {12, -1, -1, -1}},
    {GUARDED_ALARM_RELATE, {13, -1, -1, -1}},
    {GUARDED_ALARM_TASK, {15, -1, -1, -1}},
    {GUARDED_ALARM_PLAN, {16, -1, -1, -1}},
}};

// The byte of a window one byte guards, for the tables of menu entries
// that are enabled as the window opens.
constexpr int WindowRightByte(GuardedWindow window)
{
    return kWindowRights[window].bytes[0];
}

// The application object: the logged-in user's rights.
class IUserRightsApp
{
public:
    virtual ~IUserRightsApp() = default;
    // The all-rights flag is set or the right's byte is 1.
    virtual bool HasUserRight(int rightByte) const = 0;
    virtual bool HasAllRights() const = 0;
};

// granted answers whether one byte of the record is set.
bool MayOpenWindow(GuardedWindow window, bool allRights, const std::function<bool(int)>& granted);
// The logged-in user's answer; no application object opens nothing.
bool UserMayOpen(GuardedWindow window);
