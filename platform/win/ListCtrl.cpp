/*
 * Carries out the list control's calls directly on the ListWidget behind the window, without
 * sending messages. Nearly every method first fetches that widget with ListWidget::Of, which gives
 * null when there is none, and then answers with its failure value. Rows, columns and cells live
 * in the widget's store; colours, image lists and the extended style are fields of the widget.
 * Convenience overloads fill an item or column structure and call the one method that takes it, so
 * the checks sit in a single place. Changes written straight into the store or the fields must be
 * followed by a relayout or repaint.
 */
#include "platform/win/ListCtrl.h"

#include "platform/win/HeaderCtrl.h"
#include "platform/win/detail/ListWidget.h"

#include <algorithm>

using kavo::win::ListCell;
using kavo::win::ListColumn;
using kavo::win::ListRow;
using kavo::win::ListWidget;

IMPLEMENT_DYNAMIC(CListCtrl, CWnd)

CListCtrl::~CListCtrl()
{
    // Done here because in the base destructor virtual calls would no longer reach this class's
    // overrides.
    DestroyWindow();
}

BOOL CListCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"SysListView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

BOOL CListCtrl::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::CreateEx(dwExStyle, L"SysListView32", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CListCtrl::InsertColumn(int nCol, const LVCOLUMN* pColumn)
{
    ListWidget* w = ListWidget::Of(this);
    // -1 reports a missing widget or a null column.
    return w && pColumn ? w->InsertColumn(nCol, *pColumn) : -1;
}

int CListCtrl::InsertColumn(int nCol, LPCTSTR lpszColumnHeading, int nFormat, int nWidth, int nSubItem)
{
    LVCOLUMN col{};
    col.mask = LVCF_TEXT | LVCF_FMT;
    // The structure's text pointer is not const because GetColumn writes through the same member;
    // here it only carries the heading in.
    col.pszText = const_cast<LPTSTR>(lpszColumnHeading);
    col.fmt = nFormat;
    // A width or sub-item of -1 means "not given": the mask bit stays clear, so the widget can
    // tell it from a real value.
    if (nWidth != -1) {
        col.mask |= LVCF_WIDTH;
        col.cx = nWidth;
    }
    if (nSubItem != -1) {
        col.mask |= LVCF_SUBITEM;
        col.iSubItem = nSubItem;
    }
    return InsertColumn(nCol, &col);
}

BOOL CListCtrl::DeleteColumn(int nCol)
{
    ListWidget* w = ListWidget::Of(this);
    return w && w->DeleteColumn(nCol) ? TRUE : FALSE;
}

BOOL CListCtrl::GetColumn(int nCol, LVCOLUMN* pColumn) const
{
    ListWidget* w = ListWidget::Of(this);
    // Covers a missing widget, a null structure and a bad column number in one test.
    const ListColumn* col = w && pColumn ? w->Store().Column(nCol) : nullptr;
    if (!col)
        return FALSE;
    // The caller's mask chooses the fields that are filled in; the others keep what they held.
    if (pColumn->mask & LVCF_FMT)
        pColumn->fmt = col->fmt;
    if (pColumn->mask & LVCF_WIDTH)
        pColumn->cx = col->width;
    if (pColumn->mask & LVCF_SUBITEM)
        pColumn->iSubItem = col->subItem;
    if (pColumn->mask & LVCF_IMAGE)
        pColumn->iImage = col->image;
    // The order is simply the column's index.
    if (pColumn->mask & LVCF_ORDER)
        pColumn->iOrder = nCol;
    if ((pColumn->mask & LVCF_TEXT) && pColumn->pszText && pColumn->cchTextMax > 0) {
        // Leaves room for the terminator: with cchTextMax 4, "Name" is stored as "Nam" and a null.
        // The text is cut without an error.
        const std::size_t n = std::min<std::size_t>(col->text.size(), static_cast<std::size_t>(pColumn->cchTextMax - 1));
        col->text.copy(pColumn->pszText, n);
        pColumn->pszText[n] = L'\0';
    }
    return TRUE;
}

BOOL CListCtrl::SetColumn(int nCol, const LVCOLUMN* pColumn)
{
    ListWidget* w = ListWidget::Of(this);
    ListColumn* col = w && pColumn ? w->Store().Column(nCol) : nullptr;
    if (!col)
        return FALSE;
    if (pColumn->mask & LVCF_FMT)
        col->fmt = pColumn->fmt;
    // A negative width is stored as 0.
    if (pColumn->mask & LVCF_WIDTH)
        col->width = std::max(pColumn->cx, 0);
    if (pColumn->mask & LVCF_SUBITEM)
        col->subItem = pColumn->iSubItem;
    if (pColumn->mask & LVCF_IMAGE)
        col->image = pColumn->iImage;
    // A null text leaves the heading as it is, even when the mask asks for text.
    if ((pColumn->mask & LVCF_TEXT) && pColumn->pszText)
        col->text = pColumn->pszText;
    // The fields above were written directly into the store, so the widget has to be told once
    // they are all in place.
    w->ColumnsChanged();
    return TRUE;
}

int CListCtrl::GetColumnWidth(int nCol) const
{
    ListWidget* w = ListWidget::Of(this);
    const ListColumn* col = w ? w->Store().Column(nCol) : nullptr;
    return col ? col->width : 0;
}

BOOL CListCtrl::SetColumnWidth(int nCol, int cx)
{
    LVCOLUMN col{};
    col.mask = LVCF_WIDTH;
    col.cx = cx;
    // Goes through SetColumn to get its checks and the widget's update; the mask protects the
    // other fields.
    return SetColumn(nCol, &col);
}

CHeaderCtrl* CListCtrl::GetHeaderCtrl() const
{
    ListWidget* w = ListWidget::Of(this);
    return w ? w->Header() : nullptr;
}

int CListCtrl::InsertItem(const LVITEM* pItem)
{
    ListWidget* w = ListWidget::Of(this);
    // Sub-items are set with SetItem; an insert names the item itself.
    return w && pItem && pItem->iSubItem == 0 ? w->InsertItem(*pItem) : -1;
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
    // The mask names the text only, so the zeros for state, image and parameter are ignored.
    return InsertItem(LVIF_TEXT, nItem, lpszItem, 0, 0, 0, 0);
}

int CListCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage)
{
    return InsertItem(LVIF_TEXT | LVIF_IMAGE, nItem, lpszItem, 0, 0, nImage, 0);
}

int CListCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, UINT nState, UINT nStateMask, int nImage,
                          LPARAM lParam)
{
    // Zeroed first, so iSubItem is 0 as an insert requires.
    LVITEM item{};
    item.mask = nMask;
    item.iItem = nItem;
    item.pszText = const_cast<LPTSTR>(lpszItem);
    item.state = nState;
    item.stateMask = nStateMask;
    item.iImage = nImage;
    item.lParam = lParam;
    return InsertItem(&item);
}

BOOL CListCtrl::DeleteItem(int nItem)
{
    ListWidget* w = ListWidget::Of(this);
    return w && w->DeleteItem(nItem) ? TRUE : FALSE;
}

BOOL CListCtrl::DeleteAllItems()
{
    ListWidget* w = ListWidget::Of(this);
    if (!w)
        return FALSE;
    w->DeleteAllItems();
    return TRUE;
}

int CListCtrl::GetItemCount() const
{
    ListWidget* w = ListWidget::Of(this);
    // A missing widget counts as an empty list.
    return w ? w->Store().RowCount() : 0;
}

BOOL CListCtrl::GetItem(LVITEM* pItem) const
{
    ListWidget* w = ListWidget::Of(this);
    const ListRow* row = w && pItem ? w->Store().Row(pItem->iItem) : nullptr;
    // At least one column is assumed, so sub-item 0 can be read in a list that has no columns.
    // With three columns, sub-items 0 to 2 are accepted.
    if (!row || pItem->iSubItem < 0 || pItem->iSubItem >= std::max(w->Store().ColumnCount(), 1))
        return FALSE;
    // The cell may be null although the row exists; the text then reads as empty and the image as
    // -1.
    const ListCell* cell = w->Store().Cell(pItem->iItem, pItem->iSubItem);
    if ((pItem->mask & LVIF_TEXT) && pItem->pszText && pItem->cchTextMax > 0) {
        const std::wstring_view text = cell ? cell->text.View() : std::wstring_view();
        // One place is kept for the terminator, so longer text is cut to fit the caller's buffer.
        const std::size_t n = std::min<std::size_t>(text.size(), static_cast<std::size_t>(pItem->cchTextMax - 1));
        text.copy(pItem->pszText, n);
        pItem->pszText[n] = L'\0';
    }
    if (pItem->mask & LVIF_IMAGE)
        pItem->iImage = cell ? cell->image : -1;
    // Parameter, state and indent belong to the row, so they are the same whichever sub-item is
    // asked for.
    if (pItem->mask & LVIF_PARAM)
        pItem->lParam = row->param;
    // Only the bits in the caller's stateMask are returned; with a mask of 0 the state is 0.
    if (pItem->mask & LVIF_STATE)
        pItem->state = row->state & pItem->stateMask;
    if (pItem->mask & LVIF_INDENT)
        pItem->iIndent = row->indent;
    return TRUE;
}

