/*
 * Turns the tree, calendar, time bar and combo boxes into input for the record search, and shows a
 * pane's records on the same controls. Tree and day events lead to StartRecordQuery, while a
 * double-click on a list row plays that recording in the current pane. ShowPaneRecords is the way
 * back: slider, calendar, time bar and minute map move to what the pane holds. PrepareForShow and
 * ResetForClose frame one use of the window. While m_bShowingPaneInTree is set, a changed tree
 * selection starts no search.
 */
#include "playback/PlaybackDlg.h"

#include "core/language/InitLanguage.h"
#include "core/language/ResultNotice.h"
#include "organisation/model/TreeNodes.h"
#include "platform/marlet/GridMouse.h"
#include "platform/dorvan/OrgNode.h"
#include "playback/PlaybackRules.h"

#include <cstring>

// The window's controls as the record search and the panes see them.

bool CPlaybackDlg::GetSelectedNodes(IFLXmlNode** node, IFLXmlNode** parent)
{
    *node = nullptr;
    *parent = nullptr;
    if (!m_Tree.GetSafeHwnd())
        return false;
    m_Tree.FinishFilling();
    const HTREEITEM item = m_Tree.GetSelectedItem();
    if (!item)
        return false;
    *node = NodeOfData(m_Tree.GetItemData(item));
    // A top item has no parent: *parent then stays null although the result is true, so callers
    // must check it on its own.
    if (const HTREEITEM up = m_Tree.GetParentItem(item))
        *parent = NodeOfData(m_Tree.GetItemData(up));
    return true;
}

// With which == 2 the clock time comes from the bar's anchor, with any other value from its
// current position; the day is the calendar's in both cases.
__time64_t CPlaybackDlg::GetSelectedTime(int which)
{
    int year = 0, month = 0, day = 0;
    m_MonthGrid.GetDate(&year, &month, &day);
    const hmtime::CHMTimeSectionModel& bar = m_TimeBar.m_Model;
    std::tm t{};
    // std::tm counts years from 1900 and months from 0: 5 March 2024 is stored as 124, 2, 5.
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = which == 2 ? bar.m_nAnchorHour : bar.m_nHour;
    t.tm_min = which == 2 ? bar.m_nAnchorMinute : bar.m_nMinute;
    t.tm_sec = which == 2 ? bar.m_nAnchorSecond : bar.m_nSecond;
    // -1 lets the runtime find out whether daylight saving applies on that day; a fixed 0 would
    // put summer times off by the daylight saving shift.
    t.tm_isdst = -1;
    return _mktime64(&t);
}

int CPlaybackDlg::GetRecordSourceChoice()
{
    return m_SourceCombo.GetSafeHwnd() ? playback_rules::SourceCodeOfChoice(m_SourceCombo.GetCurSel()) : -1;
}

int CPlaybackDlg::GetRecordTypeChoice()
{
    return m_TypeCombo.GetSafeHwnd() ? playback_rules::TypeCodeOfChoice(m_TypeCombo.GetCurSel()) : -1;
}

int CPlaybackDlg::GetGoToPlaybackBefore()
{
    // The record search reads 0 (never set) as its default of 10 minutes.
    const IPlaybackSaveApp* app = SaveApp();
    return app ? app->GetGoToPlaybackBefore() : 0;
}

void CPlaybackDlg::StopPanePlayback(int pane)
{
    if (pane < 0 || pane >= kPaneCount)
        return;
    SetNormalSpeed(pane);
    StopRecord(pane, m_panes[pane].currentKey);
}

// Splits the time as local time, the counterpart of _mktime64 in GetSelectedTime. Only the time of
// day is shown here, the date is up to the caller; a time that cannot be converted leaves the bar
// as it was.
void CPlaybackDlg::SetTimeBar(__time64_t time)
{
    std::tm t{};
    if (_localtime64_s(&t, &time) != 0)
        return;
    // The minute goes into both calls: 13:45:10 gives SetHour(13, 45) and then SetMinute(45, 10).
    if (t.tm_hour <= 23)
        m_TimeBar.SetHour(t.tm_hour, t.tm_min);
    if (t.tm_min <= 59)
        m_TimeBar.SetMinute(t.tm_min, t.tm_sec);
}

