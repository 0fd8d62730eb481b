/*
 * Finds strings, dialogs, menus and pictures by id in constant tables and turns pictures into GDI
 * handles. A lookup passes a lambda to Search, which tries the program's table and then the
 * registered ones, so the first match wins. Pictures go from raw bytes to IconData or BitmapData
 * and then to AddGdiObject, whose number becomes the handle. Only LoadIcon keeps what it made, in
 * Loaded, and gives the same handle again; LoadImage and LoadBitmap make a new object for each
 * successful call.
 */
#include "platform/win/Resource.h"

#include "platform/win/GdiObject.h"
#include "platform/win/detail/GdiObjects.h"
#include "platform/win/detail/ImageFiles.h"

#include <algorithm>
#include <map>
#include <vector>

using namespace kavo::win;
using namespace kavo::res;

namespace {

// The program's table first, then those registered (tests'), in order.
std::vector<const ResourceTable*>& Extra()
{
    // A local static is built on first use, so a table registered before main() finds the vector
    // ready whatever the order of static initialisation.
    static std::vector<const ResourceTable*> tables;
    return tables;
}

// find must return a pointer, with nullptr for "not in this table". An entry of the program hides
// a registered one with the same id.
template <class F>
auto Search(F&& find) -> decltype(find(g_programResources))
{
    if (auto found = find(g_programResources))
        return found;
    for (const ResourceTable* t : Extra())
        if (auto found = find(*t))
            return found;
    return nullptr;
}

// Loaded resource icons and bitmaps are made once and shared, as Windows
// shares resource icons.
std::map<std::pair<int, UINT>, std::uint32_t>& Loaded()
{
    // The key is image kind and id, so pictures of different kinds may have the same number.
    static std::map<std::pair<int, UINT>, std::uint32_t> loaded;
    return loaded;
}

// Returns 0 when the bytes hold no image. The shared flag is what later makes DestroyIcon leave
// the object alone.
std::uint32_t MakeIcon(const QByteArray& bytes, bool cursor, bool shared)
{
    auto icon = std::make_shared<IconData>();
    icon->images = ReadIconImages(bytes);
    if (icon->images.empty())
        return 0;
    icon->cursor = cursor;
    icon->shared = shared;
    if (cursor)
        icon->hotspot = CursorHotspot(bytes);
    return AddGdiObject(icon);
}

// The icon scaled to one size, when a size is asked for.
std::uint32_t Sized(std::uint32_t handle, int cx, int cy)
{
    auto icon = FindGdi<IconData>(handle, GdiKind::Icon);
    // Getting the same handle back means nothing was made. A different handle is a second object,
    // and the callers then remove the first.
    if (!icon || cx <= 0 || cy <= 0)
        return handle;
    auto copy = std::make_shared<IconData>();
    copy->hotspot = icon->hotspot;
    copy->cursor = icon->cursor;
    QImage best = icon->Best(std::max(cx, cy));
    // The result has exactly the size asked for, even if that distorts it: a 32x32 image asked for
    // as 16x24 is squeezed more in width than in height.
    if (best.width() != cx || best.height() != cy)
        best = best.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    copy->images = {best};
    return AddGdiObject(copy);
}

QByteArray BytesOf(const ImageResource* r)
{
    // fromRawData copies nothing, so the array is valid only as long as the table's data.
    return QByteArray::fromRawData(reinterpret_cast<const char*>(r->data), static_cast<qsizetype>(r->size));
}

UINT IdOf(LPCTSTR name)
{
    // A real string gives 0, since the tables are searched by number only.
    return IS_INTRESOURCE(name) ? static_cast<UINT>(reinterpret_cast<UINT_PTR>(name)) : 0;
}

} // namespace

namespace kavo::res {

void RegisterResourceTable(const ResourceTable* table)
{
    if (table)
        Extra().push_back(table);
}

} // namespace kavo::res

