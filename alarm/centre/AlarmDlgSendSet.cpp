/*
 * Builds a task in a monitor scheme from what plays in the alarm window's panes, one scheme window
 * for each pane sent. SendToMatrix either gathers the playing panes or follows the plan that
 * PlanAlarmSendSet makes from scope, method and the current pane. FillSendWindow then looks up
 * what plays in a pane and adds its channel to the scheme window.
 */
#include "alarm/centre/AlarmDlg.h"

#include "alarm/centre/AlarmTvWallRules.h"
#include "core/context/CommonData.h"
#include "organisation/model/FLChannel.h"
#include "organisation/model/FLDevice.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/DorvanRecords.h"
#include "platform/win/WinUser.h"
#include "schemes/MonitorScheme.h"
#include "schemes/SchemeTask.h"
#include "schemes/SchemeWindow.h"
#include "schemes/XMLChannel.h"

#include <cstdlib>
#include <string_view>

namespace {

constexpr int kAlarmPanes = 4;
constexpr int kGetCurWnd = 19;
constexpr int kSendTimeSpan = 10;
constexpr const char* kSendTaskName = "sendtomatrix";

// Puts what plays in the pane into the window; false when nothing does or
// its device or channel is gone.
bool FillSendWindow(COrganizationDirectory& directory, int paneHandle, CSchemeWindow* window)
{
    tagPlayInfo playing{};
    if (window == nullptr || paneHandle == 0 || directory.FindPlayingInfo(paneHandle, &playing) != 0)
        return false;
    CFLDevice* device = directory.FindDevice(playing.deviceId);
    if (device == nullptr)
        return false;
    int id = 0;
    // An IPC has no channel record to take an id from, so the number in its device id is used:
    // "17" gives 17.
    if (std::string_view(device->deviceType) == "IPC") {
        id = std::atoi(device->deviceId);
    } else {
        CFLChannel* channel = directory.FindChannel(device, playing.channel);
        if (channel == nullptr)
            return false;
        id = channel->channelId;
    }
    XMLChannel* added = window->AddChannel(id, 0, kSendTimeSpan, -1, VendorCode(device->manufacturer));
    if (added == nullptr)
        return false;
    added->SetDeviceId(device->deviceId);
    added->no = playing.channel;
    return true;
}

} // namespace

int CAlarmDlg::GetFirstVisiblePane()
{
    for (int pane = 0; pane < kAlarmPanes; ++pane) {
        const HWND window = HWND::FromValue(AlarmPaneHandle(pane));
        // A hidden pane may be shrunk instead of destroyed, so a pane counts as visible only when
        // its client area is wider than one pixel.
        CRect client;
        if (window && ::GetClientRect(window, &client) && client.Width() > 1)
            return pane;
    }
    return -1;
}

// Gives 1 when there was something to put in, -1 when the task was made without content, and 0
// when the directory, the plan or the task failed.
int CAlarmDlg::SendToMatrix(CMonitorScheme& scheme, int scope, int method)
{
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    if (directory == nullptr)
        return 0;
    if (scope == kSendScopeShown) {
        std::vector<int> playing;
        for (int pane = 0; pane < kAlarmPanes; ++pane) {
            tagPlayInfo entry{};
            const int handle = AlarmPaneHandle(pane);
            if (handle != 0 && directory->FindPlayingInfo(handle, &entry) == 0)
                playing.push_back(handle);
        }
        // Playing panes are packed without gaps: if panes 0 and 2 play, the task has two windows
        // and pane 2 goes into window 1. If none plays, the task keeps the present layout of one
        // or four empty windows.
        const int count = !playing.empty() ? static_cast<int>(playing.size()) : (m_singlePane ? 1 : kAlarmPanes);
        CSchemeTask* task = scheme.AddTask(kSendTaskName, count);
        if (task == nullptr || task->SetWindowCount(count) != 0)
            return 0;
        for (size_t k = 0; k < playing.size() && k < kSchemeWindowSlots; ++k)
            FillSendWindow(*directory, playing[k], task->m_Windows[k]);
        return playing.empty() ? -1 : 1;
    }
    const int current =
        m_alarmVideo.GetSafeHwnd() ? m_alarmVideo.InvokeHelper(kGetCurWnd, {}).Int() : -1;
    const tagSendSetPlan plan = PlanAlarmSendSet(scope, method, m_singlePane != 0, GetFirstVisiblePane(), current);
    if (!plan.valid)
        return 0;
    CSchemeTask* task = scheme.AddTask(kSendTaskName, plan.windowCount);
    if (task == nullptr || task->SetWindowCount(plan.windowCount) != 0)
        return 0;
    if (plan.firstWindow >= plan.windowCount)
        return -1;
    bool added = false;
    // FillSendWindow stands before the || so that it runs for each window; with added first, the
    // filling would stop after one success. With firstPane 2 and firstWindow 1, window 1 gets pane
    // 2 and window 2 gets pane 3.
    for (int j = plan.firstWindow; j < plan.windowCount && j < kSchemeWindowSlots; ++j)
        added = FillSendWindow(*directory, AlarmPaneHandle(plan.firstPane + j - plan.firstWindow),
                               task->m_Windows[j]) ||
                added;
    return added ? 1 : -1;
}
