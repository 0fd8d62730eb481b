#pragma once

// CToolTipCtrl: the tool tip ("tooltips_class32"): tools are windows or
// rectangles of windows, each with a text (or LPSTR_TEXTCALLBACK: the owner
// gives it through TTN_GETDISPINFO). Mouse messages relayed with RelayEvent,
// or seen directly for TTF_SUBCLASS tools, show the tip after the initial
// delay and hide it after the auto-pop delay, on a button press or when the
// mouse leaves the tool. The delays run on the window timers of the layer.

#include "platform/win/CString.h"
#include "platform/win/CommCtrl.h"
#include "platform/win/Wnd.h"

class CToolTipCtrl : public CWnd
{
    DECLARE_DYNAMIC(CToolTipCtrl)

public:
    CToolTipCtrl() = default;
    ~CToolTipCtrl() override;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);

    // Id 0: the tool is the whole window (TTF_IDISHWND), else a rectangle of it
    // (the client area when none is given).
    BOOL AddTool(CWnd* pWnd, LPCTSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = nullptr, UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(LPCTSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    void SetToolRect(CWnd* pWnd, UINT_PTR nIDTool, LPCRECT lpRect);
    void GetText(CString& str, CWnd* pWnd, UINT_PTR nIDTool = 0) const;
    int GetToolCount() const;

    void Activate(BOOL bActivate);
    // The initial delay; the auto-pop delay becomes ten times and the reshow delay a fifth of it.
    void SetDelayTime(UINT nDelay);
    void SetDelayTime(DWORD dwDuration, int iTime);
    int GetDelayTime(DWORD dwDuration) const;
    int SetMaxTipWidth(int iWidth);
    void RelayEvent(LPMSG lpMsg);
    void Pop();
};
