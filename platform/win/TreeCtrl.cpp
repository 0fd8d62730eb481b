/*
 * Puts the MFC tree control's methods on top of a TreeWidget. They fetch the widget with
 * TreeWidget::Of and, when there is none, answer with a null, zero, FALSE or colour constant.
 * Handles become TreeItem pointers through Item and go back through Handle. Navigation runs
 * through GetNextItem, and changes to an item's text, images, state and data through SetItem. What
 * alters the look or order of rows ends in Relayout, because the items and the store hold only
 * data.
 */
#include "platform/win/TreeCtrl.h"

#include "platform/win/GdiObject.h"
#include "platform/win/ImageList.h"
#include "platform/win/detail/DcAccess.h"
#include "platform/win/detail/TreeWidget.h"

#include <QLineEdit>

#include <string_view>

using kavo::win::CTreeItemStore;
using kavo::win::TreeItem;
using kavo::win::TreeWidget;

IMPLEMENT_DYNAMIC(CTreeCtrl, CWnd)

namespace {

// Null both for a missing widget and for a handle that names no item, so callers test one pointer.
TreeItem* ItemOf(const CTreeCtrl* tree, HTREEITEM h)
{
    TreeWidget* w = TreeWidget::Of(tree);
    return w ? w->Item(h) : nullptr;
}

} // namespace

// Called here, while the object is still a CTreeCtrl, so virtual calls during the teardown reach
// this class and not only the base.
CTreeCtrl::~CTreeCtrl()
{
    DestroyWindow();
}

BOOL CTreeCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"SysTreeView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CTreeCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::CreateEx(dwExStyle, L"SysTreeView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

// The other overloads end here; a null handle tells that nothing was inserted.
HTREEITEM CTreeCtrl::InsertItem(LPTVINSERTSTRUCT lpInsertStruct)
{
    TreeWidget* w = TreeWidget::Of(this);
    return w && lpInsertStruct ? w->Insert(*lpInsertStruct) : HTREEITEM();
}

HTREEITEM CTreeCtrl::InsertItem(UINT nMask, LPCTSTR lpszItem, int nImage, int nSelectedImage, UINT nState,
                                UINT nStateMask, LPARAM lParam, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    TVINSERTSTRUCT ins{};
    ins.hParent = hParent;
    ins.hInsertAfter = hInsertAfter;
    ins.item.mask = nMask;
    // TVITEM serves for reading as well, so its text pointer is not const.
    ins.item.pszText = const_cast<LPTSTR>(lpszItem);
    ins.item.iImage = nImage;
    ins.item.iSelectedImage = nSelectedImage;
    ins.item.state = nState;
    ins.item.stateMask = nStateMask;
    ins.item.lParam = lParam;
    return InsertItem(&ins);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, HTREEITEM hParent, HTREEITEM hInsertAfter)
{
    // The zeros are only fillers: the mask names the text as the one field given.
    return InsertItem(TVIF_TEXT, lpszItem, 0, 0, 0, 0, 0, hParent, hInsertAfter);
}

HTREEITEM CTreeCtrl::InsertItem(LPCTSTR lpszItem, int nImage, int nSelectedImage, HTREEITEM hParent,
                                HTREEITEM hInsertAfter)
{
    return InsertItem(TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE, lpszItem, nImage, nSelectedImage, 0, 0, 0, hParent,
                      hInsertAfter);
}

BOOL CTreeCtrl::DeleteItem(HTREEITEM hItem)
{
    TreeWidget* w = TreeWidget::Of(this);
    if (!w)
        return FALSE;
    // A null handle means the same as TVI_ROOT and empties the tree, so the result of a failed
    // lookup must not be passed here unchecked.
    if (hItem == TVI_ROOT || !hItem) {
        w->DeleteAll();
        return TRUE;
    }
    return w->Delete(w->Item(hItem)) ? TRUE : FALSE;
}

BOOL CTreeCtrl::DeleteAllItems()
{
    return DeleteItem(TVI_ROOT);
}