BOOL CListCtrl::SetItem(const LVITEM* pItem)
{
    ListWidget* w = ListWidget::Of(this);
    // The widget applies the mask and the change; a null item or missing widget gives FALSE.
    return w && pItem && w->SetItem(*pItem) ? TRUE : FALSE;
}

BOOL CListCtrl::SetItem(int nItem, int nSubItem, UINT nMask, LPCTSTR lpszItem, int nImage, UINT nState,
                        UINT nStateMask, LPARAM lParam)
{
    LVITEM item{};
    item.mask = nMask;
    item.iItem = nItem;
    item.iSubItem = nSubItem;
    item.pszText = const_cast<LPTSTR>(lpszItem);
    item.iImage = nImage;
    item.state = nState;
    item.stateMask = nStateMask;
    item.lParam = lParam;
    return SetItem(&item);
}

CString CListCtrl::GetItemText(int nItem, int nSubItem) const
{
    ListWidget* w = ListWidget::Of(this);
    const ListCell* cell = w ? w->Store().Cell(nItem, nSubItem) : nullptr;
    // The length is passed explicitly, so the stored text need not end in a null. A missing cell
    // and an empty one both give an empty string.
    return cell ? CString(cell->text.View().data(), static_cast<int>(cell->text.size())) : CString();
}

int CListCtrl::GetItemText(int nItem, int nSubItem, LPTSTR lpszText, int nLen) const
{
    // With no usable buffer nothing is written, not even a terminator.
    if (!lpszText || nLen <= 0)
        return 0;
    const CString text = GetItemText(nItem, nSubItem);
    // nLen counts the terminator: a buffer of 10 receives at most 9 characters. The return value
    // leaves the terminator out.
    const int n = std::min(text.GetLength(), nLen - 1);
    std::copy_n(static_cast<LPCTSTR>(text), n, lpszText);
    lpszText[n] = L'\0';
    return n;
}

BOOL CListCtrl::SetItemText(int nItem, int nSubItem, LPCTSTR lpszText)
{
    // The mask limits the change to the text, so the zeros passed for the rest are not stored.
    return SetItem(nItem, nSubItem, LVIF_TEXT, lpszText, 0, 0, 0, 0);
}

DWORD_PTR CListCtrl::GetItemData(int nItem) const
{
    ListWidget* w = ListWidget::Of(this);
    const ListRow* row = w ? w->Store().Row(nItem) : nullptr;
    // A missing row gives 0, the same as a row whose data is 0; check the index first where that
    // matters.
    return row ? static_cast<DWORD_PTR>(row->param) : 0;
}

