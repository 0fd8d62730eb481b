#pragma once

// Private: how messages reach window procedures. Every message handled by a
// window passes CallWndProc, which keeps the current message for Default();
// queued and input messages first pass the filter (the application's
// PreTranslateMessage, or the window chain when no application exists).

#include "platform/win/WinUser.h"

#include <vector>

class CWnd;
class QWidget;

namespace kavo::win::detail {

struct WndRecord;

LRESULT CallWndProc(CWnd* pWnd, UINT message, WPARAM wParam, LPARAM lParam);
// The same with the message's time and point kept for GetCurrentMessage.
LRESULT CallWndProc(CWnd* pWnd, const MSG& msg);

// TRUE: the message was swallowed by a filter.
BOOL FilterMessage(MSG* pMsg);
using MessageFilter = BOOL (*)(MSG* pMsg);
void SetMessageFilter(MessageFilter filter);

// Delivers a queued or generated message: filter, then window procedure.
void DeliverMessage(MSG* pMsg);

// An input message made from a Qt event: tells whether the window passed it to
// DefWindowProc, in which case the widget's own handling goes on.
class InputScope
{
public:
    InputScope(HWND hWnd, UINT message);
    ~InputScope();
    InputScope(const InputScope&) = delete;
    InputScope& operator=(const InputScope&) = delete;
    bool Defaulted() const { return m_defaulted; }

private:
    friend void NoteDefault(HWND hWnd, UINT message);
    HWND m_hWnd;
    UINT m_message;
    bool m_defaulted = false;
    InputScope* m_outer;
};
void NoteDefault(HWND hWnd, UINT message);
// Delivers an input message that a widget made itself (a character an input
// method committed) as input from a Qt event is delivered: the filter, then
// the window procedure. True when the window passed it to DefWindowProc.
bool DeliverInput(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

bool IsInterfaceThread();

// Top-level windows, topmost first.
void TouchTopLevel(HWND hWnd);
void ForgetTopLevel(HWND hWnd);
std::vector<HWND> TopLevelOrder();
// Raises a top-level window, on the screen and in that order, with the windows
// it owns above it: on Windows an owned window never goes below its owner.
void RaiseWithOwned(QWidget* top);
// Brings up a top-level window the program shows by itself, without
// activation (an alarm's map, the popped-up alarm centre): as RaiseWithOwned,
// but beneath the window that holds the input and the windows it stands on.
// Only in the layer's order when not on the screen.
void RaiseUnasked(QWidget* top, bool onScreen);
// After an active top-level window was hidden: its nearest shown owner takes
// the activation, as on Windows (no window manager hands it on otherwise).
void PassActivation(const WndRecord* hidden);
// An activation the window did not ask for, arriving after it was shown
// without one: handed back to the window active before; true when it was.
bool GiveBackUnaskedActivation(WndRecord* rec);

void KillWindowTimers(HWND hWnd);
// At the end of the program: every window still open goes, without messages
// (as when the interface thread ends), and the objects bound to them let go.
void ReleaseAllWindows();
// When the process ends without that (exit() called under the message loop):
// the windows are marked gone and their objects let go, and nothing else is
// done, since neither Qt nor the layer's thread state can be relied on then.
void AbandonAllWindows();
void InstallBridge(CWnd* pWnd);
// Sends WM_SIZE / WM_MOVE when the widget's size or place differs from what the window was last told.
void SyncSizeAndPlace(HWND hWnd);

} // namespace kavo::win::detail
