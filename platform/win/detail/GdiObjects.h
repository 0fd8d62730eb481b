#pragma once

// Private to platform/: what a GDI handle stands for. Every pen, brush, font,
// bitmap and region is one record in the GDI table under a 32-bit handle; a
// device context that selects an object shares the record, so deleting the
// handle never leaves a selected object dangling. Icons and cursors live in
// the same table under their own handle type. Interface thread only.

#include "platform/win/GdiObject.h"
#include "platform/win/WinGdi.h"

#include <QFont>
#include <QImage>
#include <QPoint>
#include <QRegion>

#include <memory>
#include <vector>

namespace kavo::win {

enum class GdiKind { Pen, Brush, Font, Bitmap, Region, Icon };

struct GdiObjectData {
    explicit GdiObjectData(GdiKind k) : kind(k) {}
    virtual ~GdiObjectData() = default;
    GdiKind kind;
    bool stock = false;                 // stock objects survive DeleteObject
    CGdiObject* owner = nullptr;         // the object holding the handle, FromHandle's answer
    std::unique_ptr<CGdiObject> wrapper; // FromHandle's answer when no object holds it
};

struct PenData : GdiObjectData {
    PenData() : GdiObjectData(GdiKind::Pen) {}
    int style = PS_SOLID;
    int width = 1;
    COLORREF color = 0;
};

struct BrushData : GdiObjectData {
    BrushData() : GdiObjectData(GdiKind::Brush) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    QImage pattern; // BS_PATTERN
};

struct FontData : GdiObjectData {
    FontData() : GdiObjectData(GdiKind::Font) {}
    LOGFONTW logFont{};
    QFont font;
};

// A bitmap's pixels. Compatible bitmaps are RGB32 (alpha byte 0xFF); a
// picture read with an alpha channel is ARGB32_Premultiplied, as a 32-bpp
// bitmap with alpha is on Windows.
struct BitmapData : GdiObjectData {
    BitmapData() : GdiObjectData(GdiKind::Bitmap) {}
    QImage image;
    int selectedIn = 0; // device contexts that have it selected
};

struct RegionData : GdiObjectData {
    RegionData() : GdiObjectData(GdiKind::Region) {}
    QRegion region;
};

// An icon or cursor: its pictures by size, the hot spot (cursors), or a
// standard Qt cursor shape for the system cursors.
struct IconData : GdiObjectData {
    IconData() : GdiObjectData(GdiKind::Icon) {}
    std::vector<QImage> images;
    QPoint hotspot;
    bool cursor = false;
    int systemShape = -1; // Qt::CursorShape of a system cursor, else -1
    bool shared = false;  // loaded from resources: DestroyIcon leaves it
    // The picture closest to a size (the larger when two are as close).
    QImage Best(int size) const;
};

// The table: handles are unique across all kinds while the process runs.
std::uint32_t AddGdiObject(std::shared_ptr<GdiObjectData> data);
std::shared_ptr<GdiObjectData> FindGdiObject(std::uint32_t handle);
// Removes a handle (stock objects are refused); false when it was not there.
bool RemoveGdiObject(std::uint32_t handle);

template <class T>
std::shared_ptr<T> FindGdi(std::uint32_t handle, GdiKind kind)
{
    auto data = FindGdiObject(handle);
    if (!data || data->kind != kind)
        return nullptr;
    return std::static_pointer_cast<T>(data);
}

// The QFont for a LOGFONT: Windows face names map to the installed fonts,
// lfHeight < 0 is the character height and > 0 the cell height in pixels.
QFont FontFromLogFont(const LOGFONTW& lf);

// The stock font the DCs start with and dialogs use without a FONT statement.
HFONT DefaultGuiFont();

} // namespace kavo::win
