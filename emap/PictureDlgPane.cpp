#include "emap/PictureDlg.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "core/roles/LiveViewTargets.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/win/Clock.h"
#include "platform/win/CodePage.h"
#include "platform/win/Cursor.h"
#include "res/resource.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr DWORD kSendDebounceMs = 200;
constexpr int kPtzModeCommand = 11;
constexpr int kPanePtzMode = 33;
constexpr int kPanePtzSpeed = 35;
constexpr int kPaneIsPtz = 36;

template <class T>
T* Peer(WindowSlot slot)
{
    CCommonData* context = CCommonData::PeekInstance();
    return context ? dynamic_cast<T*>(context->GetWindow(slot)) : nullptr;
}

} // namespace

void CPictureDlg::OnSendButton()
{
    const DWORD now = GetTickCount();
    if (now < s_dwLastSendTick + kSendDebounceMs)
        return;
    m_SendChannel = m_PaneChannel;
    s_dwLastSendTick = now;
    OnSendToRemote();
}

void CPictureDlg::OnSendToRemote()
{
    char suffix[16];
    std::snprintf(suffix, sizeof(suffix), "%02d", m_SendChannel.channel + 1);
    const size_t used = ::strnlen(m_SendChannel.deviceId, sizeof(m_SendChannel.deviceId));
    std::snprintf(m_SendChannel.deviceId + used, sizeof(m_SendChannel.deviceId) - used, "%s", suffix);
    OpenSendChannel();
}

void CPictureDlg::OpenSendChannel()
{
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    if (!directory)
        return;
    const std::string idText = m_SendChannel.deviceId;
    CFLChannel* channel = directory->FindChannelById(std::atoi(idText.c_str()));
    CFLDevice* owner = channel ? dynamic_cast<CFLDevice*>(directory->FindParent(channel)) : nullptr;
    const bool right = owner && owner->rights.listed != 0 && channel->channelNumber >= 0 &&
                       channel->channelNumber < 32 && owner->rights.channelLiveView[channel->channelNumber] != 0;
    int number = 0;
    std::string deviceId;
    if (channel && right) {
        number = channel->channelNumber;
        deviceId = owner->deviceId;
    } else {
        const std::string device = idText.size() >= 2 ? idText.substr(0, idText.size() - 2) : std::string();
        CFLDevice* found = directory->FindDevice(device.c_str());
        if (!found || found->rights.liveViewRight == 0)
            return;
        deviceId = found->deviceId;
    }
    std::snprintf(m_SendChannel.deviceId, sizeof(m_SendChannel.deviceId), "%s", deviceId.c_str());
    auto* live = Peer<IManageDlgMapTarget>(SLOT_MANAGE);
    const int window = live ? live->FindFreeWnd() : -1;
    if (window < 0)
        return;
    PostRequest(MakeMapSendRequest(static_cast<uint32_t>(window), number, m_SendChannel.stream, deviceId));
}

void CPictureDlg::OnPtzButton()
{
    m_bPanePtz = !m_bPanePtz;
    SendPanePtz(kPtzModeCommand, m_bPanePtz);
    RefreshTalkButton();
}

void CPictureDlg::SendPanePtz(int command, int value)
{
    if (command != kPtzModeCommand) {
        PostRequest(MakeMapPtzRequest(command, value, m_PaneChannel.channel, m_PaneChannel.deviceId));
        return;
    }
    m_VideoPane.InvokeHelper(kPanePtzMode, {CMarletArg::I4(0), CMarletArg::I2(static_cast<int16_t>(value))});
    if (value == 1)
        if (auto* ptz = Peer<IPTZControlMapTarget>(SLOT_PTZ_CONTROL))
            m_VideoPane.InvokeHelper(kPanePtzSpeed, {CMarletArg::I2(static_cast<int16_t>(ptz->GetPtzSpeed()))});
    m_VideoPane.SetFocus();
}

bool CPictureDlg::IsPanePlaying()
{
    const uint32_t pane = PaneHandle();
    auto* live = Peer<IManageDlgMapTarget>(SLOT_MANAGE);
    auto* ptz = Peer<IPTZControlWheelTarget>(SLOT_PTZ_CONTROL);
    return pane != 0 && live && live->IsWndOpen(pane) && ptz && ptz->IsWndPlaying(pane);
}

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

void CPictureDlg::PaneWheelZoom(int direction, int steps)
{
    if (IsPanePlaying() && m_VideoPane.InvokeHelper(kPaneIsPtz, {CMarletArg::I4(0)}).Int() != 0)
        PostRequest(MakeMapLensRequest(direction, steps, m_PaneChannel.channel, m_PaneChannel.deviceId));
}

void CPictureDlg::OnPaneRightClick()
{
    RefreshTalkButton();
    CPoint cursor;
    GetCursorPos(&cursor);
    // The chosen command is posted, so it runs after this copy.
    if (CMenu* sub = m_PaneMenu.GetSubMenu(0))
        sub->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
    m_SendChannel = m_PaneChannel;
}

void CPictureDlg::RefreshTalkButton()
{
    if (IMapVideoPopupRole* popup = Popup())
        popup->UpdateControls();
    CMenu* menu = m_PaneMenu.GetSubMenu(0);
    auto state = [menu](UINT position, bool enabled) {
        if (menu)
            menu->EnableMenuItem(position, MF_BYPOSITION | (enabled ? MF_ENABLED : MF_GRAYED));
    };
    const CString startTalk = LangText(L"Start Talk");
    if (menu)
        menu->ModifyMenu(4, MF_BYPOSITION | MF_STRING, ID_MAP_TALK, startTalk);
    if (m_Skin.m_btnTalk.GetSafeHwnd())
        m_Skin.m_btnTalk.SetWindowText(startTalk);
    if (!m_PaneChannel.open) {
        for (UINT i = 0; i < 5; ++i)
            state(i, false);
        m_Skin.EnableVideoControls(FALSE);
        return;
    }
    m_Skin.EnableVideoControls(TRUE);
    state(2, true);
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
    // Voice talk runs through the live view's talk toggle, which the map does
    // not reach yet: the item and the button stay off.
    state(4, false);
    if (m_Skin.m_btnTalk.GetSafeHwnd())
        m_Skin.m_btnTalk.EnableWindow(FALSE);
}
