/*
 * Loads the configured language, has unusable language files set aside and tells the user of them
 * in a single warning box. The box's text is built per file from two helpers: one words the fault,
 * the other says what became of the file. With nothing unusable no box appears.
 */
#include "shell/StartupLanguage.h"

#include "core/language/InitLanguage.h"
#include "platform/win/CodePage.h"
#include "platform/win/MessageBox.h"

#include <vector>

namespace {

CString FaultText(const tagLanguageFileCheck& check)
{
    CString text;
    switch (check.fault) {
    case LanguageFileFault::LineWithoutText:
        text.Format(LangText(L"Line %d is not a text with its translation:"), check.line);
        return text + L" \"" + check.lineText + L"\"";
    case LanguageFileFault::ControlCharacters:
        text.Format(LangText(L"Line %d holds control characters."), check.line);
        return text;
    case LanguageFileFault::NoText:
        return LangText(L"It holds no translation.");
    case LanguageFileFault::Unreadable:
        return LangText(L"It could not be read:") + L" " + CString(kavo::ToWide(check.problem, CP_UTF8).c_str());
    case LanguageFileFault::NotAFile:
        return LangText(L"Something other than a file stands at its name; it is left as it is.");
    // Neither gives a sentence of its own, so the text stays empty.
    case LanguageFileFault::None:
    case LanguageFileFault::Missing:
        break;
    }
    return text;
}

// What became of the file: moved aside, left standing, or not moved.
CString OutcomeText(const tagUnusableLanguageFile& unusable)
{
    if (!unusable.keptAs.IsEmpty())
        return LangText(L"It was moved aside, whole, as:") + L"\n" + unusable.keptAs;
    if (!unusable.moveError.IsEmpty())
        return LangText(L"It could not be moved aside and stays where it is:") + L" " + unusable.moveError;
    // With neither a new name nor a move error there is nothing to add, and the caller leaves the
    // line out.
    return CString();
}

} // namespace

void ChooseStartupLanguage(const CString& programFolder)
{
    CInitLanguage* language = CInitLanguage::GetInstance();
    // Comes first: the unusable files are asked of the same instance that this call sets up.
    language->InitFromConfig(programFolder);
    const std::vector<tagUnusableLanguageFile> unusable = language->SetAsideUnusableFiles();
    if (unusable.empty())
        return;
    CString text = LangText(L"A language file cannot be used; the program goes on in English:");
    for (const tagUnusableLanguageFile& file : unusable) {
        // A blank line sets each file apart from what stands before it.
        text += L"\n\n" + file.file + L"\n" + FaultText(file.check);
        const CString outcome = OutcomeText(file);
        if (!outcome.IsEmpty())
            text += L"\n" + outcome;
    }
    MessageBox(nullptr, text, LangText(L"System Prompt"), MB_OK | MB_ICONWARNING);
}
