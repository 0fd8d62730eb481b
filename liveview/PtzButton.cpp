/*
 * Turns a held mouse button into a stream of requests: the press sends one and starts a timer,
 * each tick sends another, and release, lost focus or lost capture ends it through StopRepeat.
 * SetOwnerCommand has to come first, since it supplies both the owner and the timer id that a
 * press tests.
 */
#include "liveview/PtzButton.h"

#include "liveview/PtzRules.h"

BEGIN_MESSAGE_MAP(CPtzButton, CxSkinButton)
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONUP()
    ON_WM_TIMER()
    ON_WM_KILLFOCUS()
    ON_WM_CAPTURECHANGED()
END_MESSAGE_MAP()

void CPtzButton::SetOwnerCommand(IPtzButtonOwner* owner, int command)
{
    m_pOwner = owner;
    m_nCommand = command;
    m_nTimerId = PtzRepeatTimer(command);
}

void CPtzButton::Send()
{
    // Read anew for each request, so a speed changed during the hold counts from the next tick.
    const int speed = m_pOwner->GetPtzSpeed();
    if (IsPtzDirection(m_nCommand))
        m_pOwner->SendMove(m_nCommand, speed);
    else
        m_pOwner->SendLens(m_nCommand, PtzLensOperation(m_nCommand), speed);
}

void CPtzButton::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (m_pOwner && m_nTimerId) {
        Send();
        SetTimer(m_nTimerId, kPtzRepeatMs, nullptr);
        m_bRepeating = true;
    }
    CxSkinButton::OnLButtonDown(nFlags, point);
}

void CPtzButton::OnTimer(UINT_PTR nIDEvent)
{
    if (m_bRepeating && nIDEvent == m_nTimerId && m_pOwner)
        Send();
}

void CPtzButton::StopRepeat()
{
    if (m_bRepeating && m_hWnd)
        KillTimer(m_nTimerId);
    m_bRepeating = false;
}

void CPtzButton::OnLButtonUp(UINT nFlags, CPoint point)
{
    StopRepeat();
    CxSkinButton::OnLButtonUp(nFlags, point);
    m_bPressed = 0;
}

void CPtzButton::OnKillFocus(CWnd* pNewWnd)
{
    StopRepeat();
    CxSkinButton::OnKillFocus(pNewWnd);
}

// The mouse taken by another window ends the hold as a release would.
void CPtzButton::OnCaptureChanged(CWnd* pWnd)
{
    // A release clears m_bRepeating before the base class runs, so capture lost after that skips
    // this branch.
    if (pWnd != this && m_bRepeating) {
        StopRepeat();
        m_bPressed = 0;
        Invalidate(FALSE);
    }
    CxSkinButton::OnCaptureChanged(pWnd);
}