HINSTANCE AfxGetResourceHandle()
{
    // A fixed non-null value is enough, because the loaders here do not use the instance they are
    // given.
    return HINSTANCE(1);
}

LPCTSTR FindResourceString(UINT uID)
{
    return Search([uID](const ResourceTable& t) -> LPCTSTR {
        const StringResource* end = t.strings + t.stringCount;
        // The binary search relies on strings sorted by id. It stops at the first id not below
        // uID: among 10, 20 and 30, a search for 15 stops at 20, which the equality test then
        // rejects.
        const StringResource* it = std::lower_bound(t.strings, end, uID,
                                                    [](const StringResource& s, UINT id) { return s.id < id; });
        return (t.strings && it != end && it->id == uID) ? it->text : nullptr;
    });
}

int LoadString(HINSTANCE, UINT uID, LPTSTR lpBuffer, int cchBufferMax)
{
    LPCTSTR text = FindResourceString(uID);
    if (!text || !lpBuffer || cchBufferMax <= 0)
        return 0;
    int n = 0;
    // One place is kept for the terminator: a buffer of 4 takes "abc" from "abcdef" and 3 is
    // returned.
    while (text[n] && n < cchBufferMax - 1) {
        lpBuffer[n] = text[n];
        ++n;
    }
    lpBuffer[n] = 0;
    return n;
}

const DialogEntry* FindDialogResource(UINT id)
{
    return Search([id](const ResourceTable& t) -> const DialogEntry* {
        // A plain scan, so dialogs need no order in the table, unlike strings; of two with the
        // same id the first is found. Menus and images are searched the same way.
        for (size_t i = 0; i < t.dialogCount; ++i)
            if (t.dialogs[i].id == id)
                return &t.dialogs[i];
        return nullptr;
    });
}

const MenuResource* FindMenuResource(UINT id)
{
    return Search([id](const ResourceTable& t) -> const MenuResource* {
        for (size_t i = 0; i < t.menuCount; ++i)
            if (t.menus[i].id == id)
                return &t.menus[i];
        return nullptr;
    });
}

const ImageResource* FindImageResource(UINT id, ImageKind kind)
{
    return Search([id, kind](const ResourceTable& t) -> const ImageResource* {
        for (size_t i = 0; i < t.imageCount; ++i)
            if (t.images[i].id == id && t.images[i].kind == kind)
                return &t.images[i];
        return nullptr;
    });
}

HICON LoadIcon(HINSTANCE, LPCTSTR lpIconName)
{
    const UINT id = IdOf(lpIconName);
    auto key = std::make_pair(static_cast<int>(ImageKind::Icon), id);
    auto& loaded = Loaded();
    auto it = loaded.find(key);
    if (it != loaded.end())
        return HICON(it->second);
    const ImageResource* r = FindImageResource(id, ImageKind::Icon);
    if (!r)
        return {};
    std::uint32_t h = MakeIcon(BytesOf(r), false, true);
    // Only a success is remembered, so a failed load is tried again on the next call.
    if (h)
        loaded.emplace(key, h);
    return HICON(h);
}

HBITMAP LoadBitmap(HINSTANCE, LPCTSTR lpBitmapName)
{
    // Each load is a bitmap of its own: the caller deletes it.
    const ImageResource* r = FindImageResource(IdOf(lpBitmapName), ImageKind::Bitmap);
    if (!r)
        return {};
    QImage img;
    img.loadFromData(BytesOf(r));
    if (img.isNull())
        return {};
    auto b = std::make_shared<BitmapData>();
    b->image = ToBitmapFormat(img);
    return HBITMAP(AddGdiObject(b));
}

