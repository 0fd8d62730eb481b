#pragma once

// The texts the program shows, as the keys its language files are looked up
// with: the captions, control texts, menu entries and strings of the compiled
// resource script, and the literals the sources hand to the translation (a
// call of `CInitLanguage::GetText` or of a one-line wrapper of it) or keep in
// tables (rows of literals, which are mostly translated where they are used).

#include <filesystem>
#include <map>
#include <set>
#include <string>

// Key -> where it was found ("dialog 140", "liveview/MenuDlg.cpp").
using TextKeyMap = std::map<std::wstring, std::string>;

TextKeyMap ResourceTextKeys();

// Literals of the system folders under `root`, their tests left out. Table
// literals listed in `notShown` (skin names, file names kept in the same
// tables) are left out.
TextKeyMap SourceTextKeys(const std::filesystem::path& root, const std::set<std::wstring>& notShown);

// The "String" section of a language file, keys lower-cased (the files are
// read without regard to case).
std::map<std::wstring, std::wstring> ReadLanguageStrings(const std::filesystem::path& file);
