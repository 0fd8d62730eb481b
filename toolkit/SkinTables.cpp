/*
 * Describes skinned controls as table rows and cuts their pictures on demand. A button row names
 * an image and a piece rectangle for each state; CutState fetches the image from the cache by
 * name, remembers its handle in SkinImageTable and cuts the piece out as a new bitmap. The
 * creators look rows up by index, so the three tables depend on each other's order. The remembered
 * handles belong to the cache and have to be forgotten when it is cleared.
 */
#include "toolkit/SkinTables.h"

#include "platform/win/Dc.h"
#include "platform/win/GdiObject.h"
#include "toolkit/BitmapCut.h"
#include "toolkit/SkinImageCache.h"
#include "toolkit/SkinPaint.h"
#include "toolkit/xSkinButton.h"

// Button rows refer to these entries by index, and a control's four states must stand together in
// the order up, down, over, disable. A new entry in the middle would shift all later references.
// The names are the cache's keys and match exactly, so their spelling must stay equal to the
// stored one. The handles start empty and are filled by CutState.
tagSkinImage SkinImageTable[kSkinImageCount] = {
    {{}, L"blackplay_bg_01.bmp"},        {{}, L"videoimp_head_01.bmp"},      {{}, L"videoimp_head_up.bmp"},
    {{}, L"videoimp_head_down.bmp"},     {{}, L"videoimp_head_over.bmp"},    {{}, L"videoimp_head_disable.bmp"},
    {{}, L"day_01.bmp"},                 {{}, L"blackplay_tab_up.bmp"},      {{}, L"blackplay_tab_down.bmp"},
    {{}, L"blackplay_tab_over.bmp"},     {{}, L"blackplay_tab_disable.bmp"}, {{}, L"blackplay_play_up.bmp"},
    {{}, L"blackplay_play_down.bmp"},    {{}, L"blackplay_play_over.bmp"},   {{}, L"blackplay_play_disable.bmp"},
    {{}, L"videoimp_exit_up.bmp"},       {{}, L"videoimp_exit_down.bmp"},    {{}, L"videoimp_exit_over.bmp"},
    {{}, L"videoimp_exit_disable.bmp"},  {{}, L"NextMonth_Normal.bmp"},      {{}, L"NextMonth_Down.bmp"},
    {{}, L"NextMonth_Over.bmp"},         {{}, L"NextMonth_Disable.bmp"},     {{}, L"PreMonth_Normal.bmp"},
    {{}, L"PreMonth_Down.bmp"},          {{}, L"PreMonth_Over.bmp"},         {{}, L"PreMonth_Disable.bmp"},
    {{}, L"videoimp_combo_normal.bmp"},  {{}, L"videoimp_combo_down.bmp"},   {{}, L"videoimp_combo_over.bmp"},
    {{}, L"videoimp_combo_diable.bmp"},  {{}, L"videoimp_volume_normal.bmp"}, {{}, L"videoimp_volume_mute.bmp"},
    {{}, L"Pb_combo_normal.bmp"},        {{}, L"Pb_combo_down.bmp"},         {{}, L"Pb_combo_over.bmp"},
    {{}, L"Pb_combo_diable.bmp"},        {{}, L"Pb_Full_normal.bmp"},        {{}, L"Pb_Full_down.bmp"},
    {{}, L"Pb_Full_over.bmp"},           {{}, L"Pb_Full_disable.bmp"},       {{}, L"Pb_Slice.bmp"},
    {{}, L"Pb_SlicePos_normal.bmp"},     {{}, L"Pb_SlicePos_down.bmp"},      {{}, L"Pb_SlicePos_over.bmp"},
    {{}, L"Pb_SlicePos_disable.bmp"},    {{}, L"Multi_normal.bmp"},          {{}, L"Multi_down.bmp"},
    {{}, L"Multi_over.bmp"},             {{}, L"Multi_disable.bmp"},         {{}, L"videodownload_up.bmp"},
    {{}, L"videodownload_down.bmp"},     {{}, L"videodownload_over.bmp"},    {{}, L"videodownload_disable.bmp"},
};

