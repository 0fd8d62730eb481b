#pragma once

// The built-in skin of the playback and download windows: a table of picture
// names, a table of pieces of those pictures, and a table of controls (id,
// picture and piece per state, rectangle in the window). Interface thread only.

#include "platform/win/WinTypes.h"

class CBitmap;
class CDC;
class CWnd;
class CxSkinButton;
class CSkinCbx;
class CSkinSlider;

struct tagSkinImage
{
    HBITMAP picture;      // filled from SkinImageCache on first use
    const wchar_t* name;
};

// Per state: a row of SkinImageTable and a piece of SkinRectTable.
struct tagSkinStatePiece
{
    int image;
    int piece;
};

struct tagSkinButtonRow
{
    int id;
    tagSkinStatePiece normal;
    tagSkinStatePiece pressed;
    tagSkinStatePiece hovered;
    tagSkinStatePiece disabled;
    RECT rect;
};

inline constexpr int kSkinImageCount = 54;
inline constexpr int kSkinRectCount = 32;
inline constexpr int kSkinButtonCount = 40;
inline constexpr int kSkinSliderTrackRow = 37;
inline constexpr int kSkinSliderThumbRow = 38;

extern tagSkinImage SkinImageTable[kSkinImageCount];
extern const RECT SkinRectTable[kSkinRectCount];
extern const tagSkinButtonRow SkinButtonTable[kSkinButtonCount];

// The cache's picture of a row of SkinImageTable, none when it lacks it.
HBITMAP GetSkinImage(int row);
// A new picture of the piece of the source, compatible with the surface; the
// caller owns it. None without a surface.
HBITMAP CutBitmap(const RECT& piece, CDC* pDC, HBITMAP hSource);
// The picture at (0, 0), as large as the rectangle, unscaled.
void BlitBitmap(HBITMAP hBitmap, const RECT& rect, CDC* pDC);

// Rows 0..39; any other row, or no control, creates nothing.
void CreateSkinButtonFromTable(int row, CWnd* pParent, CDC* pDC, CxSkinButton* pButton, LPCTSTR caption,
                               COLORREF captionColor);
void CreateSkinComboFromTable(int row, CSkinCbx* pCombo, CDC* pDC, CWnd* pParent);
// The slice slider of rows 37 (track) and 38 (thumb, id 5066).
void CreateSkinSliderFromTable(CDC* pDC, CSkinSlider* pSlider, CWnd* pParent);

// Empties the picture slots (the cache still owns the pictures); the common
// context calls it when it is torn down.
void ClearSkinImageTable();

namespace skin_tables {
// The state picture of a row: the piece cut out of the row's picture.
HBITMAP CutState(const tagSkinStatePiece& state, CDC* pDC);
// The row's four state pictures, each handed to one of the caller's bitmaps.
void CutStates(const tagSkinButtonRow& row, CDC* pDC, CBitmap& normal, CBitmap& pressed, CBitmap& hovered,
               CBitmap& disabled);
}  // namespace skin_tables
