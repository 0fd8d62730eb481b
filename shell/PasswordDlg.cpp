/*
 * Runs the password change from the three entries to its result, in one of two ways chosen again
 * at each OK. The unlock password is stored and then taken into the session at once. The login
 * password goes through the configuration module and then to the device service as a request, and
 * the session's copy changes only when OnModifyPasswordResult brings a successful answer. The
 * checks and the password waiting for that answer live in PasswordRules.
 */
#include "shell/PasswordDlg.h"

#include "shell/PasswordRules.h"
#include "shell/ShellSession.h"
#include "shell/UnlockSecret.h"

#include "core/language/StoreFailure.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "platform/dorvan/Dorvan.h"
#include "platform/pelmar/Pelmar.h"
#include "platform/win/AwaitedWrites.h"
#include "platform/win/CodePage.h"
#include "platform/win/MessageBox.h"
#include "platform/win/SecretStore.h"

BEGIN_MESSAGE_MAP(CPasswordDlg, CDialog)
    ON_BN_CLICKED(IDC_PASSWORD_OK, &CPasswordDlg::OnOkButton)
    ON_BN_CLICKED(IDC_PASSWORD_CANCEL, &CPasswordDlg::OnCancelButton)
    ON_WM_CLOSE()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

BOOL CPasswordDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_PASSWORD, this);
    CInitLanguage::GetInstance()->TranslateWindow(this);
    ResetFields();
    // FALSE keeps the focus that ResetFields has just put on the old entry; TRUE would let the
    // dialog manager set it to its default control.
    return FALSE;
}

void CPasswordDlg::OnDestroy()
{
    // The slot is cleared only while it still holds this dialog, so another window registered
    // there since is left alone.
    if (CCommonData* context = CCommonData::PeekInstance(); context && context->GetWindow(SLOT_PASSWORD) == this)
        context->SetWindow(SLOT_PASSWORD, nullptr);
    CDialog::OnDestroy();
}

void CPasswordDlg::Open(CWnd* over)
{
    // The window is created once; OK and Cancel only hide it, so later openings reuse it.
    if (!GetSafeHwnd() && !Create(IDD, nullptr))
        return;
    CRect area;
    CRect own;
    GetWindowRect(&own);
    if (over && over->GetSafeHwnd()) {
        over->GetWindowRect(&area);
        // Half the difference in size is added to the area's corner: a dialog 400 wide over an
        // area 1000 wide starting at 100 lands at 100 + 300 = 400.
        SetWindowPos(nullptr, area.left + (area.Width() - own.Width()) / 2,
                     area.top + (area.Height() - own.Height()) / 2, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    ShowWindow(SW_SHOW);
    // Done at each opening, because the rights or the user type may have changed since the last
    // one and the caption follows them.
    ResetFields();
}

bool CPasswordDlg::IsUnlockMode() const
{
    return IsUnlockPasswordMode(m_session.AllRights(), m_session.UserType());
}

void CPasswordDlg::EmptyEntries(bool oldToo)
{
    if (oldToo)
        SetDlgItemText(IDC_PASSWORD_OLD, L"");
    SetDlgItemText(IDC_PASSWORD_NEW, L"");
    SetDlgItemText(IDC_PASSWORD_COPY, L"");
    if (CWnd* focus = GetDlgItem(oldToo ? IDC_PASSWORD_OLD : IDC_PASSWORD_NEW))
        focus->SetFocus();
}

void CPasswordDlg::ResetFields()
{
    EmptyEntries(true);
    SetWindowText(LangText(IsUnlockMode() ? L"License Password Config" : L"Login Password Config"));
}

void CPasswordDlg::Prompt(LPCTSTR key)
{
    MessageBox(LangText(key), LangText(L"System Prompt"), MB_OK | MB_ICONEXCLAMATION);
}

// The base handler is not called, so the dialog stays open unless a branch hides it. The mode is
// read once, so the password compared and the step chosen belong together.
void CPasswordDlg::OnOK()
{
    tagPasswordEntries entries;
    GetDlgItemText(IDC_PASSWORD_OLD, entries.oldEntry);
    GetDlgItemText(IDC_PASSWORD_NEW, entries.newEntry);
    GetDlgItemText(IDC_PASSWORD_COPY, entries.copyEntry);
    const bool unlockMode = IsUnlockMode();
    const CString& current = unlockMode ? m_session.UnlockPassword() : m_session.LoginPassword();
    const PasswordStep step = CheckPasswordChange(entries, current, unlockMode);
    switch (step) {
    case PASSWORD_OLD_WRONG:
        Prompt(PasswordStepMessage(step));
        EmptyEntries(true);
        return;
    case PASSWORD_NEW_MISMATCH:
    case PASSWORD_NEW_EMPTY:
        Prompt(PasswordStepMessage(step));
        EmptyEntries(false);
        return;
    case PASSWORD_SET_UNLOCK: {
        // Stored now, not only at an orderly exit: a kill or a crash after
        // this must not bring the old password back. One that cannot be
        // stored is told and changes nothing; the entries stay for another
        // try. Stored means on the disk.
        kavo::CAwaitedWrites awaited;
        if (!StoreUnlockPassword(kavo::CSecretStore::Current(), m_session.ConfigIni(), entries.newEntry) ||
            !awaited.Succeeded()) {
            const tagStoreFailure failure = WriteFailureOf(m_session.ConfigIni());
            MessageBox(StoreFailureText(failure), LangText(L"System Prompt"), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        Prompt(PasswordStepMessage(step));
        // The session takes the new password only after the store has succeeded, so a failed store
        // leaves the old one in force.
        m_session.UnlockPassword() = entries.newEntry;
        EmptyEntries(true);
        ShowWindow(SW_HIDE);
        return;
    }
    case PASSWORD_SEND_LOGIN:
        break;
    }
    CCommonData* context = CCommonData::PeekInstance();
    const int handle = context ? context->m_configHandle : 0;
    const std::string oldText = kavo::ToNarrow(entries.oldEntry.GetString());
    const std::string newText = kavo::ToNarrow(entries.newEntry.GetString());
    // A refusal by the module does not stop the change here: its mapped result travels in the
    // request, and the user is told the outcome only when the answer comes.
    const int mapped = MapModifyPasswordResult(Kavo_Config_ModifyUserPassword(handle, oldText.c_str(), newText.c_str()));
    if (IDorvan* dorvan = context ? context->m_dorvan : nullptr) {
        // Kept before posting, so the answer finds the password waiting however soon it comes.
        // With no service to post to, nothing is kept and no answer is counted.
        m_pending.Keep(entries.newEntry);
        const tagLogicMsg request = MakeModifyPasswordRequest(mapped, entries.oldEntry, entries.newEntry);
        dorvan->PostRequest(&request);
    }
}

// OnAnswer writes the accepted password straight into the session through the reference. A failure
// leaves the dialog as it is for another try, but the entries are emptied in both cases.
void CPasswordDlg::OnModifyPasswordResult(int result)
{
    if (m_pending.OnAnswer(result, m_session.LoginPassword())) {
        Prompt(L"Modify Password Success!");
        ShowWindow(SW_HIDE);
    } else {
        Prompt(L"Modify Password Failed!");
    }
    EmptyEntries(true);
}

// Hides the dialog without touching the pending password, so an answer that comes after Cancel
// still updates the session.
void CPasswordDlg::OnCancel()
{
    ShowWindow(SW_HIDE);
}