BOOL CListCtrl::SetItemData(int nItem, DWORD_PTR dwData)
{
    // The data belongs to the row, hence sub-item 0.
    return SetItem(nItem, 0, LVIF_PARAM, nullptr, 0, 0, 0, static_cast<LPARAM>(dwData));
}

UINT CListCtrl::GetItemState(int nItem, UINT nMask) const
{
    ListWidget* w = ListWidget::Of(this);
    const ListRow* row = w ? w->Store().Row(nItem) : nullptr;
    return row ? row->state & nMask : 0;
}

BOOL CListCtrl::SetItemState(int nItem, UINT nState, UINT nMask)
{
    ListWidget* w = ListWidget::Of(this);
    return w && w->SetState(nItem, nState, nMask) ? TRUE : FALSE;
}

BOOL CListCtrl::GetCheck(int nItem) const
{
    // The check box is kept as a state image number in bits 12 to 15: 1 is unchecked and 2 is
    // checked. A state of 0x2000 shifted by 12 gives 2. A row without a check box gives 0 and so
    // reads as unchecked.
    return ((GetItemState(nItem, LVIS_STATEIMAGEMASK) >> 12) == 2) ? TRUE : FALSE;
}

BOOL CListCtrl::SetCheck(int nItem, BOOL fCheck)
{
    // The mask covers the whole image number, so the old value is replaced rather than combined:
    // without it, 1 and 2 would merge into 3.
    return SetItemState(nItem, INDEXTOSTATEIMAGEMASK(fCheck ? 2 : 1), LVIS_STATEIMAGEMASK);
}

int CListCtrl::GetNextItem(int nItem, int nFlags) const
{
    ListWidget* w = ListWidget::Of(this);
    if (!w)
        return -1;
    // Only focus and selection are used as filters. With neither asked for, the mask is 0 and
    // every row matches, so the search yields the neighbouring row.
    const UINT mask = static_cast<UINT>(nFlags) & (LVNI_FOCUSED | LVNI_SELECTED);
    if (nFlags & LVNI_ABOVE) {
        // Searches upwards from the row before nItem. The limit keeps a too large nItem inside the
        // store: 10 in a list of four rows starts at row 3. Row 0 or -1 ends at once.
        for (int i = std::min(nItem, w->Store().RowCount()) - 1; i >= 0; --i)
            if ((w->Store().Row(i)->state & mask) == mask)
                return i;
        return -1;
    }
    // Searches downwards, starting after nItem, so -1 begins with the first row.
    return w->Store().NextWithState(nItem, mask);
}

UINT CListCtrl::GetSelectedCount() const
{
    ListWidget* w = ListWidget::Of(this);
    UINT n = 0;
    // Without a widget the loop starts at -1 and never runs, so w is not used in the step. The
    // count walks the rows each time and is not stored.
    for (int i = w ? w->Store().NextWithState(-1, LVIS_SELECTED) : -1; i >= 0;
         i = w->Store().NextWithState(i, LVIS_SELECTED))
        ++n;
    return n;
}

int CListCtrl::GetSelectionMark() const
{
    // The focused row serves as the selection mark; there is no separate value.
    return GetNextItem(-1, LVNI_FOCUSED);
}

// A position is the selected row plus one, so 0 stays "no position".
POSITION CListCtrl::GetFirstSelectedItemPosition() const
{
    // With nothing selected the answer is -1, which the addition turns into 0, the null position.
    const int first = GetNextItem(-1, LVNI_SELECTED);
    return reinterpret_cast<POSITION>(static_cast<UINT_PTR>(first + 1));
}

