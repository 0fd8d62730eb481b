#include "alarm/centre/AlarmDlg.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"

BEGIN_MESSAGE_MAP(CAlarmDlg, CDialog)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CAlarmDlg::CAlarmDlg() : CDialog(IDD, nullptr) {}

CAlarmDlg::~CAlarmDlg()
{
    DestroyWindow();
}

BOOL CAlarmDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_ALARM, this);
    return TRUE;
}

void CAlarmDlg::OnDestroy()
{
    if (CCommonData* context = CCommonData::PeekInstance(); context && context->GetWindow(SLOT_ALARM) == this)
        context->SetWindow(SLOT_ALARM, nullptr);
    CDialog::OnDestroy();
}

void CAlarmDlg::ResetView() {}

void CAlarmDlg::UpdateMenuState() {}

bool CAlarmDlg::TakeRepaintPending()
{
    const bool pending = m_bRepaintPending != 0;
    m_bRepaintPending = 0;
    return pending;
}
