// CDC: lines, shapes, fills, edges and pixels.

#include "platform/win/Dc.h"

#include "platform/win/Rgn.h"
#include "platform/win/SysMetrics.h"
#include "platform/win/detail/DcAccess.h"

using namespace kavo::win;

namespace kavo::win {

// The high byte of the COLORREF is dropped and the result is opaque.
QColor ToQColor(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

QBrush ToQBrush(const BrushData* b)
{
    if (!b || b->style == BS_NULL)
        return Qt::NoBrush;
    // A pattern brush with no picture falls through to the solid brush at the end and fills with
    // its colour.
    if (b->style == BS_PATTERN && !b->pattern.isNull())
        return QBrush(b->pattern);
    if (b->style == BS_HATCHED) {
        static const Qt::BrushStyle hatches[] = {Qt::HorPattern,   Qt::VerPattern, Qt::FDiagPattern,
                                                 Qt::BDiagPattern, Qt::CrossPattern, Qt::DiagCrossPattern};
        // The table follows the order of the HS_ constants, from HS_HORIZONTAL (0) to HS_DIAGCROSS
        // (5), so it must not be reordered. The clamp keeps the index inside it: -1 becomes 0 and
        // 9 becomes 5.
        return QBrush(ToQColor(b->color), hatches[std::clamp(b->hatch, 0, 5)]);
    }
    return QBrush(ToQColor(b->color));
}

} // namespace kavo::win

namespace {

// No pen data and PS_NULL both give NoPen, which Polyline tests for to skip drawing.
QPen ToQPen(const PenData* pen)
{
    if (!pen || (pen->style & PS_STYLE_MASK) == PS_NULL)
        return Qt::NoPen;
    QPen q(ToQColor(pen->color));
    q.setWidth(pen->width <= 1 ? 0 : pen->width); // 0: one pixel whatever the transform
    switch (pen->style & PS_STYLE_MASK) {
    case PS_DASH: q.setStyle(Qt::DashLine); break;
    case PS_DOT: q.setStyle(Qt::DotLine); break;
    case PS_DASHDOT: q.setStyle(Qt::DashDotLine); break;
    case PS_DASHDOTDOT: q.setStyle(Qt::DashDotDotLine); break;
    default: q.setStyle(Qt::SolidLine); break;
    }
    // Caps and joins matter only for wide pens. The round styles are zero in the Windows flags and
    // cannot be tested for, so they are what remains when no other bit is set.
    if (pen->width > 1) {
        q.setCapStyle((pen->style & PS_ENDCAP_FLAT) ? Qt::FlatCap
                      : (pen->style & PS_ENDCAP_SQUARE) ? Qt::SquareCap : Qt::RoundCap);
        q.setJoinStyle((pen->style & PS_JOIN_MITER) ? Qt::MiterJoin
                       : (pen->style & PS_JOIN_BEVEL) ? Qt::BevelJoin : Qt::RoundJoin);
    }
    return q;
}

// The mix mode of SetROP2 as a composition mode.
void ApplyRop2(QPainter& p, int rop2, QPen& pen)
{
    // Black and white are made by recolouring the pen rather than by a painter mode, so this has
    // to run before the pen is handed to setPen. Modes not listed draw with the pen's own colour.
    switch (rop2) {
    case R2_XORPEN: p.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    case R2_NOT:
        p.setCompositionMode(QPainter::RasterOp_NotDestination);
        break;
    case R2_BLACK: pen.setColor(Qt::black); break;
    case R2_WHITE: pen.setColor(Qt::white); break;
    default: break;
    }
}

bool IsThinSolid(const PenData* pen)
{
    // Picks out the lines that Polyline plots pixel by pixel; wide or dashed pens go through Qt's
    // own stroking.
    return pen && pen->width <= 1 && (pen->style & PS_STYLE_MASK) == PS_SOLID;
}

// The pixels of a one-pixel line from a to b, b itself left out, as Windows
// draws lines.
std::vector<QPoint> LinePixels(QPoint a, QPoint b)
{
    std::vector<QPoint> points;
    // Bresenham's algorithm with dy held negative, so that one error term serves both axes and all
    // directions.
    int dx = std::abs(b.x() - a.x()), dy = -std::abs(b.y() - a.y());
    int sx = a.x() < b.x() ? 1 : -1, sy = a.y() < b.y() ? 1 : -1;
    int err = dx + dy;
    QPoint p = a;
    // From (0,0) to (3,1) this yields (0,0), (1,0) and (2,1), stopping before (3,1). Equal end
    // points yield nothing.
    while (p != b) {
        points.push_back(p);
        // Taken once per step, before err changes, because both tests must see the same error;
        // when both pass, the step is diagonal.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            p.rx() += sx;
        }
        if (e2 <= dx) {
            err += dx;
            p.ry() += sy;
        }
    }
    return points;
}

QRect Normal(int x1, int y1, int x2, int y2)
{
    // Corners may come in any order. Windows leaves out the right and bottom edges while QRect's
    // corner constructor includes them, hence the -1: 10 to 20 gives pixels 10 to 19. Equal edges
    // give an empty rectangle.
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2) - 1, std::max(y1, y2) - 1));
}

