/*
 * Shows server codes and numbered client messages as translated message boxes; an unknown server
 * code falls back to client message 1, an unknown client number shows nothing.
 */
#include "core/ErrorMessages.h"

#include "core/ErrorTables.h"
#include "core/InitLanguage.h"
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
