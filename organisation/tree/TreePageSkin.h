#pragma once

// The look the favourites and history pages of the device tree panel share:
// a row of skinned buttons cut from one family of pictures, the tree's icons
// and the page's background.

#include "platform/win/WinTypes.h"

#include <span>

class CDC;
class CImageList;
class CWnd;
class CxSkinButton;

struct tagTreePageButton
{
    UINT id;
    const wchar_t* caption;        // English key of the language file
    RECT source;                   // piece of each picture
    RECT place;
};

// Creates one button per row as a child of page, its normal, down and over
// pictures cut from "<family>_normal.bmp", "_down" and "_over", its caption
// translated, in white. buttons holds at least as many as rows.
void CreateTreePageButtons(CWnd* page, const wchar_t* family, std::span<const tagTreePageButton> rows,
                           std::span<CxSkinButton> buttons);
// A 16x16 image list of the icon resources, in order.
void LoadTreePageIcons(CImageList& images, std::span<const int> icons);
// The tree's middle picture stretched over the page, the bottom picture in
// its last 39 pixels.
void PaintTreePageBackground(CWnd* page, CDC* pDC);
