/*
 * Runs monitoring tasks and plans on the video grid. A task started by menu, board, favourite or
 * login goes through PutTaskOnGrid, which stops the old task and queues video requests for each
 * window's channels. A plan only records its name and starts the schedule timer; OnScheduleTick
 * then picks the task of the current time slot and puts it on the grid. The running names kept
 * here and in the two editor dialogs are the shared state that menus, pausing and stopping read,
 * so a switch has to stop the old task before it overwrites them.
 */
#include "liveview/BottomToolDlg.h"

#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "core/events/TaskPlanRequests.h"
#include "core/events/VideoRequestQueue.h"
#include "core/roles/LiveViewTargets.h"
#include "core/language/InitLanguage.h"
#include "core/base/SafeFileName.h"
#include "core/context/ContextProgramFolder.h"
#include "liveview/ManageDlg.h"
#include "liveview/SplitLayouts.h"
#include "liveview/TaskRunnerRules.h"
#include "organisation/favourites/UserHistoryDlg.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/win/Clock.h"
#include "platform/win/Time.h"
#include "platform/win/CodePage.h"
#include "platform/win/FileApi.h"
#include "schemes/MonitorDlg.h"
#include "schemes/MonitorScheme.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

namespace {

// History kinds of a task and a plan.
constexpr int kHistoryTask = 7;
constexpr int kHistoryPlan = 8;
// MarkTaskWindows modes: take the running task's windows, release them.
constexpr int kMarkTake = 1;
constexpr int kMarkRelease = 5;

// Null without the application object. It does not load the plan file, so callers that need the
// saved plans load it beforehand.
CMonitorScheme* PlanScheme()
{
    IBottomToolApp* app = BottomToolApp();
    return app ? &app->GetPlanScheme() : nullptr;
}

// Resolves one channel entry of a task window in the organisation.
tagResolvedEntry Resolve(COrganizationDirectory* directory, XMLChannel& entry)
{
    // An entry can end three ways: not found (resolves stays false and it is reported missing),
    // found but with nothing to play (no hasJob), or found with a device id and channel. Dwell
    // time and preset are filled in each case.
    tagResolvedEntry resolved;
    resolved.dwellSeconds = entry.timeSpan;
    resolved.preset = entry.presetPos;
    if (!directory)
        return resolved;
    const std::string idText = std::to_string(entry.id);
    CFLXmlNode* parent = nullptr;
    CFLXmlNode* node = nullptr;
    if (directory->FindNodeWithParent(idText.c_str(), entry.devType, &parent, &node) != 1)
        return resolved;
    resolved.resolves = true;
    if (auto* channel = dynamic_cast<CFLChannel*>(node)) {
        // A channel takes its device id from its parent node; when the parent is no device, the
        // entry resolves without a job.
        if (auto* device = dynamic_cast<CFLDevice*>(parent)) {
            resolved.hasJob = true;
            resolved.deviceId = std::string(device->deviceId, strnlen(device->deviceId, sizeof device->deviceId));
            resolved.channel = channel->channelNumber;
        }
    } else if (auto* device = dynamic_cast<CFLDevice*>(node)) {
        // A device listed directly is playable only when its type is exactly "IPC", and then as
        // channel 0. strnlen keeps the read inside the fixed array even if it has no terminator.
        if (std::string_view(device->deviceType, strnlen(device->deviceType, sizeof device->deviceType)) == "IPC") {
            resolved.hasJob = true;
            resolved.deviceId = std::string(device->deviceId, strnlen(device->deviceId, sizeof device->deviceId));
            resolved.channel = 0;
        }
    }
    return resolved;
}

// The start of a plan slot in minutes of the day, from the local time of
// its begin time.
int StartMinute(int beginTime)
{
    // Seconds are dropped: a begin time of 08:30:45 local gives 8 * 60 + 30 = 510.
    const std::time_t when = beginTime;
    std::tm local{};
    localtime_r(&when, &local);
    return local.tm_hour * 60 + local.tm_min;
}

// A plan's step that names a task gone: the operator's to know.
void LogLine(const CString& line)
{
    std::fprintf(stderr, "%s\n", kavo::ToNarrow(line.GetString(), CP_UTF8).c_str());
}

} // namespace

