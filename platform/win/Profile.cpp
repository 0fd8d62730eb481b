/*
 * Serves ini reads and writes from parsed files held in a cache by path. A read takes g_mutex,
 * gets the file from Load, finds the section and key through maps of lower-cased names, and copies
 * the result into the caller's buffer. A write checks its arguments first, then edits a private
 * copy of the loaded file, rebuilds its positions with Index and passes it to Save, which replaces
 * the file and caches the copy. The index holds line numbers, so lines must not be added or
 * removed without running Index before the next lookup. ReadProfileLines stands apart: it parses
 * afresh and touches neither lock nor cache.
 */
#include "platform/win/Profile.h"

#include "platform/win/AtomicFile.h"
#include "platform/win/CString.h"
#include "platform/win/CodePage.h"
#include "platform/win/DamagedFile.h"
#include "platform/win/FileApi.h"
#include "platform/win/InputLimits.h"
#include "platform/win/RegularFile.h"
#include "platform/win/WinError.h"

#include <sys/stat.h>

#include <cstdio>
#include <cwctype>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// Chosen by Parse from the byte-order mark; a file without one, or a file not yet created, counts
// as Ansi. Serialise writes the same mark back.
enum class CEncoding { Ansi, Utf8Bom, Utf16 };

// One line as stored (bytes without the line end) and as text. A line that
// is not changed is written back byte for byte, so bytes the code page cannot
// decode are never lost by a write elsewhere in the file.
struct CLine
{
    // Empty for a line made by NewLine until Save has encoded and stored it.
    std::string raw;
    std::wstring text;
    // Tells Serialise to encode text instead of copying raw.
    bool changed = false;
};

// Positions into CIniFile::lines. They hold until a line is inserted or erased; after that Index
// has to rebuild them.
struct CSection
{
    std::wstring name;
    std::size_t header = 0;
    std::size_t end = 0; // one past the section's last line
    // First occurrence of each key in file order, because the unordered map below cannot list keys
    // in the order they stand.
    std::vector<std::size_t> keyLines;
    std::unordered_map<std::wstring, std::size_t> keys; // folded key -> line, first wins
};

// The lines are the data; sections and byName are derived from them by Index. The maps store
// positions rather than pointers, so a plain copy of the struct has a valid index of its own.
struct CIniFile
{
    std::vector<CLine> lines;
    CEncoding encoding = CEncoding::Ansi;
    // Decided by the first line end in the file. A new file, or one with no line end at all, keeps
    // this default.
    bool crlf = true;
    std::vector<CSection> sections;
    // A second section of the same name stays in sections, and so in the list of names, but a
    // lookup by name does not reach it.
    std::unordered_map<std::wstring, std::size_t> byName; // folded name -> section, first wins
};

// What the file looked like on disk when it was parsed or saved. Load compares all four marks; a
// file replaced by a rename normally shows up by its inode even if size and time agree.
struct CCacheEntry
{
    // An inode number is unique within one device only, so both are compared.
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    std::shared_ptr<CIniFile> file;
};

// Guards g_cache, g_refused and the parsed files the cache shares out. Load and Save expect the
// caller to hold it. It is not recursive, so a function that calls another locking one must not
// hold it.
std::mutex g_mutex;
std::map<std::string, CCacheEntry> g_cache;

