/*
 * Fills a device tree and searches it by name through a separate index of item handles. The two
 * are tied together by the caller: FillPlaybackTree does not touch the search, so IndexTreeNames
 * has to mark it stale after a refill, or it would keep handles of removed items. SearchTreeName
 * then rebuilds the index if needed, selects the hit and refreshes the combo from the search
 * history.
 */
#include "playback/PlaybackTree.h"

#include "core/language/InitLanguage.h"
#include "organisation/model/TreeNodes.h"
#include "organisation/tree/DeviceTreeFill.h"
#include "organisation/tree/MyTreeCtrl.h"
#include "platform/win/CodePage.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/MessageBox.h"
#include "playback/TreeNameSearch.h"
#include "toolkit/SkinCbx.h"

#include <algorithm>
#include <cwchar>

namespace {

// The node type decides which name field is read. Items without a node, of another type or with a
// null name stay out of the index and cannot be found.
void IndexTreeItem(CMyTreeCtrl& tree, CTreeNameSearch& search, HTREEITEM item)
{
    IFLXmlNode* node = NodeOfData(tree.GetItemData(item));
    if (!node)
        return;
    const char* name = nullptr;
    switch (node->GetNodeType()) {
    case FL_NODE_DEPARTMENT:
        if (auto* d = dynamic_cast<IFLDepartment*>(node))
            name = d->departmentName;
        break;
    case FL_NODE_DEVICE:
        if (auto* d = dynamic_cast<IFLDevice*>(node))
            name = d->deviceName;
        break;
    case FL_NODE_CHANNEL:
        if (auto* c = dynamic_cast<IFLChannel*>(node))
            name = c->channelName;
        break;
    default:
        break;
    }
    if (name)
        search.IndexItem(item, CString(kavo::ToWide(name).c_str()));
}

// An item is indexed before its children and siblings in order, which gives the tree's
// top-to-bottom order. The recursion goes as deep as the tree.
void IndexTreeItems(CMyTreeCtrl& tree, CTreeNameSearch& search, HTREEITEM item)
{
    IndexTreeItem(tree, search, item);
    for (HTREEITEM child = tree.GetChildItem(item); child; child = tree.GetNextSiblingItem(child))
        IndexTreeItems(tree, search, child);
}

} // namespace

void FillPlaybackTree(CMyTreeCtrl& tree, int mode)
{
    tree.ClearItemIndex();
    if (!tree.GetSafeHwnd())
        return;
    // A reference to shared settings: the fill below takes no arguments, so tree and mode must be
    // stored here before it starts.
    TreeFillSettings& s = GetTreeFillSettings();
    s = TreeFillSettings{&tree, mode, 1, 256, -1, -1};
    FillDeviceTreeInSlices();
}

// Over the whole tree, made when a search first needs it after a refill: the
// refill of a large organisation (100,000 items) is not followed by a pass
// over all of it on the interface thread. A fill under way is finished
// first; one that cannot be (asked from within its own slice) leaves the
// index to the next search.
void MakeTreeNameIndex(CMyTreeCtrl& tree, CTreeNameSearch& search)
{
    tree.FinishFilling();
    // Tested after FinishFilling, since a fill that could not be finished would give a partial
    // index. An index that is not stale is reused, so repeated searches skip the walk.
    if (!search.IsStale() || tree.IsFilling() || !tree.GetSafeHwnd())
        return;
    search.ClearIndex();
    for (HTREEITEM root = tree.GetRootItem(); root; root = tree.GetNextSiblingItem(root))
        IndexTreeItems(tree, search, root);
}

void AnswerTreeInfoTip(CMyTreeCtrl& tree, NMHDR* header, LRESULT* result)
{
    *result = 0;
    auto* tip = reinterpret_cast<NMTVGETINFOTIP*>(header);
    CString text;
    if (tip->pszText == nullptr || tip->cchTextMax <= 0 || !tree.GetDeviceTipText(text, tip->hItem))
        return;
    // One character is kept for the terminator: room for 80 takes at most 79. The terminator is
    // written separately because wmemcpy copies just the counted characters.
    const int length = std::min(text.GetLength(), tip->cchTextMax - 1);
    wmemcpy(tip->pszText, text.GetString(), static_cast<size_t>(length));
    tip->pszText[length] = L'\0';
}

void IndexTreeNames(CTreeNameSearch& search)
{
    // Costs nothing at refill time; the walk over the tree waits for MakeTreeNameIndex.
    search.MarkStale();
}

void FillTreeSearchCombo(CSkinCbx& combo, const CTreeNameSearch& search)
{
    if (!combo.GetSafeHwnd())
        return;
    combo.ResetContent();
    for (const CString& text : search.History())
        combo.AddString(text);
}

void SearchTreeName(HWND owner, CMyTreeCtrl& tree, CTreeNameSearch& search, CSkinCbx& combo)
{
    CString text;
    combo.GetWindowText(text);
    if (text.IsEmpty()) {
        ::MessageBoxW(owner, LangText(L"SearchName cann't empty!"), LangText(L"System Prompt"), MB_ICONEXCLAMATION);
        combo.SetFocus();
        return;
    }
    MakeTreeNameIndex(tree, search);
    // The index must be current here, because the hit is used directly as an item handle of the
    // tree.
    const HTREEITEM hit = search.FindNext(text);
    if (!hit) {
        ::MessageBoxW(owner, LangText(L"Can't find next!"), LangText(L"System Prompt"), MB_ICONEXCLAMATION);
        return;
    }
    tree.SelectItem(hit);
    tree.SelectSetFirstVisible(hit);
    FillTreeSearchCombo(combo, search);
    // Refilling the combo resets its content, so the searched text is put back and the next search
    // can go on from it.
    combo.SetWindowText(text);
}
