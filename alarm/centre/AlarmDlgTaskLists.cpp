#include "alarm/centre/AlarmDlg.h"

// The task and plan lists come with their own concern; until then the lists
// stay empty and the grid's task set never changes.

void CAlarmDlg::FillTaskAndPlanLists()
{
    FillTaskAndPlanListsChanged();
}

bool CAlarmDlg::FillTaskAndPlanListsChanged()
{
    return false;
}
