/*
 * Loads the map file and mirrors its maps, cameras and alarm devices in the tree, leaving out what
 * the directory doesn't know or the access rights refuse. Each finished tree item stores a raw
 * pointer to its object in m_Maps, and m_ItemKinds tells which type to cast it to, so tree, kinds
 * and maps must change together. The build runs recursively from the top maps down. Later handlers
 * work both ways: an icon picked on the map selects its tree item, and a double click in the tree
 * moves the map and opens a camera's video.
 */
#include "emap/PictureDlg.h"

#include "core/context/CommonData.h"
#include "core/context/SharedIcons.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/SourceAccess.h"
#include "platform/pelmar/Pelmar.h"
#include "platform/win/CodePage.h"
#include "platform/win/Process.h"
#include "platform/win/RegularFile.h"

#include <cstring>

namespace {

constexpr int kImageMap = 46;
constexpr int kImageHost = 51;
constexpr int kImageAlarmDev = 50;
constexpr int kPaneSetIdle = 23;
constexpr int kPaneRepaint = 32;

COrganizationDirectory* Directory()
{
    return GetOrgDirectory(CCommonData::PeekInstance());
}

// A null device counts as not being an IPC, and the comparison is case-sensitive.
bool IsIpc(const CFLDevice* device)
{
    return device && std::strcmp(device->deviceType, "IPC") == 0;
}

CString Wide(const char* text)
{
    return CString(kavo::ToWide(text ? text : "").c_str());
}

// A channel's parent device and whether it grants the monitor right for it.
struct tagResolvedChannel
{
    CFLChannel* channel = nullptr;
    CFLDevice* device = nullptr;
    bool monitor = false;
};

// The camera's id is read as the number of a directory channel. An unknown channel returns with
// the defaults, so monitor stays false; otherwise monitor needs a parent that is a device, the
// right to see that device and the live right for the channel.
tagResolvedChannel ResolveCameraChannel(COrganizationDirectory& directory, const XMLCamera& camera)
{
    tagResolvedChannel out;
    out.channel = directory.FindChannelById(std::atoi(camera.id));
    if (!out.channel)
        return out;
    out.device = dynamic_cast<CFLDevice*>(directory.FindParent(out.channel));
    const int n = out.channel->channelNumber;
    out.monitor = out.device && CSourceAccess::Device(*out.device, SourceUse::See) &&
                  CSourceAccess::Channel(*out.device, n, SourceUse::Live);
    return out;
}

} // namespace

// The kinds are keyed by tree handles, which mean nothing once the items are deleted, and the
// search entries hold the same handles. All of them therefore go together, along with the search's
// own state.
void CPictureDlg::ClearTree()
{
    m_Search.Reset();
    m_SearchItems.clear();
    m_MapTree.DeleteAllItems();
    m_ItemKinds.clear();
}

int CPictureDlg::LoadMaps()
{
    // Returns 0 both when nothing lies at the path and when the maps are already loaded, so 0
    // doesn't prove that a load took place. The flag is set before parsing, so a load that fails
    // isn't repeated while it stays set.
    if (!kavo::AnythingAt(m_szMapXmlPath) || m_bMapsLoaded)
        return 0;
    m_bMapsLoaded = 1;
    m_VideoPane.InvokeHelper(kPaneSetIdle, {CMarletArg::I4(0), CMarletArg::Bool(true)});
    m_VideoPane.InvokeHelper(kPaneRepaint, {CMarletArg::I4(0)});
    m_AlarmDevFlash.clear();
    m_CameraFlash.clear();
    m_CameraAlarmKinds.Clear();
    m_PendingMaps.clear();
    m_PendingSelect.clear();
    m_MapDownload.clear();
    // The tree goes before the maps, because its items point into the objects that m_Maps is about
    // to drop.
    ClearTree();
    m_Maps.RemoveAll();
    m_MapCtrl.OpenMapFile(nullptr);
    if (m_Maps.LoadFile(m_szMapXmlPath) < 0)
        return -1;
    if (m_MapCtrl.OpenMapFile(Wide(m_szMapXmlPath)) < 0)
        return -1;
    // This has to precede the tree: it builds the icon index from which alarm hosts get their
    // image, and it empties m_SearchItems, which the tree build then fills.
    ApplyHostIcons(true);
    BuildMapTree();
    RefreshIconStates(false, nullptr, 0, -1);
    return 0;
}

