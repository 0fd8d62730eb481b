/*
 * Carries out the operator's edits of the favourites tree: new folder, rename, delete and drag.
 * Each edit changes the document and the tree together and ends with Changed(). Since m_nodeItems
 * maps nodes to item handles, the entries of items about to go are erased while those items still
 * exist. A drag runs from OnBeginDrag through OnMouseMove to EndDrag, which share m_dragging,
 * m_dragItem, m_dropItem and m_dragImage; EndDrag then moves the node or opens it.
 */
#include "organisation/favourites/UserFavoriteDlg.h"

#include "core/language/InitLanguage.h"
#include "core/roles/FavoriteTargets.h"
#include "organisation/favourites/WithheldEntry.h"
#include "organisation/tree/DeviceTreeEnv.h"
#include "platform/win/CodePage.h"
#include "platform/win/MessageBox.h"

#include <string>

namespace {

constexpr int kImageFolder = 0;
// A drop this close to the tree's left edge means the top level.
constexpr int kTopLevelMargin = 20;

} // namespace

// The new folder goes into the selected folder, or beside the selected entry in its container.
// With the root or nothing selected there is no node, and it goes to the top level.
void CUserFavoriteDlg::OnCreateFolder()
{
    if (!m_rootItem)
        return;
    const HTREEITEM selected = m_tree.GetSelectedItem();
    const CString base = LangText(L"NewFolder");
    XMLHistoryBase* node = NodeOf(selected);
    XMLDirectory* container = nullptr;
    if (node)
        container = AsFolder(node) ? AsFolder(node) : node->parent;
    if (container && container->xmltype != XMLHistoryBase::kFolder)
        return;

    auto holds = [&](const std::string& name) { return ShownByName(container, name.c_str()) != nullptr; };
    std::string name = kavo::ToNarrow(base.GetString());
    // Counts up until the name is free among the shown nodes: with NewFolder and NewFolder1 taken,
    // n = 2 gives NewFolder2.
    for (int n = 1; holds(name); ++n)
        name = kavo::ToNarrow(base.GetString()) + std::to_string(n);

    XMLDirectory* folder = container ? container->AddFolder(name.c_str(), XMLHistoryBase::kFolder)
                                     : m_doc.AddFolder(name.c_str(), XMLHistoryBase::kFolder);
    if (!folder)
        return;
    const HTREEITEM containerItem = container ? ItemOf(container) : m_rootItem;
    InsertNodeItem(folder, containerItem ? containerItem : m_rootItem, TVI_LAST, kImageFolder);
    if (container)
        m_tree.Expand(containerItem, TVE_EXPAND);
    Changed();
}

// Only starts the editing in place; the new name arrives in OnEndLabelEdit. The root item stands
// for no node and keeps its label.
void CUserFavoriteDlg::OnRename()
{
    const HTREEITEM selected = m_tree.GetSelectedItem();
    if (selected && selected != m_rootItem)
        m_tree.EditLabel(selected);
}

