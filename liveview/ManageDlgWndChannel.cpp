/*
 * Works on the live stream of a video window and keeps the neighbouring windows in step with it.
 * The favourites, map and online handlers turn a window handle into a device id and channel
 * through LiveStream, which reads the directory's playing entries, then pass that pair on. Windows
 * outside the panel are looked up in the common context at the moment of use, so a peer without a
 * live window is skipped. The mouse-PTZ switch goes through the PTZ panel instead and reports to
 * the bottom bar.
 */
#include "liveview/ManageDlg.h"

#include "core/context/CommonData.h"
#include "core/events/RoutingMessages.h"
#include "core/roles/DeviceTreeTargets.h"
#include "liveview/BottomToolDlg.h"
#include "liveview/PTZControlDlg.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/state/DevStateShowDlg.h"
#include "organisation/state/DeviceState.h"
#include "organisation/tree/DeviceTreeDlg.h"
#include "platform/win/CodePage.h"
#include "platform/win/SysMetrics.h"

#include <cstring>
#include <string>
#include <string_view>

// Window commands that act on the channel the selected window shows: the
// mouse-PTZ switch, favourites, the map, and the state of that channel the
// window menu asks for; and the peers that follow a click on a window.

namespace {

// Gives null when there is no context, the slot holds no live window, or the window there does not
// implement Role, so callers need one test only.
template <class Role>
Role* Peer(WindowSlot slot)
{
    CCommonData* context = CCommonData::PeekInstance();
    CWnd* window = context ? context->GetWindow(slot) : nullptr;
    return window && window->GetSafeHwnd() ? dynamic_cast<Role*>(window) : nullptr;
}

// The read is bounded by the array, so a field filled to its last byte without a terminator does
// not run on into the next one.
template <size_t N>
std::string_view FieldView(const char (&field)[N])
{
    return std::string_view(field, strnlen(field, N));
}

template <size_t N>
bool IsIpc(const char (&type)[N])
{
    return FieldView(type) == "IPC";
}

// The live stream of the window of that handle: its device and channel,
// false when nothing plays there.
bool LiveStream(COrganizationDirectory* directory, PaneHandle pane, std::string* deviceId, int* channel)
{
    // The lookup returns 0 for success. When it fails, the outputs keep the caller's values; an
    // entry with an empty device id also counts as nothing playing.
    tagPlayInfo entry{};
    if (!directory || !pane || directory->FindPlayingInfo(static_cast<int>(pane), &entry) != 0)
        return false;
    *deviceId = std::string(FieldView(entry.deviceId));
    *channel = entry.channel;
    return !deviceId->empty();
}

} // namespace

void CManageDlg::ToggleMousePtz(int window)
{
    if (window < 0 || !m_pPtzControl || !m_pPtzControl->GetSafeHwnd())
        return;
    const PaneHandle pane = m_VideoCtrl.GetWndHandle(window);
    if (!pane || !m_pPtzControl->IsWndPlaying(pane))
        return;
    CCommonData* context = CCommonData::PeekInstance();
    CWnd* bar = context ? context->GetWindow(SLOT_BOTTOM_TOOL) : nullptr;
    if (bar && !bar->GetSafeHwnd())
        bar = nullptr;
    const WPARAM from = static_cast<WPARAM>(m_pPtzControl->GetSafeHwnd().Value());
    if (m_VideoCtrl.IsWndPtzSimulate(window)) {
        // Switched off before the hold is released: the release makes the PTZ
        // panel leave its modes, so a switch after it would turn the mode on again.
        m_pPtzControl->OnSimulate();
        if (bar)
            bar->SendMessage(WM_KAVO_PTZ_RELEASED, from, 0);
        return;
    }
    // Switching on takes the opposite order: the bar gets its notice before the panel changes
    // mode. Without a bar the mode still changes.
    if (bar)
        bar->SendMessage(WM_KAVO_BOTTOM_PTZ_NOTICE, from, 0);
    m_pPtzControl->OnSimulate();
}

