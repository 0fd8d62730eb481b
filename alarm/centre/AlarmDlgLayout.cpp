/*
 * Places and shows the window's controls from a few state fields: m_isMaximised, m_gridView,
 * m_infoSize, m_videoInDeviceArea, m_tileSwitch and m_deviceKind. The rectangles come from
 * functions that compute lists of places, and MoveControls applies them. LayoutControls handles a
 * new size; LayoutInfoArea and then UpdateRightPanel settle what is visible on the right. Each
 * handler changes its field before it calls them, as they read the fields and take no state as
 * arguments.
 */
#include "alarm/centre/AlarmDlg.h"

#include "alarm/centre/AlarmLayout.h"
#include "alarm/centre/AlarmShowBtn.h"
#include "alarm/centre/RelateWndToolDlg.h"
#include "core/language/InitLanguage.h"
#include "platform/win/Monitor.h"
#include "platform/win/Rgn.h"
#include "platform/win/ScrollBar.h"
#include "platform/win/SysMetrics.h"
#include "toolkit/EdgeRegion.h"

#include <algorithm>

// The window's frame and layout for any size: the region, the controls of
// the frame, the left column by view, the alarm list area, maximise and
// restore, and which of grid, tiles and alarm video the right-hand area shows.

namespace {

// Frame pieces whose outer corners shape the region.
constexpr int kLeftTopPiece = 0;
// These numbers pick the pictures that SetFrameRegion asks GetAlarmSkinImage for.
constexpr int kLeftBottomPiece = 2;
constexpr int kRightTopPiece = 3;
constexpr int kRightBottomPiece = 5;
// Side of the square left out at each corner before the picture's own outline is added.
constexpr int kCornerSpan = 10;

} // namespace

// Resolves an id in a fixed order: the tool strip, then the buttons held by this class, then the
// dialog's items. The result can be null, or a window not created yet, so callers check the handle
// too.
CWnd* CAlarmDlg::PlacedControl(UINT id)
{
    if (id == kToolStripPlaceId)
        return m_relateTool.get();
    if (CxSkinButton* button = ButtonOfId(id))
        return button;
    return GetDlgItem(static_cast<int>(id));
}

// Moves without repainting, and skips places whose control does not exist.
void CAlarmDlg::MoveControls(const std::vector<tagControlPlace>& places)
{
    for (const tagControlPlace& place : places)
        if (CWnd* control = PlacedControl(place.id); control && control->GetSafeHwnd())
            control->MoveWindow(&place.rect, FALSE);
}

// Two overlapping rectangles form a cross that covers all but a 10 by 10 square at each corner.
// The outline of each corner picture is then added to it. A missing picture leaves its square cut
// out.
void CAlarmDlg::SetFrameRegion(int width, int height)
{
    CRgn whole;
    whole.CreateRectRgn(0, kCornerSpan, width, height - kCornerSpan);
    CRgn middle;
    middle.CreateRectRgn(kCornerSpan, 0, width - kCornerSpan, height);
    whole.CombineRgn(&whole, &middle, RGN_OR);
    struct Corner
    {
        int corner;
        int piece;
        int x;
        int y;
    };
    // The right-hand pieces start 130 from the right edge and the bottom ones 69 from the lower
    // edge: at 1000 by 700 the bottom right piece lies at 870, 631.
    const Corner corners[] = {
        {EDGE_TOP_LEFT, kLeftTopPiece, 0, 0},
        {EDGE_TOP_RIGHT, kRightTopPiece, width - 130, 0},
        {EDGE_BOTTOM_LEFT, kLeftBottomPiece, 0, height - 69},
        {EDGE_BOTTOM_RIGHT, kRightBottomPiece, width - 130, height - 69},
    };
    for (const Corner& corner : corners) {
        const HBITMAP picture = GetAlarmSkinImage(corner.piece);
        if (!picture)
            continue;
        CRgn edge;
        edge.Attach(CreateEdgeRegion(corner.corner, picture, corner.x, corner.y));
        whole.CombineRgn(&whole, &edge, RGN_OR);
    }
    // The region is detached because the system owns it once it is set on the window; the CRgn
    // must not delete it.
    SetWindowRgn(HRGN(whole.Detach().Value()), TRUE);
}

