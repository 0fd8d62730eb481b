#include "alarm/engine/ConfigAlarmDlg.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"

BEGIN_MESSAGE_MAP(CConfigAlarmDlg, CDialog)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CConfigAlarmDlg::CConfigAlarmDlg() : CDialog(IDD, nullptr) {}

CConfigAlarmDlg::~CConfigAlarmDlg()
{
    DestroyWindow();
}

BOOL CConfigAlarmDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_CONFIG_ALARM, this);
    return TRUE;
}

void CConfigAlarmDlg::OnDestroy()
{
    if (CCommonData* context = CCommonData::PeekInstance(); context && context->GetWindow(SLOT_CONFIG_ALARM) == this)
        context->SetWindow(SLOT_CONFIG_ALARM, nullptr);
    CDialog::OnDestroy();
}

void CConfigAlarmDlg::PrepareToShow() {}

void CConfigAlarmDlg::SwitchAlarmItem(int, bool) {}
