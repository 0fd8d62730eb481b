/*
 * Implements GDI regions on top of QRegion. A handle leads through DataOf to a shared RegionData,
 * and combining or moving changes that object in place, so each holder of the handle sees the new
 * shape. Ellipses, rounded rectangles and polygons are painted into a mask, whose covered pixels
 * are gathered row by row into a region. Most CRgn methods pass their handle to the free function
 * of the same name, and the Create methods attach a newly made one.
 */
#include "platform/win/Rgn.h"

#include "platform/win/detail/DcAccess.h"

#include <QPainterPath>
#include <QPolygon>

using namespace kavo::win;

IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

namespace {

// Accepts the corners in either order and leaves out the right and bottom edge, as GDI does: (10,
// 10) and (0, 0) cover pixels 0 to 9 each way. QRect's second corner is inclusive, hence the - 1.
// Two equal x values give width 0, an empty rectangle.
QRect FromCorners(int x1, int y1, int x2, int y2)
{
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
}

std::shared_ptr<RegionData> DataOf(HRGN h)
{
    return FindGdi<RegionData>(h.Value(), GdiKind::Region);
}

int TypeOf(const QRegion& r)
{
    // Tested first because an empty region has no rectangles and would otherwise count as
    // COMPLEXREGION.
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Rows of set pixels of a mask, as one region.
QRegion FromMask(const QImage& mask, QPoint origin)
{
    QRegion region;
    for (int y = 0; y < mask.height(); ++y) {
        // Reading the row as QRgb needs a 32-bit format with alpha, which FromPath provides.
        const auto* line = reinterpret_cast<const QRgb*>(mask.constScanLine(y));
        int x = 0;
        while (x < mask.width()) {
            // Skips clear pixels, then measures a run of covered ones. Alphas 0, 255, 255, 0, 255
            // give one run at 1 of width 2 and one at 4 of width 1. When the row ends in clear
            // pixels, x equals start and nothing is added.
            while (x < mask.width() && qAlpha(line[x]) < 128)
                ++x;
            int start = x;
            while (x < mask.width() && qAlpha(line[x]) >= 128)
                ++x;
            if (x > start)
                region += QRect(origin.x() + start, origin.y() + y, x - start, 1);
        }
    }
    return region;
}

// Regions of curved shapes are the pixels a filled shape covers.
QRegion FromPath(const QPainterPath& path, const QRect& bounds)
{
    if (bounds.isEmpty())
        return {};
    QImage mask(bounds.size(), QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the mask's pixels are read.
        QPainter p(&mask);
        // The mask's (0, 0) stands for the top left of bounds; FromMask adds that offset back.
        p.translate(-bounds.topLeft());
        // An outline would add pixels around the filled shape.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawPath(path);
    }
    return FromMask(mask, bounds.topLeft());
}

} // namespace

namespace kavo::win {

QRegion RegionOf(HRGN hRgn)
{
    auto d = DataOf(hRgn);
    // The region is returned by value, and a handle without a region looks the same as an empty
    // one.
    return d ? d->region : QRegion();
}

HRGN CreateRegionFrom(const QRegion& region)
{
    auto d = std::make_shared<RegionData>();
    d->region = region;
    return HRGN(AddGdiObject(d));
}

} // namespace kavo::win

HRGN CreateRectRgn(int x1, int y1, int x2, int y2)
{
    return CreateRegionFrom(QRegion(FromCorners(x1, y1, x2, y2)));
}

HRGN CreateRectRgnIndirect(LPCRECT r)
{
    return r ? CreateRectRgn(r->left, r->top, r->right, r->bottom) : HRGN();
}

HRGN CreateEllipticRgn(int x1, int y1, int x2, int y2)
{
    QRect box = FromCorners(x1, y1, x2, y2);
    QPainterPath path;
    path.addEllipse(QRectF(box.left(), box.top(), box.width(), box.height()));
    return CreateRegionFrom(FromPath(path, box));
}

HRGN CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3)
{
    QRect box = FromCorners(x1, y1, x2, y2);
    QPainterPath path;
    // x3 and y3 are the full width and height of the corner ellipse, while Qt wants radii.
    // Dividing by 2.0 keeps the half: 5 gives 2.5.
    path.addRoundedRect(QRectF(box.left(), box.top(), box.width(), box.height()), x3 / 2.0, y3 / 2.0);
    return CreateRegionFrom(FromPath(path, box));
}

