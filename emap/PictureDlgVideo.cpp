/*
 * Opens a camera's video in the small pane or, in full view, in the pop-up, and closes the pane
 * again. Opening resolves the camera to a device and channel, chooses the target window, ends the
 * previous video and then checks state and rights before sending the request. m_PaneChannel is the
 * record of what the pane plays: opening in the pane fills it, and closing uses it to build the
 * close request and then clears it.
 */
#include "emap/PictureDlg.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "emap/PopupPlacement.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/SourceAccess.h"
#include "platform/win/CodePage.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kPaneSetIdle = 23;
constexpr int kPaneRepaint = 32;
constexpr int kPaneIsPtz = 36;
constexpr int kPanePtzMode = 33;
constexpr int kPaneText = 38;

} // namespace

void CPictureDlg::OpenCameraVideo(int cameraId, LPCTSTR deviceIdText)
{
    char id[16];
    std::snprintf(id, sizeof(id), "%d", cameraId);
    XMLCamera* camera = nullptr;
    for (const auto& [mapId, map] : m_Maps.Maps())
        if ((camera = FindCameraInMap(map.get(), id)) != nullptr)
            break;
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    const std::string wanted = kavo::ToNarrow(deviceIdText ? deviceIdText : L"");
    CFLDevice* device = directory ? directory->FindDevice(wanted.c_str()) : nullptr;
    const bool ipc = device && std::strcmp(device->deviceType, "IPC") == 0;
    std::string deviceId;
    int channel = 0;
    CFLChannel* channelNode = nullptr;
    // An IPC is addressed by its own id and channel 0. For other devices the id and channel number
    // come from the directory channel and its parent, not from the text passed in.
    if (ipc) {
        deviceId = device->deviceId;
    } else if (device && camera) {
        channelNode = directory->FindChannelById(cameraId);
        if (auto* parent = channelNode ? dynamic_cast<CFLDevice*>(directory->FindParent(channelNode)) : nullptr) {
            deviceId = parent->deviceId;
            channel = channelNode->channelNumber;
        }
    }
    if (!device || (!ipc && !camera)) {
        ShowOpenError(3);
        return;
    }
    CFLDevice* owner = directory->FindDevice(deviceId.c_str());
    IMapVideoPopupRole* popup = Popup();
    uint32_t window = 0;
    if (m_bFullView && popup) {
        short x = 0;
        short y = 0;
        m_MapCtrl.GetIconPos(CString(kavo::ToWide(id).c_str()), &x, &y, 0);
        CRect map;
        m_MapCtrl.GetWindowRect(&map);
        CRect rect;
        m_PopupVideo->GetWindowRect(&rect);
        // The icon's position is relative to the map control, so the control's screen corner is
        // added: a map at left 100 with an icon at x 40 gives 140.
        const POINT corner =
            PopupCornerBesideIcon(POINT{map.left + x, map.top + y}, SIZE{rect.Width(), rect.Height()}, map.top);
        int left = corner.x;
        int top = corner.y;
        // The corner is passed by pointer, so the window moves to whatever values PlaceWindow
        // leaves in it.
        popup->PlaceWindow(&left, &top);
        m_PopupVideo->MoveWindow(left, top, rect.Width(), rect.Height());
        popup->SaveWindowRect();
        window = popup->GetVideoWndHandle();
    } else {
        GetWindowRect(&m_rcWindow);
        window = PaneHandle();
    }
    // The request is only prepared here; each return below drops it unsent.
    tagLogicMsg request = MakeMapOpenRequest(window, channel, deviceId);
    // The old pane video ends before the checks, so an open that is refused still leaves the pane
    // closed.
    ClosePaneVideo();
    if (popup) {
        std::string shown;
        int shownChannel = 0;
        int stream = 0;
        // The pop-up already plays this channel on stream 0, so it is left running rather than
        // restarted.
        if (popup->GetChannel(&shown, &shownChannel, &stream) && shown == deviceId && shownChannel == channel &&
            stream == 0)
            return;
        popup->CloseVideo();
    }
    if (!owner) {
        ShowOpenError(3);
        return;
    }
    if (!ipc && !channelNode) {
        ShowOpenError(3);
        return;
    }
    // Any state other than 1 counts as offline and ends with error 1.
    const bool online = directory->GetDeviceState(deviceId.c_str()) == 1;
    if (!online) {
        ShowOpenError(1);
        return;
    }
    if (!CSourceAccess::Device(*owner, SourceUse::See))
        return;
    if (!ipc && !CSourceAccess::Channel(*owner, channel, SourceUse::Live)) {
        ShowOpenError(2);
        return;
    }
    request.SetInt(VideoField::kChannel, ipc ? 0 : channel);
    CCommonData* context = CCommonData::PeekInstance();
    // The target records its channel before the request goes out. The pop-up's record feeds the
    // comparison above on the next open, and the pane's lets ClosePaneVideo close it.
    if (m_bFullView && popup) {
        popup->SetChannel(channel, 0, deviceId.c_str());
        m_PopupVideo->ShowWindow(SW_SHOW);
    } else {
        m_VideoPane.InvokeHelper(kPaneSetIdle, {CMarletArg::I4(0), CMarletArg::Bool(true)});
        m_VideoPane.InvokeHelper(kPaneRepaint, {CMarletArg::I4(0)});
        SetPaneChannel(0, deviceId.c_str(), channel);
    }
    if (context)
        context->SendLogicCommand(&request);
}

