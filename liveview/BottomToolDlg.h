#pragma once

// CBottomToolDlg: the bottom bar, the hub from which the operator reaches the
// other windows. It owns the playback window, the map, the alarm centre, the
// alarm outputs, the alarm editors (created through the context's peer
// registry and held by their roles), the task and plan editors and the
// import picker; it runs the tasks and plans on the grid and draws the
// status cluster (clock, unhandled alarms, meters) for itself in full screen
// and for the live-view panel otherwise. Created hidden by the panel, stored
// in the window table (slot 8). Interface thread only.
//
// Split over files by concern: BottomToolDlg.cpp (life cycle, message map,
// skin, menus, rights), BottomToolDlgOpeners.cpp (the owned windows and the
// dialogs it opens), BottomToolDlgRunner.cpp (tasks, plans, pause holds),
// BottomToolDlgImport.cpp (plan file import and export),
// BottomToolDlgPaint.cpp (its face and the painters the panel borrows).

#include "core/roles/BoardTargets.h"
#include "core/roles/BottomToolTargets.h"
#include "core/roles/DeviceTreeTargets.h"
#include "core/roles/FavoriteTargets.h"
#include "core/roles/LoginTargets.h"
#include "core/roles/RoutedWindows.h"
#include "core/roles/WindowRights.h"
#include "liveview/TaskRunnerRules.h"
#include "platform/win/Dialog.h"
#include "platform/win/Menu.h"
#include "schemes/MissingChannels.h"
#include "schemes/PlanDlg.h"
#include "schemes/SelectTaskDlg.h"
#include "schemes/TaskDlg.h"
#include "toolkit/LoadBmp.h"
#include "toolkit/xSkinButton.h"

#include <array>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CDC;
class CManageDlg;
class CMonitorScheme;
class CSchemeTask;
class CVideoRequestQueue;
class IDorvan;

class CBottomToolDlg;

// The bar's skin: "bottom_config.ini", its buttons from "MainButtons".
class CBottomToolBmp : public CLoadBmp
{
public:
    explicit CBottomToolBmp(CBottomToolDlg& bar) : m_bar(bar) {}
    void LoadControls() override;

private:
    CBottomToolDlg& m_bar;
};

// One skinned button of the bar's ini file.
struct tagBarSkinButton
{
    const wchar_t* name;
    UINT command;
    // The translated caption drawn on it, null for none.
    const wchar_t* caption;
};
inline constexpr int kBarSkinButtonCount = 20;
extern const std::array<tagBarSkinButton, kBarSkinButtonCount> kBarSkinButtons;

