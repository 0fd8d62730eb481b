/*
 * Handles the map dialog's menus, its tree clicks and the commands that send cameras to live view
 * or playback. A right click first stores what was hit, in m_SendChannel for a map icon or in
 * m_hMenuItem for a tree item, and the command handler later reads it from there. Playing a whole
 * map gathers its cameras into two parallel lists and hands them out to the live view's windows.
 * Device state and access grants are asked of the directory at the time of the command. Other
 * windows are reached through their slots and may be absent, in which case the action is dropped.
 */
#include "emap/PictureDlg.h"

#include "core/context/CommonData.h"
#include "core/events/VideoRequest.h"
#include "core/events/VideoRequestQueue.h"
#include "core/language/InitLanguage.h"
#include "core/roles/WindowRights.h"
#include "emap/MapIconText.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/SourceAccess.h"
#include "platform/win/CodePage.h"
#include "platform/win/Cursor.h"
#include "platform/win/Process.h"
#include "platform/win/WinCrt.h"
#include "res/resource.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The live view's window mode of a pane that a running task rotates through.
constexpr int kTaskWindowMode = 2;

COrganizationDirectory* Directory()
{
    return GetOrgDirectory(CCommonData::PeekInstance());
}

// A null device counts as not being an IPC, so callers that treat the two cases differently must
// check for null first.
bool IsIpc(const CFLDevice* device)
{
    return device && std::strcmp(device->deviceType, "IPC") == 0;
}

CString Wide(const char* text)
{
    return CString(kavo::ToWide(text ? text : "").c_str());
}

// Finds another window by slot and asks it for one role. The result is null without a context,
// with an empty slot, or when the window does not have that role, so each use needs a check.
template <class T>
T* Peer(WindowSlot slot)
{
    CCommonData* context = CCommonData::PeekInstance();
    return context ? dynamic_cast<T*>(context->GetWindow(slot)) : nullptr;
}

std::string Label(LPCTSTR key)
{
    return kavo::ToNarrow(LangText(key).GetString());
}

// Queues a request to open one channel in a live window, given by its handle and not its index.
// Without a queue the request is dropped silently.
void QueueOpen(int window, const char* deviceId, int channel)
{
    CVideoRequestQueue* queue = GetVideoRequestQueue(CCommonData::PeekInstance());
    if (!queue)
        return;
    tagVideoRequest job;
    // Fields not set below must read as zero, because the whole record goes into the queue.
    std::memset(&job, 0, sizeof(job));
    job.kind = 1;
    job.phase = 1;
    job.priority = 1;
    job.windowKey = window;
    std::snprintf(job.deviceId, sizeof(job.deviceId), "%s", deviceId);
    job.channel = channel;
    queue->Append(job);
}

} // namespace

// Loads the three menus and replaces their texts with translated ones. The keys are matched by
// position, so their order must follow the menu resource, and a separator or submenu uses up a key
// without being changed. The pane menu's positions are also relied on by RefreshTalkButton.
void CPictureDlg::LoadMenus()
{
    m_IconMenu.LoadMenu(IDR_MAP_CAMERA);
    m_PaneMenu.LoadMenu(IDR_MAP_PANE);
    m_PictureMenu.LoadMenu(IDR_MAP_PICTURE);
    auto translate = [](CMenu& menu, std::initializer_list<LPCTSTR> keys) {
        CMenu* sub = menu.GetSubMenu(0);
        if (!sub)
            return;
        UINT position = 0;
        for (LPCTSTR key : keys) {
            // ModifyMenu replaces the command id along with the text, so the present id is read
            // first and passed back in.
            const UINT id = sub->GetMenuItemID(static_cast<int>(position));
            // GetMenuState returns all bits set for a position that does not exist, so surplus
            // keys are skipped by the same test.
            if ((sub->GetMenuState(position, MF_BYPOSITION) & (MF_SEPARATOR | MF_POPUP)) == 0)
                sub->ModifyMenu(position, MF_BYPOSITION | MF_STRING, id, CInitLanguage::GetInstance()->GetText(key));
            ++position;
        }
    };
    translate(m_IconMenu, {L"send_to_remote", L"send_to_playback"});
    translate(m_PaneMenu, {L"fullscreen", L"restorescreen", L"send_to_remote", L"PTZControl", L"Start Talk"});
    translate(m_PictureMenu, {L"PlayVideo"});
}

