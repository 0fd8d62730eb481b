#pragma once

#include "core/language/LanguageFileCheck.h"
#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

class CWnd;

// A language file the start-up found unusable, and what became of it.
struct tagUnusableLanguageFile
{
    CString file;
    tagLanguageFileCheck check;
    // Where the file was moved, whole; empty while it stands at its name.
    CString keptAs;
    // Why it could not be moved, in words.
    CString moveError;
};

// The language service: every text the client shows is looked up here by its
// English wording in "Language/<name>.ini", section "String". One object per
// process, created on first use and deleted by the application at exit.
// GetText may be called from any thread; the other operations run on the
// interface thread.
class CInitLanguage
{
public:
    // At most this many characters of a translation are used.
    static constexpr int kMaxTextLength = 299;
    // How often the language file is looked at for an edit.
    static constexpr ULONGLONG kFileLookMs = 1000;

    static CInitLanguage* GetInstance();
    static void DeleteInstance();

    CInitLanguage() = default;
    virtual ~CInitLanguage() = default;
    CInitLanguage(const CInitLanguage&) = delete;
    CInitLanguage& operator=(const CInitLanguage&) = delete;

    // The section of "KSoft_Config.ini" that SetLanguage reads its fallback from.
    void SetSectionName(LPCTSTR section);
    // The program folder, ending with its separator. Returns 1.
    int Init(LPCTSTR baseFolder);
    // Codes 1..8 name a language of the table; any other code takes the
    // configured "Solution" text itself as the name ("English" when empty).
    int SetLanguage(int code);
    // The code of the current language name, 1 when it is none of the table's.
    int GetLanguageIndex() const;
    CString GetLanguageName() const;
    // The translation of an English text; the English file's value when the
    // language file has none (a language file may lag behind the program),
    // else the text itself.
    CString GetText(LPCTSTR key) const;
    // Whether the language of a code has its file in the program folder.
    bool HasLanguageFile(int code) const;
    // Translates a window's caption and the texts of its direct children,
    // except plain edit and combo boxes.
    void TranslateWindow(CWnd* pWnd) const;

    // The start-up choice: "Solution" of section "Interface" in
    // "KSoft_Config.ini" under the program folder selects the language. A
    // language whose file is missing or unusable runs in English as a whole
    // (its name, and with it the login's skin and the toolkit's words), never
    // in a mix; the unusable files, the English one included, are noted for
    // SetAsideUnusableFiles. Reads only.
    void InitFromConfig(LPCTSTR programFolder);
    // Moves each file the last InitFromConfig found unusable to the first
    // free name of "<file>.bad", "<file>.bad(2)", ..., whole and never over
    // another file, so the next start finds it gone and nothing of it is
    // lost; what stands at a file's name without being a file is left. Says
    // what was found and done, once: the notes are cleared.
    std::vector<tagUnusableLanguageFile> SetAsideUnusableFiles();

    // The language name of a code 1..8, or nullptr.
    static LPCTSTR LanguageNameOf(int code);

private:
    CString ReadSolution() const;
    CString EnglishFile() const;
    CString LanguageFile() const;

    // What the language file looked like when its texts were kept.
    struct tagFileStamp
    {
        bool exists = false;
        std::uintmax_t size = 0;
        std::int64_t modified = 0;
        bool operator==(const tagFileStamp&) const = default;
    };
    static tagFileStamp StampOf(const CString& file);

    mutable std::mutex m_mutex;
    CString m_baseFolder;
    CString m_languageName;
    CString m_sectionName;
    CString m_languageFile;
    std::vector<tagUnusableLanguageFile> m_unusable;
    // Texts already looked up, kept while the file stays as it was (a burst
    // of alarms asks the same few texts thousands of times). The file is
    // looked at once a second at most, so an edit is seen within a second.
    mutable std::unordered_map<std::wstring, CString> m_texts;
    mutable CString m_textsFile;
    mutable tagFileStamp m_textsStamp;
    mutable bool m_stampTaken = false;
    mutable ULONGLONG m_stampTakenAt = 0;
    // Counts the times the kept texts were let go: a text read from the file
    // is kept only when none went meanwhile.
    mutable std::uint64_t m_textsGeneration = 0;
};

// Shorthand used by every window: the translation of an English text.
CString LangText(LPCTSTR key);
