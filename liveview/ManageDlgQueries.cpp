/*
 * Answers questions about what the video windows show and keeps their icons and texts in step. The
 * organisation directory holds the play entries of each window, keyed by pane handle; an entry
 * with state 1 is playing, and the first such entry speaks for the window. GetVideoCtrl finds a
 * control by kind, and FindPaneOwner builds on it to get from a pane back to its control. The
 * directory, the module and the other windows are fetched anew at each call and may be null.
 */
#include "liveview/ManageDlg.h"

#include "core/context/CommonData.h"
#include "core/context/ModulePath.h"
#include "core/roles/LiveViewTargets.h"
#include "liveview/SplitLayouts.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/win/CodePage.h"
#include "platform/win/WinApp.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// A node's narrow text of a fixed field, never read past the field.
template <size_t N>
CString NodeText(const char (&field)[N])
{
    // A name that fills its whole field has no closing zero, so the length is capped at the field
    // size.
    return CString(kavo::ToWide(std::string_view(field, strnlen(field, N))).c_str());
}

template <size_t N>
bool IsIpc(const char (&type)[N])
{
    // The whole text must match, case included; a type that merely starts with these letters does
    // not count.
    return std::string_view(type, strnlen(type, N)) == "IPC";
}

// The alarm kinds of a channel whose state the device service answers:
// video loss, motion, video cover.
constexpr int kChannelAlarmKinds[] = {1, 3, 4};

bool IsChannelAlarmKind(int kind)
{
    const auto* end = std::end(kChannelAlarmKinds);
    return std::find(std::begin(kChannelAlarmKinds), end, kind) != end;
}

bool SameDevice(const char* a, const char* b)
{
    // Ids are compared over 32 bytes at most, so an id that fills its field without a closing zero
    // still compares correctly.
    return std::strncmp(a, b, 32) == 0;
}

// A window shows its first playing entry; a tour's next channel, opened ahead
// beside it, is not shown yet.
bool ShowsChannel(COrganizationDirectory& directory, int window, const char* deviceId, int channel)
{
    std::vector<tagPlayInfo> entries;
    directory.GetWndPlayInfo(window, entries);
    for (const tagPlayInfo& entry : entries)
        if (entry.state == 1)
            return entry.channel == channel && SameDevice(entry.deviceId, deviceId);
    return false;
}

} // namespace

COrganizationDirectory* CManageDlg::Directory() const
{
    return GetOrgDirectory(CCommonData::PeekInstance());
}

// Null until the context exists and holds a module; callers test it before each use.
IDorvan* CManageDlg::Module() const
{
    CCommonData* context = CCommonData::PeekInstance();
    return context ? context->m_dorvan : nullptr;
}

ILiveViewApp* CManageDlg::App()
{
    return dynamic_cast<ILiveViewApp*>(AfxGetApp());
}

// Falls back to a folder beside the program's module when the application object does not offer
// the live-view role.
CString CManageDlg::VmsFolder()
{
    ILiveViewApp* app = App();
    return app ? app->GetVmsFolder() : GetModulePathInfo(nullptr).folder + L"vms";
}

// Gives the control of one kind, or null for an unknown kind, a missing host window or a control
// without a window handle. The panel's own control is a member; the others are asked of the window
// that hosts them.
CVideowindowctrl1* CManageDlg::GetVideoCtrl(int kind)
{
    CVideowindowctrl1* ctrl = nullptr;
    if (kind == VIDEO_CTRL_PANEL) {
        ctrl = &m_VideoCtrl;
    } else if (kind > VIDEO_CTRL_PANEL && kind < VIDEO_CTRL_KIND_COUNT) {
        CCommonData* context = CCommonData::PeekInstance();
        // The kinds other than alarm and zoom share one host window, which tells them apart by the
        // kind passed on below.
        const WindowSlot slot = kind == VIDEO_CTRL_ALARM  ? SLOT_ALARM
                                : kind == VIDEO_CTRL_ZOOM ? SLOT_VIDEO_FOR_ROOM
                                                          : SLOT_PICTURE;
        if (auto* host = dynamic_cast<IVideoCtrlHost*>(context ? context->GetWindow(slot) : nullptr))
            ctrl = host->GetVideoCtrlOfKind(kind);
    }
    return ctrl && ctrl->GetSafeHwnd() ? ctrl : nullptr;
}

// Searches the controls in order of kind, up to and including lastKind, and stops at the first one
// that knows the pane. On failure kind and index are left untouched, so callers set them
// beforehand.
CVideowindowctrl1* CManageDlg::FindPaneOwner(PaneHandle pane, int lastKind, int* kind, int* index)
{
    for (int k = VIDEO_CTRL_PANEL; k <= lastKind; ++k) {
        CVideowindowctrl1* ctrl = GetVideoCtrl(k);
        const int i = ctrl ? ctrl->GetWndIndex(pane) : -1;
        if (i != -1) {
            *kind = k;
            *index = i;
            return ctrl;
        }
    }
    return nullptr;
}

