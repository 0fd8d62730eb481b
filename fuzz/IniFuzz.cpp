// The private-profile reader over any bytes: every list and value is read
// through buffers of every size the program uses, and a write of one key
// changes nothing else: every other value reads back the same.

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

// Every section's every key with its value.
std::map<std::pair<std::wstring, std::wstring>, std::wstring> Values(const CString& file)
{
    std::map<std::pair<std::wstring, std::wstring>, std::wstring> values;
    std::vector<wchar_t> names(kListChars);
    for (const std::wstring& section :
         Split(names, GetPrivateProfileSectionNamesW(names.data(), kListChars, file))) {
        std::vector<wchar_t> keys(kListChars);
        for (const std::wstring& key :
             Split(keys, GetPrivateProfileStringW(section.c_str(), nullptr, L"", keys.data(), kListChars, file))) {
            std::vector<wchar_t> value(kListChars);
            GetPrivateProfileStringW(section.c_str(), key.c_str(), L"", value.data(), kListChars, file);
            values.emplace(std::make_pair(CString(section.c_str()).MakeLower().ToStd(),
                                          CString(key.c_str()).MakeLower().ToStd()),
                           value.data());
        }
    }
    return values;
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
    const auto before = Values(file);
    if (!WritePrivateProfileStringW(L"FuzzAdded", L"Key", L"value", file))
        return 0;
    auto after = Values(file);
    const auto added = after.find({L"fuzzadded", L"key"});
    if (added == after.end() || added->second != L"value")
        kavo::fuzz::Lost("a written value does not read back");
    if (!before.count({L"fuzzadded", L"key"}))
        after.erase(added);
    else
        after[{L"fuzzadded", L"key"}] = before.at({L"fuzzadded", L"key"});
    if (after != before)
        kavo::fuzz::Lost("a write changed other values");
    return 0;
}
