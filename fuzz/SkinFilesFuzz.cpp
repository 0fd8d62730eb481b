// The skin files, both given the same bytes: a window's skin ini and the
// colours file "BackColorConfig.ini". Every control of every section is
// read as the skinned windows read it ("%s_IsVisible", "%s_Position"), every
// value as a size, a rectangle and a colour, and every key of the colours
// file as a colour, which ends inside 0..255 for each part.

#include "fuzz/support/FuzzFolder.h"

#include "core/base/SkinNumbers.h"
#include "core/context/SkinColors.h"
#include "toolkit/LoadBmp.h"

#include "platform/win/FileApi.h"
#include "platform/win/Profile.h"

#include <cstdint>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr DWORD kListChars = 1 << 16;

std::vector<std::wstring> List(const wchar_t* section, const CString& file)
{
    std::vector<wchar_t> buffer(kListChars);
    const DWORD read = section ? GetPrivateProfileStringW(section, nullptr, L"", buffer.data(), kListChars, file)
                               : GetPrivateProfileSectionNamesW(buffer.data(), kListChars, file);
    std::vector<std::wstring> items;
    for (DWORD at = 0; at < read && buffer[at]; at += static_cast<DWORD>(std::wcslen(&buffer[at])) + 1)
        items.emplace_back(&buffer[at]);
    return items;
}

void WindowSkin(const CString& file)
{
    for (const std::wstring& section : List(nullptr, file)) {
        for (const std::wstring& key : List(section.c_str(), file)) {
            const CString value = CLoadBmp::ReadValue(section.c_str(), key.c_str(), file);
            if (value.GetLength() > 63)
                kavo::fuzz::Lost("a skin value is longer than its reader's buffer");
            ParseSkinPair(value);
            ParseSkinRect(value);
            ParseSkinColor(value);
            SkinLeadingNumber(value);
            const std::wstring visible = L"_IsVisible";
            if (key.size() > visible.size() && key.compare(key.size() - visible.size(), visible.size(), visible) == 0)
                CLoadBmp::ReadControlRect(key.substr(0, key.size() - visible.size()).c_str(), section.c_str(), file);
        }
    }
}

void Colours(const CString& file)
{
    SetSkinColorsFolder(kavo::WidePath(kavo::fuzz::Folder()));
    for (const std::wstring& section : List(nullptr, file)) {
        for (const std::wstring& key : List(section.c_str(), file)) {
            tagSkinColor color;
            const COLORREF value = ReadSkinColor(section.c_str(), key.c_str(), color);
            if (color.red < 0 || color.red > 255 || color.green < 0 || color.green > 255 || color.blue < 0 ||
                color.blue > 255 || value != SkinColorValue(color))
                kavo::fuzz::Lost("a colour read is outside 0..255");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    kavo::FlushProfileCache();
    WindowSkin(kavo::WidePath(kavo::fuzz::Write("window_config.ini", data, size)));
    Colours(kavo::WidePath(kavo::fuzz::Write("BackColorConfig.ini", data, size)));
    return 0;
}
