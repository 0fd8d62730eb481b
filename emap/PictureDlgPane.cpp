/*
 * Runs the small video pane of the map dialog: sending its camera to the live view, PTZ and lens
 * control, talk, and the state of its menu and buttons. m_PaneChannel says what the pane shows,
 * while m_SendChannel is a working copy that the send commands may rewrite. Control requests are
 * posted only after the pane's camera has passed the control grant. RefreshTalkButton brings menu
 * and buttons back in line and has to run after anything that changes pane, PTZ or talk state.
 * Callers looking for a video control by kind get the pane, the popup's control or null.
 */
#include "emap/PictureDlg.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "core/roles/LiveViewTargets.h"
#include "emap/MapPaneTalk.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/SourceAccess.h"
#include "organisation/state/DeviceState.h"
#include "platform/win/Clock.h"
#include "platform/win/CodePage.h"
#include "platform/win/Cursor.h"
#include "res/resource.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr DWORD kSendDebounceMs = 200;
constexpr int kPtzModeCommand = 11;
constexpr int kPanePtzMode = 33;
constexpr int kPanePtzSpeed = 35;
constexpr int kPaneIsPtz = 36;
constexpr int kPaneCurrentWnd = 19;
constexpr int kPaneWndHandle = 21;

template <class T>
T* Peer(WindowSlot slot)
{
    CCommonData* context = CCommonData::PeekInstance();
    return context ? dynamic_cast<T*>(context->GetWindow(slot)) : nullptr;
}

} // namespace

// Sends the pane's camera to the live view, ignoring clicks that follow too quickly. After a click
// at tick 1000, one at 1199 is dropped and one at 1200 goes through.
void CPictureDlg::OnSendButton()
{
    const DWORD now = GetTickCount();
    if (now < s_dwLastSendTick + kSendDebounceMs)
        return;
    // A copy is needed because OnSendToRemote alters the device id in place, which must not happen
    // to the pane's own record.
    m_SendChannel = m_PaneChannel;
    s_dwLastSendTick = now;
    OnSendToRemote();
}

// Adds the channel to the device id as two digits counted from 1, so device "ABC" with channel 0
// becomes "ABC01". OpenSendChannel expects this form.
void CPictureDlg::OnSendToRemote()
{
    char suffix[16];
    std::snprintf(suffix, sizeof(suffix), "%02d", m_SendChannel.channel + 1);
    // The length is bounded by the array, so an id that fills it without a terminator is not read
    // past its end. No room is left then and nothing is appended.
    const size_t used = ::strnlen(m_SendChannel.deviceId, sizeof(m_SendChannel.deviceId));
    std::snprintf(m_SendChannel.deviceId + used, sizeof(m_SendChannel.deviceId) - used, "%s", suffix);
    OpenSendChannel();
}

// Resolves the id text in m_SendChannel and posts a request for a free live window. The text is
// first tried as a channel id, which needs both the device's See grant and the channel's Live
// grant.
void CPictureDlg::OpenSendChannel()
{
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    if (!directory)
        return;
    const std::string idText = m_SendChannel.deviceId;
    CFLChannel* channel = directory->FindChannelById(std::atoi(idText.c_str()));
    CFLDevice* owner = channel ? dynamic_cast<CFLDevice*>(directory->FindParent(channel)) : nullptr;
    const bool right = owner && CSourceAccess::Device(*owner, SourceUse::See) &&
                       CSourceAccess::Channel(*owner, channel->channelNumber, SourceUse::Live);
    int number = 0;
    std::string deviceId;
    if (channel && right) {
        number = channel->channelNumber;
        deviceId = owner->deviceId;
    } else {
        // Takes off the two digits added by OnSendToRemote, turning "ABC01" back into "ABC". Text
        // shorter than two characters gives an empty id.
        const std::string device = idText.size() >= 2 ? idText.substr(0, idText.size() - 2) : std::string();
        CFLDevice* found = directory->FindDevice(device.c_str());
        if (!found || !CSourceAccess::Device(*found, SourceUse::Live))
            return;
        deviceId = found->deviceId;
    }
    // Puts the plain device id back, so the suffix does not stay in m_SendChannel.
    std::snprintf(m_SendChannel.deviceId, sizeof(m_SendChannel.deviceId), "%s", deviceId.c_str());
    auto* live = Peer<IManageDlgMapTarget>(SLOT_MANAGE);
    // A missing live view and a live view without a free window both end up negative, and nothing
    // is sent.
    const int window = live ? live->FindFreeWnd() : -1;
    if (window < 0)
        return;
    PostRequest(MakeMapSendRequest(static_cast<uint32_t>(window), number, m_SendChannel.stream, deviceId));
}

// Flips the mode and passes it to the pane control. The button and menu check are then set from
// what the control reports, not from m_bPanePtz.
void CPictureDlg::OnPtzButton()
{
    m_bPanePtz = !m_bPanePtz;
    SendPanePtz(kPtzModeCommand, m_bPanePtz);
    RefreshTalkButton();
}

