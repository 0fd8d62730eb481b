/*
 * Copies rectangles of a bitmap into new bitmaps. The public cutting functions all end in
 * CopyPiece and differ in who owns the result: a CBitmap that takes the handle over, or the
 * caller.
 */
#include "toolkit/BitmapCut.h"

#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"

namespace {

HBITMAP CopyPiece(HBITMAP hSource, int left, int top, int width, int height)
{
    if (!hSource || width <= 0 || height <= 0)
        return HBITMAP();
    CDC source;
    CDC target;
    source.CreateCompatibleDC(nullptr);
    target.CreateCompatibleDC(nullptr);
    CBitmap piece;
    if (!piece.CreateCompatibleBitmap(&source, width, height))
        return HBITMAP();
    const HGDIOBJ oldSource = source.SelectObject(HGDIOBJ(hSource));
    CBitmap* oldTarget = target.SelectObject(&piece);
    target.BitBlt(0, 0, width, height, &source, left, top, SRCCOPY);
    // Both DCs get their old bitmaps back first, because a bitmap still selected into a DC cannot
    // be deleted or selected into another.
    target.SelectObject(oldTarget);
    source.SelectObject(oldSource);
    // Detach hands the handle to the caller; otherwise the destructor of piece would delete it.
    return HBITMAP(piece.Detach().Value());
}

}  // namespace

SIZE SkinBitmapSize(HBITMAP hBitmap)
{
    BITMAP bm{};
    if (!hBitmap || !::GetObject(hBitmap, sizeof(bm), &bm))
        return SIZE{0, 0};
    return SIZE{bm.bmWidth, bm.bmHeight};
}

BOOL CopyBitmapRect(HBITMAP hSource, CBitmap* pDest, int left, int top, int right, int bottom)
{
    if (!hSource || !pDest)
        return FALSE;
    // The copy is finished before the old picture is deleted, so on failure pDest keeps what it
    // had.
    const HBITMAP copy = CopyPiece(hSource, left, top, right - left, bottom - top);
    if (!copy)
        return FALSE;
    pDest->DeleteObject();
    pDest->Attach(copy);
    return TRUE;
}

BOOL CopyWholeBitmap(HBITMAP hSource, CBitmap* pDest)
{
    // A missing bitmap gives (0, 0), and the copy then returns FALSE.
    const SIZE size = SkinBitmapSize(hSource);
    return CopyBitmapRect(hSource, pDest, 0, 0, size.cx, size.cy);
}

HBITMAP CutBitmapRect(CDC* pDC, HBITMAP hSource, const RECT& rect)
{
    if (!pDC)
        return HBITMAP();
    return CopyPiece(hSource, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
}
