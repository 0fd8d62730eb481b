/*
 * Turns the rows behind the device grid into child windows laid out on pages, and turns clicks on
 * them into grid commands or menus. LayoutTiles refreshes the cells' states and gets the page
 * numbers, then ShowTilePage creates the windows of the current page and deletes the others.
 * Selection, expansion and alarm state live in the cells of m_deviceRows, so they outlast a window
 * that is deleted on a page change. A click goes through SelectTile, which has FillTileTarget
 * describe the source in m_menuSource before a menu or an arming command reads it. Head counters
 * come last, because they are written into existing windows.
 */
#include "alarm/centre/AlarmDlg.h"

#include "alarm/centre/AlarmShowBtn.h"
#include "alarm/centre/TileBoard.h"
#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "core/roles/DeviceTreeTargets.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "platform/win/Dc.h"
#include "platform/win/WinApp.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// The tile board: the sources of the device grid as tiles on pages over the
// grid's area, their page buttons, the selection by click or by source, the
// click that arms or opens a tile's menu, and the head tiles' counters.

namespace {

// The class tells the module's state queries which family of devices an id belongs to; it is also
// stored as ownerClass in m_menuSource.
constexpr int kDeviceClass = 1;
constexpr int kHostClass = 2;
constexpr int kIdmsClass = 3;

// The iDms alarm kinds a channel tile can stand for.
constexpr int kIdmsKinds[] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 200, 201, 202, 203,
                              204, 205, 206, 207, 208, 209, 210, 211, 300, 301, 400, 401};

IDorvan* Module()
{
    CCommonData* context = CCommonData::PeekInstance();
    return context ? context->m_dorvan : nullptr;
}

bool Armed(const char* id, int channel, int kind, int deviceClass)
{
    // Starts at 0, so a source reads as not armed when there is no module or the module leaves the
    // value alone.
    char state = 0;
    if (IDorvan* module = Module())
        module->GetAlarmState(id, channel, kind, &state, deviceClass);
    return state != 0;
}

bool Alarming(const char* id, int channel, int kind, int deviceClass)
{
    // As in Armed, no answer counts as no alarm.
    char state = 0;
    if (IDorvan* module = Module())
        module->GetChannelAlarmState(id, channel, kind, &state, deviceClass);
    return state != 0;
}

// A single camera counts on its head tile only while one of its device
// flags is set; one the directory does not know is counted from its grid row.
bool CameraCounts(const char* deviceId)
{
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    const CFLDevice* device = directory ? directory->FindDevice(deviceId) : nullptr;
    if (!device)
        return true;
    const CFLRights& flags = device->rights;
    return flags.liveViewRight != 0 || flags.playbackRight != 0 || flags.thirdRight != 0;
}

// The grid row offset of a device kind within its block.
int KindRowOffset(int kind)
{
    // The rows do not follow the numbers of the kinds: kind 4 comes before kind 2. In a block that
    // starts at row 10, kind 1 is row 11, kind 4 row 12 and kind 2 row 13; other kinds stay on row
    // 10.
    switch (kind) {
    case 1: return 1;
    case 4: return 2;
    case 2: return 3;
    default: return 0;
    }
}

// The tiles write in the live view's font; a panel without one of its own
// leaves them the default GUI font, in which a ten-letter name fits a tile
// (the shared 12 x 7 font cut "Gate DVR 9" to "Gate DV...").
CFont* TileFont()
{
    CCommonData* context = CCommonData::PeekInstance();
    CWnd* panel = context ? context->GetWindow(SLOT_MANAGE) : nullptr;
    if (CFont* font = panel && panel->GetSafeHwnd() ? panel->GetFont() : nullptr)
        return font;
    // A stock font belongs to the system and the panel's font to the panel, so callers borrow the
    // result and do not delete it.
    return CFont::FromHandle(HFONT(::GetStockObject(DEFAULT_GUI_FONT).Value()));
}

} // namespace

