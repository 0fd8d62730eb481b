/*
 * Keeps the grid's cells and their tiles in step with the state of the sources. UpdateAlarmCell
 * applies a single alarm event, RefreshAlarmCells asks the engine about the cells again, and
 * BlinkGridCells paints the alarming cells on each tick. They work on the cells in m_deviceRows,
 * set the matching list image and pass the state on to the cell's tile, if it has one. Clicks go
 * from a list position to a source and on to ToggleGridSource. The remaining methods select tiles,
 * tell them their state and destroy them.
 */
#include "alarm/centre/AlarmDlg.h"

#include "alarm/centre/AlarmShowBtn.h"
#include "alarm/centre/TileBoard.h"
#include "core/context/CommonData.h"
#include "core/roles/DeviceTreeTargets.h"
#include "platform/win/Cursor.h"
#include "platform/win/WinApp.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>

// The grid's cells kept in step with the sources: alarm events, arming
// changes of the engine and the blink ticks; the tiles of the cells are told
// every change. A click on a cell arms or disarms its source.

namespace {

constexpr int kHostClass = 2;

// Returns 0, meaning disarmed, when the context or its module is missing. AskAlarm does the same
// for the alarm state, so without an engine cells fall back to the disarmed picture.
char AskArmed(const char* id, int channel, int kind, int deviceClass)
{
    CCommonData* context = CCommonData::PeekInstance();
    char state = 0;
    if (context && context->m_dorvan)
        context->m_dorvan->GetAlarmState(id, channel, kind, &state, deviceClass);
    return state;
}

char AskAlarm(const char* id, int channel, int kind, int deviceClass)
{
    CCommonData* context = CCommonData::PeekInstance();
    char state = 0;
    if (context && context->m_dorvan)
        context->m_dorvan->GetChannelAlarmState(id, channel, kind, &state, deviceClass);
    return state;
}

// The cell key of a device row's alarm kind.
int CellKey(int kind)
{
    // Alarm kinds 3, 1, 4 and 2 become cell keys 1, 2, 3 and 4. Zones don't pass through here;
    // their cell has key 5.
    switch (kind) {
    case 3: return 1;
    case 1: return 2;
    case 4: return 3;
    case 2: return 4;
    default: return -1;
    }
}

// The row's cell of that key, or null where the build gave the row none: an
// event, a refresh or a blink paints only the cells the build made, so a
// source not in use (a camera without alarm inputs) or withheld from the
// user never gains one.
GridCellState* BuiltCell(tagDeviceInfoList& row, int key)
{
    // Looked up with find, because operator[] would add the missing cell.
    const auto found = row.cells.find(key);
    return found == row.cells.end() ? nullptr : &found->second;
}

void TellTile(const GridCellState& cell)
{
    if (cell.tile) {
        cell.tile->SetAlarmState(cell.alarmState);
        cell.tile->SetArmState(cell.armed);
    }
}

// A blinking entry's grid row: an IP camera's row stands for all its channels.
std::string BlinkRowKey(int rowType, const char* deviceId, int channel)
{
    // The line breaks keep the parts apart: without them type 1 with channel 12 and type 11 with
    // channel 2 would both end in 112.
    std::string key(deviceId);
    key += '\n';
    key += std::to_string(rowType);
    key += '\n';
    key += std::to_string(rowType == GRID_ROW_IPC ? 0 : channel);
    return key;
}

}  // namespace