IDorvan* CBottomToolDlg::Module() const
{
    CCommonData* context = CCommonData::PeekInstance();
    return context ? context->m_dorvan : nullptr;
}

CVideoRequestQueue* CBottomToolDlg::Queue() const
{
    return GetVideoRequestQueue(CCommonData::PeekInstance());
}

// Without a module nothing counts as busy, so commands are let through.
bool CBottomToolDlg::IsBusy() const
{
    IDorvan* module = Module();
    return module && module->IsBusy() != 0;
}

void CBottomToolDlg::SetScheduleTimer()
{
    m_nScheduleTimer = SetTimer(kScheduleTimer, kScheduleMs);
}

void CBottomToolDlg::KillScheduleTimer()
{
    // KillTimer needs a live window; the stored id is cleared either way.
    if (GetSafeHwnd())
        KillTimer(kScheduleTimer);
    m_nScheduleTimer = 0;
}

// A task started on its own is named in m_strRunningTask and wins. While a plan runs that name is
// empty, and the task its last tick opened is found through m_strCurrentTask.
CSchemeTask* CBottomToolDlg::GetRunningTask()
{
    CMonitorScheme* scheme = PlanScheme();
    if (!scheme)
        return nullptr;
    if (!m_TaskDlg.m_strRunningTask.IsEmpty())
        return scheme->FindTask(AnsiName(m_TaskDlg.m_strRunningTask).c_str());
    if (!m_strCurrentTask.IsEmpty())
        return scheme->FindTask(AnsiName(m_strCurrentTask).c_str());
    return nullptr;
}

// Taking looks up the running task, so the new name must be stored before the call. Releasing
// needs no task and goes over the whole grid, so it also works once the task is gone.
void CBottomToolDlg::MarkTaskWindows(int mode)
{
    if (!m_pPanel)
        return;
    CVideowindowctrl1& ctrl = m_pPanel->m_VideoCtrl;
    CSchemeTask* task = GetRunningTask();
    if (mode == kMarkTake) {
        // Without a running task there are no task windows to take.
        if (!task)
            return;
        // The window count comes from the scheme and is held to the panes the grid can have.
        for (int i = 0; i < std::min(task->windows, kMaxWindows); ++i) {
            const PaneHandle pane = ctrl.GetWndHandle(i);
            if (!pane)
                continue;
            m_pPanel->CloseWndStreams(i);
            ctrl.RefreshWnd(i);
            ctrl.SetWndStateIcon(pane, kMarkTake, 6, 2);
        }
        return;
    }
    IBottomToolApp* app = BottomToolApp();
    // With no application object the full kMaxWindows is assumed; the clamp also turns a negative
    // count into 0.
    const int count = std::clamp(app ? app->GetMaxScreenCount() : kMaxWindows, 0, kMaxWindows);
    for (int i = 0; i < count; ++i)
        if (const PaneHandle pane = ctrl.GetWndHandle(i))
            ctrl.SetWndStateIcon(pane, mode, 6, 2);
}

void CBottomToolDlg::AddHistory(const CString& name, int kind, int id)
{
    CCommonData* context = CCommonData::PeekInstance();
    if (auto* history = context ? dynamic_cast<CUserHistoryDlg*>(context->GetWindow(SLOT_USER_HISTORY)) : nullptr)
        history->AddTaskHistory(name, kind, id);
}

