// CDC: copying pixels between device contexts (BitBlt, StretchBlt,
// TransparentBlt, AlphaBlend, PatBlt) and drawing icons.

#include "platform/win/Dc.h"

#include "platform/win/detail/DcAccess.h"

#include <QImage>

#include <algorithm>
#include <utility>

using namespace kavo::win;

namespace {

// Covers the operations that read a source. False leaves mode unset and tells StretchBlt to hand
// the code to PatBlt, which either knows it as a fill or refuses it.
bool RopMode(DWORD rop, QPainter::CompositionMode& mode)
{
    switch (rop) {
    case SRCCOPY: mode = QPainter::CompositionMode_Source; return true;
    case SRCPAINT: mode = QPainter::RasterOp_SourceOrDestination; return true;
    case SRCAND: mode = QPainter::RasterOp_SourceAndDestination; return true;
    case SRCINVERT: mode = QPainter::RasterOp_SourceXorDestination; return true;
    // Source AND NOT destination: a source byte 0xF0 over 0x3C gives 0xF0 & 0xC3 = 0xC0.
    case SRCERASE: mode = QPainter::RasterOp_SourceAndNotDestination; return true;
    case NOTSRCCOPY: mode = QPainter::RasterOp_NotSource; return true;
    case NOTSRCERASE: mode = QPainter::RasterOp_NotSourceAndNotDestination; return true;
    // NOT source OR destination: a source byte 0xF0 over 0x3C gives 0x0F | 0x3C = 0x3F.
    case MERGEPAINT: mode = QPainter::RasterOp_NotSourceOrDestination; return true;
    default: return false;
    }
}

// The source pixels of a blit, copied (source and destination may be the
// same surface); null when the source cannot be read.
QImage SourcePixels(CDC* pSrcDC, int x, int y, int w, int h)
{
    DcState* s = pSrcDC ? pSrcDC->State() : nullptr;
    const QImage* img = s ? s->Surface() : nullptr;
    // Empty sizes must stop here: a QRect of zero width and height is null, and QImage::copy takes
    // a null rectangle to mean the whole image.
    if (!img || img->isNull() || w <= 0 || h <= 0)
        return {};
    // The offset turns logical coordinates into surface pixels. Parts of the rectangle outside the
    // surface are not an error; QImage::copy fills them with zero pixels.
    QPoint d = QPoint(x, y) + s->Offset();
    return img->copy(QRect(d, QSize(w, h)));
}

// Normalises a signed extent: negative sizes mirror, as Windows does.
bool Mirror(int& pos, int& size)
{
    if (size >= 0)
        return false;
    // Position 10 with size -4 becomes position 6 with size 4, so pixels 6 to 9. The true result
    // tells the caller that the direction was reversed.
    pos += size;
    size = -size;
    return true;
}

// Works on the caller's own sizes and destination position through the references: afterwards the
// extents are no longer negative, and StretchBlt must draw with these changed values.
QImage Prepare(CDC* pSrcDC, int xSrc, int ySrc, int& wSrc, int& hSrc, int& wDst, int& hDst, int& xDst, int& yDst)
{
    // Two reversals cancel out, so the picture is flipped only when exactly one side was negative.
    // Using != also makes sure both Mirror calls run; a short-circuiting operator could leave one
    // rectangle unnormalised.
    bool mx = Mirror(xSrc, wSrc) != Mirror(xDst, wDst);
    bool my = Mirror(ySrc, hSrc) != Mirror(yDst, hDst);
    QImage src = SourcePixels(pSrcDC, xSrc, ySrc, wSrc, hSrc);
    if (!src.isNull() && (mx || my))
        src = src.mirrored(mx, my);
    return src;
}

// The source pixels that make destination pixel i of n, out of m: every
// source pixel is used, none twice when shrinking, as GDI steps through them.
std::pair<int, int> SourceRun(int i, int n, int m)
{
    // The product is formed in 64 bits because i * m can exceed an int. Shrinking 5 pixels to 2
    // gives the runs 0 to 1 and 2 to 4, with the end left out of each returned pair.
    const int first = static_cast<int>(static_cast<long long>(i) * m / n);
    const int last = static_cast<int>(static_cast<long long>(i + 1) * m / n);
    // When growing, first and last can be equal; the max still yields one pixel. From 2 to 4
    // pixels the runs start at 0, 0, 1, 1, which repeats each source pixel twice.
    return {first, std::max(first + 1, last)};
}

// One axis of a stretch as GDI makes it: a shrink keeps every source pixel's
// mark in the pixel it falls into (ANDed under BLACKONWHITE, so dark lines
// stay; ORed under WHITEONBLACK, so light lines stay; the first one under
// COLORONCOLOR), a growth repeats pixels. Scaling by sampling alone would
// drop whole rows and columns, the one line a small face picture has.
QImage StretchAxis(const QImage& src, int width, int height, bool across, int mode)
{
    QImage out(width, height, QImage::Format_ARGB32);
    const int m = across ? src.width() : src.height();
    const int n = across ? width : height;
    // Reads the scan lines as QRgb, so src has to be a 32-bit image; StretchLikeGdi converts it
    // before calling.
    const auto at = [&src](int x, int y) { return reinterpret_cast<const QRgb*>(src.constScanLine(y))[x]; };
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const auto [first, end] = SourceRun(across ? x : y, n, m);
            QRgb value = across ? at(first, y) : at(x, first);
            for (int k = first + 1; k < end; ++k) {
                const QRgb next = across ? at(k, y) : at(x, k);
                // Black 0xFF000000 AND white 0xFFFFFFFF stays black, and OR gives white; opaque
                // pixels remain opaque either way. In other modes value keeps the first pixel of
                // the run.
                if (mode == BLACKONWHITE)
                    value &= next;
                else if (mode == WHITEONBLACK)
                    value |= next;
            }
            line[x] = value;
        }
    }
    return out;
}

