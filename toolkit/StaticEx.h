#pragma once

// CStaticEx: the label of the skinned windows. Paints its text itself in a
// chosen colour, transparent (plain mode) or on a filled box (box mode), with
// a font made once from its parent's; may show a picture file instead of the
// text (box mode) or under it (plain mode). Owners set the members directly
// and repaint.

#include "platform/win/GdiObject.h"
#include "platform/win/Static.h"

class CStaticEx : public CStatic
{
public:
    CStaticEx() = default;
    ~CStaticEx() override;

    // Stores the text and shows it instead of a picture; repaints without erasing.
    void SetText(const CString& text);
    void SetTextAndColor(const CString& text, COLORREF color);
    // A picture file shown in box mode; 0 when it cannot be loaded.
    BOOL LoadBitmapFile(LPCTSTR path);
    CString GetText() const { return m_strText; }

    COLORREF m_clrStaticText = RGB(0, 255, 0);
    COLORREF m_clrStaticBk = RGB(0, 0, 0);
    BOOL m_bPlainStretch = TRUE;      // 0: halftone stretching in box mode
    BOOL m_bBoxMode = FALSE;
    BOOL m_bHasPicture = FALSE;
    BOOL m_bPictureUnderText = FALSE;

protected:
    DECLARE_MESSAGE_MAP()

    void OnPaint();
    BOOL OnEraseBkgnd(CDC* pDC);

private:
    void MakeFont(int height);
    void DrawPicture(CDC* pDC, const CRect& rect, bool halftone);

    CString m_strText;
    CFont m_font;
    CBitmap m_picture;
};