class CBottomToolDlg : public CDialog,
                       public IBottomToolDlgRouting,
                       public IBottomToolDlgBoard,
                       public IBottomToolTreeTarget,
                       public IBottomToolFavoriteTarget,
                       public IBottomToolLoginTarget,
                       public IBottomToolSchemeTarget
{
    DECLARE_DYNAMIC(CBottomToolDlg)

public:
    enum { IDD = 132 };
    // Its "a part Multi" button follows the panel's digital-zoom mode.
    void SetZoomButtonPressed(bool pressed);
    static constexpr UINT_PTR kScheduleTimer = 1;
    static constexpr UINT kScheduleMs = 1000;
    // The four buttons the bar makes from its own table.
    static constexpr int kTableButtonCount = 4;
    // Sizes of the owned windows when opened.
    static constexpr SIZE kBigWindowSize = {1024, 768};
    static constexpr SIZE kMapSize = {1024, 715};
    // Over the panel the map leaves the panel's bottom 53 pixels free.
    static constexpr int kMapBottomSpare = 53;
    // Items after the alarm menu's separator: the menus carry no item data,
    // so an alarm plan's or task's id is the command's offset in its range.
    static constexpr UINT kAlarmPlanItemFirst = 20010;
    static constexpr UINT kAlarmPlanItemLast = 20110;
    static constexpr UINT kAlarmTaskItemFirst = 20210;
    static constexpr UINT kAlarmTaskItemLast = 20310;
    // The id of an alarm item's command, -1 outside both ranges.
    static int AlarmItemId(UINT command);

    explicit CBottomToolDlg(CManageDlg* panel);
    ~CBottomToolDlg() override;

    // Creates the bar hidden, owned by the panel.
    BOOL CreateBar();

    // ---- Openers (BottomToolDlgOpeners.cpp) ----
    // Each asks the user's right to its window first (WindowRights.h).
    void OnPlayback();
    // The playback window on its playback page; false when not opened.
    bool OpenPlaybackPage() override;
    void OnElectricMap() override;
    // False when the map is not opened.
    bool OpenElectricMap() override;
    void OnAlarm() override;
    // The map, shown or hidden, takes the panel's new area after the panel
    // was maximised or restored.
    void FollowPanelWithMap();
    void OnQuit() override;
    void OnAlarmTask();
    void OnAlarmPlan();
    void OnAlarmGlobal();
    void OnAlarmRelate();
    void OnAlarmStopAll() override;
    void OnLog();
    void OnLocalSet();
    void OnChangePassword();
    void OnSoftUpdate();
    void OnAbout();
    void ShowTaskMenu();
    void OnTaskEditor() { OpenTaskEditor(false); }
    void OnPlanEditor() { OpenTaskEditor(true); }
    void ShowSystemMenu();

    // ---- Rights and modes (BottomToolDlg.cpp) ----
    void ApplyUserRights() override;
    void MarkSplitButton(int windowCount);
    bool IsFullScreen() const override { return m_bFullScreen != 0; }
    void SetFullScreen(int on);
    void SetTaskMenuCheck(int id, int check) override;

    // ---- Runner (BottomToolDlgRunner.cpp) ----
    void OnTaskCommand(UINT nID);
    void OnPlanCommand(UINT nID);
    void OnPauseTaskPlan();
    void RunTaskFromBoard(int action, int taskId) override;
    void StartTaskOrPlan(int id, const CString& name, int plan) override;
    void StopTaskFromPanel();
    void OnLoginReady() override;
    // The scheme task by the direct task name, else by the current one.
    CSchemeTask* GetRunningTask();
    bool HasRunningTask() override { return GetRunningTask() != nullptr; }
    void MarkTaskWindows(int mode);
    void RefreshTaskPlanMenus() override;
    // The plan tick of timer 1.
    void OnScheduleTick();

    // ---- Plan file (BottomToolDlgImport.cpp) ----
    void OnImport();
    void OnExport();
    void ImportSelectedTaskPlans() override;

    // ---- Painting (BottomToolDlgPaint.cpp) ----
    // As the clock the local time, else the alarm count (empty at 0).
    static void PaintClock(int count, CDC* pDC, const RECT& rect, bool isClock);
    // The CPU graph from (x, y) and the network meter from (u, v).
    static void PaintMeters(CDC* pDC, POINT cpu, POINT net, double netUsage, const std::vector<int>& cpuLoads);
    // The unhandled-alarm count of the alarm centre, 0 without one.
    int GetUnhandledAlarmCount() const;

    // ---- Runner state, read by the panel and the monitor state ----
    CString m_strCurrentTask;
    CString m_strFollowedPlan;
    int m_bNothingRunning = 1;
    tagPauseState m_Pause;
    UINT_PTR m_nScheduleTimer = 0;
    std::vector<std::string> m_TaskNames;
    std::vector<std::string> m_PlanNames;
    int m_bFullScreen = 0;
    // Set by the first organisation load after login.
    int m_bReady = 0;
    // The tasks of the current run (a task started by itself, or a plan)
    // whose channels missing from the organisation the operator was told of.
    std::set<std::string> m_MissingTold;
    // What a tick of the plan's clock found missing, told once the tick is over.
    std::vector<CString> m_MissingToTell;

    CTaskDlg m_TaskDlg;
    CPlanDlg m_PlanDlg;
    CSelectTaskDlg m_SelectTaskDlg;
    CMenu m_TaskMenu;
    CMenu m_SystemMenu;
    CMenu m_AlarmMenu;
    std::array<CxSkinButton, kBarSkinButtonCount> m_SkinButtons;
    std::array<CxSkinButton, kTableButtonCount> m_TableButtons;

    // The owned windows of peer folders, null until created.
    std::unique_ptr<CWnd> m_pPlayback;
    std::unique_ptr<CWnd> m_pPicture;
    std::unique_ptr<CWnd> m_pAlarm;
    std::unique_ptr<CWnd> m_pAlarmOut;
    std::unique_ptr<CWnd> m_pConfigAlarm;
    std::unique_ptr<CWnd> m_pGlobalAlarm;
    std::unique_ptr<CWnd> m_pRelateAlarm;
    std::unique_ptr<CWnd> m_pAlarmPlan;

protected:
    DECLARE_MESSAGE_MAP()

    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnDestroy();
    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);
    void OnTimer(UINT_PTR nIDEvent);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnSplitButton(UINT nID);
    void OnCloseAllButton();
    void OnMultiButton();
    void OnStateButton();
    void OnTvWallButton();
    void OnSystemCommand(UINT nID);
    void OnAlarmMenuItem(UINT nID);
    LRESULT OnHoldMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnMissingChannels(WPARAM wParam, LPARAM lParam);

