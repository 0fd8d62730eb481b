/*
 * Turns logic messages into changes on the map dialog. OnMsgArea branches on the message code:
 * connection, map list and organisation messages rebuild the tree or ask for the list again, state
 * messages go to RefreshIconStates, and alarm and video messages go to their own handlers. The
 * tree, the map control and the map data in m_Maps describe the same cameras and alarm devices, so
 * a state change often has to reach both the tree image and the map icon. Tree items carry raw
 * pointers to map entries as item data, so those entries must outlive the items. Video events are
 * matched to the pane or the popup by window handle.
 */
#include "emap/PictureDlg.h"

#include "core/context/CommonData.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/win/CodePage.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kPaneSetIdle = 23;
constexpr int kPaneRepaint = 32;
constexpr int kRefreshAll = 0;
constexpr int kRefreshDevices = 1;
constexpr int kRefreshHosts = 2;
constexpr int kRefreshIDms = 3;

COrganizationDirectory* Directory()
{
    return GetOrgDirectory(CCommonData::PeekInstance());
}

// A null text gives an empty string, so callers need no check of their own.
CString Wide(const char* text)
{
    return CString(kavo::ToWide(text ? text : "").c_str());
}

} // namespace

void CPictureDlg::OnMsgArea(tagLogicMsg& record)
{
    const int state = record.GetInt(8);
    const int sub = record.GetInt(12);
    const std::string deviceId = record.GetDeviceId();
    switch (record.code) {
    case DORVAN_PLATFORM_CONNECTION:
        // Two separate events share this code. With sub 0 and state 2 the tree is built again from
        // what is already held, while sub 2 with state 1 only sends a request for the map list.
        if (sub == 0 && state == 2) {
            ClearTree();
            ApplyHostIcons(false);
            BuildMapTree();
        } else if (sub == 2 && state == 1) {
            CCommonData* context = CCommonData::PeekInstance();
            const tagLogicMsg request = MakeLogicMsg(DORVAN_MAP_DOWNLOAD_LIST);
            if (context)
                context->SendLogicCommand(&request);
        }
        break;
    case DORVAN_MAP_DOWNLOAD_DONE: {
        // The download message carries no list that is used here. It triggers a fresh request, and
        // the list itself is handled under DORVAN_MAP_DOWNLOAD_LIST.
        CCommonData* context = CCommonData::PeekInstance();
        const tagLogicMsg request = MakeLogicMsg(DORVAN_MAP_DOWNLOAD_LIST);
        if (context)
            context->SendLogicCommand(&request);
        break;
    }
    case DORVAN_MAP_DOWNLOAD_LIST:
        OnMapDescription(record);
        break;
    case DORVAN_MAP_DOWNLOAD_PICTURE:
        OnPictureArrived(record.GetInt(MapField::kMapId), record.GetInt(MapField::kResult));
        break;
    case DORVAN_ORGANISATION_CHANGED:
        ClearTree();
        ApplyHostIcons(false);
        BuildMapTree();
        break;
    case DORVAN_DEVICE_STATE:
        // A nonzero state limits the refresh to the named device, and state 0 walks the items of
        // all devices. The new state is not taken from the record but read from the directory
        // during the refresh.
        RefreshIconStates(state != 0, deviceId.c_str(), kRefreshDevices, -1);
        break;
    case DORVAN_ALARM_DEVICE_STATUS:
        RefreshIconStates(state != 0, deviceId.c_str(), kRefreshHosts, -1);
        break;
    case DORVAN_ALARM_HOST_CONNECTION:
        // Here sub is the number that an alarm device entry must carry to be updated, and -1 means
        // there is nothing to refresh.
        if (sub != -1)
            RefreshIconStates(state != 0, deviceId.c_str(), kRefreshIDms, sub);
        break;
    case DORVAN_DEVICE_ALARM:
        OnDeviceAlarm(record);
        break;
    case DORVAN_OPEN_VIDEO:
    case DORVAN_CLOSE_VIDEO:
    case DORVAN_STREAM_STATE:
        OnPaneVideoEvent(record);
        break;
    default:
        break;
    }
}

