/*
 * Fills the device grid and its tree for the chosen category, view and order, and handles the
 * buttons that change these. The handlers set m_deviceKind, m_gridView or m_deviceOrder first and
 * then rebuild; FilterDeviceRow reads the first two to admit or refuse each source. A rebuild runs
 * either in one go through FillDeviceList or a slice at a time through FillDeviceListSlice, and
 * both order the rows, relink the blinking entries, insert the list items and lay out the tiles.
 * m_deviceRows holds the rows on show, m_layingRows those still being laid.
 */
#include "alarm/centre/AlarmDlg.h"

#include "core/context/CommonData.h"
#include "core/context/SliceQueue.h"
#include "core/language/InitLanguage.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/tree/DeviceTreeFill.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <string>
#include <vector>

// The device grid: rows built by DeviceGridRows, moved into the list here;
// the device tree beside it is refilled for the same category and view.

namespace {

constexpr int kGridCategoryDevices = 0;
constexpr int kGridCategoryHosts = 1;
constexpr int kGridCategoryIdms = 2;
// Values of m_gridView; 0, which has no name here, is the plain device list that shows every
// source of the category.
constexpr int kArmedOnlyView = 1;
constexpr int kTaskView = 2;
constexpr int kPlanView = 3;
// The iDms alarm kinds a channel can be armed for.
constexpr int kIdmsKinds[] = {100, 101, 102, 103, 104, 105, 106, 107, 108, 200, 201, 202, 203,
                              204, 205, 206, 207, 208, 209, 210, 211, 300, 301, 400, 401};

bool RowOfCategory(int category, int rowType)
{
    switch (category) {
    // The range test relies on the recorder, camera, channel and alarm input row types being
    // consecutive values in that order.
    case kGridCategoryDevices: return rowType >= GRID_ROW_RECORDER && rowType <= GRID_ROW_ALARM_INPUT;
    case kGridCategoryHosts: return rowType == GRID_ROW_HOST || rowType == GRID_ROW_ZONE;
    case kGridCategoryIdms: return rowType == GRID_ROW_IDMS || rowType == GRID_ROW_IDMS_CHANNEL;
    default: return false;
    }
}

// The image of a cell of a list, -1 when there is none.
int CellImage(CListCtrl& list, int row, int column)
{
    LVITEM item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    item.iSubItem = column;
    return list.GetSafeHwnd() && list.GetItem(&item) ? item.iImage : -1;
}

}  // namespace

LRESULT CAlarmDlg::OnRefreshTree(WPARAM, LPARAM)
{
    // The index is cleared even when the tree has no window, so it can't keep entries for items of
    // an earlier fill.
    m_deviceTree.ClearItemIndex();
    if (!m_deviceTree.GetSafeHwnd())
        return 0;
    m_deviceTree.DeleteAllItems();
    TreeFillSettings& settings = GetTreeFillSettings();
    // The settings are shared and replaced as a whole, so the category and view must be up to date
    // before this handler runs.
    settings = TreeFillSettings{&m_deviceTree, TREE_MODE_ALARM, 2, 256, m_deviceKind, m_gridView};
    FillDeviceTreeInSlices();
    return 0;
}

