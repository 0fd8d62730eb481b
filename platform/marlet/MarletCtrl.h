#pragma once

// The video-window control: a grid of 1 to 100 video panes as a child window of
// platform/win. Hosts create it by its class id (a dialog template's control of
// that class, or CMarletCtrl::Create), call its methods by id with typed
// arguments and receive its events through one sink. Every call is made on the
// interface thread.
//
// Methods (ids in MarletDispatch.h, mouse events in GridMouse.h): a pane is
// addressed by its index 0..99 or by its handle (method 21). A handle is the
// pane's own window handle: stable while the pane exists, unique in the process,
// and the key under which the device service presents frames (VideoSurface.h).
//
// Task windows (methods 40, 48, 49): method 40 with (handle, 1, 6, 2) marks the
// pane as a window of the running task and records the pane's index at that
// moment as its task index; from then on method 48 answers 2 and method 49 that
// index (0..63), also after the pane was exchanged with another by dragging, since
// the mark travels with the pane. Method 40 with (handle, 5, 6, 2) releases the
// mark: method 48 answers 0 and method 49 -1. Method 40 with (handle, 2, x, x),
// sent when a window closes, clears the state icons but not the mark. The other
// values of method 40 are listed in StateIcons.h.

#include <functional>

#include "platform/marlet/MarletArg.h"
#include "platform/win/Wnd.h"

// The control's class id, the window class name it registers.
inline constexpr const wchar_t* kMarletClassId = L"{56405723-8E20-404C-B2DA-3CFE65D9D1A3}";

// Receives the control's events: the event id and its arguments (GridMouse.h).
using MarletEventSink = std::function<void(int eventId, const CMarletArgs& args)>;

// Calls a method of the control that is the window hWnd. False when hWnd is not
// such a control, the id is unknown or the arguments do not fit; *pResult (may be
// null) receives the result, empty for methods without one.
bool MarletInvoke(HWND hWnd, int dispId, const CMarletArgs& args, CMarletArg* pResult);
// Sets (or with an empty function clears) the one sink of the control's events.
bool MarletSetEventSink(HWND hWnd, MarletEventSink sink);
// Whether hWnd is a video-window control.
bool IsMarletCtrl(HWND hWnd);

class CMarletCtrl : public CWnd
{
public:
    // Creates the control as a child window of pParentWnd.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // One method by id (see MarletInvoke); the result, empty when there is none or the call was refused.
    CMarletArg InvokeHelper(int dispId, const CMarletArgs& args, bool* pOk = nullptr);
    void SetEventSink(MarletEventSink sink);
};