void CPictureDlg::ApplyHostIcons(bool tellConfig)
{
    m_SearchItems.clear();
    m_HostIconIndex = BuildHostIconIndex(m_Maps);
    CCommonData* context = CCommonData::PeekInstance();
    const CString folder = (context ? context->m_programFolder : CString()) + L"Icon/";
    const std::string names = JoinHostIconNames(m_HostIconIndex);
    m_MapCtrl.SetIconFolders(folder, Wide(names.c_str()));
    if (context)
        LoadAlarmHostIcons(context, folder, Wide(names.c_str()));
    if (tellConfig && context && context->m_configHandle)
        Kavo_Config_SetMapPath(context->m_configHandle, kavo::ToNarrow(folder.GetString()).c_str(), names.c_str());
}

// Each top map is inserted before its contents, as the recursive build needs a parent item. If
// nothing under it can be shown, the item is removed again and the map hidden in the control.
int CPictureDlg::BuildMapTree()
{
    ClosePaneVideo();
    if (IMapVideoPopupRole* popup = Popup())
        popup->CloseVideo();
    for (const auto& [id, map] : m_Maps.Maps()) {
        const CString name = Wide(map->name);
        HTREEITEM item = m_MapTree.InsertItem(name, kImageMap, kImageMap, TVI_ROOT, TVI_LAST);
        m_MapTree.SetItemData(item, reinterpret_cast<DWORD_PTR>(map.get()));
        if (BuildMapSubtree(map.get(), item) != 0) {
            m_MapTree.DeleteItem(item);
            m_MapCtrl.SetMapVisible(static_cast<short>(map->id), 0);
            continue;
        }
        // A map is recorded only after its contents have succeeded, so a deleted map item leaves
        // no entry behind. It also means that a search meets a map's contents before the map
        // itself.
        m_SearchItems.push_back({1, item, name});
        m_ItemKinds[item] = 1;
        m_MapCtrl.SetMapVisible(static_cast<short>(map->id), 1);
    }
    ShowFirstMap();
    return 0;
}

// A missing context or alarm source and a failed query all count as no alarm; just a result of 0
// with a nonzero state counts as active.
bool CPictureDlg::IsAlarmActive(const char* id, int channel, int alarmType, int sourceKind)
{
    CCommonData* context = CCommonData::PeekInstance();
    if (!context || !context->m_dorvan)
        return false;
    char state = 0;
    return context->m_dorvan->GetChannelAlarmState(id, channel, alarmType, &state, sourceKind) == 0 && state != 0;
}

