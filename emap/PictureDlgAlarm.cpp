/*
 * Follows alarm events on the map: it finds the icon an event belongs to, brings up its map and
 * starts or stops the icon's flashing in the map control. OnMapAlarm and OnMapAlarmEnd read the
 * same record fields and, for some alarm types, try an alarm device before a camera. A flash is
 * known by the positive handle StartIconAlarm returns, kept under the icon's numeric id in
 * m_AlarmDevFlash or m_CameraFlash; a missing entry and a zero both mean no flash. For cameras,
 * m_CameraAlarmKinds also has a say in when a flash starts or stops.
 */
#include "emap/PictureDlg.h"

#include "core/context/CommonData.h"
#include "core/roles/WindowRights.h"
#include "emap/MapAlarmKinds.h"
#include "emap/MapPlacement.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/win/CodePage.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/WinApp.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kAlarmMode = 3;
constexpr int kEngineKindNoIcon = 5;
constexpr int kSourceIDms = 3;
constexpr int kMonitorOfMap = 1;
constexpr int kAlarmInputType = 2;
constexpr int kFirstDeviceAlarmType = 100;

// Fields of the alarm engine's start and end events that the map reads.
namespace MapAlarmField {
constexpr size_t kKind = 8;
constexpr size_t kSourceKind = 16;
constexpr size_t kChannel = 32;
} // namespace MapAlarmField

CString Wide(const char* text)
{
    return CString(kavo::ToWide(text ? text : "").c_str());
}

// Type 2 and types from 100 up look for an alarm device icon first: 100 does, 99 goes straight to
// the cameras.
bool TakesAlarmDevPath(int type)
{
    return type == kAlarmInputType || type >= kFirstDeviceAlarmType;
}

} // namespace

XMLCamera* CPictureDlg::FindAlarmCamera(const char* deviceId, int channel)
{
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    CFLDevice* device = directory ? directory->FindDevice(deviceId) : nullptr;
    if (!device)
        return nullptr;
    // For an "IPC" the reported channel is ignored and the lookup uses 0.
    if (std::strcmp(device->deviceType, "IPC") == 0)
        return m_Maps.FindCameraByDevice(deviceId, 0);
    CFLChannel* found = directory->FindChannel(device, channel);
    if (!found)
        return nullptr;
    // Map cameras are looked up by text id, so a channelId of 37 becomes "37". The longest 32-bit
    // int needs 11 characters and the terminator, which 16 bytes hold.
    char id[16];
    std::snprintf(id, sizeof(id), "%d", found->channelId);
    return m_Maps.FindCamera(id);
}

