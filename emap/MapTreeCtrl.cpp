#include "emap/MapTreeCtrl.h"

#include "platform/win/Clock.h"

IMPLEMENT_DYNAMIC(CMapTreeCtrl, CTreeCtrl)

BEGIN_MESSAGE_MAP(CMapTreeCtrl, CTreeCtrl)
    ON_WM_LBUTTONDOWN()
    ON_WM_TIMER()
    ON_NOTIFY_REFLECT(TVN_SELCHANGED, &CMapTreeCtrl::OnSelChanged)
END_MESSAGE_MAP()

void CMapTreeCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    m_dwLastPress = GetTickCount();
    CTreeCtrl::OnLButtonDown(nFlags, point);
}

void CMapTreeCtrl::OnTimer(UINT_PTR)
{
    // The tree's own timers (hover scrolling, label editing) are not wanted here.
}

void CMapTreeCtrl::OnSelChanged(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    UpdateWindow();
}
