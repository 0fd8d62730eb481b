#include "schemes/PlanDlg.h"

#include "core/language/InitLanguage.h"

CPlanDlg::CPlanDlg() : CDialog(IDD, nullptr) {}

CPlanDlg::~CPlanDlg()
{
    DestroyWindow();
}

BOOL CPlanDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    return TRUE;
}

void CPlanDlg::RefreshPlans()
{
    m_strModifyPlan.Empty();
}
