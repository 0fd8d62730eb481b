#include "toolkit/SkinImageCache.h"

#include "platform/win/GdiObject.h"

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
    HBITMAP& slot = m_pictures[name];
    if (slot && slot != hBitmap)
        ::DeleteObject(HGDIOBJ(slot.Value()));
    slot = hBitmap;
}

HBITMAP SkinImageCache::Find(const CString& name)
{
    return m_pictures[name];
}

bool SkinImageCache::Contains(const CString& name) const
{
    const auto it = m_pictures.find(name);
    return it != m_pictures.end() && it->second;
}

void SkinImageCache::Clear()
{
    for (auto& [name, hBitmap] : m_pictures)
        if (hBitmap)
            ::DeleteObject(HGDIOBJ(hBitmap.Value()));
    m_pictures.clear();
}
