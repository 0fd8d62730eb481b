/*
 * Extends the plain SIZE, POINT and RECT structs with constructors and operators but no new
 * fields, so the classes can be passed where the API structs are expected. The free rectangle
 * functions take pointers and test them for null, and many CRect methods forward to the function
 * of the same name, where :: is needed to get past the member. Edges are stored as given and only
 * NormalizeRect reorders them; until then a rectangle with swapped edges has a negative width or
 * height and counts as empty.
 */
#pragma once

// CPoint, CSize and CRect with the MFC operations, and the rectangle functions
// of the Windows API. Rectangles are right/bottom exclusive as on Windows.

#include "platform/win/WinTypes.h"

#include <utility>

class CSize : public SIZE
{
public:
    constexpr CSize() noexcept : SIZE{0, 0} {}
    constexpr CSize(int x, int y) noexcept : SIZE{x, y} {}
    // Implicit on purpose: a SIZE returned by other code can be used as a CSize without a cast.
    constexpr CSize(SIZE s) noexcept : SIZE(s) {}

    constexpr bool operator==(const SIZE& o) const noexcept { return cx == o.cx && cy == o.cy; }
    constexpr CSize& operator+=(SIZE o) noexcept { cx += o.cx; cy += o.cy; return *this; }
    constexpr CSize& operator-=(SIZE o) noexcept { cx -= o.cx; cy -= o.cy; return *this; }
    constexpr CSize operator+(SIZE o) const noexcept { return CSize(cx + o.cx, cy + o.cy); }
    constexpr CSize operator-(SIZE o) const noexcept { return CSize(cx - o.cx, cy - o.cy); }
    constexpr CSize operator-() const noexcept { return CSize(-cx, -cy); }
};

class CPoint : public POINT
{
public:
    constexpr CPoint() noexcept : POINT{0, 0} {}
    constexpr CPoint(int px, int py) noexcept : POINT{px, py} {}
    constexpr CPoint(POINT p) noexcept : POINT(p) {}
    // Explicit, so that a size turns into a position only where the code asks for it.
    constexpr explicit CPoint(SIZE s) noexcept : POINT{s.cx, s.cy} {}
    // The packed form of mouse messages: x in the low word, y in the high word, both signed.
    constexpr explicit CPoint(LPARAM packed) noexcept
        : POINT{static_cast<SHORT>(packed & 0xFFFF), static_cast<SHORT>((packed >> 16) & 0xFFFF)}
    {
    }

    constexpr void Offset(int dx, int dy) noexcept { x += dx; y += dy; }
    constexpr void Offset(POINT p) noexcept { Offset(p.x, p.y); }
    constexpr void Offset(SIZE s) noexcept { Offset(s.cx, s.cy); }
    constexpr void SetPoint(int px, int py) noexcept { x = px; y = py; }

    constexpr bool operator==(const POINT& o) const noexcept { return x == o.x && y == o.y; }
    constexpr CPoint& operator+=(SIZE s) noexcept { Offset(s); return *this; }
    constexpr CPoint& operator-=(SIZE s) noexcept { Offset(-s.cx, -s.cy); return *this; }
    constexpr CPoint& operator+=(POINT p) noexcept { Offset(p); return *this; }
    constexpr CPoint& operator-=(POINT p) noexcept { Offset(-p.x, -p.y); return *this; }
    constexpr CPoint operator+(SIZE s) const noexcept { return CPoint(x + s.cx, y + s.cy); }
    constexpr CPoint operator-(SIZE s) const noexcept { return CPoint(x - s.cx, y - s.cy); }
    constexpr CPoint operator+(POINT p) const noexcept { return CPoint(x + p.x, y + p.y); }
    // The difference of two points is a distance, hence a CSize; subtracting a SIZE gives a point
    // again.
    constexpr CSize operator-(POINT p) const noexcept { return CSize(x - p.x, y - p.y); }
    constexpr CPoint operator-() const noexcept { return CPoint(-x, -y); }
};

