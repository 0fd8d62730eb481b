/*
 * Keeps the channel list of the tour dialog in step with the entries held by m_editor. A row's
 * item data holds a pointer to its tour entry, or kScreenRow for a row that came from the screen
 * view, and RowEntry tells the two apart. Adding, removing, moving and dwell edits go through that
 * pointer, so an edit changes the entry as well as the shown text. Changed times only mark the
 * server unsaved here. Anything that reorders or deletes rows has to keep the row texts, the item
 * data and the editor's entries in agreement.
 */
#include "tvwall/ConfigTvWallDlg.h"

#include "core/context/CommonData.h"
#include "core/language/InitLanguage.h"
#include "organisation/model/OrgDirectoryPart.h"
#include "organisation/model/OrganizationDirectory.h"
#include "organisation/model/TreeNodes.h"
#include "platform/win/CodePage.h"
#include "platform/win/Time.h"
#include "toolkit/ListCtrlEditPos.h"
#include "tvwall/TourEntryRow.h"

#include <cstdio>
#include <cstdlib>

namespace {

// The values are the list's column positions. COL_NUMBER has to stay first: InsertItem fills
// column 0, and MoveRows swaps the columns from COL_DEPARTMENT to COL_STREAM while leaving the
// number in place.
enum { COL_NUMBER, COL_DEPARTMENT, COL_DEVICE, COL_CHANNEL, COL_DWELL, COL_STREAM };

CString Number(int value)
{
    CString text;
    text.Format(L"%d", value);
    return text;
}

// The row texts of a stored entry from the directory; false when its device
// or channel is gone.
bool EntryTexts(const tagVmsLinkChannel& entry, tagTourRowTexts* texts)
{
    COrganizationDirectory* directory = GetOrgDirectory(CCommonData::PeekInstance());
    if (!directory)
        return false;
    // The directory looks devices up by text, so the numeric id is passed in decimal, 42 as "42".
    CFLDevice* device = directory->FindDevice(std::to_string(entry.deviceId).c_str());
    CFLXmlNode* parent = device ? directory->FindParent(device) : nullptr;
    // The cast gives null for a missing parent as well as for one that is not a department, so the
    // single test below covers both.
    auto* department = dynamic_cast<CFLDepartment*>(parent);
    if (!device || !department)
        return false;
    texts->department = FieldWide(department->departmentName);
    texts->device = FieldWide(device->deviceName);
    // An "IPC" device is shown under its own name and needs no channel node to count as present.
    if (FieldText(device->deviceType) == "IPC") {
        texts->channel = texts->device;
        return true;
    }
    // Entries count channels from 1 and the lookup from 0, so entry channel 3 asks for number 2.
    CFLChannel* channel = directory->FindChannel(device, entry.channel - 1);
    if (!channel)
        return false;
    texts->channel = FieldWide(channel->channelName);
    return true;
}

} // namespace

// Rebuilds the list from the editor's entries for the chosen server, plan, screen and window tab.
// The list is emptied before the checks, so without a server or plan it stays empty and keeps no
// rows of the previous choice.
void CConfigTvWallDlg::ShowWindowRows()
{
    m_listChannels.DeleteAllItems();
    tagVmsEntry* vms = ChosenVms();
    const int plan = ChosenPlan();
    if (!vms || plan < 0)
        return;
    // GetCurSel gives -1 when no tab is selected, which is treated as the first window.
    const int window = std::max(0, m_tabWindows.GetCurSel());
    for (tagVmsLinkChannel* entry : m_editor.WindowEntries(vms->ip, plan, ChosenScreen(), window))
        AppendRow(entry);
}

