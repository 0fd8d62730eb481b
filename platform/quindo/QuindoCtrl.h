#pragma once

// The map control: a map picture with camera, alarm-device and sub-map icons
// as a child window of platform/win. Hosts create it by its class id (a dialog
// template's control of that class, or CQuindoCtrl::Create), call its methods
// by id with typed arguments (QuindoState.h lists them) and receive its events
// through one sink. The control reads the map description itself (method 3)
// and its pictures from the folder of property 8. Interface thread only.
//
// Mouse: a click on a camera fires event 1, on an alarm device event 8, on a
// sub-map link shows that map and fires event 2 (flag 1); a double-click on a
// camera fires event 3, on the empty picture event 13; a right-click on a
// camera fires event 9; resting on an icon asks its tip with event 10, whose
// buffer carries its size. A map shown without its picture fires event 4 once
// per showing.

#include <functional>

#include "platform/quindo/QuindoArg.h"
#include "platform/win/Wnd.h"

inline constexpr const wchar_t* kQuindoClassId = L"{427AF273-818C-4708-8842-8398B5400755}";

// The size of the text buffer that event 10 hands to the host.
inline constexpr int kQuindoTipBytes = 512;

// Receives the control's events: the id and its arguments (out arguments and
// the tip buffer are written by the receiver).
using QuindoEventSink = std::function<void(int eventId, const CQuindoArgs& args)>;

// Calls a method of the control that is the window hWnd; false when hWnd is
// not such a control or the call does not fit. *pResult may be null.
bool QuindoInvoke(HWND hWnd, int dispId, const CQuindoArgs& args, CQuindoArg* pResult);
bool QuindoSetEventSink(HWND hWnd, QuindoEventSink sink);
bool IsQuindoCtrl(HWND hWnd);

class CQuindoCtrl : public CWnd
{
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    CQuindoArg InvokeHelper(int dispId, const CQuindoArgs& args, bool* pOk = nullptr);
    void SetEventSink(QuindoEventSink sink);
};