// Sends a video event to the pane or to the popup. Close and stream events need a matching window
// handle on either side, but an open event that the pane does not take goes to the popup without a
// handle check.
void CPictureDlg::OnPaneVideoEvent(tagLogicMsg& record)
{
    const uint32_t key = static_cast<uint32_t>(record.GetInt(VideoField::kEventPane));
    const uint32_t pane = PaneHandle();
    IMapVideoPopupRole* popup = Popup();
    const int state = record.GetInt(8);
    if (record.code == DORVAN_OPEN_VIDEO) {
        // A nonzero state on the pane's own handle is a failed open. State 0 marks the camera as
        // playing in the tree, provided the pane still counts as open.
        if (key == pane && state != 0)
            ShowOpenError(1);
        else if (key == pane && m_PaneChannel.open)
            SetCameraItemImage(m_PaneChannel, 1);
        else if (popup)
            popup->OnMsg(record);
        return;
    }
    if (record.code == DORVAN_CLOSE_VIDEO) {
        if (key == pane) {
            m_VideoPane.InvokeHelper(kPaneSetIdle, {CMarletArg::I4(0), CMarletArg::Bool(true)});
            m_VideoPane.InvokeHelper(kPaneRepaint, {CMarletArg::I4(0)});
            SetCameraItemImage(m_PaneChannel, 0);
        } else if (popup && key == popup->GetVideoWndHandle()) {
            popup->OnMsg(record);
        }
        return;
    }
    if (state == 1 && key == pane) {
        // The handle alone is not enough, because the pane may have moved on to another camera.
        // Comparing channel and device keeps a late event for the previous camera from blanking
        // the current picture.
        if (record.GetInt(12) == m_PaneChannel.channel && record.GetDeviceId() == m_PaneChannel.deviceId) {
            m_VideoPane.InvokeHelper(kPaneSetIdle, {CMarletArg::I4(0), CMarletArg::Bool(true)});
            m_VideoPane.InvokeHelper(kPaneRepaint, {CMarletArg::I4(0)});
            ShowOpenError(4);
        }
    } else if (state == 3 && key == pane) {
        ClosePaneVideo();
    } else if ((state == 1 || state == 3) && popup && key == popup->GetVideoWndHandle()) {
        popup->OnMsg(record);
    }
}

// Starts or stops flashing for one alarm. State 1 starts it, states 0 and 2 end it, and other
// values change nothing.
void CPictureDlg::OnDeviceAlarm(const tagLogicMsg& record)
{
    const int type = record.GetInt(AlarmField::kKind);
    const bool start = record.GetInt(AlarmField::kState) == 1;
    const bool end = record.GetInt(AlarmField::kState) == 2 || record.GetInt(AlarmField::kState) == 0;
    const int number = record.GetInt(AlarmField::kChannel);
    const std::string deviceId = record.GetDeviceId();
    // Type 2 belongs to an alarm device entry, found by device id and number. Other types flash a
    // camera.
    if (type == 2) {
        XMLAlarmDev* dev = m_Maps.FindAlarmDevByDevice(deviceId.c_str(), number);
        if (!dev)
            return;
        if (start)
            StartAlarmDevFlash(*dev, 1);
        else if (end)
            StopAlarmDevFlash(*dev);
        return;
    }
    COrganizationDirectory* directory = Directory();
    CFLDevice* device = directory ? directory->FindDevice(deviceId.c_str()) : nullptr;
    CFLChannel* channel = device ? directory->FindChannel(device, number) : nullptr;
    XMLCamera* camera = nullptr;
    if (channel) {
        // Cameras are looked up by the channel id written as decimal text, so channel id 57 is
        // searched as "57".
        char id[16];
        std::snprintf(id, sizeof(id), "%d", channel->channelId);
        camera = m_Maps.FindCamera(id);
    } else {
        camera = m_Maps.FindCameraByDevice(deviceId.c_str(), 0);
    }
    if (!camera)
        return;
    if (start)
        StartCameraFlash(*camera, type, 1);
    else if (end)
        StopCameraFlash(*camera, type);
}