// Open means that the directory call succeeds with 0 and lists at least one entry. The entry's
// state is not looked at, so this is a weaker test than playing.
bool CManageDlg::IsWndOpen(PaneHandle pane)
{
    std::vector<tagPlayInfo> entries;
    COrganizationDirectory* directory = Directory();
    return directory && directory->GetWndPlayInfo(static_cast<int>(pane), entries) == 0 && !entries.empty();
}

// Reports the device and channel of the first playing entry. The channel is set to -1 at the
// start, but the id buffer is written only on success, so the caller has to clear it first. The
// buffer must hold 32 bytes.
void CManageDlg::GetWndChannel(int index, char* deviceId, int* channel)
{
    if (channel)
        *channel = -1;
    COrganizationDirectory* directory = Directory();
    if (!deviceId || !directory)
        return;
    std::vector<tagPlayInfo> entries;
    directory->GetWndPlayInfo(static_cast<int>(m_VideoCtrl.GetWndHandle(index)), entries);
    for (const tagPlayInfo& entry : entries) {
        if (entry.state != 1)
            continue;
        // The caller's buffer is 32 bytes: an id filling its field is cut to keep the zero.
        const size_t length = strnlen(entry.deviceId, sizeof(entry.deviceId) - 1);
        std::memcpy(deviceId, entry.deviceId, length);
        deviceId[length] = '\0';
        if (channel)
            *channel = entry.channel;
        return;
    }
}

// Takes the priority of the first playing entry, or -1 when there is none or no directory.
int CManageDlg::GetWndStreamMask(PaneHandle pane)
{
    std::vector<tagPlayInfo> entries;
    if (COrganizationDirectory* directory = Directory())
        directory->GetWndPlayInfo(static_cast<int>(pane), entries);
    for (const tagPlayInfo& entry : entries)
        if (entry.state == 1)
            return entry.priority;
    return -1;
}

// Returns how many grid windows play the channel, not a window's index. With the channel playing
// at priority 1 in windows 0 and 5 and at priority 2 in window 7, the result is 2. A null id or
// directory gives 0.
int CManageDlg::FindChannelWnd(const char* deviceId, int channel)
{
    COrganizationDirectory* directory = Directory();
    if (!deviceId || !directory)
        return 0;
    std::vector<tagPlayInfo> entries;
    directory->GetChannelPlayInfo(deviceId, channel, 1, entries);
    int count = 0;
    for (int i = 0; i < kMaxWindows; ++i) {
        const PaneHandle pane = m_VideoCtrl.GetWndHandle(i);
        for (const tagPlayInfo& entry : entries) {
            // A pane handle of 0 stands for no window and must not match an entry whose window is
            // 0 too.
            if (static_cast<PaneHandle>(entry.window) == pane && pane != 0 && entry.state == 1 &&
                (entry.priority == 1 || entry.priority == 4)) {
                ++count;
                // Several entries for one pane still count as one window.
                break;
            }
        }
    }
    return count;
}

// Looks up the names by the kind of node the id belongs to. The device name is filled as soon as
// the device is found, so it may be set even when the result is false because the channel is
// unknown.
bool CManageDlg::GetChannelDisplayName(const char* deviceId, int channel, int nodeKind, CString* deviceName,
                                       CString* channelName)
{
    COrganizationDirectory* directory = Directory();
    if (!deviceId || !directory || !deviceName || !channelName)
        return false;
    switch (nodeKind) {
    case DISPLAY_NODE_IDMS_CHANNEL: {
        CFLiDms* unit = directory->FindIDms(deviceId);
        if (!unit)
            return false;
        *deviceName = NodeText(unit->iDmsName);
        CFLiDmsChannel* point = directory->FindIDmsChannel(unit, channel);
        if (point)
            *channelName = NodeText(point->channelName);
        return point != nullptr;
    }
    case DISPLAY_NODE_HOST_ZONE: {
        CFLAlarmHost* host = directory->FindAlarmHost(deviceId);
        if (!host)
            return false;
        *deviceName = NodeText(host->hostName);
        CFLHostChannel* zone = directory->FindHostChannel(host, channel);
        if (zone)
            *channelName = NodeText(zone->channelName);
        return zone != nullptr;
    }
    default: {
        CFLDevice* device = directory->FindDevice(deviceId);
        if (!device)
            return false;
        *deviceName = NodeText(device->deviceName);
        // An IPC goes by its device name and the channel is not looked up. This test comes before
        // the alarm-input one, so it holds for an IPC's alarm inputs as well.
        if (IsIpc(device->deviceType)) {
            *channelName = *deviceName;
            return true;
        }
        if (nodeKind == DISPLAY_NODE_ALARM_INPUT) {
            CFLAlarm* input = directory->FindAlarmInput(device, channel);
            if (input)
                *channelName = NodeText(input->alarmName);
            return input != nullptr;
        }
        CFLChannel* video = directory->FindChannel(device, channel);
        if (video)
            *channelName = NodeText(video->channelName);
        return video != nullptr;
    }
    }
}