// Returns 0 as soon as one camera, alarm device or submap stays in the tree, and -1 if none does.
// On -1 nothing has been recorded below the parent, so the caller can delete that item without
// touching m_ItemKinds or m_SearchItems.
int CPictureDlg::BuildMapSubtree(XMLImage* map, HTREEITEM parent)
{
    int result = -1;
    COrganizationDirectory* directory = Directory();
    for (const auto& [key, camera] : map->Cameras()) {
        const CString id = Wide(camera->id);
        CFLDevice* device = directory ? directory->FindDevice(camera->deviceid) : nullptr;
        if (!device) {
            m_MapCtrl.SetCameraVisible(id, 0);
            continue;
        }
        CString label;
        bool visible = false;
        int image = 0;
        int alarmChannel = 0;
        // An IPC takes its label and right from the device itself and keeps alarm channel 0; other
        // cameras take them from their directory channel.
        if (IsIpc(device)) {
            label = Wide(device->deviceName);
            visible = CSourceAccess::Device(*device, SourceUse::See);
            image = CameraImageFamily(camera->type, true);
        } else {
            const tagResolvedChannel resolved = ResolveCameraChannel(*directory, *camera);
            label = resolved.channel ? Wide(resolved.channel->channelName) : CString();
            visible = resolved.channel && resolved.monitor;
            image = CameraImageFamily(camera->type, false);
            alarmChannel = resolved.channel ? resolved.channel->channelNumber : 0;
        }
        // Flashing is brought in line with the current alarms before the visibility test, so this
        // also happens for a camera that is then hidden. Kind 2 is left alone here; the alarm
        // devices below ask for it.
        for (int kind = 1; kind <= 6; ++kind) {
            const bool active = IsAlarmActive(camera->deviceid, alarmChannel, kind, 1);
            if (kind == 2)
                continue;
            if (active)
                StartCameraFlash(*camera, kind, 0);
            else
                StopCameraFlash(*camera, kind);
        }
        if (!visible) {
            m_MapCtrl.SetCameraVisible(id, 0);
            continue;
        }
        HTREEITEM item = m_MapTree.InsertItem(label, image, image, parent, TVI_LAST);
        m_MapTree.SetItemData(item, reinterpret_cast<DWORD_PTR>(camera.get()));
        m_SearchItems.push_back({2, item, label});
        m_ItemKinds[item] = 2;
        m_MapCtrl.SetCameraVisible(id, 1);
        result = 0;
    }
    for (const auto& [key, dev] : map->AlarmDevs()) {
        const CString id = Wide(dev->id);
        bool found = false;
        bool right = false;
        CString label;
        // Without a directory, found stays false and the icon is hidden below.
        if (!directory) {
        } else if (dev->type == 2) {
            CFLAlarmHost* host = directory->FindAlarmHost(dev->deviceid);
            CFLHostChannel* channel = host ? directory->FindHostChannel(host, dev->number) : nullptr;
            // found speaks of the host and right of the zone. If the host exists but has no
            // channel 5, a device numbered 5 still has its flashing updated and is then hidden.
            found = host != nullptr;
            // A zone shows by his listing of the host: seeing is not arming.
            right = channel && CSourceAccess::HostZone(*host, dev->number, SourceUse::See);
            label = channel ? Wide(channel->channelName) : CString();
        } else if (dev->type == 3) {
            CFLiDms* unit = directory->FindIDms(dev->deviceid);
            CFLiDmsChannel* channel = unit ? directory->FindIDmsChannel(unit, dev->number) : nullptr;
            found = unit != nullptr;
            right = channel && CSourceAccess::IDms(*unit, SourceUse::See) &&
                    CSourceAccess::IDmsChannel(*unit, dev->number, SourceUse::See);
            label = channel ? Wide(channel->channelName) : CString();
        } else {
            CFLDevice* device = directory->FindDevice(dev->deviceid);
            CFLAlarm* input = device ? directory->FindAlarmInput(device, dev->number) : nullptr;
            found = device != nullptr;
            // An input shows only when it is his, as a channel does.
            right = input && CSourceAccess::Device(*device, SourceUse::See) &&
                    CSourceAccess::AlarmInput(*device, dev->number, SourceUse::See);
            label = input ? Wide(input->alarmName) : CString();
        }
        if (!found) {
            m_MapCtrl.SetAlarmDevVisible(id, 0);
            continue;
        }
        if (IsAlarmActive(dev->deviceid, dev->number, 2, dev->type))
            StartAlarmDevFlash(*dev, 0);
        else
            StopAlarmDevFlash(*dev);
        if (!right) {
            m_MapCtrl.SetAlarmDevVisible(id, 0);
            continue;
        }
        int image = kImageAlarmDev;
        // A host's attribute selects its own icon: an index of 3 gives kFirstAlarmHostIcon + 3. An
        // attribute missing from the index falls back to the general host image.
        if (dev->type == 2) {
            const auto it = m_HostIconIndex.find(dev->attribute);
            image = it == m_HostIconIndex.end() ? kImageHost : kFirstAlarmHostIcon + it->second;
        }
        HTREEITEM item = m_MapTree.InsertItem(label, image, image, parent, TVI_LAST);
        m_MapTree.SetItemData(item, reinterpret_cast<DWORD_PTR>(dev.get()));
        m_SearchItems.push_back({6, item, label});
        m_ItemKinds[item] = 6;
        m_MapCtrl.SetAlarmDevVisible(id, 1);
        result = 0;
    }
    for (const auto& [subId, sub] : map->SubMaps()) {
        const CString name = Wide(sub->name);
        HTREEITEM item = m_MapTree.InsertItem(name, kImageMap, kImageMap, parent, TVI_LAST);
        m_MapTree.SetItemData(item, reinterpret_cast<DWORD_PTR>(sub.get()));
        // Emptiness travels upwards: if a submap's only camera is refused, the submap is removed,
        // and a parent holding nothing else returns -1 and is removed in turn.
        if (BuildMapSubtree(sub.get(), item) != 0) {
            m_MapTree.DeleteItem(item);
            m_MapCtrl.SetMapVisible(static_cast<short>(sub->id), 0);
            continue;
        }
        m_SearchItems.push_back({1, item, name});
        m_ItemKinds[item] = 1;
        m_MapCtrl.SetMapVisible(static_cast<short>(sub->id), 1);
        result = 0;
    }
    return result;
}

