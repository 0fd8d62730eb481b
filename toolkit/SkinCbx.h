#pragma once

// CSkinCbx: the combo box of the skinned windows. Its whole face is one of
// four pictures chosen by its state (normal, pressed, hover, disabled), with
// the selected item's text over it; the drop-down list is the standard one,
// widened at every opening to its widest item.

#include "platform/win/ComboBox.h"
#include "platform/win/GdiObject.h"

#include <vector>

class CSkinCbx : public CComboBox
{
    DECLARE_DYNAMIC(CSkinCbx)

public:
    CSkinCbx();
    ~CSkinCbx() override;

    // Copies each given picture whole; none keeps that state's picture.
    void SetBitmaps(HBITMAP hNormal, HBITMAP hPressed, HBITMAP hHover, HBITMAP hDisabled);
    // Inserts in front of the first item whose leading number is greater.
    void InsertByNumber(LPCTSTR text);
    // Colours set by the colour loaders; repaints without erasing.
    void SetTextColor(COLORREF color);
    void SetBackColor(COLORREF color);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    // Where InsertByNumber puts a text among items with these texts.
    static int NumberedInsertIndex(const std::vector<CString>& items, const CString& text);

    CBitmap m_stateBitmaps[4];  // normal, pressed, hover, disabled
    CFont m_font;               // used when filled before creation
    COLORREF m_textColor;
    COLORREF m_backColor;
    int m_drawState = 0;
    BOOL m_bMouseInside = FALSE;

protected:
    DECLARE_MESSAGE_MAP()

    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnPaint();
    void OnEnable(BOOL bEnable);
    void OnMouseMove(UINT nFlags, CPoint point);
    LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    void OnLButtonDown(UINT nFlags, CPoint point);
    void OnLButtonUp(UINT nFlags, CPoint point);

private:
    void Paint(CDC* pDC);
    void DrawBackground(CDC* pDC);
    void DrawSelection(CDC* pDC);
    void SetDropWidth();
};
