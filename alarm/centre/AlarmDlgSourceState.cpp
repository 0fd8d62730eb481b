/*
 * Carries connection and arming states from the directory and the device service into the grid's
 * rows, icons and tiles. The Update methods find the rows concerned and pass each with its state
 * to ApplyConnection, which acts only on 0 (offline) and 1 (online). Arming goes through
 * ApplyHostArmState zone by zone, followed by one AfterHostArmStates for the whole walk. Without
 * m_deviceRows the row walks do nothing.
 */
#include "alarm/centre/AlarmDlg.h"

#include "alarm/centre/IdmsChannelStates.h"
#include "alarm/centre/TileBoard.h"
#include "core/context/CommonData.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"

#include <cstring>

// The device service's state events on the grid's records: a device's or a
// host's connection turns its icon and the offline flag of every tile of
// its block; a host's arming report turns its zones' arm, alarm and by-pass
// cells. Every state is asked at the moment of the event.

namespace {

constexpr int kHostClass = 2;

// Asks for a channel's alarm state or, with alarm false, for its arming state. Without the service
// the answer stays 0, which callers read as no alarm or not armed.
char Ask(bool alarm, const char* id, int channel, int kind, int deviceClass)
{
    CCommonData* context = CCommonData::PeekInstance();
    char state = 0;
    if (context && context->m_dorvan) {
        if (alarm)
            context->m_dorvan->GetChannelAlarmState(id, channel, kind, &state, deviceClass);
        else
            context->m_dorvan->GetAlarmState(id, channel, kind, &state, deviceClass);
    }
    return state;
}

char AskBypassed(const char* id, int zone)
{
    CCommonData* context = CCommonData::PeekInstance();
    char state = 0;
    if (context && context->m_dorvan)
        context->m_dorvan->GetAnyAlarmState(id, zone, -1, &state);
    return state;
}

} // namespace

// Tiles are updated for each kind of row, the icon only for some. With hostIcons only a host row
// gets one, so IDMS rows, which are passed with hostIcons true, change nothing but their tiles.
void CAlarmDlg::ApplyConnection(tagDeviceInfoList& row, int state, bool hostIcons)
{
    if (state != 0 && state != 1)
        return;
    for (auto& [key, cell] : row.cells)
        if (cell.tile)
            cell.tile->SetInfo(TileKindOf(row, cell), row.text1, row.text2, row.text3, state == 1, true);
    // Stays -1 for rows whose icon doesn't follow the connection.
    int image = -1;
    if (hostIcons) {
        if (row.rowType == GRID_ROW_HOST)
            image = state == 1 ? GRID_IMAGE_ONLINE : GRID_IMAGE_OFFLINE;
    } else if (row.rowType == GRID_ROW_HOST || row.rowType == GRID_ROW_RECORDER) {
        image = state == 1 ? GRID_IMAGE_ONLINE : GRID_IMAGE_OFFLINE;
    } else if (row.rowType == GRID_ROW_IPC) {
        image = state == 1 ? GRID_IMAGE_IPC_ONLINE : GRID_IMAGE_IPC_OFFLINE;
    }
    if (image >= 0)
        SetGridImage(row.firstRow, 0, image);
}

void CAlarmDlg::UpdateOneConnection(const char* id, bool host)
{
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    if (!directory || !m_deviceRows || !id)
        return;
    const int state = host ? directory->GetAlarmHostState(id) : directory->GetDeviceState(id);
    if (state != 0 && state != 1)
        return;
    // Relies on the rows of one id standing together: in A, A, B, B, C a search for B skips two
    // rows, applies two and stops at C.
    bool matched = false;
    for (tagDeviceInfoList& row : m_deviceRows->rows) {
        if (std::strcmp(row.deviceId, id) != 0) {
            if (matched)
                break;
            continue;
        }
        matched = true;
        ApplyConnection(row, state, host);
    }
}

void CAlarmDlg::UpdateEveryConnection(bool host)
{
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    if (!directory || !m_deviceRows)
        return;
    // Declared outside the loop on purpose: rows of other types take the state of the last host,
    // recorder or IPC row above them. A host that is online, followed by three zones, is asked
    // once and its 1 applied to all four rows. Rows must therefore follow the one they belong to.
    int state = -1;
    for (tagDeviceInfoList& row : m_deviceRows->rows) {
        switch (row.rowType) {
        // A header of the kind not being updated sets -1, so ApplyConnection skips it and the rows
        // below it.
        case GRID_ROW_HOST: state = host ? directory->GetAlarmHostState(row.deviceId) : -1; break;
        case GRID_ROW_RECORDER:
        case GRID_ROW_IPC: state = host ? -1 : directory->GetDeviceState(row.deviceId); break;
        default: break;
        }
        ApplyConnection(row, state, host && row.rowType == GRID_ROW_HOST);
    }
}

void CAlarmDlg::UpdateDeviceConnection(const char* deviceId)
{
    UpdateOneConnection(deviceId, false);
}

void CAlarmDlg::UpdateAllDeviceConnections()
{
    UpdateEveryConnection(false);
}

void CAlarmDlg::UpdateAlarmHostConnection(const char* hostId)
{
    UpdateOneConnection(hostId, true);
}

