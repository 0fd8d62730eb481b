#pragma once

// CScrollSkin: the scheme the window-skin module asks while it draws the
// scroll bars of registered controls. Every picture comes from SkinImageCache
// at the moment of the call; the scheme keeps none of its own. Pattern brushes
// are made once per part and kept for the process. Interface thread only.

#include "platform/fenwa/Fenwa.h"
#include "platform/win/CString.h"

class CScrollSkin : public CSkinScheme
{
public:
    COLORREF GetColor(int nColor) override;
    HBRUSH GetColorBrush(int nColor) override;
    HBITMAP GetPartBitmap(int nPart) override;
    HBRUSH GetPartBrush(int nPart) override;
    int GetOption(int nOption) override;

    // The cache key of a part ("V_BG_TOP.bmp" for 111), empty outside 111..146.
    static CString PartKey(int nPart);
};

// The cache key that stands in for any missing part.
inline constexpr const wchar_t* kScrollSkinDefaultKey = L"DEFAULT.bmp";
// The part names, in id order from 111.
extern const wchar_t* const ScrollSkinPartNames[36];
