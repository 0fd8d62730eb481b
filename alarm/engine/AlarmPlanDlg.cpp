#include "alarm/engine/AlarmPlanDlg.h"

#include "alarm/engine/AlarmEngine.h"
#include "alarm/engine/AlarmEngineCodes.h"
#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"

BEGIN_MESSAGE_MAP(CAlarmPlanDlg, CDialog)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CAlarmPlanDlg::CAlarmPlanDlg() : CDialog(IDD, nullptr) {}

CAlarmPlanDlg::~CAlarmPlanDlg()
{
    DestroyWindow();
}

BOOL CAlarmPlanDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    CInitLanguage::GetInstance()->TranslateWindow(this);
    if (CCommonData* context = CCommonData::PeekInstance())
        context->SetWindow(SLOT_ALARM_PLAN, this);
    return TRUE;
}

void CAlarmPlanDlg::OnDestroy()
{
    if (CCommonData* context = CCommonData::PeekInstance(); context && context->GetWindow(SLOT_ALARM_PLAN) == this)
        context->SetWindow(SLOT_ALARM_PLAN, nullptr);
    CDialog::OnDestroy();
}

void CAlarmPlanDlg::PrepareToShow() {}

void CAlarmPlanDlg::SwitchAlarmItem(int id, bool on)
{
    // `SwitchPlan` from the bottom bar's menu: the engine is told whether or
    // not the editor holds a copy of the plan.
    CCommonData* context = CCommonData::PeekInstance();
    if (auto* engine = context ? dynamic_cast<CAlarmEngine*>(context->GetAlarmEngine()) : nullptr)
        engine->PostCommand(kCmdSwitchPlan, id, on ? 1 : 0);
}