HRGN CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode)
{
    if (!lpPoints || nCount < 2)
        return HRGN();
    QPolygon poly;
    for (int i = 0; i < nCount; ++i)
        poly << QPoint(lpPoints[i].x, lpPoints[i].y);
    QPainterPath path;
    path.addPolygon(poly);
    // The mode matters where the outline crosses itself: in a five-pointed star drawn in one
    // stroke, WINDING fills the centre and odd-even leaves it open.
    path.setFillRule(nMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    return CreateRegionFrom(FromPath(path, poly.boundingRect()));
}

int CombineRgn(HRGN hrgnDest, HRGN hrgnSrc1, HRGN hrgnSrc2, int nCombineMode)
{
    auto dest = DataOf(hrgnDest);
    auto a = DataOf(hrgnSrc1);
    if (!dest || !a)
        return ERROR;
    // A copy needs one source only, so it is handled before hrgnSrc2 is looked up; CopyRgn passes
    // an empty handle there.
    if (nCombineMode == RGN_COPY) {
        dest->region = a->region;
        return TypeOf(dest->region);
    }
    auto b = DataOf(hrgnSrc2);
    if (!b)
        return ERROR;
    // Each operation builds its result before the assignment, so the destination may also be a
    // source. An unknown mode leaves it unchanged.
    switch (nCombineMode) {
    case RGN_AND: dest->region = a->region.intersected(b->region); break;
    case RGN_OR: dest->region = a->region.united(b->region); break;
    case RGN_XOR: dest->region = a->region.xored(b->region); break;
    case RGN_DIFF: dest->region = a->region.subtracted(b->region); break;
    default: return ERROR;
    }
    return TypeOf(dest->region);
}

int OffsetRgn(HRGN hrgn, int x, int y)
{
    auto d = DataOf(hrgn);
    if (!d)
        return ERROR;
    d->region.translate(x, y);
    return TypeOf(d->region);
}

BOOL PtInRegion(HRGN hrgn, int x, int y)
{
    auto d = DataOf(hrgn);
    return d && d->region.contains(QPoint(x, y)) ? TRUE : FALSE;
}

int GetRgnBox(HRGN hrgn, LPRECT lpRect)
{
    auto d = DataOf(hrgn);
    if (!d || !lpRect)
        return ERROR;
    // QRect's right and bottom lie inside the region and RECT's lie just past it, so 1 is added:
    // pixels 0 to 9 give a right of 10.
    QRect b = d->region.boundingRect();
    *lpRect = d->region.isEmpty() ? RECT{0, 0, 0, 0} : RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    return TypeOf(d->region);
}

HRGN BitmapToRegion(HBITMAP hBitmap, COLORREF keyColor)
{
    const QImage* img = BitmapImage(hBitmap);
    if (!img || img->isNull())
        return HRGN();
    // COLORREF has red in its lowest byte and QRgb has blue there, so the key is rebuilt channel
    // by channel. The top byte is masked off here and in the pixels, so it plays no part in the
    // comparison.
    const QRgb key = qRgb(GetRValue(keyColor), GetGValue(keyColor), GetBValue(keyColor)) & 0x00FFFFFFu;
    QImage rgb = img->convertToFormat(QImage::Format_RGB32);
    // Runs of non-key pixels per row, joined into one region.
    QRegion region;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        int x = 0;
        while (x < rgb.width()) {
            while (x < rgb.width() && (line[x] & 0x00FFFFFFu) == key)
                ++x;
            int start = x;
            while (x < rgb.width() && (line[x] & 0x00FFFFFFu) != key)
                ++x;
            if (x > start)
                region += QRect(start, y, x - start, 1);
        }
    }
    // An image made up wholly of the key colour gives an empty region with a handle of its own,
    // while a missing image gives a null handle.
    return CreateRegionFrom(region);
}

// CRgn

CRgn* CRgn::FromHandle(HRGN hRgn)
{
    // The kind is checked before the downcast, which would otherwise turn another GDI object into
    // a CRgn.
    return DataOf(hRgn) ? static_cast<CRgn*>(CGdiObject::FromHandle(hRgn)) : nullptr;
}

// The leading :: is needed in these methods, as the bare name would find the member itself.
BOOL CRgn::CreateRectRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateRectRgn(x1, y1, x2, y2)); }
BOOL CRgn::CreateRectRgnIndirect(LPCRECT r) { return Attach(::CreateRectRgnIndirect(r)); }
BOOL CRgn::CreateEllipticRgn(int x1, int y1, int x2, int y2) { return Attach(::CreateEllipticRgn(x1, y1, x2, y2)); }

BOOL CRgn::CreateEllipticRgnIndirect(LPCRECT r)
{
    return r ? CreateEllipticRgn(r->left, r->top, r->right, r->bottom) : FALSE;
}

BOOL CRgn::CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3)
{
    return Attach(::CreateRoundRectRgn(x1, y1, x2, y2, x3, y3));
}

BOOL CRgn::CreatePolygonRgn(const POINT* lpPoints, int nCount, int nMode)
{
    return Attach(::CreatePolygonRgn(lpPoints, nCount, nMode));
}

int CRgn::CombineRgn(const CRgn* pRgn1, const CRgn* pRgn2, int nCombineMode)
{
    return ::CombineRgn(*this, pRgn1 ? HRGN(*pRgn1) : HRGN(), pRgn2 ? HRGN(*pRgn2) : HRGN(), nCombineMode);
}

int CRgn::CopyRgn(const CRgn* pRgnSrc)
{
    return CombineRgn(pRgnSrc, nullptr, RGN_COPY);
}

BOOL CRgn::EqualRgn(const CRgn* pRgn) const
{
    auto a = DataOf(*this);
    auto b = pRgn ? DataOf(*pRgn) : nullptr;
    // Compares the areas covered, not the handles. Two missing regions do not count as equal.
    return a && b && a->region == b->region ? TRUE : FALSE;
}

int CRgn::OffsetRgn(int x, int y) { return ::OffsetRgn(*this, x, y); }
BOOL CRgn::PtInRegion(int x, int y) const { return ::PtInRegion(*this, x, y); }

BOOL CRgn::RectInRegion(LPCRECT r) const
{
    auto d = DataOf(*this);
    // One shared pixel is enough; the rectangle need not lie wholly inside. Its right and bottom
    // edges are left out.
    return d && r && d->region.intersects(FromCorners(r->left, r->top, r->right, r->bottom)) ? TRUE : FALSE;
}

int CRgn::GetRgnBox(LPRECT lpRect) const { return ::GetRgnBox(*this, lpRect); }

void CRgn::SetRectRgn(int x1, int y1, int x2, int y2)
{
    // Replaces the shape inside the existing object, so the handle stays the same. Without a
    // region nothing is created.
    if (auto d = DataOf(*this))
        d->region = QRegion(FromCorners(x1, y1, x2, y2));
}

void CRgn::SetRectRgn(LPCRECT r)
{
    if (r)
        SetRectRgn(r->left, r->top, r->right, r->bottom);
}