// Returns 0 to admit a source and -1 to refuse it. The tests run from the general to the special:
// category, task view, chosen tasks, plan view, and last the armed state. Each one that applies
// decides alone, so chosen tasks outrank the armed-only test.
int CAlarmDlg::FilterDeviceRow(const char* deviceId, int channel, int rowType)
{
    if (!RowOfCategory(m_deviceKind, rowType))
        return -1;
    // A host (channel -2) and its zones are asked as the host's task entry.
    const bool host = channel == -2 || rowType == GRID_ROW_HOST || rowType == GRID_ROW_ZONE;
    const int sourceType = host ? GRID_ROW_ZONE : rowType;
    // Zones are looked up under their host's key: zone 5 of a host is asked with channel -2 and
    // the zone type, so a host and all its zones come and go together.
    if (m_gridView == kTaskView)
        return m_armedKeys.count(MakeSourceKey(deviceId, host ? -2 : channel, sourceType)) ? 0 : -1;
    if (!m_gridTasks.empty())
        return TasksHaveSource(m_gridTasks, deviceId, channel, sourceType) ? 0 : -1;
    // Getting here means no tasks are chosen, so the plan view has nothing to show and stays
    // empty.
    if (m_gridView == kPlanView)
        return -1;
    if (m_gridView != kArmedOnlyView)
        return 0;
    // The armed-only view keeps the sources that are armed now.
    switch (rowType) {
    case GRID_ROW_IPC:
        return IsSourceArmed(1, 0, 0, deviceId) || IsSourceArmed(1, 3, 0, deviceId) ||
                       IsSourceArmed(1, 1, 0, deviceId) || IsSourceArmed(1, 4, 0, deviceId)
                   ? 0
                   : -1;
    case GRID_ROW_CHANNEL:
        return IsSourceArmed(1, 3, channel, deviceId) || IsSourceArmed(1, 1, channel, deviceId) ||
                       IsSourceArmed(1, 4, channel, deviceId)
                   ? 0
                   : -1;
    case GRID_ROW_ALARM_INPUT: return IsSourceArmed(1, 2, channel, deviceId) ? 0 : -1;
    case GRID_ROW_HOST:
    case GRID_ROW_ZONE: return IsSourceArmed(2, 2, channel, deviceId) ? 0 : -1;
    case GRID_ROW_IDMS_CHANNEL:
        for (int kind : kIdmsKinds)
            if (IsSourceArmed(3, kind, channel, deviceId))
                return 0;
        return -1;
    default: return 0;
    }
}

// A missing module or device id reads as not armed, and so does a query that leaves state at its
// initial 0. Kind 0 asks for any alarm kind at once and ignores ownerClass.
bool CAlarmDlg::IsSourceArmed(int ownerClass, int kind, int channel, const char* deviceId)
{
    CCommonData* context = CCommonData::PeekInstance();
    IDorvan* module = context ? context->m_dorvan : nullptr;
    if (!module || !deviceId)
        return false;
    char state = 0;
    if (kind == 0) {
        module->GetAnyAlarmState(deviceId, channel, -1, &state);
        return state != 0;
    }
    // Channel -1 asks whether any source of the device is armed. With kind 2 and four alarm
    // inputs, indexes 0 to 3 are tried until one is armed; a count of 0 gives false. The inner
    // calls pass an index from 0 up, so they never come back into this branch.
    if (ownerClass == 1 && channel == -1) {
        COrganizationDirectory* directory = GetOrgDirectory(context);
        CFLDevice* device = directory ? directory->FindDevice(deviceId) : nullptr;
        if (!device)
            return false;
        // The device's sources are asked by index from 0, as many as it has,
        // whatever numbers its nodes carry.
        const int count = kind == 2 ? device->GetAlarmInCount() : device->GetChannelCount();
        for (int index = 0; index < count; ++index)
            if (IsSourceArmed(1, kind, index, deviceId))
                return true;
        return false;
    }
    module->GetAlarmState(deviceId, channel, kind, &state, ownerClass);
    return state != 0;
}

// Returns 1 at the first disarmed source row, otherwise 0, also when there are no rows. Recorder,
// host and iDms device rows are not asked and count as armed.
int CAlarmDlg::AnyRowDisarmed()
{
    if (!m_deviceRows)
        return 0;
    for (const tagDeviceInfoList& row : m_deviceRows->rows) {
        bool armed = true;
        switch (row.rowType) {
        case GRID_ROW_IPC: armed = QueryAlarmState(0, 0, row.deviceId) != 0; break;
        case GRID_ROW_CHANNEL: armed = QueryAlarmState(0, row.channel, row.deviceId) != 0; break;
        case GRID_ROW_ALARM_INPUT: armed = IsSourceArmed(1, 2, row.channel, row.deviceId); break;
        case GRID_ROW_ZONE: armed = IsSourceArmed(2, 2, -2, row.deviceId); break;
        case GRID_ROW_IDMS_CHANNEL: armed = QueryAlarmState(3, row.channel, row.deviceId) != 0; break;
        default: break;
        }
        if (!armed)
            return 1;
    }
    return 0;
}

void CAlarmDlg::RecheckAdmission()
{
    if (!GetOrgDirectory(CCommonData::PeekInstance()) || !m_deviceRows)
        return;
    // The device list without tasks admits every source of the category
    // whatever its state; a new organisation refills the grid by itself.
    if (m_gridView == 0 && m_gridTasks.empty())
        return;
    // Only the admission of each source is asked again; the grid is rebuilt
    // only when the sources admitted differ from those it was built with.
    const std::vector<GridSourceKey> admitted = m_deviceRows->AdmittedSources(
        [this](const char* deviceId, int channel, int rowType) { return FilterDeviceRow(deviceId, channel, rowType); });
    // BuiltSources belongs to the grid on show. Comparing the two lists spares the user a full
    // refill when an arming change moved no source in or out.
    if (admitted != m_deviceRows->BuiltSources())
        FillDeviceList();
}

