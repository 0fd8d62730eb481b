#pragma once

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <map>

// Every skin picture by its file name ("LoginWait_C.bmp"), filled at start-up
// from the picture archives. A missing name yields no bitmap, and the
// drawing that wanted it is skipped. Interface thread only.
class CSkinImageCache
{
public:
    // The bitmap of a name, or null.
    HBITMAP Find(const CString& name) const;
    bool Contains(const CString& name) const;
    // Keeps the bitmap under the name; an earlier bitmap of that name is deleted.
    void Store(const CString& name, HBITMAP bitmap);
    // Deletes every bitmap; the names stay, with no bitmap.
    void FreeAll();
    std::size_t GetCount() const { return m_images.size(); }

private:
    std::map<CString, HBITMAP> m_images;
};
