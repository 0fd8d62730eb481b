/*
 * Wraps the static control: setters and getters become STM_ messages, so the icon and bitmap
 * handles are kept by the control's window. Owner drawing comes back through OnChildNotify, which
 * hands it to DrawItem.
 */
#include "platform/win/Static.h"

#include "platform/win/detail/StaticWidget.h"

using kavo::win::StaticWidget;

IMPLEMENT_DYNAMIC(CStatic, CWnd)

CStatic::~CStatic()
{
    DestroyWindow();
}

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"Static", lpszText, dwStyle, rect, pParentWnd, nID);
}

HICON CStatic::SetIcon(HICON hIcon)
{
    // Returns the icon that was set before, or null if there was none.
    return HandleFromParam<HICON>(SendMessage(STM_SETICON, HandleToWParam(hIcon)));
}

HICON CStatic::GetIcon() const
{
    return HandleFromParam<HICON>(const_cast<CStatic*>(this)->SendMessage(STM_GETICON));
}

HBITMAP CStatic::SetBitmap(HBITMAP hBitmap)
{
    return HandleFromParam<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, HandleToLParam(hBitmap)));
}

HBITMAP CStatic::GetBitmap() const
{
    return HandleFromParam<HBITMAP>(const_cast<CStatic*>(this)->SendMessage(STM_GETIMAGE, IMAGE_BITMAP));
}

// Empty by default: an owner-drawn static paints nothing through here until a derived class
// overrides it.
void CStatic::DrawItem(LPDRAWITEMSTRUCT)
{
}

BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Takes WM_DRAWITEM alone and answers TRUE for it; other messages go on to CWnd.
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}
