#include "shell/KavoAboutDlg.h"

BEGIN_MESSAGE_MAP(CKavoAboutDlg, CDialog)
    ON_BN_CLICKED(CKavoAboutDlg::kOkId, &CKavoAboutDlg::OnOkButton)
END_MESSAGE_MAP()

CKavoAboutDlg::CKavoAboutDlg() : CDialog(IDD) {}

void CKavoAboutDlg::Open(CWnd* over)
{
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
