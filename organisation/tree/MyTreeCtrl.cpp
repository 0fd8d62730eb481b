/*
 * Maps node ids to tree items and uses those maps to find items and to bring device and server
 * items up to date with live state. The tree filling writes entries through SetIndexEntry, and the
 * Find methods rebuild the same key text to read them, so both sides must agree on its format.
 * Channels live apart in m_channelItems, keyed by number, and requests for the channel index are
 * routed there. The refresh passes walk an index and ask the directory again for each node by id,
 * so an item whose node is gone is left untouched.
 */
#include "organisation/tree/MyTreeCtrl.h"

#include "organisation/model/SourceAccess.h"
#include "organisation/model/TreeNodes.h"
#include "organisation/tree/DeviceTreeEnv.h"
#include "organisation/tree/TreeImages.h"
#include "platform/win/WinCrt.h"

#include <optional>

IMPLEMENT_DYNAMIC(CMyTreeCtrl, CTreeCtrl)

BEGIN_MESSAGE_MAP(CMyTreeCtrl, CTreeCtrl)
    ON_NOTIFY_REFLECT_EX(TVN_SELCHANGED, &CMyTreeCtrl::OnSelChanged)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
    ON_WM_RBUTTONDOWN()
    ON_WM_KEYDOWN()
END_MESSAGE_MAP()

namespace {

CString NumberKey(int number)
{
    CString key;
    key.Format(L"%d", number);
    return key;
}

CString PairKey(const CString& id, int number)
{
    // The bar keeps id and number apart: id "A" with 71 gives "A|71" and id "A7" with 1 gives
    // "A7|1", where plain joining would make both "A71".
    CString key;
    key.Format(L"%s|%d", id.GetString(), number);
    return key;
}

// The channel id a channel key names: only the "%d" text of a number does.
std::optional<int> ChannelIdOf(const CString& key)
{
    // _wtoi is lenient, so the number is written back and compared: "12" passes, while "012" and
    // "12x" also parse as 12 but differ from "12" and are refused. "abc" parses as 0 and fails
    // against "0".
    const int id = _wtoi(key.GetString());
    if (NumberKey(id) != key)
        return std::nullopt;
    return id;
}

} // namespace

void CMyTreeCtrl::ClearItemIndex()
{
    for (auto& index : m_indexes)
        index.NewFilling();
    // The channel map is not part of the array and needs its own call, or channel lookups could
    // still answer from the previous filling.
    m_channelItems.NewFilling();
}

void CMyTreeCtrl::SetIndexEntry(TreeItemIndex index, const CString& key, HTREEITEM item)
{
    // The channel slot of m_indexes is never written here. A channel key that is not a plain
    // number is dropped silently, and FindIndexEntry answers a null item for it.
    if (index != TREE_INDEX_CHANNELS)
        m_indexes[index].Set(key.ToStd(), item);
    else if (const std::optional<int> id = ChannelIdOf(key))
        m_channelItems.Set(*id, item);
}

HTREEITEM CMyTreeCtrl::FindIndexEntry(TreeItemIndex index, const CString& key) const
{
    if (index == TREE_INDEX_CHANNELS) {
        const std::optional<int> id = ChannelIdOf(key);
        return id ? m_channelItems.Find(*id) : HTREEITEM();
    }
    return m_indexes[index].Find(key.ToStd());
}

HTREEITEM CMyTreeCtrl::FindItemById(int kind, const char* id) const
{
    if (id == nullptr)
        return HTREEITEM();
    const CString key(kavo::ToWide(id).c_str());
    switch (kind) {
    case FL_NODE_DEVICE:
        return FindIndexEntry(TREE_INDEX_DEVICES, key);
    case FL_NODE_SERVER:
        return FindIndexEntry(TREE_INDEX_SERVERS, key);
    case FL_NODE_ALARM_HOST:
        return FindIndexEntry(TREE_INDEX_ALARM_HOSTS, key);
    case FL_NODE_IDMS:
        return FindIndexEntry(TREE_INDEX_IDMS, key);
    default:
        return HTREEITEM();
    }
}

