#pragma once

#include "shell/UserRights.h"

#include "platform/win/CString.h"
#include "platform/win/WinTypes.h"

// The wait after wrong unlock entries, so that the login or unlock password
// cannot be found by trying entry after entry at a locked station: 1 s after
// the first, doubling with every further wrong entry up to 30 s; a right
// entry clears it. A wrong entry's message names the wait. It lives
// with the application, so closing and reopening the dialog does not skip
// it. Times are the layer's tick count.
class CUnlockDelay
{
public:
    static constexpr DWORD kFirstWaitMs = 1000;
    static constexpr DWORD kLongestWaitMs = 30000;

    // Milliseconds still to wait at tick now; 0 when an entry may be checked.
    DWORD RemainingMs(DWORD now) const;
    void OnWrongEntry(DWORD now);
    void OnRightEntry();
    DWORD CurrentWaitMs() const { return m_nWaitMs; }

private:
    DWORD m_nWaitMs = 0;
    DWORD m_nSince = 0;
};

// What one OK of the unlock dialog comes to.
enum UnlockOutcome
{
    UNLOCK_CLOSE_OK,        // the dialog closes with IDOK
    UNLOCK_STAY,            // the dialog stays with the message
};

struct tagUnlockReply
{
    UnlockOutcome outcome = UNLOCK_STAY;
    // Untranslated text key of the message line; for the wait, the seconds.
    CString messageKey;
    int waitSeconds = 0;
};

// The passwords and the user the check works on; the unlock password is
// written when a first one is set.
struct tagUnlockAccount
{
    const CString* loginPassword = nullptr;
    CString* unlockPassword = nullptr;
    int userType = 1;
    const tagUserRights* rights = nullptr;
};

// Who may set the first unlock password, which grants all rights at this
// station: a type-0 user or a user already granted every right, so that
// nobody gains rights by choosing the password that hands them out.
bool MaySetFirstUnlockPassword(const tagUnlockAccount& account);

// The unlock dialog's check of one entry. Mode 0 compares with the login
// password, mode 1 with the unlock password; with no unlock password mode 1
// sets one from two equal entries, by a user MaySetFirstUnlockPassword allows.
// Comparisons are exact. The entry itself is never kept longer than the
// check, except the first of two entries of a new unlock password.
class CUnlockCheck
{
public:
    static constexpr LPCTSTR kWrong = L"PasswordWrong";
    static constexpr LPCTSTR kEmpty = L"License can‘t empty";
    static constexpr LPCTSTR kConfirm = L"ConfirmLicense";
    static constexpr LPCTSTR kWait = L"Wrong password, wait %d seconds";
    static constexpr LPCTSTR kFirstRefused = L"Only an administrator can set the unlock password";

    tagUnlockReply Check(int mode, const CString& entry, const tagUnlockAccount& account, CUnlockDelay& delay,
                         DWORD now);
    // Leaving the dialog drops a half-entered new password.
    void Leave();
    bool IsConfirming() const { return m_bConfirm; }

private:
    tagUnlockReply SetFirstPassword(const CString& entry, const tagUnlockAccount& account);

    CString m_strFirstEntry;
    bool m_bConfirm = false;
};
