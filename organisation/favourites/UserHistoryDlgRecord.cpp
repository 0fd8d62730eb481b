#include "organisation/favourites/UserHistoryDlg.h"

#include "organisation/favourites/WithheldEntry.h"
#include "organisation/model/TreeNodes.h"
#include "organisation/tree/DeviceTreeEnv.h"
#include "platform/win/CodePage.h"
#include "platform/win/Time.h"

#include <string>

namespace {

constexpr int kImageFolder = 0;

} // namespace

XMLDirectory* CUserHistoryDlg::TodayFolder(HTREEITEM* item)
{
    SYSTEMTIME now{};
    GetLocalTime(&now);
    CString today;
    today.Format(L"%04d-%02d-%02d", now.wYear, now.wMonth, now.wDay);
    for (HTREEITEM day = m_tree.GetChildItem(m_rootItem); day; day = m_tree.GetNextSiblingItem(day)) {
        XMLDirectory* folder = AsFolder(NodeOf(day));
        if (folder && m_tree.GetItemText(day) == today) {
            *item = day;
            return folder;
        }
    }
    // Today may be held already with nothing he may see now: it gets its
    // item back in its place rather than a second folder of its name.
    const std::string name = kavo::ToNarrow(today.GetString());
    XMLDirectory* held = AsFolder(m_doc.FindByName(name.c_str()));
    if (held && held->xmltype == XMLHistoryBase::kFolder) {
        *item = InsertNodeItem(held, m_rootItem, PlaceOf(m_doc.Nodes(), held, m_rootItem), kImageFolder);
        m_tree.Expand(m_rootItem, TVE_EXPAND);
        return held;
    }
    XMLDirectory* folder = m_doc.AddFolderFirst(name.c_str());
    *item = InsertNodeItem(folder, m_rootItem, TVI_FIRST, kImageFolder);
    m_tree.Expand(m_rootItem, TVE_EXPAND);
    return folder;
}

void CUserHistoryDlg::AddHistory(CFLXmlNode* node)
{
    RecordNode(node);
}

int CUserHistoryDlg::RecordNode(CFLXmlNode* node)
{
    // Before the load there is no tree to record into: the load would
    // release what was recorded.
    if (!node || !m_bLoaded)
        return -1;
    std::string name;
    std::string id;
    int favtype = 0;
    int chlnum = 0;
    switch (NodeKind(node)) {
    case FL_NODE_DEPARTMENT: {
        auto* department = dynamic_cast<CFLDepartment*>(node);
        if (!department)
            return -1;
        name = FieldText(department->departmentName);
        id = std::to_string(department->departmentId);
        favtype = FAV_DEPARTMENT;
        break;
    }
    case FL_NODE_DEVICE: {
        auto* device = dynamic_cast<CFLDevice*>(node);
        if (!device)
            return -1;
        name = FieldText(device->deviceName);
        id = FieldText(device->deviceId);
        favtype = IsIpcDevice(device) ? FAV_IPC : FAV_DEVICE;
        break;
    }
    case FL_NODE_CHANNEL: {
        auto* channel = dynamic_cast<CFLChannel*>(node);
        COrganizationDirectory* directory = TreeDirectory();
        auto* device = directory ? dynamic_cast<CFLDevice*>(directory->FindParent(node)) : nullptr;
        if (!channel || !device)
            return -1;
        name = FieldText(channel->channelName);
        id = FieldText(device->deviceId);
        favtype = FAV_CHANNEL;
        chlnum = channel->channelNumber;
        break;
    }
    default: {
        HTREEITEM dayItem;
        TodayFolder(&dayItem);
        m_keeper.Changed();
        return 0;
    }
    }

    HTREEITEM dayItem;
    XMLDirectory* day = TodayFolder(&dayItem);
    // Only an entry he sees is recorded over: one he may not see now keeps
    // its source for when the grant comes back, and its name is free to him.
    if (XMLHistoryBase* held = FindShownByName(TreeDirectory(), day->children.Nodes(), name.c_str())) {
        if (XMLFavorite* entry = AsEntry(held)) {
            entry->SetId(id.c_str());
            entry->favtype = favtype;
            if (favtype == FAV_CHANNEL)
                entry->chlnum = chlnum;
            // Updated in place, it may now name what he may see, or not.
            PlaceEntryItem(entry, *day, dayItem);
        }
        m_keeper.Changed();
        return -1;
    }
    PlaceEntryItem(day->AddFavorite(name.c_str(), XMLHistoryBase::kEntry, id.c_str(), favtype, chlnum), *day,
                   dayItem);
    m_keeper.Changed();
    return 0;
}

int CUserHistoryDlg::AddTaskHistory(const CString& name, int kind, int id)
{
    if (name.IsEmpty() || !m_bLoaded)
        return -1;
    const std::string narrow = kavo::ToNarrow(name.GetString());
    HTREEITEM dayItem;
    XMLDirectory* day = TodayFolder(&dayItem);
    if (FindShownByName(TreeDirectory(), day->children.Nodes(), narrow.c_str())) {
        m_keeper.Changed();
        return -1;
    }
    PlaceEntryItem(day->AddFavorite(narrow.c_str(), XMLHistoryBase::kEntry, std::to_string(id).c_str(), kind, 0),
                   *day, dayItem);
    m_keeper.Changed();
    return 0;
}
