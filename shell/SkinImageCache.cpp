/*
 * Owns the skin bitmaps by name and deletes a handle when it is replaced or when all are freed.
 */
#include "shell/SkinImageCache.h"

#include "platform/win/GdiObject.h"

namespace {

void DeleteBitmap(HBITMAP bitmap)
{
    if (bitmap)
        DeleteObject(HGDIOBJ::FromValue(bitmap.Value()));
}

} // namespace

HBITMAP CSkinImageCache::Find(const CString& name) const
{
    const auto it = m_images.find(name);
    return it == m_images.end() ? HBITMAP() : it->second;
}

bool CSkinImageCache::Contains(const CString& name) const
{
    return m_images.find(name) != m_images.end();
}

void CSkinImageCache::Store(const CString& name, HBITMAP bitmap)
{
    HBITMAP& slot = m_images[name];
    // Storing the same handle again must not delete it, or the map would keep a dead bitmap.
    if (slot != bitmap)
        DeleteBitmap(slot);
    slot = bitmap;
}

void CSkinImageCache::FreeAll()
{
    for (auto& [name, bitmap] : m_images) {
        DeleteBitmap(bitmap);
        // Cleared so that a later Store or FreeAll does not delete the handle twice.
        bitmap = HBITMAP();
    }
}