void CPictureDlg::OnMapSwitched(long mapId)
{
    char trace[96];
    std::snprintf(trace, sizeof(trace), "onSubMapSelectedMapactivexctrl1 nMapId:%ld\n", mapId);
    OutputDebugStringA(trace);
    SelectMapItem(static_cast<int>(mapId));
}

// Selects the tree item of an alarm device clicked on the map. The first map that knows the id
// ends the search, even if the tree has no item for it.
void CPictureDlg::OnMapAlarmDevSelected(const char* alarmDevId)
{
    for (const auto& [mapId, map] : m_Maps.Maps()) {
        XMLAlarmDev* dev = map->FindAlarmDev(alarmDevId);
        if (!dev)
            continue;
        if (HTREEITEM item = FindItem(6, dev))
            SelectTreeItem(item);
        return;
    }
}

void CPictureDlg::OnMapIconRightClick(const char* deviceId, long channelId)
{
    COrganizationDirectory* directory = Directory();
    CFLDevice* device = directory ? directory->FindDevice(deviceId) : nullptr;
    if (!device)
        return;
    // The map reports a channel id, but m_SendChannel needs the channel number within the device.
    // An IPC has no such lookup and uses 0.
    int number = 0;
    if (!IsIpc(device))
        for (const auto& [n, channel] : device->channels)
            if (channel->channelId == channelId) {
                number = channel->channelNumber;
                break;
            }
    // Must be filled before the menu is prepared, since SendPlaybackTarget and the menu commands
    // take their camera from m_SendChannel.
    std::memset(m_SendChannel.deviceId, 0, sizeof(m_SendChannel.deviceId));
    std::strncpy(m_SendChannel.deviceId, device->deviceId, 32);
    m_SendChannel.channel = number;
    m_SendChannel.stream = 0;
    CPoint cursor;
    GetCursorPos(&cursor);
    if (CMenu* sub = m_IconMenu.GetSubMenu(0)) {
        // Enabled as the command acts: by the right its opener asks and the camera's own grant.
        const bool playback = UserMayOpen(GUARDED_PLAYBACK_PAGE) && SendPlaybackTarget().has_value();
        sub->EnableMenuItem(ID_MAP_SEND_TO_PLAYBACK, MF_BYCOMMAND | (playback ? MF_ENABLED : MF_GRAYED));
        sub->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
    }
}

void CPictureDlg::OnMapIconText(const char* id, long kind, long number, char* buffer, int size)
{
    COrganizationDirectory* directory = Directory();
    if (!directory || !buffer)
        return;
    tagMapTipLabels labels;
    labels.channel = Label(L"Device Channel:");
    labels.name = Label(L"Device Name:");
    labels.ip = Label(L"IP:");
    labels.type = Label(L"Device Type:");
    labels.unhandled = Label(L"The Number of not deal with alarm");
    // The counter stays empty when there is no alarm window, and the text is still written. The
    // alarm window is looked up afresh for each text.
    MapAlarmCounter counter;
    if (auto* alarm = Peer<IAlarmDlgMapTarget>(SLOT_ALARM))
        counter = [alarm](const char* source, int channel, int type) {
            return alarm->GetAlarmCount(source, channel, type);
        };
    WriteMapIconText(*directory, id, static_cast<int>(kind), static_cast<int>(number), labels, counter, buffer, size);
}

// Works out what playback should open for m_SendChannel, or nothing if the device or channel is
// unknown or not granted. An IPC is addressed by its device id with the flag 1, other devices by
// the channel id as text with the flag 0, so channel id 57 gives "57" and 0.
std::optional<CPictureDlg::tagPlaybackTarget> CPictureDlg::SendPlaybackTarget()
{
    COrganizationDirectory* directory = Directory();
    CFLDevice* device = directory ? directory->FindDevice(m_SendChannel.deviceId) : nullptr;
    if (!device || !CSourceAccess::Device(*device, SourceUse::Playback))
        return std::nullopt;
    if (IsIpc(device))
        return tagPlaybackTarget{device->deviceId, 1};
    CFLChannel* channel = directory->FindChannel(device, m_SendChannel.channel);
    if (!channel || !CSourceAccess::Channel(*device, channel->channelNumber, SourceUse::Playback))
        return std::nullopt;
    return tagPlaybackTarget{std::to_string(channel->channelId), 0};
}