// Shapes drawn with the pen and brush: Windows covers x1..x2-1 with the
// outline, so the Qt rectangle is one pixel narrower than the Windows one.
template <class F>
BOOL Shape(DcState* s, F&& draw)
{
    if (!s)
        return FALSE;
    return s->Draw([&](QPainter& p) {
        QPen pen = ToQPen(s->attr.pen.get());
        // Before setPen, as it may change the pen's colour.
        ApplyRop2(p, s->attr.rop2, pen);
        p.setPen(pen);
        p.setBrush(ToQBrush(s->attr.brush.get()));
        draw(p);
    }) ? TRUE : FALSE;
}

void Fill(DcState* s, const QRect& r, const QBrush& brush, QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver)
{
    // Takes the null check off callers such as InvertRect, and lets empty rectangles pass without
    // opening a painter.
    if (!s || r.isEmpty())
        return;
    s->Draw([&](QPainter& p) {
        p.setCompositionMode(mode);
        p.fillRect(r, brush);
    });
}

} // namespace

CPoint CDC::MoveTo(int x, int y)
{
    if (!m_state)
        return {};
    QPoint old = m_state->attr.position;
    m_state->attr.position = QPoint(x, y);
    return CPoint(old.x(), old.y());
}

CPoint CDC::GetCurrentPosition() const
{
    return m_state ? CPoint(m_state->attr.position.x(), m_state->attr.position.y()) : CPoint();
}

BOOL CDC::LineTo(int x, int y)
{
    if (!m_state)
        return FALSE;
    POINT pts[2] = {{m_state->attr.position.x(), m_state->attr.position.y()}, {x, y}};
    BOOL ok = Polyline(pts, 2);
    // The position moves to the end point even if nothing was painted, so a chain of LineTo calls
    // keeps its shape. Polyline leaves out the last pixel, which the next segment then paints as
    // its first.
    m_state->attr.position = QPoint(x, y);
    return ok;
}

BOOL CDC::Polyline(const POINT* lpPoints, int nCount)
{
    if (!m_state || !lpPoints || nCount < 2)
        return FALSE;
    const bool thin = IsThinSolid(m_state->attr.pen.get());
    return m_state->Draw([&](QPainter& p) {
        QPen pen = ToQPen(m_state->attr.pen.get());
        ApplyRop2(p, m_state->attr.rop2, pen);
        if (pen.style() == Qt::NoPen)
            return;
        // Leaving out each segment's end means a shared corner is plotted once, which matters
        // under R2_XORPEN, where a second hit would undo the first. (0,0), (2,0), (2,2) plots
        // (0,0), (1,0), (2,0), (2,1).
        if (thin) {
            std::vector<QPoint> pixels;
            for (int i = 1; i < nCount; ++i) {
                auto seg = LinePixels(QPoint(lpPoints[i - 1].x, lpPoints[i - 1].y), QPoint(lpPoints[i].x, lpPoints[i].y));
                pixels.insert(pixels.end(), seg.begin(), seg.end());
            }
            // Uses the colour left by ApplyRop2, so R2_BLACK and R2_WHITE hold for thin lines too.
            p.setPen(QPen(pen.color(), 0));
            p.drawPoints(pixels.data(), static_cast<int>(pixels.size()));
            return;
        }
        p.setPen(pen);
        QPolygon poly;
        for (int i = 0; i < nCount; ++i)
            poly << QPoint(lpPoints[i].x, lpPoints[i].y);
        p.drawPolyline(poly);
    }) ? TRUE : FALSE;
}

