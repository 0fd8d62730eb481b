#include "alarm/centre/AlarmDlg.h"

// The configuration commands (stop all, import, export) come with their own
// concern; the rights change that asks to stop every alarm changes nothing yet.

void CAlarmDlg::OnStopAllAlarms() {}
