#include "tools/rc/RcWriter.h"

#include <cstdio>

namespace rc {

namespace {

std::string Wide(const std::u32string& s)
{
    std::string out = "L\"";
    char buf[16];
    for (char32_t c : s) {
        if (c == U'"' || c == U'\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else if (c < 0xA0) {
            std::snprintf(buf, sizeof buf, "\\%03o", static_cast<unsigned>(c));
            out += buf;
        } else {
            std::snprintf(buf, sizeof buf, "\\U%08X", static_cast<unsigned>(c));
            out += buf;
        }
    }
    return out + "\"";
}

std::string Hex(std::uint32_t v)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%08Xu", v);
    return buf;
}

} // namespace

void WriteTables(const Script& script, const std::string& tableName, bool registerTable, std::ostream& out)
{
    out << "// Written by the resource compiler from the resource script; do not edit.\n"
           "#include \"platform/win/ResourceTable.h\"\n\n"
           "namespace {\n\n"
           "using namespace kavo::res;\n\n";

    for (size_t d = 0; d < script.dialogs.size(); ++d) {
        const Dialog& dlg = script.dialogs[d];
        if (dlg.items.empty())
            continue;
        out << "const DialogItemEntry kItems" << d << "[] = {\n";
        for (const DialogItem& it : dlg.items) {
            out << "    {" << Wide(it.className) << ", " << Wide(it.text) << ", " << it.textOrdinal << "u, "
                << static_cast<int>(it.id) << ", " << Hex(it.style) << ", " << Hex(it.exStyle) << ", " << it.x
                << ", " << it.y << ", " << it.cx << ", " << it.cy << "},\n";
        }
        out << "};\n\n";
    }
    if (!script.dialogs.empty()) {
        out << "const DialogEntry kDialogs[] = {\n";
        for (size_t d = 0; d < script.dialogs.size(); ++d) {
            const Dialog& dlg = script.dialogs[d];
            out << "    {" << dlg.id << "u, " << Hex(dlg.style) << ", " << Hex(dlg.exStyle) << ", " << dlg.x << ", "
                << dlg.y << ", " << dlg.cx << ", " << dlg.cy << ", " << Wide(dlg.caption) << ", " << dlg.menuId
                << "u, " << Wide(dlg.className) << ", " << dlg.fontSize << ", " << dlg.fontWeight << ", "
                << dlg.fontItalic << ", " << dlg.fontCharset << ", " << Wide(dlg.fontFace) << ", "
                << (dlg.items.empty() ? std::string("nullptr") : "kItems" + std::to_string(d)) << ", "
                << dlg.items.size() << "},\n";
        }
        out << "};\n\n";
    }

    for (size_t m = 0; m < script.menus.size(); ++m) {
        out << "const MenuEntry kMenu" << m << "[] = {\n";
        for (const MenuEntry& e : script.menus[m].entries)
            out << "    {" << Wide(e.text) << ", " << e.id << "u, " << Hex(e.flags) << ", " << e.childCount
                << "u},\n";
        if (script.menus[m].entries.empty())
            out << "    {L\"\", 0u, 0u, 0u},\n";
        out << "};\n\n";
    }
    if (!script.menus.empty()) {
        out << "const MenuResource kMenus[] = {\n";
        for (size_t m = 0; m < script.menus.size(); ++m)
            out << "    {" << script.menus[m].id << "u, kMenu" << m << ", " << script.menus[m].entries.size() << ", "
                << script.menus[m].topCount << "},\n";
        out << "};\n\n";
    }

    if (!script.strings.empty()) {
        out << "const StringResource kStrings[] = {\n";
        for (const StringEntry& s : script.strings)
            out << "    {" << s.id << "u, " << Wide(s.text) << "},\n";
        out << "};\n\n";
    }

    for (size_t i = 0; i < script.images.size(); ++i) {
        out << "// " << script.images[i].path << "\n";
        out << "const unsigned char kImage" << i << "[] = {";
        const auto& bytes = script.images[i].bytes;
        for (size_t b = 0; b < bytes.size(); ++b) {
            if (b % 20 == 0)
                out << "\n    ";
            out << static_cast<unsigned>(bytes[b]) << ",";
        }
        out << "\n};\n\n";
    }
    if (!script.images.empty()) {
        out << "const ImageResource kImages[] = {\n";
        for (size_t i = 0; i < script.images.size(); ++i)
            out << "    {" << script.images[i].id << "u, ImageKind(" << static_cast<int>(script.images[i].kind)
                << "), kImage" << i << ", sizeof kImage" << i << "},\n";
        out << "};\n\n";
    }

    auto part = [&](bool any, const char* name, size_t count) {
        out << "    " << (any ? name : "nullptr") << ", " << count << ",\n";
    };
    if (registerTable) {
        out << "const ResourceTable kTable = {\n";
    } else {
        out << "} // namespace\n\nnamespace kavo::res {\n\nconst ResourceTable " << tableName << " = {\n";
    }
    part(!script.dialogs.empty(), "kDialogs", script.dialogs.size());
    part(!script.menus.empty(), "kMenus", script.menus.size());
    part(!script.strings.empty(), "kStrings", script.strings.size());
    part(!script.images.empty(), "kImages", script.images.size());
    out << "};\n\n";
    if (registerTable) {
        out << "// Adds this table to the searched ones before main().\n"
               "[[maybe_unused]] const bool kRegistered = (RegisterResourceTable(&kTable), true);\n\n"
               "} // namespace\n";
    } else {
        out << "} // namespace kavo::res\n";
    }
}

} // namespace rc
