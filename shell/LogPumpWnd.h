#pragma once

#include "platform/win/Wnd.h"

#include <atomic>
#include <functional>

class CBoardCommandPump;
class CLogDrain;

// The hidden window that stands in for the log window's pump: its 1000 ms
// timer drains the device-service log lines, and the control keyboard's
// wake-up messages (WM_USER+318, WM_USER+319) reach the command pump here.
class CLogPumpWnd : public CWnd
{
public:
    static constexpr UINT_PTR kDrainTimer = 1;
    static constexpr UINT kDrainMs = 1000;

    CLogPumpWnd(CLogDrain& drain, CBoardCommandPump& pump, std::function<bool()> loggedIn);
    ~CLogPumpWnd() override;

    // A hidden top-level window with its timer running.
    BOOL CreatePump();
    // Any thread: posts WM_USER+318 or WM_USER+319 unless one of that kind
    // still waits, so many frames wake the interface thread once.
    void PostOnce(UINT message);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CLogDrain& m_drain;
    CBoardCommandPump& m_pump;
    std::function<bool()> m_loggedIn;
    std::atomic<bool> m_bFramesPosted{false};
    std::atomic<bool> m_bSilencePosted{false};
};