// Gathers the monitor, screen and live view rectangles and leaves the decision to
// MapAlarmPlacement. An application or live window without the expected role leaves that part of
// the input at its default.
void CPictureDlg::PlaceForAlarm()
{
    CCommonData* context = CCommonData::PeekInstance();
    tagMapPlaceInput in;
    if (auto* app = dynamic_cast<IBottomToolApp*>(AfxGetApp()))
        in.hasMonitor = app->GetMonitorRect(app->GetWindowMonitor(kMonitorOfMap), &in.monitor);
    CWnd* live = context ? context->GetWindow(SLOT_MANAGE) : nullptr;
    if (auto* manage = dynamic_cast<IManageDlgTreeTarget*>(live))
        in.liveViewFull = manage->IsFullScreen();
    in.screen = SIZE{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (live)
        live->GetWindowRect(&in.liveView);
    else
        in.liveView = RECT{0, 0, 1024, 768};
    const RECT place = MapAlarmPlacement(in);
    // The size comes from the edges: left 100 and right 900 give a width of 800. The flags leave
    // the z-order and the activation as they are.
    SetWindowPos(nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void CPictureDlg::OnMapAlarm(tagLogicMsg& record)
{
    // Both full views are left first, the pane's before the map's, so that the placement below
    // applies to the normal window.
    if (m_bPaneFull)
        OnDblClickVideo();
    if (m_bFullView)
        OnMapFull();
    if (m_nUnhandledMapAlarms < 0)
        m_nUnhandledMapAlarms = 0;
    // Set at first, and again when SaveMapXml runs while the window is hidden. The picture folder
    // is made and given to the control before LoadMaps, and clearing the flag keeps later alarms
    // from reloading the maps and moving the window.
    if (m_bReloadOnShow) {
        EnsurePictureFolder();
        m_MapCtrl.SetPicturePath(PictureFolder());
        LoadMaps();
        m_bAlarmShown = 1;
        m_bReloadOnShow = 0;
        PlaceForAlarm();
    }
    // Up without taking the activation from the operator's window, for a
    // user who may open the map: the icon follows the alarm all the same.
    if (UserMayOpen(GUARDED_MAP))
        ShowWindow(SW_SHOWNA);
    const int kind = record.GetInt(MapAlarmField::kKind);
    const int sourceKind = record.GetInt(MapAlarmField::kSourceKind);
    const int channel = static_cast<int>(record.GetInt64(MapAlarmField::kChannel));
    const std::string deviceId = record.GetDeviceId();
    if (kind == kEngineKindNoIcon)
        return;
    const int type = AlarmTypeFromEngineKind(kind);
    if (TakesAlarmDevPath(type)) {
        if (XMLAlarmDev* dev = m_Maps.FindAlarmDevByDevice(deviceId.c_str(), channel)) {
            if (HTREEITEM item = FindItem(6, dev)) {
                SelectTreeItem(item);
                ShowMapOfIcon(item);
            }
            ++m_nUnhandledMapAlarms;
            const int id = std::atoi(dev->id);
            const CString iconId = Wide(dev->id);
            // Source kind 3 starts no flash here, but the alarm is still counted and its icon
            // located.
            if (sourceKind != kSourceIDms) {
                const auto flash = m_AlarmDevFlash.find(id);
                if (flash == m_AlarmDevFlash.end() || flash->second <= 0) {
                    const long handle = m_MapCtrl.StartIconAlarm(kQuindoKindAlarmDev, iconId, kAlarmMode, 0);
                    if (handle <= 0)
                        return;
                    // Stored only when positive, because the alarm's end hands this value to
                    // StopIconAlarm.
                    m_AlarmDevFlash[id] = static_cast<int>(handle);
                }
            }
            m_MapCtrl.LocateIcon(kQuindoKindAlarmDev, iconId);
            m_MapCtrl.Refresh(0, 0);
            return;
        }
        // With no alarm device found, type 2 ends here, while a type such as 105 goes on to the
        // camera of the same device and channel.
        if (type == kAlarmInputType)
            return;
    }
    XMLCamera* camera = FindAlarmCamera(deviceId.c_str(), channel);
    if (!camera)
        return;
    const CString iconId = Wide(camera->id);
    OnMapIconSelected(camera->type, iconId);
    ShowMapOfIcon(FindItem(2, camera));
    ++m_nUnhandledMapAlarms;
    const int id = std::atoi(camera->id);
    // When Add returns true the flash is left as it is and the icon just located. Otherwise a
    // flash is started unless a handle is already held, and Reset records the type only after the
    // control has accepted the start.
    if (!m_CameraAlarmKinds.Add(id, type)) {
        const auto flash = m_CameraFlash.find(id);
        if (flash == m_CameraFlash.end() || flash->second <= 0) {
            const long handle = m_MapCtrl.StartIconAlarm(camera->type, iconId, kAlarmMode, 0);
            if (handle <= 0)
                return;
            m_CameraFlash[id] = static_cast<int>(handle);
            m_CameraAlarmKinds.Reset(id, type);
        }
    }
    m_MapCtrl.LocateIcon(camera->type, iconId);
    m_MapCtrl.Refresh(0, 0);
}

// Takes the same route to the icon as OnMapAlarm, so that an end reaches the alarm device or
// camera its start chose. A change to the route in one has to be made in the other.
void CPictureDlg::OnMapAlarmEnd(tagLogicMsg& record)
{
    const int kind = record.GetInt(MapAlarmField::kKind);
    const int channel = static_cast<int>(record.GetInt64(MapAlarmField::kChannel));
    const std::string deviceId = record.GetDeviceId();
    if (kind == kEngineKindNoIcon)
        return;
    const int type = AlarmTypeFromEngineKind(kind);
    if (TakesAlarmDevPath(type)) {
        if (XMLAlarmDev* dev = m_Maps.FindAlarmDevByDevice(deviceId.c_str(), channel)) {
            // An end whose start was never counted must not take the count below zero.
            if (m_nUnhandledMapAlarms > 0)
                --m_nUnhandledMapAlarms;
            // For an unknown id operator[] makes a zero entry, which reads as no flash. Device
            // icons keep no record of alarm types, so a single end stops the flash.
            int& handle = m_AlarmDevFlash[std::atoi(dev->id)];
            if (handle > 0)
                m_MapCtrl.StopIconAlarm(handle, L"alarm");
            handle = 0;
            return;
        }
        if (type == kAlarmInputType)
            return;
    }
    XMLCamera* camera = FindAlarmCamera(deviceId.c_str(), channel);
    if (!camera)
        return;
    if (m_nUnhandledMapAlarms > 0)
        --m_nUnhandledMapAlarms;
    const int id = std::atoi(camera->id);
    // The icon flashes on when Remove returns false. The unhandled count has gone down by then all
    // the same, since it counts alarms and not icons.
    if (!m_CameraAlarmKinds.Remove(id, type))
        return;
    const auto flash = m_CameraFlash.find(id);
    if (flash != m_CameraFlash.end() && flash->second > 0)
        m_MapCtrl.StopIconAlarm(flash->second, L"camera");
    m_CameraFlash[id] = 0;
}

// The id comes without the icon's kind, so m_CameraAlarmKinds tells a camera from an alarm device.
// The flash is already over, so its handle is dropped without a StopIconAlarm.
void CPictureDlg::OnIconAlarmEnded(long, long iconId)
{
    const int id = static_cast<int>(iconId);
    if (m_CameraAlarmKinds.Has(id)) {
        m_CameraFlash.erase(id);
        m_CameraAlarmKinds.Erase(id);
    } else {
        m_AlarmDevFlash.erase(id);
    }
}

// Decides as OnMapAlarm does for a camera, but neither counts the alarm nor switches the map, and
// passes the caller's flag on to the control.
void CPictureDlg::StartCameraFlash(const XMLCamera& camera, int alarmType, int flag)
{
    const int id = std::atoi(camera.id);
    if (m_CameraAlarmKinds.Add(id, alarmType))
        return;
    const auto flash = m_CameraFlash.find(id);
    if (flash != m_CameraFlash.end() && flash->second > 0)
        return;
    const long handle = m_MapCtrl.StartIconAlarm(camera.type, Wide(camera.id), kAlarmMode, flag);
    if (handle > 0) {
        m_CameraFlash[id] = static_cast<int>(handle);
        m_CameraAlarmKinds.Reset(id, alarmType);
    }
}

void CPictureDlg::StopCameraFlash(const XMLCamera& camera, int alarmType)
{
    const int id = std::atoi(camera.id);
    if (!m_CameraAlarmKinds.Remove(id, alarmType))
        return;
    const auto flash = m_CameraFlash.find(id);
    if (flash == m_CameraFlash.end())
        return;
    if (flash->second > 0)
        m_MapCtrl.StopIconAlarm(flash->second, L"camera");
    // Erased here, where OnMapAlarmEnd writes zero; the code that starts a flash treats the two
    // alike.
    m_CameraFlash.erase(flash);
}

// A call while the device's handle is positive does nothing. A refused start stores nothing, so
// the next call tries again.
void CPictureDlg::StartAlarmDevFlash(const XMLAlarmDev& dev, int flag)
{
    const int id = std::atoi(dev.id);
    const auto it = m_AlarmDevFlash.find(id);
    if (it != m_AlarmDevFlash.end() && it->second > 0)
        return;
    const long handle = m_MapCtrl.StartIconAlarm(kQuindoKindAlarmDev, Wide(dev.id), kAlarmMode, flag);
    if (handle > 0)
        m_AlarmDevFlash[id] = static_cast<int>(handle);
}

void CPictureDlg::StopAlarmDevFlash(const XMLAlarmDev& dev)
{
    // Being a reference, it writes the zero below back into the map, and a repeated stop does not
    // hand the control an old handle.
    int& handle = m_AlarmDevFlash[std::atoi(dev.id)];
    if (handle > 0)
        m_MapCtrl.StopIconAlarm(handle, L"alarm");
    handle = 0;
}