// Brings a cell's armed and alarm marks up to date from the module. A mark of 2 is not overwritten
// where the code tests for it, and head tiles have no state of their own.
void CAlarmDlg::AskTileState(const tagDeviceInfoList& row, GridCellState& cell)
{
    if (cell.alarmKind == kTileKindHead)
        return;
    switch (row.rowType) {
    case GRID_ROW_IPC:
    case GRID_ROW_CHANNEL:
    case GRID_ROW_ALARM_INPUT: {
        // A single camera has one channel and is asked as channel 0, whatever its row holds.
        const int channel = row.rowType == GRID_ROW_IPC ? 0 : row.channel;
        cell.armed = Armed(row.deviceId, channel, cell.alarmKind, kDeviceClass) ? 1 : 0;
        if (cell.alarmState != 2)
            cell.alarmState = Alarming(row.deviceId, channel, cell.alarmKind, kDeviceClass) ? 1 : 0;
        break;
    }
    case GRID_ROW_ZONE:
        // A pending mark stays until the host reports its state.
        if (cell.armed != 2)
            cell.armed = Armed(row.deviceId, -1, 2, kHostClass) ? 1 : 0;
        // The alarm is asked for the zone itself, while the armed state above is asked with
        // channel -1 and so is the same for the zones of one host.
        if (cell.alarmState != 2)
            cell.alarmState = Alarming(row.deviceId, row.channel, 2, kHostClass) ? 1 : 0;
        break;
    // The armed mark alone is refreshed here; the cell's alarm state stays as it was.
    case GRID_ROW_IDMS_CHANNEL: cell.armed = Armed(row.deviceId, row.channel, cell.alarmKind, kIdmsClass) ? 1 : 0; break;
    default: break;
    }
}

void CAlarmDlg::LayoutTiles()
{
    if (!TileViewOn() || !m_deviceRows) {
        // With -1 in both, ShowTilePage accepts no cell and ShowTiles keeps the page buttons
        // hidden until the next layout.
        m_tilePageCount = -1;
        m_tilePage = -1;
        DestroyGridTiles();
        return;
    }
    // Cells on other pages are asked as well, so their marks are current when a page change
    // creates their tiles.
    for (tagDeviceInfoList& row : m_deviceRows->rows)
        for (auto& [key, cell] : row.cells)
            AskTileState(row, cell);
    CRect area;
    if (m_deviceGrid.GetSafeHwnd()) {
        // The tiles are children of the dialog, not of the grid, so the grid's rectangle is needed
        // in the dialog's client coordinates.
        m_deviceGrid.GetWindowRect(&area);
        ScreenToClient(&area);
    }
    const tagTilePages pages = LayoutTileBoard(m_deviceRows->rows, area, m_gridView == 0, TileCellWidth(area.Width()));
    m_tilePageCount = pages.pageCount;
    m_tilePage = pages.currentPage;
    // The same two flags keep ShowTilePage from showing tiles, so buttons and tiles disappear
    // together.
    ShowPageButtons(m_tilePageCount > 1 && !m_infoSize && !m_videoInDeviceArea);
    ShowTilePage();
}

// A cell of 90 pixels cut the names on the tiles ("Warehouse..."): the cells
// are as wide as the widest name a tile writes, within the area.
int CAlarmDlg::TileCellWidth(int areaWidth)
{
    CClientDC dc(this);
    CFont* old = dc.SelectObject(TileFont());
    int widest = 0;
    for (const tagDeviceInfoList& row : m_deviceRows->rows)
        for (const CString* text : {&row.text1, &row.text2, &row.text3})
            widest = std::max(widest, static_cast<int>(dc.GetTextExtent(*text).cx));
    // The borrowed font must leave the device context before the context is released.
    dc.SelectObject(old);
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. With an area width of 0 both bounds are kTileCellWidth, and that is the result.
    return std::clamp(widest + 2 * kTileTextMargin, kTileCellWidth, std::max(kTileCellWidth, areaWidth));
}

void CAlarmDlg::ShowPageButtons(bool show)
{
    for (UINT id = kFirstPageCommand; id <= kLastPageCommand; ++id)
        ShowControl(id, show);
}