void CAlarmDlg::FillDeviceList()
{
    CCommonData* context = CCommonData::PeekInstance();
    COrganizationDirectory* directory = GetOrgDirectory(context);
    if (!directory)
        return;
    EndDeviceListFill();
    // The tiles hang on the old rows as raw pointers, so they must go before m_deviceRows is
    // replaced; afterwards nothing could reach them. Ending the sliced fill first keeps a later
    // slice from overwriting the rows built here.
    DestroyGridTiles();
    m_deviceRows = std::make_unique<DeviceGridRows>(*directory, context->m_dorvan);
    if (m_deviceGrid.GetSafeHwnd())
        m_deviceGrid.DeleteAllItems();
    m_deviceRows->BuildByTree(
        [this](const char* deviceId, int channel, int rowType) { return FilterDeviceRow(deviceId, channel, rowType); });
    if (m_deviceOrder == 1)
        m_deviceRows->OrderByName();
    else if (m_deviceOrder == 2)
        m_deviceRows->OrderByState();
    // Ordering moves the rows, so their firstRow values are final only now.
    RelinkBlinkEntries();
    BuildDeviceGridItems();
    LayoutTiles();
}

// Points each blinking entry at the list row where its device now starts, taking the first row
// whose type lies above the recorder's. An entry whose device has no such row keeps its old value.
// It has to run after each build or reorder.
void CAlarmDlg::RelinkBlinkEntries()
{
    if (m_deviceKind == kGridCategoryIdms || !m_deviceRows)
        return;
    for (tagAlarmBmp& entry : m_blinkCells)
        for (const tagDeviceInfoList* row : m_deviceRows->RowsOf(entry.deviceId))
            if (row->rowType > GRID_ROW_RECORDER) {
                entry.extra = row->firstRow;
                break;
            }
}

// The old rows and list items stay on show while the new rows are laid in m_layingRows;
// FillDeviceListSlice swaps them in once all are laid and ordered.
void CAlarmDlg::FillDeviceListInSlices()
{
    CCommonData* context = CCommonData::PeekInstance();
    COrganizationDirectory* directory = GetOrgDirectory(context);
    if (!directory)
        return;
    EndDeviceListFill();
    m_layingRows = std::make_unique<DeviceGridRows>(*directory, context->m_dorvan);
    m_layingWalked = false;
    m_gridFill.Begin([this](CSliceBudget& budget) { return FillDeviceListSlice(budget); });
}

// Returns true when the fill is done and false when another slice is needed. The first phase lays
// rows until LayMore reports the end, the second puts them in the list. Moving m_layingRows away
// leaves it null, which sends the following slices straight to the second phase.
bool CAlarmDlg::FillDeviceListSlice(CSliceBudget& budget)
{
    const auto more = [&budget](int units) { return budget.Spend(units); };
    if (m_layingRows) {
        if (!m_layingWalked) {
            // Set before the walk begins, so that later slices carry on with LayMore instead of
            // starting the walk over.
            m_layingWalked = true;
            m_layingRows->BeginBuildByTree();
        }
        const auto filter = [this](const char* deviceId, int channel, int rowType) {
            return FilterDeviceRow(deviceId, channel, rowType);
        };
        if (!m_layingRows->LayMore(filter, more))
            return false;
        if (m_deviceOrder == 1)
            m_layingRows->OrderByName();
        else if (m_deviceOrder == 2)
            m_layingRows->OrderByState();
        DestroyGridTiles();
        m_deviceRows = std::move(m_layingRows);
        if (m_deviceGrid.GetSafeHwnd())
            m_deviceGrid.DeleteAllItems();
        RelinkBlinkEntries();
        m_gridItemsAt = 0;
    }
    if (!m_deviceRows || !m_deviceGrid.GetSafeHwnd())
        return true;
    // Rows are built and put in the list a batch at a time, so the budget
    // counts the putting in too (most of a row's cost) and a slice keeps to
    // its share of the window's time however many cameras there are.
    constexpr int kRowsPerBatch = 256;
    bool budgetLeft = true;
    // Two limits stop a batch: the slice's budget, which also ends the loop, and 256 units, after
    // which the batch is inserted and the next one starts. If each call reports one unit, the
    // 256th call ends the batch. The position in m_gridItemsAt outlives the slice, so the next one
    // resumes there.
    while (budgetLeft && m_gridItemsAt < m_deviceRows->rows.size()) {
        int batch = 0;
        InsertGridItems(m_deviceRows->BuildItemsFrom(m_gridItemsAt, [&](int units) {
            batch += units;
            budgetLeft = more(units);
            return budgetLeft && batch < kRowsPerBatch;
        }));
    }
    if (m_gridItemsAt < m_deviceRows->rows.size())
        return false;
    TellAllTiles();
    LayoutTiles();
    return true;
}