// Finds the control that owns the pane and picks the position for the text: the panel uses the
// found index, the alarm control too but only for 0 to 3, and the remaining kinds use position 0.
// A pane that no control owns is ignored.
void CManageDlg::ShowTextInWnd(int paneHandle, LPCTSTR text)
{
    if (!text)
        return;
    int kind = VIDEO_CTRL_NONE;
    int index = -1;
    CVideowindowctrl1* ctrl = FindPaneOwner(static_cast<PaneHandle>(paneHandle), VIDEO_CTRL_ZOOM, &kind, &index);
    if (!ctrl)
        return;
    if (kind == VIDEO_CTRL_PANEL)
        ctrl->ShowText(index, text);
    else if (kind == VIDEO_CTRL_ALARM && index < 4)
        ctrl->ShowText(index, text);
    else if (kind != VIDEO_CTRL_ALARM)
        ctrl->ShowText(0, text);
}

// Rebuilds the icons of a pane from the present state of the device service, or resets them when
// set is 0. The reset needs neither module nor device id, so it is handled before those are
// tested.
void CManageDlg::UpdateWndStateIcons(int set, const char* deviceId, int channel, PaneHandle pane, int kind)
{
    if (kind < VIDEO_CTRL_PANEL || kind > VIDEO_CTRL_MAP_FULL)
        return;
    CVideowindowctrl1* ctrl = GetVideoCtrl(kind);
    if (!ctrl)
        return;
    if (set == 0) {
        ctrl->SetWndStateIcon(pane, 2, 1, 0);
        return;
    }
    IDorvan* module = Module();
    if (!module || !deviceId)
        return;
    for (int alarmKind : kChannelAlarmKinds) {
        // Starts at 0, so a query that writes nothing counts as no alarm.
        char state = 0;
        module->GetChannelAlarmState(deviceId, channel, alarmKind, &state, 1);
        if (state != 0)
            ctrl->SetWndStateIcon(pane, 1, alarmKind, 1);
    }
    if (module->GetRecordState(deviceId, channel, 1) > 0)
        ctrl->SetWndStateIcon(pane, 1, 5, 1);
    // The talk belongs to one device and channel, so only a pane showing exactly that pair gets
    // the icon. Icon 8 stands for a recorded talk and 7 for one that is not; a setting of "0" or a
    // missing application object gives 7.
    if (m_talk.state == TALK_RUNNING && SameDevice(m_talk.deviceId, deviceId) && m_talk.channel == channel) {
        ILiveViewApp* app = App();
        const bool recorded = app && app->GetTalkRecord() != L"0";
        ctrl->SetWndStateIcon(pane, 4, recorded ? 8 : 7, 1);
        if (recorded)
            RecordTalk(deviceId, channel, 1);
    }
}

// Updates the icon of an alarm in each window that shows the channel. The state is asked once up
// front and then applied to all of them.
void CManageDlg::OnChannelAlarm(const char* deviceId, int channel, int alarmKind)
{
    IDorvan* module = Module();
    COrganizationDirectory* directory = Directory();
    if (!deviceId || !module || !directory)
        return;
    const int recorded = module->GetRecordState(deviceId, channel, 1) > 0 ? 3 : 0;
    // The end of an alarm comes by the same event: once the device service
    // holds no alarm of that kind on the channel, its icon goes.
    bool ended = false;
    // Other kinds are never asked about, so ended stays false for them and their icon is not
    // removed here.
    if (IsChannelAlarmKind(alarmKind)) {
        char state = 0;
        module->GetChannelAlarmState(deviceId, channel, alarmKind, &state, 1);
        ended = state == 0;
    }
    std::vector<tagPlayInfo> entries;
    directory->GetChannelPlayInfo(deviceId, channel, 1, entries);
    for (const tagPlayInfo& entry : entries) {
        // The directory lists windows that hold the channel in any entry. In a tour the channel
        // may be a second entry behind the one shown, and an icon there would mark the wrong
        // picture.
        if (entry.state != 1 || !ShowsChannel(*directory, entry.window, deviceId, channel))
            continue;
        int kind = VIDEO_CTRL_NONE;
        int index = -1;
        const auto pane = static_cast<PaneHandle>(entry.window);
        // The search stops at VIDEO_CTRL_MAP_FULL, the same limit that UpdateWndStateIcons sets.
        CVideowindowctrl1* ctrl = FindPaneOwner(pane, VIDEO_CTRL_MAP_FULL, &kind, &index);
        if (!ctrl)
            continue;
        ctrl->SetWndStateIcon(pane, recorded, alarmKind, ctrl->GetWndMode(pane));
        // This comes after the call above because both use the same alarm kind, and the removal
        // has to be the last word.
        if (ended)
            ctrl->SetWndStateIcon(pane, 1, alarmKind, 0);
    }
}