// Without a directory a source counts as online. A zone has the state of its host, an iDms channel
// its own state, and -1 asks for the iDms as a whole; the remaining rows go by their device.
bool CAlarmDlg::RecordOnline(const tagDeviceInfoList& row)
{
    CCommonData* context = CCommonData::PeekInstance();
    COrganizationDirectory* directory = GetOrgDirectory(context);
    if (!directory)
        return true;
    switch (row.rowType) {
    case GRID_ROW_IDMS: return directory->GetIDmsState(row.deviceId, -1) != 0;
    case GRID_ROW_IDMS_CHANNEL: return directory->GetIDmsState(row.deviceId, row.channel) != 0;
    case GRID_ROW_HOST:
    case GRID_ROW_ZONE: return directory->GetAlarmHostState(row.deviceId) != 0;
    default: return directory->GetDeviceState(row.deviceId) != 0;
    }
}

// Makes the tile windows match m_tilePage. It can be called again at any time after a layout:
// existing tiles of the page are updated in place, missing ones are created, and those of other
// pages are deleted.
void CAlarmDlg::ShowTilePage()
{
    if (!m_deviceRows)
        return;
    const bool shown = TileViewOn() && !m_infoSize && !m_videoInDeviceArea;
    CFont* font = TileFont();
    int count = 0;
    for (tagDeviceInfoList& row : m_deviceRows->rows) {
        const bool online = RecordOnline(row);
        for (auto& [key, cell] : row.cells) {
            // tileData holds left, top, right, bottom and then the page. A cell outside the
            // current page, or any cell while tiles are hidden, gives up its window.
            if (!shown || cell.tileData[4] != m_tilePage || m_tilePage < 0) {
                if (cell.tile) {
                    if (cell.tile->GetSafeHwnd())
                        cell.tile->DestroyWindow();
                    delete cell.tile;
                    // The cell owns its tile, and other methods take a non-null pointer for a live
                    // one, so it is cleared along with the delete.
                    cell.tile = nullptr;
                }
                continue;
            }
            const CRect rect(cell.tileData[0], cell.tileData[1], cell.tileData[2], cell.tileData[3]);
            if (!cell.tile) {
                auto* tile = new CAlarmShowBtn;
                // After a failed Create the cell keeps its null pointer, so the next call tries
                // again.
                if (!tile->Create(L"", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, rect, this, 0)) {
                    delete tile;
                    continue;
                }
                if (font && font->GetSafeHandle())
                    tile->SetFont(font, FALSE);
                cell.tile = tile;
                // Time may have passed since the layout asked, so a new tile starts with a fresh
                // state.
                AskTileState(row, cell);
            }
            cell.tile->SetInfo(TileKindOf(row, cell), row.text1, row.text2, row.text3, online, true);
            cell.tile->MoveWindow(&rect, FALSE);
            cell.tile->m_page = cell.tileData[4];
            cell.tile->m_expanded = cell.expanded;
            cell.tile->SetAlarmState(cell.alarmState);
            cell.tile->SetArmState(cell.armed);
            // While a source is selected, the cells of its device are marked anew: its head tile
            // and the matching source become selected, the rest do not. Cells of other devices
            // keep the mark they had.
            if (m_selectedSource[0] && std::strcmp(row.deviceId, m_selectedSource) == 0)
                cell.selected = cell.alarmKind == kTileKindHead || RowOfSource(row, m_selectedChannel, m_selectedType)
                                    ? 1
                                    : 0;
            cell.tile->SetSelected(cell.selected != 0);
            cell.tile->ShowWindow(SW_SHOW);
            ++count;
        }
    }
    // Has to follow the loop, since counters go straight to the windows created there.
    UpdateHeadTileCounts();
    if (CWnd* label = GetDlgItem(kDeviceLabelId); label && TileViewOn()) {
        CString text = CInitLanguage::GetInstance()->GetText(L"DeviceInfo");
        // The number is that of the tiles on this page, so 12 tiles add "[12]" and an empty page
        // leaves the bare text.
        if (count > 0) {
            CString suffix;
            suffix.Format(L"[%d]", count);
            text += suffix;
        }
        label->SetWindowText(text);
    }
}

// Hides or shows the windows without deleting them, unlike ShowTilePage, so the board can come
// back without a new layout. Tiles of another page stay hidden even when show is true.
void CAlarmDlg::ShowTiles(bool show)
{
    ShowPageButtons(show && m_tilePageCount > 1);
    if (!m_deviceRows)
        return;
    const bool visible = show && TileViewOn() && !m_infoSize && !m_videoInDeviceArea;
    for (tagDeviceInfoList& row : m_deviceRows->rows)
        for (auto& [key, cell] : row.cells)
            if (cell.tile && cell.tile->GetSafeHwnd())
                cell.tile->ShowWindow(visible && cell.tileData[4] == m_tilePage ? SW_SHOW : SW_HIDE);
}