// Queues the rotation jobs of each task window, then sets the grid's layout, and returns the
// channels the organisation no longer has. capToMax also limits the windows to what the
// application's screen count allows; without it only kMaxWindows does.
std::vector<tagMissingChannel> CBottomToolDlg::StartTaskOnGrid(CSchemeTask& task, bool capToMax)
{
    IBottomToolApp* app = BottomToolApp();
    int n = task.windows;
    if (capToMax)
        n = std::min(n, WindowCountCap(app ? app->GetMaxScreenCount() : kMaxWindows));
    n = std::clamp(n, 0, kMaxWindows);
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    CVideoRequestQueue* queue = Queue();
    // One start time is shared by the jobs of all windows, so their rotations count from the same
    // moment.
    const uint32_t t0 = GetTickCount();
    std::vector<tagMissingChannel> missing;
    for (int w = 0; w < n && m_pPanel; ++w) {
        const int pane = static_cast<int>(m_pPanel->m_VideoCtrl.GetWndHandle(w));
        // Windows past the scheme's slots, like empty slots, queue nothing, but they still count
        // towards the layout.
        CSchemeWindow* window = w < kSchemeWindowSlots ? task.m_Windows[w] : nullptr;
        if (!window)
            continue;
        std::vector<tagResolvedEntry> entries;
        for (XMLChannel* entry = window->GetFirstChannel(); entry; entry = window->GetNextChannel()) {
            entries.push_back(Resolve(directory, *entry));
            // The notice numbers windows from 1, so a missing channel in w = 2 is told as window
            // 3. The entry stays in the list handed to BuildRotationJobs.
            if (!entries.back().resolves)
                missing.push_back({w + 1, entry->id});
        }
        for (const tagVideoRequest& job : BuildRotationJobs(entries, t0, pane))
            if (queue)
                queue->Append(job);
    }
    if (m_pPanel)
        m_pPanel->ApplyLayoutW(std::max(n, 1));
    return missing;
}

void CBottomToolDlg::TellMissingChannels(const CString& task, const std::vector<tagMissingChannel>& missing,
                                         bool afterTick)
{
    // insert reports false for a name already in the set, so each task is told once until
    // m_MissingTold is cleared by a new start. The empty test comes first so that a task with
    // nothing missing is not marked as told.
    if (missing.empty() || !m_MissingTold.insert(AnsiName(task)).second)
        return;
    const CString text = MissingChannelsNotice(task, missing, LangText(L"They are skipped while the task runs."));
    if (!afterTick) {
        MessageBox(text, LangText(L"System Prompt"), MB_OK | MB_ICONWARNING);
        return;
    }
    // A box inside the timer's tick would run the program's other work
    // under it while the tick's own is half done.
    m_MissingToTell.push_back(text);
    PostMessage(WM_KAVO_MISSING_CHANNELS);
}

LRESULT CBottomToolDlg::OnMissingChannels(WPARAM, LPARAM)
{
    // The list is taken out before the first box opens: a box runs its own message loop, in which
    // a schedule tick may add to m_MissingToTell, and looping over the member itself would then
    // break.
    for (const CString& text : std::exchange(m_MissingToTell, {}))
        MessageBox(text, LangText(L"System Prompt"), MB_OK | MB_ICONWARNING);
    return 0;
}

// Replaces whatever runs with the named task. An unknown name changes nothing. Callers deal with
// the schedule timer and the menu pause before they come here, because neither is touched below.
void CBottomToolDlg::PutTaskOnGrid(const CString& name, bool history)
{
    CMonitorScheme* scheme = PlanScheme();
    CSchemeTask* task = scheme ? scheme->FindTask(AnsiName(name).c_str()) : nullptr;
    if (!task) {
        // A task that is gone leaves whatever runs as it is.
        LogLine(L"Task not found: " + name);
        return;
    }
    const int taskId = task->id;
    if (CCommonData* context = CCommonData::PeekInstance())
        context->HideAllPopups();
    m_bNothingRunning = 0;
    // The old task is released and stopped while m_strCurrentTask still names it; storing the new
    // name first would stop the wrong one.
    MarkTaskWindows(kMarkRelease);
    if (CVideoRequestQueue* queue = Queue())
        RequestStopTask(Module(), m_strCurrentTask, *queue);
    m_TaskDlg.m_strRunningTask = name;
    // A task started on its own ends any plan, so the plan names go from both dialogs and from the
    // schedule.
    m_TaskDlg.m_strRunningPlan.Empty();
    m_PlanDlg.m_strRunningPlan.Empty();
    m_strFollowedPlan.Empty();
    m_strCurrentTask = name;
    RequestOpenTask(Module(), name);
    // Has to follow the new names, as taking the windows looks up the running task by them.
    MarkTaskWindows(kMarkTake);
    const std::vector<tagMissingChannel> missing = StartTaskOnGrid(*task, true);
    if (history)
        AddHistory(name, kHistoryTask, taskId);
    // Cleared so that a fresh start tells the missing channels again, even for a task told before.
    m_MissingTold.clear();
    TellMissingChannels(name, missing, false);
}

