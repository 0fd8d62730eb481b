/*
 * Paints the label entirely in WM_PAINT: the erase handler reports the background as done, so box
 * mode covers the client area itself, while plain mode leaves alone the pixels that neither text
 * nor picture touches. The setters change members and invalidate without erasing, and skip the
 * repaint while there is no window. The font is made by the first paint that draws text and then
 * kept.
 */
#include "toolkit/StaticEx.h"

#include "platform/win/Dc.h"
#include "toolkit/BitmapCut.h"
#include "toolkit/SkinPaint.h"

namespace {

constexpr int kBoxFontHeight = 15;

}  // namespace

BEGIN_MESSAGE_MAP(CStaticEx, CStatic)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CStaticEx::~CStaticEx() = default;

void CStaticEx::SetText(const CString& text)
{
    m_strText = text;
    // The bitmap itself stays loaded, so plain mode can still draw it under the new text.
    m_bHasPicture = FALSE;
    if (m_hWnd)
        Invalidate(FALSE);
}

void CStaticEx::SetTextAndColor(const CString& text, COLORREF color)
{
    SetText(text);
    // Setting the colour after SetText is early enough: Invalidate only marks the area, and the
    // painting comes with a later WM_PAINT.
    m_clrStaticText = color;
    if (m_hWnd)
        Invalidate(FALSE);
}

BOOL CStaticEx::LoadBitmapFile(LPCTSTR path)
{
    m_picture.DeleteObject();
    if (!m_picture.LoadFromFile(path))
        return FALSE;
    m_bHasPicture = TRUE;
    if (m_hWnd)
        Invalidate(FALSE);
    return TRUE;
}

BOOL CStaticEx::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CStaticEx::MakeFont(int height)
{
    // The first height asked for is kept; later calls with another height return here.
    if (m_font.GetSafeHandle())
        return;
    LOGFONTW logFont{};
    CWnd* pParent = GetParent();
    CFont* pParentFont = pParent ? pParent->GetFont() : nullptr;
    if (pParentFont)
        pParentFont->GetLogFont(&logFont);
    else
        ::GetObject(::GetStockObject(DEFAULT_GUI_FONT), sizeof(logFont), &logFont);
    // A positive height is that of the whole character cell, so in plain mode the text fills the
    // client height and needs no centring.
    logFont.lfHeight = height;
    m_font.CreateFontIndirect(&logFont);
}

void CStaticEx::DrawPicture(CDC* pDC, const CRect& rect, bool halftone)
{
    const SIZE size = SkinBitmapSize(m_picture);
    if (size.cx == rect.Width() && size.cy == rect.Height())
    {
        DrawBitmapAt(pDC, m_picture, rect.left, rect.top, size.cx, size.cy);
        return;
    }
    const int oldMode = halftone ? pDC->SetStretchBltMode(HALFTONE) : 0;
    StretchBitmap(pDC, m_picture, rect);
    if (halftone)
        pDC->SetStretchBltMode(oldMode);
}

void CStaticEx::OnPaint()
{
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    if (m_bBoxMode)
    {
        if (m_bHasPicture)
        {
            // The picture covers the whole client area, so neither the fill nor the text is
            // needed.
            DrawPicture(&dc, rect, !m_bPlainStretch);
            return;
        }
        dc.FillSolidRect(&rect, m_clrStaticBk);
        MakeFont(kBoxFontHeight);
    }
    else
    {
        MakeFont(rect.Height());
        if (m_bPictureUnderText && m_picture.GetSafeHandle())
            DrawPicture(&dc, rect, false);
    }
    CFont* pOld = dc.SelectObject(&m_font);
    dc.SetTextColor(m_clrStaticText);
    dc.SetBkMode(TRANSPARENT);
    if (m_bBoxMode)
    {
        dc.DrawText(m_strText, &rect, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
    }
    else
    {
        CRect clip = rect;
        dc.ExtTextOut(0, 0, ETO_CLIPPED, &clip, m_strText, nullptr);
    }
    // Takes m_font out of the device context before that is released, as the font outlives this
    // paint.
    dc.SelectObject(pOld);
}
