/*
 * Supplies colours, pictures and pattern brushes for the parts of a scroll bar. A part number is
 * turned into a cache key, and a part without a picture of its own falls back to the default
 * picture. Bitmaps are looked up on each call, but a brush, once made, is reused by every
 * CScrollSkin object and does not follow later changes in the cache.
 */
#include "toolkit/ScrollSkin.h"

#include "platform/win/GdiObject.h"
#include "platform/win/SysMetrics.h"
#include "toolkit/SkinImageCache.h"

#include <map>

// PartKey indexes this by part number less kFirstPart, so a name out of place would shift the
// pictures of the parts after it.
const wchar_t* const ScrollSkinPartNames[36] = {
    L"V_BG_TOP",           L"V_BG_MID",           L"V_BG_BOTTOM",         L"V_BT_TOP_NORMAL",
    L"V_BT_TOP_OVER",      L"V_BT_TOP_DOWN",      L"V_BT_BOTTOM_NORMAL",  L"V_BT_BOTTOM_OVER",
    L"V_BT_BOTTOM_DOWN",   L"V_TM_TOP_NORMAL",    L"V_TM_TOP_OVER",       L"V_TM_TOP_DOWN",
    L"V_TM_MID_NORMAL",    L"V_TM_MID_OVER",      L"V_TM_MID_DOWN",       L"V_TM_BOTTOM_NORMAL",
    L"V_TM_BOTTOM_OVER",   L"V_TM_BOTTOM_DOWN",   L"H_BG_LEFT",           L"H_BG_MID",
    L"H_BG_RIGHT",         L"H_BT_LEFT_NORMAL",   L"H_BT_LEFT_OVER",      L"H_BT_LEFT_DOWN",
    L"H_BT_RIGHT_NORMAL",  L"H_BT_RIGHT_OVER",    L"H_BT_RIGHT_DOWN",     L"H_TM_LEFT_NORMAL",
    L"H_TM_LEFT_OVER",     L"H_TM_LEFT_DOWN",     L"H_TM_MID_NORMAL",     L"H_TM_MID_OVER",
    L"H_TM_MID_DOWN",      L"H_TM_RIGHT_NORMAL",  L"H_TM_RIGHT_OVER",     L"H_TM_RIGHT_DOWN",
};

namespace {

constexpr int kFirstPart = SSP_V_BG_TOP;
constexpr int kLastPart = SSP_H_TM_RIGHT_DOWN;
constexpr int kOptionColor = 50;

bool InRange(int nPart)
{
    return nPart >= kFirstPart && nPart <= kLastPart;
}

// The brushes made so far, kept for the life of the process.
struct tagPartBrushes
{
    std::map<int, HBRUSH> parts;
    // One fallback serves valid parts that have no picture, the other numbers outside the range;
    // each slot gets its own brush from the same default picture.
    HBRUSH defaultForMissing;
    HBRUSH defaultForOutside;
};

tagPartBrushes& Brushes()
{
    // Static storage zeroes both fallback handles, which DefaultBrush takes to mean "not made
    // yet".
    static tagPartBrushes brushes;
    return brushes;
}

// Fills the caller's slot on first success. While the default picture is not found the slot stays
// null, null is returned, and the next call tries again.
HBRUSH DefaultBrush(HBRUSH& slot)
{
    if (!slot)
    {
        const HBITMAP picture = SkinImageCache::Instance().Find(kScrollSkinDefaultKey);
        if (picture)
            slot = ::CreatePatternBrush(picture);
    }
    return slot;
}

}  // namespace

CString CScrollSkin::PartKey(int nPart)
{
    if (!InRange(nPart))
        return CString();
    // Part 112 gives index 1 and so "V_BG_MID.bmp".
    return CString(ScrollSkinPartNames[nPart - kFirstPart]) + L".bmp";
}

COLORREF CScrollSkin::GetColor(int nColor)
{
    return nColor == kOptionColor ? 1 : ::GetSysColor(nColor);
}

HBRUSH CScrollSkin::GetColorBrush(int nColor)
{
    // The system owns these brushes, so they are not to be deleted.
    return ::GetSysColorBrush(nColor);
}

HBITMAP CScrollSkin::GetPartBitmap(int nPart)
{
    SkinImageCache& cache = SkinImageCache::Instance();
    if (InRange(nPart))
        if (const HBITMAP picture = cache.Find(PartKey(nPart)))
            return picture;
    // Reached both for a number out of range and for a part whose own key finds nothing.
    return cache.Find(kScrollSkinDefaultKey);
}

HBRUSH CScrollSkin::GetPartBrush(int nPart)
{
    tagPartBrushes& brushes = Brushes();
    if (!InRange(nPart))
        return DefaultBrush(brushes.defaultForOutside);
    const auto stored = brushes.parts.find(nPart);
    if (stored != brushes.parts.end())
        return stored->second;
    if (const HBITMAP picture = SkinImageCache::Instance().Find(PartKey(nPart)))
    {
        const HBRUSH brush = ::CreatePatternBrush(picture);
        brushes.parts[nPart] = brush;
        return brush;
    }
    // The fallback is not stored under the part, so a picture that enters the cache later still
    // gets its own brush.
    return DefaultBrush(brushes.defaultForMissing);
}

int CScrollSkin::GetOption(int)
{
    return 0;
}
