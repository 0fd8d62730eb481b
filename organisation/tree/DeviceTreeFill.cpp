#include "organisation/tree/DeviceTreeFill.h"

#include "organisation/model/TreeNodes.h"
#include "organisation/tree/DeviceTreeEnv.h"
#include "organisation/tree/TreeFillSteps.h"
#include "organisation/tree/TreeImages.h"
#include "platform/win/WinCrt.h"

namespace {

constexpr int kFirstGeneration = 10;
constexpr int kGenerationLimit = 65535;
// Room for an item's text read back by a refill; longer names are read whole.
constexpr int kPlacedTextRoom = 128;

TreeFillSettings g_settings;
int g_generation = kFirstGeneration;

int TreeLevel()
{
    IDeviceTreeApp* app = TreeApp();
    return app ? _wtoi(app->GetTreeLevel().GetString()) : 0;
}

int ItemDepth(const CMyTreeCtrl& tree, HTREEITEM item)
{
    int depth = 1;
    for (HTREEITEM up = tree.GetParentItem(item); up; up = tree.GetParentItem(up))
        ++depth;
    return depth;
}

} // namespace

TreeFillSettings& GetTreeFillSettings()
{
    return g_settings;
}

int CurrentFillGeneration()
{
    return g_generation;
}

int NextFillGeneration()
{
    ++g_generation;
    if (g_generation >= kGenerationLimit)
        g_generation = kFirstGeneration;
    return g_generation;
}

HTREEITEM PlaceTreeItem(CMyTreeCtrl& tree, HTREEITEM parent, HTREEITEM previous, const CString& text,
                        int image, CFLXmlNode* node)
{
    HTREEITEM item;
    if (previous)
        item = tree.GetNextSiblingItem(previous);
    else
        item = parent ? tree.GetChildItem(parent) : tree.GetRootItem();
    const DWORD_PTR data = DataOfNode(node);
    if (!item)
        return tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, text, image, image, 0, 0,
                               static_cast<LPARAM>(data), parent ? parent : TVI_ROOT, TVI_LAST);

    // A refill reads the item once and writes only what differs: a large
    // organisation is refilled item by item at every reload.
    wchar_t shown[kPlacedTextRoom];
    TVITEM old{};
    old.hItem = item;
    old.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    const bool textFits = text.GetLength() + 1 < kPlacedTextRoom;
    if (textFits) {
        old.mask |= TVIF_TEXT;
        old.pszText = shown;
        old.cchTextMax = kPlacedTextRoom;
    }
    tree.GetItem(&old);
    TVITEM changed{};
    changed.hItem = item;
    if (old.iImage != image || old.iSelectedImage != image) {
        changed.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
        changed.iImage = image;
        changed.iSelectedImage = image;
    }
    if (textFits ? text.Compare(shown) != 0 : tree.GetItemText(item) != text) {
        changed.mask |= TVIF_TEXT;
        changed.pszText = const_cast<LPWSTR>(text.GetString());
    }
    if (static_cast<DWORD_PTR>(old.lParam) != data) {
        changed.mask |= TVIF_PARAM;
        changed.lParam = static_cast<LPARAM>(data);
    }
    if (changed.mask != 0)
        tree.SetItem(&changed);
    return item;
}

void DeleteLeftoverItems(CMyTreeCtrl& tree, HTREEITEM parent, HTREEITEM last)
{
    HTREEITEM next;
    if (last)
        next = tree.GetNextSiblingItem(last);
    else
        next = parent ? tree.GetChildItem(parent) : tree.GetRootItem();
    while (next) {
        HTREEITEM after = tree.GetNextSiblingItem(next);
        tree.DeleteItem(next);
        next = after;
    }
}

void DeleteTreeItem(HTREEITEM item)
{
    if (g_settings.tree && item)
        g_settings.tree->DeleteItem(item);
}

void FillDeviceTree()
{
    CMyTreeCtrl* tree = g_settings.tree;
    COrganizationDirectory* directory = TreeDirectory();
    if (directory == nullptr || tree == nullptr || !tree->GetSafeHwnd())
        return;
    const TreeFillSettings& s = g_settings;
    HTREEITEM last;
    for (const auto& [index, child] : directory->GetRoot()->departments) {
        auto* department = dynamic_cast<CFLDepartment*>(child);
        if (department && IsNodeShown(department, s.content, s.mode, s.family, s.alarmOnly)) {
            if (HTREEITEM item = FillDepartmentItem(department, HTREEITEM(), last))
                last = item;
        }
    }
    DeleteLeftoverItems(*tree, HTREEITEM(), last);
}

HTREEITEM FillDepartmentItem(CFLDepartment* department, HTREEITEM parent, HTREEITEM previous)
{
    CMyTreeCtrl& tree = *g_settings.tree;
    const TreeFillSettings s = g_settings;
    HTREEITEM item = PlaceTreeItem(tree, parent, previous, FieldWide(department->departmentName),
                                   TREE_IMAGE_DEPARTMENT, department);
    if (!item)
        return HTREEITEM();

    HTREEITEM last;
    auto keep = [&last](HTREEITEM filled) {
        if (filled)
            last = filled;
    };
    for (const auto& [index, child] : department->departments) {
        auto* sub = dynamic_cast<CFLDepartment*>(child);
        if (sub && IsNodeShown(sub, s.content, s.mode, s.family, s.alarmOnly))
            keep(FillDepartmentItem(sub, item, last));
    }
    if (s.family != 1 && s.family != 2) {
        auto devices = SortedListed<CFLDevice>(
            department->devices, [](const CFLDevice& d) { return d.rights.listed != 0; },
            [](const CFLDevice& d) { return FieldText(d.deviceName); });
        for (CFLDevice* device : devices) {
            if (IsNodeShown(device, s.content, s.mode, s.family, s.alarmOnly))
                keep(FillDeviceItem(device, item, last));
        }
    }
    if ((s.content == 2 || s.content == 8 || s.content == 16) && s.family != 0) {
        if (s.family != 2) {
            auto hosts = SortedListed<CFLAlarmHost>(
                department->alarmHosts, [](const CFLAlarmHost& h) { return h.rights.listed != 0; },
                [](const CFLAlarmHost& h) { return FieldText(h.hostName); });
            for (CFLAlarmHost* host : hosts) {
                if (IsNodeShown(host, s.content, s.mode, s.family, s.alarmOnly))
                    keep(FillAlarmHostItem(host, item, last));
            }
        }
        if (s.family != 1) {
            auto units = SortedListed<CFLiDms>(
                department->iDmsUnits, [](const CFLiDms& u) { return u.rights.listed != 0; },
                [](const CFLiDms& u) { return FieldText(u.iDmsName); });
            for (CFLiDms* unit : units) {
                if (IsNodeShown(unit, s.content, s.mode, s.family, s.alarmOnly))
                    keep(FillIDmsItem(unit, item, last));
            }
        }
    }
    if (s.content == 4 || s.content == 16) {
        auto servers = SortedListed<CFLServer>(
            department->servers, [](const CFLServer& v) { return v.rights.serverListed != 0; },
            [](const CFLServer& v) { return FieldText(v.serverName); });
        for (CFLServer* server : servers) {
            if (IsNodeShown(server, s.content, s.mode, s.family, s.alarmOnly))
                last = FillServerItem(server, last, item);
        }
    }
    DeleteLeftoverItems(tree, item, last);

    const int level = TreeLevel();
    if (level == 0 || ItemDepth(tree, item) < level)
        tree.Expand(item, TVE_EXPAND);
    return item;
}