// The ids run in the order first, previous, next, last. On page 2 of 3, next gives 3; pressed
// again it stays at 3 and nothing is redrawn.
void CAlarmDlg::OnPageButton(UINT id)
{
    int page = m_tilePage;
    switch (id) {
    case kFirstPageCommand: page = 1; break;
    case kFirstPageCommand + 1: page = m_tilePage > 1 ? m_tilePage - 1 : m_tilePage; break;
    case kFirstPageCommand + 2: page = m_tilePage < m_tilePageCount ? m_tilePage + 1 : m_tilePage; break;
    default: page = m_tilePageCount; break;
    }
    // Also stops a page count of -1, which LayoutTiles leaves when there is no board, from
    // becoming the current page.
    if (page == m_tilePage || page < 1)
        return;
    m_tilePage = page;
    ShowTilePage();
}

void CAlarmDlg::OnTilesOn()
{
    // The switch is set before the two calls, so that panel and tiles are rebuilt for the new
    // view.
    m_tileSwitch = 1;
    UpdateRightPanel();
    LayoutTiles();
}

void CAlarmDlg::OnTilesOff()
{
    m_tileSwitch = 0;
    UpdateRightPanel();
    LayoutTiles();
}

bool CAlarmDlg::MayArmByClick()
{
    // Asked on every left click: a user without the arming right only selects
    // the tile, so the question shows no box.
    auto* app = dynamic_cast<IDeviceTreeApp*>(AfxGetApp());
    return IsDefendOn() && app && app->HasUserRight(kRightAlarmOnOff);
}

void CAlarmDlg::OnHeadTileToggled(CAlarmShowBtn* tile)
{
    if (!m_deviceRows)
        return;
    // The tile has changed its own flag. It must be copied to the cell before the layout, because
    // ShowTilePage writes the cell's flag back into the tile and would undo the toggle.
    for (tagDeviceInfoList& row : m_deviceRows->rows)
        for (auto& [key, cell] : row.cells)
            if (cell.tile == tile)
                cell.expanded = tile->m_expanded;
    // The new layout can move tiles to another page and delete them, so the tile pointer must not
    // be used after this call.
    LayoutTiles();
}

void CAlarmDlg::OnTileClick(CAlarmShowBtn* tile, const POINT* screen, bool menu)
{
    SelectTile(tile, screen, menu);
}

// Makes the given tile the one selected tile, then opens its menu or switches its arming. Without
// a screen point it stops after the selection.
void CAlarmDlg::SelectTile(CAlarmShowBtn* tile, const POINT* screen, bool menu)
{
    // A null tile must be refused, as it would match the cells that have no window at the moment.
    if (!m_deviceRows || !tile)
        return;
    const tagDeviceInfoList* hit = nullptr;
    const GridCellState* hitCell = nullptr;
    for (tagDeviceInfoList& row : m_deviceRows->rows)
        for (auto& [key, cell] : row.cells) {
            cell.selected = cell.tile == tile ? 1 : 0;
            if (cell.tile)
                cell.tile->SetSelected(cell.selected != 0);
            if (cell.tile == tile) {
                hit = &row;
                hitCell = &cell;
            }
        }
    if (!hit || !screen)
        return;
    // Comes before both branches, since the menu and the arming commands take their source from
    // m_menuSource.
    const int subMenu = FillTileTarget(*hit, *hitCell);
    if (menu) {
        ShowTileMenu(subMenu, *screen);
        return;
    }
    // FillTileTarget gives iDms channels no grid row, so they cannot go through OnGridCellCommand.
    if (hit->rowType == GRID_ROW_IDMS_CHANNEL)
        ToggleIdmsArming();
    else if (m_menuSource.item >= 0)
        OnGridCellCommand(m_menuSource.item, m_menuSource.column);
}

