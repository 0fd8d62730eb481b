/*
 * Keeps the bar that floats over the selected window in step with that window, and carries out
 * playback and face detection for it. CreateWndToolBar has to succeed first, otherwise the update,
 * hide and track methods do nothing. TrackWndToolBar decides from a screen point whether the bar
 * is wanted, has UpdateWndToolBar set the buttons just before showing it, and hides it in the
 * other cases. Device and channel are read from the selected window at each call and not
 * remembered.
 */
#include "liveview/ManageDlg.h"

#include "core/context/CommonData.h"
#include "core/roles/BottomToolTargets.h"
#include "core/roles/DeviceTreeTargets.h"
#include "core/roles/WndTalkTargets.h"
#include "liveview/MenuDlg.h"
#include "liveview/WindowToolBarDlg.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/dorvan/LogicCodes.h"
#include "platform/marlet/MarletDispatch.h"
#include "platform/win/WinApp.h"
#include "res/resource.h"

#include <cstring>
#include <string>
#include <string_view>

// The per-window tool bar over the selected window, the window menu's record
// item, and the two commands only the tool bar and the menu reach: playback
// of the window's channel and face detection.

namespace {

// Method 48's answer for a window a running task owns.
constexpr int kTaskWindowMode = 2;

template <class Role>
Role* Peer(WindowSlot slot)
{
    CCommonData* context = CCommonData::PeekInstance();
    CWnd* window = context ? context->GetWindow(slot) : nullptr;
    return window && window->GetSafeHwnd() ? dynamic_cast<Role*>(window) : nullptr;
}

// Taking the array by reference keeps its real width, so a field filled to the end without a
// terminator is still read within bounds. The match is exact: "IPCX" or "ipc" fails.
template <size_t N>
bool IsIpc(const char (&type)[N])
{
    return std::string_view(type, strnlen(type, N)) == "IPC";
}

} // namespace

// The member is set only after the window exists, so a failed Create just drops the new object.
// The bar starts hidden until TrackWndToolBar shows it.
void CManageDlg::CreateWndToolBar()
{
    auto bar = std::make_unique<CWindowToolBarDlg>(this);
    if (bar->Create(CWindowToolBarDlg::IDD, this)) {
        bar->ShowWindow(SW_HIDE);
        m_pWndToolBar = std::move(bar);
    }
}

void CManageDlg::UpdateWndToolBar()
{
    if (!m_pWndToolBar || !m_pWndToolBar->GetSafeHwnd() || m_nSelectedWnd < 0)
        return;
    // "Pb" runs the window menu's "SendPb": enabled by that command's row, as the menu item is.
    const tagWndCommand* playback = FindWndCommand(IDC_MENU_SEND_PB);
    // Set before the device is looked at, so the playback button also follows a window without a
    // device, whose other buttons are left as they were.
    m_pWndToolBar->EnablePlayback(playback && IsWndCommandEnabled(playback->rule, GetWndMenuState()));
    char deviceId[33] = {};
    int channel = -1;
    GetWndChannel(m_nSelectedWnd, deviceId, &channel);
    COrganizationDirectory* directory = Directory();
    IDorvan* module = Module();
    if (!directory || !module || !deviceId[0])
        return;
    const int talk = ToolBarTalkState(CanTalkWith(deviceId), m_talk, deviceId);
    const int record = module->GetRecordState(deviceId, channel, 1) > 0 ? 1 : 0;
    const PaneHandle pane = m_VideoCtrl.GetWndHandle(m_nSelectedWnd);
    // A window owned by a running task gets -1 without the module being asked; for other windows
    // the answer is 1 or 0.
    const int face = m_VideoCtrl.GetWndMode(pane) == kTaskWindowMode
                         ? -1
                         : (module->IsFaceDetectOn(deviceId, channel, static_cast<int>(pane)) ? 1 : 0);
    // For a device that is not online the buttons keep the states they had.
    if (directory->GetDeviceState(deviceId) == 1)
        m_pWndToolBar->SetButtonStates(talk, record, face);
}

void CManageDlg::HideWndToolBar()
{
    if (m_pWndToolBar && m_pWndToolBar->GetSafeHwnd() && m_pWndToolBar->IsWindowVisible())
        m_pWndToolBar->ShowWindow(SW_HIDE);
}

