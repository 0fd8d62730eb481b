/*
 * Keeps bitmaps in a map by name and turns encoded entries into bitmaps when a lookup reaches
 * them. Handles returned by Find stay the cache's property, so they become invalid once their
 * entry is replaced or Clear runs.
 */
#include "toolkit/SkinImageCache.h"

#include "platform/win/GdiObject.h"

#include <utility>

SkinImageCache& SkinImageCache::Instance()
{
    static SkinImageCache cache;
    return cache;
}

SkinImageCache::~SkinImageCache()
{
    Clear();
}

void SkinImageCache::Store(const CString& name, HBITMAP hBitmap)
{
    Picture& slot = m_pictures[name];
    // Storing the same handle again must not delete the bitmap that is about to be kept.
    if (slot.bitmap != hBitmap)
        Release(slot);
    slot = Picture{hBitmap, nullptr, nullptr, 0, nullptr};
}

void SkinImageCache::StoreEncoded(const CString& name, std::shared_ptr<const void> block,
                                  const BYTE* data, std::size_t size, Decoder decode)
{
    Picture& slot = m_pictures[name];
    Release(slot);
    slot = Picture{HBITMAP(), std::move(block), data, size, decode};
}

HBITMAP SkinImageCache::Decoded(Picture& picture)
{
    if (picture.block) {
        picture.bitmap = picture.decode(picture.data, picture.size);
        // Dropped even when decoding gave no bitmap, so a failed picture is not tried again.
        picture.block.reset();
        picture.data = nullptr;
    }
    return picture.bitmap;
}

void SkinImageCache::Release(Picture& picture)
{
    if (picture.bitmap)
        ::DeleteObject(HGDIOBJ(picture.bitmap.Value()));
    picture = Picture{};
}

HBITMAP SkinImageCache::Find(const CString& name)
{
    return Decoded(m_pictures[name]);
}

bool SkinImageCache::Contains(const CString& name) const
{
    // Uses find, not [], so asking adds no entry.
    const auto it = m_pictures.find(name);
    return it != m_pictures.end() && Decoded(it->second);
}

void SkinImageCache::Clear()
{
    for (auto& [name, picture] : m_pictures)
        Release(picture);
    m_pictures.clear();
}