private:
    friend class CBottomToolBmp;

    CManageDlg* m_pPanel;
    CBottomToolBmp m_Skin;
    CRect m_rcClock;

    // BottomToolDlg.cpp
    void LoadMenus();
    void CreateTableButtons();
    void DisableSplitsAboveMaxScreen();
    void ShowBarButtons(bool show);
    // BottomToolDlgOpeners.cpp
    void CreateOwnedWindows();
    CWnd* EnsurePeer(std::unique_ptr<CWnd>& window, WindowSlot key);
    CRect OwnedWindowPlace(int monitorWindow, SIZE size, int bottomSpare) const;
    void PlaceOwnedWindow(CWnd* window, int monitorWindow, SIZE size, int bottomSpare);
    bool OpenPlayback(GuardedWindow page);
    void OpenAlarmEditor(std::unique_ptr<CWnd>& window, WindowSlot key, GuardedWindow guarded, SIZE size);
    void OpenTaskEditor(bool plan);
    void TrackPanelMenu(CMenu* popup, UINT button);
    void ForwardToFrame(UINT command);
    // BottomToolDlgRunner.cpp
    bool IsBusy() const;
    void PutTaskOnGrid(const CString& name, bool history);
    // Queues the task's rotations; the entries of the windows filled that the
    // organisation does not hold get none and are returned.
    std::vector<tagMissingChannel> StartTaskOnGrid(CSchemeTask& task, bool capToMax);
    // Tells the operator of a task's missing channels once in a run: at once
    // when he started the task, after the tick when the plan's clock did.
    void TellMissingChannels(const CString& task, const std::vector<tagMissingChannel>& missing, bool afterTick);
    void StopAll(bool stopPlan);
    void SetScheduleTimer();
    void KillScheduleTimer();
    bool TaskRefused(const CString& name);
    bool PlanRefused(const CString& name);
    void ApplyPause(PauseAction action);
    // The menu's Pause/Resume, also the control keyboard's: a resume hides the pop-ups first.
    void SwitchMenuPause();
    void AddHistory(const CString& name, int kind, int id);
    IDorvan* Module() const;
    CVideoRequestQueue* Queue() const;
    // BottomToolDlgImport.cpp / shared
    // A translated message box with the caption "System Prompt" and the warning
    // icon; a success is told with the information icon.
    void Prompt(LPCTSTR text, UINT icon = MB_ICONWARNING);
};

// Wide names of the runner compared with the scheme's ANSI names.
std::string AnsiName(const CString& name);
CString WideName(const std::string& name);
IBottomToolApp* BottomToolApp();
