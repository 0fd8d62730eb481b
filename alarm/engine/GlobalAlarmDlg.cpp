#include "alarm/engine/GlobalAlarmDlg.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"

BEGIN_MESSAGE_MAP(CGlobalAlarmDlg, CDialog)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CGlobalAlarmDlg::CGlobalAlarmDlg() : CDialog(IDD, nullptr) {}

CGlobalAlarmDlg::~CGlobalAlarmDlg()
{
    DestroyWindow();
}

BOOL CGlobalAlarmDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_GLOBAL_ALARM, this);
    return TRUE;
}

void CGlobalAlarmDlg::OnDestroy()
{
    if (CCommonData* context = CCommonData::PeekInstance(); context && context->GetWindow(SLOT_GLOBAL_ALARM) == this)
        context->SetWindow(SLOT_GLOBAL_ALARM, nullptr);
    CDialog::OnDestroy();
}

void CGlobalAlarmDlg::PrepareToShow() {}