// Adds one row for an entry the editor owns. When the device or channel is no longer in the
// directory the row is left out but the entry stays in the editor. The number comes from the
// current row count, so skipped entries leave no gap.
void CConfigTvWallDlg::AppendRow(tagVmsLinkChannel* entry)
{
    tagTourRowTexts texts;
    if (!EntryTexts(*entry, &texts))
        return;
    const int row = m_listChannels.GetItemCount();
    m_listChannels.InsertItem(row, Number(row + 1));
    m_listChannels.SetItemText(row, COL_DEPARTMENT, texts.department);
    m_listChannels.SetItemText(row, COL_DEVICE, texts.device);
    m_listChannels.SetItemText(row, COL_CHANNEL, texts.channel);
    m_listChannels.SetItemText(row, COL_DWELL, Number(entry->dwellTime));
    m_listChannels.SetItemText(row, COL_STREAM, LangText(L"Major"));
    // The row borrows the entry, so the entry has to outlive the row or be removed together with
    // it.
    m_listChannels.SetItemData(row, reinterpret_cast<DWORD_PTR>(entry));
}

// Zero and kScreenRow are not pointers and must not be cast to one, so callers get null for such
// rows and have to test for it.
tagVmsLinkChannel* CConfigTvWallDlg::RowEntry(int row) const
{
    const DWORD_PTR data = m_listChannels.GetItemData(row);
    return data == 0 || data == kScreenRow ? nullptr : reinterpret_cast<tagVmsLinkChannel*>(data);
}

void CConfigTvWallDlg::RenumberRows()
{
    for (int row = 0; row < m_listChannels.GetItemCount(); ++row)
        m_listChannels.SetItemText(row, COL_NUMBER, Number(row + 1));
}

void CConfigTvWallDlg::OnAddSelected()
{
    m_treeDevices.FinishFilling();
    AddTreeItem(m_treeDevices.GetSelectedItem(), true);
}

// Turns a tree item into a tour entry, hands it to the editor and shows it as the selected row.
// Nothing is stored until every check has passed. OnAddSelected passes moveOn as true to step on
// through the tree; drops pass false.
void CConfigTvWallDlg::AddTreeItem(HTREEITEM item, bool moveOn)
{
    tagVmsEntry* vms = ChosenVms();
    // ResetScreenView sets both members to -1, so a negative value here means that no screen is
    // picked.
    if (!vms || m_nWindowCount < 0 || m_nReady < 0) {
        Warn(L"Not Select any TvWall!");
        return;
    }
    if (!item) {
        Warn(L"Please select one device to the list!");
        return;
    }
    const HTREEITEM parent = m_treeDevices.GetParentItem(item);
    const HTREEITEM grandParent = parent ? m_treeDevices.GetParentItem(parent) : nullptr;
    // A missing parent or grandparent becomes a null node, so items near the root can go through
    // the same call.
    auto node = [this](HTREEITEM at) { return at ? NodeOfData(m_treeDevices.GetItemData(at)) : nullptr; };
    std::unique_ptr<tagVmsLinkChannel> entry = MakeTourEntry(node(item), node(parent), node(grandParent), nullptr);
    if (!entry) {
        Warn(L"Please select one device to the list!");
        return;
    }
    if (!m_editor.IsOwnRow(*entry)) {
        Warn(L"You don't have the right to monitor!");
        return;
    }
    // A row without a plan would be saved as plan -1 and never run.
    if (ChosenPlan() < 0) {
        Warn(L"Please select a plan!");
        return;
    }
    entry->taskId = ChosenPlan();
    entry->screenId = ChosenScreen();
    // Entries count windows from 0, unlike the keys of m_WorkingView, which start at 1.
    entry->windowNumber = std::max(0, m_tabWindows.GetCurSel());
    entry->windowCount = m_nWindowCount;
    std::snprintf(entry->startTime, sizeof entry->startTime, "%s", PickerText(m_dtStart).c_str());
    std::snprintf(entry->endTime, sizeof entry->endTime, "%s", PickerText(m_dtEnd).c_str());
    // Ownership passes to the editor here, so only the returned pointer may be used from now on.
    tagVmsLinkChannel* added = m_editor.AddEntry(vms->ip, std::move(entry));
    if (!added)
        return;
    for (int row = 0; row < m_listChannels.GetItemCount(); ++row)
        m_listChannels.SetItemState(row, 0, LVIS_SELECTED);
    AppendRow(added);
    const int last = m_listChannels.GetItemCount() - 1;
    m_listChannels.SetItemState(last, LVIS_SELECTED, LVIS_SELECTED);
    m_listChannels.EnsureVisible(last, FALSE);
    if (!moveOn)
        return;
    // The next sibling is selected only if it would make an entry itself; the trial entry is
    // discarded at once. Repeated adding can thus walk down a device's channels and stops at the
    // last one.
    const HTREEITEM next = m_treeDevices.GetNextSiblingItem(item);
    if (next && MakeTourEntry(node(next), node(parent), node(grandParent), nullptr))
        m_treeDevices.SelectItem(next);
}