bool CBottomToolDlg::TaskRefused(const CString& name)
{
    // While a deletion is under way every task is refused, not just the one being deleted.
    if (m_TaskDlg.m_bDeleting || m_TaskDlg.m_strEditingTask == name) {
        Prompt(L"The Task can't running!");
        return true;
    }
    return false;
}

bool CBottomToolDlg::PlanRefused(const CString& name)
{
    if (m_PlanDlg.m_bDeleting || m_PlanDlg.m_strEditingPlan == name) {
        Prompt(L"The Plan can't running!");
        return true;
    }
    CMonitorScheme* scheme = PlanScheme();
    CSchemePlan* plan = scheme ? scheme->FindPlan(AnsiName(name).c_str()) : nullptr;
    // A plan is refused as well when any of its slots uses the task now being edited. Slots hold
    // task ids, so the edited name is looked up first.
    if (plan && !m_TaskDlg.m_strEditingTask.IsEmpty()) {
        CSchemeTask* modified = scheme->FindTask(AnsiName(m_TaskDlg.m_strEditingTask).c_str());
        for (CSchemePlanItem* item = plan->GetFirstItem(); item && modified; item = plan->GetNextItem()) {
            if (item->taskId == modified->id) {
                Prompt(L"The Plan can't running 1!");
                return true;
            }
        }
    }
    return false;
}

// Clears the running names of tasks and plans whatever stopPlan says; the flag only decides
// whether the module is also asked to stop the plan. The schedule timer is not touched here, so
// callers kill it first, or a later tick would still fire.
void CBottomToolDlg::StopAll(bool stopPlan)
{
    if (stopPlan)
        RequestStopPlan(Module(), m_PlanDlg.m_strRunningPlan);
    MarkTaskWindows(kMarkRelease);
    if (CVideoRequestQueue* queue = Queue())
        RequestStopTask(Module(), m_strCurrentTask, *queue);
    m_strCurrentTask.Empty();
    m_TaskDlg.m_strRunningPlan.Empty();
    m_PlanDlg.m_strRunningPlan.Empty();
    m_strFollowedPlan.Empty();
    m_TaskDlg.m_strRunningTask.Empty();
    m_bNothingRunning = 1;
}

void CBottomToolDlg::OnTaskCommand(UINT nID)
{
    // The subtraction is unsigned: a command below the first id wraps to a huge number and fails
    // the range test with those past the end. With the first id at 100, command 102 means entry 2.
    const std::size_t n = nID - ID_MONITOR_FIRST_TASK;
    if (IsBusy() || n >= m_TaskNames.size())
        return;
    const CString name = WideName(m_TaskNames[n]);
    if (TaskRefused(name))
        return;
    ClearMenuPause(m_Pause);
    KillScheduleTimer();
    // Picking the task that already runs stops it; picking another replaces it.
    if (name == m_TaskDlg.m_strRunningTask)
        StopAll(false);
    else
        PutTaskOnGrid(name, true);
}