void CAlarmDlg::LayoutControls(int width, int height)
{
    SetFrameRegion(width, height);
    const tagAlarmExtraHeights extra = AlarmExtraHeights(width, height);
    // Stored before LayoutInfoArea runs, which reads the device height, as LayoutLeftColumn does
    // later.
    m_extraDeviceHeight = extra.device;
    m_extraListHeight = extra.list;
    MoveControls(AlarmFramePlaces(width, height, extra));
    LayoutInfoArea();
}

void CAlarmDlg::LayoutLeftColumn()
{
    // Views 0 and 1 share one switch button, checked for view 1. The other views leave it as it
    // was.
    if (m_gridView == 0 || m_gridView == 1) {
        m_btnShowSwitch.m_bChecked = m_gridView == 1 ? TRUE : FALSE;
        if (m_btnShowSwitch.GetSafeHwnd())
            m_btnShowSwitch.Invalidate(FALSE);
    }
    MoveControls(AlarmLeftColumnPlaces(m_gridView, m_extraDeviceHeight));
    FitPlanColumns();
}

// Lays out the alarm list area, enlarged or normal. In the normal size it shows both the video and
// the devices; UpdateRightPanel then chooses between them, so callers run it afterwards.
void CAlarmDlg::LayoutInfoArea()
{
    int width = kViewWidth;
    int height = kViewHeight;
    // The size comes from m_isMaximised and m_screenRect, not from the window, so both must be up
    // to date before the call.
    if (m_isMaximised) {
        width = m_screenRect.right - m_screenRect.left;
        height = m_screenRect.bottom - m_screenRect.top;
    }
    for (UINT bar : {kInfoNormalCommand, kInfoLargeCommand})
        ShowControl(bar, false);
    const bool tiles = TileViewOn();
    if (m_infoSize) {
        ShowControl(kAlarmVideoId, false);
        ShowControl(kVideoButton, false);
        ShowControl(kListButton, false);
        ShowControl(kDeviceLabelId, false);
        ShowControl(kDeviceGridId, false);
        ShowTiles(false);
        ShowControl(kTilesOnCommand, false);
        ShowControl(kTilesOffCommand, false);
    } else {
        ShowControl(kAlarmVideoId, true);
        ShowControl(kVideoButton, true);
        if (CWnd* label = GetDlgItem(kDeviceLabelId)) {
            if (!tiles)
                label->SetWindowText(CInitLanguage::GetInstance()->GetText(L"DeviceInfo"));
            label->ShowWindow(SW_SHOW);
        }
        if (tiles) {
            ShowTiles(true);
            // Device kind 2 has no other view than tiles, so it gets no button to leave them.
            if (m_deviceKind != 2)
                ShowControl(kTilesOffCommand, true);
        } else {
            ShowControl(kDeviceGridId, true);
            ShowControl(kTilesOnCommand, true);
        }
    }
    std::vector<tagControlPlace> places = AlarmInfoAreaPlaces(m_infoSize != 0, m_extraDeviceHeight, width, height);
    for (tagControlPlace& place : places) {
        if (place.id != kAlarmListId)
            continue;
        // The full place is kept before the list is shortened to whole rows, so that
        // KeepAlarmRowsWhole can measure again from the full height.
        m_alarmListPlace = place.rect;
        place.rect.bottom = place.rect.top + AlarmListWholeRowsHeight(place.rect);
    }
    MoveControls(places);
    m_alarmListBars = AlarmListBars();
    ShowControl(m_infoSize ? kInfoNormalCommand : kInfoLargeCommand, true);
}