// Called with the window and the screen point to test; every way out other than the point lying in
// the strip ends in HideWndToolBar.
void CManageDlg::TrackWndToolBar(int window, POINT screen)
{
    CWindowToolBarDlg* bar = m_pWndToolBar.get();
    if (!bar || !bar->GetSafeHwnd())
        return;
    const PaneHandle pane = window >= 0 ? m_VideoCtrl.GetWndHandle(window) : PaneHandle();
    auto* app = dynamic_cast<IWndTalkApp*>(AfxGetApp());
    // Without the application's interface the bar is wanted and the OSD state counts as 0.
    const bool wanted = !app || app->GetWindowToolbar() == L"1";
    if (window == m_nSelectedWnd && pane && wanted && IsWndOpen(pane)) {
        const int osd = app ? app->GetOsdState() : 0;
        // The control is asked for the offset only when the OSD state is 0; otherwise the strip is
        // placed with offset 0.
        const int offset =
            osd != 0 ? 0 : m_VideoCtrl.InvokeInt(kMethodToolStripOffset, {CMarletArg::I4(static_cast<int>(pane))});
        CRect rect;
        if (::GetWindowRect(HWND::FromValue(pane), &rect)) {
            const RECT strip = WndToolBarRect(rect, offset);
            if (PtInRect(&strip, screen)) {
                // Buttons are filled and the bar placed only when it is about to appear, so
                // further moves within the strip cost nothing. SWP_NOACTIVATE leaves the focus
                // where it is.
                if (!bar->IsWindowVisible()) {
                    UpdateWndToolBar();
                    bar->SetWindowPos(&CWnd::wndTop, strip.left, strip.top, strip.right - strip.left,
                                      strip.bottom - strip.top, SWP_SHOWWINDOW | SWP_NOACTIVATE);
                }
                return;
            }
        }
    }
    HideWndToolBar();
}

void CManageDlg::UpdateRecordMenuItem(bool open)
{
    char deviceId[33] = {};
    int channel = -1;
    if (m_nSelectedWnd >= 0)
        GetWndChannel(m_nSelectedWnd, deviceId, &channel);
    IDorvan* module = Module();
    // A record state of 1 still offers "Start Record"; the item turns to "End Record" from 2 on.
    const bool recording = module && deviceId[0] && module->GetRecordState(deviceId, channel, 1) > 1;
    m_strRecordMenuText = recording ? L"End Record" : L"Start Record";
    CMenuDlg* menu = m_pMenuDlg.get();
    if (!menu || !menu->GetSafeHwnd())
        return;
    menu->ShowItem(IDC_MENU_RECORD, !recording);
    menu->ShowItem(IDC_MENU_RECORD_SEL, recording);
    menu->EnableItem(IDC_MENU_RECORD, open);
    menu->EnableItem(IDC_MENU_RECORD_SEL, open);
}

void CManageDlg::OnPlaybackFromWnd()
{
    COrganizationDirectory* directory = Directory();
    if (!directory || m_nSelectedWnd < 0)
        return;
    char deviceId[33] = {};
    int channel = -1;
    GetWndChannel(m_nSelectedWnd, deviceId, &channel);
    CFLDevice* device = deviceId[0] ? directory->FindDevice(deviceId) : nullptr;
    if (!device || directory->GetDeviceState(deviceId) != 1)
        return;
    std::string key;
    int isDevice = 0;
    // An IP camera is located by its device id with the flag 1, a channel by its own channelId
    // with 0. A channel must also be online itself, besides its device.
    if (IsIpc(device->deviceType)) {
        key = deviceId;
        isDevice = 1;
    } else if (CFLChannel* node = directory->FindChannel(device, channel); node && device->IsChannelOnline(channel)) {
        key = std::to_string(node->channelId);
    } else {
        return;
    }
    // The page is opened first and the playback window looked up only afterwards; if the page does
    // not open, no query is made.
    auto* bottom = Peer<IBottomToolTreeTarget>(SLOT_BOTTOM_TOOL);
    if (!bottom || !bottom->OpenPlaybackPage())
        return;
    if (auto* playback = Peer<IPlaybackDlgTreeTarget>(SLOT_PLAYBACK))
        playback->LocateAndQuery(key.c_str(), isDevice, 0, 0);
}

// The flag is the state to leave, not the one wanted: nonzero posts the off request, 0 the on
// request.
void CManageDlg::SendFaceDetect(int flag)
{
    COrganizationDirectory* directory = Directory();
    IDorvan* module = Module();
    if (!directory || !module || m_nSelectedWnd < 0)
        return;
    char deviceId[33] = {};
    int channel = -1;
    GetWndChannel(m_nSelectedWnd, deviceId, &channel);
    CFLDevice* device = deviceId[0] ? directory->FindDevice(deviceId) : nullptr;
    if (!device)
        return;
    const bool ipc = IsIpc(device->deviceType);
    if (!ipc && !directory->FindChannel(device, channel))
        return;
    tagLogicMsg request = MakeLogicMsg(flag ? DORVAN_FACE_DETECT_OFF : DORVAN_FACE_DETECT_ON);
    request.SetInt(8, static_cast<int32_t>(m_VideoCtrl.GetWndHandle(m_nSelectedWnd)));
    // An IP camera is addressed with channel 0 whatever channel the window reports, which is why
    // only other devices need a known channel above.
    request.SetInt(12, ipc ? 0 : channel);
    request.SetDeviceId(deviceId);
    module->PostRequest(&request);
}