void CUserFavoriteDlg::OnEndLabelEdit(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    // The result stays 0, which tells the control to drop the typed text; the label is set below
    // from the stored name instead. pszText is null when the editing was cancelled.
    const auto* info = reinterpret_cast<NMTVDISPINFO*>(pNMHDR);
    const HTREEITEM item = info->item.hItem;
    XMLHistoryBase* node = NodeOf(item);
    if (item == m_rootItem || !info->item.pszText || !*info->item.pszText || !node)
        return;
    // The file keeps 63 bytes of a name: a longer label is cut where a
    // character ends, and the cut name is the one tested and shown.
    char cut[XMLHistoryBase::kNameBytes];
    kavo::CopyToNarrowField(cut, sizeof(cut), info->item.pszText);
    const XMLHistoryBase* holder = ShownByName(node->parent, cut);
    // Finding the node itself is no clash, so confirming an unchanged name passes.
    if (holder && holder != node) {
        MessageBox(LangText(L"The same name is exist!"), LangText(L"System Prompt"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    node->SetName(cut);
    m_tree.SetItemText(item, CString(kavo::ToWide(node->name)));
    Changed();
}

// Erases the map entries of all items under this one, deepest first, but not the item's own:
// MoveNode erases that itself. It walks live items, so it must run before DeleteItem.
void CUserFavoriteDlg::ForgetItemsBelow(HTREEITEM item)
{
    for (HTREEITEM child = m_tree.GetChildItem(item); child; child = m_tree.GetNextSiblingItem(child)) {
        ForgetItemsBelow(child);
        m_nodeItems.erase(NodeOf(child));
    }
}

void CUserFavoriteDlg::OnDelete()
{
    const HTREEITEM selected = m_tree.GetSelectedItem();
    XMLHistoryBase* node = NodeOf(selected);
    if (!selected || !node)
        return;
    // The item goes while its node still exists, because forgetting it needs the node as the key.
    RemoveItem(selected);
    // What he may not see now stays for when the grant comes back: a folder
    // holding such an entry keeps it and stays, unshown. Removed as this
    // very node: a file may hold two nodes of one name.
    XMLDirectory* folder = AsFolder(node);
    if (!folder || RemoveShownNodes(TreeDirectory(), *folder)) {
        if (node->parent)
            node->parent->RemoveNode(node);
        else
            m_doc.RemoveNode(node);
    }
    // The folder it left may hold nothing he may see any more.
    ShowWhatHeMaySee();
    Changed();
}

// Climbs from the item to the top. An item is not below itself, so MoveNode tests that case
// separately.
bool CUserFavoriteDlg::IsBelow(HTREEITEM item, HTREEITEM ancestor) const
{
    for (HTREEITEM up = m_tree.GetParentItem(item); up; up = m_tree.GetParentItem(up)) {
        if (up == ancestor)
            return true;
    }
    return false;
}

void CUserFavoriteDlg::MoveNode(HTREEITEM dragItem, HTREEITEM dropItem)
{
    XMLHistoryBase* node = NodeOf(dragItem);
    // A folder dropped into its own subtree would become its own ancestor and be cut off from the
    // document.
    if (!node || dropItem == dragItem || (dropItem && IsBelow(dropItem, dragItem)))
        return;
    XMLHistoryBase* target = dropItem == m_rootItem ? nullptr : NodeOf(dropItem);
    // No target means the top level, where this node already is.
    if (!target && !node->parent)
        return;

    XMLDirectory* receiver = nullptr;
    HTREEITEM parentItem = m_rootItem;
    HTREEITEM after = TVI_LAST;
    const XMLHistoryBase* insertAfter = nullptr;
    // A drop on a folder puts the node last inside it; a drop on another node puts it right after
    // that node in the same container. X dropped on B among A, B, C gives A, B, X, C.
    if (XMLDirectory* folder = AsFolder(target); folder && folder->xmltype == XMLHistoryBase::kFolder) {
        receiver = folder;
        parentItem = dropItem;
    } else if (target) {
        receiver = target->parent;
        parentItem = m_tree.GetParentItem(dropItem);
        after = dropItem;
        insertAfter = target;
    }
    // The dragged node counts too, so a drop within its own container ends here and the order
    // stays.
    if (ShownByName(receiver, node->name))
        return;

    // Detach takes the node out of its list but leaves it alive, since it is put back further
    // down.
    if (node->parent)
        node->parent->Detach(node);
    else
        m_doc.Detach(node);
    // The item handles die with DeleteItem. Moving makes new items for the node and its children,
    // so the old map entries are erased first.
    ForgetItemsBelow(dragItem);
    m_nodeItems.erase(node);
    m_tree.DeleteItem(dragItem);

    const XMLFavorite* entry = AsEntry(node);
    const HTREEITEM item = InsertNodeItem(node, parentItem, after, entry ? StateImage(*entry) : kImageFolder);
    m_tree.Expand(parentItem, TVE_EXPAND);
    if (XMLDirectory* folder = AsFolder(node))
        AddChildItems(folder, item);

    // The document takes the node at the place its item got, so that the order in the file matches
    // the tree.
    if (insertAfter) {
        if (receiver)
            receiver->InsertAfter(insertAfter, node);
        else
            m_doc.InsertAfter(insertAfter, node);
    } else if (receiver) {
        receiver->Attach(node);
    } else {
        m_doc.Attach(node);
    }
    // The folder it left may hold nothing he may see any more.
    ShowWhatHeMaySee();
    Changed();
}

void CUserFavoriteDlg::OnBeginDrag(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    const auto* info = reinterpret_cast<NMTREEVIEW*>(pNMHDR);
    const HTREEITEM item = info->itemNew.hItem;
    if (!NodeOf(item))
        return;
    delete m_dragImage;
    m_dragImage = m_tree.CreateDragImage(item);
    if (!m_dragImage)
        return;
    CRect window;
    GetWindowRect(&window);
    m_dragImage->BeginDrag(0, CPoint(-6 - window.left, -6 - window.top));
    CPoint point = info->ptDrag;
    m_tree.ClientToScreen(&point);
    CImageList::DragEnter(GetDesktopWindow(), point);
    // With the capture the dialog gets the mouse moves and the button release even outside its
    // window. Both bring the point in the dialog's client coordinates.
    SetCapture();
    m_dragging = 1;
    m_dragItem = item;
    m_dropItem = HTREEITEM();
}

void CUserFavoriteDlg::OnMouseMove(UINT nFlags, CPoint point)
{
    if (m_dragging) {
        CPoint inTree = point;
        ClientToScreen(&inTree);
        CImageList::DragMove(inTree);
        m_tree.ScreenToClient(&inTree);
        // The drag image is hidden while the drop highlight is redrawn, else the tree would paint
        // under it and leave traces.
        CImageList::DragShowNolock(FALSE);
        // Between items the last item hit stays the target. Left of the margin, which includes
        // points left of the tree, the target is cleared and MoveNode takes the top level.
        if (const HTREEITEM hit = m_tree.HitTest(inTree)) {
            m_tree.SelectDropTarget(hit);
            m_dropItem = hit;
        }
        CImageList::DragShowNolock(TRUE);
        if (inTree.x < kTopLevelMargin)
            m_dropItem = HTREEITEM();
    }
    CDialog::OnMouseMove(nFlags, point);
}

void CUserFavoriteDlg::OnLButtonUp(UINT nFlags, CPoint point)
{
    if (m_dragging)
        EndDrag(point);
    CDialog::OnLButtonUp(nFlags, point);
}

void CUserFavoriteDlg::EndDrag(CPoint point)
{
    CImageList::DragLeave(GetDesktopWindow());
    CImageList::EndDrag();
    ReleaseCapture();
    m_tree.SelectDropTarget(HTREEITEM());
    delete m_dragImage;
    m_dragImage = nullptr;

    // The drag state is copied and reset before anything is moved or opened, so no drag is pending
    // while that runs.
    const HTREEITEM dragItem = m_dragItem;
    const HTREEITEM dropItem = m_dropItem;
    m_dragging = 0;
    m_dragItem = HTREEITEM();
    m_dropItem = HTREEITEM();

    CPoint screen = point;
    ClientToScreen(&screen);
    CRect treeRect;
    m_tree.GetWindowRect(&treeRect);
    XMLHistoryBase* node = NodeOf(dragItem);
    if (!node)
        return;
    if (treeRect.PtInRect(screen)) {
        MoveNode(dragItem, dropItem);
    } else if (XMLFavorite* entry = AsEntry(node)) {
        auto* view = TreeTarget<IManageDlgFavoriteTarget>(SLOT_MANAGE);
        // Outside the tree an entry opens only when a video window lies under the pointer, told by
        // a result of 0 or more.
        if (view && view->SelectWndAtPoint(screen.x, screen.y) >= 0) {
            OpenFavorite(entry);
            m_tree.SelectItem(dragItem);
        }
    } else if (XMLDirectory* folder = AsFolder(node); folder && folder->xmltype == XMLHistoryBase::kFolder) {
        // A copy: an opening records history, never changing this folder,
        // but the walk must not depend on that.
        const std::vector<XMLHistoryBase*> children = folder->children.Nodes();
        // Only the entries directly in the folder open; subfolders are passed over.
        for (XMLHistoryBase* child : children) {
            if (XMLFavorite* childEntry = AsEntry(child))
                OpenFavorite(childEntry);
        }
    }
}

// Works on the selected item; the root and folders give no entry, so they are left to the control.
void CUserFavoriteDlg::OnDblClkTree(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    if (XMLFavorite* entry = AsEntry(NodeOf(m_tree.GetSelectedItem())))
        OpenFavorite(entry);
}