QImage StretchLikeGdi(const QImage& src, int width, int height, int mode)
{
    // HALFTONE is left to the painter, which scales smoothly as it draws. Equal sizes need no
    // work.
    if (mode == HALFTONE || width <= 0 || height <= 0 || (src.width() == width && src.height() == height))
        return src;
    const QImage wide = src.convertToFormat(QImage::Format_ARGB32);
    // Columns first, then rows. From 4x4 to 2x2 the middle image is 2x4, and each final pixel
    // merges a 2x2 block of the source.
    return StretchAxis(StretchAxis(wide, width, wide.height(), true, mode), width, height, false, mode);
}

} // namespace

BOOL CDC::PatBlt(int x, int y, int nWidth, int nHeight, DWORD dwRop)
{
    if (!m_state)
        return FALSE;
    // The results are ignored since a fill looks the same from either direction; only the
    // rectangle has to be made positive.
    Mirror(x, nWidth);
    Mirror(y, nHeight);
    QRect r(x, y, nWidth, nHeight);
    QBrush brush;
    QPainter::CompositionMode mode = QPainter::CompositionMode_Source;
    switch (dwRop) {
    case BLACKNESS: brush = QBrush(Qt::black); break;
    case WHITENESS: brush = QBrush(Qt::white); break;
    case DSTINVERT:
        brush = QBrush(Qt::white);
        // This mode inverts what is there and ignores the source colour; the white brush just
        // gives fillRect something to cover the area with.
        mode = QPainter::RasterOp_NotDestination;
        break;
    case PATCOPY: brush = ToQBrush(m_state->attr.brush.get()); break;
    case PATINVERT:
        brush = ToQBrush(m_state->attr.brush.get());
        // XOR with the brush, so a second identical call restores the surface.
        mode = QPainter::RasterOp_SourceXorDestination;
        break;
    default: return FALSE;
    }
    return m_state->Draw([&](QPainter& p) {
        p.setCompositionMode(mode);
        p.fillRect(r, brush);
    }) ? TRUE : FALSE;
}

BOOL CDC::BitBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, DWORD dwRop)
{
    // With equal extents the stretch step returns the source unscaled, so this is a plain copy
    // that shares the raster codes and the mirroring.
    return StretchBlt(x, y, nWidth, nHeight, pSrcDC, xSrc, ySrc, nWidth, nHeight, dwRop);
}

BOOL CDC::StretchBlt(int x, int y, int nWidth, int nHeight, CDC* pSrcDC, int xSrc, int ySrc, int nSrcWidth,
                     int nSrcHeight, DWORD dwRop)
{
    if (!m_state)
        return FALSE;
    QPainter::CompositionMode mode;
    // Decided before the source is touched, so fills work without a source DC.
    if (!RopMode(dwRop, mode))
        return PatBlt(x, y, nWidth, nHeight, dwRop);
    QImage src = Prepare(pSrcDC, xSrc, ySrc, nSrcWidth, nSrcHeight, nWidth, nHeight, x, y);
    if (src.isNull())
        return FALSE;
    const bool smooth = m_state->attr.stretchMode == HALFTONE;
    // Outside HALFTONE the image now has the size of the destination, and drawImage below copies
    // it pixel for pixel.
    src = StretchLikeGdi(src, nWidth, nHeight, m_state->attr.stretchMode);
    return m_state->Draw([&](QPainter& p) {
        p.setCompositionMode(mode);
        p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
        p.drawImage(QRect(x, y, nWidth, nHeight), src);
    }) ? TRUE : FALSE;
}

