/*
 * Turns stream events into what the windows and the panels around them show. OnStreamEvent finds
 * the control and the window that own the event's pane and passes them to OnOpenResult,
 * OnStreamClosed or OnStreamStopped. Each handler first serves the panels that go with that kind
 * of control, then updates what the kinds have in common, such as the title and the state icons.
 * Panels are looked up in the window table at each use, so a missing one is skipped.
 * RefreshPlayingWnds sets the titles from the module's play list, without an event.
 */
#include "liveview/ManageDlg.h"

#include "core/context/CommonData.h"
#include "core/events/VideoRequestQueue.h"
#include "core/language/InitLanguage.h"
#include "core/roles/LiveViewTargets.h"
#include "liveview/PaneTitle.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/win/CodePage.h"

#include <cstring>
#include <string>

namespace {

// Values of arg1 in a DORVAN_STREAM_STATE event.
constexpr int kStatePaused = 1;
constexpr int kStateRunning = 2;
constexpr int kStateStopped = 3;

// A window of the window table in a role, when it exists.
template <class Role>
Role* Peer(WindowSlot slot)
{
    CCommonData* context = CCommonData::PeekInstance();
    CWnd* window = context ? context->GetWindow(slot) : nullptr;
    // The handle is tested before the cast, so an object whose window has been destroyed counts as
    // absent.
    return window && window->GetSafeHwnd() ? dynamic_cast<Role*>(window) : nullptr;
}

// The device state list whenever it exists, shown or not: a channel that
// starts playing while the list is hidden shows its rate once it is opened.
IDeviceStateLiveTarget* DeviceStateList()
{
    return Peer<IDeviceStateLiveTarget>(SLOT_DEVICE_STATE);
}

bool HasLogLine(int kind)
{
    // This relies on the order of the VIDEO_CTRL_ values: a kind added between these two would be
    // logged as well. UpdateWndTitle uses the same range.
    return kind >= VIDEO_CTRL_PANEL && kind <= VIDEO_CTRL_MAP_FULL;
}

template <size_t N>
CString NodeText(const char (&field)[N])
{
    return CString(kavo::ToWide(std::string_view(field, strnlen(field, N))).c_str());
}

} // namespace

void CManageDlg::MarkIdle(CVideowindowctrl1* ctrl, int kind, int index, BOOL idle, bool repaint)
{
    // Only the panel and alarm controls are addressed by window index; for the other kinds the
    // flag goes to window 0, whatever index the pane was found at.
    const int window = kind == VIDEO_CTRL_PANEL || kind == VIDEO_CTRL_ALARM ? index : 0;
    ctrl->SetWndIdle(window, idle);
    if (repaint)
        ctrl->RefreshWnd(window);
}

void CManageDlg::OnStreamEvent(tagLogicMsg& record, int code)
{
    const auto pane = static_cast<PaneHandle>(record.GetInt(VideoField::kEventPane));
    int kind = VIDEO_CTRL_NONE;
    int index = -1;
    CVideowindowctrl1* ctrl = FindPaneOwner(pane, VIDEO_CTRL_ZOOM, &kind, &index);
    // An event for a pane that no control owns is dropped here, so the handlers can use ctrl
    // without a test.
    if (!ctrl)
        return;
    switch (code) {
    case DORVAN_OPEN_VIDEO:
        OnOpenResult(record, kind, index, ctrl);
        break;
    case DORVAN_STREAM_CLOSED:
        OnStreamClosed(record, kind, index, ctrl);
        break;
    // A close result and a stopped state share one handler, and the last argument tells them
    // apart: the close result is logged, can keep the picture and may re-send the window to the TV
    // wall.
    case DORVAN_CLOSE_VIDEO:
        OnStreamStopped(record, kind, index, ctrl, true);
        break;
    case DORVAN_STREAM_STATE:
        if (record.arg1 == kStateStopped)
            OnStreamStopped(record, kind, index, ctrl, false);
        else if (record.arg1 == kStateRunning)
            MarkIdle(ctrl, kind, index, FALSE, false);
        else if (record.arg1 == kStatePaused)
            ShowTextInWnd(static_cast<int>(pane), LangText(L"Pause video stream"));
        break;
    default:
        break;
    }
    // This comes after the handler, so the PTZ panel looks at the selected window when its idle
    // state has already been changed.
    if (kind == VIDEO_CTRL_PANEL && index == m_nSelectedWnd)
        NotifyPtzOfSelection();
}

