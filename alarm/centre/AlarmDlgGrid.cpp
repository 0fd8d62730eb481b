#include "alarm/centre/AlarmDlg.h"

// The device grid's rows, cells and states come with their own concern;
// until then the grid stays empty and its refreshes change nothing.

void CAlarmDlg::FillDeviceList() {}

void CAlarmDlg::UpdateDeviceConnection(const char*) {}

void CAlarmDlg::UpdateAllDeviceConnections() {}

void CAlarmDlg::UpdateDeviceStatus(const char*) {}

void CAlarmDlg::UpdateAllDeviceStatus() {}

void CAlarmDlg::UpdateHostConnection(const char*, int) {}

void CAlarmDlg::UpdateAllHostConnections() {}

void CAlarmDlg::UpdateAlarmCell(const char*, int, int, int, int) {}

void CAlarmDlg::OnHostArmState(const char*, int, int) {}

void CAlarmDlg::RefreshHostArmStates() {}

void CAlarmDlg::RefreshAlarmCells() {}

void CAlarmDlg::UpdateIdmsChannelState(const char*, const char*, int) {}

CString CAlarmDlg::GetCellTipText(int, int)
{
    return CString();
}

void CAlarmDlg::ShowGridViewControls() {}

void CAlarmDlg::UpdateViewControls() {}

void CAlarmDlg::RefreshOnlineStates() {}