// The one place for moving about the tree; the named getters below are fixed codes for it. A
// handle that names no item gives a null item, which the relative codes answer with a null handle.
HTREEITEM CTreeCtrl::GetNextItem(HTREEITEM hItem, UINT nCode) const
{
    TreeWidget* w = TreeWidget::Of(this);
    if (!w)
        return HTREEITEM();
    TreeItem* item = w->Item(hItem);
    CTreeItemStore& store = w->Store();
    switch (nCode) {
    // This code and the next four answer for the whole tree and ignore hItem.
    case TVGN_ROOT: return TreeWidget::Handle(store.FirstRoot());
    case TVGN_CARET: return TreeWidget::Handle(w->Caret());
    case TVGN_DROPHILITE: return TreeWidget::Handle(w->DropHilite());
    case TVGN_FIRSTVISIBLE: return TreeWidget::Handle(w->FirstVisible());
    case TVGN_LASTVISIBLE: {
        const auto& rows = store.VisibleRows();
        return rows.empty() ? HTREEITEM() : TreeWidget::Handle(rows.back());
    }
    // A handle that is not null but names no item gets null, not the first root.
    case TVGN_CHILD:
        // A null item asks for the first root, as the control answers.
        return TreeWidget::Handle(item ? item->firstChild : (hItem ? nullptr : store.FirstRoot()));
    case TVGN_NEXT: return TreeWidget::Handle(item ? item->next : nullptr);
    case TVGN_PREVIOUS: return TreeWidget::Handle(item ? item->prev : nullptr);
    case TVGN_PARENT: return TreeWidget::Handle(item ? item->parent : nullptr);
    case TVGN_NEXTVISIBLE:
    case TVGN_PREVIOUSVISIBLE: {
        // Neighbours are found by row number; an item without a row has none.
        const int row = item ? store.RowOf(item) : -1;
        if (row < 0)
            return HTREEITEM();
        const auto& rows = store.VisibleRows();
        const int next = row + (nCode == TVGN_NEXTVISIBLE ? 1 : -1);
        // With five rows, the next of row 4 would be 5 and the previous of row 0 would be -1; both
        // give a null handle.
        return next >= 0 && next < static_cast<int>(rows.size()) ? TreeWidget::Handle(rows[next]) : HTREEITEM();
    }
    default:
        return HTREEITEM();
    }
}

// Where these getters pass a null item, the code does not look at it.
HTREEITEM CTreeCtrl::GetRootItem() const { return GetNextItem(HTREEITEM(), TVGN_ROOT); }
// With a null handle this gives the first root, so a walk of the tree can start with it.
HTREEITEM CTreeCtrl::GetChildItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_CHILD); }
HTREEITEM CTreeCtrl::GetNextSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXT); }
HTREEITEM CTreeCtrl::GetPrevSiblingItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUS); }
HTREEITEM CTreeCtrl::GetParentItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PARENT); }
HTREEITEM CTreeCtrl::GetFirstVisibleItem() const { return GetNextItem(HTREEITEM(), TVGN_FIRSTVISIBLE); }
HTREEITEM CTreeCtrl::GetNextVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_NEXTVISIBLE); }
HTREEITEM CTreeCtrl::GetPrevVisibleItem(HTREEITEM hItem) const { return GetNextItem(hItem, TVGN_PREVIOUSVISIBLE); }
HTREEITEM CTreeCtrl::GetLastVisibleItem() const { return GetNextItem(HTREEITEM(), TVGN_LASTVISIBLE); }
HTREEITEM CTreeCtrl::GetSelectedItem() const { return GetNextItem(HTREEITEM(), TVGN_CARET); }
HTREEITEM CTreeCtrl::GetDropHilightItem() const { return GetNextItem(HTREEITEM(), TVGN_DROPHILITE); }

BOOL CTreeCtrl::ItemHasChildren(HTREEITEM hItem) const
{
    // The same test fills cChildren in GetItem, so both give one answer.
    return CTreeItemStore::HasButton(ItemOf(this, hItem)) ? TRUE : FALSE;
}

UINT CTreeCtrl::GetCount() const
{
    TreeWidget* w = TreeWidget::Of(this);
    return w ? static_cast<UINT>(w->Store().Count()) : 0;
}

UINT CTreeCtrl::GetVisibleCount() const
{
    TreeWidget* w = TreeWidget::Of(this);
    return w ? static_cast<UINT>(w->VisibleCount()) : 0;
}