void CAlarmDlg::UpdateAllAlarmHostConnections()
{
    UpdateEveryConnection(true);
}

// Channel -1 means the unit's own row; its channel rows aren't touched and need their own call.
void CAlarmDlg::ApplyIdmsState(const char* unitId, int channel, int state)
{
    if (!m_deviceRows || (state != 0 && state != 1))
        return;
    const int type = channel == -1 ? GRID_ROW_IDMS : GRID_ROW_IDMS_CHANNEL;
    for (tagDeviceInfoList& row : m_deviceRows->rows)
        if (row.rowType == type && std::strcmp(row.deviceId, unitId) == 0 && (channel == -1 || row.channel == channel))
            ApplyConnection(row, state, true);
}

void CAlarmDlg::UpdateIdmsConnection(const char* unitId, int channel)
{
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    if (!directory || !unitId)
        return;
    ApplyIdmsState(unitId, channel, directory->GetIDmsState(unitId, channel));
}

void CAlarmDlg::UpdateAllIdmsConnections()
{
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    if (!directory || !m_deviceRows)
        return;
    // Here each channel row is asked for itself, as a channel can be in another state than its
    // unit.
    for (tagDeviceInfoList& row : m_deviceRows->rows) {
        if (row.rowType == GRID_ROW_IDMS)
            ApplyConnection(row, directory->GetIDmsState(row.deviceId, -1), true);
        else if (row.rowType == GRID_ROW_IDMS_CHANNEL)
            ApplyConnection(row, directory->GetIDmsState(row.deviceId, row.channel), true);
    }
}

void CAlarmDlg::UpdateIdmsChannelState(const char* unitId, const char* channels, const char* states, int)
{
    if (!unitId || !channels || !states)
        return;
    // The states come with the report and are applied as given, without asking the directory;
    // ApplyIdmsState passes over values other than 0 and 1.
    for (const IdmsChannelState& entry : ParseIdmsChannelStates(channels, states))
        ApplyIdmsState(unitId, entry.channel, entry.state);
}

// Sets one zone's cells. Selector -1 renews alarm and arming, and the by-pass cell too when
// bypassFlag is 1; another selector renews the by-pass cell alone.
void CAlarmDlg::ApplyHostArmState(tagDeviceInfoList& row, int selector, int bypassFlag)
{
    const int zone = row.channel;
    // Each group of zones takes two list rows, the upper for alarm and arming, the lower for
    // by-pass, and zones start at column 2. Zone 0 is at firstRow, column 2; zone kZonesPerGroup +
    // 1 is two rows lower, in column 3.
    const int listRow = row.firstRow + 2 * (zone / kZonesPerGroup);
    const int column = zone % kZonesPerGroup + 2;
    GridCellState& cell = row.cells[5];
    if (selector == -1) {
        // An alarm takes precedence over arming: while it lasts, armed keeps its last value and
        // the picture shows the alarm.
        if (Ask(true, row.deviceId, zone, 2, kHostClass) != 0) {
            cell.alarmState = 1;
            SetGridImage(listRow, column, GridAlarmImage(2));
        } else {
            cell.alarmState = 0;
            // Arming is asked with channel -1, for the host as a whole, so its zones are shown
            // armed or disarmed together.
            cell.armed = Ask(false, row.deviceId, -1, 2, kHostClass) != 0 ? 1 : 0;
            SetGridImage(listRow, column, cell.armed ? GridArmedImage(2) : GridDisarmedImage(2));
        }
        if (cell.tile) {
            cell.tile->SetAlarmState(cell.alarmState);
            cell.tile->SetArmState(cell.armed);
        }
        if (bypassFlag != 1)
            return;
    }
    SetGridImage(listRow + 1, column,
                 AskBypassed(row.deviceId, zone) != 0 ? GRID_IMAGE_BYPASSED : GRID_IMAGE_NOT_BYPASSED);
}

void CAlarmDlg::AfterHostArmStates()
{
    const bool rebuilt = FillTaskAndPlanListsChanged();
    if (m_gridView == 1 && m_deviceKind == 1) {
        // A true answer from FillTaskAndPlanListsChanged means the device list isn't filled a
        // second time; the left panel is shown in either case.
        if (!rebuilt) {
            SendMessage(WM_USER + 305);
            FillDeviceList();
        }
        ShowLeftPanel();
    }
}

void CAlarmDlg::OnHostArmState(const char* hostId, int selector, int bypassFlag)
{
    if (!m_deviceRows || !hostId)
        return;
    for (tagDeviceInfoList& row : m_deviceRows->rows)
        if (row.rowType == GRID_ROW_ZONE && std::strcmp(row.deviceId, hostId) == 0)
            ApplyHostArmState(row, selector, bypassFlag);
    // Runs once after the walk, not for each zone, since it may fill the device list again.
    AfterHostArmStates();
}

void CAlarmDlg::RefreshHostArmStates()
{
    if (!m_deviceRows)
        return;
    for (tagDeviceInfoList& row : m_deviceRows->rows)
        if (row.rowType == GRID_ROW_ZONE)
            ApplyHostArmState(row, -1, 1);
    AfterHostArmStates();
}
