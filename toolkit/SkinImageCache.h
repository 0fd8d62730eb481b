#pragma once

// The process-wide pictures of the skin, by file name (matched exactly, case
// included, e.g. "blackplay_bg_01.bmp"). The application fills it at start-up,
// before any skinned window opens; the skin loader, the built-in tables, the
// scroll-bar scheme and the panels only refer to its pictures. A picture may
// be stored still encoded: it is decoded the first time it is asked for, so
// the start-up pays only for the pictures its first windows show. The cache
// owns the pictures and releases each one once, at Clear. Interface thread
// only.

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <cstddef>
#include <map>
#include <memory>
#include <vector>

class SkinImageCache
{
public:
    static SkinImageCache& Instance();

    // A cache of one's own (tests); the program uses Instance().
    SkinImageCache() = default;
    ~SkinImageCache();
    SkinImageCache(const SkinImageCache&) = delete;
    SkinImageCache& operator=(const SkinImageCache&) = delete;

    // Makes a picture of encoded bytes; no bitmap when they do not decode.
    using Decoder = HBITMAP (*)(const BYTE* data, std::size_t size);

    // Takes ownership of the picture; an earlier picture of the name is released.
    void Store(const CString& name, HBITMAP hBitmap);
    // The picture of the name is the bytes [data, data + size) of block, decoded
    // on first use; the block is kept until then.
    void StoreEncoded(const CString& name, std::shared_ptr<const void> block, const BYTE* data,
                      std::size_t size, Decoder decode);
    // The picture of the name, or none. A miss leaves an empty entry under the
    // name, as the program has always done, so later lookups miss the same way.
    HBITMAP Find(const CString& name);
    bool Contains(const CString& name) const;
    // Names held, with or without a picture.
    std::size_t GetCount() const { return m_pictures.size(); }
    // Releases every picture (at the end of the application, and in tests).
    void Clear();

private:
    struct Picture
    {
        HBITMAP bitmap;
        std::shared_ptr<const void> block; // set while not decoded
        const BYTE* data = nullptr;
        std::size_t size = 0;
        Decoder decode = nullptr;
    };
    static HBITMAP Decoded(Picture& picture);
    static void Release(Picture& picture);

    // Decoding on a const lookup is not a change anyone can see.
    mutable std::map<CString, Picture> m_pictures;
};