// State 1 raises the alarm, any other value ends it. One event can touch several rows, since each
// row of the device is tested by type, channel and class. Zones are painted inside their case and
// leave column at -1, so the common part after the switch skips them.
void CAlarmDlg::UpdateAlarmCell(const char* deviceId, int channel, int state, int alarmKind, int sourceClass)
{
    if (!m_deviceRows || !deviceId)
        return;
    const bool on = state == 1;
    for (tagDeviceInfoList* source : m_deviceRows->RowsOf(deviceId)) {
        tagDeviceInfoList& row = *source;
        const int b = row.firstRow;
        int column = -1;
        int cellKey = CellKey(alarmKind);
        switch (row.rowType) {
        case GRID_ROW_IPC:
            if (sourceClass != kHostClass && cellKey >= 0)
                column = 2;
            break;
        case GRID_ROW_CHANNEL:
            // Kind 2 is left to the alarm input rows. Channel 3 is shown in column 5, after the
            // name and type columns.
            if (sourceClass != kHostClass && row.channel == channel && alarmKind != 2 && cellKey >= 0)
                column = channel + 2;
            break;
        case GRID_ROW_ALARM_INPUT:
            if (sourceClass != kHostClass && row.channel == channel && alarmKind == 2)
                column = channel + 2;
            break;
        case GRID_ROW_ZONE:
            if (sourceClass == kHostClass && row.channel == channel && alarmKind == 2) {
                GridCellState& cell = row.cells[5];
                // Each group of zones takes two list rows. With eight zones to a group, say, zone
                // 10 lands two rows below firstRow, in column 4.
                const int listRow = b + 2 * (channel / kZonesPerGroup);
                const int zoneColumn = channel % kZonesPerGroup + 2;
                if (on) {
                    cell.alarmState = 1;
                    SetGridImage(listRow, zoneColumn, GridAlarmImage(2));
                } else {
                    cell.alarmState = 0;
                    cell.armed = AskArmed(deviceId, -1, 2, kHostClass) != 0 ? 1 : 0;
                    SetGridImage(listRow, zoneColumn, cell.armed ? GridArmedImage(2) : GridDisarmedImage(2));
                }
                TellTile(cell);
            }
            break;
        default: break;
        }
        GridCellState* built = column < 0 ? nullptr : BuiltCell(row, cellKey);
        if (!built)
            continue;
        GridCellState& cell = *built;
        cell.alarmKind = alarmKind;
        const int listRow = b + GridKindRow(alarmKind);
        if (on) {
            cell.alarmState = 1;
            SetGridImage(listRow, column, GridAlarmImage(alarmKind));
        } else {
            cell.alarmState = 0;
            // The event tells only that the alarm ended, so whether the source is armed is asked
            // anew to choose between the armed and disarmed pictures.
            cell.armed = AskArmed(deviceId, channel, alarmKind, 1) != 0 ? 1 : 0;
            SetGridImage(listRow, column, cell.armed ? GridArmedImage(alarmKind) : GridDisarmedImage(alarmKind));
        }
        TellTile(cell);
    }
}

void CAlarmDlg::RefreshAlarmCells()
{
    if (!m_deviceRows)
        return;
    auto refresh = [this](tagDeviceInfoList& row, int kind, int channel, int column) {
        GridCellState* built = BuiltCell(row, CellKey(kind));
        if (!built)
            return;
        GridCellState& cell = *built;
        cell.alarmKind = kind;
        const int listRow = row.firstRow + GridKindRow(kind);
        // An alarm takes precedence: its picture is shown whatever the armed state, which is asked
        // only when there is no alarm.
        if (AskAlarm(row.deviceId, channel, kind, 1) != 0) {
            cell.alarmState = 1;
            SetGridImage(listRow, column, GridAlarmImage(kind));
        } else {
            cell.armed = AskArmed(row.deviceId, channel, kind, 1) != 0 ? 1 : 0;
            SetGridImage(listRow, column, cell.armed ? GridArmedImage(kind) : GridDisarmedImage(kind));
        }
        TellTile(cell);
    };
    for (tagDeviceInfoList& row : m_deviceRows->rows) {
        switch (row.rowType) {
        case GRID_ROW_IPC:
            // A camera row is asked as channel 0 and its cells all sit in column 2; GridKindRow
            // sets the kinds on their list rows.
            for (int kind : {1, 4, 3, 2})
                refresh(row, kind, 0, 2);
            break;
        case GRID_ROW_CHANNEL:
            for (int kind : {1, 4, 3})
                refresh(row, kind, row.channel, row.channel + 2);
            break;
        case GRID_ROW_ALARM_INPUT: refresh(row, 2, row.channel, row.channel + 2); break;
        case GRID_ROW_IDMS_CHANNEL:
            // For these cells only the armed flag and the tile are brought up to date; no alarm is
            // asked and no list image is set.
            for (auto& [key, cell] : row.cells) {
                cell.armed = AskArmed(row.deviceId, row.channel, cell.alarmKind, 3) != 0 ? 1 : 0;
                if (cell.tile)
                    cell.tile->SetArmState(cell.armed);
            }
            break;
        default: break;
        }
    }
    // The lists follow the engine's arming whatever the view.
    const bool rebuilt = FillTaskAndPlanListsChanged();
    // This stands after the loop because FillDeviceList replaces m_deviceRows, whose rows the loop
    // walks. The hosts category is left out.
    if (m_gridView == 1 && m_deviceKind != 1 && !rebuilt) {
        // A source no longer armed leaves the armed-only tree too.
        if (AnyRowDisarmed() == 1)
            SendMessage(WM_USER + 305);
        // Refilled even when no row was disarmed, since a source armed just now may have no row in
        // this view yet.
        FillDeviceList();
    }
    ShowLeftPanel();
}