void CManageDlg::OnAddToFavorites()
{
    COrganizationDirectory* directory = Directory();
    const int window = m_VideoCtrl.GetCurWnd();
    std::string deviceId;
    int channel = -1;
    if (window < 0 || !m_pDeviceTree || !m_pDeviceTree->GetSafeHwnd() ||
        !LiveStream(directory, m_VideoCtrl.GetWndHandle(window), &deviceId, &channel))
        return;
    CFLDevice* device = directory->FindDevice(deviceId.c_str());
    if (!device)
        return;
    CFLChannel* node = directory->FindChannel(device, channel);
    // A channel the directory does not know is offered under the device's name.
    const std::string_view name = node ? FieldView(node->channelName) : FieldView(device->deviceName);
    CSelFavFolderDlg& chooser = m_pDeviceTree->FolderChooser();
    if (!chooser.GetSafeHwnd())
        return;
    chooser.Setup(1, 0, nullptr, CString(kavo::ToWide(name).c_str()));
    // The chooser is centred on the whole screen when the view is full screen or maximised,
    // otherwise on this panel. On a 1920 x 1080 screen a 400 x 300 chooser goes to (760, 390).
    CRect around;
    if ((m_pBottomBar && m_pBottomBar->IsFullScreen()) || IsMaximised())
        around.SetRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    else
        GetWindowRect(&around);
    CRect own;
    chooser.GetWindowRect(&own);
    chooser.SetWindowPos(nullptr, around.left + (around.Width() - own.Width()) / 2,
                         around.top + (around.Height() - own.Height()) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    chooser.ShowWindow(SW_SHOW);
}

void CManageDlg::OnLocateOnMap()
{
    std::string deviceId;
    int channel = -1;
    if (m_nSelectedWnd < 0 || !LiveStream(Directory(), m_VideoCtrl.GetWndHandle(m_nSelectedWnd), &deviceId, &channel))
        return;
    CCommonData* context = CCommonData::PeekInstance();
    CWnd* map = context ? context->GetWindow(SLOT_PICTURE) : nullptr;
    // A map that is missing or hidden is opened through the bottom bar first. The peer is looked
    // up again afterwards, because opening may have put a window in the slot that was not there
    // before.
    if ((!map || !map->GetSafeHwnd() || !map->IsWindowVisible()) &&
        (!m_pBottomBar || !m_pBottomBar->GetSafeHwnd() || !m_pBottomBar->OpenElectricMap()))
        return;
    if (auto* picture = Peer<IPictureDlgTreeTarget>(SLOT_PICTURE))
        picture->LocateCamera(deviceId.c_str(), channel);
}

int CManageDlg::IsWndOnMap(PaneHandle pane)
{
    std::string deviceId;
    int channel = -1;
    auto* picture = Peer<IPictureDlgTreeTarget>(SLOT_PICTURE);
    if (!picture || !LiveStream(Directory(), pane, &deviceId, &channel))
        return 0;
    return picture->FindMapCamera(deviceId.c_str(), channel) ? 1 : 0;
}

int CManageDlg::IsWndChannelOnline(PaneHandle pane)
{
    COrganizationDirectory* directory = Directory();
    std::string deviceId;
    int channel = -1;
    if (!LiveStream(directory, pane, &deviceId, &channel))
        return 0;
    CFLDevice* device = directory->FindDevice(deviceId.c_str());
    if (!device || directory->GetDeviceState(deviceId.c_str()) != 1)
        return 0;
    // The device must be in state 1 to get here. For an IPC that is enough; other types must also
    // report the channel itself online.
    return IsIpc(device->deviceType) || device->IsChannelOnline(channel) ? 1 : 0;
}

void CManageDlg::ShowWndChannelInPeers()
{
    // With no window selected the peers still get called, with an empty id and channel -1, rather
    // than being left on the previous selection.
    char deviceId[33] = {};
    int channel = -1;
    if (m_nSelectedWnd >= 0)
        GetWndChannel(m_nSelectedWnd, deviceId, &channel);
    if (m_pDeviceTree && m_pDeviceTree->GetSafeHwnd())
        m_pDeviceTree->SelectChannelItem(deviceId, channel);
    if (auto* states = Peer<CDeviceState>(SLOT_DEVICE_STATE))
        states->SelectDevice(deviceId);
    if (m_pDevStateShow && m_pDevStateShow->GetSafeHwnd())
        m_pDevStateShow->RefreshDevice(deviceId);
}