// Describes the clicked source in m_menuSource, as if its grid cell had been chosen, and returns
// which menu fits. It starts from a fresh target, so nothing of the previous source is left in
// fields that a row type does not set.
int CAlarmDlg::FillTileTarget(const tagDeviceInfoList& row, const GridCellState& cell)
{
    GridMenuSource target;
    std::snprintf(target.deviceId, sizeof(target.deviceId), "%s", row.deviceId);
    target.alarmKind = cell.alarmKind;
    const int offset = KindRowOffset(cell.alarmKind);
    const bool head = cell.alarmKind == kTileKindHead;
    int subMenu = kTileMenuNone;
    switch (row.rowType) {
    case GRID_ROW_HOST:
        target.ownerClass = kHostClass;
        target.sourceType = 6;
        target.item = row.firstRow;
        target.column = 0;
        subMenu = kTileMenuHost;
        break;
    case GRID_ROW_RECORDER:
        target.ownerClass = kDeviceClass;
        target.sourceType = 1;
        target.item = row.firstRow;
        target.column = 0;
        subMenu = kTileMenuDevice;
        break;
    case GRID_ROW_IPC:
        target.ownerClass = kDeviceClass;
        target.sourceType = 2;
        if (head) {
            target.item = row.firstRow;
            target.column = 0;
            subMenu = kTileMenuDevice;
        } else {
            // A camera's kind tile points to column 2, the column of channel 0. Its menu code
            // stays kTileMenuNone, so a menu click on it opens nothing.
            target.channel = 0;
            target.item = row.firstRow + offset;
            target.column = 2;
        }
        break;
    case GRID_ROW_CHANNEL:
    case GRID_ROW_ALARM_INPUT:
        target.ownerClass = kDeviceClass;
        target.sourceType = row.rowType;
        target.channel = row.channel;
        // Channel columns start at 2. With firstRow 10, kind 4 and channel 3 the target is item
        // 12, column 5.
        target.item = row.firstRow + offset;
        target.column = row.channel + 2;
        subMenu = kTileMenuChannel;
        break;
    case GRID_ROW_ZONE:
        target.ownerClass = kHostClass;
        target.sourceType = 5;
        target.alarmKind = 2;
        target.channel = row.channel;
        // Zones take two grid rows per group of kZonesPerGroup. Zone 0 is at firstRow, column 2;
        // zone kZonesPerGroup opens the second group at firstRow + 2, again in column 2.
        target.item = row.firstRow + 2 * (row.channel / kZonesPerGroup);
        target.column = row.channel % kZonesPerGroup + 2;
        subMenu = kTileMenuZone;
        break;
    case GRID_ROW_IDMS:
        target.ownerClass = kIdmsClass;
        target.sourceType = 7;
        subMenu = kTileMenuDevice;
        break;
    case GRID_ROW_IDMS_CHANNEL:
        target.ownerClass = kIdmsClass;
        target.sourceType = 7;
        target.channel = row.channel;
        subMenu = kTileMenuIdms;
        break;
    default: break;
    }
    m_menuSource = target;
    return subMenu;
}