// An IPC is looked up under channel 0 whatever channel was asked for, so a request for channel 5
// finds the same camera as one for 0. A device the directory doesn't know gives null, even if a
// map has a camera for it.
XMLCamera* CPictureDlg::FindCameraOfChannel(const char* deviceId, int channel)
{
    COrganizationDirectory* directory = Directory();
    CFLDevice* device = directory && deviceId ? directory->FindDevice(deviceId) : nullptr;
    if (!device)
        return nullptr;
    return m_Maps.FindCameraByDevice(deviceId, IsIpc(device) ? 0 : channel);
}

bool CPictureDlg::FindMapCamera(const char* deviceId, int channel)
{
    return FindCameraOfChannel(deviceId, channel) != nullptr;
}

void CPictureDlg::LocateCamera(const char* deviceId, int channel)
{
    XMLCamera* camera = FindCameraOfChannel(deviceId, channel);
    if (!camera)
        return;
    const CString id = Wide(camera->id);
    m_MapCtrl.LocateIcon(camera->type, id);
    m_MapCtrl.Refresh(0, 0);
    // The handler is called directly so that the tree selection follows the located icon.
    OnMapIconSelected(camera->type, id);
}

// Searches depth first: the map's own cameras, then each submap in turn. If an id occurs twice,
// the first one met wins.
XMLCamera* CPictureDlg::FindCameraInMap(XMLImage* map, const char* cameraId)
{
    if (!map || !cameraId)
        return nullptr;
    if (XMLCamera* own = map->GetCamera(cameraId))
        return own;
    for (const auto& [id, sub] : map->SubMaps())
        if (XMLCamera* hit = FindCameraInMap(sub.get(), cameraId))
            return hit;
    return nullptr;
}

XMLImage* CPictureDlg::FindMapById(int mapId)
{
    return m_Maps.FindMap(mapId);
}

// Gives 1 for a map, 2 for a camera, 6 for an alarm device and -1 for an item that isn't recorded.
// Check the kind before casting the item's data, since the pointer itself carries no type.
int CPictureDlg::GetItemKind(HTREEITEM item) const
{
    const auto it = m_ItemKinds.find(item);
    return it == m_ItemKinds.end() ? -1 : it->second;
}

// Walks all recorded items and compares the stored pointer, so data must be the very object held
// in m_Maps and not a copy.
HTREEITEM CPictureDlg::FindItem(int kind, const void* data) const
{
    for (const auto& [item, itemKind] : m_ItemKinds)
        if (itemKind == kind && reinterpret_cast<const void*>(m_MapTree.GetItemData(item)) == data)
            return item;
    return nullptr;
}

