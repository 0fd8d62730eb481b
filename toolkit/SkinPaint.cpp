#include "toolkit/SkinPaint.h"

#include "platform/win/Dc.h"
#include "toolkit/BitmapCut.h"

namespace {

// A memory DC holding the picture for the length of one copy.
class CPictureDC
{
public:
    explicit CPictureDC(HBITMAP hBitmap)
    {
        m_dc.CreateCompatibleDC(nullptr);
        m_old = m_dc.SelectObject(HGDIOBJ(hBitmap));
    }
    ~CPictureDC() { m_dc.SelectObject(m_old); }
    CPictureDC(const CPictureDC&) = delete;
    CPictureDC& operator=(const CPictureDC&) = delete;
    CDC* operator&() { return &m_dc; }

private:
    CDC m_dc;
    HGDIOBJ m_old;
};

}  // namespace

void DrawBitmapAt(CDC* pDC, HBITMAP hBitmap, int x, int y, int w, int h, int xSrc, int ySrc)
{
    if (!pDC || !hBitmap || w <= 0 || h <= 0)
        return;
    CPictureDC source(hBitmap);
    pDC->BitBlt(x, y, w, h, &source, xSrc, ySrc, SRCCOPY);
}

void StretchBitmap(CDC* pDC, HBITMAP hBitmap, const RECT& rect)
{
    const SIZE size = SkinBitmapSize(hBitmap);
    if (!pDC || size.cx <= 0 || size.cy <= 0)
        return;
    CPictureDC source(hBitmap);
    pDC->StretchBlt(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, &source, 0, 0, size.cx,
                    size.cy, SRCCOPY);
}

void DrawBitmapFit(CDC* pDC, HBITMAP hBitmap, const RECT& rect)
{
    const SIZE size = SkinBitmapSize(hBitmap);
    if (size.cx == rect.right - rect.left && size.cy == rect.bottom - rect.top)
        DrawBitmapAt(pDC, hBitmap, rect.left, rect.top, size.cx, size.cy);
    else
        StretchBitmap(pDC, hBitmap, rect);
}
