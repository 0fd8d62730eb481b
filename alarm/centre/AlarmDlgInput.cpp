/*
 * Each message passes through PreTranslateMessage, which swallows some keys and hands mouse moves
 * to FollowGridMouse. One arm switch is moved from cell to cell, and m_switchRect remembers where
 * it was last put. Turning the wheel hides both the switch and the hover label and restarts a
 * timer; once the wheel rests, OnHoverTimer shows the label on the row now under the cursor. The
 * next mouse move over such a cell replaces the label with the switch, if arming is on.
 */
#include "alarm/centre/AlarmDlg.h"

#include "alarm/centre/RelateWndToolDlg.h"
#include "core/language/InitLanguage.h"
#include "core/roles/AlarmCentreApp.h"
#include "platform/win/Cursor.h"
#include "platform/win/WinApp.h"

// What the alarm centre filters before its controls see it: keys that would
// move the lists or close the window, the wheel that restarts the hover
// timer, the alarm video's tool strip, and the floating arm switch that
// follows the mouse over the grid's "Type" column. The filter sees the
// messages of every child: they walk up to this window before dispatch.

namespace {

constexpr int kTypeColumn = 1;

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

}  // namespace

// Also false when the application object does not implement the alarm centre role.
bool CAlarmDlg::IsDefendOn()
{
    auto* app = dynamic_cast<IAlarmCentreApp*>(AfxGetApp());
    return app && app->IsDefendOn();
}

// TRUE means the message is used up and reaches no control. Everything else goes on to CDialog,
// including the messages acted on here.
BOOL CAlarmDlg::PreTranslateMessage(MSG* pMsg)
{
    switch (pMsg->message) {
    case WM_KEYDOWN:
        // Return is swallowed for every child; the dialog would otherwise take it as its default
        // button.
        if (pMsg->wParam == VK_RETURN)
            return TRUE;
        // Only the alarm, task and plan lists lose the arrow keys; the device grid and the tree
        // keep them.
        if ((pMsg->wParam == VK_UP || pMsg->wParam == VK_DOWN) &&
            (pMsg->hwnd == m_alarmList.GetSafeHwnd() || pMsg->hwnd == m_taskList.GetSafeHwnd() ||
             pMsg->hwnd == m_planList.GetSafeHwnd()))
            return TRUE;
        // Escape leaves the maximised state if there is one, and is swallowed either way, so it
        // never closes the dialog.
        if (pMsg->wParam == VK_ESCAPE) {
            if (m_isMaximised)
                ToggleMaximise();
            return TRUE;
        }
        break;
    case WM_LBUTTONDOWN:
        // The click is acted on here but not swallowed, so the button still receives it and can
        // draw itself pressed.
        if (CxSkinButton* armSwitch = ButtonOfRow(kArmSwitchRow);
            armSwitch && armSwitch->GetSafeHwnd() && pMsg->hwnd == armSwitch->GetSafeHwnd())
            OnGridSwitchClick();
        break;
    case WM_MOUSEWHEEL:
        // The rows move under the switch and the label: hide them until the wheel rests.
        HideArmSwitch();
        if (m_hoverLabel.GetSafeHwnd() && m_hoverLabel.IsWindowVisible())
            m_hoverLabel.ShowWindow(SW_HIDE);
        // Each wheel message starts the period again, so the timer fires only after the last one.
        if (m_wheelTimer != 0)
            KillTimer(kWheelTimer);
        m_wheelTimer = static_cast<int>(SetTimer(kWheelTimer, kWheelPeriod, nullptr));
        break;
    case WM_MOUSEMOVE:
        FollowGridMouse(*pMsg);
        break;
    default:
        break;
    }
    return CDialog::PreTranslateMessage(pMsg);
}