void CAlarmDlg::BlinkGridCells()
{
    if (!m_deviceRows)
        return;
    // The rows are found by a lookup, and the many alarms of one cell blink
    // it once: a burst of alarms costs a tick no more than its cells.
    std::unordered_map<std::string, tagDeviceInfoList*> rows;
    for (tagDeviceInfoList& row : m_deviceRows->rows)
        if (row.rowType >= GRID_ROW_IPC && row.rowType <= GRID_ROW_ZONE)
            rows.emplace(BlinkRowKey(row.rowType, row.deviceId, row.channel), &row);
    std::unordered_set<std::string> blinked;
    for (const tagAlarmBmp& entry : m_blinkCells) {
        if (entry.cellClass < GRID_ROW_IPC || entry.cellClass > GRID_ROW_ZONE)
            continue;
        std::string key = BlinkRowKey(entry.cellClass, entry.deviceId, entry.channel);
        const auto row = rows.find(key);
        if (row == rows.end())
            continue;
        key += '\n';
        key += std::to_string(entry.alarmType);
        if (!blinked.insert(std::move(key)).second)
            continue;
        tagDeviceInfoList* found = row->second;
        // FilterDeviceRow expects a camera as channel 0 and a zone as its host, channel -2.
        const int filterChannel = entry.cellClass == GRID_ROW_IPC    ? 0
                                  : entry.cellClass == GRID_ROW_ZONE ? -2
                                                                     : entry.channel;
        // A row can still stand in the grid after its source has left the view, for instance once
        // disarmed, and such a cell must not blink.
        if (FilterDeviceRow(entry.deviceId, filterChannel, entry.cellClass) < 0)
            continue;
        const int b = found->firstRow;
        const bool zone = entry.cellClass == GRID_ROW_ZONE;
        const int listRow = zone ? b + 2 * (entry.channel / kZonesPerGroup) : b + GridKindRow(entry.alarmType);
        const int column = zone ? entry.channel % kZonesPerGroup + 2
                                : (entry.cellClass == GRID_ROW_IPC ? 2 : entry.channel % kZonesPerGroup + 2);
        GridCellState* built = BuiltCell(*found, zone ? 5 : CellKey(entry.alarmType));
        if (GridKindRow(entry.alarmType) < 0 || !built)
            continue;
        GridCellState& cell = *built;
        // The state alternates between 1 and 2 along with the picture. The phase flips only after
        // the loop, so all cells painted in a tick show the same half of the blink.
        cell.alarmState = m_blinkPhase ? 1 : 2;
        SetGridImage(listRow, column, m_blinkPhase ? GridAlarmImage(entry.alarmType) : GridBlinkImage(entry.alarmType));
        TellTile(cell);
    }
    m_blinkPhase = m_blinkPhase ? 0 : 1;
}