void CManageDlg::OnOpenResult(tagLogicMsg& record, int kind, int index, CVideowindowctrl1* ctrl)
{
    const bool success = record.arg1 == 0;
    const auto pane = static_cast<PaneHandle>(record.GetInt(VideoField::kEventPane));
    // Held in a local so that the pointer from c_str() stays valid for all the calls below.
    const std::string deviceId = record.GetDeviceId();
    // A failed opening is logged too; its result in arg1 goes into the text.
    if (HasLogLine(kind))
        SendPlayLog(DORVAN_LOG_START_LIVE, record, kind, index);
    switch (kind) {
    case VIDEO_CTRL_PANEL:
        if (auto* tree = Peer<IDeviceTreeLiveTarget>(SLOT_DEVICE_TREE))
            tree->UpdateChannelIcon(record);
        if (auto* ptz = Peer<IPTZControlDlgRouting>(SLOT_PTZ_CONTROL))
            ptz->RefreshForCurrentWnd();
        if (success) {
            MarkIdle(ctrl, kind, index, FALSE, false);
        } else if (CVideoRequestQueue* queue = GetVideoRequestQueue(CCommonData::PeekInstance())) {
            // A tour does not count a window that failed to open as showing.
            queue->ClearActiveByKey(static_cast<int>(pane));
        }
        if (auto* remote = Peer<IRemoteDlgLiveTarget>(SLOT_REMOTE))
            remote->UpdateKeys();
        // The TV wall follows after a failed opening as well as after a successful one.
        FollowTvWall(index);
        break;
    case VIDEO_CTRL_MAP:
        if (!success)
            break;
        MarkIdle(ctrl, kind, index, FALSE, false);
        if (auto* map = Peer<IPictureDlgLiveTarget>(SLOT_PICTURE))
            map->RefreshTalkButton();
        break;
    case VIDEO_CTRL_ALARM:
        if (auto* tree = Peer<IDeviceTreeLiveTarget>(SLOT_DEVICE_TREE))
            tree->UpdateChannelIcon(record);
        if (auto* alarm = Peer<IAlarmDlgLiveTarget>(SLOT_ALARM))
            alarm->ShowVideoWndMenuWithResult(record);
        if (success)
            MarkIdle(ctrl, kind, index, FALSE, false);
        break;
    case VIDEO_CTRL_MAP_FULL:
        if (!success)
            break;
        MarkIdle(ctrl, kind, index, FALSE, false);
        if (auto* map = Peer<IPictureDlgLiveTarget>(SLOT_PICTURE))
            map->RefreshFullPaneButtons();
        break;
    default:
        if (success)
            MarkIdle(ctrl, kind, index, FALSE, false);
        // Returning instead of breaking skips the icons, the title and the device state list,
        // which are for the kinds handled above.
        return;
    }
    // Failed openings of the kinds above get here too, since they leave the switch by break. Icons
    // and title are updated for them, while the device state list hears of successes only.
    UpdateWndStateIcons(0, deviceId.c_str(), record.arg2, pane, kind);
    UpdateWndStateIcons(1, deviceId.c_str(), record.arg2, pane, kind);
    UpdateWndTitle(deviceId.c_str(), record.arg2, pane, 1, kind);
    if (success)
        if (IDeviceStateLiveTarget* list = DeviceStateList())
            list->UpdatePlayingChannel(deviceId.c_str(), 1, record.arg2);
}