// Fills just the fields named in the mask. For text the caller brings the buffer and its size;
// without them the text is skipped and the call still succeeds.
BOOL CTreeCtrl::GetItem(TVITEM* pItem) const
{
    TreeItem* item = pItem ? ItemOf(this, pItem->hItem) : nullptr;
    if (!item)
        return FALSE;
    if (pItem->mask & TVIF_TEXT) {
        if (pItem->pszText && pItem->cchTextMax > 0) {
            // One place is kept for the terminator, which copy does not write: with cchTextMax 5,
            // "Folder" comes back as "Fold".
            const std::size_t n = std::min<std::size_t>(item->text.size(), static_cast<std::size_t>(pItem->cchTextMax - 1));
            item->text.copy(pItem->pszText, n);
            pItem->pszText[n] = L'\0';
        }
    }
    if (pItem->mask & TVIF_IMAGE)
        pItem->iImage = item->image;
    if (pItem->mask & TVIF_SELECTEDIMAGE)
        pItem->iSelectedImage = item->selectedImage;
    // A stateMask of zero counts as not given and returns all state bits.
    if (pItem->mask & TVIF_STATE)
        pItem->state = item->state & (pItem->stateMask ? pItem->stateMask : 0xFFFFFFFFu);
    if (pItem->mask & TVIF_PARAM)
        pItem->lParam = item->param;
    if (pItem->mask & TVIF_CHILDREN)
        pItem->cChildren = CTreeItemStore::HasButton(item) ? 1 : 0;
    return TRUE;
}

// The item setters below come through here with one mask bit or two, so the rules for redrawing
// stand in one place.
BOOL CTreeCtrl::SetItem(TVITEM* pItem)
{
    TreeWidget* w = TreeWidget::Of(this);
    TreeItem* item = w && pItem ? w->Item(pItem->hItem) : nullptr;
    if (!item)
        return FALSE;
    // Only what shows asks for a new layout: a refill of a large tree sets
    // the item data of every item.
    bool shows = false;
    // Compares before it assigns, so writing an equal value costs no layout. Both types are
    // deduced, which lets the text be compared through a view without building a string first.
    auto put = [&shows](auto& field, const auto& value) {
        if (field != value) {
            field = value;
            shows = true;
        }
    };
    // The callback marker is no readable string, so it leaves the text as it was; a null pointer
    // clears it.
    if ((pItem->mask & TVIF_TEXT) && pItem->pszText != LPSTR_TEXTCALLBACK)
        put(item->text, std::wstring_view(pItem->pszText ? pItem->pszText : L""));
    if (pItem->mask & TVIF_IMAGE)
        put(item->image, pItem->iImage);
    if (pItem->mask & TVIF_SELECTEDIMAGE)
        put(item->selectedImage, pItem->iSelectedImage);
    if (pItem->mask & TVIF_PARAM)
        item->param = pItem->lParam;
    if (pItem->mask & TVIF_CHILDREN)
        put(item->childrenFlag, pItem->cChildren);
    if (pItem->mask & TVIF_STATE) {
        const UINT mask = pItem->stateMask;
        // Expansion and selection go through their own paths so rows and the caret stay right.
        if (mask & TVIS_EXPANDED)
            w->Expand(item, (pItem->state & TVIS_EXPANDED) ? TVE_EXPAND : TVE_COLLAPSE, false);
        if ((mask & TVIS_SELECTED) && (pItem->state & TVIS_SELECTED))
            w->Select(item, TVGN_CARET, TVC_UNKNOWN);
        // The two bits handled above are taken out, or writing them here would bypass Expand and
        // Select. The rest replaces only what the mask covers: an old 0x2010 with mask 0xF000 and
        // state 0x1000 gives 0x1010.
        const UINT plain = mask & ~(TVIS_EXPANDED | TVIS_SELECTED);
        item->state = (item->state & ~plain) | (pItem->state & plain);
        // Set without a comparison, so a call with TVIF_STATE asks for a layout even if no bit
        // changed.
        shows = true;
    }
    // One layout covers all fields changed by the call.
    if (shows)
        w->Relayout();
    return TRUE;
}

// A missing item and an item without text both give an empty string.
CString CTreeCtrl::GetItemText(HTREEITEM hItem) const
{
    TreeItem* item = ItemOf(this, hItem);
    return item ? CString(item->text.c_str()) : CString();
}