void CBottomToolDlg::OnPlanCommand(UINT nID)
{
    const std::size_t n = nID - ID_MONITOR_FIRST_PLAN;
    if (IsBusy() || n >= m_PlanNames.size())
        return;
    const CString name = WideName(m_PlanNames[n]);
    if (PlanRefused(name))
        return;
    ClearMenuPause(m_Pause);
    KillScheduleTimer();
    // Choosing the running plan again stops it. The timer is already dead by now, so no tick can
    // reopen a task.
    if (name == m_PlanDlg.m_strRunningPlan) {
        StopAll(true);
        return;
    }
    CMonitorScheme* scheme = PlanScheme();
    CSchemePlan* plan = scheme ? scheme->FindPlan(m_PlanNames[n].c_str()) : nullptr;
    if (CCommonData* context = CCommonData::PeekInstance())
        context->HideAllPopups();
    // A plan no longer in the scheme goes into the history with id 0.
    AddHistory(name, kHistoryPlan, plan ? plan->id : 0);
    RequestStopPlan(Module(), m_PlanDlg.m_strRunningPlan);
    MarkTaskWindows(kMarkRelease);
    if (CVideoRequestQueue* queue = Queue())
        RequestStopTask(Module(), m_strCurrentTask, *queue);
    // Left empty so that the first tick sees a different name and opens the slot's task. No task
    // is put on the grid here.
    m_strCurrentTask.Empty();
    m_TaskDlg.m_strRunningTask.Empty();
    m_strFollowedPlan = name;
    m_TaskDlg.m_strRunningPlan = name;
    m_PlanDlg.m_strRunningPlan = name;
    m_bNothingRunning = 0;
    m_MissingTold.clear();
    RequestStartPlan(Module(), name);
    SetScheduleTimer();
}

// Works out which slot of the followed plan covers the present time and switches the grid when its
// task differs from the current one. With no plan, no slots or no slot chosen, what runs is left
// alone.
void CBottomToolDlg::OnScheduleTick()
{
    CMonitorScheme* scheme = PlanScheme();
    CSchemePlan* plan = scheme ? scheme->FindPlan(AnsiName(m_strFollowedPlan).c_str()) : nullptr;
    if (!plan || plan->GetItemCount() == 0)
        return;
    std::vector<int> taskIds;
    std::vector<int> startMinutes;
    for (CSchemePlanItem* item = plan->GetFirstItem(); item; item = plan->GetNextItem()) {
        taskIds.push_back(item->taskId);
        startMinutes.push_back(StartMinute(item->beginTime));
    }
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // Slot starts go in as minutes of the day but the present time as seconds: 08:30:15 is passed
    // as 30615.
    const tagSlotChoice choice = ChooseCurrentSlot(startMinutes, now.wHour * 3600 + now.wMinute * 60 + now.wSecond);
    if (choice.index < 0)
        return;
    CSchemeTask* task = scheme->FindTaskById(taskIds[choice.index]);
    if (!task) {
        // The slot's task was deleted: what runs keeps running.
        return;
    }
    const CString name = WideName(std::string(task->name, strnlen(task->name, sizeof task->name)));
    // Without this test every tick would stop and restart the same task.
    if (name == m_strCurrentTask)
        return;
    MarkTaskWindows(kMarkRelease);
    if (CVideoRequestQueue* queue = Queue())
        RequestStopTask(Module(), m_strCurrentTask, *queue);
    // Only m_strCurrentTask changes; m_strRunningTask stays empty while a plan runs, and that is
    // how the two kinds of start are told apart.
    m_strCurrentTask = name;
    RequestOpenTask(Module(), name);
    MarkTaskWindows(kMarkTake);
    // The screen count cap applies only when the choice is marked beforeFirst. The last argument
    // has any notice posted, not shown inside the tick.
    TellMissingChannels(name, StartTaskOnGrid(*task, choice.beforeFirst), true);
}

void CBottomToolDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == kScheduleTimer) {
        OnScheduleTick();
        return;
    }
    CDialog::OnTimer(nIDEvent);
}