constexpr BOOL SetRect(LPRECT r, int left, int top, int right, int bottom) noexcept
{
    if (!r)
        return FALSE;
    *r = RECT{left, top, right, bottom};
    return TRUE;
}
constexpr BOOL SetRectEmpty(LPRECT r) noexcept { return SetRect(r, 0, 0, 0, 0); }
constexpr BOOL CopyRect(LPRECT dst, const RECT* src) noexcept
{
    if (!dst || !src)
        return FALSE;
    *dst = *src;
    return TRUE;
}
constexpr BOOL IsRectEmpty(const RECT* r) noexcept
{
    // A null pointer counts as empty, and so do swapped edges: both {10, 0, 10, 5} and {10, 0, 4,
    // 5} are empty.
    return !r || r->right <= r->left || r->bottom <= r->top;
}
constexpr BOOL PtInRect(const RECT* r, POINT p) noexcept
{
    // For {0, 0, 10, 10} the point (9, 9) is inside and (10, 10) is not, so adjoining rectangles
    // never share a point.
    return r && p.x >= r->left && p.x < r->right && p.y >= r->top && p.y < r->bottom;
}
constexpr BOOL EqualRect(const RECT* a, const RECT* b) noexcept
{
    // A null pointer equals nothing, not even another null.
    return a && b && a->left == b->left && a->top == b->top && a->right == b->right && a->bottom == b->bottom;
}
constexpr BOOL OffsetRect(LPRECT r, int dx, int dy) noexcept
{
    if (!r)
        return FALSE;
    r->left += dx;
    r->right += dx;
    r->top += dy;
    r->bottom += dy;
    return TRUE;
}
// Moves all four edges, so the width grows by 2 * dx. Negative amounts shrink, and too much swaps
// the edges: {0, 0, 10, 10} with dx = -6 runs from 6 to 4 and is then empty.
constexpr BOOL InflateRect(LPRECT r, int dx, int dy) noexcept
{
    if (!r)
        return FALSE;
    r->left -= dx;
    r->right += dx;
    r->top -= dy;
    r->bottom += dy;
    return TRUE;
}
// An empty intersection sets the result to all zeros and returns FALSE.
constexpr BOOL IntersectRect(LPRECT dst, const RECT* a, const RECT* b) noexcept
{
    if (!dst || !a || !b)
        return FALSE;
    // Worked out in a local before dst is written, so dst may be a or b, as in operator&=. For {0,
    // 0, 10, 10} and {10, 0, 20, 10} left and right are both 10, so rectangles that only touch do
    // not intersect.
    RECT r{a->left > b->left ? a->left : b->left, a->top > b->top ? a->top : b->top,
           a->right < b->right ? a->right : b->right, a->bottom < b->bottom ? a->bottom : b->bottom};
    if (IsRectEmpty(&r)) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    *dst = r;
    return TRUE;
}
// Empty rectangles take no part in a union.
constexpr BOOL UnionRect(LPRECT dst, const RECT* a, const RECT* b) noexcept
{
    if (!dst || !a || !b)
        return FALSE;
    // Without this test an all-zero rectangle would drag the union to the origin: joined with {50,
    // 50, 60, 60} it would give {0, 0, 60, 60}.
    const bool ea = IsRectEmpty(a), eb = IsRectEmpty(b);
    if (ea && eb) {
        *dst = RECT{0, 0, 0, 0};
        return FALSE;
    }
    if (ea) {
        *dst = *b;
        return TRUE;
    }
    if (eb) {
        *dst = *a;
        return TRUE;
    }
    *dst = RECT{a->left < b->left ? a->left : b->left, a->top < b->top ? a->top : b->top,
                a->right > b->right ? a->right : b->right, a->bottom > b->bottom ? a->bottom : b->bottom};
    return TRUE;
}