// This leaves the idle state and the device state list alone; OnStreamStopped changes those. A
// pane of the zoom control needs nothing here.
void CManageDlg::OnStreamClosed(tagLogicMsg& record, int kind, int index, CVideowindowctrl1* ctrl)
{
    if (kind == VIDEO_CTRL_ZOOM)
        return;
    const auto pane = static_cast<PaneHandle>(record.GetInt(VideoField::kEventPane));
    const std::string deviceId = record.GetDeviceId();
    if (kind == VIDEO_CTRL_PANEL) {
        if (auto* tree = Peer<IDeviceTreeLiveTarget>(SLOT_DEVICE_TREE))
            tree->OnChannelClosed(record);
        auto* colour = Peer<IColorDlgLiveTarget>(SLOT_COLOR);
        // The colour dialog is closed only if the stream ended in the control's current window; a
        // stream ending elsewhere leaves it open.
        if (colour && colour->ServesChannel() && index == ctrl->GetCurWnd())
            colour->OnClose();
        StopRecordOnClose(deviceId.c_str(), record.arg2);
    }
    UpdateWndStateIcons(0, deviceId.c_str(), record.arg2, pane, kind);
    UpdateWndTitle(deviceId.c_str(), record.arg2, pane, 0, kind);
}

void CManageDlg::OnStreamStopped(tagLogicMsg& record, int kind, int index, CVideowindowctrl1* ctrl, bool closeResult)
{
    const auto pane = static_cast<PaneHandle>(record.GetInt(VideoField::kEventPane));
    const std::string deviceId = record.GetDeviceId();
    if (closeResult && HasLogLine(kind))
        SendPlayLog(DORVAN_LOG_STOP_LIVE, record, kind, index);
    switch (kind) {
    case VIDEO_CTRL_PANEL: {
        if (auto* tree = Peer<IDeviceTreeLiveTarget>(SLOT_DEVICE_TREE))
            tree->OnChannelClosed(record);
        StopRecordOnClose(deviceId.c_str(), record.arg2);
        if (auto* ptz = Peer<IPTZControlLiveTarget>(SLOT_PTZ_CONTROL))
            ptz->OnChannelStreamStopped(deviceId.c_str(), record.arg2, index);
        if (auto* ptz = Peer<IPTZControlDlgRouting>(SLOT_PTZ_CONTROL))
            ptz->RefreshForCurrentWnd();
        auto* colour = Peer<IColorDlgLiveTarget>(SLOT_COLOR);
        if (colour && colour->ServesChannel() && index == ctrl->GetCurWnd())
            colour->OnClose();
        // A close result with a non-zero word at 16 keeps the picture.
        if (!closeResult || record.arg3 == 0)
            MarkIdle(ctrl, kind, index, TRUE, true);
        if (auto* remote = Peer<IRemoteDlgLiveTarget>(SLOT_REMOTE))
            remote->UpdateKeys();
        if (index == m_nSelectedWnd)
            HideWndToolBar();
        // A stopped stream (not a close result) does not re-send; nor does a task window.
        if (closeResult && m_VideoCtrl.GetWndMode(pane) != 2)
            FollowTvWall(index);
        break;
    }
    case VIDEO_CTRL_MAP:
        MarkIdle(ctrl, kind, index, TRUE, true);
        if (auto* map = Peer<IPictureDlgLiveTarget>(SLOT_PICTURE))
            map->RefreshTalkButton();
        break;
    case VIDEO_CTRL_ALARM:
        // The tree hears of an alarm window only through a close result, whereas for a panel
        // window it is told in both cases.
        if (closeResult)
            if (auto* tree = Peer<IDeviceTreeLiveTarget>(SLOT_DEVICE_TREE))
                tree->OnChannelClosed(record);
        if (auto* alarm = Peer<IAlarmDlgLiveTarget>(SLOT_ALARM))
            alarm->ShowVideoWndMenu();
        MarkIdle(ctrl, kind, index, TRUE, true);
        break;
    case VIDEO_CTRL_MAP_FULL:
        MarkIdle(ctrl, kind, index, TRUE, true);
        if (auto* map = Peer<IPictureDlgLiveTarget>(SLOT_PICTURE))
            map->RefreshFullPaneButtons();
        break;
    default:
        MarkIdle(ctrl, kind, index, TRUE, true);
        // As in OnOpenResult, the other kinds are done once the idle state is set.
        return;
    }
    CCommonData* context = CCommonData::PeekInstance();
    // The closing steps are kept as two lambdas because the two events run them in opposite order.
    auto handBack = [&] {
        OpenChannelInWindow(0, static_cast<int>(pane));
        if (context)
            context->CheckSoundChannel();
    };
    auto clear = [&] {
        UpdateWndStateIcons(0, deviceId.c_str(), record.arg2, pane, kind);
        UpdateWndTitle(deviceId.c_str(), record.arg2, pane, 0, kind);
        if (IDeviceStateLiveTarget* list = DeviceStateList())
            list->UpdatePlayingChannel(deviceId.c_str(), 0, record.arg2);
    };
    // The step that runs last decides what stays. After a close result, clear leaves the title
    // empty whatever handBack did before; after a stopped state, handBack works on a pane already
    // cleared and its changes remain.
    if (closeResult) {
        handBack();
        clear();
    } else {
        clear();
        handBack();
    }
}

