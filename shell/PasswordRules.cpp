/*
 * Holds the decisions of a password change apart from the window: which password is meant, whether
 * the entries pass, what message follows and what the request carries. These functions keep no
 * state; the caller acts on the step that CheckPasswordChange returns. CPendingPassword alone
 * remembers something, bridging the time between a request and its answer.
 */
#include "shell/PasswordRules.h"

#include "platform/dorvan/LogicCodes.h"
#include "platform/win/CodePage.h"

#include <cstdint>

int MapModifyPasswordResult(int result)
{
    switch (result) {
    case -9:
        // Written as an unsigned constant and cast, since the value is above the largest int; the
        // bits stay the same and the int is negative.
        return static_cast<int>(UINT32_C(0x81000014));
    case -5:
    case -6:
        return static_cast<int>(UINT32_C(0x81000004));
    default:
        return result;
    }
}

tagLogicMsg MakeModifyPasswordRequest(int mappedResult, const CString& oldPassword, const CString& newPassword)
{
    tagLogicMsg request{};
    request.code = DORVAN_MODIFY_PASSWORD;
    request.arg1 = mappedResult;
    request.SetText(PasswordField::kOld, PasswordField::kOldWidth, kavo::ToNarrow(oldPassword.GetString()));
    request.SetText(PasswordField::kNew, PasswordField::kNewWidth, kavo::ToNarrow(newPassword.GetString()));
    return request;
}

bool IsUnlockPasswordMode(int allRights, int userType)
{
    return allRights != 0 && userType == 1;
}

PasswordStep CheckPasswordChange(const tagPasswordEntries& entries, const CString& current, bool unlockMode)
{
    // The old entry is checked first, so a wrong one is reported even when the new entries differ
    // too.
    if (entries.oldEntry != current)
        return PASSWORD_OLD_WRONG;
    if (entries.newEntry != entries.copyEntry)
        return PASSWORD_NEW_MISMATCH;
    // Only the unlock password must not be empty: two empty new entries give PASSWORD_NEW_EMPTY in
    // unlock mode but PASSWORD_SEND_LOGIN otherwise.
    if (unlockMode && entries.newEntry.IsEmpty())
        return PASSWORD_NEW_EMPTY;
    return unlockMode ? PASSWORD_SET_UNLOCK : PASSWORD_SEND_LOGIN;
}

LPCTSTR PasswordStepMessage(PasswordStep step)
{
    switch (step) {
    case PASSWORD_OLD_WRONG:
        return L"Old Password is wrong!";
    case PASSWORD_NEW_MISMATCH:
        return L"New Password is wrong!";
    case PASSWORD_NEW_EMPTY:
        return L"New Password can not empty!";
    case PASSWORD_SET_UNLOCK:
        return L"Modify Password Success!";
    case PASSWORD_SEND_LOGIN:
        break;
    }
    return L"";
}

void CPendingPassword::Keep(const CString& newPassword)
{
    m_strNew = newPassword;
    ++m_nWaiting;
}

bool CPendingPassword::OnAnswer(int result, CString& loginPassword)
{
    // Without this, an unexpected success would overwrite the login password with the emptied
    // string and take the count below zero.
    if (m_nWaiting == 0)
        return result == 0;
    if (result == 0)
        loginPassword = m_strNew;
    if (--m_nWaiting == 0)
        m_strNew.Empty();
    return result == 0;
}