void CPictureDlg::SelectTreeItem(HTREEITEM item)
{
    // Caret, first visible, caret again: this scrolls the item into view.
    m_MapTree.Select(item, TVGN_CARET);
    m_MapTree.Select(item, TVGN_FIRSTVISIBLE);
    m_MapTree.Select(item, TVGN_CARET);
}

// An icon's map is shown as picking the map in the tree shows it, which
// fetches a floor plan not yet here: located alone, the icon's map came up
// on a plain area.
void CPictureDlg::ShowMapOfIcon(HTREEITEM item)
{
    HTREEITEM parent = item ? m_MapTree.GetParentItem(item) : nullptr;
    if (parent && GetItemKind(parent) == 1)
        m_MapCtrl.ShowMap(static_cast<short>(reinterpret_cast<XMLImage*>(m_MapTree.GetItemData(parent))->id), 0);
}

void CPictureDlg::SelectMapItem(int mapId)
{
    // An unknown map id gives a null pointer, which matches no recorded item, so the selection
    // stays as it is.
    if (HTREEITEM item = FindItem(1, FindMapById(mapId)))
        SelectTreeItem(item);
}

void CPictureDlg::OnMapIconSelected(long, LPCTSTR cameraId)
{
    const std::string id = kavo::ToNarrow(cameraId ? cameraId : L"");
    for (const auto& [mapId, map] : m_Maps.Maps()) {
        if (XMLCamera* camera = FindCameraInMap(map.get(), id.c_str())) {
            // A camera left out of the tree has no item; the search still ends here, with the
            // selection unchanged.
            if (HTREEITEM item = FindItem(2, camera))
                SelectTreeItem(item);
            return;
        }
    }
}

void CPictureDlg::OnMapSubMapChanged(long mapId, long flag)
{
    // The pop-up belongs to an icon of the map being left, so it closes on every change, even when
    // the flag or an unknown map stops the tree from following.
    if (IMapVideoPopupRole* popup = Popup()) {
        popup->CloseVideo();
        m_PopupVideo->ShowWindow(SW_HIDE);
    }
    if (flag != 0 && m_Maps.FindMap(mapId)) {
        char trace[96];
        std::snprintf(trace, sizeof(trace), "onSubMapSelectedMapactivexctrl1 nMapId:%ld\n", mapId);
        OutputDebugStringA(trace);
        SelectMapItem(mapId);
    }
}

void CPictureDlg::OnTreeDblClkNotify(NMHDR*, LRESULT* pResult)
{
    *pResult = OnTreeDblClk();
}

// Only maps and cameras react; an alarm device or an unrecorded item falls through. For a camera
// the parent map is shown first, then the icon is located, and the video is opened last.
int CPictureDlg::OnTreeDblClk()
{
    HTREEITEM item = m_MapTree.GetSelectedItem();
    const int kind = GetItemKind(item);
    if (kind == 1) {
        m_MapCtrl.ShowMap(static_cast<short>(reinterpret_cast<XMLImage*>(m_MapTree.GetItemData(item))->id), 0);
        RefreshIconStates(false, nullptr, 0, -1);
    } else if (kind == 2) {
        auto* camera = reinterpret_cast<XMLCamera*>(m_MapTree.GetItemData(item));
        HTREEITEM parent = m_MapTree.GetParentItem(item);
        if (GetItemKind(parent) == 1)
            m_MapCtrl.ShowMap(static_cast<short>(reinterpret_cast<XMLImage*>(m_MapTree.GetItemData(parent))->id), 0);
        RefreshIconStates(false, nullptr, 0, -1);
        const CString id = Wide(camera->id);
        m_MapCtrl.LocateIcon(0, id);
        OpenCameraVideo(std::atoi(camera->id), Wide(camera->deviceid));
    }
    return 0;
}
