#pragma once

#include "platform/win/CString.h"

#include <string>
#include <vector>

// Whether a language file can be used as a whole. A file that is there but
// damaged (cut short, mangled by hand, planted) is no language: the program
// runs in English rather than in a mix of both.
enum class LanguageFileFault
{
    None,
    // Nothing stands at its name.
    Missing,
    // A folder, a pipe or a dangling link stands at its name.
    NotAFile,
    // A file that could not be read (its rights, its size).
    Unreadable,
    // A line holds control characters: no text file.
    ControlCharacters,
    // A line of the "String" section is no text with its translation: it has
    // no "=" or nothing before it (a line cut short or mangled).
    LineWithoutText,
    // The "String" section translates nothing.
    NoText,
};

struct tagLanguageFileCheck
{
    LanguageFileFault fault = LanguageFileFault::None;
    // The line that shows it, counted from 1; 0 for a fault of the whole file.
    int line = 0;
    // That line as it stands, cut to kShownLineChars.
    CString lineText;
    // Why the file could not be read.
    std::string problem;

    static constexpr int kShownLineChars = 60;
};

// The lines of a file judged (the file's first line first).
tagLanguageFileCheck CheckLanguageLines(const std::vector<std::wstring>& lines);
// The file at its path judged; a file that cannot be read is judged by why.
tagLanguageFileCheck CheckLanguageFile(const CString& file);
