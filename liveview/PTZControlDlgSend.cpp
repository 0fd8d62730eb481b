/*
 * Finds the camera behind the selected window and turns the panel's buttons into requests for it.
 * The lookup runs from the parent dialog to its video control, to the selected pane and to that
 * pane's play entries, which yield a device id and channel. Builders make the request from these,
 * and Post sends it on only if the user may control that camera. The simulate and positioning
 * modes are settings of the video window instead, so they are written to the video control and
 * mirrored in m_nSimulate and m_nPositioning.
 */
#include "liveview/PTZControlDlg.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "liveview/ManageDlg.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/SourceAccess.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/win/WinApp.h"

#include <cstring>
#include <vector>

namespace {

std::vector<tagPlayInfo> PlayInfo(uint32_t pane)
{
    // Without a directory the list is empty, so the pane counts as neither open nor playing.
    std::vector<tagPlayInfo> entries;
    if (COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance()))
        directory->GetWndPlayInfo(static_cast<int>(pane), entries);
    return entries;
}

} // namespace

CManageDlg* CPTZControlDlg::Manage() const
{
    return dynamic_cast<CManageDlg*>(GetParent());
}

CVideowindowctrl1* CPTZControlDlg::VideoCtrl() const
{
    CManageDlg* manage = Manage();
    // Null until the control has its window, so callers test the pointer or first rely on
    // SelectedWnd having succeeded.
    return manage && manage->m_VideoCtrl.GetSafeHwnd() ? &manage->m_VideoCtrl : nullptr;
}

// True guarantees an index of at least 0, a nonzero pane and a VideoCtrl that is not null, which
// is why callers use VideoCtrl() unchecked afterwards. On false the outputs may still have been
// written, as happens when the window's handle is 0.
bool CPTZControlDlg::SelectedWnd(int* index, uint32_t* pane)
{
    CManageDlg* manage = Manage();
    CVideowindowctrl1* ctrl = VideoCtrl();
    if (!manage || !ctrl || manage->GetSelectedWnd() < 0)
        return false;
    *index = manage->GetSelectedWnd();
    *pane = ctrl->GetWndHandle(*index);
    return *pane != 0;
}

bool CPTZControlDlg::IsPaneOpen(uint32_t pane)
{
    // An entry in any state makes the pane open, while IsWndPlaying wants state 1. A pane can
    // therefore be open without playing, but not the reverse.
    return !PlayInfo(pane).empty();
}

bool CPTZControlDlg::IsCurrentWndOpen()
{
    int index = -1;
    uint32_t pane = 0;
    return SelectedWnd(&index, &pane) && IsPaneOpen(pane);
}

bool CPTZControlDlg::IsWndPlaying(uint32_t pane)
{
    for (const tagPlayInfo& entry : PlayInfo(pane))
        if (entry.state == 1)
            return true;
    return false;
}

bool CPTZControlDlg::IsCurrentWndPlaying()
{
    int index = -1;
    uint32_t pane = 0;
    return SelectedWnd(&index, &pane) && IsWndPlaying(pane);
}

// The first playing stream of the selected window; a device id that is empty
// or fills its whole field, or a negative channel, is no target.
bool CPTZControlDlg::GetCurrentTarget(tagChannelKey* target)
{
    int index = -1;
    uint32_t pane = 0;
    if (!SelectedWnd(&index, &pane))
        return false;
    for (const tagPlayInfo& entry : PlayInfo(pane)) {
        if (entry.state != 1)
            continue;
        // The bounded length keeps the scan inside the field when no zero ends it. The first
        // playing entry decides: if its id or channel is unusable the search fails and later
        // entries are not tried.
        const std::size_t length = strnlen(entry.deviceId, sizeof(entry.deviceId));
        if (length == 0 || length >= sizeof(entry.deviceId) || entry.channel < 0)
            return false;
        *target = {std::string(entry.deviceId, length), entry.channel};
        return true;
    }
    return false;
}

std::optional<tagChannelKey> CPTZControlDlg::GetCurrentChannelKey()
{
    tagChannelKey key;
    if (!GetCurrentTarget(&key))
        return std::nullopt;
    return key;
}