BOOL CTreeCtrl::SetItemText(HTREEITEM hItem, LPCTSTR lpszItem)
{
    TVITEM it{};
    it.mask = TVIF_TEXT;
    it.hItem = hItem;
    it.pszText = const_cast<LPTSTR>(lpszItem);
    return SetItem(&it);
}

// On failure both output values keep what the caller had in them.
BOOL CTreeCtrl::GetItemImage(HTREEITEM hItem, int& nImage, int& nSelectedImage) const
{
    TreeItem* item = ItemOf(this, hItem);
    if (!item)
        return FALSE;
    nImage = item->image;
    nSelectedImage = item->selectedImage;
    return TRUE;
}

BOOL CTreeCtrl::SetItemImage(HTREEITEM hItem, int nImage, int nSelectedImage)
{
    TVITEM it{};
    it.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    it.hItem = hItem;
    it.iImage = nImage;
    it.iSelectedImage = nSelectedImage;
    return SetItem(&it);
}

UINT CTreeCtrl::GetItemState(HTREEITEM hItem, UINT nStateMask) const
{
    TreeItem* item = ItemOf(this, hItem);
    return item ? item->state & nStateMask : 0;
}

BOOL CTreeCtrl::SetItemState(HTREEITEM hItem, UINT nState, UINT nStateMask)
{
    TVITEM it{};
    it.mask = TVIF_STATE;
    it.hItem = hItem;
    it.state = nState;
    it.stateMask = nStateMask;
    return SetItem(&it);
}

// Zero may be the stored value or mean that there is no such item.
DWORD_PTR CTreeCtrl::GetItemData(HTREEITEM hItem) const
{
    TreeItem* item = ItemOf(this, hItem);
    return item ? static_cast<DWORD_PTR>(item->param) : 0;
}

// Sets TVIF_PARAM alone, which does not ask for a layout, so filling many items stays cheap.
BOOL CTreeCtrl::SetItemData(HTREEITEM hItem, DWORD_PTR dwData)
{
    TVITEM it{};
    it.mask = TVIF_PARAM;
    it.hItem = hItem;
    it.lParam = static_cast<LPARAM>(dwData);
    return SetItem(&it);
}

// The check box is a state image whose index stands in bits 12 to 15: 0x2000 >> 12 is 2, checked.
// Index 1 is unchecked, and 0, no state image, also reads as FALSE.
BOOL CTreeCtrl::GetCheck(HTREEITEM hItem) const
{
    return ((GetItemState(hItem, TVIS_STATEIMAGEMASK) >> 12) == 2) ? TRUE : FALSE;
}

BOOL CTreeCtrl::SetCheck(HTREEITEM hItem, BOOL fCheck)
{
    // The macro shifts the index into place, 2 to 0x2000 and 1 to 0x1000; the mask keeps the other
    // state bits as they are.
    return SetItemState(hItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), TVIS_STATEIMAGEMASK);
}

BOOL CTreeCtrl::Expand(HTREEITEM hItem, UINT nCode)
{
    TreeWidget* w = TreeWidget::Of(this);
    return w && w->Expand(w->Item(hItem), nCode, false) ? TRUE : FALSE;
}

BOOL CTreeCtrl::Select(HTREEITEM hItem, UINT nCode)
{
    TreeWidget* w = TreeWidget::Of(this);
    if (!w)
        return FALSE;
    TreeItem* item = w->Item(hItem);
    // A null handle is let through as "no item", but one that names nothing is refused, or it
    // would be taken for a null one.
    if (hItem && !item)
        return FALSE;
    // TVC_UNKNOWN gives the cause as neither mouse nor keyboard, since the program made the call.
    return w->Select(item, nCode, TVC_UNKNOWN) ? TRUE : FALSE;
}

BOOL CTreeCtrl::SelectItem(HTREEITEM hItem) { return Select(hItem, TVGN_CARET); }
BOOL CTreeCtrl::SelectDropTarget(HTREEITEM hItem) { return Select(hItem, TVGN_DROPHILITE); }
BOOL CTreeCtrl::SelectSetFirstVisible(HTREEITEM hItem) { return Select(hItem, TVGN_FIRSTVISIBLE); }

