#pragma once

// CAlarmDevInfoListCtrl: the alarm centre's device grid. A tool tip follows
// the mouse from cell to cell with the text its owner, the alarm centre,
// gives for the cell (`CAlarmDlg::GetCellTipText`).

#include "platform/win/ListCtrl.h"
#include "platform/win/ToolTipCtrl.h"

class CAlarmDevInfoListCtrl : public CListCtrl
{
public:
    CAlarmDevInfoListCtrl() = default;
    ~CAlarmDevInfoListCtrl() override;

    // Shows or updates the tip text; the tip window is made on first use.
    void ShowCellTip(const CString& text);
    // Hands a mouse move of the list to the tip.
    void RelayTipEvent(CPoint point, UINT nFlags);

    CToolTipCtrl m_toolTip;

protected:
    void OnMouseMove(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