bool CPTZControlDlg::MayControl(const tagChannelKey& target)
{
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    // Without a directory the answer is no, so controls stay off and requests are dropped.
    return directory && CSourceAccess::ChannelById(*directory, target.deviceId.c_str(), target.channel,
                                                   SourceUse::Control);
}

// Every request of the panel moves, sets or calls on its camera (the device
// id and the channel at 12): only a camera the user controls.
void CPTZControlDlg::Post(const tagLogicMsg& request)
{
    CCommonData* context = CCommonData::PeekInstance();
    // The right is checked on the device and channel inside the request, not on the selected
    // window, because a tour posts for its own channel. A refused request is dropped without a
    // message.
    if (context && context->m_dorvan && MayControl({request.GetDeviceId(), request.GetInt(PtzField::kChannel)}))
        context->m_dorvan->PostRequest(&request);
}

int CPTZControlDlg::GetPtzSpeed()
{
    // The docked slider speaks for both skins; OnSpeedChanged keeps the other one at the same
    // position.
    return m_skinDocked.m_slSpeed.GetPos();
}

void CPTZControlDlg::SendMove(int direction, int speed)
{
    int index = -1;
    uint32_t pane = 0;
    if (!SelectedWnd(&index, &pane) || !IsPaneOpen(pane))
        return;
    // For this command speed is the switch, not a rate: OnSimulate passes 1 to turn the mode on,
    // which also sets the control to kMaxPtzSpeed, and 0 to turn it off. Nothing is posted to the
    // camera.
    if (direction == kPtzSimulateCommand) {
        CVideowindowctrl1* ctrl = VideoCtrl();
        ctrl->SetWndPtzSimulate(index, speed);
        if (speed == 1)
            ctrl->SetPtzSpeed(kMaxPtzSpeed);
        if (CWnd* parent = GetParent())
            parent->SetFocus();
        return;
    }
    // An open pane is enough for the mode above, but a move needs a playing stream, which
    // GetCurrentTarget demands.
    tagChannelKey target;
    if (GetCurrentTarget(&target))
        Post(BuildMoveRequest(target, direction, speed));
}

void CPTZControlDlg::SendLens(int command, int operation, int speed)
{
    tagChannelKey target;
    if (IsPtzLens(command) && GetCurrentTarget(&target))
        Post(BuildLensRequest(target, command, operation, speed));
}

void CPTZControlDlg::SendPosition(int xOffset, int yOffset, int zoomRatio)
{
    tagChannelKey target;
    if (GetCurrentTarget(&target))
        Post(BuildPositionRequest(target, xOffset, yOffset, zoomRatio));
}

LRESULT CPTZControlDlg::OnSpeedChanged(WPARAM, LPARAM lParam)
{
    const std::optional<int> speed = NewPtzSpeed(lParam, GetPtzSpeed());
    if (!speed)
        return 0;
    // A slider that holds the mouse capture is being dragged and is left alone, so that it is not
    // moved under the user's hand; the other one follows.
    for (CPTZControlBackBmp* skin : {&m_skinDocked, &m_skinFull})
        if (!skin->m_slSpeed.GetSafeHwnd() || GetCapture() != &skin->m_slSpeed)
            skin->m_slSpeed.SetPos(*speed);
    return 0;
}

// Copies the two mode flags to both skins, so it has to be called after each change of them or the
// buttons show the old state.
void CPTZControlDlg::SetModeLooks()
{
    for (CPTZControlBackBmp* skin : {&m_skinDocked, &m_skinFull}) {
        skin->m_btnSimulate.m_bChecked = m_nSimulate;
        skin->m_btnPosition.m_bChecked = m_nPositioning;
        for (CxSkinButton* button : {&skin->m_btnSimulate, &skin->m_btnPosition})
            if (button->GetSafeHwnd())
                button->Invalidate(FALSE);
    }
}