// Source rectangles inside a state picture, not places on a window. Neighbours share an edge
// value: piece 1 runs from 112 to 224, so it is 112 wide and starts where piece 0 ends.
const RECT SkinRectTable[kSkinRectCount] = {
    {0, 0, 112, 30},   {112, 0, 224, 30}, {224, 0, 332, 30}, {332, 0, 445, 30}, {0, 0, 111, 22},
    {111, 0, 222, 22}, {0, 0, 24, 22},    {27, 0, 51, 22},   {55, 0, 78, 22},   {81, 0, 106, 22},
    {110, 0, 135, 22}, {138, 0, 163, 22}, {165, 0, 190, 22}, {194, 0, 218, 22}, {222, 0, 247, 22},
    {252, 0, 274, 22}, {280, 0, 302, 22}, {0, 0, 15, 13},    {308, 0, 330, 22}, {336, 0, 358, 22},
    {59, 0, 116, 21},  {0, 0, 19, 18},    {0, 0, 19, 18},    {0, 0, 132, 18},   {2, 0, 59, 21},
    {5, 2, 193, 25},   {197, 0, 227, 28}, {308, 2, 362, 21}, {0, 0, 22, 22},    {0, 0, 249, 23},
    {0, 0, 11, 9},     {308, 0, 330, 22},
};

// A row whose four states share one picture column (up, down, over, disable).
#define KAVO_ROW(id, first, piece, l, t, r, b)                                                                         \
    {id, {first, piece}, {first + 1, piece}, {first + 2, piece}, {first + 3, piece}, {l, t, r, b}}
// For controls whose look does not change: all four states use one image, so no consecutive state
// images are needed.
#define KAVO_SAME(id, image, piece, l, t, r, b)                                                                        \
    {id, {image, piece}, {image, piece}, {image, piece}, {image, piece}, {l, t, r, b}}

// Columns are control ID, first image, piece, and the rectangle in the parent. The first row uses
// images 2 to 5, the videoimp_head_up to videoimp_head_disable pictures, cuts piece 0 (112 by 30)
// from each and places a control of 113 by 30 at (15, 2). Callers pick a row by its index; IDs
// cannot serve for that, since 1019 and 0 occur more than once. Image and piece numbers are used
// as indexes without a check, so they must exist in the tables above.
const tagSkinButtonRow SkinButtonTable[kSkinButtonCount] = {
    KAVO_ROW(1119, 2, 0, 15, 2, 128, 32),
    KAVO_ROW(1120, 2, 1, 128, 2, 238, 32),
    KAVO_ROW(1121, 2, 2, 238, 2, 349, 32),
    KAVO_ROW(1122, 2, 3, 349, 2, 461, 32),
    KAVO_ROW(145, 7, 4, 37, 13, 148, 34),
    KAVO_ROW(1024, 7, 5, 148, 13, 259, 34),
    KAVO_ROW(1036, 11, 6, 303, 588, 327, 610),
    KAVO_ROW(1037, 11, 7, 330, 588, 354, 610),
    KAVO_ROW(1038, 11, 8, 358, 588, 381, 610),
    KAVO_ROW(1018, 11, 9, 385, 588, 410, 610),
    KAVO_ROW(2003, 11, 10, 414, 588, 439, 610),
    KAVO_ROW(1016, 11, 11, 443, 588, 468, 610),
    KAVO_ROW(1017, 11, 12, 471, 588, 496, 610),
    KAVO_ROW(1039, 11, 13, 499, 588, 523, 610),
    KAVO_ROW(1019, 11, 14, 525, 588, 550, 610),
    KAVO_ROW(1040, 11, 15, 555, 588, 577, 610),
    KAVO_ROW(1041, 11, 16, 583, 588, 605, 610),
    KAVO_SAME(1042, 31, 17, 687, 594, 702, 607),
    KAVO_SAME(1043, 32, 17, 687, 594, 702, 607),
    KAVO_ROW(0, 7, 5, 148, 13, 259, 34),
    KAVO_ROW(0, 7, 5, 148, 13, 259, 34),
    KAVO_ROW(1019, 15, 20, 957, 2, 1014, 23),
    KAVO_ROW(1021, 19, 21, 7, 125, 26, 143),
    KAVO_ROW(1020, 23, 22, 7, 8, 26, 26),
    KAVO_ROW(1013, 27, 23, 106, 453, 239, 473),
    KAVO_ROW(1014, 27, 23, 106, 483, 239, 603),
    KAVO_ROW(1026, 27, 23, 106, 453, 239, 473),
    KAVO_ROW(1027, 27, 23, 106, 483, 239, 603),
    KAVO_ROW(1050, 50, 27, 620, 588, 695, 610),
    KAVO_ROW(1196, 50, 27, 705, 588, 780, 610),
    KAVO_ROW(1051, 15, 24, 900, 2, 957, 23),
    KAVO_ROW(4707, 33, 25, 47, 387, 235, 410),
    KAVO_ROW(4708, 33, 26, 239, 385, 269, 413),
    KAVO_ROW(4709, 33, 25, 47, 387, 234, 410),
    KAVO_ROW(4710, 33, 26, 239, 385, 269, 413),
    KAVO_ROW(4948, 11, 19, 639, 588, 661, 610),
    KAVO_ROW(5053, 37, 28, 305, 588, 327, 610),
    KAVO_SAME(0, 41, 29, 27, 392, 276, 415),
    KAVO_ROW(5066, 42, 30, 27, 392, 276, 415),
    KAVO_ROW(5687, 11, 18, 611, 588, 633, 610),
};

