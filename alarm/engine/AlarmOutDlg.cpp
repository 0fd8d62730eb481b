#include "alarm/engine/AlarmOutDlg.h"

#include "core/language/InitLanguage.h"

BEGIN_MESSAGE_MAP(CAlarmOutDlg, CDialog)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CAlarmOutDlg::CAlarmOutDlg() : CDialog(IDD, nullptr) {}

CAlarmOutDlg::~CAlarmOutDlg()
{
    DestroyWindow();
}

BOOL CAlarmOutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    return TRUE;
}

void CAlarmOutDlg::OnDestroy()
{
    CDialog::OnDestroy();
}
