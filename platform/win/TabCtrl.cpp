/*
 * Wraps the tab control's window messages in typed calls. The class keeps no tab state of its own:
 * each call packs its arguments into a message, and the control behind the handle holds the tabs,
 * the selection and the image list. Const methods go through the Send helper, the others through
 * SendMessage. The InsertItem overloads all end in the one that takes a TCITEM.
 */
#include "platform/win/TabCtrl.h"

#include "platform/win/ImageList.h"
#include "platform/win/detail/ControlSend.h"

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

using kavo::win::detail::Send;
using kavo::win::detail::Index;

CTabCtrl::~CTabCtrl()
{
    // Destroyed here, while the object is still a CTabCtrl, rather than in the base destructor,
    // where the derived part is already gone.
    DestroyWindow();
}

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"SysTabControl32", nullptr, dwStyle, rect, pParentWnd, nID);
}

LONG CTabCtrl::InsertItem(int nItem, TCITEM* pTabCtrlItem)
{
    return static_cast<LONG>(SendMessage(TCM_INSERTITEM, Index(nItem), reinterpret_cast<LPARAM>(pTabCtrlItem)));
}

LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem)
{
    return InsertItem(TCIF_TEXT, nItem, lpszItem, 0, 0);
}

LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem, int nImage)
{
    return InsertItem(TCIF_TEXT | TCIF_IMAGE, nItem, lpszItem, nImage, 0);
}

// The mask decides which of the arguments count: the text-only overload passes image 0 and data 0,
// but without TCIF_IMAGE and TCIF_PARAM the control leaves both at their defaults.
LONG CTabCtrl::InsertItem(UINT nMask, int nItem, LPCTSTR lpszItem, int nImage, LPARAM lParam)
{
    TCITEM item{};
    item.mask = nMask;
    // The cast only satisfies the TCITEM field, which GetItem also uses as an output buffer;
    // inserting reads the text and copies it into the tab.
    item.pszText = const_cast<LPWSTR>(lpszItem);
    item.iImage = nImage;
    item.lParam = lParam;
    return InsertItem(nItem, &item);
}

BOOL CTabCtrl::DeleteItem(int nItem) { return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, Index(nItem))); }
BOOL CTabCtrl::DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS)); }
int CTabCtrl::GetItemCount() const { return static_cast<int>(Send(this, TCM_GETITEMCOUNT)); }
BOOL CTabCtrl::GetItem(int nItem, TCITEM* pTabCtrlItem) const
{
    return static_cast<BOOL>(Send(this, TCM_GETITEM, Index(nItem), reinterpret_cast<LPARAM>(pTabCtrlItem)));
}
BOOL CTabCtrl::SetItem(int nItem, TCITEM* pTabCtrlItem)
{
    return static_cast<BOOL>(SendMessage(TCM_SETITEM, Index(nItem), reinterpret_cast<LPARAM>(pTabCtrlItem)));
}
int CTabCtrl::GetCurSel() const { return static_cast<int>(Send(this, TCM_GETCURSEL)); }
int CTabCtrl::SetCurSel(int nItem) { return static_cast<int>(SendMessage(TCM_SETCURSEL, Index(nItem))); }
int CTabCtrl::GetCurFocus() const { return static_cast<int>(Send(this, TCM_GETCURFOCUS)); }
// Unlike SetCurSel, this runs the control's user-selection path, so the parent is asked and told,
// and may refuse.
void CTabCtrl::SetCurFocus(int nItem) { SendMessage(TCM_SETCURFOCUS, Index(nItem)); }
BOOL CTabCtrl::GetItemRect(int nItem, LPRECT lpRect) const
{
    return static_cast<BOOL>(Send(this, TCM_GETITEMRECT, Index(nItem), reinterpret_cast<LPARAM>(lpRect)));
}
int CTabCtrl::HitTest(TCHITTESTINFO* pHitTestInfo) const
{
    return static_cast<int>(Send(this, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(pHitTestInfo)));
}
void CTabCtrl::AdjustRect(BOOL bLarger, LPRECT lpRect)
{
    SendMessage(TCM_ADJUSTRECT, static_cast<WPARAM>(bLarger), reinterpret_cast<LPARAM>(lpRect));
}
int CTabCtrl::GetRowCount() const { return static_cast<int>(Send(this, TCM_GETROWCOUNT)); }
CSize CTabCtrl::SetItemSize(CSize size)
{
    // Both sizes travel as two 16-bit halves, width low and height high: a previous size of 80x20
    // comes back as LOWORD 80 and HIWORD 20.
    const auto old = static_cast<DWORD>(SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(size.cx, size.cy)));
    return CSize(LOWORD(old), HIWORD(old));
}
void CTabCtrl::SetPadding(CSize size) { SendMessage(TCM_SETPADDING, 0, MAKELPARAM(size.cx, size.cy)); }
int CTabCtrl::SetMinTabWidth(int cx) { return static_cast<int>(SendMessage(TCM_SETMINTABWIDTH, 0, cx)); }
CImageList* CTabCtrl::GetImageList() const
{
    return CImageList::FromHandle(HandleFromParam<HIMAGELIST>(Send(this, TCM_GETIMAGELIST)));
}
CImageList* CTabCtrl::SetImageList(CImageList* pImageList)
{
    // A null list sends 0, which takes the images away. The control just swaps the stored handle,
    // and the previous list goes back to the caller undestroyed.
    const LRESULT old = SendMessage(TCM_SETIMAGELIST, 0, pImageList ? HandleToLParam(pImageList->GetSafeHandle()) : 0);
    return CImageList::FromHandle(HandleFromParam<HIMAGELIST>(old));
}