int CListCtrl::GetNextSelectedItem(POSITION& pos) const
{
    // Call only while pos is not null. With rows 2 and 5 selected, the first position is 3: this
    // call returns 2 and sets pos to 6, the next returns 5 and sets pos to 0.
    const int row = static_cast<int>(reinterpret_cast<UINT_PTR>(pos)) - 1;
    // The next row is looked up before this one is returned, so the caller may deselect the
    // returned row. Deleting it would shift the rows that pos counts on.
    const int next = GetNextItem(row, LVNI_SELECTED);
    pos = reinterpret_cast<POSITION>(static_cast<UINT_PTR>(next + 1));
    return row;
}

DWORD CListCtrl::GetExtendedStyle() const
{
    ListWidget* w = ListWidget::Of(this);
    return w ? w->m_exStyle : 0;
}

DWORD CListCtrl::SetExtendedStyle(DWORD dwNewStyle)
{
    ListWidget* w = ListWidget::Of(this);
    if (!w)
        return 0;
    const DWORD old = w->m_exStyle;
    // Replaces the whole style, so a caller adding one bit must combine it with GetExtendedStyle
    // first.
    w->m_exStyle = dwNewStyle;
    // Check boxes appear unchecked on every row that has none yet.
    if ((dwNewStyle & LVS_EX_CHECKBOXES) && !(old & LVS_EX_CHECKBOXES))
        for (int i = 0; i < w->Store().RowCount(); ++i)
            if (!(w->Store().Row(i)->state & LVIS_STATEIMAGEMASK))
                w->Store().Row(i)->state |= INDEXTOSTATEIMAGEMASK(1);
    w->Relayout();
    return old;
}

CImageList* CListCtrl::GetImageList(int nImageList) const
{
    ListWidget* w = ListWidget::Of(this);
    if (!w)
        return nullptr;
    switch (nImageList) {
    case LVSIL_NORMAL: return w->m_normalImages;
    case LVSIL_SMALL: return w->m_smallImages;
    case LVSIL_STATE: return w->m_stateImages;
    default: return nullptr;
    }
}

CImageList* CListCtrl::SetImageList(CImageList* pImageList, int nImageListType)
{
    ListWidget* w = ListWidget::Of(this);
    if (!w)
        return nullptr;
    // Chooses the field to replace, so the exchange below is written once for the three kinds. An
    // unknown kind changes nothing.
    CImageList** slot = nImageListType == LVSIL_NORMAL  ? &w->m_normalImages
                        : nImageListType == LVSIL_SMALL ? &w->m_smallImages
                        : nImageListType == LVSIL_STATE ? &w->m_stateImages
                                                        : nullptr;
    if (!slot)
        return nullptr;
    // Only the pointer is exchanged: the control does not copy the images, and the previous list
    // goes back to the caller. The null returned for failure looks the same as "no list before".
    CImageList* old = *slot;
    *slot = pImageList;
    w->Relayout();
    return old;
}

COLORREF CListCtrl::GetBkColor() const
{
    ListWidget* w = ListWidget::Of(this);
    // CLR_NONE also stands for "no widget".
    return w ? w->m_bkColor : CLR_NONE;
}

BOOL CListCtrl::SetBkColor(COLORREF cr)
{
    ListWidget* w = ListWidget::Of(this);
    if (!w)
        return FALSE;
    w->m_bkColor = cr;
    // A colour changes no sizes, so a repaint is enough and no relayout is made.
    w->update();
    return TRUE;
}

COLORREF CListCtrl::GetTextColor() const
{
    ListWidget* w = ListWidget::Of(this);
    return w ? w->m_textColor : CLR_NONE;
}

BOOL CListCtrl::SetTextColor(COLORREF cr)
{
    ListWidget* w = ListWidget::Of(this);
    if (!w)
        return FALSE;
    w->m_textColor = cr;
    w->update();
    return TRUE;
}

COLORREF CListCtrl::GetTextBkColor() const
{
    ListWidget* w = ListWidget::Of(this);
    return w ? w->m_textBkColor : CLR_NONE;
}

