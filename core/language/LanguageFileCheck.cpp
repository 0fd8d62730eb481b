/*
 * Judges a language file in two stages: first whether a readable regular file stands at its path,
 * then whether its lines make a usable "String" section. The first fault found ends the check and
 * is the one reported. A file without faults comes back with the check's default values.
 */
#include "core/language/LanguageFileCheck.h"

#include "platform/win/FileApi.h"
#include "platform/win/Profile.h"
#include "platform/win/RegularFile.h"

#include <filesystem>
#include <system_error>

namespace {

// Tabs and line ends are the only control characters a text file holds.
bool HoldsControlCharacters(const std::wstring& line)
{
    for (const wchar_t c : line) {
        if ((c < 0x20 && c != L'\t' && c != L'\r' && c != L'\n') || c == 0x7F)
            return true;
    }
    return false;
}

tagLanguageFileCheck FaultAt(LanguageFileFault fault, std::size_t index, const CString& line)
{
    tagLanguageFileCheck check;
    check.fault = fault;
    check.line = static_cast<int>(index) + 1;
    check.lineText = line.Left(tagLanguageFileCheck::kShownLineChars);
    return check;
}

// Trim changes the string it is called on, so a copy is trimmed and the caller's text stays whole.
CString Trimmed(const CString& text)
{
    CString trimmed = text;
    return trimmed.Trim();
}

} // namespace

tagLanguageFileCheck CheckLanguageLines(const std::vector<std::wstring>& lines)
{
    bool inTexts = false;
    bool translates = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Every line is tested, also those outside "String". This must come before the conversion
        // below, which would end at an embedded zero character and hide the rest of the line. The
        // line's text is left out of the report.
        if (HoldsControlCharacters(lines[i]))
            return FaultAt(LanguageFileFault::ControlCharacters, i, CString());
        const CString line = Trimmed(lines[i].c_str());
        if (line.Left(1) == L"[") {
            const int close = line.Find(L']');
            // A header without its closing bracket still counts: "[String" and "[String]" both
            // give "String", in any case. Any other header ends the section.
            inTexts = Trimmed(close < 0 ? line.Mid(1) : line.Mid(1, close - 1)).CompareNoCase(L"String") == 0;
            continue;
        }
        // Blank lines and comments stand between the texts of the shipped files.
        if (!inTexts || line.IsEmpty() || line.Left(1) == L";")
            continue;
        const int equals = line.Find(L'=');
        // "=abc" is a fault because nothing stands before the sign; "Key=" is accepted but does
        // not count as a translation.
        if (equals < 0 || Trimmed(line.Left(equals)).IsEmpty())
            return FaultAt(LanguageFileFault::LineWithoutText, i, line);
        if (!Trimmed(line.Mid(equals + 1)).IsEmpty())
            translates = true;
    }
    tagLanguageFileCheck check;
    // Reached also for an empty file or one without a "String" section.
    if (!translates)
        check.fault = LanguageFileFault::NoText;
    return check;
}

tagLanguageFileCheck CheckLanguageFile(const CString& file)
{
    const std::filesystem::path path = kavo::NativePath(file);
    tagLanguageFileCheck check;
    if (!kavo::AnythingAt(path)) {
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