BOOL CDC::Polygon(const POINT* lpPoints, int nCount)
{
    if (!lpPoints || nCount < 2)
        return FALSE;
    QPolygon poly;
    for (int i = 0; i < nCount; ++i)
        poly << QPoint(lpPoints[i].x, lpPoints[i].y);
    // Evaluated before Shape checks the state, so it needs a null test of its own.
    const Qt::FillRule rule = m_state && m_state->attr.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill;
    return Shape(m_state, [&](QPainter& p) { p.drawPolygon(poly, rule); });
}

BOOL CDC::Rectangle(int x1, int y1, int x2, int y2)
{
    QRect r = Normal(x1, y1, x2, y2);
    // Qt's outline reaches one pixel beyond the given width: for 0 to 10 the rectangle passed is 9
    // wide and the drawn outline covers 0 to 9.
    return Shape(m_state, [&](QPainter& p) { p.drawRect(r.adjusted(0, 0, -1, -1)); });
}

BOOL CDC::Rectangle(LPCRECT r)
{
    return r ? Rectangle(r->left, r->top, r->right, r->bottom) : FALSE;
}

BOOL CDC::RoundRect(int x1, int y1, int x2, int y2, int x3, int y3)
{
    QRect r = Normal(x1, y1, x2, y2);
    // Qt wants radii, so the ellipse sizes are halved in floating point; a width of 7 gives 3.5.
    return Shape(m_state, [&](QPainter& p) { p.drawRoundedRect(r.adjusted(0, 0, -1, -1), x3 / 2.0, y3 / 2.0); });
}

BOOL CDC::RoundRect(LPCRECT r, POINT point)
{
    return r ? RoundRect(r->left, r->top, r->right, r->bottom, point.x, point.y) : FALSE;
}

BOOL CDC::Ellipse(int x1, int y1, int x2, int y2)
{
    QRect r = Normal(x1, y1, x2, y2);
    return Shape(m_state, [&](QPainter& p) { p.drawEllipse(r.adjusted(0, 0, -1, -1)); });
}

BOOL CDC::Ellipse(LPCRECT r)
{
    return r ? Ellipse(r->left, r->top, r->right, r->bottom) : FALSE;
}

void CDC::FillSolidRect(LPCRECT r, COLORREF clr)
{
    if (!m_state || !r)
        return;
    // Set before the fill and independent of it: an empty rectangle still changes the background
    // colour.
    m_state->attr.bkColor = clr & 0xFFFFFFu;
    Fill(m_state, Normal(r->left, r->top, r->right, r->bottom), QBrush(ToQColor(clr)),
         QPainter::CompositionMode_Source);
}

void CDC::FillSolidRect(int x, int y, int cx, int cy, COLORREF clr)
{
    RECT r{x, y, x + cx, y + cy};
    FillSolidRect(&r, clr);
}

void CDC::FillRect(LPCRECT r, CBrush* pBrush)
{
    if (!m_state || !r || !pBrush)
        return;
    // The brush is looked up by handle at the time of the call, so one already deleted is noticed
    // here and nothing is painted.
    auto brush = FindGdi<BrushData>(pBrush->m_hObject.Value(), GdiKind::Brush);
    if (brush)
        Fill(m_state, Normal(r->left, r->top, r->right, r->bottom), ToQBrush(brush.get()));
}

void CDC::FrameRect(LPCRECT r, CBrush* pBrush)
{
    if (!m_state || !r || !pBrush)
        return;
    auto brush = FindGdi<BrushData>(pBrush->m_hObject.Value(), GdiKind::Brush);
    QRect q = Normal(r->left, r->top, r->right, r->bottom);
    if (!brush || q.isEmpty())
        return;
    QBrush b = ToQBrush(brush.get());
    m_state->Draw([&](QPainter& p) {
        // Four strips one pixel thick, whatever the size. bottom() and right() are the last pixels
        // inside the rectangle, so the frame stays within it.
        p.fillRect(QRect(q.left(), q.top(), q.width(), 1), b);
        p.fillRect(QRect(q.left(), q.bottom(), q.width(), 1), b);
        p.fillRect(QRect(q.left(), q.top(), 1, q.height()), b);
        p.fillRect(QRect(q.right(), q.top(), 1, q.height()), b);
    });
}

void CDC::InvertRect(LPCRECT r)
{
    // The mode flips the destination and ignores the white brush; calling it twice on the same
    // area restores it.
    if (r)
        Fill(m_state, Normal(r->left, r->top, r->right, r->bottom), QBrush(Qt::white),
             QPainter::RasterOp_NotDestination);
}