BOOL CTreeCtrl::EnsureVisible(HTREEITEM hItem)
{
    TreeWidget* w = TreeWidget::Of(this);
    return w && w->EnsureVisible(w->Item(hItem)) ? TRUE : FALSE;
}

// A null handle or TVI_ROOT sorts the top-level items.
BOOL CTreeCtrl::SortChildren(HTREEITEM hItem)
{
    TreeWidget* w = TreeWidget::Of(this);
    if (!w)
        return FALSE;
    TreeItem* parent = (hItem && hItem != TVI_ROOT) ? w->Item(hItem) : nullptr;
    // Without this test an unknown handle would become a null parent and sort the top level
    // instead.
    if (hItem && hItem != TVI_ROOT && !parent)
        return FALSE;
    w->Store().SortChildren(parent, [](const TreeItem& a, const TreeItem& b) {
        // Case does not count. Equal names must give false in both directions, as an ordering
        // requires, hence the strict comparison.
        return CString(a.text.c_str()).CompareNoCase(b.text.c_str()) < 0;
    });
    w->Relayout();
    return TRUE;
}

// The caller's function gets the data values of two items, not their handles, with lParam passed
// on unchanged; a negative result puts the first one ahead.
BOOL CTreeCtrl::SortChildrenCB(LPTVSORTCB pSort)
{
    TreeWidget* w = TreeWidget::Of(this);
    if (!w || !pSort || !pSort->lpfnCompare)
        return FALSE;
    TreeItem* parent = (pSort->hParent && pSort->hParent != TVI_ROOT) ? w->Item(pSort->hParent) : nullptr;
    if (pSort->hParent && pSort->hParent != TVI_ROOT && !parent)
        return FALSE;
    // pSort is captured as a pointer, so the structure has to stay in place until the sort is
    // done.
    w->Store().SortChildren(parent, [pSort](const TreeItem& a, const TreeItem& b) {
        return pSort->lpfnCompare(a.param, b.param, pSort->lParam) < 0;
    });
    w->Relayout();
    return TRUE;
}

BOOL CTreeCtrl::GetItemRect(HTREEITEM hItem, LPRECT lpRect, BOOL bTextOnly) const
{
    TreeWidget* w = TreeWidget::Of(this);
    if (!w || !lpRect)
        return FALSE;
    return w->ItemRect(w->Item(hItem), *lpRect, bTextOnly != FALSE) ? TRUE : FALSE;
}

HTREEITEM CTreeCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    // Zeroed first, so that flags read 0 when there is no widget to fill them.
    TVHITTESTINFO info{};
    info.pt = pt;
    const HTREEITEM h = HitTest(&info);
    if (pFlags)
        *pFlags = info.flags;
    return h;
}

// Answers twice: the item is returned and also written into the structure beside the flags.
HTREEITEM CTreeCtrl::HitTest(TVHITTESTINFO* pHitTestInfo) const
{
    TreeWidget* w = TreeWidget::Of(this);
    if (!w || !pHitTestInfo)
        return HTREEITEM();
    UINT flags = 0;
    pHitTestInfo->hItem = TreeWidget::Handle(w->HitTest(pHitTestInfo->pt, flags));
    pHitTestInfo->flags = flags;
    return pHitTestInfo->hItem;
}

UINT CTreeCtrl::GetIndent() const
{
    TreeWidget* w = TreeWidget::Of(this);
    return w ? static_cast<UINT>(w->Indent()) : 0;
}

void CTreeCtrl::SetIndent(UINT nIndent)
{
    if (TreeWidget* w = TreeWidget::Of(this))
        w->SetIndent(static_cast<int>(nIndent));
}

SHORT CTreeCtrl::GetItemHeight() const
{
    TreeWidget* w = TreeWidget::Of(this);
    return w ? static_cast<SHORT>(w->ItemHeight()) : 0;
}

SHORT CTreeCtrl::SetItemHeight(SHORT cyHeight)
{
    TreeWidget* w = TreeWidget::Of(this);
    if (!w)
        return 0;
    // Read before the change, as the caller gets the previous height.
    const SHORT old = static_cast<SHORT>(w->ItemHeight());
    w->SetItemHeight(cyHeight);
    return old;
}