void CPictureDlg::OnSendToPlayback()
{
    // Worked out again at the time of the command, so a device or grant that has gone since the
    // menu was shown stops it here.
    const std::optional<tagPlaybackTarget> target = SendPlaybackTarget();
    if (!target)
        return;
    auto* bottom = Peer<IBottomToolTreeTarget>(SLOT_BOTTOM_TOOL);
    if (!bottom || !bottom->OpenPlaybackPage())
        return;
    // Looked up after the page is opened, so a playback window registered during that call is
    // found too.
    if (auto* playback = Peer<IPlaybackDlgTreeTarget>(SLOT_PLAYBACK))
        playback->LocateAndQuery(target->key.c_str(), target->isDevice, 0, 0);
}

void CPictureDlg::OnTreeClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    CPoint point;
    // The notification is used without its data, so the item is found from the cursor position,
    // which must first be converted to tree coordinates.
    GetCursorPos(&point);
    m_MapTree.ScreenToClient(&point);
    UINT flags = 0;
    HTREEITEM item = m_MapTree.HitTest(point, &flags);
    if (item)
        OnTreeItemClick(item, (flags & TVHT_ONITEMBUTTON) != 0);
}

// Brings the map in line with the clicked tree item: a camera or alarm device is located by its
// icon, a map is shown. Right clicks pass through here as well.
void CPictureDlg::OnTreeItemClick(HTREEITEM item, bool onButton)
{
    const int kind = GetItemKind(item);
    if (kind == 2) {
        auto* camera = reinterpret_cast<XMLCamera*>(m_MapTree.GetItemData(item));
        m_MapCtrl.LocateIcon(1, Wide(camera->id));
        m_MapTree.Select(item, TVGN_CARET);
        m_MapTree.Select(item, TVGN_CARET);
    } else if (kind == 6) {
        auto* dev = reinterpret_cast<XMLAlarmDev*>(m_MapTree.GetItemData(item));
        m_MapCtrl.LocateIcon(kQuindoKindAlarmDev, Wide(dev->id));
        m_MapTree.Select(item, TVGN_CARET);
        m_MapTree.Select(item, TVGN_CARET);
    } else if (kind == 1) {
        auto* map = reinterpret_cast<XMLImage*>(m_MapTree.GetItemData(item));
        // The control takes a 16-bit id, so map ids must fit in a short.
        m_MapCtrl.ShowMap(static_cast<short>(map->id), 0);
        // A click on the expand button is already handled by the tree control as a toggle, and
        // expanding here as well would work against it.
        if (!onButton) {
            m_MapTree.Select(item, TVGN_CARET);
            m_MapTree.Select(item, TVGN_CARET);
            m_MapTree.Expand(item, TVE_EXPAND);
        }
    }
}

void CPictureDlg::OnTreeRightClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    m_bMenuOnButton = 0;
    CPoint point;
    GetCursorPos(&point);
    m_MapTree.ScreenToClient(&point);
    UINT flags = 0;
    HTREEITEM item = m_MapTree.HitTest(point, &flags);
    if (item)
        OnTreeItemRightClick(item, (flags & TVHT_ONITEMBUTTON) != 0);
}

// Remembers the item for OnPlayVideo and drops the lists of an earlier command. An alarm device
// has nothing to play, so it is located and selected but gets no menu.
void CPictureDlg::OnTreeItemRightClick(HTREEITEM item, bool onButton)
{
    m_bMenuOnButton = onButton ? 1 : 0;
    m_PlayDeviceIds.clear();
    m_PlayChannels.clear();
    m_hMenuItem = item;
    const int kind = GetItemKind(item);
    if (kind == 6) {
        auto* dev = reinterpret_cast<XMLAlarmDev*>(m_MapTree.GetItemData(item));
        m_MapCtrl.LocateIcon(kQuindoKindAlarmDev, Wide(dev->id));
        m_MapTree.Select(item, TVGN_CARET);
        m_MapTree.Select(item, TVGN_CARET);
        return;
    }
    OnTreeItemClick(item, onButton);
    CPoint cursor;
    GetCursorPos(&cursor);
    if (CMenu* sub = m_PictureMenu.GetSubMenu(0))
        sub->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, this);
}

