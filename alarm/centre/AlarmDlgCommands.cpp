#include "alarm/centre/AlarmDlg.h"

#include "core/context/CommonData.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/win/CodePage.h"

#include <cstring>

// Small commands of the window: the relation previews of the host,
// disconnection and iDms menus over the context target, the host tile's
// arming, the alarm list's clicks and the grid cell's tip.

namespace {

constexpr int kDisconnectionKind = 7;
constexpr int kHostClass = 2;

CString Wide(const char* text)
{
    return CString(kavo::ToWide(text).c_str());
}

} // namespace

void CAlarmDlg::OnHostRelatePreview()
{
    m_menuSource.channel = 0;
    m_menuSource.alarmKind = kDisconnectionKind;
    m_menuSource.ownerClass = kHostClass;
    OnRelatePreview();
}

void CAlarmDlg::OnDeviceRelatePreview()
{
    if (m_menuSource.channel == -1) {
        m_menuSource.alarmKind = kDisconnectionKind;
        if (m_menuSource.sourceType != 7)
            m_menuSource.channel = 0;
    }
    OnRelatePreview();
}

void CAlarmDlg::OnIdmsDisconnectPreview()
{
    m_menuSource.alarmKind = kDisconnectionKind;
    OnRelatePreview();
}

void CAlarmDlg::OnAlarmListClick(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    ShowSelectedAlarm(0, 1);
}

void CAlarmDlg::ClearFirstHighlight()
{
    for (int item = 0; item < m_alarmList.GetItemCount(); ++item) {
        const auto found = m_alarms.find(static_cast<int>(m_alarmList.GetItemData(item)));
        if (found != m_alarms.end() && found->second.highlight == 1) {
            found->second.highlight = 0;
            break;
        }
    }
    ShowSelectedAlarm(1, 1);
}

void CAlarmDlg::OnHostTileDefend()
{
    // The grid may have been rebuilt under the menu: the host's row is found
    // again by its id, and a host gone meanwhile is passed over.
    FinishDeviceListFill();
    if (!m_deviceRows || m_menuSource.ownerClass != kHostClass)
        return;
    for (const tagDeviceInfoList* row : m_deviceRows->RowsOf(m_menuSource.deviceId))
        if (row->rowType == GRID_ROW_HOST) {
            m_menuSource.item = row->firstRow;
            m_menuSource.column = 1;
            OnGridCellCommand(row->firstRow, 1);
            return;
        }
}

CString CAlarmDlg::GetCellTipText(int row, int column)
{
    CCommonData* context = CCommonData::PeekInstance();
    COrganizationDirectory* directory = GetOrgDirectory(context);
    if (!m_deviceRows || !directory || row < 0 || !m_deviceGrid.GetSafeHwnd() || row >= m_deviceGrid.GetItemCount())
        return CString();
    const int first = static_cast<int>(m_deviceGrid.GetItemData(row));
    const int offset = row - first;
    for (const tagDeviceInfoList& entry : m_deviceRows->rows) {
        if (entry.firstRow != first)
            continue;
        switch (entry.rowType) {
        case GRID_ROW_IPC:
            if (column <= 2 && offset != 3)
                if (CFLDevice* device = directory->FindDevice(entry.deviceId))
                    return Wide(device->deviceName);
            break;
        case GRID_ROW_CHANNEL:
            if (offset != 3 && column == entry.channel + 2) {
                CFLDevice* device = directory->FindDevice(entry.deviceId);
                CFLChannel* channel = device ? directory->FindChannel(device, entry.channel) : nullptr;
                return channel ? Wide(channel->channelName) : CString();
            }
            break;
        case GRID_ROW_ALARM_INPUT:
            if (offset == 3 && column == entry.channel + 2) {
                CFLDevice* device = directory->FindDevice(entry.deviceId);
                CFLAlarm* input = device ? directory->FindAlarmInput(device, entry.channel) : nullptr;
                return input ? Wide(input->alarmName) : CString();
            }
            break;
        case GRID_ROW_ZONE:
            if (column == entry.channel % kZonesPerGroup + 2 && entry.channel / kZonesPerGroup == offset / 2) {
                CFLAlarmHost* host = directory->FindAlarmHost(entry.deviceId);
                CFLHostChannel* zone = host ? directory->FindHostChannel(host, entry.channel) : nullptr;
                return zone ? Wide(zone->channelName) : CString();
            }
            break;
        default: break;
        }
    }
    // The name and type columns are narrow for the longer names: their cells
    // show their whole text as the tip.
    if (column <= 1)
        return m_deviceGrid.GetItemText(row, column);
    return CString();
}
