#include "alarm/centre/AlarmDlg.h"

#include "core/context/CommonData.h"
#include "res/resource.h"

// The configuration commands are the bottom bar's: it owns the editors and
// the engine command that ends every alarm.

void CAlarmDlg::OnStopAllAlarms() {}

void CAlarmDlg::OnConfigCommand(UINT nID)
{
    static constexpr struct
    {
        UINT button;
        UINT command;
    } kForward[] = {{1101, ID_ALARM_TASK},
                    {1102, ID_ALARM_PLAN},
                    {1103, ID_ALARM_RELATE},
                    {1104, ID_ALARM_GLOBAL},
                    {1105, ID_ALARM_STOP_ALL}};
    CCommonData* context = CCommonData::PeekInstance();
    CWnd* bar = context ? context->GetWindow(SLOT_BOTTOM_TOOL) : nullptr;
    if (!bar || !bar->GetSafeHwnd())
        return;
    for (const auto& entry : kForward)
        if (entry.button == nID)
            bar->SendMessage(WM_COMMAND, entry.command, 0);
}