void CConfigTvWallDlg::OnRemoveRows()
{
    tagVmsEntry* vms = ChosenVms();
    if (!vms)
        return;
    int topmost = -1;
    // Running from the bottom up keeps the indexes of the rows still to be visited valid after a
    // deletion. With rows 1 and 3 of five selected, 3 goes first, then 1, and topmost ends as 1.
    for (int row = m_listChannels.GetItemCount() - 1; row >= 0; --row) {
        if (!(m_listChannels.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED))
            continue;
        // The pointer is read before the row that holds it is deleted. A row without a tour entry
        // is simply taken off the list.
        if (tagVmsLinkChannel* entry = RowEntry(row))
            m_editor.RemoveEntry(vms->ip, entry);
        m_listChannels.DeleteItem(row);
        topmost = row;
    }
    if (topmost < 0) {
        Warn(L"please select one channel to remove!");
        return;
    }
    const int count = m_listChannels.GetItemCount();
    // The selection lands on the row that moved up into the gap, or on the new last row: after
    // deleting row 4 of five, min(4, 3) selects row 3.
    if (count > 0)
        m_listChannels.SetItemState(std::min(topmost, count - 1), LVIS_SELECTED, LVIS_SELECTED);
    RenumberRows();
}

// Rows and their tour entries move together, so the order shown is the
// order saved; the chosen window of the screen view moves with them.
void CConfigTvWallDlg::MoveRows(int step)
{
    tagVmsEntry* vms = ChosenVms();
    const int count = m_listChannels.GetItemCount();
    if (!vms || count == 0)
        return;
    std::vector<tagTvScreenChannel>* screenWindow = nullptr;
    // Tabs count from 0 and the view's keys from 1, so the first tab looks up key 1.
    if (const auto found = m_WorkingView.find(std::max(0, m_tabWindows.GetCurSel()) + 1);
        found != m_WorkingView.end())
        screenWindow = &found->second;
    // The walk starts at the edge the rows move towards, so a selected block keeps its order. With
    // step -1 and rows 1 and 2 selected, 1 trades with 0, then 2 with 1.
    const int first = step < 0 ? 0 : count - 1;
    for (int row = first; row >= 0 && row < count; row -= step) {
        if (!(m_listChannels.GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED))
            continue;
        const int other = row + step;
        // A selected row already at the edge ends the whole move, so the other selected rows do
        // not close up against it.
        if (other < 0 || other >= count) {
            m_listChannels.EnsureVisible(row, FALSE);
            break;
        }
        for (int column = COL_DEPARTMENT; column <= COL_STREAM; ++column) {
            const CString text = m_listChannels.GetItemText(row, column);
            m_listChannels.SetItemText(row, column, m_listChannels.GetItemText(other, column));
            m_listChannels.SetItemText(other, column, text);
        }
        const DWORD_PTR movedData = m_listChannels.GetItemData(row);
        const DWORD_PTR displacedData = m_listChannels.GetItemData(other);
        tagVmsLinkChannel* moved = RowEntry(row);
        tagVmsLinkChannel* displaced = RowEntry(other);
        m_listChannels.SetItemData(row, displacedData);
        m_listChannels.SetItemData(other, movedData);
        if (moved && displaced)
            m_editor.SwapEntries(vms->ip, moved, displaced);
        // The list can be longer than the window's channel vector, because AppendRow adds rows
        // without touching m_WorkingView; both indexes are therefore checked.
        if (screenWindow && row < static_cast<int>(screenWindow->size()) &&
            other < static_cast<int>(screenWindow->size()))
            std::swap((*screenWindow)[static_cast<size_t>(row)], (*screenWindow)[static_cast<size_t>(other)]);
        m_listChannels.SetItemState(row, 0, LVIS_SELECTED);
        m_listChannels.SetItemState(other, LVIS_SELECTED, LVIS_SELECTED);
        m_listChannels.EnsureVisible(other, FALSE);
    }
    m_nSyn = IsDlgButtonChecked(IDC_TVC_SYN) == BST_CHECKED ? 1 : 0;
    if (m_nSyn)
        SendScreenOperate();
}

