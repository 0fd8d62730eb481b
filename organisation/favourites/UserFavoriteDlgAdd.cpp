/*
 * Turns nodes of the device tree into favourites and opens favourites again. AddToFavorites sorts
 * the node by kind and passes departments and devices down until single cameras or channels reach
 * AddFavoriteEntry. That method changes the document m_doc first, then the tree, and ends with
 * Changed(). OpenFavorite goes the other way, from an entry to its source, and reports what opened
 * to the history page.
 */
#include "organisation/favourites/UserFavoriteDlg.h"

#include "organisation/favourites/FavoriteOpen.h"
#include "organisation/model/SourceAccess.h"
#include "organisation/model/TreeNodes.h"
#include "organisation/tree/DeviceTreeEnv.h"
#include "platform/win/CodePage.h"

#include <string>

// The result 0 only means that the node was not null: a source the user may not watch adds nothing
// and still gives 0. The given name is used for a channel only; departments and devices name their
// entries from their own fields.
int CUserFavoriteDlg::AddToFavorites(CFLXmlNode* node, XMLDirectory* folder, const CString& name)
{
    if (!node)
        return -1;
    HTREEITEM parentItem = m_rootItem;
    if (folder) {
        parentItem = ItemOf(folder);
        if (!parentItem)
            parentItem = TVI_ROOT;
    }
    switch (NodeKind(node)) {
    case FL_NODE_DEPARTMENT:
        AddDepartment(dynamic_cast<CFLDepartment*>(node), folder, parentItem);
        break;
    case FL_NODE_DEVICE:
        if (auto* device = dynamic_cast<CFLDevice*>(node))
            AddDeviceEntries(device, folder, parentItem);
        break;
    case FL_NODE_CHANNEL: {
        // The channel's device comes from the directory, so without a directory or a parent device
        // nothing is added.
        COrganizationDirectory* directory = TreeDirectory();
        auto* device = directory ? dynamic_cast<CFLDevice*>(directory->FindParent(node)) : nullptr;
        auto* channel = dynamic_cast<CFLChannel*>(node);
        if (device && channel && CSourceAccess::LiveStream(*device, channel->channelNumber))
            AddFavoriteEntry(parentItem, device, channel, folder, name);
        break;
    }
    default:
        break;
    }
    return 0;
}

// Sub-departments go first, by recursion, then the department's own devices. All land in the same
// folder: no folder is made per department.
void CUserFavoriteDlg::AddDepartment(CFLDepartment* department, XMLDirectory* folder, HTREEITEM parentItem)
{
    if (!department)
        return;
    for (const auto& [index, child] : department->departments)
        AddDepartment(dynamic_cast<CFLDepartment*>(child), folder, parentItem);
    for (const auto& [index, child] : department->devices)
        if (auto* device = dynamic_cast<CFLDevice*>(child))
            AddDeviceEntries(device, folder, parentItem);
}

// Favourites open live video: only what the user may watch goes in (a
// department holds devices and channels that are not his too).
void CUserFavoriteDlg::AddDeviceEntries(CFLDevice* device, XMLDirectory* folder, HTREEITEM parentItem)
{
    if (!CSourceAccess::Device(*device, SourceUse::See))
        return;
    if (IsIpcDevice(device)) {
        // A camera is one source: it is tested as channel 0 and passed on without a channel, which
        // makes it a FAV_IPC entry.
        if (CSourceAccess::LiveStream(*device, 0))
            AddFavoriteEntry(parentItem, device, nullptr, folder, CString());
        return;
    }
    for (const auto& [number, channel] : device->channels)
        if (CSourceAccess::Channel(*device, channel->channelNumber, SourceUse::Live))
            AddFavoriteEntry(parentItem, device, channel, folder, CString());
}

void CUserFavoriteDlg::AddFavoriteEntry(HTREEITEM parentItem, CFLDevice* device, CFLChannel* channel,
                                        XMLDirectory* folder, const CString& name)
{
    if (!device)
        return;
    std::string entryName;
    int favtype = FAV_CHANNEL;
    int chlnum = 0;
    // A given name wins over the channel's name. With name "Gate" and channel 3 the entry is
    // "Gate", FAV_CHANNEL, 3; without a name it takes channelName, and without a channel
    // deviceName, FAV_IPC and 0.
    if (!name.IsEmpty()) {
        entryName = kavo::ToNarrow(name.GetString());
        chlnum = channel ? channel->channelNumber : 0;
    } else if (channel) {
        entryName = FieldText(channel->channelName);
        chlnum = channel->channelNumber;
    } else {
        entryName = FieldText(device->deviceName);
        favtype = FAV_IPC;
    }
    const std::string id = FieldText(device->deviceId);
    const int image = StateImage(favtype, id.c_str());

    // A shown entry of that name is pointed at the new source instead of being doubled; a folder
    // of that name blocks the adding.
    XMLHistoryBase* holder = ShownByName(folder, entryName.c_str());
    if (holder) {
        XMLFavorite* entry = AsEntry(holder);
        const HTREEITEM item = ItemOf(holder);
        if (!entry || !item)
            return;
        entry->SetName(entryName.c_str());
        entry->SetId(id.c_str());
        entry->favtype = favtype;
        entry->chlnum = chlnum;
        // The label is read back from the entry, so the tree shows the name as the document holds
        // it.
        m_tree.SetItemText(item, CString(kavo::ToWide(entry->name)));
        m_tree.SetItemImage(item, image, image);
        m_tree.Expand(parentItem, TVE_EXPAND);
        Changed();
        return;
    }
    XMLFavorite* entry = folder ? folder->AddFavorite(entryName.c_str(), XMLHistoryBase::kEntry, id.c_str(), favtype,
                                                      chlnum)
                                : m_doc.AddFavorite(entryName.c_str(), XMLHistoryBase::kEntry, id.c_str(), favtype,
                                                    chlnum);
    if (!entry)
        return;
    InsertNodeItem(entry, parentItem, TVI_LAST, image);
    m_tree.Expand(parentItem, TVE_EXPAND);
    Changed();
}

void CUserFavoriteDlg::OpenFavorite(XMLFavorite* entry)
{
    if (!entry)
        return;
    // No node means nothing opened, and then nothing goes into the history.
    CFLXmlNode* node = OpenFavoriteEntry(*entry, true, m_channelIds, m_channelNumbers);
    if (!node)
        return;
    if (auto* history = TreeTarget<IUserHistoryTarget>(SLOT_USER_HISTORY))
        history->AddHistory(node);
}
