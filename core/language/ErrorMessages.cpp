/*
 * Finds the text for a server code or a client message number, translates it and shows it; unknown
 * server codes fall back to client message 1.
 */
#include "core/language/ErrorMessages.h"

#include "core/language/ErrorTables.h"
#include "core/language/InitLanguage.h"
#include "platform/win/MessageBox.h"

void ShowServerError(int32_t code)
{
    LPCTSTR text = FindErrorText(ServerErrorTable, code);
    if (!text)
        text = GetClientMessage(1);
    ::MessageBox(HWND(), LangText(text), LangText(L"System Prompt"), MB_OK);
}

void ShowMessageByIndex(int number)
{
    if (LPCTSTR text = GetClientMessage(number))
        AfxMessageBox(LangText(text), MB_OK);
}
