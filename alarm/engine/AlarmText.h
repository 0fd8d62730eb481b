#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

// The shared routines of the alarm code: text between records and wide
// strings, the folders of an alarm file, and the sound-file name check.

// Both converters fill a buffer of this many units, always terminated.
constexpr std::size_t kAlarmTextBuffer = 1024;

// From the ANSI code page into buffer (kAlarmTextBuffer characters); returns buffer.
wchar_t* AnsiToWide(const char* text, wchar_t* buffer);
// Into buffer (kAlarmTextBuffer bytes) as UTF-8 when utf8 is set, else in the
// ANSI code page, cut at a character boundary; returns buffer.
char* WideToNarrow(const wchar_t* text, char* buffer, bool utf8);

// Creates every missing folder of an absolute path ("/" or "\" separators).
// The last part names a file when it holds a dot, else it is a folder too.
// A relative path is refused and nothing is created.
bool EnsureFolderPath(const wchar_t* path);

// ".wav" or ".mp3" in any case; a text without a dot is taken whole.
bool IsSoundFileName(const wchar_t* path);

// Narrow fields of the records: the text cut at a character boundary and
// terminated inside the field.
void SetAnsiField(char* field, std::size_t fieldBytes, std::string_view text);
void SetWideAsAnsiField(char* field, std::size_t fieldBytes, std::wstring_view text);
// A field read up to its terminator or its end.
std::string_view FieldView(const char* field, std::size_t fieldBytes);
// A wide name field from ANSI text, cut to the field.
void SetWideField(wchar_t* field, std::size_t fieldChars, std::string_view ansi);
std::string WideFieldToAnsi(const wchar_t* field, std::size_t fieldChars);

// The text's bytes as they stand, at most one short of the field, the rest
// zeroed: ids and names copied between records, not cut at a character
// boundary. A null text leaves the field empty.
template <std::size_t N>
void CopyField(char (&field)[N], const char* text)
{
    std::memset(field, 0, N);
    if (text)
        std::memcpy(field, text, strnlen(text, N - 1));
}
