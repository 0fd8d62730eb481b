/*
 * Saves what the live windows play, brings it back after login and closes the streams of a window.
 * SaveMonitorState writes the running task or plan, the layout and the channels the user opened
 * into the state scheme; LoadSavedMonitorState reads them into m_SavedState. Reopening depends on
 * the history panel: until it has loaded, ReopenLastVideos and ReopenDeviceVideos just mark it as
 * pending, and afterwards they queue the requests and restore the layout. Opening and closing go
 * through the video request queue, so these methods do not wait for the device.
 */
#include "liveview/ManageDlg.h"

#include "core/context/CommonData.h"
#include "core/events/VideoRequestQueue.h"
#include "core/roles/BottomToolTargets.h"
#include "liveview/BottomToolDlg.h"
#include "liveview/PTZControlDlg.h"
#include "liveview/SplitLayouts.h"
#include "organisation/favourites/UserHistoryDlg.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/SourceAccess.h"
#include "platform/win/CodePage.h"
#include "schemes/MonitorScheme.h"

#include <cstring>
#include <string>

namespace {

// Works also for a field filled to its last byte without a terminator, where a plain string copy
// would read on past it.
std::string Field(const char* text, std::size_t size)
{
    return std::string(text, strnlen(text, size));
}

// Null while the history window does not exist. The reopen methods then return without leaving a
// pending mark, as there is nothing to hold it.
CUserHistoryDlg* History()
{
    CCommonData* context = CCommonData::PeekInstance();
    CWnd* window = context ? context->GetWindow(SLOT_USER_HISTORY) : nullptr;
    return window && window->GetSafeHwnd() ? dynamic_cast<CUserHistoryDlg*>(window) : nullptr;
}

} // namespace

void CManageDlg::CloseWndStreams(int index)
{
    const PaneHandle pane = m_VideoCtrl.GetWndHandle(index);
    COrganizationDirectory* directory = Directory();
    CVideoRequestQueue* queue = GetVideoRequestQueue(CCommonData::PeekInstance());
    // Without a queue or directory nothing is touched, so a pane is not set idle when its streams
    // cannot be asked to close.
    if (!pane || !directory || !queue)
        return;
    if (m_pPtzControl && m_pPtzControl->GetSafeHwnd())
        m_pPtzControl->OnWndVideoClosed(static_cast<uint32_t>(pane));
    // The pane goes idle at once, before the device has answered the close jobs queued below.
    m_VideoCtrl.SetWndIdle(index, TRUE);
    if (m_bZoomMode) {
        ReleaseFromZoom(index);
        m_VideoCtrl.SetWndPositioning(index, 0);
    }
    // The close jobs go in back to back, with no pause between them: the
    // queue's worker takes one job per 5 ms cycle, so they reach the device
    // service 5 ms apart anyway, and a pause here would hold the interface
    // thread (a second and more when all 100 windows close).
    std::vector<tagPlayInfo> entries;
    directory->GetWndPlayInfo(static_cast<int>(pane), entries);
    for (const tagPlayInfo& entry : entries) {
        tagVideoRequest job{};
        job.kind = 1;
        // Phase 0 asks for a close; QueueReopen sets 1 to open.
        job.phase = 0;
        job.priority = 1;
        job.windowKey = static_cast<int>(pane);
        // The whole field is copied, so entry.deviceId must be at least as long as job.deviceId.
        std::memcpy(job.deviceId, entry.deviceId, sizeof job.deviceId);
        job.channel = entry.channel;
        queue->Append(job);
    }
}

void CManageDlg::SaveMonitorState()
{
    auto* app = BottomToolApp();
    COrganizationDirectory* directory = Directory();
    if (!app)
        return;
    tagMonitorStateHeader header;
    header.firstWindow = GetFirstVisibleWnd();
    header.layout = m_nWndsInLayout;
    if (CBottomToolDlg* bar = m_pBottomBar.get()) {
        CMonitorScheme& plans = app->GetPlanScheme();
        const std::string task = AnsiName(bar->m_TaskDlg.m_strRunningTask);
        const std::string plan = AnsiName(bar->m_PlanDlg.m_strRunningPlan);
        // A task goes before a plan: if both run, the task is saved. A task name that is not found
        // in the plan scheme still lets the running plan be saved. With neither, the header keeps
        // just the first window and the layout set above.
        if (CSchemeTask* found = task.empty() ? nullptr : plans.FindTask(task.c_str())) {
            header = {task, MONITOR_STATE_TASK, found->id, header.firstWindow, header.layout};
        } else if (CSchemePlan* running = plan.empty() ? nullptr : plans.FindPlan(plan.c_str())) {
            header = {plan, MONITOR_STATE_PLAN, running->id, header.firstWindow, header.layout};
        }
    }

    // One list for each window, also for a window that plays nothing: the position in this vector
    // is the window's number.
    std::vector<std::vector<tagSavedChannel>> windows(kSavedWindows);
    for (int i = 0; i < kSavedWindows && directory; ++i) {
        const PaneHandle pane = m_VideoCtrl.GetWndHandle(i);
        std::vector<tagPlayInfo> entries;
        if (!pane || directory->GetWndPlayInfo(static_cast<int>(pane), entries) != 0)
            continue;
        // Only streams the user opened: a tour's or task's come back with it.
        for (const tagPlayInfo& entry : entries) {
            if (entry.state != 1 || entry.priority != 1)
                continue;
            const std::string deviceId = Field(entry.deviceId, sizeof entry.deviceId);
            CFLDevice* device = directory->FindDevice(deviceId.c_str());
            if (!device)
                continue;
            tagSavedChannel saved;
            // An IPC is saved under its device id, so the text "1234" becomes 1234; any other
            // device is saved under the id of the channel. A stream whose device or channel is not
            // in the directory is left out.
            if (Field(device->deviceType, sizeof device->deviceType) == "IPC") {
                saved.id = std::atoi(deviceId.c_str());
            } else {
                CFLChannel* channel = directory->FindChannel(device, entry.channel);
                if (!channel)
                    continue;
                saved.id = channel->channelId;
            }
            saved.deviceId = deviceId;
            saved.channel = entry.channel;
            windows[i].push_back(std::move(saved));
        }
    }
    CMonitorScheme& scheme = app->GetStateScheme();
    WriteMonitorState(scheme, header, windows);
    app->SaveStateScheme(0);
    app->SaveStateScheme(1);
}