// Carries out what the pause rules decided; any action other than pause or resume does nothing.
// The menus are rebuilt only when the request reports success.
void CBottomToolDlg::ApplyPause(PauseAction action)
{
    const bool planRuns = !m_PlanDlg.m_strRunningPlan.IsEmpty();
    CVideoRequestQueue* queue = Queue();
    if (action == PAUSE_TASK) {
        // While a plan is paused its timer must rest too, or the next slot would open another
        // task. A resume starts it again.
        if (planRuns)
            KillScheduleTimer();
        if (queue && RequestPauseTask(Module(), m_strCurrentTask, *queue))
            RefreshTaskPlanMenus();
    } else if (action == RESUME_TASK) {
        if (planRuns)
            SetScheduleTimer();
        if (queue && RequestResumeTask(Module(), m_strCurrentTask, *queue))
            RefreshTaskPlanMenus();
    }
}

void CBottomToolDlg::OnPauseTaskPlan()
{
    if (!IsBusy())
        SwitchMenuPause();
}

// Popups are hidden only when this press resumes, so the state is read before ToggleMenuPause
// changes it.
void CBottomToolDlg::SwitchMenuPause()
{
    if (m_Pause.paused)
        if (CCommonData* context = CCommonData::PeekInstance())
            context->HideAllPopups();
    ApplyPause(ToggleMenuPause(m_Pause));
}

LRESULT CBottomToolDlg::OnHoldMessage(WPARAM, LPARAM)
{
    // One handler serves several messages and receives only their parameters, so the message
    // number is taken from the one being dispatched.
    const MSG* current = GetCurrentMessage();
    const UINT message = current ? current->message : 0;
    // The PTZ panel went away: it ends its tour and the picture modes.
    if (message == WM_KAVO_PTZ_RELEASED)
        if (CCommonData* context = CCommonData::PeekInstance())
            if (auto* ptz = dynamic_cast<IPTZControlBottomTarget*>(context->GetWindow(SLOT_PTZ_CONTROL)))
                ptz->OnPanelHidden();
    if (IsBusy())
        return 1;
    // PTZ, keypad and talk each have a hold of their own, set by one message and released by its
    // counterpart. The pause rules turn the change into an action for ApplyPause.
    switch (message) {
    case WM_KAVO_BOTTOM_PTZ_NOTICE:
        ApplyPause(SetPauseHold(m_Pause, HOLD_PTZ));
        break;
    case WM_KAVO_KEYPAD_SHOWN:
        ApplyPause(SetPauseHold(m_Pause, HOLD_KEYPAD));
        break;
    case WM_KAVO_TALK_STARTED:
        ApplyPause(SetPauseHold(m_Pause, HOLD_TALK));
        break;
    case WM_KAVO_PTZ_RELEASED:
        ApplyPause(ReleasePauseHold(m_Pause, HOLD_PTZ));
        break;
    case WM_KAVO_KEYPAD_HIDDEN:
        ApplyPause(ReleasePauseHold(m_Pause, HOLD_KEYPAD));
        break;
    case WM_KAVO_TALK_ENDED:
        ApplyPause(ReleasePauseHold(m_Pause, HOLD_TALK));
        break;
    default:
        break;
    }
    return 1;
}

// Action 0 starts a task that is not running, 1 switches the pause of the running one and 2 stops
// it. Other pairings, such as 2 for a task not running, only rebuild the menus.
void CBottomToolDlg::RunTaskFromBoard(int action, int taskId)
{
    IBottomToolApp* app = BottomToolApp();
    if (!m_bReady || !app)
        return;
    // The id is looked up in the scheme, so the plan file has to be loaded by then.
    if (!app->IsPlanLoaded())
        app->LoadPlanFile();
    CSchemeTask* task = app->GetPlanScheme().FindTaskById(taskId);
    if (IsBusy() || !task)
        return;
    const CString name = WideName(std::string(task->name, strnlen(task->name, sizeof task->name)));
    if (name == m_TaskDlg.m_strRunningTask) {
        if (action == 1) {
            SwitchMenuPause();
        } else if (action == 2) {
            KillScheduleTimer();
            StopAll(false);
        }
    } else if (action == 0) {
        if (TaskRefused(name))
            return;
        ClearMenuPause(m_Pause);
        KillScheduleTimer();
        PutTaskOnGrid(name, false);
    }
    RefreshTaskPlanMenus();
}