int CPictureDlg::ClosePaneVideo()
{
    // An enlarged pane is shrunk first, while m_PaneChannel is still open: OnDblClickVideo does
    // nothing once that record is cleared.
    if (m_bPaneFull)
        OnDblClickVideo();
    if (m_PaneChannel.open) {
        // The image and the close request work from a copy of the record. After the reset below, a
        // second call posts no further close request.
        const tagMapPaneChannel closing = m_PaneChannel;
        SetCameraItemImage(closing, 0);
        PostRequest(MakeMapCloseRequest(closing, m_VideoPane.GetSafeHwnd() ? PaneHandle() : 0));
    }
    m_PaneChannel = {};
    // The idle pane's buttons and menu items go grey with its stream.
    if (m_PaneMenu.GetSafeHmenu())
        RefreshTalkButton();
    if (IsWindowVisible())
        SetFocus();
    m_bPanePtz = 0;
    if (m_VideoPane.GetSafeHwnd() && m_VideoPane.InvokeHelper(kPaneIsPtz, {CMarletArg::I4(0)}).Int() != 0)
        m_VideoPane.InvokeHelper(kPanePtzMode, {CMarletArg::I4(0), CMarletArg::I2(0)});
    return 0;
}

// Only records what the pane plays and sends nothing. A device id too long for the field is cut
// but stays terminated, and a null id is stored as empty.
int CPictureDlg::SetPaneChannel(int stream, const char* deviceId, int channel)
{
    m_PaneChannel.channel = channel;
    m_PaneChannel.stream = stream;
    std::snprintf(m_PaneChannel.deviceId, sizeof(m_PaneChannel.deviceId), "%s", deviceId ? deviceId : "");
    m_PaneChannel.open = 1;
    return 0;
}

// Shows the error in the pane or, in full view, in the pop-up. A number without a key shows
// nothing.
int CPictureDlg::ShowOpenError(int number)
{
    if (!m_bFullView) {
        if (const wchar_t* key = MapOpenErrorKey(number)) {
            const CString text = CInitLanguage::GetInstance()->GetText(key);
            m_VideoPane.InvokeHelper(kPaneText, {CMarletArg::I4(0), CMarletArg::Bstr(text.GetString())});
        }
        return 0;
    }
    // The pop-up counts its errors from 0, so error 3 is passed on as 2.
    if (MapOpenErrorKey(number))
        if (IMapVideoPopupRole* popup = Popup())
            popup->ShowOpenError(number - 1);
    return 0;
}

// The image follows from the camera's type, whether its device is an IPC, the device state and the
// playing flag. The tree item is then found by comparing the stored camera pointer; a camera
// without an item changes nothing.
void CPictureDlg::SetCameraItemImage(const tagMapPaneChannel& channel, int playing)
{
    XMLCamera* camera = FindCameraOfChannel(channel.deviceId, channel.channel);
    if (!camera)
        return;
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    CFLDevice* device = directory ? directory->FindDevice(camera->deviceid) : nullptr;
    const bool ipc = device && std::strcmp(device->deviceType, "IPC") == 0;
    const int state = directory ? directory->GetDeviceState(camera->deviceid) : 0;
    const int image = CameraStateImage(CameraImageFamily(camera->type, ipc), state, playing != 0);
    for (const auto& [item, kind] : m_ItemKinds)
        if (kind == 2 && reinterpret_cast<XMLCamera*>(m_MapTree.GetItemData(item)) == camera)
            m_MapTree.SetItemImage(item, image, image);
}
