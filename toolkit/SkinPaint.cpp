/*
 * Copies bitmaps to a device context through a temporary memory DC, either pixel for pixel,
 * stretched, or split at a seam. The functions check their sizes first and draw nothing for an
 * empty picture or a missing target.
 */
#include "toolkit/SkinPaint.h"

#include "platform/win/Dc.h"
#include "toolkit/BitmapCut.h"

#include <algorithm>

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
    // A bitmap can be selected into one DC at a time, so it is put back out before m_dc goes away.
    ~CPictureDC() { m_dc.SelectObject(m_old); }
    CPictureDC(const CPictureDC&) = delete;
    CPictureDC& operator=(const CPictureDC&) = delete;
    // Lets callers pass &source where the blit functions expect a CDC pointer.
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

void DrawBitmapAcross(CDC* pDC, HBITMAP hBitmap, POINT seam, SIZE size)
{
    const SIZE picture = SkinBitmapSize(hBitmap);
    if (!pDC || picture.cx <= 0 || picture.cy <= 0)
        return;
    // Per axis: the part before the seam, the seam, the part after it.
    struct Axis
    {
        int from[3];
        int length[3];
        int to[3];
        int stretched[3];
    };
    const auto axis = [](int pictureLength, int seamAt, int areaLength) {
        // Keeps the one-pixel seam inside the picture; the check above ensures a length of at
        // least 1.
        const int at = std::clamp(seamAt, 0, pictureLength - 1);
        const int more = areaLength - pictureLength;
        const int after = pictureLength - at - 1;
        // Picture 10, seam 4, area 16: the parts are 4, 1 and 5 long and land at 0, 4 and 11, the
        // seam stretched to 7. For area 7 the seam shrinks to 0 and the last part lands at 2, over
        // the end of the first.
        return Axis{{0, at, at + 1}, {at, 1, after}, {0, at, at + 1 + more}, {at, std::max(0, 1 + more), after}};
    };
    const Axis x = axis(picture.cx, seam.x, size.cx);
    const Axis y = axis(picture.cy, seam.y, size.cy);
    CPictureDC source(hBitmap);
    // In this order, so that in a smaller area the part after the seam
    // covers what it moves over.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (x.stretched[i] > 0 && y.stretched[j] > 0)
                pDC->StretchBlt(x.to[i], y.to[j], x.stretched[i], y.stretched[j], &source, x.from[i], y.from[j],
                                x.length[i], y.length[j], SRCCOPY);
}