void CManageDlg::SendPlayLog(int code, const tagLogicMsg& record, int kind, int index)
{
    CCommonData* context = CCommonData::PeekInstance();
    if (!context)
        return;
    // Both names start as the language text for "Nothing", so the log line has a readable word
    // wherever the lookup fills in no name.
    CString deviceName = LangText(L"Nothing");
    CString channelName = deviceName;
    GetChannelDisplayName(record.GetDeviceId().c_str(), record.arg2, DISPLAY_NODE_CHANNEL, &deviceName, &channelName);
    const CString text = BuildPlayLogText(code, record.arg1, deviceName, channelName, kind, index);
    const tagLogicMsg log = BuildPlayLogRecord(code, record, kind, index, text);
    context->SendLogicCommand(&log);
}

void CManageDlg::UpdateWndTitle(const char* deviceId, int channel, PaneHandle pane, int opened, int kind)
{
    if (kind < VIDEO_CTRL_PANEL || kind > VIDEO_CTRL_MAP_FULL)
        return;
    CVideowindowctrl1* ctrl = GetVideoCtrl(kind);
    // The window is looked up again from the pane, so callers pass no index. A pane that this
    // control does not own leaves the titles unchanged.
    const int index = ctrl ? ctrl->GetWndIndex(pane) : -1;
    if (index < 0)
        return;
    // Clearing comes before the device lookup, so the title also goes when the device is no longer
    // in the organisation.
    if (!opened) {
        ctrl->SetTitle(pane, L"", 0);
        return;
    }
    COrganizationDirectory* directory = Directory();
    CFLDevice* device = directory && deviceId ? directory->FindDevice(deviceId) : nullptr;
    if (!device)
        return;
    CString name;
    // An IPC shows its device name, any other device the name of the channel. If the device or
    // channel is not found, the title stays as it was.
    if (std::string_view(device->deviceType, strnlen(device->deviceType, sizeof(device->deviceType))) == "IPC") {
        name = NodeText(device->deviceName);
    } else {
        CFLChannel* video = directory->FindChannel(device, channel);
        if (!video)
            return;
        name = NodeText(video->channelName);
    }
    ctrl->SetTitle(pane, PaneTitleText(index, name), 1);
}

void CManageDlg::RefreshPlayingWnds()
{
    IDorvan* module = Module();
    if (!module)
        return;
    tagPlayInfo* list = nullptr;
    int count = 0;
    module->GetAllPlayInfo(&list, &count);
    // The list is tested along with the count, so a count without a list reads nothing.
    for (int i = 0; list && i < count; ++i) {
        const tagPlayInfo& entry = list[i];
        // Entries in another state are passed over; their titles are not cleared here.
        if (entry.state != 1)
            continue;
        int kind = VIDEO_CTRL_NONE;
        int index = -1;
        const auto pane = static_cast<PaneHandle>(entry.window);
        const std::string deviceId(entry.deviceId, strnlen(entry.deviceId, sizeof(entry.deviceId)));
        // The search is given VIDEO_CTRL_MAP_FULL, the last kind UpdateWndTitle accepts, where
        // OnStreamEvent gives VIDEO_CTRL_ZOOM.
        if (FindPaneOwner(pane, VIDEO_CTRL_MAP_FULL, &kind, &index))
            UpdateWndTitle(deviceId.c_str(), entry.channel, pane, 1, kind);
    }
    // The list comes from the module and belongs to this method after the call, so it is released
    // through DeleteMemory once the loop has finished reading it.
    if (list)
        DeleteMemory(list);
}
