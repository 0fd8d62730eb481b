#include "shell/tests/TextKeySources.h"

#include "platform/win/CodePage.h"
#include "platform/win/CString.h"
#include "platform/win/Profile.h"
#include "platform/win/ResourceTable.h"

#include <cwctype>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <vector>

namespace {

// A text worth a language entry: it holds a letter.
bool HasLetter(const std::wstring& text)
{
    for (wchar_t c : text) {
        if (std::iswalpha(c) || c > 0x2E80)
            return true;
    }
    return false;
}

void Add(TextKeyMap& keys, const wchar_t* text, const std::string& where)
{
    if (text && HasLetter(text))
        keys.emplace(text, where);
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text between the parenthesis at `open` and its partner, string and
// character literals skipped whole.
std::string Arguments(const std::string& source, std::size_t open)
{
    int depth = 0;
    for (std::size_t at = open; at < source.size(); ++at) {
        const char c = source[at];
        if (c == '"' || c == '\'') {
            for (++at; at < source.size() && source[at] != c; ++at) {
                if (source[at] == '\\')
                    ++at;
            }
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return source.substr(open + 1, at - open - 1);
        }
    }
    return {};
}

// The wide literals of a piece of source, escapes left as written (keys hold
// none but "\n", which the language files cannot hold either).
std::vector<std::wstring> WideLiterals(const std::string& text)
{
    static const std::regex literal(R"re(L"((?:[^"\\]|\\.)*)")re");
    std::vector<std::wstring> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), literal); it != std::sregex_iterator(); ++it)
        found.push_back(kavo::ToWide((*it)[1].str(), CP_UTF8));
    return found;
}

// Table literals that name files, folders, window classes or skin entries
// rather than texts.
bool NamesAThing(const std::wstring& text)
{
    static const std::wregex thing(
        LR"re([.-].*|.*\.(bmp|ini|xml|png|jpg|ico|wav|exe|txt|dat|dav|avi)$|.*[/\\_].*|Sys\w+32|Button|Static|Edit|ComboBox)re",
        std::regex::icase);
    return std::regex_match(text, thing);
}

// The names that translate everywhere: GetText, the one-line functions
// that only return its result for their one argument, and the "translate"
// callbacks handed to rules.
std::set<std::string> TranslatorNames(const std::vector<std::string>& sources)
{
    static const std::regex wrapper(
        R"re((\w+)\s*\(\s*(?:LPCTSTR|LPCWSTR|const\s+wchar_t\s*\*|const\s+CString\s*&)\s*(\w+)\s*\)\s*(?:const\s*)?\{\s*return\s+[^;{}]*GetText\(\s*\2\s*\)\s*;\s*\})re");
    std::set<std::string> names = {"GetText", "translate"};
    for (const std::string& source : sources) {
        for (auto it = std::sregex_iterator(source.begin(), source.end(), wrapper); it != std::sregex_iterator(); ++it)
            names.insert((*it)[1].str());
    }
    return names;
}

// The functions of one class (its header and sources) whose first parameter
// is a text named "key", the house's name for a language key they show.
std::set<std::string> KeyedNames(const std::string& source)
{
    static const std::regex keyed(
        R"re((\w+)\s*\(\s*(?:LPCTSTR|LPCWSTR|const\s+wchar_t\s*\*|const\s+CString\s*&)\s*key\s*[,)])re");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(source.begin(), source.end(), keyed); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1].str());
    return names;
}

// "liveview/CuriseDlgEdit.cpp" -> "liveview/CuriseDlg": a class's files
// share the stem of its header.
std::string ClassStem(const std::string& path, const std::set<std::string>& headers)
{
    std::string stem = path.substr(0, path.rfind('.'));
    while (!stem.empty() && !headers.count(stem))
        stem.pop_back();
    return stem.empty() ? path : stem;
}

} // namespace