BOOL CListCtrl::SetTextBkColor(COLORREF cr)
{
    ListWidget* w = ListWidget::Of(this);
    if (!w)
        return FALSE;
    w->m_textBkColor = cr;
    w->update();
    return TRUE;
}

BOOL CListCtrl::GetItemRect(int nItem, LPRECT lpRect, UINT nCode) const
{
    ListWidget* w = ListWidget::Of(this);
    // The result is written through the reference, so a null lpRect is refused before the call.
    return w && lpRect && w->ItemRect(nItem, static_cast<int>(nCode), *lpRect) ? TRUE : FALSE;
}

BOOL CListCtrl::GetSubItemRect(int iItem, int iSubItem, int nArea, CRect& ref) const
{
    ListWidget* w = ListWidget::Of(this);
    return w && w->SubItemRect(iItem, iSubItem, nArea, ref) ? TRUE : FALSE;
}

int CListCtrl::HitTest(CPoint pt, UINT* pFlags) const
{
    // Zeroed, so the flags read 0 if there is no widget to fill them in.
    LVHITTESTINFO info{};
    info.pt = pt;
    const int row = HitTest(&info);
    if (pFlags)
        *pFlags = info.flags;
    return row;
}

int CListCtrl::HitTest(LVHITTESTINFO* pHitTestInfo) const
{
    ListWidget* w = ListWidget::Of(this);
    // The false asks for the row alone; SubItemHitTest passes true for the same search.
    return w && pHitTestInfo ? w->HitTest(*pHitTestInfo, false) : -1;
}

int CListCtrl::SubItemHitTest(LVHITTESTINFO* pInfo)
{
    ListWidget* w = ListWidget::Of(this);
    return w && pInfo ? w->HitTest(*pInfo, true) : -1;
}

int CListCtrl::GetTopIndex() const
{
    ListWidget* w = ListWidget::Of(this);
    return w ? w->TopIndex() : 0;
}

int CListCtrl::GetCountPerPage() const
{
    ListWidget* w = ListWidget::Of(this);
    return w ? w->CountPerPage() : 0;
}

BOOL CListCtrl::EnsureVisible(int nItem, BOOL bPartialOK)
{
    ListWidget* w = ListWidget::Of(this);
    // Compared with FALSE because any non-zero BOOL means yes.
    return w && w->EnsureVisible(nItem, bPartialOK != FALSE) ? TRUE : FALSE;
}

BOOL CListCtrl::Scroll(CSize size)
{
    ListWidget* w = ListWidget::Of(this);
    if (!w)
        return FALSE;
    w->ScrollBy(size.cx, size.cy);
    return TRUE;
}

BOOL CListCtrl::RedrawItems(int nFirst, int nLast)
{
    ListWidget* w = ListWidget::Of(this);
    // Only the order of the two numbers is checked; the repaint covers the whole widget, whatever
    // the range.
    if (!w || nFirst > nLast)
        return FALSE;
    w->update();
    return TRUE;
}

BOOL CListCtrl::Update(int nItem)
{
    return RedrawItems(nItem, nItem);
}

BOOL CListCtrl::SortItems(PFNLVCOMPARE pfnCompare, DWORD_PTR dwData)
{
    ListWidget* w = ListWidget::Of(this);
    if (!w || !pfnCompare)
        return FALSE;
    // dwData is handed through for the comparison's own use. Sorting rearranges rows, so indexes
    // and positions obtained earlier may now name other rows.
    w->Store().SortByParam(pfnCompare, static_cast<LPARAM>(dwData));
    // The number of rows and their sizes are unchanged, so repainting suffices.
    w->update();
    return TRUE;
}

// Does nothing by default; a derived class overrides it to paint its own rows.
void CListCtrl::DrawItem(LPDRAWITEMSTRUCT)
{
}

BOOL CListCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Only the drawing request is taken here; everything else goes to the base class with its
    // result pointer.
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    // The message counts as handled even if DrawItem was not overridden; pResult may be null.
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}