// Writes the device's state to the camera icon and to the icons of its alarm inputs. Returns -1
// for an unknown device, otherwise the directory's state, which the caller needs for the tree
// image. States other than 0 and 1 leave the icons as they are.
int CPictureDlg::UpdateDeviceIcons(const XMLCamera& camera)
{
    COrganizationDirectory* directory = Directory();
    CFLDevice* device = directory ? directory->FindDevice(camera.deviceid) : nullptr;
    if (!device)
        return -1;
    const int state = directory->GetDeviceState(camera.deviceid);
    if (state != 0 && state != 1)
        return state;
    // The icon coding differs from the state coding: state 1 gives icon state 0, and state 0 gives
    // 2.
    const int iconState = state == 1 ? 0 : 2;
    m_MapCtrl.SetIconState(1, Wide(camera.id), iconState);
    for (const auto& [number, input] : device->alarmInputs)
        if (XMLAlarmDev* dev = m_Maps.FindAlarmDevByDevice(camera.deviceid, input->alarmNumber))
            m_MapCtrl.SetIconState(kQuindoKindAlarmDev, Wide(dev->id), iconState);
    return state;
}

// Walks the tree items and redraws those that fit kind. With onlyOne set, items of other devices
// are passed over, and a null deviceId then matches nothing. The key matters only for a single
// type 3 alarm device.
void CPictureDlg::RefreshIconStates(bool onlyOne, const char* deviceId, int kind, int key)
{
    COrganizationDirectory* directory = Directory();
    if (!directory)
        return;
    for (const auto& [item, itemKind] : m_ItemKinds) {
        if (itemKind == 2 && (kind == kRefreshAll || kind == kRefreshDevices)) {
            auto* camera = reinterpret_cast<XMLCamera*>(m_MapTree.GetItemData(item));
            if (onlyOne && (!deviceId || std::strcmp(camera->deviceid, deviceId) != 0))
                continue;
            CFLDevice* device = directory->FindDevice(camera->deviceid);
            if (!device)
                continue;
            const int state = UpdateDeviceIcons(*camera);
            const bool ipc = std::strcmp(device->deviceType, "IPC") == 0;
            const int channel = ipc ? 0 : camera->number;
            // A negative channel number counts as not playing and is not looked up.
            const bool playing =
                channel >= 0 && directory->GetChannelPlayState(2, channel, camera->deviceid) != 0;
            const int image = CameraStateImage(CameraImageFamily(camera->type, ipc), state, playing);
            m_MapTree.SetItemImage(item, image, image);
        } else if (itemKind == 6) {
            auto* dev = reinterpret_cast<XMLAlarmDev*>(m_MapTree.GetItemData(item));
            if (onlyOne && (!deviceId || std::strcmp(dev->deviceid, deviceId) != 0))
                continue;
            int state = -1;
            if (dev->type == 2 && (kind == kRefreshAll || kind == kRefreshHosts)) {
                if (directory->FindAlarmHost(dev->deviceid))
                    state = directory->GetAlarmHostState(dev->deviceid);
            } else if (dev->type == 3 && (kind == kRefreshAll || kind == kRefreshIDms)) {
                CFLiDms* unit = directory->FindIDms(dev->deviceid);
                // A single refresh needs the entry's number to equal key, while a full one needs
                // the channel to exist in the directory.
                const bool match = onlyOne ? dev->number == key && unit
                                           : unit && directory->FindIDmsChannel(unit, dev->number);
                if (match)
                    state = directory->GetIDmsState(dev->deviceid, dev->number);
            }
            // The state is still -1 when kind did not fit or the device was not found, and then
            // the icon keeps its look.
            if (state == 1 || state == 0)
                m_MapCtrl.SetIconState(kQuindoKindAlarmDev, Wide(dev->id), state == 1 ? 0 : 2);
        }
    }
}
