#pragma once

// CButton: push buttons, check boxes, 3-state boxes, radio buttons and group
// boxes ("Button"). Clicks reach the parent as WM_COMMAND BN_CLICKED (and
// BN_DOUBLECLICKED for radio, owner-drawn and BS_NOTIFY buttons); BS_OWNERDRAW
// buttons are painted by DrawItem through WM_DRAWITEM reflected from the parent.

#include "platform/win/Wnd.h"

class CButton : public CWnd
{
    DECLARE_DYNAMIC(CButton)

public:
    CButton() = default;
    ~CButton() override;

    BOOL Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    int GetCheck() const;
    void SetCheck(int nCheck);
    UINT GetState() const;
    void SetState(BOOL bHighlight);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
    HBITMAP SetBitmap(HBITMAP hBitmap);
    HBITMAP GetBitmap() const;
    HICON SetIcon(HICON hIcon);
    HICON GetIcon() const;

    // Owner draw (BS_OWNERDRAW): paints the whole button.
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