#undef KAVO_ROW
#undef KAVO_SAME

HBITMAP GetSkinImage(int row)
{
    // A row outside the table gives no bitmap, the same answer as a name the cache has no picture
    // for.
    if (row < 0 || row >= kSkinImageCount)
        return HBITMAP();
    return SkinImageCache::Instance().Find(SkinImageTable[row].name);
}

HBITMAP CutBitmap(const RECT& piece, CDC* pDC, HBITMAP hSource)
{
    return CutBitmapRect(pDC, hSource, piece);
}

void BlitBitmap(HBITMAP hBitmap, const RECT& rect, CDC* pDC)
{
    // The rectangle supplies just the size; drawing starts at (0, 0). For {15, 2, 128, 32} that is
    // an area of 113 by 30 at the surface's corner.
    DrawBitmapAt(pDC, hBitmap, 0, 0, rect.right - rect.left, rect.bottom - rect.top);
}

HBITMAP skin_tables::CutState(const tagSkinStatePiece& state, CDC* pDC)
{
    tagSkinImage& slot = SkinImageTable[state.image];
    // Saves the lookup by name on later cuts. A missing picture leaves the slot empty, so the next
    // cut asks the cache again and finds a picture stored meanwhile.
    if (!slot.picture)
        slot.picture = GetSkinImage(state.image);
    // The result is a separate bitmap that the caller must own, while slot.picture remains the
    // cache's.
    return CutBitmap(SkinRectTable[state.piece], pDC, slot.picture);
}

void skin_tables::CutStates(const tagSkinButtonRow& row, CDC* pDC, CBitmap& normal, CBitmap& pressed,
                            CBitmap& hovered, CBitmap& disabled)
{
    // Attach gives each cut bitmap to the caller's object, which deletes it later. The four
    // objects must come in empty, or the handles they held would be lost.
    normal.Attach(CutState(row.normal, pDC));
    pressed.Attach(CutState(row.pressed, pDC));
    hovered.Attach(CutState(row.hovered, pDC));
    disabled.Attach(CutState(row.disabled, pDC));
}

void CreateSkinButtonFromTable(int row, CWnd* pParent, CDC* pDC, CxSkinButton* pButton, LPCTSTR caption,
                               COLORREF captionColor)
{
    // An invalid row or missing button is skipped silently, so the caller gets no sign that no
    // window was made.
    if (row < 0 || row >= kSkinButtonCount || !pButton)
        return;
    const tagSkinButtonRow& entry = SkinButtonTable[row];
    // Created without a text, because the caption is given to the button separately below. As an
    // owner-drawn button it paints its own face.
    pButton->Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, entry.rect, pParent, static_cast<UINT>(entry.id));
    CBitmap normal;
    CBitmap pressed;
    CBitmap hovered;
    CBitmap disabled;
    skin_tables::CutStates(entry, pDC, normal, pressed, hovered, disabled);
    pButton->SetSkin(normal, pressed, hovered, disabled);
    // A null or empty caption leaves both the button's text and its caption colour as they were.
    if (caption && *caption)
    {
        pButton->SetText(caption);
        pButton->m_clrCaption = captionColor;
    }
}

void ClearSkinImageTable()
{
    // Empties the handles without deleting them, since the cache releases the bitmaps. After the
    // cache is cleared this is needed, or CutState would go on using deleted ones; afterwards it
    // looks each picture up anew.
    for (tagSkinImage& slot : SkinImageTable)
        slot.picture = HBITMAP();
}
