/*
 * Chooses the client's language and translates texts by looking them up in that language's ini
 * file. InitFromConfig sets section, folder and language in that order, and falls back to English
 * when the chosen file is unusable. GetText then serves lookups from a cache that is emptied when
 * the file's path, size or time changes. m_mutex guards the members and is released around file
 * reads, so GetText checks afterwards that its result still belongs to the current cache. Files
 * found unusable at the start wait in m_unusable until SetAsideUnusableFiles collects them.
 */
#include "core/language/InitLanguage.h"

#include "core/language/StoreFailure.h"
#include "platform/win/Clock.h"
#include "platform/win/FileApi.h"
#include "platform/win/Profile.h"
#include "platform/win/ToolkitLanguage.h"
#include "platform/win/WinCrt.h"
#include "platform/win/WinError.h"

#include <iterator>
#include <utility>

namespace {

// Language codes 1..8; the names are file names too ("spanish" included).
constexpr LPCTSTR kLanguageNames[] = {
    L"Chinese", L"English", L"Italian", L"Turkish", L"spanish", L"Chinese_Traditional", L"Portuguese", L"Poland",
};

// The toolkit's catalogue of each language (its message-box buttons and file
// dialogs); English needs none.
constexpr LPCTSTR kToolkitLocales[] = {
    L"zh_CN", L"", L"it_IT", L"tr_TR", L"es_ES", L"zh_TW", L"pt_BR", L"pl_PL",
};
// ToolkitLocaleOf uses one index for both tables, so a language added to one needs its entry in
// the other at the same place.
static_assert(std::size(kToolkitLocales) == std::size(kLanguageNames));

// The toolkit's locale of a language name: empty for English and for names
// outside the table.
LPCTSTR ToolkitLocaleOf(const CString& name)
{
    for (std::size_t i = 0; i < std::size(kLanguageNames); ++i) {
        if (name.CompareNoCase(kLanguageNames[i]) == 0)
            return kToolkitLocales[i];
    }
    return L"";
}

constexpr LPCTSTR kConfigFile = L"KSoft_Config.ini";
constexpr LPCTSTR kSolutionKey = L"Solution";

// The names tried, in turn, for a language file moved aside.
constexpr int kAsideNames = 100;

// Moves an unusable file to the first free aside name; a name taken is never
// replaced.
void MoveAside(tagUnusableLanguageFile& unusable)
{
    // Italian.ini is tried as Italian.ini.bad, then Italian.ini.bad(2), and so on up to (100).
    for (int n = 1; n <= kAsideNames; ++n) {
        CString aside = unusable.file + L".bad";
        if (n > 1)
            aside.AppendFormat(L"(%d)", n);
        // Without the replace flag the move fails on an existing target, which is what keeps
        // earlier aside files.
        if (MoveFileExW(unusable.file, aside, 0)) {
            unusable.keptAs = aside;
            return;
        }
        // Only a taken name is worth another try; other errors end the loop and are reported
        // through moveError.
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    unusable.moveError = WriteFailureOf(unusable.file).why;
}

CInitLanguage* g_language = nullptr;
std::mutex g_instanceMutex;

} // namespace

CInitLanguage* CInitLanguage::GetInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    if (!g_language)
        g_language = new CInitLanguage;
    return g_language;
}

// Pointers from GetInstance are not counted, so none may be in use when this runs. A later
// GetInstance starts again with a fresh object that needs its folder and language set.
void CInitLanguage::DeleteInstance()
{
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    delete g_language;
    g_language = nullptr;
    kavo::win::SetToolkitLanguage(nullptr);
}

LPCTSTR CInitLanguage::LanguageNameOf(int code)
{
    if (code < 1 || code > static_cast<int>(std::size(kLanguageNames)))
        return nullptr;
    return kLanguageNames[code - 1];
}

void CInitLanguage::SetSectionName(LPCTSTR section)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sectionName = section ? section : L"";
}

int CInitLanguage::Init(LPCTSTR baseFolder)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_baseFolder = baseFolder ? baseFolder : L"";
    // The folder is joined on directly, so baseFolder has to end with a separator.
    m_languageFile.Format(L"%sLanguage/%s.ini", m_baseFolder.GetString(), m_languageName.GetString());
    return 1;
}

CString CInitLanguage::ReadSolution() const
{
    CString base;
    CString section;
    {
        // Both values are copied under one lock so that they belong together, and the file is read
        // after it is released.
        std::lock_guard<std::mutex> lock(m_mutex);
        base = m_baseFolder;
        section = m_sectionName;
    }
    wchar_t value[256] = {};
    const CString config = base + kConfigFile;
    GetPrivateProfileStringW(section, kSolutionKey, L"", value, 256, config);
    return CString(value);
}

int CInitLanguage::SetLanguage(int code)
{
    CString name;
    // Codes outside 1..8 take the name from the configuration instead. In InitFromConfig a
    // Solution of "3" gives Italian, while a name such as "Turkish" converts to 0 and is read
    // again here as a name.
    if (LPCTSTR known = LanguageNameOf(code))
        name = known;
    else {
        name = ReadSolution();
        if (name.IsEmpty())
            name = L"English";
    }
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Name and path change under one lock, so other threads never see the new name with the
        // old file.
        m_languageName = name;
        m_languageFile.Format(L"%sLanguage/%s.ini", m_baseFolder.GetString(), m_languageName.GetString());
    }
    kavo::win::SetToolkitLanguage(ToolkitLocaleOf(name));
    return 1;
}



int CInitLanguage::GetLanguageIndex() const
{
    const CString name = GetLanguageName();
    for (int code = 1; code <= static_cast<int>(std::size(kLanguageNames)); ++code) {
        if (name.CompareNoCase(kLanguageNames[code - 1]) == 0)
            return code;
    }
    // A configured name outside the table also reports 1, so this result alone does not prove that
    // Chinese is set.
    return 1;
}

