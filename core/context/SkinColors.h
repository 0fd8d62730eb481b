#pragma once

// The colours file "BackColorConfig.ini" of the program folder: the colours of
// trees, lists, input boxes, drop-down lists and video grids, by section
// ("Alarm", "MainWindow", "Search", "map") and key, each "red,green,blue".
// A missing file or key gives "255,52,52". Every call reads the file; each
// loader parses into the caller's record and applies the colour to one
// target. Interface thread only.

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

class CDC;
class CListCtrl;
class CTreeCtrl;

// Red, green, blue as read.
struct tagSkinColor
{
    int red = 0;
    int green = 0;
    int blue = 0;
};

inline constexpr const wchar_t* kSkinColorsFile = L"BackColorConfig.ini";
inline constexpr const wchar_t* kSkinColorDefault = L"255,52,52";

// An empty text leaves the record as it was; otherwise the three parts are
// read as the skin files read them (a missing comma leaves its part 0 and
// restarts at the beginning) and then clamped.
void ParseColor(LPCTSTR text, tagSkinColor& color);
// Any part outside 0..255 makes the whole colour black.
void ClampColor(tagSkinColor& color);
COLORREF SkinColorValue(const tagSkinColor& color);

// Reads one key into the record and returns its colour value.
COLORREF ReadSkinColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color);
// Every loader reads its key into the caller's record and hands the colour
// to its target when there is one (the loaders of the toolkit's own controls
// live in toolkit/SkinColorLoaders.h).
template <class Target, class Apply>
int ApplySkinColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, Target* target, Apply apply)
{
    const COLORREF value = ReadSkinColor(section, key, color);
    if (target)
        apply(*target, value);
    return 1;
}
// The folder the colours file is read from: the program folder unless a
// test set another (empty restores the program folder).
void SetSkinColorsFolder(const CString& folder);

int LoadTreeBkColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CTreeCtrl* pTree);
int LoadTreeTextColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CTreeCtrl* pTree);
int LoadListBkColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CListCtrl* pList);
int LoadListTextBkColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CListCtrl* pList);
int LoadListTextColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CListCtrl* pList);
int LoadDCBkColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CDC* pDC);
int LoadDCTextColor(LPCTSTR section, LPCTSTR key, tagSkinColor& color, CDC* pDC);
// A solid brush of the colour. Input boxes ask for it on every repaint, so
// there is one brush per colour, kept for the process: callers must not
// delete it.
HBRUSH LoadBkBrush(LPCTSTR section, LPCTSTR key, tagSkinColor& color);
// Reads the back colour, then the border colour, and gives the back colour to
// the video-window control; the record holds the border colour afterwards.
int LoadVideoWndColors(LPCTSTR section, LPCTSTR backKey, LPCTSTR borderKey, tagSkinColor& color, HWND hVideo);
