#pragma once

#include "platform/win/Wnd.h"

#include <atomic>
#include <functional>

class CBoardCommandPump;
class CLogDrain;

// The hidden window that receives the control keyboard's wake-up messages
// (WM_USER+318, WM_USER+319) for the command pump. Until the log window
// exists its 1000 ms timer drains the device-service log lines; then the log
// window's timer takes that over.
class CLogPumpWnd : public CWnd
{
public:
    static constexpr UINT_PTR kDrainTimer = 1;
    static constexpr UINT kDrainMs = 1000;

    CLogPumpWnd(CLogDrain& drain, CBoardCommandPump& pump, std::function<bool()> loggedIn);
    ~CLogPumpWnd() override;

    // A hidden top-level window with its timer running.
    BOOL CreatePump();
    // The log window's timer drains the log lines from now on: this window's
    // timer stops, and a tick already waiting drains nothing.
    void HandOverDrain();
    // Any thread: posts WM_USER+318 or WM_USER+319 unless one of that kind
    // still waits, so many frames wake the interface thread once.
    void PostOnce(UINT message);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CLogDrain& m_drain;
    CBoardCommandPump& m_pump;
    std::function<bool()> m_loggedIn;
    bool m_bDrainHandedOver = false;
    std::atomic<bool> m_bFramesPosted{false};
    std::atomic<bool> m_bSilencePosted{false};
};