CString CInitLanguage::GetLanguageName() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_languageName;
}

// One look at the file (every lookup makes it): its size and time together.
CInitLanguage::tagFileStamp CInitLanguage::StampOf(const CString& file)
{
    tagFileStamp stamp;
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(file, GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return stamp;
    stamp.exists = true;
    // The high half is widened before the shift; shifting a 32-bit value by 32 would be undefined.
    stamp.size = (static_cast<std::uintmax_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    stamp.modified = (static_cast<std::int64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                     data.ftLastWriteTime.dwLowDateTime;
    return stamp;
}

CString CInitLanguage::GetText(LPCTSTR key) const
{
    if (!key || !*key)
        return CString();
    const ULONGLONG now = GetTickCount64();
    CString file;
    bool look = false;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        file = m_languageFile;
        // The file is looked at again after a change of path or once kFileLookMs has passed, which
        // spares most lookups a disk access.
        look = file != m_textsFile || !m_stampTaken || now - m_stampTakenAt >= kFileLookMs;
    }
    if (look) {
        // Whether the texts kept still hold is decided by the file's look.
        const tagFileStamp stamp = StampOf(file);
        std::lock_guard<std::mutex> lock(m_mutex);
        // Compared under the lock again, because another thread may have updated the cache while
        // the file was being looked at.
        if (file != m_textsFile || !(stamp == m_textsStamp)) {
            m_texts.clear();
            // The new generation tells lookups still reading the old file that their text is out
            // of date.
            ++m_textsGeneration;
            m_textsFile = file;
            m_textsStamp = stamp;
        }
        m_stampTaken = true;
        m_stampTakenAt = now;
    }
    std::uint64_t generation = 0;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (file == m_textsFile)
            if (const auto kept = m_texts.find(key); kept != m_texts.end())
                return kept->second;
        generation = m_textsGeneration;
    }
    wchar_t value[kMaxTextLength + 1] = {};
    GetPrivateProfileStringW(L"String", key, L"", value, kMaxTextLength + 1, file);
    // A key missing from the chosen file is looked up in the English file, and failing that the
    // key itself is shown.
    if (!value[0]) {
        const CString english = EnglishFile();
        if (english.CompareNoCase(file) != 0)
            GetPrivateProfileStringW(L"String", key, L"", value, kMaxTextLength + 1, english);
    }
    CString text(value[0] ? value : key);
    // A # in the file stands for a blank, so "No#right" is shown as "No right". A key used as its
    // own text keeps its # signs.
    if (value[0])
        text.Replace(L'#', L' ');
    std::lock_guard<std::mutex> lock(m_mutex);
    // A text read before the cache was emptied is still returned, but not kept, since it may come
    // from the older file.
    if (file == m_textsFile && generation == m_textsGeneration)
        m_texts.emplace(key, text);
    return text;
}

CString CInitLanguage::EnglishFile() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_baseFolder + L"Language/English.ini";
}

bool CInitLanguage::HasLanguageFile(int code) const
{
    const LPCTSTR name = LanguageNameOf(code);
    if (!name)
        return false;
    CString base;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        base = m_baseFolder;
    }
    return StampOf(base + L"Language/" + name + L".ini").exists;
}

CString CInitLanguage::LanguageFile() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_languageFile;
}

void CInitLanguage::InitFromConfig(LPCTSTR programFolder)
{
    const CString config = CString(programFolder ? programFolder : L"") + kConfigFile;
    wchar_t solution[256] = {};
    GetPrivateProfileStringW(L"Interface", kSolutionKey, L"", solution, 256, config);
    // SetLanguage may call ReadSolution, which needs this section and the folder from Init, so
    // both come first.
    SetSectionName(L"Interface");
    Init(programFolder);
    SetLanguage(_wtoi(solution));
    std::vector<tagUnusableLanguageFile> unusable;
    const CString english = EnglishFile();
    const CString chosen = LanguageFile();
    // With English chosen, the check of the English file below covers it, and it is not listed
    // twice.
    if (chosen != english) {
        const tagLanguageFileCheck check = CheckLanguageFile(chosen);
        if (check.fault != LanguageFileFault::None) {
            // English as a whole: the texts alone would fall back, leaving
            // the login's skin and the toolkit's words in the chosen language.
            SetLanguage(2);
            if (check.fault != LanguageFileFault::Missing)
                unusable.push_back({chosen, check, {}, {}});
        }
    }
    // The English file gives the texts the language's file lacks; unusable,
    // the program's own wording stands.
    const tagLanguageFileCheck check = CheckLanguageFile(english);
    if (check.fault != LanguageFileFault::None && check.fault != LanguageFileFault::Missing)
        unusable.push_back({english, check, {}, {}});
    std::lock_guard<std::mutex> lock(m_mutex);
    m_unusable = std::move(unusable);
}

std::vector<tagUnusableLanguageFile> CInitLanguage::SetAsideUnusableFiles()
{
    std::vector<tagUnusableLanguageFile> unusable;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The swap empties the list, so each file is handed out once and a second call returns
        // nothing new.
        unusable.swap(m_unusable);
    }
    for (tagUnusableLanguageFile& entry : unusable) {
        // An entry that is not a file stays where it is but is still returned to the caller.
        if (entry.check.fault != LanguageFileFault::NotAFile)
            MoveAside(entry);
    }
    return unusable;
}

CString LangText(LPCTSTR key)
{
    // GetInstance creates the object on first use, so this also works before a language is set.
    return CInitLanguage::GetInstance()->GetText(key);
}
