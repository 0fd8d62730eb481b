#pragma once

// The message queue of the process. PostMessage may be called from any
// thread: messages are kept in order and delivered on the interface thread by
// its event loop (which is the message loop). As on Windows, at most 10,000
// posted messages wait at a time: a post beyond that fails (FALSE). SendMessage calls the window
// procedure at once on the interface thread; from another thread it waits
// while the interface thread delivers the message, as on Windows. A turn of
// the event loop delivers messages for 15 ms at most and leaves the rest to
// the next turn, so input and paints come between long handlers.

#include "platform/win/WinUser.h"

LRESULT SendMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessageW(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
inline LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    return SendMessageW(hWnd, Msg, wParam, lParam);
}
inline BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam)
{
    return PostMessageW(hWnd, Msg, wParam, lParam);
}

// A message without a window, delivered to the application's PreTranslateMessage.
BOOL PostThreadMessageW(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam);
// Ends the message loop (and any modal loop) with an exit code.
void PostQuitMessage(int nExitCode);

// Looks for a waiting message of hWnd (any window when null) with a number in
// [wMsgFilterMin, wMsgFilterMax] (all numbers when both are 0). PM_REMOVE takes it out.
BOOL PeekMessageW(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
inline BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg)
{
    return PeekMessageW(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, wRemoveMsg);
}

// Filters and delivers one message taken with PeekMessage.
LRESULT DispatchMessageW(const MSG* lpMsg);
BOOL TranslateMessage(const MSG* lpMsg);

// A message number unique to the name (case-insensitive) in 0xC000..0xFFFF; 0 for an empty name.
UINT RegisterWindowMessageW(LPCTSTR lpString);
inline UINT RegisterWindowMessage(LPCTSTR lpString)
{
    return RegisterWindowMessageW(lpString);
}

// Timers of a window: WM_TIMER with the id every nElapse ms; an existing id is restarted.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, void* lpTimerFunc);
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);

namespace kavo::win {

// Test control of window timers: while manual, timers fire only when
// AdvanceTimers steps them (it also advances the layer's clock when frozen).
void SetManualTimers(bool manual);
// Fires every timer due within the next ms milliseconds, in time order.
void AdvanceTimers(DWORD ms);
// Whether messages wait whose delivery a turn of the event loop put off
// because its handlers had run long: a later turn delivers them.
bool DeliveriesPutOff();

} // namespace kavo::win