class CRect : public RECT
{
public:
    constexpr CRect() noexcept : RECT{0, 0, 0, 0} {}
    constexpr CRect(int l, int t, int r, int b) noexcept : RECT{l, t, r, b} {}
    constexpr CRect(const RECT& r) noexcept : RECT(r) {}
    // A null pointer gives the all-zero rectangle.
    constexpr CRect(const RECT* r) noexcept : RECT(r ? *r : RECT{0, 0, 0, 0}) {}
    constexpr CRect(POINT p, SIZE s) noexcept : RECT{p.x, p.y, p.x + s.cx, p.y + s.cy} {}
    constexpr CRect(POINT topLeft, POINT bottomRight) noexcept
        : RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}
    {
    }

    // Lets a CRect be passed directly to the functions that take a pointer; what they write lands
    // in this object.
    constexpr operator LPRECT() noexcept { return this; }
    constexpr operator LPCRECT() const noexcept { return this; }

    constexpr int Width() const noexcept { return right - left; }
    constexpr int Height() const noexcept { return bottom - top; }
    constexpr CSize Size() const noexcept { return CSize(Width(), Height()); }
    constexpr CPoint TopLeft() const noexcept { return CPoint(left, top); }
    constexpr CPoint BottomRight() const noexcept { return CPoint(right, bottom); }
    // Integer division drops the half: the centre of {0, 0, 5, 5} is (2, 2).
    constexpr CPoint CenterPoint() const noexcept { return CPoint((left + right) / 2, (top + bottom) / 2); }
    constexpr BOOL IsRectEmpty() const noexcept { return ::IsRectEmpty(this); }
    // Stricter than IsRectEmpty: {5, 5, 5, 5} is empty but not null.
    constexpr BOOL IsRectNull() const noexcept { return left == 0 && top == 0 && right == 0 && bottom == 0; }
    constexpr BOOL PtInRect(POINT p) const noexcept { return ::PtInRect(this, p); }
    constexpr BOOL EqualRect(const RECT* r) const noexcept { return ::EqualRect(this, r); }

    constexpr void SetRect(int l, int t, int r, int b) noexcept { *this = CRect(l, t, r, b); }
    constexpr void SetRectEmpty() noexcept { SetRect(0, 0, 0, 0); }
    // A null r leaves this rectangle unchanged.
    constexpr void CopyRect(const RECT* r) noexcept { ::CopyRect(this, r); }
    constexpr void OffsetRect(int dx, int dy) noexcept { ::OffsetRect(this, dx, dy); }
    constexpr void OffsetRect(POINT p) noexcept { OffsetRect(p.x, p.y); }
    constexpr void OffsetRect(SIZE s) noexcept { OffsetRect(s.cx, s.cy); }
    constexpr void InflateRect(int dx, int dy) noexcept { ::InflateRect(this, dx, dy); }
    constexpr void InflateRect(SIZE s) noexcept { InflateRect(s.cx, s.cy); }
    // Positive amounts push each side outward by its own distance, so left and top are subtracted
    // while right and bottom are added.
    constexpr void InflateRect(int l, int t, int r, int b) noexcept
    {
        left -= l;
        top -= t;
        right += r;
        bottom += b;
    }
    // The fields of r are four distances, not coordinates. It is read without a null test, so r
    // must point to a rectangle.
    constexpr void InflateRect(const RECT* r) noexcept { InflateRect(r->left, r->top, r->right, r->bottom); }
    constexpr void DeflateRect(int dx, int dy) noexcept { InflateRect(-dx, -dy); }
    constexpr void DeflateRect(SIZE s) noexcept { DeflateRect(s.cx, s.cy); }
    constexpr void DeflateRect(int l, int t, int r, int b) noexcept { InflateRect(-l, -t, -r, -b); }
    constexpr void DeflateRect(const RECT* r) noexcept { DeflateRect(r->left, r->top, r->right, r->bottom); }
    // Call this on a rectangle dragged from right to left or upwards before testing points or
    // intersections, which treat swapped edges as empty.
    constexpr void NormalizeRect() noexcept
    {
        if (left > right)
            std::swap(left, right);
        if (top > bottom)
            std::swap(top, bottom);
    }
    // right must be set first, because Width() still needs the old left: moving 10..30 to 100
    // gives right = 20 + 100 = 120, then left = 100.
    constexpr void MoveToX(int x) noexcept { right = Width() + x; left = x; }
    constexpr void MoveToY(int y) noexcept { bottom = Height() + y; top = y; }
    constexpr void MoveToXY(int x, int y) noexcept { MoveToX(x); MoveToY(y); }
    constexpr void MoveToXY(POINT p) noexcept { MoveToXY(p.x, p.y); }
    constexpr BOOL IntersectRect(const RECT* a, const RECT* b) noexcept { return ::IntersectRect(this, a, b); }
    constexpr BOOL UnionRect(const RECT* a, const RECT* b) noexcept { return ::UnionRect(this, a, b); }

    constexpr bool operator==(const RECT& r) const noexcept { return ::EqualRect(this, &r); }
    constexpr CRect& operator+=(POINT p) noexcept { OffsetRect(p); return *this; }
    constexpr CRect& operator+=(SIZE s) noexcept { OffsetRect(s); return *this; }
    constexpr CRect& operator-=(POINT p) noexcept { OffsetRect(-p.x, -p.y); return *this; }
    constexpr CRect& operator-=(SIZE s) noexcept { OffsetRect(-s.cx, -s.cy); return *this; }
    // This rectangle is both source and target. With no overlap it becomes all zeros and its old
    // position is lost.
    constexpr CRect& operator&=(const RECT& r) noexcept { IntersectRect(this, &r); return *this; }
    // An empty rectangle simply takes over r, so a default CRect can start a loop that gathers a
    // bounding box.
    constexpr CRect& operator|=(const RECT& r) noexcept { UnionRect(this, &r); return *this; }
    constexpr CRect operator+(POINT p) const noexcept { CRect r(*this); r += p; return r; }
    constexpr CRect operator-(POINT p) const noexcept { CRect r(*this); r -= p; return r; }
    constexpr CRect operator+(SIZE s) const noexcept { CRect r(*this); r += s; return r; }
    constexpr CRect operator-(SIZE s) const noexcept { CRect r(*this); r -= s; return r; }
    // Works on a new rectangle, so both operands stay unchanged; with no overlap the result is all
    // zeros.
    constexpr CRect operator&(const RECT& o) const noexcept { CRect r; r.IntersectRect(this, &o); return r; }
    constexpr CRect operator|(const RECT& o) const noexcept { CRect r; r.UnionRect(this, &o); return r; }
};
