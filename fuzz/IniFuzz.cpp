// The private-profile reader over any bytes: every list and value is read
// through buffers of every size the program uses, nothing is written past
// them, and a write of one key changes nothing else: every other section
// reads back the same.

#include "fuzz/support/FuzzFolder.h"

#include "platform/win/FileApi.h"
#include "platform/win/Profile.h"

#include <cstdint>
#include <cwchar>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr DWORD kSizes[] = {4, 16, 64, 256, 300, 1024};
constexpr DWORD kListChars = 1 << 16;

std::vector<std::wstring> Split(const std::vector<wchar_t>& list, DWORD read)
{
    std::vector<std::wstring> items;
    for (DWORD at = 0; at < read && list[at]; at += static_cast<DWORD>(std::wcslen(&list[at])) + 1)
        items.emplace_back(&list[at]);
    return items;
}

// Every section (by its folded name) with its lines as the section read
// gives them.
std::map<std::wstring, std::vector<std::wstring>> Sections(const CString& file)
{
    std::map<std::wstring, std::vector<std::wstring>> sections;
    // Kept from one call to the next: a file of many sections would otherwise
    // spend the run clearing buffers.
    static std::vector<wchar_t> buffer(kListChars);
    static std::vector<wchar_t> lines(kListChars);
    for (const std::wstring& section :
         Split(buffer, GetPrivateProfileSectionNamesW(buffer.data(), kListChars, file))) {
        sections.emplace(CString(section.c_str()).MakeLower().ToStd(),
                         Split(lines, GetPrivateProfileSectionW(section.c_str(), lines.data(), kListChars, file)));
    }
    return sections;
}

// Each read through a buffer of a size the program uses, with a guard after
// it that must stay untouched.
void ReadThroughEverySize(const CString& file)
{
    constexpr wchar_t kGuard = 0x5A5A;
    for (const DWORD size : kSizes) {
        std::vector<wchar_t> buffer(size + 64, kGuard);
        auto check = [&](const char* what) {
            for (std::size_t i = size; i < buffer.size(); ++i)
                if (buffer[i] != kGuard)
                    kavo::fuzz::Lost(what, "written past a buffer of " + std::to_string(size));
        };
        GetPrivateProfileSectionNamesW(buffer.data(), size, file);
        check("section names");
        GetPrivateProfileSectionW(L"String", buffer.data(), size, file);
        check("section lines");
        GetPrivateProfileStringW(L"String", nullptr, L"", buffer.data(), size, file);
        check("keys");
        GetPrivateProfileStringW(L"String", L"System Prompt", L"", buffer.data(), size, file);
        check("value");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const CString file = kavo::WidePath(kavo::fuzz::Write("fuzz.ini", data, size));
    kavo::FlushProfileCache();
    ReadThroughEverySize(file);
    auto before = Sections(file);
    if (!WritePrivateProfileStringW(L"FuzzAdded", L"Key", L"value", file))
        return 0;
    wchar_t value[16] = {};
    GetPrivateProfileStringW(L"FuzzAdded", L"Key", L"", value, 16, file);
    if (std::wstring(value) != L"value")
        kavo::fuzz::Lost("a written value does not read back");
    auto after = Sections(file);
    before.erase(L"fuzzadded");
    after.erase(L"fuzzadded");
    if (after != before)
        kavo::fuzz::Lost("a write changed other sections");
    return 0;
}