TextKeyMap ResourceTextKeys()
{
    using namespace kavo::res;
    TextKeyMap keys;
    const ResourceTable& table = g_programResources;
    for (std::size_t d = 0; d < table.dialogCount; ++d) {
        const DialogEntry& dialog = table.dialogs[d];
        const std::string where = "dialog " + std::to_string(dialog.id);
        Add(keys, dialog.caption, where);
        for (std::size_t i = 0; i < dialog.itemCount; ++i)
            Add(keys, dialog.items[i].text, where);
    }
    for (std::size_t m = 0; m < table.menuCount; ++m) {
        const MenuResource& menu = table.menus[m];
        std::size_t at = 0;
        // The menu bar's own entries name the pop-ups the program tracks and
        // are never shown; their entries are, at every depth.
        const std::function<void(std::size_t, int)> walk = [&](std::size_t count, int depth) {
            for (std::size_t i = 0; i < count && at < menu.entryCount; ++i) {
                const MenuEntry& entry = menu.entries[at++];
                if (depth > 0)
                    Add(keys, entry.text, "menu " + std::to_string(menu.id));
                walk(entry.childCount, depth + 1);
            }
        };
        walk(menu.topCount, 0);
    }
    for (std::size_t s = 0; s < table.stringCount; ++s)
        Add(keys, table.strings[s].text, "string " + std::to_string(table.strings[s].id));
    return keys;
}

TextKeyMap SourceTextKeys(const std::filesystem::path& root, const std::set<std::wstring>& notShown)
{
    static const char* const kFolders[] = {"core",   "toolkit", "organisation", "shell",  "liveview",
                                           "alarm",  "playback", "schemes",     "tvwall", "emap"};
    std::vector<std::pair<std::string, std::string>> files;
    for (const char* folder : kFolders) {
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / folder)) {
            const std::filesystem::path& path = entry.path();
            const std::string relative = std::filesystem::relative(path, root).generic_string();
            if (relative.find("/tests/") != std::string::npos ||
                (path.extension() != ".cpp" && path.extension() != ".h"))
                continue;
            files.emplace_back(relative, ReadFile(path));
        }
    }
    std::vector<std::string> sources;
    std::set<std::string> headers;
    for (const auto& [path, text] : files) {
        sources.push_back(text);
        if (path.size() > 2 && path.compare(path.size() - 2, 2, ".h") == 0)
            headers.insert(path.substr(0, path.size() - 2));
    }
    std::map<std::string, std::set<std::string>> keyedByClass;
    for (const auto& [path, text] : files)
        keyedByClass[ClassStem(path, headers)].merge(KeyedNames(text));
    const std::set<std::string> global = TranslatorNames(sources);
    // A table row: braces holding no statement, rows of rows included.
    static const std::regex row(R"re(\{(?:[^{};]|\{[^{};]*\})*\})re");

    TextKeyMap keys;
    for (const auto& [where, source] : files) {
        std::set<std::string> names = global;
        names.insert(keyedByClass[ClassStem(where, headers)].begin(), keyedByClass[ClassStem(where, headers)].end());
        std::string alternatives;
        for (const std::string& name : names)
            alternatives += (alternatives.empty() ? "" : "|") + name;
        const std::regex call("\\b(" + alternatives + ")\\s*\\(");
        for (auto it = std::sregex_iterator(source.begin(), source.end(), call); it != std::sregex_iterator(); ++it) {
            const std::string arguments =
                Arguments(source, static_cast<std::size_t>(it->position() + it->length() - 1));
            for (const std::wstring& text : WideLiterals(arguments)) {
                if (!NamesAThing(text))
                    Add(keys, text.c_str(), where);
            }
        }
        // Tables are often translated by another file than the one that
        // holds them, so every table row counts.
        for (auto it = std::sregex_iterator(source.begin(), source.end(), row); it != std::sregex_iterator(); ++it) {
            for (const std::wstring& text : WideLiterals(it->str())) {
                if (!NamesAThing(text) && !notShown.count(text))
                    Add(keys, text.c_str(), where);
            }
        }
    }
    return keys;
}

std::map<std::wstring, std::wstring> ReadLanguageStrings(const std::filesystem::path& file)
{
    std::vector<wchar_t> buffer(1 << 20);
    GetPrivateProfileSectionW(L"String", buffer.data(), static_cast<DWORD>(buffer.size()),
                              CString(file.string().c_str()));
    std::map<std::wstring, std::wstring> strings;
    for (const wchar_t* line = buffer.data(); *line; line += std::wcslen(line) + 1) {
        std::wstring entry(line);
        const std::size_t equals = entry.find(L'=');
        if (equals == std::wstring::npos)
            continue;
        std::wstring key = entry.substr(0, equals);
        for (wchar_t& c : key)
            c = static_cast<wchar_t>(std::towlower(c));
        strings.emplace(key, entry.substr(equals + 1));
    }
    return strings;
}
