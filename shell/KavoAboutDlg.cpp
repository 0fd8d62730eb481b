/*
 * Shows one reusable modeless box, translated once when its window is created and centred anew on
 * each opening.
 */
#include "shell/KavoAboutDlg.h"

#include "core/language/InitLanguage.h"

BEGIN_MESSAGE_MAP(CKavoAboutDlg, CDialog)
    ON_BN_CLICKED(CKavoAboutDlg::kOkId, &CKavoAboutDlg::OnOkButton)
END_MESSAGE_MAP()

CKavoAboutDlg::CKavoAboutDlg() : CDialog(IDD) {}

BOOL CKavoAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    return TRUE;
}

void CKavoAboutDlg::Open(CWnd* over)
{
    // An existing window is reused; if creation fails, nothing is shown.
    if (!GetSafeHwnd() && !Create(IDD, nullptr))
        return;
    CenterWindow(over);
    ShowWindow(SW_SHOW);
    SetForegroundWindow();
}

void CKavoAboutDlg::OnOkButton()
{
    OnOK();
}