// Asked anew for each request, since the pane's camera and its grants can change between two of
// them. Without a directory the answer is no.
bool CPictureDlg::MayControlPaneCamera()
{
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    return directory &&
           CSourceAccess::ChannelById(*directory, m_PaneChannel.deviceId, m_PaneChannel.channel, SourceUse::Control);
}

// The mode command concerns the pane control alone and is not posted. Other commands move the
// camera, so they are posted and need the control grant.
void CPictureDlg::SendPanePtz(int command, int value)
{
    if (command != kPtzModeCommand) {
        if (MayControlPaneCamera())
            PostRequest(MakeMapPtzRequest(command, value, m_PaneChannel.channel, m_PaneChannel.deviceId));
        return;
    }
    m_VideoPane.InvokeHelper(kPanePtzMode, {CMarletArg::I4(0), CMarletArg::I2(static_cast<int16_t>(value))});
    // The speed is handed over when the mode is switched on, and only if the PTZ window exists to
    // supply it.
    if (value == 1)
        if (auto* ptz = Peer<IPTZControlMapTarget>(SLOT_PTZ_CONTROL))
            m_VideoPane.InvokeHelper(kPanePtzSpeed, {CMarletArg::I2(static_cast<int16_t>(ptz->GetPtzSpeed()))});
    m_VideoPane.SetFocus();
}

// The live view must have the pane's window open and the PTZ window must see it playing. If either
// window is missing, the pane counts as not playing.
bool CPictureDlg::IsPanePlaying()
{
    const uint32_t pane = PaneHandle();
    auto* live = Peer<IManageDlgMapTarget>(SLOT_MANAGE);
    auto* ptz = Peer<IPTZControlWheelTarget>(SLOT_PTZ_CONTROL);
    return pane != 0 && live && live->IsWndOpen(pane) && ptz && ptz->IsWndPlaying(pane);
}

