// CWnd's scroll bar members: the window's own bars through the API functions.

#include "platform/win/ScrollBar.h"

static_assert(SIF_ALL == 0x17, "CWnd::GetScrollInfo's default mask is SIF_ALL");
static_assert(ESB_ENABLE_BOTH == 0, "CWnd::EnableScrollBar's default enables both arrows");

BOOL CWnd::SetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, BOOL bRedraw)
{
    if (!lpScrollInfo)
        return FALSE;
    ::SetScrollInfo(m_hWnd, nBar, lpScrollInfo, bRedraw);
    return TRUE;
}

BOOL CWnd::GetScrollInfo(int nBar, LPSCROLLINFO lpScrollInfo, UINT nMask)
{
    if (!lpScrollInfo)
        return FALSE;
    lpScrollInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, nBar, lpScrollInfo);
}

int CWnd::SetScrollPos(int nBar, int nPos, BOOL bRedraw)
{
    return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw);
}

int CWnd::GetScrollPos(int nBar) const
{
    return ::GetScrollPos(m_hWnd, nBar);
}

void CWnd::SetScrollRange(int nBar, int nMinPos, int nMaxPos, BOOL bRedraw)
{
    ::SetScrollRange(m_hWnd, nBar, nMinPos, nMaxPos, bRedraw);
}

void CWnd::GetScrollRange(int nBar, int* lpMinPos, int* lpMaxPos) const
{
    ::GetScrollRange(m_hWnd, nBar, lpMinPos, lpMaxPos);
}

// As on Windows, the window's style follows: a shown bar sets WS_HSCROLL or
// WS_VSCROLL (making the bar of a window that had none), a hidden one clears it.
void CWnd::ShowScrollBar(UINT nBar, BOOL bShow)
{
    const DWORD bits = nBar == SB_HORZ ? WS_HSCROLL
                       : nBar == SB_VERT ? WS_VSCROLL
                       : nBar == SB_BOTH ? WS_HSCROLL | WS_VSCROLL
                                         : 0;
    if (bits)
        ModifyStyle(bShow ? 0 : bits, bShow ? bits : 0);
    ::ShowScrollBar(m_hWnd, static_cast<int>(nBar), bShow);
}

BOOL CWnd::EnableScrollBar(int nSBFlags, UINT nArrowFlags)
{
    return ::EnableScrollBar(m_hWnd, static_cast<UINT>(nSBFlags), nArrowFlags);
}