// Drops a rebuild under way together with its half-laid rows; the rows already on show are left
// alone.
void CAlarmDlg::EndDeviceListFill()
{
    m_gridFill.End();
    m_layingRows.reset();
}

void CAlarmDlg::FinishDeviceListFill()
{
    m_gridFill.Finish();
}

void CAlarmDlg::BuildDeviceGridItems()
{
    if (!m_deviceRows || !m_deviceGrid.GetSafeHwnd())
        return;
    m_deviceGrid.DeleteAllItems();
    InsertGridItems(m_deviceRows->BuildItems());
    TellAllTiles();
}

void CAlarmDlg::InsertGridItems(GridItems built)
{
    // A list view can't insert past its end, so rows must go in ascending order for each to land
    // at its own index.
    std::stable_sort(built.items.begin(), built.items.end(),
                     [](const GridItem& a, const GridItem& b) { return a.row < b.row; });
    const CInitLanguage* language = CInitLanguage::GetInstance();
    // A handful of kind texts serve every row: each is translated once.
    std::map<std::wstring, CString> translated;
    for (const GridItem& item : built.items) {
        const int index = item.image >= 0 ? m_deviceGrid.InsertItem(item.row, item.name, item.image)
                                          : m_deviceGrid.InsertItem(item.row, item.name, -1);
        auto [kind, added] = translated.try_emplace(item.typeKey.GetString());
        if (added)
            kind->second = language->GetText(item.typeKey);
        m_deviceGrid.SetItemText(index, 1, kind->second + item.typeSuffix);
        m_deviceGrid.SetItemData(index, static_cast<DWORD_PTR>(item.block));
    }
    // Images come after all the inserts, because SetGridImage ignores a row the list does not hold
    // yet.
    for (const GridCellImage& cell : built.cells)
        SetGridImage(cell.row, cell.column, cell.image);
}

void CAlarmDlg::SetGridImage(int row, int column, int image)
{
    if (m_deviceGrid.GetSafeHwnd() && row < m_deviceGrid.GetItemCount())
        m_deviceGrid.SetItem(row, column, LVIF_IMAGE, nullptr, image, 0, 0, 0);
}

void CAlarmDlg::OnOrderByTree()
{
    m_deviceOrder = 0;
    FillDeviceList();
}

// The order buttons order the whole grid: a rebuild under way ends first,
// its tile board laid out.
void CAlarmDlg::OnOrderByName()
{
    FinishDeviceListFill();
    // When OrderByName returns false, m_deviceOrder and the list stay as they were.
    if (!m_deviceRows || !m_deviceRows->OrderByName())
        return;
    m_deviceOrder = 1;
    RelinkBlinkEntries();
    BuildDeviceGridItems();
}

void CAlarmDlg::OnOrderByState()
{
    FinishDeviceListFill();
    if (!m_deviceRows)
        return;
    m_deviceRows->OrderByState();
    m_deviceOrder = 2;
    RelinkBlinkEntries();
    BuildDeviceGridItems();
}

void CAlarmDlg::OnOrderButton(UINT id)
{
    // The id is unsigned, so one below kOrderByTreeButton wraps to a huge number and is handled
    // like 2, as order by state.
    switch (id - kOrderByTreeButton) {
    case 0: OnOrderByTree(); break;
    case 1: OnOrderByName(); break;
    default: OnOrderByState(); break;
    }
}