void CDC::Draw3dRect(LPCRECT r, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    if (r)
        Draw3dRect(r->left, r->top, r->right - r->left, r->bottom - r->top, clrTopLeft, clrBottomRight);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF clrTopLeft, COLORREF clrBottomRight)
{
    // As MFC: top and left in the first colour, bottom and right in the second.
    FillSolidRect(x, y, cx - 1, 1, clrTopLeft);
    // The first two strips stop one pixel short, which leaves the top right and bottom left
    // corners to the second colour.
    FillSolidRect(x, y, 1, cy - 1, clrTopLeft);
    // The negative width is normalised to the last column inside: x = 10 and cx = 20 gives 30 to
    // 29, which is column 29. The bottom row works the same way.
    FillSolidRect(x + cx, y, -1, cy, clrBottomRight);
    FillSolidRect(x, y + cy, cx, -1, clrBottomRight);
}

BOOL CDC::DrawEdge(LPRECT lpRect, UINT nEdge, UINT nFlags)
{
    if (!m_state || !lpRect)
        return FALSE;
    // FillSolidRect changes the background colour with every strip, so it is saved here and put
    // back at the end; callers see no change.
    const COLORREF savedBk = m_state->attr.bkColor;
    RECT r = *lpRect;
    // Draws one ring, a pixel thick, and shrinks r so that the next ring lies inside it. If both
    // the raised and the sunken bit are set, raised wins. With neither set, nothing is drawn and r
    // stays as it is.
    auto border = [&](UINT raised, UINT sunken, int tlRaised, int brRaised, int tlSunken, int brSunken) {
        if (!(nEdge & (raised | sunken)))
            return;
        const bool up = (nEdge & raised) != 0;
        COLORREF tl = GetSysColor(up ? tlRaised : tlSunken);
        COLORREF br = GetSysColor(up ? brRaised : brSunken);
        if (nFlags & BF_MONO)
            tl = br = GetSysColor(COLOR_WINDOWFRAME);
        const int w = r.right - r.left, h = r.bottom - r.top;
        if (nFlags & BF_TOP)
            FillSolidRect(r.left, r.top, w, 1, tl);
        if (nFlags & BF_LEFT)
            FillSolidRect(r.left, r.top, 1, h, tl);
        // Painted after top and left, so the bottom and right colour takes the corners they share.
        if (nFlags & BF_BOTTOM)
            FillSolidRect(r.left, r.bottom - 1, w, 1, br);
        if (nFlags & BF_RIGHT)
            FillSolidRect(r.right - 1, r.top, 1, h, br);
        // Only sides that were asked for move in, so an omitted side keeps its full extent for the
        // inner ring and the middle.
        if (nFlags & BF_LEFT)
            ++r.left;
        if (nFlags & BF_TOP)
            ++r.top;
        if (nFlags & BF_RIGHT)
            --r.right;
        if (nFlags & BF_BOTTOM)
            --r.bottom;
    };
    // The outer ring has to come first, as the inner one starts from the shrunk r. A rectangle (0,
    // 0, 100, 20) with both rings and all sides ends as (2, 2, 98, 18), which BF_MIDDLE fills and
    // BF_ADJUST returns.
    border(BDR_RAISEDOUTER, BDR_SUNKENOUTER, COLOR_3DLIGHT, COLOR_3DDKSHADOW, COLOR_3DSHADOW, COLOR_3DHILIGHT);
    border(BDR_RAISEDINNER, BDR_SUNKENINNER, COLOR_3DHILIGHT, COLOR_3DSHADOW, COLOR_3DDKSHADOW, COLOR_3DLIGHT);
    if (nFlags & BF_MIDDLE)
        FillSolidRect(&r, GetSysColor(COLOR_3DFACE));
    if (nFlags & BF_ADJUST)
        *lpRect = r;
    m_state->attr.bkColor = savedBk;
    return TRUE;
}

