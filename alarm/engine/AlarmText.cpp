/*
 * Moves text between wide strings and the fixed narrow or wide fields of the alarm records, makes
 * the folders of a path, and checks sound file names. The converters cut text that does not fit
 * and leave room for the terminator, while the readers stop at the field's end if no terminator is
 * there. The functions share no state.
 */
#include "alarm/engine/AlarmText.h"

#include "platform/win/CodePage.h"
#include "platform/win/FileApi.h"

#include <algorithm>
#include <cstring>
#include <cwctype>

wchar_t* AnsiToWide(const char* text, wchar_t* buffer)
{
    buffer[0] = L'\0';
    if (text == nullptr)
        return buffer;
    const std::wstring wide = kavo::ToWide(text, CP_ACP);
    const std::size_t count = std::min(wide.size(), kAlarmTextBuffer - 1);
    std::wmemcpy(buffer, wide.data(), count);
    buffer[count] = L'\0';
    return buffer;
}

char* WideToNarrow(const wchar_t* text, char* buffer, bool utf8)
{
    buffer[0] = '\0';
    if (text == nullptr)
        return buffer;
    kavo::CopyToNarrowField(buffer, kAlarmTextBuffer, text, utf8 ? CP_UTF8 : CP_ACP);
    return buffer;
}

namespace {

bool FolderExists(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool MakeFolder(const std::wstring& path)
{
    // CreateDirectoryW also fails when someone else made the folder after the first test, so the
    // second look decides.
    return FolderExists(path) || CreateDirectoryW(path.c_str(), nullptr) || FolderExists(path);
}

} // namespace

bool EnsureFolderPath(const wchar_t* path)
{
    if (path == nullptr)
        return false;
    std::wstring work(path);
    std::replace(work.begin(), work.end(), L'\\', L'/');
    // Runs of separators shrink one at a time: "\alarm\\pics\" becomes "/alarm/pics" once the last
    // one is dropped below.
    for (std::size_t at = work.find(L"//"); at != std::wstring::npos; at = work.find(L"//"))
        work.erase(at, 1);
    if (work.size() > 1 && work.back() == L'/')
        work.pop_back();
    if (work.empty() || work.front() != L'/')
        return false;

    bool result = true;
    // Starts behind the root and makes the parents from the top down, since a folder cannot be
    // made before its parent. "/a/b/c.wav" makes "/a" and "/a/b".
    for (std::size_t at = work.find(L'/', 1); at != std::wstring::npos; at = work.find(L'/', at + 1)) {
        if (!MakeFolder(work.substr(0, at))) {
            result = false;
            break;
        }
    }
    const std::wstring last = work.substr(work.rfind(L'/') + 1);
    if (last.find(L'.') != std::wstring::npos)
        return result;
    return result && MakeFolder(work);
}

bool IsSoundFileName(const wchar_t* path)
{
    if (path == nullptr)
        return false;
    const std::wstring text(path);
    const std::size_t dot = text.rfind(L'.');
    std::wstring extension = dot == std::wstring::npos ? text : text.substr(dot + 1);
    if (extension.size() != 3)
        return false;
    for (wchar_t& c : extension)
        c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    return extension == L"WAV" || extension == L"MP3";
}

void SetAnsiField(char* field, std::size_t fieldBytes, std::string_view text)
{
    kavo::CopyNarrowToField(field, fieldBytes, text, CP_ACP);
}

void SetWideAsAnsiField(char* field, std::size_t fieldBytes, std::wstring_view text)
{
    kavo::CopyToNarrowField(field, fieldBytes, text, CP_ACP);
}

std::string_view FieldView(const char* field, std::size_t fieldBytes)
{
    // The search is bounded, so a field filled to its last byte is read whole. The view points
    // into the field and lives no longer than it.
    const void* end = std::memchr(field, 0, fieldBytes);
    return {field, end ? static_cast<std::size_t>(static_cast<const char*>(end) - field) : fieldBytes};
}

void SetWideField(wchar_t* field, std::size_t fieldChars, std::string_view ansi)
{
    const std::wstring wide = kavo::ToWide(ansi, CP_ACP);
    // fieldChars must be at least 1, or the subtraction wraps. One character is held back so that
    // the zero fill below leaves a terminator.
    const std::size_t count = std::min(wide.size(), fieldChars - 1);
    std::fill(field, field + fieldChars, L'\0');
    std::wmemcpy(field, wide.data(), count);
}

std::string WideFieldToAnsi(const wchar_t* field, std::size_t fieldChars)
{
    const wchar_t* end = std::find(field, field + fieldChars, L'\0');
    return kavo::ToNarrow(std::wstring_view(field, static_cast<std::size_t>(end - field)), CP_ACP);
}
