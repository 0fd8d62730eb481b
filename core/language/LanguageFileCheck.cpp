#include "core/language/LanguageFileCheck.h"

#include "platform/win/FileApi.h"
#include "platform/win/Profile.h"
#include "platform/win/RegularFile.h"

#include <cwctype>
#include <filesystem>
#include <system_error>

namespace {

std::wstring Trimmed(const std::wstring& text)
{
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && std::iswspace(static_cast<wint_t>(text[begin])))
        ++begin;
    while (end > begin && std::iswspace(static_cast<wint_t>(text[end - 1])))
        --end;
    return text.substr(begin, end - begin);
}

// Tabs and line ends are the only control characters a text file holds.
bool HoldsControlCharacters(const std::wstring& line)
{
    for (const wchar_t c : line) {
        if ((c < 0x20 && c != L'\t' && c != L'\r' && c != L'\n') || c == 0x7F)
            return true;
    }
    return false;
}

tagLanguageFileCheck FaultAt(LanguageFileFault fault, std::size_t index, const std::wstring& line)
{
    tagLanguageFileCheck check;
    check.fault = fault;
    check.line = static_cast<int>(index) + 1;
    const std::wstring shown = line.substr(0, tagLanguageFileCheck::kShownLineChars);
    check.lineText = shown.c_str();
    return check;
}

} // namespace

tagLanguageFileCheck CheckLanguageLines(const std::vector<std::wstring>& lines)
{
    bool inTexts = false;
    bool translates = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (HoldsControlCharacters(lines[i]))
            return FaultAt(LanguageFileFault::ControlCharacters, i, std::wstring());
        const std::wstring line = Trimmed(lines[i]);
        if (!line.empty() && line[0] == L'[') {
            const std::size_t close = line.find(L']');
            inTexts = CString(Trimmed(line.substr(1, close == std::wstring::npos ? close : close - 1)).c_str())
                          .CompareNoCase(L"String") == 0;
            continue;
        }
        // Blank lines and comments stand between the texts of the shipped files.
        if (!inTexts || line.empty() || line[0] == L';')
            continue;
        const std::size_t equals = line.find(L'=');
        if (equals == std::wstring::npos || Trimmed(line.substr(0, equals)).empty())
            return FaultAt(LanguageFileFault::LineWithoutText, i, line);
        if (!Trimmed(line.substr(equals + 1)).empty())
            translates = true;
    }
    tagLanguageFileCheck check;
    if (!translates)
        check.fault = LanguageFileFault::NoText;
    return check;
}

tagLanguageFileCheck CheckLanguageFile(const CString& file)
{
    const std::filesystem::path path = kavo::NativePath(file);
    std::error_code ignored;
    tagLanguageFileCheck check;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ignored))) {
        check.fault = LanguageFileFault::Missing;
        return check;
    }
    if (kavo::IsOtherThanRegularFile(path)) {
        check.fault = LanguageFileFault::NotAFile;
        return check;
    }
    std::vector<std::wstring> lines;
    if (!kavo::ReadProfileLines(file, lines, &check.problem)) {
        check.fault = LanguageFileFault::Unreadable;
        return check;
    }
    return CheckLanguageLines(lines);
}