// Appends the playable cameras of a map and then, depth first, those of its submaps. Entries at
// the same index in m_PlayDeviceIds and m_PlayChannels belong together, and the caller must clear
// both beforehand. Cameras whose device is not in state 1, or that lack the live grant, are left
// out.
void CPictureDlg::CollectMapCameras(XMLImage* map, int limit)
{
    COrganizationDirectory* directory = Directory();
    if (!map || !directory)
        return;
    for (const auto& [key, camera] : map->Cameras()) {
        CFLDevice* device = directory->FindDevice(camera->deviceid);
        if (!device || directory->GetDeviceState(camera->deviceid) != 1)
            continue;
        int number = 0;
        if (IsIpc(device)) {
            if (!CSourceAccess::Device(*device, SourceUse::Live))
                continue;
        } else {
            CFLChannel* channel = directory->FindChannelById(std::atoi(camera->id));
            if (!channel || !CSourceAccess::Channel(*device, channel->channelNumber, SourceUse::Live))
                continue;
            number = channel->channelNumber;
        }
        // Counts the shared list, not this map's share. With a limit of 4 and three cameras
        // already gathered, a submap can add one more. The test follows the filters, so a camera
        // left out uses no place.
        if (static_cast<int>(m_PlayDeviceIds.size()) >= limit)
            return;
        m_PlayDeviceIds.emplace_back(device->deviceId);
        m_PlayChannels.push_back(number);
    }
    for (const auto& [id, sub] : map->SubMaps())
        CollectMapCameras(sub.get(), m_nPlayWindows);
}

// Plays the item of the last tree menu: a camera goes to one live window, a map fills windows one
// after another. Windows rotated through by a task are passed over.
void CPictureDlg::OnPlayVideo()
{
    auto* live = Peer<IManageDlgTreeTarget>(SLOT_MANAGE);
    COrganizationDirectory* directory = Directory();
    if (!live || !directory)
        return;
    const int first = live->GetFirstVisibleWnd();
    const int selected = live->GetSelectedWnd();
    const int start = selected > first ? selected : first;
    // Counts the windows from start to the end of the visible layout. With first 4, a layout of 4
    // and window 6 selected, start is 6 and 4 + 4 - 6 leaves 2. A selection beyond the layout
    // gives 0, not a negative count.
    m_nPlayWindows = std::max(0, first + live->GetLayoutWndCount() - start);
    const int kind = GetItemKind(m_hMenuItem);
    if (kind == 2) {
        auto* camera = reinterpret_cast<XMLCamera*>(m_MapTree.GetItemData(m_hMenuItem));
        auto* bottom = Peer<IBottomToolTreeTarget>(SLOT_BOTTOM_TOOL);
        const bool taskRuns = bottom && bottom->HasRunningTask();
        int offset = 0;
        int window = live->GetWndHandle(start);
        // The live view tells a window's mode by its pane handle, not its index.
        while (window && taskRuns && live->GetWndMode(window) == kTaskWindowMode) {
            // Gives up once the windows in the layout have been tried, without queuing anything.
            if (++offset >= m_nPlayWindows)
                return;
            window = live->GetWndHandle(start + offset);
        }
        if (!window)
            return;
        CFLDevice* device = directory->FindDevice(camera->deviceid);
        if (!device || directory->GetDeviceState(camera->deviceid) != 1)
            return;
        if (IsIpc(device)) {
            if (CSourceAccess::Device(*device, SourceUse::Live))
                QueueOpen(window, device->deviceId, 0);
            return;
        }
        CFLChannel* channel = directory->FindChannelById(std::atoi(camera->id));
        if (channel && CSourceAccess::Channel(*device, channel->channelNumber, SourceUse::Live))
            QueueOpen(window, device->deviceId, channel->channelNumber);
    } else if (kind == 1) {
        // CollectMapCameras only appends, so leftovers from an earlier command would be played
        // again.
        m_PlayDeviceIds.clear();
        m_PlayChannels.clear();
        CollectMapCameras(reinterpret_cast<XMLImage*>(m_MapTree.GetItemData(m_hMenuItem)), m_nPlayWindows);
        int offset = 0;
        auto channel = m_PlayChannels.begin();
        for (const std::string& deviceId : m_PlayDeviceIds) {
            // Advanced at the top of each pass, before anything can skip the rest, so that channel
            // and device stay paired.
            const int number = *channel++;
            if (offset >= m_nPlayWindows)
                return;
            int window = live->GetWndHandle(start + offset);
            if (!window)
                continue;
            // The offset carries over between cameras, so no window is handed out twice. With
            // three windows and the second held by a task, two cameras get the first and third,
            // and a further camera ends the loop.
            while (live->GetWndMode(window) == kTaskWindowMode) {
                if (++offset >= m_nPlayWindows)
                    return;
                window = live->GetWndHandle(start + offset);
                if (!window)
                    return;
            }
            QueueOpen(window, deviceId.c_str(), number);
            ++offset;
        }
    }
}