std::wstring Trim(const std::wstring& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && std::iswspace(static_cast<wint_t>(s[b])))
        ++b;
    // Stops at b, so text of nothing but blanks gives an empty string.
    while (e > b && std::iswspace(static_cast<wint_t>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

// Used both when Index fills the maps and when a name is looked up. The two sides must fold alike,
// or stored names would no longer be found.
std::wstring Fold(const std::wstring& s)
{
    return CString(s).MakeLower().ToStd();
}

// Expects trimmed text. Blank lines count as comments too, so they never become keys.
bool IsComment(const std::wstring& trimmed)
{
    return trimmed.empty() || trimmed[0] == L';';
}

bool IsSectionHeader(const std::wstring& trimmed)
{
    return !trimmed.empty() && trimmed[0] == L'[';
}

std::wstring SectionName(const std::wstring& trimmed)
{
    // Text after the bracket is ignored: "[ Alarm ] x" gives "Alarm". Without a closing bracket
    // the rest of the line is the name.
    const std::size_t close = trimmed.find(L']');
    return Trim(trimmed.substr(1, close == std::wstring::npos ? std::wstring::npos : close - 1));
}

// Key and value of a key line; the value is empty when there is no "=".
void SplitKey(const std::wstring& trimmed, std::wstring& key, std::wstring& value)
{
    // Only the first "=" separates, so "a=b=c" gives key "a" and value "b=c".
    const std::size_t eq = trimmed.find(L'=');
    key = Trim(trimmed.substr(0, eq));
    value = eq == std::wstring::npos ? std::wstring() : Trim(trimmed.substr(eq + 1));
}

// Rebuilds the sections and both kinds of map from the lines in one pass. Lines ahead of the first
// header belong to no section: they cannot be looked up, but stay in the file.
void Index(CIniFile& ini)
{
    ini.sections.clear();
    ini.byName.clear();
    for (std::size_t i = 0; i < ini.lines.size(); ++i) {
        const std::wstring trimmed = Trim(ini.lines[i].text);
        if (IsSectionHeader(trimmed)) {
            // A section ends where the next header stands; the last one is closed after the loop.
            if (!ini.sections.empty())
                ini.sections.back().end = i;
            CSection section;
            section.name = SectionName(trimmed);
            section.header = i;
            // emplace leaves an existing entry alone, which is what makes the first section of a
            // name win. The size is taken before the push, so it is the position the new section
            // gets.
            ini.byName.emplace(Fold(section.name), ini.sections.size());
            ini.sections.push_back(std::move(section));
        } else if (!IsComment(trimmed) && !ini.sections.empty()) {
            std::wstring key, value;
            SplitKey(trimmed, key, value);
            CSection& section = ini.sections.back();
            // A repeated key is neither mapped nor listed, though its line is kept.
            if (section.keys.emplace(Fold(key), i).second)
                section.keyLines.push_back(i);
        }
    }
    if (!ini.sections.empty())
        ini.sections.back().end = ini.lines.size();
}

// Splits the bytes into lines before decoding them, so that each line keeps its exact bytes in
// raw.
std::shared_ptr<CIniFile> Parse(const std::string& bytes)
{
    auto ini = std::make_shared<CIniFile>();
    std::size_t start = 0;
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        ini->encoding = CEncoding::Utf16;
        start = 2;
    } else if (bytes.size() >= 3 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        ini->encoding = CEncoding::Utf8Bom;
        start = 3;
    }
    const std::size_t unit = ini->encoding == CEncoding::Utf16 ? 2 : 1;
    // In UTF-16 both bytes must match: U+010A is stored as 0A 01 and is not a line end, while 0A
    // 00 is. The loop's bound keeps the second byte inside the string.
    auto isUnit = [&](std::size_t at, char c) {
        return bytes[at] == c && (unit == 1 || bytes[at + 1] == 0);
    };
    bool sawLineEnd = false;
    std::size_t lineStart = start;
    for (std::size_t at = start; at + unit <= bytes.size(); at += unit) {
        if (!isUnit(at, '\n'))
            continue;
        std::size_t lineEnd = at;
        // The look-back stays within the current line, so an empty line does not reach into the
        // line end before it.
        if (lineEnd >= lineStart + unit && isUnit(lineEnd - unit, '\r'))
            lineEnd -= unit;
        if (!sawLineEnd) {
            ini->crlf = lineEnd != at;
            sawLineEnd = true;
        }
        ini->lines.push_back(CLine{bytes.substr(lineStart, lineEnd - lineStart), {}, false});
        lineStart = at + unit;
    }
    // A last line without a line end is still a line. After a final line end nothing is left, so
    // "a\n" is one line, not two.
    if (lineStart < bytes.size())
        ini->lines.push_back(CLine{bytes.substr(lineStart), {}, false});
    for (CLine& line : ini->lines) {
        if (ini->encoding == CEncoding::Utf16)
            line.text = kavo::Utf16LeToWide(line.raw);
        else
            line.text = kavo::ToWide(line.raw, ini->encoding == CEncoding::Utf8Bom ? CP_UTF8 : CP_ACP);
    }
    Index(*ini);
    return ini;
}

std::string EncodeLine(const std::wstring& text, CEncoding encoding)
{
    if (encoding == CEncoding::Utf16)
        return kavo::WideToUtf16Le(text);
    return kavo::ToNarrow(text, encoding == CEncoding::Utf8Bom ? CP_UTF8 : CP_ACP);
}

// Each line gets the file's one kind of line end. A write therefore unifies mixed ends and adds
// one after a last line that had none.
std::string Serialise(const CIniFile& ini)
{
    std::string out;
    std::string eol = ini.crlf ? "\r\n" : "\n";
    if (ini.encoding == CEncoding::Utf16) {
        out = "\xFF\xFE";
        eol = kavo::WideToUtf16Le(ini.crlf ? L"\r\n" : L"\n");
    } else if (ini.encoding == CEncoding::Utf8Bom) {
        out = "\xEF\xBB\xBF";
    }
    for (const CLine& line : ini.lines) {
        out += line.changed ? EncodeLine(line.text, ini.encoding) : line.raw;
        out += eol;
    }
    return out;
}

// Spellings such as "a/./b.ini" and "a/b.ini" share one cache entry. The work is on the text
// alone, so links are not resolved. Callers check for a null name first.
std::string PathKey(LPCWSTR fileName)
{
    return kavo::NativePath(fileName).lexically_normal().string();
}

// No settings or language file holds control characters other than tabs
// and line ends: a file that does was damaged (or is no text at all).
bool LooksDamaged(const CIniFile& ini)
{
    for (const CLine& line : ini.lines) {
        for (const wchar_t c : line.text) {
            if ((c < 0x20 && c != L'\t' && c != L'\r' && c != L'\n') || c == 0x7F)
                return true;
        }
    }
    return false;
}

// Files refused for their size, each named once on stderr.
std::set<std::string> g_refused;

// The parsed file, read again when it changed on disk; null when missing or
// refused. A file above the text-file limit is refused (refused set, error
// ERROR_FILE_TOO_LARGE) rather than read whole, and is never written over.
std::shared_ptr<CIniFile> Load(const std::string& path, bool* refused = nullptr)
{
    // Taken before the read and stored with the parse: if another writer changes the file in
    // between, the old marks no longer match and the next call reads again.
    struct stat st{};
    if (kavo::StatForReading(path, st) != 0 || !S_ISREG(st.st_mode)) {
        g_cache.erase(path);
        // A folder or a pipe where the file should be: read as missing, and
        // the user told once.
        if (kavo::IsOtherThanRegularFile(path))
            kavo::KeepDamagedCopy(path);
        return nullptr;
    }
    if (static_cast<std::uintmax_t>(st.st_size) > kavo::kMaxTextFileBytes) {
        g_cache.erase(path);
        if (g_refused.insert(path).second) {
            std::fprintf(stderr, "%s: %lld bytes, more than the %llu a settings or language file may have; not read\n",
                         path.c_str(), static_cast<long long>(st.st_size),
                         static_cast<unsigned long long>(kavo::kMaxTextFileBytes));
            // Kept aside and told as a damaged file is: the user learns why
            // the settings are the defaults.
            kavo::KeepDamagedCopy(path);
        }
        // Outside the once-only block, so each refused call reports the error and the flag, not
        // just the first. The writers need the flag to tell a refused file from a missing one,
        // which they would create.
        SetLastError(ERROR_FILE_TOO_LARGE);
        if (refused)
            *refused = true;
        return nullptr;
    }
    auto it = g_cache.find(path);
    if (it != g_cache.end() && it->second.device == st.st_dev && it->second.inode == st.st_ino &&
        it->second.size == st.st_size && it->second.modified.tv_sec == st.st_mtim.tv_sec &&
        it->second.modified.tv_nsec == st.st_mtim.tv_nsec)
        return it->second.file;
    std::string bytes;
    // The limit is given again because the file can have grown since its size was checked.
    if (!kavo::ReadRegularFile(path, bytes, kavo::kMaxTextFileBytes)) {
        g_cache.erase(path);
        return nullptr;
    }
    auto file = Parse(bytes);
    // Read as well as it can be, and kept aside (the user told once); its
    // bytes stay where they are unless a setting is written.
    if (LooksDamaged(*file))
        kavo::KeepDamagedCopy(path);
    g_cache[path] = CCacheEntry{st.st_dev, st.st_ino, st.st_size, st.st_mtim, file};
    return file;
}

bool Save(const std::string& path, const std::shared_ptr<CIniFile>& ini)
{
    std::string error;
    // A file its owner made read-only is not written over, as on Windows:
    // the rename beside it would replace it all the same.
    struct stat before{};
    // lstat does not follow a link, so this looks at the name itself. A file that does not exist
    // yet fails the call and goes on to be created.
    if (lstat(path.c_str(), &before) == 0 && S_ISREG(before.st_mode) && !(before.st_mode & S_IWUSR)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // The writer's last error stands (ERROR_DISK_FULL for a full disk).
    if (!kavo::CAtomicFile::Write(path, Serialise(*ini), &error)) {
        // The next call then takes its state from the disk instead of the cache.
        g_cache.erase(path);
        return false;
    }
    // The new lines now have stored bytes like the others, so a later write copies them and does
    // not encode them again.
    for (CLine& line : ini->lines) {
        if (line.changed) {
            line.raw = EncodeLine(line.text, ini->encoding);
            line.changed = false;
        }
    }
    // The marks must be those of the file just written; with them the next Load finds the saved
    // copy in the cache and need not parse again.
    struct stat st{};
    if (kavo::StatForReading(path, st) == 0)
        g_cache[path] = CCacheEntry{st.st_dev, st.st_ino, st.st_size, st.st_mtim, ini};
    else
        g_cache.erase(path);
    return true;
}

std::wstring Unquote(const std::wstring& value)
{
    // Both ends must be the same quote and two characters long at least, so a lone quote or a
    // mixed pair stays. Blanks inside the quotes survive: the outer ones were trimmed before.
    if (value.size() >= 2 && (value.front() == L'"' || value.front() == L'\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

DWORD CopyValue(const std::wstring& value, LPWSTR buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    // One place is kept for the zero: "hello" into a buffer of 4 becomes "hel" and 3 is returned.
    const std::size_t n = std::min<std::size_t>(value.size(), size - 1);
    std::wmemcpy(buffer, value.data(), n);
    buffer[n] = 0;
    return static_cast<DWORD>(n);
}

// Zero-separated list ended by a second zero. A list that does not fit is
// cut as Windows cuts it: the last item that fits only in part is cut, the
// buffer ends with two zeros and size-2 is returned.
DWORD CopyList(const std::vector<std::wstring>& items, LPWSTR buffer, DWORD size)
{
    if (!buffer || size == 0)
        return 0;
    if (size == 1) {
        buffer[0] = 0;
        return 0;
    }
    std::size_t used = 0;
    for (const std::wstring& item : items) {
        // Each item needs its own zero and the list one more. With size 8, "abc" takes 4 places;
        // "defg" would need 5 more where 3 are left, so "de" is copied, two zeros follow and 6 is
        // returned.
        if (used + item.size() + 1 > size - 1) {
            // The items before may already fill size-1 characters: then
            // nothing of this one fits.
            const std::size_t room = used < size - 2 ? size - 2 - used : 0;
            std::wmemcpy(buffer + used, item.data(), std::min(room, item.size()));
            buffer[size - 2] = 0;
            buffer[size - 1] = 0;
            return size - 2;
        }
        std::wmemcpy(buffer + used, item.data(), item.size());
        used += item.size();
        buffer[used++] = 0;
    }
    buffer[used] = 0;
    return static_cast<DWORD>(used == 0 ? 0 : used);
}

// The pointer goes into ini.sections and stays good until Index runs again; changing lines alone
// does not invalidate it, though its positions may be out of date.
const CSection* FindSection(const CIniFile& ini, const std::wstring& name)
{
    const auto it = ini.byName.find(Fold(Trim(name)));
    return it == ini.byName.end() ? nullptr : &ini.sections[it->second];
}

// Nothing for a missing key, an empty string for a key without a value, so the caller uses its
// default for the first only. Quotes are still on the value.
std::optional<std::wstring> FindValue(const CIniFile& ini, const CSection& section, const std::wstring& key)
{
    const auto it = section.keys.find(Fold(Trim(key)));
    if (it == section.keys.end())
        return std::nullopt;
    std::wstring name, value;
    SplitKey(Trim(ini.lines[it->second].text), name, value);
    return value;
}

bool BreaksLines(LPCWSTR text)
{
    // Null passes as harmless, because a null key or value has a meaning of its own in the write
    // functions.
    return text && std::wcspbrk(text, L"\r\n") != nullptr;
}

CLine NewLine(const std::wstring& text)
{
    // Marked as changed because there are no stored bytes to copy.
    return CLine{{}, text, true};
}

// The layer's copy: change it, then save; the cached copy stays untouched
// until the save succeeded.
std::shared_ptr<CIniFile> Copy(const std::shared_ptr<CIniFile>& file)
{
    // For a missing file this is an empty one with the default encoding and line end.
    return file ? std::make_shared<CIniFile>(*file) : std::make_shared<CIniFile>();
}

} // namespace

DWORD GetPrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR defaultValue, LPWSTR buffer, DWORD size,
                               LPCWSTR fileName)
{
    std::wstring fallback = defaultValue ? defaultValue : L"";
    // Only spaces at the end of the default are dropped, not tabs or leading blanks.
    while (!fallback.empty() && fallback.back() == L' ')
        fallback.pop_back();
    if (!fileName || !*fileName)
        return CopyValue(fallback, buffer, size);
    // Held until the result is copied, since ini may be the object the cache shares.
    std::lock_guard lock(g_mutex);
    const auto ini = Load(PathKey(fileName));
    if (!section) {
        std::vector<std::wstring> names;
        if (ini)
            for (const CSection& s : ini->sections)
                names.push_back(s.name);
        return CopyList(names, buffer, size);
    }
    const CSection* found = ini ? FindSection(*ini, section) : nullptr;
    if (!key) {
        std::vector<std::wstring> keys;
        if (found)
            for (std::size_t line : found->keyLines) {
                std::wstring name, value;
                SplitKey(Trim(ini->lines[line].text), name, value);
                keys.push_back(name);
            }
        return CopyList(keys, buffer, size);
    }
    // Quotes come off here, for a single value; GetPrivateProfileSectionW returns them as they
    // stand.
    if (found)
        if (const auto value = FindValue(*ini, *found, key))
            return CopyValue(Unquote(*value), buffer, size);
    if (!ini)
        SetLastError(ERROR_FILE_NOT_FOUND);
    return CopyValue(fallback, buffer, size);
}

UINT GetPrivateProfileIntW(LPCWSTR section, LPCWSTR key, INT defaultValue, LPCWSTR fileName)
{
    // Room for 63 characters; a longer value is cut before it is read as a number.
    wchar_t buffer[64];
    // Takes no lock itself, as the call does. With an empty default, a missing key and an empty
    // value both give 0 here.
    if (GetPrivateProfileStringW(section, key, L"", buffer, 64, fileName) == 0)
        return static_cast<UINT>(defaultValue);
    const wchar_t* p = buffer;
    while (std::iswspace(static_cast<wint_t>(*p)))
        ++p;
    bool negative = false;
    if (*p == L'-' || *p == L'+')
        negative = *p++ == L'-';
    int base = 10;
    if (p[0] == L'0' && (p[1] == L'x' || p[1] == L'X')) {
        base = 16;
        p += 2;
    }
    unsigned long long value = 0;
    for (; *p; ++p) {
        int digit = -1;
        if (*p >= L'0' && *p <= L'9')
            digit = *p - L'0';
        else if (base == 16 && *p >= L'a' && *p <= L'f')
            digit = *p - L'a' + 10;
        else if (base == 16 && *p >= L'A' && *p <= L'F')
            digit = *p - L'A' + 10;
        // The first character that is no digit ends the number: "12px" gives 12, "px" gives 0, and
        // "0x1F" gives 1 * 16 + 15 = 31.
        if (digit < 0)
            break;
        // Keeps the low 32 bits at each step, so a long row of digits wraps instead of
        // overflowing: 4294967297 gives 1.
        value = (value * static_cast<unsigned>(base) + static_cast<unsigned>(digit)) & 0xFFFFFFFFULL;
    }
    const auto result = static_cast<UINT>(value);
    // Negation in unsigned arithmetic is well defined; "-5" gives 4294967291, which is -5 again
    // once cast to INT.
    return negative ? 0u - result : result;
}

DWORD GetPrivateProfileSectionW(LPCWSTR section, LPWSTR buffer, DWORD size, LPCWSTR fileName)
{
    if (!section || !fileName)
        return CopyList({}, buffer, size);
    std::lock_guard lock(g_mutex);
    const auto ini = Load(PathKey(fileName));
    const CSection* found = ini ? FindSection(*ini, section) : nullptr;
    std::vector<std::wstring> lines;
    // Walks the lines rather than the key map, so repeated keys are all returned, in file order.
    if (found)
        for (std::size_t i = found->header + 1; i < found->end; ++i) {
            const std::wstring trimmed = Trim(ini->lines[i].text);
            if (IsComment(trimmed))
                continue;
            std::wstring name, value;
            SplitKey(trimmed, name, value);
            // Rebuilt from the trimmed parts: "a = 1" is returned as "a=1", and a line without "="
            // as its name alone.
            lines.push_back(trimmed.find(L'=') == std::wstring::npos ? name : name + L"=" + value);
        }
    return CopyList(lines, buffer, size);
}

DWORD GetPrivateProfileSectionNamesW(LPWSTR buffer, DWORD size, LPCWSTR fileName)
{
    return GetPrivateProfileStringW(nullptr, nullptr, nullptr, buffer, size, fileName);
}

BOOL WritePrivateProfileStringW(LPCWSTR section, LPCWSTR key, LPCWSTR value, LPCWSTR fileName)
{
    if (!section && !key && !value)
        return TRUE; // flush: every write is on the disk or on its way there
    // Checked before the lock and the load, so a bad argument touches no file. A key starting with
    // "[" or ";" would be read back as a header or a comment.
    if (!section || !fileName || !*fileName || BreaksLines(section) || BreaksLines(key) || BreaksLines(value) ||
        std::wcschr(section, L']') || (key && (std::wcschr(key, L'=') || Trim(key).empty() || key[0] == L'[' ||
                                               key[0] == L';'))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::lock_guard lock(g_mutex);
    const std::string path = PathKey(fileName);
    bool refused = false;
    const auto current = Load(path, &refused);
    // Load has already set the error. Going on would replace the oversized file with a nearly
    // empty one.
    if (refused)
        return FALSE;
    auto ini = Copy(current);
    const CSection* found = FindSection(*ini, section);
    if (!key) {
        // Deleting what is not there succeeds without a write, here and for a key below.
        if (!found)
            return TRUE;
        // The header goes with everything up to the next header, comments included.
        ini->lines.erase(ini->lines.begin() + static_cast<std::ptrdiff_t>(found->header),
                         ini->lines.begin() + static_cast<std::ptrdiff_t>(found->end));
    } else if (!value) {
        if (!found)
            return TRUE;
        const auto it = found->keys.find(Fold(Trim(key)));
        if (it == found->keys.end())
            return TRUE;
        ini->lines.erase(ini->lines.begin() + static_cast<std::ptrdiff_t>(it->second));
    } else {
        const std::wstring line = Trim(key) + L"=" + value;
        if (!found) {
            ini->lines.push_back(NewLine(L"[" + Trim(section) + L"]"));
            ini->lines.push_back(NewLine(line));
        } else if (const auto it = found->keys.find(Fold(Trim(key))); it != found->keys.end()) {
            std::wstring name, old;
            SplitKey(Trim(ini->lines[it->second].text), name, old);
            // A value written as it already stands leaves the file alone: a
            // write syncs the disk, which can take tens of milliseconds.
            if (ini->lines[it->second].text == name + L"=" + value)
                return TRUE;
            // Keeps the key as the file spells it: writing "volume" with 5 over "Volume=3" gives
            // "Volume=5".
            ini->lines[it->second] = NewLine(name + L"=" + value);
        } else {
            // Steps back over blank lines so the new key joins the others and the gap before the
            // next section remains. With the header at 0, "a=1" at 1, a blank at 2 and end 3, the
            // key goes in at 2. The header itself is never passed.
            std::size_t at = found->end;
            while (at > found->header + 1 && Trim(ini->lines[at - 1].text).empty())
                --at;
            ini->lines.insert(ini->lines.begin() + static_cast<std::ptrdiff_t>(at), NewLine(line));
        }
    }
    // Line numbers may have shifted, and Save puts this very object into the cache, where later
    // reads rely on its index.
    Index(*ini);
    return Save(path, ini) ? TRUE : FALSE;
}

BOOL WritePrivateProfileSectionW(LPCWSTR section, LPCWSTR lines, LPCWSTR fileName)
{
    if (!section || !fileName || BreaksLines(section) || std::wcschr(section, L']')) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::vector<std::wstring> entries;
    // An empty string ends the list. Null or an empty list gives no entries, which leaves the
    // section with its header only.
    for (const wchar_t* p = lines; p && *p; p += std::wcslen(p) + 1) {
        if (BreaksLines(p)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        // Gathered in full before the file is loaded, so one bad entry rejects the whole call.
        entries.emplace_back(p);
    }
    std::lock_guard lock(g_mutex);
    const std::string path = PathKey(fileName);
    bool refused = false;
    const auto current = Load(path, &refused);
    if (refused)
        return FALSE;
    auto ini = Copy(current);
    const CSection* found = FindSection(*ini, section);
    std::size_t at = ini->lines.size();
    if (found) {
        // The header line stays as it is; the lines after it, comments included, are removed.
        at = found->header + 1;
        ini->lines.erase(ini->lines.begin() + static_cast<std::ptrdiff_t>(at),
                         ini->lines.begin() + static_cast<std::ptrdiff_t>(found->end));
    } else {
        ini->lines.push_back(NewLine(L"[" + Trim(section) + L"]"));
        at = ini->lines.size();
    }
    // Advancing at with each insert keeps the entries in the order given.
    for (const std::wstring& entry : entries)
        ini->lines.insert(ini->lines.begin() + static_cast<std::ptrdiff_t>(at++), NewLine(entry));
    Index(*ini);
    return Save(path, ini) ? TRUE : FALSE;
}

namespace kavo {

// Clears the parsed files only. g_refused stays, so a file already reported for its size is not
// reported again.
void FlushProfileCache()
{
    std::lock_guard lock(g_mutex);
    g_cache.clear();
}

bool ReadProfileLines(LPCWSTR fileName, std::vector<std::wstring>& lines, std::string* problem)
{
    // Emptied first, so a failed call leaves no lines from an earlier one.
    lines.clear();
    std::string bytes;
    if (!fileName || !ReadRegularFile(NativePath(fileName), bytes, kMaxTextFileBytes, problem))
        return false;
    // This parse belongs to the call alone, so its text can be moved out and no lock is needed.
    const std::shared_ptr<CIniFile> ini = Parse(bytes);
    for (CLine& line : ini->lines)
        lines.push_back(std::move(line.text));
    return true;
}

} // namespace kavo