// Starts by id and name together: the entry is found by name and must carry the same id, so one
// deleted and made again under the old name is not started. No history is written here; that is
// left to the caller.
void CBottomToolDlg::StartTaskOrPlan(int id, const CString& name, int plan)
{
    CMonitorScheme* scheme = PlanScheme();
    if (IsBusy() || !scheme)
        return;
    const std::string ansi = AnsiName(name);
    if (plan) {
        CSchemePlan* item = scheme->FindPlan(ansi.c_str());
        if (!item || item->id != id || PlanRefused(name) || name == m_PlanDlg.m_strRunningPlan)
            return;
        ClearMenuPause(m_Pause);
        KillScheduleTimer();
        if (CCommonData* context = CCommonData::PeekInstance())
            context->HideAllPopups();
        m_strFollowedPlan = name;
        // As with a task, the old one is released and stopped before its name is cleared.
        MarkTaskWindows(kMarkRelease);
        if (CVideoRequestQueue* queue = Queue())
            RequestStopTask(Module(), m_strCurrentTask, *queue);
        m_strCurrentTask.Empty();
        m_TaskDlg.m_strRunningTask.Empty();
        m_TaskDlg.m_strRunningPlan = name;
        m_PlanDlg.m_strRunningPlan = name;
        m_bNothingRunning = 0;
        m_MissingTold.clear();
        SetScheduleTimer();
        return;
    }
    CSchemeTask* task = scheme->FindTask(ansi.c_str());
    if (!task || task->id != id || TaskRefused(name))
        return;
    ClearMenuPause(m_Pause);
    KillScheduleTimer();
    // A task already on the grid is not restarted; only the pause and the timer were reset above.
    if (name != m_TaskDlg.m_strRunningTask)
        PutTaskOnGrid(name, false);
    RefreshTaskPlanMenus();
}

void CBottomToolDlg::StopTaskFromPanel()
{
    if (IsBusy())
        return;
    // The timer goes first, so a running plan cannot put its task back after the stop.
    KillScheduleTimer();
    StopAll(false);
    RefreshTaskPlanMenus();
}

// Rebuilds the task and plan part of the menu from the scheme, and the name lists that turn a menu
// command back into a name. Call it after a change of the scheme, the running names or the pause.
void CBottomToolDlg::RefreshTaskPlanMenus()
{
    CMenu* popup = m_TaskMenu.GetSubMenu(0);
    if (!popup)
        return;
    // The entry names what a click will do, so it reads "Resume" while paused.
    popup->ModifyMenu(ID_MONITOR_PAUSE, MF_BYCOMMAND | MF_STRING, ID_MONITOR_PAUSE,
                      LangText(m_Pause.paused ? L"Resume" : L"Pause"));
    popup->EnableMenuItem(ID_MONITOR_PAUSE, MF_BYCOMMAND | (m_bNothingRunning ? MF_GRAYED : MF_ENABLED));
    // The first five entries are fixed. Deleting at position 5 moves the rest up, so the same
    // position is removed until five are left.
    while (popup->GetMenuItemCount() > 5)
        popup->DeleteMenu(5, MF_BYPOSITION);
    m_TaskNames.clear();
    m_PlanNames.clear();
    CMonitorScheme* scheme = PlanScheme();
    if (!scheme)
        return;

    std::vector<tagMenuItemSource> tasks;
    for (CSchemeTask* task = scheme->GetFirstTask(); task; task = scheme->GetNextTask())
        tasks.push_back(tagMenuItemSource{task->id, std::string(task->name, strnlen(task->name, sizeof task->name))});
    const auto taskRows = BuildMenuRows(std::move(tasks), ID_MONITOR_FIRST_TASK, ID_MONITOR_LAST_TASK,
                                       AnsiName(m_TaskDlg.m_strRunningTask));
    if (!taskRows.empty())
        popup->AppendMenu(MF_SEPARATOR);
    for (const tagMenuRow& row : taskRows) {
        popup->AppendMenu(MF_STRING | (row.checked ? MF_CHECKED : MF_UNCHECKED), row.command, WideName(row.text));
        // Kept in row order, because OnTaskCommand uses the command's distance from the first id
        // as the index here. A row shown without its name stored would shift every later one.
        m_TaskNames.push_back(row.name);
    }

    std::vector<tagMenuItemSource> plans;
    for (CSchemePlan* plan = scheme->GetFirstPlan(); plan; plan = scheme->GetNextPlan())
        plans.push_back(tagMenuItemSource{plan->id, std::string(plan->name, strnlen(plan->name, sizeof plan->name))});
    const auto planRows = BuildMenuRows(std::move(plans), ID_MONITOR_FIRST_PLAN, ID_MONITOR_LAST_PLAN,
                                       AnsiName(m_TaskDlg.m_strRunningPlan));
    if (!planRows.empty())
        popup->AppendMenu(MF_SEPARATOR);
    for (const tagMenuRow& row : planRows) {
        popup->AppendMenu(MF_STRING | (row.checked ? MF_CHECKED : MF_UNCHECKED), row.command, WideName(row.text));
        // The same pairing holds for plans, with OnPlanCommand and its own id range.
        m_PlanNames.push_back(row.name);
    }
    if (CMonitorDlg* panel = m_pPanel ? m_pPanel->GetMonitorDlg() : nullptr; panel && panel->GetSafeHwnd())
        panel->SetPauseText(m_Pause.paused, m_bNothingRunning);
}