BOOL CDC::TransparentBlt(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                         int nSrcWidth, int nSrcHeight, UINT clrTransparent)
{
    // Unlike StretchBlt, negative extents are refused rather than mirrored.
    if (!m_state || nDestWidth <= 0 || nDestHeight <= 0 || nSrcWidth <= 0 || nSrcHeight <= 0)
        return FALSE;
    QImage src = SourcePixels(pSrcDC, xSrc, ySrc, nSrcWidth, nSrcHeight);
    if (src.isNull())
        return FALSE;
    src = src.convertToFormat(QImage::Format_ARGB32);
    // COLORREF keeps red in the low byte and QRgb in the third: RGB(255, 0, 0) is 0x0000FF there
    // and 0xFF0000 here. Alpha is masked off so that only colour is compared.
    const QRgb key = qRgb(GetRValue(clrTransparent), GetGValue(clrTransparent), GetBValue(clrTransparent)) & 0xFFFFFFu;
    // Matching pixels become fully transparent and the rest are forced opaque, so whatever alpha
    // the source had plays no part.
    for (int row = 0; row < src.height(); ++row) {
        auto* line = reinterpret_cast<QRgb*>(src.scanLine(row));
        for (int col = 0; col < src.width(); ++col)
            line[col] = (line[col] & 0xFFFFFFu) == key ? 0u : (line[col] | 0xFF000000u);
    }
    // Scaling comes after keying and without smoothing: blended edge pixels would no longer equal
    // the key and would show as a fringe.
    if (src.width() != nDestWidth || src.height() != nDestHeight)
        src = src.scaled(nDestWidth, nDestHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return m_state->Draw([&](QPainter& p) { p.drawImage(QPoint(xDest, yDest), src); }) ? TRUE : FALSE;
}

BOOL CDC::AlphaBlend(int xDest, int yDest, int nDestWidth, int nDestHeight, CDC* pSrcDC, int xSrc, int ySrc,
                     int nSrcWidth, int nSrcHeight, BLENDFUNCTION blend)
{
    if (!m_state || blend.BlendOp != AC_SRC_OVER || nDestWidth <= 0 || nDestHeight <= 0 || nSrcWidth <= 0
        || nSrcHeight <= 0)
        return FALSE;
    QImage src = SourcePixels(pSrcDC, xSrc, ySrc, nSrcWidth, nSrcHeight);
    if (src.isNull())
        return FALSE;
    // Without AC_SRC_ALPHA the source counts as opaque; with it, its own
    // (premultiplied) alpha applies.
    if (!(blend.AlphaFormat & AC_SRC_ALPHA))
        src = src.convertToFormat(QImage::Format_RGB32);
    return m_state->Draw([&](QPainter& p) {
        // Scales the whole picture's opacity on top of any alpha per pixel: 255 leaves it as it
        // is, 128 gives about 0.5.
        p.setOpacity(blend.SourceConstantAlpha / 255.0);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(QRect(xDest, yDest, nDestWidth, nDestHeight), src);
    }) ? TRUE : FALSE;
}

BOOL CDC::DrawIcon(int x, int y, HICON hIcon)
{
    // Zero sizes with DI_DEFAULTSIZE make the icon 32 by 32, whatever pictures it holds.
    return DrawIconEx(m_hDC, x, y, hIcon, 0, 0, 0, HBRUSH(), DI_NORMAL | DI_DEFAULTSIZE);
}

BOOL DrawIcon(HDC hDC, int x, int y, HICON hIcon)
{
    return DrawIconEx(hDC, x, y, hIcon, 0, 0, 0, HBRUSH(), DI_NORMAL | DI_DEFAULTSIZE);
}

BOOL DrawIconEx(HDC hDC, int x, int y, HICON hIcon, int cxWidth, int cyWidth, UINT, HBRUSH, UINT diFlags)
{
    DcState* s = StateOf(hDC);
    auto icon = FindGdi<IconData>(hIcon.Value(), GdiKind::Icon);
    if (!s || !icon || icon->images.empty())
        return FALSE;
    // Each side is completed on its own: a width of 48 with a height of 0 under DI_DEFAULTSIZE
    // gives 48 by 32.
    if (cxWidth <= 0 || cyWidth <= 0) {
        QImage natural = icon->Best(32);
        cxWidth = cxWidth > 0 ? cxWidth : ((diFlags & DI_DEFAULTSIZE) ? 32 : natural.width());
        cyWidth = cyWidth > 0 ? cyWidth : ((diFlags & DI_DEFAULTSIZE) ? 32 : natural.height());
    }
    // Chosen by the larger side, then stretched to the exact rectangle when drawn.
    QImage img = icon->Best(std::max(cxWidth, cyWidth));
    return s->Draw([&](QPainter& p) {
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        p.drawImage(QRect(x, y, cxWidth, cyWidth), img);
    }) ? TRUE : FALSE;
}

BOOL TransparentBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                    int wSrc, int hSrc, UINT crTransparent)
{
    CDC* dest = CDC::FromHandle(hdcDest);
    return dest ? dest->TransparentBlt(xDest, yDest, wDest, hDest, CDC::FromHandle(hdcSrc), xSrc, ySrc, wSrc, hSrc,
                                       crTransparent)
                : FALSE;
}

BOOL BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop)
{
    // A handle without a CDC fails here; the source is checked later, and only if the raster code
    // needs one.
    CDC* dest = CDC::FromHandle(hdc);
    return dest ? dest->BitBlt(x, y, cx, cy, CDC::FromHandle(hdcSrc), x1, y1, rop) : FALSE;
}