HICON LoadIconFromFile(LPCTSTR path, int cx, int cy)
{
    QByteArray bytes = ReadFileBytes(path);
    if (bytes.isEmpty())
        return {};
    // In an ICO or CUR header the type stands at byte 2, low byte first: 1 for an icon, 2 for a
    // cursor. The size test keeps the index inside the data.
    const bool cursor = bytes.size() >= 4 && bytes[2] == 2;
    std::uint32_t h = MakeIcon(bytes, cursor, false);
    if (!h)
        return {};
    std::uint32_t sized = Sized(h, cx, cy);
    // Once a scaled copy exists nobody else knows the first handle, so it would leak if it stayed.
    if (sized != h)
        RemoveGdiObject(h);
    return HICON(sized);
}

HANDLE LoadImage(HINSTANCE hInstance, LPCTSTR name, UINT type, int cx, int cy, UINT fuLoad)
{
    // Only a size of 0 is replaced: an icon asked for as 0 by 16 becomes 32 by 16. A bitmap keeps
    // 0, which means its own size.
    if (fuLoad & LR_DEFAULTSIZE) {
        if (cx == 0)
            cx = type == IMAGE_BITMAP ? 0 : 32;
        if (cy == 0)
            cy = type == IMAGE_BITMAP ? 0 : 32;
    }
    if (fuLoad & LR_LOADFROMFILE) {
        // A number is no path, and reading it as a string pointer would touch an invalid address.
        if (IS_INTRESOURCE(name))
            return {};
        if (type == IMAGE_BITMAP) {
            QImage img = ReadImageFile(name);
            if (img.isNull())
                return {};
            if (cx > 0 && cy > 0)
                img = img.scaled(cx, cy, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            auto b = std::make_shared<BitmapData>();
            b->image = ToBitmapFormat(img);
            return HANDLE(AddGdiObject(b));
        }
        return HANDLE(LoadIconFromFile(name, cx, cy).Value());
    }
    switch (type) {
    case IMAGE_BITMAP: return HANDLE(LoadBitmap(hInstance, name).Value());
    case IMAGE_ICON:
    case IMAGE_CURSOR: {
        const ImageKind kind = type == IMAGE_ICON ? ImageKind::Icon : ImageKind::Cursor;
        const ImageResource* r = FindImageResource(IdOf(name), kind);
        if (!r)
            return {};
        std::uint32_t h = MakeIcon(BytesOf(r), type == IMAGE_CURSOR, (fuLoad & LR_SHARED) != 0);
        std::uint32_t sized = Sized(h, cx, cy);
        if (sized != h)
            RemoveGdiObject(h);
        return HANDLE(sized);
    }
    default: return {};
    }
}

BOOL DestroyIcon(HICON hIcon)
{
    auto icon = FindGdi<IconData>(hIcon.Value(), GdiKind::Icon);
    if (!icon)
        return FALSE;
    // Icons that are shared or have a systemShape of 0 or more stay alive, yet the call reports
    // success, so other users of the handle are not affected.
    if (icon->shared || icon->systemShape >= 0)
        return TRUE;
    return RemoveGdiObject(hIcon.Value()) ? TRUE : FALSE;
}

HICON CopyIcon(HICON hIcon)
{
    auto icon = FindGdi<IconData>(hIcon.Value(), GdiKind::Icon);
    if (!icon)
        return {};
    // shared is left at its default rather than copied, while systemShape is carried over;
    // DestroyIcon looks at both.
    auto copy = std::make_shared<IconData>();
    copy->images = icon->images;
    copy->hotspot = icon->hotspot;
    copy->cursor = icon->cursor;
    copy->systemShape = icon->systemShape;
    return HICON(AddGdiObject(copy));
}

CSize GetIconSize(HICON hIcon)
{
    auto icon = FindGdi<IconData>(hIcon.Value(), GdiKind::Icon);
    if (!icon || icon->images.empty())
        return CSize();
    // An icon may hold several images. The size reported is that of the one chosen for 32 pixels,
    // which need not be 32 itself.
    QImage img = icon->Best(32);
    return CSize(img.width(), img.height());
}