// Runs once the login is through: restores the panel's saved state, has the login logged, then
// starts the task or plan to be resumed. m_bReady is set first, as the task menu and the board
// refuse to work until then.
void CBottomToolDlg::OnLoginReady()
{
    IBottomToolApp* app = BottomToolApp();
    m_bReady = 1;
    if (m_pPanel)
        m_pPanel->LoadSavedMonitorState();
    if (!app)
        return;
    const CString folder = ContextProgramFolder() + L"log";
    // The result is not checked: the call simply fails when the folder is already there.
    CreateDirectoryW(folder, nullptr);
    const CString server = app->GetLoginServer();
    const CString user = app->GetLoginUser();
    tagLogicMsg request = MakeLogicMsg(DORVAN_LOG_LOGIN);
    const CString path = folder + L"/" + SafeFileName(server) + L".lts";
    // The path is narrowed with ToNarrow's default code page, while the log line below is passed
    // as UTF-8.
    request.SetPathText(kavo::ToNarrow(std::wstring_view(path.GetString(), path.GetLength())));
    const CString line = LangText(L"Login in the system") + L" " + LangText(L"ServerIP:") + server + L" " +
                         LangText(L"UserName:") + user;
    request.SetLongText(kavo::ToNarrow(std::wstring_view(line.GetString(), line.GetLength()), CP_UTF8));
    if (IDorvan* module = Module())
        module->PostRequest(&request);

    CString name;
    int id = 0;
    int plan = 0;
    // With the login state option on, the saved task is taken, or the saved plan when the task id
    // is 0. Otherwise the configured automatic task is used, and plan stays 0.
    if (app->GetLoginStateOption() != 0 && m_pPanel) {
        name = m_pPanel->m_SavedState.taskName;
        id = m_pPanel->m_SavedState.taskId;
        if (id == 0) {
            name = m_pPanel->m_SavedState.planName;
            id = m_pPanel->m_SavedState.planId;
            plan = 1;
        }
    } else {
        name = app->GetAutoTaskName();
        id = app->GetAutoTaskId();
    }
    // An id of 0 means there is nothing to start.
    if (id == 0)
        return;
    // StartTaskOrPlan looks the name up in the scheme and does not load the file itself.
    if (!app->IsPlanLoaded())
        app->LoadPlanFile();
    RefreshTaskPlanMenus();
    StartTaskOrPlan(id, name, plan);
    // StartTaskOrPlan starts a task with its history switched off, so this is the only entry
    // written for the login start.
    AddHistory(name, plan ? kHistoryPlan : kHistoryTask, id);
}