// Does two separate jobs: it shows or hides the video's tool strip, then places the arm switch.
// The first uses msg.pt, which is in screen coordinates, so it works whichever child got the
// message.
void CAlarmDlg::FollowGridMouse(const MSG& msg)
{
    if (m_alarmVideo.GetSafeHwnd() && m_alarmVideo.IsWindowVisible() && m_relateTool &&
        m_relateTool->GetSafeHwnd()) {
        CRect video;
        m_alarmVideo.GetWindowRect(&video);
        CRect strip;
        m_relateTool->GetWindowRect(&strip);
        // Only the bottom band of the video, as high as the strip, counts. With a video from 100
        // to 500 and a strip 30 high, the band runs from 470 to 500.
        video.top = video.bottom - strip.Height();
        const bool inside = video.PtInRect(CPoint(msg.pt));
        // Acts only when the cursor crosses the edge of the band, not at each move inside it.
        if (inside != (m_relateTool->IsWindowVisible() != FALSE)) {
            // The strip lies over the band it is shown for, so the cursor
            // can reach its buttons without leaving the band.
            if (inside) {
                CRect band = video;
                ScreenToClient(&band);
                m_relateTool->MoveWindow(&band, FALSE);
            }
            m_relateTool->ShowWindow(inside ? SW_SHOW : SW_HIDE);
            if (inside)
                m_relateTool->BringWindowToTop();
        }
    }
    CxSkinButton* armSwitch = ButtonOfRow(kArmSwitchRow);
    if (!armSwitch || !armSwitch->GetSafeHwnd() || !m_deviceGrid.GetSafeHwnd())
        return;
    // Once shown, the switch covers the cell and gets the mouse messages itself, so a message from
    // another window does not mean the cursor has left the grid. The position decides: the switch
    // goes only when the cursor is outside the rows, with the header not counted as rows.
    if (msg.hwnd != m_deviceGrid.GetSafeHwnd()) {
        if (!armSwitch->IsWindowVisible())
            return;
        CRect grid;
        m_deviceGrid.GetWindowRect(&grid);
        if (CHeaderCtrl* header = m_deviceGrid.GetHeaderCtrl(); header && header->GetSafeHwnd()) {
            CRect headerRect;
            header->GetWindowRect(&headerRect);
            grid.top = headerRect.bottom;
        }
        if (!grid.PtInRect(CPoint(msg.pt)))
            HideArmSwitch();
        return;
    }
    if (!IsDefendOn())
        return;
    LVHITTESTINFO hit{};
    // The casts to short keep the sign, as client coordinates can be negative while the mouse is
    // captured.
    hit.pt = CPoint(static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam)));
    m_deviceGrid.SubItemHitTest(&hit);
    const wchar_t* key = nullptr;
    if (m_deviceRows && hit.iItem >= 0 && hit.iItem < m_deviceGrid.GetItemCount() && hit.iSubItem == kTypeColumn)
        key = GridRowKindKey(m_deviceRows->rows, hit.iItem, static_cast<int>(m_deviceGrid.GetItemData(hit.iItem)));
    // No key means that the cursor is on another column, off the rows, or on a row that has no
    // switch.
    if (!key) {
        HideArmSwitch();
        return;
    }
    const CRect cell = TypeCellRect(hit.iItem);
    // Still on the same cell, so the switch is not set up and redrawn at every mouse move.
    if (armSwitch->IsWindowVisible() && SameRect(cell, m_switchRect))
        return;
    armSwitch->SetText(CInitLanguage::GetInstance()->GetText(key));
    armSwitch->MoveWindow(&cell, FALSE);
    armSwitch->ShowWindow(SW_SHOW);
    armSwitch->Invalidate(FALSE);
    m_switchRect = cell;
    if (m_hoverLabel.GetSafeHwnd() && m_hoverLabel.IsWindowVisible())
        m_hoverLabel.ShowWindow(SW_HIDE);
}

void CAlarmDlg::HideArmSwitch()
{
    CxSkinButton* armSwitch = ButtonOfRow(kArmSwitchRow);
    if (armSwitch && armSwitch->GetSafeHwnd() && armSwitch->IsWindowVisible())
        armSwitch->ShowWindow(SW_HIDE);
}

// Takes the cell of row 0 and moves it down by whole rows, which relies on all rows being equally
// high. With row 0 at 25 and rows of 20, item 3 starts at 25 + 60 = 85. The result is in the
// grid's client coordinates, and empty if the grid has no rows.
CRect CAlarmDlg::TypeCellRect(int item)
{
    CRect first;
    CRect row;
    if (m_deviceGrid.GetItemCount() == 0 || !m_deviceGrid.GetSubItemRect(0, kTypeColumn, LVIR_LABEL, first) ||
        !m_deviceGrid.GetItemRect(0, &row, LVIR_BOUNDS))
        return CRect();
    first.OffsetRect(0, item * row.Height());
    return first;
}

// The switch does not know its row, so the row is taken from the cursor. The column is fixed,
// since the switch only ever lies on the "Type" column.
void CAlarmDlg::OnGridSwitchClick()
{
    POINT cursor{};
    GetCursorPos(&cursor);
    CPoint point(cursor);
    m_deviceGrid.ScreenToClient(&point);
    LVHITTESTINFO hit{};
    hit.pt = point;
    m_deviceGrid.SubItemHitTest(&hit);
    if (hit.iItem >= 0)
        OnGridCellCommand(hit.iItem, kTypeColumn);
}

void CAlarmDlg::OnHoverTimer()
{
    // The timer is stopped first, which makes it fire once per rest of the wheel.
    KillTimer(kWheelTimer);
    m_wheelTimer = 0;
    if (!m_deviceGrid.GetSafeHwnd())
        return;
    POINT cursor{};
    GetCursorPos(&cursor);
    CPoint point(cursor);
    m_deviceGrid.ScreenToClient(&point);
    LVHITTESTINFO hit{};
    hit.pt = point;
    m_deviceGrid.SubItemHitTest(&hit);
    // Below the last row a visible label is hidden. A miss gives -1, which passes this test and
    // ends at the next one.
    if (hit.iItem >= m_deviceGrid.GetItemCount()) {
        if (m_hoverLabel.GetSafeHwnd() && m_hoverLabel.IsWindowVisible())
            m_hoverLabel.ShowWindow(SW_HIDE);
        return;
    }
    if (!m_deviceRows || hit.iItem < 0 || hit.iSubItem != kTypeColumn)
        return;
    const wchar_t* key =
        GridRowKindKey(m_deviceRows->rows, hit.iItem, static_cast<int>(m_deviceGrid.GetItemData(hit.iItem)));
    if (!key)
        return;
    const CRect cell = TypeCellRect(hit.iItem);
    // The label is created at its first use, as a child of the grid, so the cell rectangle fits it
    // without conversion. Unlike the switch, it does not ask whether arming is on.
    if (!m_hoverLabel.GetSafeHwnd()) {
        if (!m_hoverLabel.Create(L"", WS_CHILD, cell, &m_deviceGrid))
            return;
        m_hoverLabel.m_bBoxMode = TRUE;
        m_hoverLabel.m_clrStaticBk = RGB(0x34, 0x34, 0x34);
        m_hoverLabel.m_clrStaticText = RGB(0xFF, 0xFF, 0xFF);
    }
    m_hoverLabel.SetText(CInitLanguage::GetInstance()->GetText(key));
    m_hoverLabel.MoveWindow(&cell, FALSE);
    m_hoverLabel.ShowWindow(SW_SHOW);
}