HTREEITEM CMyTreeCtrl::FindDeviceSubItem(int number, CFLDevice* device, int kind) const
{
    COrganizationDirectory* directory = TreeDirectory();
    if (directory == nullptr || device == nullptr)
        return HTREEITEM();
    if (kind == FL_NODE_CHANNEL) {
        // A channel is indexed by its own id, not by device and number, so the directory has to
        // translate the pair first.
        CFLChannel* channel = directory->FindChannel(device, number);
        return channel ? m_channelItems.Find(channel->channelId) : HTREEITEM();
    }
    // The directory is asked only whether the input still exists; the index key is then built from
    // device id and number.
    if (directory->FindAlarmInput(device, number) == nullptr)
        return HTREEITEM();
    return FindIndexEntry(TREE_INDEX_ALARM_INPUTS, PairKey(FieldWide(device->deviceId), number));
}

HTREEITEM CMyTreeCtrl::FindHostChannelItem(CFLAlarmHost* host, int number) const
{
    COrganizationDirectory* directory = TreeDirectory();
    if (directory == nullptr || host == nullptr || directory->FindHostChannel(host, number) == nullptr)
        return HTREEITEM();
    return FindIndexEntry(TREE_INDEX_HOST_CHANNELS, PairKey(FieldWide(host->hostId), number));
}

HTREEITEM CMyTreeCtrl::FindChannelItemByKey(const CString& key) const
{
    return FindIndexEntry(TREE_INDEX_CHANNELS, key);
}

HTREEITEM CMyTreeCtrl::FindDeviceItemByKey(const CString& key) const
{
    return FindIndexEntry(TREE_INDEX_DEVICES, key);
}

void CMyTreeCtrl::RefreshDeviceStates(int mode, int streamMask)
{
    COrganizationDirectory* directory = TreeDirectory();
    if (directory == nullptr)
        return;
    m_indexes[TREE_INDEX_DEVICES].ForEach([&](const std::wstring& key, HTREEITEM item) {
        CFLDevice* device = directory->FindDevice(kavo::ToNarrow(key).c_str());
        if (device == nullptr)
            return;
        int online = directory->GetDeviceState(device->deviceId);
        int playing = 0;
        int recording = 0;
        // Play and record states are asked, for channel 0, only when the device item is an IPC;
        // for other devices both stay 0.
        const bool ipc = IsIpcDevice(device);
        if (ipc) {
            playing = directory->GetChannelPlayState(streamMask, 0, device->deviceId);
            recording = directory->IsChannelRecording(0, device->deviceId);
        }
        // Mode 2 shows each device as online and idle whatever its real state; modes 4 and 8 keep
        // the real online state but hide activity. An IPC with online, playing and recording all 1
        // is looked up as 1, 0, 0 in mode 4.
        if (mode == 2) {
            online = 1;
            playing = recording = 0;
        } else if (mode == 4 || mode == 8) {
            playing = recording = 0;
        }
        const int image = LookUpTreeImage(ipc ? 1 : 2, online, playing, recording);
        SetItemImage(item, image, image);
        const CString name = FieldWide(device->deviceName);
        // Comparing first spares the control a text change and redraw for each item whose name is
        // unchanged.
        if (GetItemText(item) != name)
            SetItemText(item, name);
        // This tests online after the mode override, so in mode 2 only a refused live access
        // collapses the item.
        if (online != 1 || !CSourceAccess::Device(*device, SourceUse::Live))
            Expand(item, TVE_COLLAPSE);
    });
}

void CMyTreeCtrl::RefreshServerStates()
{
    COrganizationDirectory* directory = TreeDirectory();
    if (directory == nullptr)
        return;
    m_indexes[TREE_INDEX_SERVERS].ForEach([&](const std::wstring& key, HTREEITEM item) {
        CFLServer* server = directory->FindServer(kavo::ToNarrow(key).c_str());
        if (server == nullptr)
            return;
        const int state = directory->GetServerState(server->serverId);
        const int image = state == 1 ? TREE_IMAGE_SERVER_ONLINE : TREE_IMAGE_SERVER_OFFLINE;
        SetItemImage(item, image, image);
        const CString name = FieldWide(server->serverName);
        if (GetItemText(item) != name)
            SetItemText(item, name);
        if (state == 0 || !CSourceAccess::Server(*server, SourceUse::Live))
            Expand(item, TVE_COLLAPSE);
    });
}

BOOL CMyTreeCtrl::OnSelChanged(NMHDR*, LRESULT* pResult)
{
    // UpdateWindow paints the invalidated tree at once instead of waiting for the message queue to
    // run empty.
    Invalidate();
    UpdateWindow();
    *pResult = 0;
    // The owner hears of the new selection too (the playback window searches it).
    return FALSE;
}
