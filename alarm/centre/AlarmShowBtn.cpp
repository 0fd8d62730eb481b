#include "alarm/centre/AlarmShowBtn.h"

void CAlarmShowBtn::SetAlarmState(int state)
{
    if (state == m_alarmState)
        return;
    m_alarmState = state;
    InvalidateMark();
}

void CAlarmShowBtn::SetArmState(int state)
{
    if (state == m_armState)
        return;
    m_armState = state;
    InvalidateMark();
}

void CAlarmShowBtn::SetSelected(bool selected)
{
    const int value = selected ? 1 : 0;
    if (value == m_selected)
        return;
    m_selected = value;
    if (GetSafeHwnd())
        Invalidate(FALSE);
}

void CAlarmShowBtn::InvalidateMark()
{
    if (GetSafeHwnd())
        InvalidateRect(&kMarkRect, FALSE);
}
