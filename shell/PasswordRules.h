#pragma once

#include "platform/dorvan/LogicMsg.h"
#include "platform/win/CString.h"

// Request 408: the old password at 48, the new one at 304, each in the ANSI
// code page and zero-terminated; the mapped result of the configuration
// module's change at 8.
namespace PasswordField {

constexpr size_t kOld = 48;
constexpr size_t kOldWidth = 256;
constexpr size_t kNew = 304;
constexpr size_t kNewWidth = 256;

} // namespace PasswordField

// The configuration module's result as the device service expects it:
// -9 becomes 0x81000014, -5 and -6 become 0x81000004, the rest pass unchanged.
int MapModifyPasswordResult(int result);

// Request 408 with the mapped result and both passwords.
tagLogicMsg MakeModifyPasswordRequest(int mappedResult, const CString& oldPassword, const CString& newPassword);

// The unlock password is the one changed while the all-rights flag is set
// for a user of type 1; otherwise the login password.
bool IsUnlockPasswordMode(int allRights, int userType);

// What the OK of the password dialog comes to before anything is sent.
enum PasswordStep
{
    PASSWORD_OLD_WRONG,       // all three entries emptied
    PASSWORD_NEW_MISMATCH,    // the two new entries emptied
    PASSWORD_NEW_EMPTY,       // the two new entries emptied
    PASSWORD_SET_UNLOCK,      // the unlock password is changed at once
    PASSWORD_SEND_LOGIN,      // the login password change goes to the modules
};

struct tagPasswordEntries
{
    CString oldEntry;
    CString newEntry;
    CString copyEntry;
};

// The checks of the dialog in their order. current: the password the old
// entry must equal. Every user may change his own login password here, the
// built-in "system" user included: the platform decides.
PasswordStep CheckPasswordChange(const tagPasswordEntries& entries, const CString& current, bool unlockMode);

// The message of a step, untranslated; empty for the login change, whose
// message comes with the answer.
LPCTSTR PasswordStepMessage(PasswordStep step);

// The new password of a login-password change, kept from OK until an answer
// stores it. Every OK replaces it and waits for one more answer; a refused
// answer keeps it for the answer of a later request, so neither a second OK
// nor a refusal before an acceptance can store an empty password. Once every
// request is answered it is dropped, and an answer nobody waits for changes
// nothing.
class CPendingPassword
{
public:
    void Keep(const CString& newPassword);
    // Result 0 writes the kept password into loginPassword; true on result 0.
    bool OnAnswer(int result, CString& loginPassword);
    bool IsWaiting() const { return m_nWaiting > 0; }

private:
    CString m_strNew;
    int m_nWaiting = 0;
};
