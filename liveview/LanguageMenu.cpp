/*
 * Maps language codes to menu commands and back, and keeps the picked code in the ini file rather
 * than switching the running program. FillLanguageMenu ticks the stored choice, not the language
 * in use, so a pick shows up the next time the menu is filled. PickLanguage therefore only writes
 * the file and reports the outcome.
 */
#include "liveview/LanguageMenu.h"

#include "core/context/ContextProgramFolder.h"
#include "core/language/InitLanguage.h"
#include "core/language/LanguageChoice.h"
#include "core/language/StoreFailure.h"
#include "platform/win/MessageBox.h"

namespace {

CString ConfigIni()
{
    return ContextProgramFolder() + L"KSoft_Config.ini";
}

int ChosenLanguage()
{
    return ReadLanguageChoice(ConfigIni(), CInitLanguage::GetInstance()->GetLanguageIndex());
}

UINT CommandOf(int code)
{
    // Codes start at 1: code 1 gives ID_OTHERS_CHINESE, code 8 kLanguageItemLast.
    return ID_OTHERS_CHINESE + static_cast<UINT>(code) - 1;
}

} // namespace

void FillLanguageMenu(CMenu* others)
{
    CMenu* languages = nullptr;
    for (int i = 0; others && !languages && i < others->GetMenuItemCount(); ++i)
        languages = others->GetSubMenu(i);
    if (!languages)
        return;
    // Items move down after each deletion, so position 0 is the next one.
    while (languages->GetMenuItemCount() > 0)
        languages->DeleteMenu(0, MF_BYPOSITION);
    const CInitLanguage* service = CInitLanguage::GetInstance();
    const int chosen = ChosenLanguage();
    for (int code = 1; CInitLanguage::LanguageNameOf(code); ++code) {
        // The chosen language stays listed without its file, so the tick has an item.
        if (!service->HasLanguageFile(code) && code != chosen)
            continue;
        languages->AppendMenu(MF_STRING | (code == chosen ? MF_CHECKED : MF_UNCHECKED), CommandOf(code),
                              LangText(CInitLanguage::LanguageNameOf(code)));
    }
}

int LanguageOfCommand(UINT command)
{
    return command >= ID_OTHERS_CHINESE && command <= kLanguageItemLast
               ? static_cast<int>(command - ID_OTHERS_CHINESE) + 1
               : 0;
}

void PickLanguage(CWnd& owner, int code)
{
    // Stop here on failure: the restart notice would promise a change that was not stored.
    if (const std::optional<tagStoreFailure> failure = WriteLanguageChoice(ConfigIni(), code)) {
        owner.MessageBox(StoreFailureText(*failure), LangText(L"System Prompt"), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (code != CInitLanguage::GetInstance()->GetLanguageIndex())
        owner.MessageBox(LangText(L"You must restart software for changing the language!"),
                         LangText(L"System Prompt"), MB_OK | MB_ICONINFORMATION);
}
