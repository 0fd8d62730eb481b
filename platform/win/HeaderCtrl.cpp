/*
 * Gives a CWnd interface to the columns of a header widget. Each item call looks up the
 * HeaderWidget behind the window and fails if there is none, then reads or writes the column store
 * that the widget hands out. Changes end in Changed, which brings the owning list and the display
 * up to date. Owner drawing takes the other direction: WM_DRAWITEM arrives in OnChildNotify and
 * goes to DrawItem.
 */
#include "platform/win/HeaderCtrl.h"

#include "platform/win/detail/ListWidget.h"

using kavo::win::CListItemStore;
using kavo::win::HeaderWidget;
using kavo::win::ListColumn;

IMPLEMENT_DYNAMIC(CHeaderCtrl, CWnd)

namespace {

// A header inside a list shares its columns with that list, which has to hear of the change as
// well.
void Changed(HeaderWidget* w)
{
    if (w->List())
        w->List()->ColumnsChanged();
    w->update();
}

} // namespace

CHeaderCtrl::~CHeaderCtrl()
{
    DestroyWindow();
}

BOOL CHeaderCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"SysHeader32", nullptr, dwStyle, rect, pParentWnd, nID);
}

int CHeaderCtrl::GetItemCount() const
{
    HeaderWidget* w = HeaderWidget::Of(this);
    return w ? w->Store().ColumnCount() : -1;
}

BOOL CHeaderCtrl::GetItem(int nPos, HDITEM* pHeaderItem) const
{
    HeaderWidget* w = HeaderWidget::Of(this);
    const ListColumn* col = w && pHeaderItem ? w->Store().Column(nPos) : nullptr;
    if (!col)
        return FALSE;
    if (pHeaderItem->mask & HDI_WIDTH)
        pHeaderItem->cxy = col->width;
    // HDF_STRING is not kept in the store: SetItem strips it and it is added back here.
    if (pHeaderItem->mask & HDI_FORMAT)
        pHeaderItem->fmt = col->fmt | HDF_STRING;
    if (pHeaderItem->mask & HDI_LPARAM)
        pHeaderItem->lParam = col->param;
    if (pHeaderItem->mask & HDI_IMAGE)
        pHeaderItem->iImage = col->image;
    if (pHeaderItem->mask & HDI_ORDER)
        pHeaderItem->iOrder = nPos;
    if ((pHeaderItem->mask & HDI_TEXT) && pHeaderItem->pszText && pHeaderItem->cchTextMax > 0) {
        // One place is kept for the terminator: with cchTextMax 5, "Address" is returned as
        // "Addr".
        const std::size_t n = std::min<std::size_t>(col->text.size(), static_cast<std::size_t>(pHeaderItem->cchTextMax - 1));
        col->text.copy(pHeaderItem->pszText, n);
        pHeaderItem->pszText[n] = L'\0';
    }
    return TRUE;
}

BOOL CHeaderCtrl::SetItem(int nPos, HDITEM* pHeaderItem)
{
    HeaderWidget* w = HeaderWidget::Of(this);
    ListColumn* col = w && pHeaderItem ? w->Store().Column(nPos) : nullptr;
    if (!col)
        return FALSE;
    if (pHeaderItem->mask & HDI_WIDTH)
        col->width = std::max(pHeaderItem->cxy, 0);
    if (pHeaderItem->mask & HDI_FORMAT)
        col->fmt = pHeaderItem->fmt & ~HDF_STRING;
    if (pHeaderItem->mask & HDI_LPARAM)
        col->param = pHeaderItem->lParam;
    if (pHeaderItem->mask & HDI_IMAGE)
        col->image = pHeaderItem->iImage;
    // LPSTR_TEXTCALLBACK is a marker and not a readable string, so the old text stays. A null
    // pointer clears the text.
    if ((pHeaderItem->mask & HDI_TEXT) && pHeaderItem->pszText != LPSTR_TEXTCALLBACK)
        col->text = pHeaderItem->pszText ? pHeaderItem->pszText : L"";
    Changed(w);
    return TRUE;
}

int CHeaderCtrl::InsertItem(int nPos, HDITEM* phdi)
{
    HeaderWidget* w = HeaderWidget::Of(this);
    if (!w || !phdi)
        return -1;
    ListColumn col;
    // Inserts a default column first and lets SetItem fill in the masked fields and announce the
    // change. The index comes from the store, not from nPos.
    const int at = w->Store().InsertColumn(nPos, col);
    SetItem(at, phdi);
    return at;
}

BOOL CHeaderCtrl::DeleteItem(int nPos)
{
    HeaderWidget* w = HeaderWidget::Of(this);
    if (!w || !w->Store().DeleteColumn(nPos))
        return FALSE;
    Changed(w);
    return TRUE;
}

BOOL CHeaderCtrl::GetItemRect(int nIndex, LPRECT lpRect) const
{
    HeaderWidget* w = HeaderWidget::Of(this);
    return w && lpRect ? w->ItemRect(nIndex, *lpRect) : FALSE;
}

// Draws nothing by default. The widget skips its own drawing for owner-drawn items, so a derived
// class has to paint the whole item.
void CHeaderCtrl::DrawItem(LPDRAWITEMSTRUCT)
{
}

BOOL CHeaderCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}
