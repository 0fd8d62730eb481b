/*
 * Passes a one-second timer on to the log drain and two posted messages on to the command pump.
 * PostOnce sets one flag per message kind and WindowProc clears it on arrival, so the flags are
 * shared across threads while the drain and pump calls run on the window's own thread.
 */
#include "shell/LogPumpWnd.h"

#include "core/events/RoutingMessages.h"

#include "core/events/BoardCommandPump.h"
#include "core/logs/LogDrain.h"

#include <utility>

CLogPumpWnd::CLogPumpWnd(CLogDrain& drain, CBoardCommandPump& pump, std::function<bool()> loggedIn)
    : m_drain(drain), m_pump(pump), m_loggedIn(std::move(loggedIn))
{
}

CLogPumpWnd::~CLogPumpWnd()
{
    // Done here because WindowProc still needs this class's members while the window goes.
    if (GetSafeHwnd())
        DestroyWindow();
}

BOOL CLogPumpWnd::CreatePump()
{
    if (!CreateEx(0, AfxRegisterWndClass(0), L"", WS_POPUP, CRect(0, 0, 1, 1), nullptr, 0))
        return FALSE;
    SetTimer(kDrainTimer, kDrainMs);
    return TRUE;
}

void CLogPumpWnd::HandOverDrain()
{
    m_bDrainHandedOver = true;
    if (GetSafeHwnd())
        KillTimer(kDrainTimer);
}

void CLogPumpWnd::PostOnce(UINT message)
{
    std::atomic<bool>& posted = message == WM_KAVO_BOARD_FRAMES ? m_bFramesPosted : m_bSilencePosted;
    // exchange returns the old value, so of several threads calling at once only the one that saw
    // false posts. A failed post clears the flag, or that kind would never be posted again.
    if (GetSafeHwnd() && !posted.exchange(true) && !PostMessage(message))
        posted = false;
}

LRESULT CLogPumpWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER:
        if (wParam == kDrainTimer) {
            if (!m_bDrainHandedOver)
                m_drain.OnTimer(m_loggedIn && m_loggedIn());
            return 0;
        }
        break;
    case WM_KAVO_BOARD_FRAMES:
        // Cleared first: a frame queued while the pump runs posts again.
        m_bFramesPosted = false;
        return m_pump.OnBoardCommand(wParam, lParam);
    case WM_KAVO_BOARD_SILENT:
        m_bSilencePosted = false;
        return m_pump.OnBoardSilence(wParam, lParam);
    default:
        break;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}