// A scroll bar that appears or goes changes how many rows fit, so the list is measured again, but
// only when the set of bars differs from the last layout.
void CAlarmDlg::KeepAlarmRowsWhole()
{
    if (!m_alarmList.GetSafeHwnd() || m_alarmListPlace.IsRectEmpty() || AlarmListBars() == m_alarmListBars)
        return;
    const int height = AlarmListWholeRowsHeight(m_alarmListPlace);
    m_alarmList.MoveWindow(m_alarmListPlace.left, m_alarmListPlace.top, m_alarmListPlace.Width(), height, TRUE);
    // Read again after the move, since the new height can itself change the bars.
    m_alarmListBars = AlarmListBars();
    // The strip the list gave up shows the window behind it.
    InvalidateRect(&m_alarmListPlace, FALSE);
}

// Gives 1 for a horizontal bar, 2 for a vertical one, 3 for both and 0 for none. A bar counts when
// its range is longer than a page: 0 to 29 with a page of 10 is 30 > 10.
int CAlarmDlg::AlarmListBars()
{
    int bars = 0;
    for (const int bar : {SB_HORZ, SB_VERT}) {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_RANGE | SIF_PAGE;
        if (m_alarmList.GetSafeHwnd() && ::GetScrollInfo(m_alarmList.GetSafeHwnd(), bar, &info) &&
            info.nMax - info.nMin + 1 > static_cast<int>(info.nPage))
            bars |= bar == SB_HORZ ? 1 : 2;
    }
    return bars;
}

// Moves the list while it measures, so the caller has to set the final rectangle afterwards.
int CAlarmDlg::AlarmListWholeRowsHeight(const CRect& place)
{
    if (!m_alarmList.GetSafeHwnd())
        return place.Height();
    // The list itself says how many whole rows a height shows, whatever its
    // header, frame and scroll bars take: the lowest height that still shows
    // as many rows as the whole place ends with the last of them.
    m_alarmList.MoveWindow(&place, FALSE);
    const int rows = m_alarmList.GetCountPerPage();
    if (rows < 1)
        return place.Height();
    // The answer is less than one row below the full height, so the search covers just that span.
    // With rows of 20, a header of 25 and a place of 210, nine rows fit; the search runs from 191
    // to 210 and ends at 205.
    int low = std::max(place.Height() - CAlarmInfoListCtrl::kRowHeight + 1, 1);
    int high = place.Height();
    while (low < high) {
        const int middle = (low + high) / 2;
        m_alarmList.MoveWindow(place.left, place.top, place.Width(), middle, FALSE);
        if (m_alarmList.GetCountPerPage() >= rows)
            high = middle;
        else
            low = middle + 1;
    }
    return high;
}

