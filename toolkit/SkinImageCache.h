#pragma once

// The process-wide pictures of the skin, by file name (matched exactly, case
// included, e.g. "blackplay_bg_01.bmp"). The application fills it at start-up,
// before any skinned window opens; the skin loader, the built-in tables, the
// scroll-bar scheme and the panels only refer to its pictures. The cache owns
// them and releases each one once, at Clear. Interface thread only.

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <map>

class SkinImageCache
{
public:
    static SkinImageCache& Instance();

    // Takes ownership of the picture; an earlier picture of the name is released.
    void Store(const CString& name, HBITMAP hBitmap);
    // The picture of the name, or none. A miss leaves an empty entry under the
    // name, as the program has always done, so later lookups miss the same way.
    HBITMAP Find(const CString& name);
    bool Contains(const CString& name) const;
    // Releases every picture (at the end of the application, and in tests).
    void Clear();

private:
    SkinImageCache() = default;
    ~SkinImageCache();

    std::map<CString, HBITMAP> m_pictures;
};
