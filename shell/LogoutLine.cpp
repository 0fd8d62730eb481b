/*
 * Posts the operator's logout to the platform as one line of translated text in UTF-8, such as
 * "Login out the system ServerIP:host UserName:admin". True means only that the request was
 * posted.
 */
#include "shell/LogoutLine.h"

#include "core/language/InitLanguage.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/win/CodePage.h"

namespace {

constexpr int kLogoutRequest = 1027;

} // namespace

bool SendLogoutLine(IDorvan* dorvan, int loginReady, const CString& serverIp, const CString& userName)
{
    if (!dorvan || !loginReady)
        return false;
    const CString line = LangText(L"Login out the system") + L" " + LangText(L"ServerIP:") + serverIp + L" " +
                         LangText(L"UserName:") + userName;
    tagLogicMsg request = MakeLogicMsg(kLogoutRequest);
    request.SetLongText(kavo::ToNarrow(line.GetString(), CP_UTF8));
    dorvan->PostRequest(&request);
    return true;
}
