#pragma once

// The compiled form of a resource script: plain constant tables that the
// resource compiler writes as C++ and the loaders of Resource.h read. One
// table holds the program's script; tests may add tables of their own.

#include <cstddef>
#include <cstdint>

namespace kavo::res {

struct DialogItemEntry {
    const wchar_t* className;   // "Button", "Static", "SysTreeView32"...
    const wchar_t* text;        // caption; empty when named by number
    std::uint32_t textOrdinal;  // resource id of an ICON control's picture, else 0
    int id;                     // control id (-1 for IDC_STATIC)
    std::uint32_t style;
    std::uint32_t exStyle;
    int x, y, cx, cy;           // dialog units
};

struct DialogEntry {
    std::uint32_t id;
    std::uint32_t style;
    std::uint32_t exStyle;
    int x, y, cx, cy;           // dialog units
    const wchar_t* caption;
    std::uint32_t menuId;       // 0: none
    const wchar_t* className;   // empty: the standard dialog class
    int fontSize;               // points; 0: no FONT statement
    int fontWeight;
    int fontItalic;
    int fontCharset;
    const wchar_t* fontFace;
    const DialogItemEntry* items;
    std::size_t itemCount;
};

// Menu entries in pre-order: a popup (MF_POPUP) is followed by its
// childCount direct children, each possibly a popup with its own.
struct MenuEntry {
    const wchar_t* text;
    std::uint32_t id;
    std::uint32_t flags;        // MF_POPUP, MF_SEPARATOR, MF_GRAYED, MF_CHECKED...
    std::uint32_t childCount;
};

struct MenuResource {
    std::uint32_t id;
    const MenuEntry* entries;
    std::size_t entryCount;
    std::size_t topCount;       // entries of the menu bar itself
};

struct StringResource {
    std::uint32_t id;
    const wchar_t* text;
};

enum class ImageKind : int { Icon = 1, Bitmap = 2, Cursor = 3 };

// A picture as the file named by the script holds it (ICO, CUR, BMP, PNG).
struct ImageResource {
    std::uint32_t id;
    ImageKind kind;
    const unsigned char* data;
    std::size_t size;
};

struct ResourceTable {
    const DialogEntry* dialogs;
    std::size_t dialogCount;
    const MenuResource* menus;
    std::size_t menuCount;
    const StringResource* strings;  // sorted by id
    std::size_t stringCount;
    const ImageResource* images;
    std::size_t imageCount;
};

// The program's own table, written from res/KavoVideoMonitor.rc at build time.
extern const ResourceTable g_programResources;

// Adds a further table (a test script's); searched after the program's.
// Called by the generated registration object before main().
void RegisterResourceTable(const ResourceTable* table);

} // namespace kavo::res
