/*
 * Starts a fill of the tree named in the process-wide settings, either in one go or in slices, and
 * supplies the steps that place rows and remove surplus ones. A fill goes through the rows by
 * position: PlaceTreeItem rewrites or adds the row after the previous one, and DeleteLeftoverItems
 * then removes what follows the last row placed. Both ways of filling first end a sliced fill
 * under way, so that two runs never work on the same tree.
 */
#include "organisation/tree/DeviceTreeFill.h"

#include "core/context/SliceQueue.h"
#include "organisation/model/TreeNodes.h"
#include "organisation/tree/DeviceTreeEnv.h"
#include "organisation/tree/TreeFillSteps.h"
#include "organisation/tree/TreeFillRun.h"
#include "organisation/tree/TreeImages.h"

#include <memory>

namespace {

constexpr int kFirstGeneration = 10;
constexpr int kGenerationLimit = 65535;
// Room for an item's text read back by a refill; longer names are read whole.
constexpr int kPlacedTextRoom = 128;

TreeFillSettings g_settings;
int g_generation = kFirstGeneration;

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
    // From 65534 the step gives 65535, which meets the limit and becomes 10.
    if (g_generation >= kGenerationLimit)
        g_generation = kFirstGeneration;
    return g_generation;
}

// Rows are matched by position, not by node. If the tree shows A, B, C and the directory now has
// A, C, the row of B is rewritten as C and the old row of C is left for DeleteLeftoverItems. The
// returned item is the previous of the next call.
HTREEITEM PlaceTreeItem(CMyTreeCtrl& tree, HTREEITEM parent, HTREEITEM previous, const CString& text,
                        int image, CFLXmlNode* node)
{
    HTREEITEM item;
    if (previous)
        item = tree.GetNextSiblingItem(previous);
    else
        item = parent ? tree.GetChildItem(parent) : tree.GetRootItem();
    const DWORD_PTR data = DataOfNode(node);
    // No row follows the previous one here, so inserting at the end puts the new item directly
    // after it.
    if (!item)
        return tree.InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM, text, image, image, 0, 0,
                               static_cast<LPARAM>(data), parent ? parent : TVI_ROOT, TVI_LAST);

    // A refill reads the item once and writes only what differs: a large
    // organisation is refilled item by item at every reload.
    wchar_t shown[kPlacedTextRoom];
    TVITEM old{};
    old.hItem = item;
    old.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    // Texts of up to 126 characters are compared through the buffer. It can hold 127, so a longer
    // old text that was cut to fit can never equal the new one.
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

// Deletes the siblings after last, or every child of parent when last is null; with parent null
// too, every root item goes.
void DeleteLeftoverItems(CMyTreeCtrl& tree, HTREEITEM parent, HTREEITEM last)
{
    HTREEITEM next;
    if (last)
        next = tree.GetNextSiblingItem(last);
    else
        next = parent ? tree.GetChildItem(parent) : tree.GetRootItem();
    while (next) {
        // The next sibling is fetched first, because a deleted handle can no longer be asked for
        // it.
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
    tree->EndSlicedFill();
    // The callback always answers true, so the run is never told to pause.
    CTreeFillRun(g_settings, *directory).Run([](int) { return true; });
}

void FillDeviceTreeInSlices()
{
    CMyTreeCtrl* tree = g_settings.tree;
    COrganizationDirectory* directory = TreeDirectory();
    if (directory == nullptr || tree == nullptr || !tree->GetSafeHwnd())
        return;
    tree->EndSlicedFill();
    // The nodes of the items not yet reached may have gone with a reload.
    tree->ForgetItemNodes();
    // The run keeps its place between slices, so the callback shares ownership of it and each
    // slice continues the same object. The budget belongs to one slice and is captured only for
    // that call.
    auto run = std::make_shared<CTreeFillRun>(g_settings, *directory);
    tree->BeginSlicedFill([run](CSliceBudget& budget) {
        return run->Run([&budget](int items) { return budget.Spend(items); });
    });
}
