#pragma once

// CVideowindowctrl1: the system's wrapper of the video-window control, a grid
// of up to 100 panes. Every call is a method of the control by its dispatch
// id, synchronous on the interface thread. The pane handle of method 21 is
// the key under which streams are opened, played, recorded and closed.

#include "core/roles/RoutedWindows.h"
#include "platform/marlet/MarletCtrl.h"
#include "platform/win/Wnd.h"

class CVideowindowctrl1 : public CWnd, public IVideoCtrlRouting
{
    DECLARE_DYNCREATE(CVideowindowctrl1)

public:
    // Dispatch ids the system calls by number (the rest have functions below).
    enum : int
    {
        DISPID_SET_COUNT = 6,
        DISPID_SELECT = 20,
        DISPID_BORDER_COLOUR = 22,
        DISPID_INIT = 28,
        DISPID_TEXT = 38,
        DISPID_MAX_COUNT = 42,
        DISPID_ARRANGE = 43,
        DISPID_WANTED_WIDTH = 44,
        DISPID_WANTED_HEIGHT = 45,
        DISPID_TITLE = 46,
        DISPID_OSD = 47,
        DISPID_OWNER = 50,
        DISPID_DIGITAL_ZOOM = 52,
    };

    // Creates the control by its class id as a child of the parent.
    BOOL Create(LPCTSTR lpszClassName, LPCTSTR lpszWindowName, DWORD dwStyle, const RECT& rect,
                CWnd* pParentWnd, UINT nID, void* pContext = nullptr) override;

    // One method by id; the result is empty when the control refused the call
    // (no window, unknown id, arguments that do not fit).
    CMarletArg InvokeHelper(int dispId, const CMarletArgs& args = {});
    // The result of a method as a number; 0 when it has none.
    int InvokeInt(int dispId, const CMarletArgs& args = {});
    // Sets (or with an empty function clears) the receiver of the control's events.
    void SetEventSink(MarletEventSink sink);

    int GetCurWnd();                                  // 19
    PaneHandle GetWndHandle(int index);               // 21
    void SetWndIdle(int index, BOOL idle) override;   // 23
    void RefreshWnd(int index) override;              // 32
    int IsWndPositioning(int index);                  // 24
    void SetWndPositioning(int index, int on);        // 30
    void SetWndPtzSimulate(int index, int on);        // 33
    void SetPtzSpeed(int speed);                      // 35
    int IsWndPtzSimulate(int index);                  // 36
    void SetWndStateIcon(PaneHandle pane, int action, int image, int show) override; // 40
    int GetWndIndex(PaneHandle pane) override;        // 41
    int GetWndMode(PaneHandle pane);                  // 48
    int GetWndTaskIndex(PaneHandle pane);             // 49

    // Methods 38 and 46 with wide text.
    void ShowText(int index, LPCTSTR text);
    void SetTitle(PaneHandle pane, LPCTSTR title, int show);
};