// Tiles of one type share one menu, so the check mark is set from the current source just before
// the menu opens. A submenu that cannot be found is skipped.
void CAlarmDlg::ShowTileMenu(int subMenu, POINT screen)
{
    CMenu* menu = nullptr;
    const GridMenuSource& target = m_menuSource;
    switch (subMenu) {
    case kTileMenuIdms:
        menu = m_idmsMenu.GetSubMenu(0);
        if (menu) {
            const bool armed = IsSourceArmed(kIdmsClass, target.alarmKind, target.channel, target.deviceId);
            menu->CheckMenuItem(kIdmsDefendCommand, MF_BYCOMMAND | (armed ? MF_CHECKED : MF_UNCHECKED));
        }
        break;
    case kTileMenuDevice: menu = m_gridMenu.GetSubMenu(3); break;
    case kTileMenuHost:
        menu = m_hostMenu.GetSubMenu(0);
        if (menu) {
            // Kind 2 on channel -1 is the same question AskTileState asks for the zones, so the
            // check mark and the tiles agree.
            const bool armed = IsSourceArmed(kHostClass, 2, -1, target.deviceId);
            menu->CheckMenuItem(kHostDefendCommand, MF_BYCOMMAND | (armed ? MF_CHECKED : MF_UNCHECKED));
        }
        break;
    case kTileMenuChannel:
        menu = m_gridMenu.GetSubMenu(1);
        if (menu) {
            const bool armed = IsSourceArmed(kDeviceClass, target.alarmKind, target.channel, target.deviceId);
            menu->CheckMenuItem(kGridArmCommand, MF_BYCOMMAND | (armed ? MF_CHECKED : MF_UNCHECKED));
        }
        break;
    case kTileMenuZone: menu = m_gridMenu.GetSubMenu(5); break;
    default: break;
    }
    if (menu)
        menu->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

// Adds up the counters in one walk over the rows, which relies on a device's rows following its
// head row. Rows before the first head, or with another device id than the current head, are left
// out.
void CAlarmDlg::UpdateHeadTileCounts()
{
    // Counters go to tile windows only, and tiles exist only in tile view.
    if (!m_deviceRows || !TileViewOn())
        return;
    tagDeviceInfoList* head = nullptr;
    GridCellState* headCell = nullptr;
    int channels = 0;
    int alarms = 0;
    int armed = 0;
    auto flush = [&]() {
        // Called when the next head turns up and once after the loop. Sums for a head without a
        // window are dropped, but the counters are reset in either case.
        if (headCell && headCell->tile)
            headCell->tile->SetCounts(channels, alarms, armed);
        channels = alarms = armed = 0;
    };
    for (tagDeviceInfoList& row : m_deviceRows->rows) {
        auto found = row.cells.find(0);
        // A head row also passes through the switch below, so a camera's row that carries a head
        // tile counts itself.
        if (found != row.cells.end() && found->second.alarmKind == kTileKindHead) {
            flush();
            head = &row;
            headCell = &found->second;
        }
        if (!head || std::strcmp(head->deviceId, row.deviceId) != 0)
            continue;
        // A head tile off the page shows no counters; the iDms kind tiles of
        // its channels may still be on it.
        const bool counted = headCell->tile != nullptr;
        if (!counted && row.rowType != GRID_ROW_IDMS_CHANNEL)
            continue;
        switch (row.rowType) {
        case GRID_ROW_IPC:
            if (!CameraCounts(row.deviceId))
                break;
            [[fallthrough]];
        case GRID_ROW_CHANNEL:
            ++channels;
            // Each kind counts separately: a camera armed for kinds 1 and 4 adds 1 to the channels
            // but 2 to the armed count.
            for (int kind : {1, 3, 4}) {
                const int channel = row.rowType == GRID_ROW_IPC ? 0 : row.channel;
                armed += Armed(row.deviceId, channel, kind, kDeviceClass) ? 1 : 0;
                alarms += Alarming(row.deviceId, channel, kind, kDeviceClass) ? 1 : 0;
            }
            break;
        case GRID_ROW_ALARM_INPUT:
            ++channels;
            armed += Armed(row.deviceId, row.channel, 2, kDeviceClass) ? 1 : 0;
            alarms += Alarming(row.deviceId, row.channel, 2, kDeviceClass) ? 1 : 0;
            break;
        case GRID_ROW_ZONE:
            ++channels;
            // The host's state is asked for each zone row, so an armed host with 8 zone rows adds
            // 8.
            armed += Armed(row.deviceId, -1, 2, kHostClass) ? 1 : 0;
            alarms += Alarming(row.deviceId, row.channel, 2, kHostClass) ? 1 : 0;
            break;
        case GRID_ROW_IDMS_CHANNEL:
            ++channels;
            for (int kind : kIdmsKinds) {
                // The tile of an iDms kind is stored under the kind plus 6, so kind 100 is found
                // at key 106.
                const auto tile = row.cells.find(kind + 6);
                const bool kindShown = tile != row.cells.end() && tile->second.tile;
                if (!counted && !kindShown)
                    continue;
                armed += Armed(row.deviceId, row.channel, kind, kIdmsClass) ? 1 : 0;
                const int count = GetAlarmCount(row.deviceId, row.channel, kind);
                // Unlike the other rows this adds the number of alarms: three alarms of one kind
                // add 3. The same number goes to the kind's own tile, even when the head tile is
                // on another page.
                alarms += count;
                if (kindShown)
                    tile->second.tile->SetAlarmCount(count);
            }
            break;
        default: break;
        }
    }
    // The last head has no successor in the loop to send its counters.
    flush();
}