// The index is tested only for -1, meaning no window is selected. The command itself goes to the
// pane's camera, and is dropped while nothing plays.
void CPictureDlg::OnPanePtz(int windowIndex, int command, int value)
{
    if (windowIndex == -1) {
        MessageBox(LangText(L"please select a monitor wnd first !"), LangText(L"System Prompt"),
                   MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (IsPanePlaying())
        SendPanePtz(command, value);
}

BOOL CPictureDlg::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt)
{
    int direction = 0;
    int steps = 0;
    WheelToLens(zDelta, &direction, &steps);
    PaneWheelZoom(direction, steps);
    return CDialog::OnMouseWheel(nFlags, zDelta, pt);
}

// Zooms only while the pane plays and is in PTZ mode. The tests run in this order, so the control
// is not queried for a pane that is not playing.
void CPictureDlg::PaneWheelZoom(int direction, int steps)
{
    if (IsPanePlaying() && m_VideoPane.InvokeHelper(kPaneIsPtz, {CMarletArg::I4(0)}).Int() != 0 &&
        MayControlPaneCamera())
        PostRequest(MakeMapLensRequest(direction, steps, m_PaneChannel.channel, m_PaneChannel.deviceId));
}

// What plays in the pane is picked out in the device state list.
void CPictureDlg::OnPaneClick()
{
    CCommonData* context = CCommonData::PeekInstance();
    COrganizationDirectory* directory = GetOrgDirectory(context);
    auto* list = context ? dynamic_cast<CDeviceState*>(context->GetWindow(SLOT_DEVICE_STATE)) : nullptr;
    if (!directory || !list || !list->GetSafeHwnd())
        return;
    // The play list is asked for by window handle, so the current window's index has to be turned
    // into its handle first.
    const int window = m_VideoPane.InvokeHelper(kPaneCurrentWnd, {}).Int();
    const int handle = m_VideoPane.InvokeHelper(kPaneWndHandle, {CMarletArg::I4(window)}).Int();
    std::vector<tagPlayInfo> playing;
    directory->GetWndPlayInfo(handle, playing);
    for (const tagPlayInfo& entry : playing)
        if (entry.state == 1) {
            // The copy is bounded by the array size because the id may fill it without a
            // terminator.
            list->SelectDevice(std::string(entry.deviceId, strnlen(entry.deviceId, sizeof entry.deviceId)).c_str());
            return;
        }
}

void CPictureDlg::OnPaneRightClick()
{
    OnPaneClick();
    // Done before the menu opens, so its items show the present state of the pane.
    RefreshTalkButton();
    CPoint cursor;
    GetCursorPos(&cursor);
    // The chosen command is posted, so it runs after this copy.
    if (CMenu* sub = m_PaneMenu.GetSubMenu(0))
        sub->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
    m_SendChannel = m_PaneChannel;
}

void CPictureDlg::OnTalk()
{
    if (auto* live = Peer<IManageDlgAlarmTarget>(SLOT_MANAGE))
        live->ToggleVoiceTalkOfWnd(static_cast<int>(PaneHandle()));
    if (auto* alarm = Peer<IAlarmDlgLiveTarget>(SLOT_ALARM))
        alarm->ShowVideoWndMenu();
    // Runs after the toggle, so that text and enabling follow the new talk state.
    RefreshTalkButton();
}

// Brings the pane's menu and skin buttons in line with its state. Items are addressed by position
// in the order LoadMenus uses: 0 full screen, 1 restore, 2 send, 3 PTZ, 4 talk. A change to the
// menu resource must be carried over here.
void CPictureDlg::RefreshTalkButton()
{
    CMenu* menu = m_PaneMenu.GetSubMenu(0);
    auto state = [menu](UINT position, bool enabled) {
        if (menu)
            menu->EnableMenuItem(position, MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
    };
    // ModifyMenu also resets the item to enabled, so the state of item 4 must be set after this
    // call, as both paths below do.
    auto talkText = [&](const wchar_t* key) {
        const CString text = LangText(key);
        if (menu)
            menu->ModifyMenu(4, MF_BYPOSITION | MF_STRING, ID_MAP_TALK, text);
        if (m_Skin.m_btnTalk.GetSafeHwnd()) {
            m_Skin.m_btnTalk.SetText(text);
            m_Skin.m_btnTalk.Invalidate();
        }
    };
    if (!m_PaneChannel.open) {
        talkText(L"Start Talk");
        for (UINT i = 0; i < 5; ++i)
            state(i, false);
        m_Skin.EnableVideoControls(FALSE);
        return;
    }
    m_Skin.EnableVideoControls(TRUE);
    state(2, true);
    // Full screen and restore exclude each other, so exactly one of the two is enabled while the
    // pane is open.
    state(0, !m_bPaneFull);
    state(1, m_bPaneFull != 0);
    const bool playing = IsPanePlaying();
    const bool ptzMode = playing && m_VideoPane.InvokeHelper(kPaneIsPtz, {CMarletArg::I4(0)}).Int() != 0;
    state(3, playing);
    if (menu)
        menu->CheckMenuItem(3, MF_BYPOSITION | (ptzMode ? MF_CHECKED : MF_UNCHECKED));
    if (m_Skin.m_btnPtz.GetSafeHwnd()) {
        m_Skin.m_btnPtz.m_bChecked = ptzMode ? TRUE : FALSE;
        m_Skin.m_btnPtz.EnableWindow(playing ? TRUE : FALSE);
        m_Skin.m_btnPtz.Invalidate();
    }
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    CFLDevice* device = directory ? directory->FindDevice(m_PaneChannel.deviceId) : nullptr;
    std::string talkDevice;
    auto* live = Peer<IManageDlgMapTarget>(SLOT_MANAGE);
    // Without a live view the state is 0 and the talking device stays empty. MapPaneTalkItem
    // compares that device with the pane's, and the menu item and the button are enabled
    // separately from its result.
    const int talkState = live ? live->GetTalkState(&talkDevice) : 0;
    const tagMapPaneTalk talk =
        MapPaneTalkItem(device && CSourceAccess::Device(*device, SourceUse::Control), talkState, talkDevice.c_str(),
                        m_PaneChannel.deviceId);
    talkText(talk.text);
    state(4, talk.itemEnabled);
    if (m_Skin.m_btnTalk.GetSafeHwnd())
        m_Skin.m_btnTalk.EnableWindow(talk.buttonEnabled ? TRUE : FALSE);
}

void CPictureDlg::RefreshFullPaneButtons()
{
    if (IMapVideoPopupRole* popup = Popup())
        popup->UpdateControls();
}

// The pane is returned even before its window exists, so callers must check the handle. Unknown
// kinds and a missing popup give null.
CVideowindowctrl1* CPictureDlg::GetVideoCtrlOfKind(int kind)
{
    if (kind == VIDEO_CTRL_MAP)
        return &m_VideoPane;
    IMapVideoPopupRole* popup = kind == VIDEO_CTRL_MAP_FULL ? Popup() : nullptr;
    return popup ? popup->GetVideoCtrl() : nullptr;
}

IVideoCtrlRouting* CPictureDlg::GetLogVideoCtrl()
{
    return m_VideoPane.GetSafeHwnd() ? &m_VideoPane : nullptr;
}

// Returns the popup's control only when both the popup and the control have a window, so the
// result can be used without a further handle check.
IVideoCtrlRouting* CPictureDlg::GetFullMapVideoCtrl()
{
    if (!m_PopupVideo || !m_PopupVideo->GetSafeHwnd())
        return nullptr;
    CVideowindowctrl1* ctrl = GetVideoCtrlOfKind(VIDEO_CTRL_MAP_FULL);
    return ctrl && ctrl->GetSafeHwnd() ? ctrl : nullptr;
}
