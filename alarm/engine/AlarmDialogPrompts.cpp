/*
 * Shows the alarm dialogs' message boxes and switches their controls by id. The text handed in is
 * itself the key for the translation lookup, so callers pass it untranslated.
 */
#include "alarm/engine/AlarmDialogPrompts.h"

#include "core/language/InitLanguage.h"

void WarnUser(CWnd& owner, LPCTSTR text)
{
    CInitLanguage* language = CInitLanguage::GetInstance();
    owner.MessageBox(language->GetText(text), language->GetText(L"System Prompt"), MB_OK | MB_ICONEXCLAMATION);
}

bool AskUser(CWnd& owner, LPCTSTR text)
{
    CInitLanguage* language = CInitLanguage::GetInstance();
    return owner.MessageBox(language->GetText(text), language->GetText(L"System Prompt"), MB_YESNO | MB_ICONQUESTION)
           == IDYES;
}

void EnableDlgControl(CWnd& dialog, UINT id, bool enable)
{
    // Null when the dialog has no control with this id, which lets dialogs with different sets of
    // buttons share these calls.
    if (CWnd* control = dialog.GetDlgItem(static_cast<int>(id)))
        control->EnableWindow(enable ? TRUE : FALSE);
}

void ShowDlgControl(CWnd& dialog, UINT id, bool show)
{
    if (CWnd* control = dialog.GetDlgItem(static_cast<int>(id)))
        control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}