void CConfigTvWallDlg::OnListDblClk(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    CListCtrlMap::OnListClick(&m_listChannels, &m_editDwell, pNMHDR);
}

void CConfigTvWallDlg::OnListClick(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = 0;
    CListCtrlMap::OnListClick(&m_listChannels, &m_cbStream, pNMHDR);
}

// Takes a finished edit from the list. Other columns and rows outside the list are ignored, and
// the server is marked unsaved only when SetDwell returns true.
LRESULT CConfigTvWallDlg::OnDwellEdited(WPARAM row, LPARAM column)
{
    const int item = static_cast<int>(row);
    if (column != COL_DWELL || item < 0 || item >= m_listChannels.GetItemCount())
        return 0;
    m_strLastDwell = m_listChannels.GetItemText(item, COL_DWELL);
    if (tagVmsLinkChannel* entry = RowEntry(item); entry && !m_strLastDwell.IsEmpty())
        if (CTourPlanEditor::SetDwell(entry, kavo::ToNarrow(m_strLastDwell.GetString())))
            if (tagVmsEntry* vms = ChosenVms())
                m_editor.MarkUnsaved(vms->ip);
    m_strLastDwell.Empty();
    return 0;
}

// Gives the time as zero-padded "HH:MM:SS", for example "07:05:09", the same form that SetTimes
// reads back.
std::string CConfigTvWallDlg::PickerText(const CDateTimeCtrl& picker) const
{
    SYSTEMTIME time{};
    picker.GetTime(&time);
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", time.wHour, time.wMinute, time.wSecond);
    return text;
}

void CConfigTvWallDlg::SetTimes(const std::string& start, const std::string& end)
{
    auto set = [](CDateTimeCtrl& picker, const std::string& text) {
        SYSTEMTIME time{};
        // The picker needs a complete date, so today's is taken and only the time of day is
        // replaced.
        GetLocalTime(&time);
        int hours = 0, minutes = 0, seconds = 0;
        // Parts missing from the text keep their zero: "08:30" sets 08:30:00 and an empty text
        // sets midnight.
        std::sscanf(text.c_str(), "%d:%d:%d", &hours, &minutes, &seconds);
        time.wHour = static_cast<WORD>(hours);
        time.wMinute = static_cast<WORD>(minutes);
        time.wSecond = static_cast<WORD>(seconds);
        time.wMilliseconds = 0;
        picker.SetTime(&time);
    };
    set(m_dtStart, start);
    set(m_dtEnd, end);
}

void CConfigTvWallDlg::KeepTimesInOrder(bool startChanged)
{
    const std::string start = PickerText(m_dtStart);
    const std::string end = PickerText(m_dtEnd);
    std::string keptStart = start;
    std::string keptEnd = end;
    KeepStartBeforeEnd(&keptStart, &keptEnd, startChanged);
    // The pickers are written only if the pair was adjusted, so a valid choice is left as the user
    // made it.
    if (keptStart != start || keptEnd != end)
        SetTimes(keptStart, keptEnd);
}

void CConfigTvWallDlg::OnStartChanged(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // The order is settled before the plan is marked; true says that the start was the time the
    // user changed.
    KeepTimesInOrder(true);
    MarkTimesUnsaved();
}

void CConfigTvWallDlg::OnEndChanged(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    KeepTimesInOrder(false);
    MarkTimesUnsaved();
}

// A plan's new times reach its entries only on "Save".
void CConfigTvWallDlg::MarkTimesUnsaved()
{
    if (tagVmsEntry* vms = ChosenVms(); vms && ChosenPlan() >= 0)
        m_editor.MarkUnsaved(vms->ip);
}
