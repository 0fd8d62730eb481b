#pragma once

// What the resource compiler understands of a script: the resources it found,
// ready to be written as C++ tables.

#include <cstdint>
#include <string>
#include <vector>

namespace rc {

struct DialogItem {
    std::u32string className;
    std::u32string text;
    std::uint32_t textOrdinal = 0; // icon id of an ICON control named by number
    std::uint32_t id = 0;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
};

struct Dialog {
    std::uint32_t id = 0;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0;
    std::u32string caption;
    std::uint32_t menuId = 0;
    std::u32string className;
    int fontSize = 0;
    int fontWeight = 0;
    int fontItalic = 0;
    int fontCharset = 0;
    std::u32string fontFace;
    std::vector<DialogItem> items;
};

// Menu entries in pre-order: a popup is followed by its childCount direct
// children (each possibly a popup with its own children).
struct MenuEntry {
    std::u32string text;
    std::uint32_t id = 0;
    std::uint32_t flags = 0;
    std::uint32_t childCount = 0;
};

struct Menu {
    std::uint32_t id = 0;
    std::vector<MenuEntry> entries;
    std::uint32_t topCount = 0;
};

struct StringEntry {
    std::uint32_t id = 0;
    std::u32string text;
};

enum class ImageKind { Icon = 1, Bitmap = 2, Cursor = 3 };

struct Image {
    std::uint32_t id = 0;
    ImageKind kind = ImageKind::Icon;
    std::string path; // resolved file
    std::vector<unsigned char> bytes;
};

struct Script {
    std::vector<Dialog> dialogs;
    std::vector<Menu> menus;
    std::vector<StringEntry> strings;
    std::vector<Image> images;
};

} // namespace rc