void CPTZControlDlg::OnSimulate()
{
    CVideowindowctrl1* ctrl = VideoCtrl();
    const int index = ctrl ? ctrl->GetCurWnd() : -1;
    if (index < 0)
        return;
    const tagPtzModes modes = ToggleSimulate({m_nSimulate, ctrl->IsWndPositioning(index)});
    // The other mode is switched off in the window before this one is sent, so the two do not
    // overlap there. OnPositioning does the same the other way round.
    if (ctrl->IsWndPositioning(index))
        ctrl->SetWndPositioning(index, 0);
    m_nSimulate = modes.simulate;
    m_nPositioning = modes.positioning;
    SetModeLooks();
    SendMove(kPtzSimulateCommand, m_nSimulate);
}

void CPTZControlDlg::OnPositioning()
{
    CVideowindowctrl1* ctrl = VideoCtrl();
    const int index = ctrl ? ctrl->GetCurWnd() : -1;
    if (index < 0)
        return;
    const tagPtzModes modes = TogglePositioning({ctrl->IsWndPtzSimulate(index), m_nPositioning});
    if (ctrl->IsWndPtzSimulate(index))
        ctrl->SetWndPtzSimulate(index, 0);
    m_nSimulate = modes.simulate;
    m_nPositioning = modes.positioning;
    SetModeLooks();
    SetPositioningMode(m_nPositioning);
}

void CPTZControlDlg::SetPositioningMode(int state)
{
    int index = -1;
    uint32_t pane = 0;
    if (SelectedWnd(&index, &pane) && IsPaneOpen(pane))
        VideoCtrl()->SetWndPositioning(index, state);
}

void CPTZControlDlg::ClearWndModes(int index)
{
    CVideowindowctrl1* ctrl = VideoCtrl();
    if (!ctrl)
        return;
    // A negative index stands for the selected window.
    if (index < 0) {
        CManageDlg* manage = Manage();
        index = manage ? manage->GetSelectedWnd() : -1;
        if (index < 0)
            return;
    }
    if (ctrl->IsWndPtzSimulate(index))
        ctrl->SetWndPtzSimulate(index, 0);
    if (ctrl->IsWndPositioning(index))
        ctrl->SetWndPositioning(index, 0);
}

// The auxiliary numbers are the application's settings, 1 and 2 by default.
void CPTZControlDlg::OnOutput(UINT nID)
{
    int assist1 = 1;
    int assist2 = 2;
    if (auto* app = dynamic_cast<ILiveViewApp*>(AfxGetApp())) {
        assist1 = app->GetAssistNumber(1);
        assist2 = app->GetAssistNumber(2);
    }
    tagChannelKey target;
    if (!GetCurrentTarget(&target))
        return;
    // An nID for which the builder returns no request sends nothing.
    if (const std::optional<tagLogicMsg> request = BuildOutputRequest(target, nID, assist1, assist2))
        Post(*request);
}

// "Move to": request 603, operation 1, for the preset chosen in the combo,
// with its name; the channel's file is rewritten from the list.
void CPTZControlDlg::OnGoToPreset()
{
    const int selected = m_cbxPreset.GetSafeHwnd() ? m_cbxPreset.GetCurSel() : -1;
    CString text;
    if (selected >= 0)
        m_cbxPreset.GetWindowText(text);
    if (text.IsEmpty()) {
        MessageBox(LangText(L"please select an item!"), LangText(L"System Prompt"), MB_ICONEXCLAMATION);
        return;
    }
    tagChannelKey target;
    if (!GetCurrentTarget(&target))
        return;
    // The item data holds the preset number, which need not match the item's position in the list.
    const int number = static_cast<int>(m_cbxPreset.GetItemData(selected));
    std::string name;
    {
        std::lock_guard<std::recursive_mutex> presets(m_presetLock);
        // The name is copied under the lock, which is released before the request is posted and
        // the file saved. A number missing from the list still goes out, with an empty name.
        if (const auto it = m_presets.presets.find(number); it != m_presets.presets.end())
            name = it->second.name;
    }
    Post(BuildGotoPresetRequest(target, number, name));
    SavePresetFile(target.deviceId.c_str(), target.channel);
}