void CPlaybackDlg::ResetTimeBar()
{
    m_TimeBar.SetHour(0, 0);
    m_TimeBar.SetMinute(0, 0);
}

void CPlaybackDlg::ShowPaneDayMap(int pane)
{
    if (pane < 0 || pane >= kPaneCount)
        return;
    DayRecordMap map;
    m_panes[pane].BuildDayRecordMap(&map);
    m_TimeBar.SetRecordMap(DayRecordMap::kMinutes, reinterpret_cast<const BYTE*>(map.minute));
}

void CPlaybackDlg::ShowPaneRecords(int pane)
{
    // Only the current pane owns the controls, so callers may loop over all panes, as
    // ResetForClose does.
    if (pane != m_nCurPane || pane < 0 || pane >= kPaneCount)
        return;
    // With another view set, the whole refresh is handed to it and this window's own controls stay
    // untouched.
    if (m_view != this) {
        m_view->ShowPaneRecords(pane);
        return;
    }
    if (m_PosSlider.GetSafeHwnd())
        m_PosSlider.SetPos(0);
    UpdateControlBar(pane);
    __time64_t first = 0;
    // The first recording sets both date and time. Without one the calendar keeps its day and only
    // the bar goes back to 00:00.
    if (m_panes[pane].GetFirstPlayTime(&first) > 0) {
        std::tm t{};
        if (_localtime64_s(&t, &first) == 0)
            m_MonthGrid.SetDate(t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
        SetTimeBar(first);
    } else {
        ResetTimeBar();
    }
    // Done for a pane without records too, so that the marks of the records shown before do not
    // stay on the bar.
    ShowPaneDayMap(pane);
}

void CPlaybackDlg::SetRecordListRedraw(bool on)
{
    if (m_RecordList.GetSafeHwnd())
        m_RecordList.SetRedraw(on);
}

void CPlaybackDlg::DeleteAllRecordRows()
{
    if (m_RecordList.GetSafeHwnd())
        m_RecordList.DeleteAllItems();
}

// The key kept as item data is the only link from a row to its recording: OnListDblClk and
// SelectListRowsByKey read it back. columns must hold columnCount valid strings.
void CPlaybackDlg::AddRecordRow(const wchar_t* const* columns, int columnCount, int key)
{
    if (!m_RecordList.GetSafeHwnd() || columnCount <= 0)
        return;
    const int row = m_RecordList.InsertItem(m_RecordList.GetItemCount(), columns[0]);
    for (int c = 1; c < columnCount; ++c)
        m_RecordList.SetItemText(row, c, columns[c]);
    m_RecordList.SetItemData(row, static_cast<DWORD_PTR>(key));
}

void CPlaybackDlg::PostToSelf(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (GetSafeHwnd())
        PostMessage(message, wParam, lParam);
}

void CPlaybackDlg::SelectListRowsByKey(int key)
{
    if (!m_RecordList.GetSafeHwnd())
        return;
    // Every row is set one way or the other, so rows of an earlier recording lose their selection,
    // and a key that is not in the list clears it altogether.
    for (int row = 0; row < m_RecordList.GetItemCount(); ++row) {
        const bool on = static_cast<int>(m_RecordList.GetItemData(row)) == key;
        m_RecordList.SetItemState(row, on ? LVIS_SELECTED : 0, LVIS_SELECTED);
    }
}

void CPlaybackDlg::PrepareForShow()
{
    m_strStatus.Empty();
    m_nStatusPane = -1;
    m_nPrepared = 1;
    SYSTEMTIME now{};
    GetLocalTime(&now);
    // SYSTEMTIME already has the full year and months from 1, so the offsets needed for std::tm do
    // not apply.
    m_MonthGrid.SetDate(now.wDay, now.wMonth, now.wYear);
    ShowTreeOrList(1);
    // A linked run cut short by closing the window ends with it: the first
    // play after reopening must not go on locating the alarm's resources.
    m_nLinkedPlay = 0;
}

void CPlaybackDlg::ResetForClose()
{
    m_nPrepared = 0;
    m_strStatus.Empty();
    m_nStatusPane = -1;
    for (int pane = 0; pane < kPaneCount; ++pane) {
        SetNormalSpeed(pane);
        StopRecord(pane, m_panes[pane].currentKey);
        std::memset(m_panes[pane].deviceId, 0, sizeof(m_panes[pane].deviceId));
        m_panes[pane].channel = 0;
        m_panes[pane].saveRequested = 0;
    }
    // StopRecord is given a key from the pane's list, so the lists are cleared only after the loop
    // has stopped every pane.
    ClearAllPaneRecords();
    for (int pane = 0; pane < kPaneCount; ++pane) {
        ShowPaneRecords(pane);
        UpdateStatusText(pane, false);
    }
    DeleteAllRecordRows();
    // The tree shows no channel once the panes hold none: a click on the
    // channel searched before is then a new selection and searches again.
    m_bShowingPaneInTree = true;
    if (m_Tree.GetSafeHwnd())
        m_Tree.SelectItem(HTREEITEM());
    // The selection notice arrives inside SelectItem, so the flag must be up before that call and
    // down only after it.
    m_bShowingPaneInTree = false;
    m_Messages.Reset();
}

// Commands and notifications.

void CPlaybackDlg::OnTreeSelChanged(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    if (!m_bShowingPaneInTree)
        StartRecordQuery(0, FALSE, 0);
}

// A double-click on the item already selected brings no selection change, so this is what repeats
// the search for it. It does so for channels and for devices of type "IPC"; other nodes are
// ignored.
void CPlaybackDlg::OnTreeDblClk(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    IFLXmlNode* node = nullptr;
    IFLXmlNode* parent = nullptr;
    if (!GetSelectedNodes(&node, &parent) || !node)
        return;
    const bool channel = node->GetNodeType() == FL_NODE_CHANNEL;
    const auto* device = node->GetNodeType() == FL_NODE_DEVICE ? dynamic_cast<IFLDevice*>(node) : nullptr;
    if (channel || (device && std::strcmp(device->deviceType, "IPC") == 0))
        StartRecordQuery(0, FALSE, 0);
}

void CPlaybackDlg::OnListDblClk(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    // -1 when no row is selected, for instance after a double-click on the empty part of the list.
    const int row = m_RecordList.GetNextItem(-1, LVNI_SELECTED);
    const int pane = m_nCurPane;
    if (row < 0 || pane < 0 || pane >= kPaneCount)
        return;
    const int key = static_cast<int>(m_RecordList.GetItemData(row));
    StopRecord(pane, key);
    if (PlayRecord(pane, key, 0) == 1)
        EnableControlBar(2);
}

LRESULT CPlaybackDlg::OnDayCommitted(WPARAM, LPARAM)
{
    StartRecordQuery(0, FALSE, 0);
    return 0;
}

// Download page: what the current pane shows.
void CPlaybackDlg::DescribeCurrentPane(DownloadPageRequest* request)
{
    *request = DownloadPageRequest();
    // The request was reset first, so a pane with nothing loaded gives the default request.
    if (m_nCurPane < 0 || m_nCurPane >= kPaneCount || m_panes[m_nCurPane].state < PANE_LOADED)
        return;
    const CPlayRecordList& pane = m_panes[m_nCurPane];
    request->kind = 1;
    request->channel = pane.channel;
    // Copies as many bytes as the request's field holds, so the pane's deviceId must never become
    // the shorter of the two.
    std::memcpy(request->deviceId, pane.deviceId, sizeof(request->deviceId));
    request->time = m_view->GetSelectedTime(1);
}