void CAlarmDlg::OnGridViewButton(UINT id)
{
    int view = static_cast<int>(id - kFirstGridViewButton);
    // The device list button gives the armed-only view while the switch is checked. The test for
    // an unchanged view has to follow, as it must compare the view really wanted.
    if (view == 0 && m_btnShowSwitch.m_bChecked)
        view = kArmedOnlyView;
    if (view == m_gridView)
        return;
    m_gridView = view;
    RebuildForView();
}

void CAlarmDlg::RebuildForView()
{
    m_infoSize = 0;
    // The task and plan views always start on the devices category. For the others the message is
    // sent, not posted, so its handler has returned before the grid is refilled.
    if (m_gridView == kTaskView || m_gridView == kPlanView)
        m_deviceKind = kGridCategoryDevices;
    else
        SendMessage(WM_USER + 305);
    // A true result is taken to mean that the grid was refilled along with the lists, so it isn't
    // built twice.
    if (!FillTaskAndPlanListsChanged())
        FillDeviceList();
    ShowLeftPanel();
    LayoutInfoArea();
    UpdateRightPanel();
}

void CAlarmDlg::OnCategoryButton(UINT id)
{
    int kind = kGridCategoryIdms;
    if (id == kDevicesButton)
        kind = kGridCategoryDevices;
    else if (id == kHostsButton)
        kind = kGridCategoryHosts;
    // The hosts button rebuilds the grid even when hosts are shown already:
    // an arming change re-reads no zone's cells, a rebuild asks them all.
    if (kind == m_deviceKind && kind != kGridCategoryHosts)
        return;
    m_deviceKind = kind;
    m_infoSize = 0;
    SendMessage(WM_USER + 305);
    FillDeviceList();
    LayoutInfoArea();
    UpdateRightPanel();
}

void CAlarmDlg::OnShowSwitchButton()
{
    m_btnShowSwitch.m_bChecked = m_btnShowSwitch.m_bChecked ? FALSE : TRUE;
    m_btnShowSwitch.Invalidate(FALSE);
    // In the task and plan views only the check mark changes; OnGridViewButton reads it when the
    // user returns to the device list.
    if (m_gridView != 0 && m_gridView != kArmedOnlyView)
        return;
    m_gridView = m_btnShowSwitch.m_bChecked ? kArmedOnlyView : 0;
    RebuildForView();
}

void CAlarmDlg::RefreshOnlineStates()
{
    if (!m_deviceRows || !m_deviceGrid.GetSafeHwnd())
        return;
    CCommonData* context = CCommonData::PeekInstance();
    COrganizationDirectory* directory = GetOrgDirectory(context);
    const auto& rows = m_deviceRows->rows;
    if (!directory || rows.empty())
        return;
    // The grid may have shrunk since the last tick, which would leave the cursor past the end.
    if (m_onlineCursor >= rows.size())
        m_onlineCursor = 0;
    auto next = std::next(rows.begin(), static_cast<std::ptrdiff_t>(m_onlineCursor));
    size_t asked = 0;
    // One tick stops after kOnlineRowsPerTick rows that have an online state, or after one full
    // round if there are fewer. With 10 rows and the cursor at 8 it visits 8, 9, 0, 1 and so on;
    // the iterator returns to the start when the cursor wraps to 0. The next tick continues from
    // there.
    for (size_t walked = 0; walked < rows.size() && asked < kOnlineRowsPerTick; ++walked) {
        const tagDeviceInfoList& row = *next;
        m_onlineCursor = (m_onlineCursor + 1) % rows.size();
        next = m_onlineCursor == 0 ? rows.begin() : std::next(next);
        int image = -1;
        switch (row.rowType) {
        case GRID_ROW_HOST:
            image = directory->GetAlarmHostState(row.deviceId) ? GRID_IMAGE_ONLINE : GRID_IMAGE_OFFLINE;
            break;
        case GRID_ROW_RECORDER:
            image = directory->GetDeviceState(row.deviceId) ? GRID_IMAGE_ONLINE : GRID_IMAGE_OFFLINE;
            break;
        case GRID_ROW_IPC:
            image = directory->GetDeviceState(row.deviceId) ? GRID_IMAGE_IPC_ONLINE : GRID_IMAGE_IPC_OFFLINE;
            break;
        default: break;
        }
        if (image < 0)
            continue;
        ++asked;
        // Only a changed state is written: the list holds tens of thousands of rows.
        if (CellImage(m_deviceGrid, row.firstRow, 0) != image)
            SetGridImage(row.firstRow, 0, image);
    }
}
