/*
 * Keeps one tool tip in step with the grid cell under the mouse. Each move is hit-tested, the
 * parent dialog supplies the cell's text, the tip takes that text, and only then is the move
 * relayed to it.
 */
#include "alarm/centre/AlarmDevInfoListCtrl.h"

#include "alarm/centre/AlarmDlg.h"
#include "platform/win/CommCtrl.h"

BEGIN_MESSAGE_MAP(CAlarmDevInfoListCtrl, CListCtrl)
    ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CAlarmDevInfoListCtrl::~CAlarmDevInfoListCtrl()
{
    if (m_toolTip.GetSafeHwnd())
        m_toolTip.DestroyWindow();
}

void CAlarmDevInfoListCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    LVHITTESTINFO hit{};
    hit.pt = point;
    SubItemHitTest(&hit);
    // Stays empty off the cells or under another kind of parent, so the old cell's text does not
    // linger.
    CString text;
    if (hit.iItem >= 0 && hit.iSubItem >= 0)
        if (auto* owner = dynamic_cast<CAlarmDlg*>(GetParent()))
            text = owner->GetCellTipText(hit.iItem, hit.iSubItem);
    ShowCellTip(text);
    RelayTipEvent(point, nFlags);
    // Lets the list control do its own mouse handling as well.
    Default();
}

void CAlarmDevInfoListCtrl::ShowCellTip(const CString& text)
{
    if (!m_toolTip.GetSafeHwnd()) {
        if (m_toolTip.Create(this)) {
            m_toolTip.AddTool(this, text);
            m_toolTip.Activate(TRUE);
        }
        // The tip follows the cells without the usual wait.
        m_toolTip.SetDelayTime(TTDT_INITIAL, 0);
        // AddTool has already set the text, so the first call has nothing to update.
        return;
    }
    m_toolTip.UpdateTipText(text, this);
}

void CAlarmDevInfoListCtrl::RelayTipEvent(CPoint point, UINT nFlags)
{
    if (!m_toolTip.GetSafeHwnd())
        return;
    MSG message{};
    message.hwnd = GetSafeHwnd();
    message.message = WM_MOUSEMOVE;
    message.wParam = nFlags;
    message.lParam = MAKELPARAM(point.x, point.y);
    message.pt = point;
    m_toolTip.RelayEvent(&message);
}