void CManageDlg::LoadSavedMonitorState()
{
    auto* app = BottomToolApp();
    if (!app)
        return;
    const int option = app->GetLoginStateOption();
    // With option 0 no state is read, and this call reopens nothing.
    if (option == 0)
        return;
    app->LoadStateScheme(option);
    ReadMonitorState(app->GetStateScheme(), m_SavedState);
    // The history panel loads at login, before this first organisation load
    // fills the map: it has no reason left to ask, so the saved windows are
    // reopened now (or as soon as the history has loaded).
    ReopenLastVideos();
}

// The result tells whether a request was queued, not whether the video opened. The callers use it
// to decide if the saved layout is worth restoring.
bool CManageDlg::QueueReopen(int index, const tagSavedChannel& saved)
{
    CVideoRequestQueue* queue = GetVideoRequestQueue(CCommonData::PeekInstance());
    COrganizationDirectory* directory = Directory();
    CFLDevice* device = directory ? directory->FindDevice(saved.deviceId.c_str()) : nullptr;
    // A saved pane of a channel he is not granted stays empty and enters no
    // history of his; a device gone from the organisation is asked for anyway.
    if (!queue || (device && !CSourceAccess::LiveStream(*device, saved.channel)))
        return false;
    tagVideoRequest job{};
    job.kind = 1;
    job.phase = 1;
    job.priority = 1;
    job.windowKey = static_cast<int>(m_VideoCtrl.GetWndHandle(index));
    kavo::CopyNarrowToField(job.deviceId, sizeof job.deviceId, saved.deviceId);
    job.channel = saved.channel;
    job.stream = saved.subStream;
    queue->Append(job);

    CUserHistoryDlg* history = History();
    // The request is already queued here, so a missing history panel or an unknown device costs
    // only the history entry and the result stays true.
    if (!history || !device)
        return true;
    if (Field(device->deviceType, sizeof device->deviceType) == "IPC")
        history->AddHistory(device);
    else if (CFLChannel* channel = directory->FindChannel(device, saved.channel))
        history->AddHistory(channel);
    return true;
}

// The order matters: the saved window is selected while all kMaxWindows windows are laid out, and
// the saved split is applied last.
void CManageDlg::RestoreSavedLayout()
{
    ApplyLayout(kMaxWindows, 0);
    SelectWnd(m_SavedState.firstWindow);
    OnSplitLayout(LayoutCommandOfSaved(m_SavedState.layout));
}

void CManageDlg::ReopenLastVideos()
{
    CUserHistoryDlg* history = History();
    if (!history)
        return;
    if (!history->m_bLoaded) {
        history->m_bReopenPending = true;
        return;
    }
    bool queued = false;
    for (const auto& [index, list] : m_SavedState.reopen) {
        if (list.empty())
            continue;
        // QueueReopen stands before the || so that it runs for each window; the other way round,
        // the first success would keep the later windows from being asked for. Of several channels
        // saved for a window, the first is reopened.
        queued = QueueReopen(index, list.front()) || queued;
    }
    if (queued)
        RestoreSavedLayout();
}

void CManageDlg::ReopenDeviceVideos(const char* deviceId)
{
    CUserHistoryDlg* history = History();
    if (!history || !deviceId)
        return;
    if (!history->m_bLoaded) {
        history->m_bReopenPending = true;
        return;
    }
    bool queued = false;
    for (auto it = m_SavedState.reopen.begin(); it != m_SavedState.reopen.end();) {
        if (!it->second.empty() && it->second.front().deviceId == deviceId) {
            queued = QueueReopen(it->first, it->second.front()) || queued;
            // The entry goes even if QueueReopen refused it, so a later call for the same device
            // does not ask again. erase returns the next entry, which is why the iterator is
            // advanced only in the other branch.
            it = m_SavedState.reopen.erase(it);
        } else {
            ++it;
        }
    }
    if (queued)
        RestoreSavedLayout();
}
