#pragma once

#include "core/roles/RoutedWindows.h"
#include "shell/PasswordRules.h"
#include "platform/win/CString.h"
#include "platform/win/Dialog.h"
#include "res/resource.h"

// Password change: the login password of the logged-in user (through the
// configuration module, then request 408 whose answer decides), or while
// the all-rights flag is set for a user of type 1 the unlock password.
// Modeless, created on first use, then shown and hidden.
class IShellSession;

class CPasswordDlg : public CDialog, public IPasswordDlgRouting
{
public:
    enum { IDD = IDD_PASSWORD };

    explicit CPasswordDlg(IShellSession& session) : CDialog(IDD, nullptr), m_session(session) {}

    // Empties the three entries, focuses the old one and sets the caption by mode.
    void ResetFields();
    // Event 408: 0 is success.
    void OnModifyPasswordResult(int result) override;
    // Creates the dialog when needed, centres it over the window and shows it reset.
    void Open(CWnd* over);

protected:
    DECLARE_MESSAGE_MAP()

    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;
    void OnOkButton() { OnOK(); }
    void OnCancelButton() { OnCancel(); }
    void OnClose() { OnCancel(); }
    void OnDestroy();

private:
    bool IsUnlockMode() const;
    void Prompt(LPCTSTR key);
    void EmptyEntries(bool oldToo);

    IShellSession& m_session;
    CPendingPassword m_pending;
};
