#include "schemes/TaskDlg.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"

BEGIN_MESSAGE_MAP(CTaskDlg, CDialog)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CTaskDlg::CTaskDlg() : CDialog(IDD, nullptr) {}

CTaskDlg::~CTaskDlg()
{
    DestroyWindow();
}

BOOL CTaskDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_TASK, this);
    return TRUE;
}

void CTaskDlg::OnDestroy()
{
    if (CCommonData* context = CCommonData::PeekInstance(); context && context->GetWindow(SLOT_TASK) == this)
        context->SetWindow(SLOT_TASK, nullptr);
    CDialog::OnDestroy();
}

void CTaskDlg::ResetView()
{
    m_strModifyTask.Empty();
}