void CAlarmDlg::ShowControl(UINT id, bool show)
{
    if (CWnd* control = PlacedControl(id); control && control->GetSafeHwnd())
        control->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Device kind 2 forces the tiles, whatever the tile switch says.
bool CAlarmDlg::TileViewOn() const
{
    return m_tileSwitch != 0 || m_deviceKind == 2;
}

// Hides the controls of all views first, then shows those of the current one, so it need not know
// the view before. Views other than 0, 1 and 2 show the plan list.
void CAlarmDlg::ShowLeftPanel()
{
    LayoutLeftColumn();
    for (UINT id : {kDeviceTreeId, kTaskListId, kPlanListId, kDevicesButton, kHostsButton, kIdmsButton})
        ShowControl(id, false);
    switch (m_gridView) {
    case 0:
    case 1:
        for (UINT id : {kDeviceTreeId, kDevicesButton, kHostsButton, kIdmsButton})
            ShowControl(id, true);
        break;
    case 2: ShowControl(kTaskListId, true); break;
    default: ShowControl(kPlanListId, true); break;
    }
}

void CAlarmDlg::UpdateRightPanel()
{
    // With the alarm list enlarged, LayoutInfoArea has already hidden this area, and showing
    // anything would cover the list.
    if (m_infoSize)
        return;
    for (UINT id : {kAlarmVideoId, kDeviceGridId, kTilesOnCommand, kTilesOffCommand, kDeviceLabelId, kVideoButton,
                    kListButton})
        ShowControl(id, false);
    ShowTiles(false);
    // The button that swaps video and devices appears only while there are alarm videos, and
    // offers the view not shown now.
    if (!m_alarmVideoItems.empty())
        ShowControl(m_videoInDeviceArea ? kListButton : kVideoButton, true);
    if (m_videoInDeviceArea) {
        ShowControl(kAlarmVideoId, true);
        if (m_alarmVideo.GetSafeHwnd())
            m_alarmVideo.Invalidate();
    } else {
        const bool tiles = TileViewOn();
        if (tiles) {
            ShowTiles(true);
            if (m_deviceKind != 2)
                ShowControl(kTilesOffCommand, true);
        } else {
            ShowControl(kDeviceGridId, true);
            ShowControl(kTilesOnCommand, true);
        }
        if (CWnd* label = GetDlgItem(kDeviceLabelId)) {
            if (!tiles)
                label->SetWindowText(CInitLanguage::GetInstance()->GetText(L"DeviceInfo"));
            label->ShowWindow(SW_SHOW);
        }
    }
    // The strip is hidden with the old view; FollowGridMouse brings it back when the cursor is
    // over the video's lower band.
    if (m_relateTool && m_relateTool->GetSafeHwnd() && m_relateTool->IsWindowVisible())
        m_relateTool->ShowWindow(SW_HIDE);
    // The frame repaints what the hidden controls covered.
    Invalidate(FALSE);
}

// Stores the present rectangle before growing, then lays everything out again in both directions.
void CAlarmDlg::ToggleMaximise()
{
    if (!m_isMaximised) {
        GetWindowRect(&m_normalRect);
        const CPoint centre((m_normalRect.left + m_normalRect.right) / 2,
                            (m_normalRect.top + m_normalRect.bottom) / 2);
        MONITORINFO info{};
        info.cbSize = sizeof(info);
        // The monitor is the one under the window's centre, and its work area leaves the taskbar
        // free. If the centre is on no monitor, the whole primary screen is used.
        if (HMONITOR monitor = MonitorFromPoint(centre, MONITOR_DEFAULTTONULL); monitor && GetMonitorInfo(monitor, &info))
            m_screenRect = info.rcWork;
        else
            m_screenRect = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        MoveWindow(&m_screenRect, FALSE);
        // Set before LayoutControls below, because LayoutInfoArea takes its size from this flag.
        m_isMaximised = TRUE;
    } else {
        m_isMaximised = FALSE;
        const CRect saved(m_normalRect);
        // Without a stored rectangle, one is derived from the screen's.
        const CRect target = saved.IsRectEmpty() ? AlarmRestoredRect(m_screenRect) : saved;
        MoveWindow(&target, FALSE);
    }
    CRect client;
    GetClientRect(&client);
    LayoutControls(client.Width(), client.Height());
    ShowLeftPanel();
    UpdateRightPanel();
    LayoutTiles();
    Invalidate(TRUE);
}

// 1203 and 1204: the alarm video area in place of the devices, and back.
void CAlarmDlg::OnVideoButton()
{
    if (m_videoInDeviceArea != 0)
        return;
    // UpdateRightPanel reads this field, so it is set first; the tiles are laid out last, once
    // their visibility is settled.
    m_videoInDeviceArea = 1;
    UpdateRightPanel();
    LayoutTiles();
}

void CAlarmDlg::OnListButton()
{
    if (m_videoInDeviceArea != 1)
        return;
    m_videoInDeviceArea = 0;
    UpdateRightPanel();
    LayoutTiles();
}

// 1205 and 1206: the alarm list area in its normal size, and enlarged.
void CAlarmDlg::OnInfoNormal()
{
    if (!m_infoSize)
        return;
    m_infoSize = 0;
    // Runs before UpdateRightPanel, which then corrects the choice between video and devices that
    // this call leaves open.
    LayoutInfoArea();
    UpdateRightPanel();
    LayoutTiles();
}

void CAlarmDlg::OnInfoLarge()
{
    if (m_infoSize)
        return;
    // From here UpdateRightPanel returns at once, so the hiding is done by LayoutInfoArea alone.
    m_infoSize = 1;
    LayoutInfoArea();
    UpdateRightPanel();
    LayoutTiles();
}
