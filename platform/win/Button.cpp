/*
 * Passes the button calls on to the window behind the object. Check, highlight and style calls
 * become window messages or style bits, while the bitmap and icon are stored straight in the
 * ButtonWidget that ButtonWidget::Of finds. Without such a widget the image calls store nothing
 * and return a null handle. Draw requests come back through OnChildNotify, which hands them to the
 * virtual DrawItem.
 */
#include "platform/win/Button.h"

#include "platform/win/detail/ButtonWidget.h"

using kavo::win::ButtonWidget;

IMPLEMENT_DYNAMIC(CButton, CWnd)

CButton::~CButton()
{
    DestroyWindow();
}

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::Create(L"Button", lpszCaption, dwStyle, rect, pParentWnd, nID);
}

int CButton::GetCheck() const
{
    return static_cast<int>(const_cast<CButton*>(this)->SendMessage(BM_GETCHECK));
}

void CButton::SetCheck(int nCheck)
{
    SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck));
}

UINT CButton::GetState() const
{
    return static_cast<UINT>(const_cast<CButton*>(this)->SendMessage(BM_GETSTATE));
}

void CButton::SetState(BOOL bHighlight)
{
    SendMessage(BM_SETSTATE, static_cast<WPARAM>(bHighlight));
}

UINT CButton::GetButtonStyle() const
{
    return static_cast<UINT>(GetStyle() & 0xFFFF);
}

void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw)
{
    // Only the button type bits change; other bits passed in nStyle are dropped.
    ModifyStyle(BS_TYPEMASK, nStyle & BS_TYPEMASK);
    if (bRedraw)
        Invalidate();
}

HBITMAP CButton::SetBitmap(HBITMAP hBitmap)
{
    ButtonWidget* w = ButtonWidget::Of(this);
    if (!w)
        return HBITMAP();
    // The old handle goes back to the caller, and neither handle is freed here.
    const HBITMAP old = w->m_bitmap;
    w->m_bitmap = hBitmap;
    w->update();
    return old;
}

HBITMAP CButton::GetBitmap() const
{
    ButtonWidget* w = ButtonWidget::Of(this);
    return w ? w->m_bitmap : HBITMAP();
}

HICON CButton::SetIcon(HICON hIcon)
{
    ButtonWidget* w = ButtonWidget::Of(this);
    if (!w)
        return HICON();
    const HICON old = w->m_icon;
    w->m_icon = hIcon;
    w->update();
    return old;
}

HICON CButton::GetIcon() const
{
    ButtonWidget* w = ButtonWidget::Of(this);
    return w ? w->m_icon : HICON();
}

void CButton::DrawItem(LPDRAWITEMSTRUCT)
{
}

BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message != WM_DRAWITEM)
        return CWnd::OnChildNotify(message, wParam, lParam, pResult);
    DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
    if (pResult)
        *pResult = TRUE;
    return TRUE;
}
