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

    // A cache of one's own (tests); the program uses Instance().
    SkinImageCache() = default;
    ~SkinImageCache();
    SkinImageCache(const SkinImageCache&) = delete;
    SkinImageCache& operator=(const SkinImageCache&) = delete;

    // Takes ownership of the picture; an earlier picture of the name is released.
    void Store(const CString& name, HBITMAP hBitmap);
    // The picture of the name, or none. A miss leaves an empty entry under the
    // name, as the program has always done, so later lookups miss the same way.
    HBITMAP Find(const CString& name);
    bool Contains(const CString& name) const;
    // Names held, with or without a picture.
    std::size_t GetCount() const { return m_pictures.size(); }
    // Releases every picture (at the end of the application, and in tests).
    void Clear();

private:
    std::map<CString, HBITMAP> m_pictures;
};
