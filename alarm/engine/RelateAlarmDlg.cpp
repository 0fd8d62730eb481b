#include "alarm/engine/RelateAlarmDlg.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"

BEGIN_MESSAGE_MAP(CRelateAlarmDlg, CDialog)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CRelateAlarmDlg::CRelateAlarmDlg() : CDialog(IDD, nullptr) {}

CRelateAlarmDlg::~CRelateAlarmDlg()
{
    DestroyWindow();
}

BOOL CRelateAlarmDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_RELATE_ALARM, this);
    return TRUE;
}

void CRelateAlarmDlg::OnDestroy()
{
    if (CCommonData* context = CCommonData::PeekInstance(); context && context->GetWindow(SLOT_RELATE_ALARM) == this)
        context->SetWindow(SLOT_RELATE_ALARM, nullptr);
    CDialog::OnDestroy();
}

void CRelateAlarmDlg::PrepareToShow() {}