CImageList* CTreeCtrl::GetImageList(int nImageListType) const
{
    TreeWidget* w = TreeWidget::Of(this);
    if (!w)
        return nullptr;
    // Any type other than TVSIL_STATE means the normal list, here and in SetImageList.
    return nImageListType == TVSIL_STATE ? w->m_stateImages : w->m_normalImages;
}

// Only the pointer is stored, so the list must live as long as it is set here. The previous one,
// possibly null, goes back to the caller.
CImageList* CTreeCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    TreeWidget* w = TreeWidget::Of(this);
    if (!w)
        return nullptr;
    // A reference to the chosen member, so that the old list is read from and the new one written
    // to the same slot.
    CImageList*& slot = nImageListType == TVSIL_STATE ? w->m_stateImages : w->m_normalImages;
    CImageList* old = slot;
    slot = pImageList;
    w->Relayout();
    return old;
}

COLORREF CTreeCtrl::GetBkColor() const
{
    TreeWidget* w = TreeWidget::Of(this);
    return w ? w->m_bkColor : CLR_NONE;
}

// Returns the colour that was set before, so a caller can put it back; the other colour setters
// work alike.
COLORREF CTreeCtrl::SetBkColor(COLORREF clr)
{
    TreeWidget* w = TreeWidget::Of(this);
    if (!w)
        return CLR_NONE;
    const COLORREF old = w->m_bkColor;
    w->m_bkColor = clr;
    w->Relayout();
    return old;
}

COLORREF CTreeCtrl::GetTextColor() const
{
    TreeWidget* w = TreeWidget::Of(this);
    return w ? w->m_textColor : CLR_NONE;
}

COLORREF CTreeCtrl::SetTextColor(COLORREF clr)
{
    TreeWidget* w = TreeWidget::Of(this);
    if (!w)
        return CLR_NONE;
    const COLORREF old = w->m_textColor;
    w->m_textColor = clr;
    w->Relayout();
    return old;
}

COLORREF CTreeCtrl::GetLineColor() const
{
    TreeWidget* w = TreeWidget::Of(this);
    // Without a widget the line colour answers CLR_DEFAULT, where the other two colours answer
    // CLR_NONE.
    return w ? w->m_lineColor : CLR_DEFAULT;
}

COLORREF CTreeCtrl::SetLineColor(COLORREF clrNew)
{
    TreeWidget* w = TreeWidget::Of(this);
    if (!w)
        return CLR_DEFAULT;
    const COLORREF old = w->m_lineColor;
    w->m_lineColor = clrNew;
    w->Relayout();
    return old;
}

BOOL CTreeCtrl::EditLabel(HTREEITEM hItem)
{
    TreeWidget* w = TreeWidget::Of(this);
    return w && w->BeginEdit(w->Item(hItem)) ? TRUE : FALSE;
}

// FALSE when no label is being edited. Otherwise TRUE, which says only that the edit was ended,
// not that the new text was taken.
BOOL CTreeCtrl::EndEditLabelNow(BOOL fCancelWithoutSave)
{
    TreeWidget* w = TreeWidget::Of(this);
    if (!w || !w->Editor())
        return FALSE;
    w->EndEdit(fCancelWithoutSave != FALSE);
    return TRUE;
}

// The returned list belongs to the caller, who has to delete it.
CImageList* CTreeCtrl::CreateDragImage(HTREEITEM hItem)
{
    TreeWidget* w = TreeWidget::Of(this);
    TreeItem* item = w ? w->Item(hItem) : nullptr;
    if (!item)
        return nullptr;
    const QImage picture = w->DragPicture(item);
    CBitmap bitmap;
    // The local CBitmap takes over the new bitmap's handle and lives until the function returns,
    // so the handle is valid while Add uses it.
    bitmap.Attach(kavo::win::CreateBitmapFromImage(picture));
    auto* list = new CImageList;
    // The list is made for one image of exactly the picture's size. Add answers an index, so a
    // negative one is failure, and the list is then deleted here because no caller will get it.
    if (!list->Create(picture.width(), picture.height(), ILC_COLOR32, 1, 1) || list->Add(&bitmap, nullptr) < 0) {
        delete list;
        return nullptr;
    }
    return list;
}