void CDC::DrawFocusRect(LPCRECT r)
{
    if (!m_state || !r)
        return;
    QRect q = Normal(r->left, r->top, r->right, r->bottom);
    if (q.isEmpty())
        return;
    // Every other pixel of the frame inverted; drawing it twice removes it.
    std::vector<QPoint> dots;
    for (int x = q.left(); x <= q.right(); x += 2) {
        dots.emplace_back(x, q.top());
        dots.emplace_back(x, q.bottom());
    }
    for (int y = q.top(); y <= q.bottom(); y += 2) {
        dots.emplace_back(q.left(), y);
        dots.emplace_back(q.right(), y);
    }
    // Corners are added by both loops, and a dot XORed twice would vanish. std::unique removes
    // only neighbours, so the sort has to come first. A 5 by 3 rectangle adds 10 dots, of which 6
    // remain.
    std::sort(dots.begin(), dots.end(), [](QPoint a, QPoint b) { return std::make_pair(a.y(), a.x()) < std::make_pair(b.y(), b.x()); });
    dots.erase(std::unique(dots.begin(), dots.end()), dots.end());
    m_state->Draw([&](QPainter& p) {
        p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        // XOR with white inverts each dot, which makes the frame visible on any colour and
        // removable by a second call.
        p.setPen(QPen(Qt::white, 0));
        p.drawPoints(dots.data(), static_cast<int>(dots.size()));
    });
}

BOOL CDC::FillRgn(CRgn* pRgn, CBrush* pBrush)
{
    if (!m_state || !pRgn || !pBrush)
        return FALSE;
    auto brush = FindGdi<BrushData>(pBrush->m_hObject.Value(), GdiKind::Brush);
    if (!brush)
        return FALSE;
    QRegion region = RegionOf(*pRgn);
    QBrush b = ToQBrush(brush.get());
    return m_state->Draw([&](QPainter& p) {
        // A QRegion iterates as rectangles that do not overlap, so no pixel is painted twice.
        for (const QRect& r : region)
            p.fillRect(r, b);
    }) ? TRUE : FALSE;
}

BOOL CDC::FrameRgn(CRgn* pRgn, CBrush* pBrush, int nWidth, int nHeight)
{
    if (!m_state || !pRgn || !pBrush || nWidth < 0 || nHeight < 0)
        return FALSE;
    auto brush = FindGdi<BrushData>(pBrush->m_hObject.Value(), GdiKind::Brush);
    if (!brush)
        return FALSE;
    QRegion region = RegionOf(*pRgn);
    // The frame: the region less the region shrunk by the frame's width and height.
    QRegion inner = region;
    // Keeps the pixels whose neighbours up to nWidth left and right are also in the region; the
    // next loop does the same vertically. For a 10 by 10 region with width 1 and height 2, inner
    // becomes columns 1 to 8 and rows 2 to 7.
    for (int dx = -nWidth; dx <= nWidth; ++dx)
        inner &= region.translated(dx, 0);
    for (int dy = -nHeight; dy <= nHeight; ++dy)
        inner &= region.translated(0, dy);
    // With both sizes zero, inner equals the region and the frame is empty, so nothing is painted.
    QRegion frame = region.subtracted(inner);
    QBrush b = ToQBrush(brush.get());
    return m_state->Draw([&](QPainter& p) {
        for (const QRect& r : frame)
            p.fillRect(r, b);
    }) ? TRUE : FALSE;
}

BOOL CDC::PaintRgn(CRgn* pRgn)
{
    // A null current brush is turned away by FillRgn.
    return pRgn ? FillRgn(pRgn, GetCurrentBrush()) : FALSE;
}

COLORREF CDC::SetPixel(int x, int y, COLORREF crColor)
{
    if (!m_state)
        return CLR_INVALID;
    bool drawn = m_state->Draw([&](QPainter& p) {
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.fillRect(QRect(x, y, 1, 1), ToQColor(crColor));
    });
    // Masked to 24 bits, so a real colour cannot equal CLR_INVALID; even white comes back as
    // 0x00FFFFFF. SetPixelV relies on this to tell success from failure.
    return drawn ? (crColor & 0xFFFFFFu) : CLR_INVALID;
}

BOOL CDC::SetPixelV(int x, int y, COLORREF crColor)
{
    return SetPixel(x, y, crColor) != CLR_INVALID ? TRUE : FALSE;
}

COLORREF CDC::GetPixel(int x, int y) const
{
    if (!m_state)
        return CLR_INVALID;
    const QImage* img = m_state->Surface();
    QPoint d = QPoint(x, y) + m_state->Offset();
    // The clip is tested with the shifted point, since it is kept in device coordinates like the
    // surface itself.
    if (!img || !img->rect().contains(d) || (m_state->attr.hasClip && !m_state->attr.clip.contains(d)))
        return CLR_INVALID;
    // On a surface with alpha the stored colour is taken as premultiplied and scaled back: red 128
    // at alpha 128 reads as 255. A fully transparent pixel reads as black.
    QRgb p = img->pixel(d);
    if (img->hasAlphaChannel())
        p = qUnpremultiply(p);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}