void CAlarmDlg::OnClickDeviceGrid(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // The right is asked once a source's cell is hit.
    if (!IsDefendOn())
        return;
    POINT cursor{};
    GetCursorPos(&cursor);
    CPoint point(cursor);
    m_deviceGrid.ScreenToClient(&point);
    LVHITTESTINFO hit{};
    hit.pt = point;
    m_deviceGrid.SubItemHitTest(&hit);
    // Columns 0 and 1 hold the name and the type text, so sources begin at column 2.
    if (hit.iItem < 0 || hit.iSubItem < 2)
        return;
    OnGridCellCommand(hit.iItem, hit.iSubItem);
    *pResult = 1;
}

void CAlarmDlg::OnGridCellCommand(int item, int column)
{
    // Without the "Defend" setting or the arming right a click does nothing, and says nothing.
    if (!m_deviceRows || item < 0 || item >= m_deviceGrid.GetItemCount() || !MayArmByClick())
        return;
    // The item data is the block number that InsertGridItems stored with the row; together with
    // the row and column it identifies the source.
    const int block = static_cast<int>(m_deviceGrid.GetItemData(item));
    const GridMenuSource source = FindGridMenuSource(m_deviceRows->rows, item, column, block);
    if (source.sourceType == 0 || source.sourceType == 1 || source.sourceType == 6)
        return;
    ToggleGridSource(source);
}

void CAlarmDlg::SelectSourceTiles(const char* deviceId, int channel, int sourceClass)
{
    if (!m_deviceRows || !deviceId)
        return;
    // The first placed tile of the source shows its page: a head tile only
    // in the tree view, where it decides when the whole source was asked for.
    bool choosing = true;
    int page = m_tilePage;
    for (tagDeviceInfoList& row : m_deviceRows->rows) {
        const bool same = std::strcmp(row.deviceId, deviceId) == 0;
        for (auto& [key, cell] : row.cells) {
            const bool head = cell.alarmKind == kTileKindHead;
            const bool selected = same && (head || RowOfSource(row, channel, sourceClass));
            cell.selected = selected ? 1 : 0;
            if (cell.tile)
                cell.tile->SetSelected(selected);
            // tileData[4] is the tile's page, and a negative value means the tile isn't placed.
            // The selected flag above is still set for every cell, which also clears an earlier
            // selection.
            if (!selected || !choosing || cell.tileData[4] < 0)
                continue;
            // For one channel a head tile only suggests a page: with the head on page 1 and the
            // channel's tile on page 2, page 2 wins and the search stops. For channel -1 it is the
            // reverse: a source tile suggests and the head settles it in the tree view; in other
            // views the last placed source tile counts.
            if (!head) {
                page = cell.tileData[4];
                choosing = channel == -1;
            } else if (m_gridView == 0) {
                page = cell.tileData[4];
                choosing = channel != -1;
            }
        }
    }
    if (page != m_tilePage && page > 0) {
        m_tilePage = page;
        std::snprintf(m_selectedSource, sizeof(m_selectedSource), "%s", deviceId);
        m_selectedChannel = channel;
        m_selectedType = sourceClass;
        ShowTilePage();
    }
}

void CAlarmDlg::TellAllTiles()
{
    if (!m_deviceRows)
        return;
    for (const tagDeviceInfoList& row : m_deviceRows->rows)
        for (const auto& [key, cell] : row.cells)
            TellTile(cell);
}

// Has to run while m_deviceRows still holds the rows, as the cells own their tiles.
void CAlarmDlg::DestroyGridTiles()
{
    if (!m_deviceRows)
        return;
    for (tagDeviceInfoList& row : m_deviceRows->rows)
        for (auto& [key, cell] : row.cells)
            if (cell.tile) {
                // The window is destroyed while its object still exists. Setting the pointer to
                // null afterwards makes TellTile skip the cell and lets this method run twice
                // without deleting again.
                if (cell.tile->GetSafeHwnd())
                    cell.tile->DestroyWindow();
                delete cell.tile;
                cell.tile = nullptr;
            }
}
